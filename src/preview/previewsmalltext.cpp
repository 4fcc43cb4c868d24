// The paged small text: a small-board text cut into pages of its rich text, one page at a time.
//
// Each page is the next 2 × SmallModuleWidth characters of the text. It is copied, with its
// formatting, from PageEdit into the first pane of a renderer of its own, captured on the pane's
// background and put through the board's bit planes onto the stage, from which the stepper
// scrolls it in. The copy stays inside the program: the system clipboard is the user's.
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextDocumentFragment>

#include <algorithm>

#include "preview/previewtimer.h"
#include "preview/tformpreview.h"
#include "shell/tformmain.h"
#include "textimage/tformtextimage.h"

int TFormPreview::SmallModuleWidth() const { return main_.Settings.Main.ModuleWidth; }

int32_t TFormPreview::MakeSmallTextPage(int32_t from, QSize paneSize) {
  int32_t next = from;
  QTextDocumentFragment page;
  if (PageEdit) {
    // The last position is the end of the text (the document's closing paragraph mark follows).
    const int end = std::max(0, PageEdit->characterCount() - 1);
    const int first = std::clamp<int>(from, 0, end);
    const int length = std::clamp<int>(2 * SmallModuleWidth(), 0, end - first);
    QTextCursor cut(PageEdit);
    cut.setPosition(first);
    cut.setPosition(first + length, QTextCursor::KeepAnchor);
    page = cut.selection();
    next = cut.selectionEnd();
  }

  TFormTextImage renderer(this);
  renderer.move(0, 0);
  renderer.resize(paneSize.width() + 7, paneSize.height() + 9);
  renderer.RichEdit->resize(paneSize);
  QTextCursor into(renderer.RichEdit->document());
  into.select(QTextCursor::Document);
  into.insertFragment(page);
  renderer.CaptureFirstPane(main_.Folders.AppDir + main_.Folders.TextDir + QLatin1Char('/') + ContentFile);

  StageImage = renderer.Image1->Picture.convertToFormat(QImage::Format_RGB32);
  QuantiseStage(0);
  return next;
}

// Every tick of a small text of several pages: the page scrolls in from the right, one LED per
// tick; when it stands whole the next page is made (after the page hold), and after the row's
// last page the item ends.
void TFormPreview::SmallTextPageStep() {
  const int ps = PixelScaleOfBoard();
  const int width = PageWidth / ps;
  if (ZoneProgress[0] < width) {
    ++ZoneProgress[0];
    return;
  }
  const int32_t pages = ItemRow.Zones[1].Pages;
  if (PageIndex >= pages - 1 || PageIndex < 0 || size_t(PageIndex) >= PageStarts.size()) {
    ZoneProgress[0] = 1;
    EndItem();
    return;
  }
  if (HoldTime > 0 && PageHoldDone == 0) {
    // The page stands for the hold before the next one comes.
    StartPageHold();
    return;
  }
  const int32_t next = MakeSmallTextPage(PageStarts[size_t(PageIndex)], QSize(width + 3, MainZoneHeight / ps + 1));
  PageStarts.resize(size_t(PageIndex) + 1);
  PageStarts.push_back(next);
  ++PageIndex;
  ZoneProgress[0] = 1;
  PageHoldDone = 0;
}

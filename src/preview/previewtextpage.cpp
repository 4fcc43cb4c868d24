// The page step of text images and of time items drawn over a text image: the next page is
// taken again from the text image's bitmap (all pages side by side), moved to the place of
// the page in play, its clock and date fields drawn at the time the page is made, and turned
// into LEDs on the stage.
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <limits>

#include "preview/previewtimer.h"
#include "preview/tformpreview.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"

namespace {

// Copies the part of the picture at `from` (w × h) to `to` within the same picture; what lies
// outside the picture comes out black.
void MovePart(QImage& picture, int64_t fromX, int64_t fromY, int64_t w, int64_t h, int toX, int toY) {
  if (w <= 0 || h <= 0) return;
  const QImage source = picture.copy();
  QPainter p(&picture);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(QRect(toX, toY, int(std::min<int64_t>(w, picture.width())), int(std::min<int64_t>(h, picture.height()))),
             Qt::black);
  const int64_t limit = std::numeric_limits<int>::max() / 2;
  if (fromX >= source.width() || fromY >= source.height() || fromX < -limit || fromY < -limit) return;
  p.drawImage(QPoint(toX, toY), source,
              QRect(int(fromX), int(fromY), int(std::min(w, limit)), int(std::min(h, limit))));
}

}  // namespace

void TFormPreview::TextImagePageStep() {
  const int pages = ItemRow.Zones[0].Pages;
  const bool split = ItemScreenKind == 4 || ItemScreenKind == 5;
  if (split ? int64_t(LowerPageIndex) >= int64_t(pages) + 1 : PageIndex >= pages) {
    ZoneProgress[0] = 1;
    EndItem();
    return;
  }
  if (HoldTime > 0 && PageHoldDone == 0) {
    StartPageHold();
    return;
  }
  PageDue = 0;
  ZoneProgress[0] = 1;
  ZoneProgress[1] = 1;
  ZoneDone[0] = 0;

  // A bitmap that has gone (or no longer reads) stops the item on its last frame.
  const ProgramFolders& dirs = main_.Folders;
  const QString name = FileNames::ChangeExtension(ContentFile, QStringLiteral(".bzp"));
  const QString path = dirs.AppDir + dirs.TextDir + QLatin1Char('/') + name;
  QImage picture;
  if (FileNames::IsBareName(name) && QFileInfo(path).isFile()) picture = ReadTextImageBitmap(path);
  if (picture.isNull()) {
    ZoneProgress[0] = 1;
    StopTimers();
    ReplayArmed = 1;
    return;
  }
  StageImage = picture;
  PadStageToBoard();

  // The page into place; extents in LEDs.
  const int ps = PixelScaleOfBoard();
  const int64_t pageWidth = PageWidth / ps;
  const int64_t mainHeight = MainZoneHeight / ps;
  const int64_t side = int64_t(ItemSideWidth) * 16;
  if (ItemScreenKind == 1 || ItemScreenKind == 2) {
    // The side pane stays; the main pane of the page comes beside it.
    MovePart(StageImage, side + PageIndex * (pageWidth - side), 0, pageWidth - side, mainHeight, int(side), 0);
  } else if (split) {
    // The upper zone keeps the first page; the lower zone shows the lower page in play.
    MovePart(StageImage, (int64_t(LowerPageIndex) - 1) * pageWidth, mainHeight, pageWidth, side, 0, int(mainHeight));
    ZoneDone[1] = 0;
  } else {
    MovePart(StageImage, PageIndex * pageWidth, 0, pageWidth, mainHeight, 0, 0);
  }
  // Clock and date fields show the time at which the page is made, on every page.
  if (ItemKind >= 20 && ItemKind <= 24) DrawInfoLines(StageImage);
  QuantiseStage(0);
  PageHoldDone = 0;

  if (split) {
    // The lower pages shift in from the right one after the other; the upper zone stands.
    ItemRow.Zones[1].Effect = 2;
    ItemRow.Zones[1].Direction = 3;
    ItemEffect = 0;
    ItemDirection = 0;
    if (LowerPageIndex >= pages) {
      HoldTime = LowerHoldTime;
      DisplayTimer->setInterval(HoldInterval(HoldTime));
    }
  } else {
    // The side panes stand while the main pane changes pages.
    ItemRow.Zones[1].Effect = 0;
    ItemRow.Zones[1].Direction = 0;
  }
}

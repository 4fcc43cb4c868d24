// The text-image editor's D-Day mode, the picture chooser of the picture pane and the preview.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextEdit>

#include <algorithm>

#include "platform/ansitext.h"
#include "platform/bitmapfile.h"
#include "platform/jpegfile.h"
#include "platform/richtextfile.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"
#include "textimage/textimagefiles.h"
#include "textimage/textimagerender.h"
#include "textimage/textpreview.h"
#include "textimage/tformtext.h"
#include "textimage/tformtextimage.h"
#include "textimage/updown.h"

namespace {

// Screen pixels per LED module; module counts become pixels by this factor, so a board 6 modules
// wide is 96 pixels wide.
constexpr int kModule = 16;

// Language text from the main window by key, or an empty string when there is no main window.
QString text(const char* key) { return FormMain ? FormMain->LangText(QLatin1String(key)) : QString(); }

// The message naming what a picture must be: "\r\n" + lines joined by "\r\n" + "\r\n".
void showLines(const QStringList& lines) {
  // The longest line's character count goes to the message form as its width, and the line count
  // plus two as its height, for the leading and trailing line breaks.
  int width = 0;
  for (const QString& line : lines) width = std::max(width, static_cast<int>(line.size()));
  ShowMessageForm(QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                  text("MessageButton04"), QString(), QString(), width, static_cast<int>(lines.size()) + 2, 1,
                  Qt::black);
}

}  // namespace

// Copies the board size, the folders and the D-Day flag into a renderer. Callers then load panes,
// arrange and save on that renderer.
void TFormText::PrepareRenderer(TFormTextImage& renderer) const {
  renderer.move(0, 0);
  renderer.DDayMode = DDayMode();
  renderer.ModuleWidth = ModuleWidth;
  renderer.ModuleHeight = ModuleHeight;
  renderer.AppDir = AppDir;
  renderer.ImageDir = ImageDir;
  renderer.SysDir = SysDir;
}

// --- D-Day mode ---

QImage TFormText::DDayPicture() const {
  using namespace TextImageRender;
  // When Sys/DDay.bmp is missing, `loaded` stays empty and PreparePicture gets no image. The shape
  // is always the picture-and-text kind with two panes in D-Day mode.
  const QString path = AppDir + SysDir + QStringLiteral("/DDay.bmp");
  std::optional<QImage> loaded;
  if (QFileInfo::exists(path)) loaded = BitmapFile::load(path);
  PaneShape shape;
  shape.screenKind = ScreenPictureText;
  shape.paneCount = 2;
  shape.ddayMode = true;
  return PreparePicture(PictureRole::DDay, ModuleWidth, ModuleHeight, shape, loaded);
}

// Cancelling the save question leaves the editor and its mode as they were.
void TFormText::NDDayClick() {
  if (!ConfirmSaveText()) return;
  ResetDDayMode();
}

// The D-Day text is pane 2 beside the D-Day picture, one page, the way the board shows it.
void TFormText::ResetDDayMode() {
  // The side width is the picture width in whole modules, at least 1. A 40-pixel picture gives 40
  // / 16 = 2, and a zero-width picture gives 1.
  SetCurrentFileName(kUntitledName);
  ClearPanes();
  Edit5->clear();
  const QImage picture = DDayPicture();
  Layout = TextImageLayout{};
  Layout.ScreenKind = ScreenPictureText;
  Layout.PaneCount = 2;
  Layout.Pages = 1;
  Layout.SideWidth = static_cast<uint8_t>(std::max(1, picture.width() / kModule));
  Layout.EditorMode = static_cast<uint8_t>(EditorMode);
  shownKind_ = ScreenPictureText;
  SelectKindItem(ScreenPictureText);
  ApplyKindControls(ScreenPictureText);
  {
    // The spins are set with their signals blocked, so their change handlers do not re-apply page
    // or side sizes while the layout is half reset. The side range is set before the position.
    const QSignalBlocker quietPages1(UpDownCnt);
    const QSignalBlocker quietPages2(UpDownCnt2);
    const QSignalBlocker quietSide(UpDownSize);
    UpDownCnt->setPosition(1);
    UpDownCnt2->setPosition(1);
    UpDownSize->setRange(1, std::max(1, ModuleWidth));
    UpDownSize->setPosition(Layout.SideWidth);
  }
  // The arrangement is fixed: kinds, pages and side width are not chosen in D-Day mode.
  for (QWidget* w : std::initializer_list<QWidget*>{rgFormKind, Label4, Edit1, UpDownCnt, Label5, Edit2, UpDownSize,
                                                    Label6, Label11, Edit6, UpDownCnt2})
    w->setEnabled(false);
  // DDayImage takes the picture's size before ArrangeEditor lays out the window for the full
  // board.
  DDayImage->setPicture(picture);
  DDayImage->resize(picture.size());
  ArrangeEditor(ModuleWidth * kModule, ModuleHeight * kModule);
  // Pane index 1 (RichEdit2) is the only text pane in D-Day mode. The typing colour returns to
  // yellow and the tool bar labels are marked to match.
  ActivePane = 1;
  TypingColour = QColor(255, 255, 0);
  MarkFontLabel(TypingColour);
  MarkBackLabel(PaneBackground[1]);
  PrepareTypingFormat(RichEdit2);
  RichEdit2->moveCursor(QTextCursor::Start);
  RichEdit2->setFocus();
}

// Pane 2 starts right of the D-Day picture and fills the board's width.
void TFormText::FitDDayPanes() {
  // Pane 2 starts 2 pixels right of the picture and is as wide as the board minus the picture.
  // With a 6-module board (96 px) and a 32 px picture, it is 64 px wide. Panel1 only grows here.
  const int pictureWidth = DDayImage->width();
  RichEdit2->setGeometry(DDayImage->x() + pictureWidth + 2, RichEdit2->y(),
                         std::max(0, ModuleWidth * kModule - pictureWidth), RichEdit2->height());
  Panel1->resize(std::max(Panel1->width(), RichEdit2->x() + RichEdit2->width() + 2), Panel1->height());
}

// The pane file is read before anything changes, so an unreadable file returns false with the
// editor untouched. No save question is asked on this path.
bool TFormText::OpenDDayText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray pane = file.readAll();
  file.close();

  NDDay->setChecked(true);
  ResetDDayMode();
  // The layout record beside the pane file supplies the editor mode (any value but 1 counts as
  // advanced), which goes back to the main window. It also supplies pane 2's background from
  // colour entry 2 and the text offsets.
  const QString layoutPath = FileNames::ChangeExtension(path, QStringLiteral(".rbc"));
  if (const std::optional<TextImageLayout> record = ReadTextImageLayout(layoutPath)) {
    EditorMode = record->EditorMode == 1 ? 1 : 0;
    if (FormMain) FormMain->Run.TextEditorMode = EditorMode;
    SetPaneBackground(1, LedColourOf(record->paneColour(2)));
    Layout.XOffset = record->XOffset;
    Layout.YOffset = record->YOffset;
  } else {
    // With no layout record, pane 2 is black and a record is written at once, with quietLayout_
    // keeping message boxes away.
    SetPaneBackground(1, QColor(0, 0, 0));
    quietLayout_ = true;
    WriteLayoutFile(path);
    quietLayout_ = false;
  }
  ArrangeEditor(ModuleWidth * kModule, ModuleHeight * kModule);
  SetCurrentFileName(path);
  OpenedFileName = path;
  // The text is loaded only after ResetDDayMode has cleared the panes and the editor is arranged.
  RichTextFile::read(pane, RichEdit2->document());
  // Clearing undo history and the modified flag on all three panes means the loaded text does not
  // trigger the save question, and undo cannot step back past the open.
  for (int k = 0; k < 3; ++k) {
    Pane(k)->moveCursor(QTextCursor::Start);
    Pane(k)->document()->clearUndoRedoStacks();
    Pane(k)->document()->setModified(false);
  }
  ActivePane = 1;
  MarkBackLabel(PaneBackground[1]);
  TypingColour = QColor(255, 255, 0);
  MarkFontLabel(TypingColour);
  EnsureTypingColour(RichEdit2);
  PaneSelectionChange(1);
  RefreshPreviewAfterOpen();
  return true;
}

// Steps run in order: layout record, pane file, then the bitmap rendered from the saved pane file.
// The first failure names its file and returns false, leaving the panes marked modified.
bool TFormText::SaveDDayText() {
  const TextImageFileSet files = TextImageFileSet::DDay(AppDir);
  const QString target = files.Pane2;
  QDir().mkpath(QFileInfo(target).path());
  if (!WriteLayoutFile(target)) {
    ShowSaveFailure(files.Layout);
    return false;
  }
  if (!RichTextFile::save(target, *RichEdit2->document())) {
    ShowSaveFailure(target);
    return false;
  }
  TFormTextImage renderer(this);
  PrepareRenderer(renderer);
  renderer.DDayMode = true;
  if (!renderer.LoadPane(2, target)) {
    ShowSaveFailure(target);
    return false;
  }
  // The bitmap is SideWidth x 16 x pages wide and ModuleHeight x 16 high. A side width of 4 with
  // one page on a 2-module-high board gives 64 x 32 pixels.
  const int p = std::max(1, static_cast<int>(Layout.Pages));
  renderer.ArrangePanes(Layout.SideWidth * kModule * p, ModuleHeight * kModule, p);
  if (!renderer.SaveTextImage(files.Bitmap, false, true)) {
    ShowSaveFailure(files.Bitmap);
    return false;
  }
  // Panes count as saved only once all three writes succeeded.
  for (int k = 0; k < 3; ++k) Pane(k)->document()->setModified(false);
  return true;
}

// --- the picture of the picture pane ---

void TFormText::SpeedButtonPathClick() {
  // The folder is created first so the chooser can start in it.
  const QString folder = AppDir + ImageDir;
  QDir().mkpath(folder);
  const QString chosen = AskPictureFile ? AskPictureFile(folder) : QString();
  if (chosen.isEmpty()) return;
  const QFileInfo info(chosen);
  // The renderer and the board files look the picture up by name in the image folder.
  if (info.absolutePath() != QFileInfo(folder).absoluteFilePath() &&
      info.canonicalPath() != QFileInfo(folder).canonicalFilePath()) {
    showLines({text("Message39"), ImageDir});
    return;
  }
  const QString name = info.fileName();
  // The name must encode to ANSI and fit kPictureNameSize bytes. A name that cannot be encoded is
  // refused the same way as one that is too long.
  const std::optional<QByteArray> bytes = AnsiText::encode(name);
  if (!bytes || bytes->size() > TextImageLayout::kPictureNameSize) {
    const QString m52 = text("Message52"), m53 = text("Message53");
    ShowMessageForm(QStringLiteral("\r\n") + m52 + QStringLiteral("\r\n\r\n") + m53 + QStringLiteral("\r\n"),
                    text("MessageButton04"), QString(), QString(), static_cast<int>(m53.size()) - 2, 5, 1, Qt::black);
    return;
  }
  Edit5->setText(name);
  // The file is loaded as JPEG only by its extension, otherwise as a bitmap. A failed load is
  // fitted as an empty image.
  const std::optional<QImage> loaded = JpegFile::hasJpegExtension(chosen) ? JpegFile::load(chosen)
                                                                          : BitmapFile::load(chosen);
  const int kind = CurrentKind();
  const TextPreview::FittedPicture fitted =
      TextPreview::FitChosenPicture(kind, ModuleWidth, ModuleHeight, loaded.value_or(QImage()));
  DDayImage->setPicture(fitted.picture);
  DDayImage->resize(fitted.picture.size());
  {
    // The fitted side width goes into the spin without firing its handler. ApplyPageAndSideSize(1)
    // then takes it into the layout and lays out once.
    const QSignalBlocker quiet(UpDownSize);
    UpDownSize->setPosition(fitted.sideWidth);
  }
  ApplyPageAndSideSize(1);
}

// --- the preview ---

namespace {

// Pages count as at least 1. The side width comes from the spin, not from Layout.
TextPreview::PreviewShape previewShape(const TFormText& e) {
  TextPreview::PreviewShape s;
  s.ddayMode = e.DDayMode();
  s.screenKind = e.Layout.ScreenKind;
  s.paneCount = e.Layout.PaneCount;
  s.moduleWidth = e.ModuleWidth;
  s.moduleHeight = e.ModuleHeight;
  s.pages = std::max(1, static_cast<int>(e.Layout.Pages));
  s.sideWidth = e.UpDownSize->position();
  s.pane1 = e.RichEdit->size();
  s.picturePane = e.DDayImage->size();
  s.paneColour = e.PaneBackground;
  return s;
}

}  // namespace

void TFormText::SBPreviewClick() {
  const TextImageFileSet scratch = TextImageFileSet::Scratch(AppDir + SysDir);
  const int kind = Layout.ScreenKind;
  // In the picture-and-text kinds pane 1 is the picture, so no pane 1 text file is written. The
  // layout record is still written for the Pane1 path. Any failed write ends the preview.
  if (kind != ScreenPictureText && kind != ScreenVertPictureText)
    if (!RichTextFile::save(scratch.Pane1, *RichEdit->document())) return;
  if (!WriteLayoutFile(scratch.Pane1)) return;
  if (Layout.PaneCount > 1 && !RichTextFile::save(scratch.Pane2, *RichEdit2->document())) return;
  if (Layout.PaneCount > 2 && !RichTextFile::save(scratch.Pane3, *RichEdit3->document())) return;
  RenderPreview(scratch.Pane1);
}

void TFormText::RenderPreview(const QString& path) {
  // The other scratch files are looked up in the folder of `path`.
  const TextImageFileSet scratch = TextImageFileSet::Scratch(QFileInfo(path).path());
  const int kind = Layout.ScreenKind;
  const int count = Layout.PaneCount;
  const int W = ModuleWidth, H = ModuleHeight, d = UpDownSize->position();
  const int p = std::max(1, static_cast<int>(Layout.Pages));
  {
    TFormTextImage renderer(this);
    PrepareRenderer(renderer);
    if (kind != ScreenPictureText && kind != ScreenVertPictureText) renderer.LoadPane(1, path);
    if (count > 1) renderer.LoadPane(2, scratch.Pane2);
    if (count > 2) renderer.LoadPane(3, scratch.Pane3);
    int width;
    // For picture-and-text and text-and-text, the first page takes the whole board and each
    // further page adds the board minus the side width, plus 10. For W=6, d=2, p=2 that is 4x16x1
    // + 96 + 10 = 170.
    if (kind == ScreenPictureText || kind == ScreenTextText)
      width = (W - d) * kModule * (p - 1) + W * kModule + 10;
    else if (IsVerticalScreenKind(kind))
      width = W * kModule * p;
    else
      width = d * kModule * p;
    // The renderer lives only in this block, so it is gone before its bitmap is read back.
    renderer.ArrangePanes(width, H * kModule, p);
    renderer.SaveTextImage(scratch.Bitmap, true, false);
  }
  // The rendered image is read back as the board files will read it; any failure ends the
  // preview without a message.
  const std::optional<QImage> rendered = BitmapFile::load(scratch.Bitmap);
  if (!rendered) return;
  PaintPreviewBackground();
  Imagetemp->setPicture(*rendered);
  Imagetemp->resize(rendered->size());
  // The shift comes from the UpDownX and UpDownY positions.
  DrawShiftedPreview(UpDownX->position(), UpDownY->position());
}

void TFormText::PaintPreviewBackground() {
  const QImage background = TextPreview::PaintPreviewBackground(previewShape(*this));
  // The preview sits 5 pixels below Panel1. Panel2 grows to hold it and never shrinks here.
  ImagePreview->move(Panel1->x() + 2, Panel1->y() + Panel1->height() + 5);
  ImagePreview->resize(background.size());
  ImagePreview->setPicture(background);
  Panel2->resize(std::max(Panel2->width(), ImagePreview->x() + ImagePreview->width() + 2),
                 std::max(Panel2->height(), ImagePreview->y() + ImagePreview->height() + 4));
}

void TFormText::DrawShiftedPreview(int x, int y) {
  // The rendered image is drawn into a copy of the shown picture, and the copy then replaces it.
  QImage preview = ImagePreview->Picture;
  TextPreview::DrawShiftedPreview(Imagetemp->Picture, preview, previewShape(*this), x, y);
  ImagePreview->setPicture(preview);
  ImagePreview->show();
}

void TFormText::RefreshPreviewAfterOpen() { RefreshPreview(); }

void TFormText::RefreshPreview() {
  // The previewing_ flag makes a nested call return at once. quietLayout_ keeps message boxes away
  // for the whole refresh.
  if (previewing_) return;
  previewing_ = true;
  quietLayout_ = true;
  // The scratch layout is written from the controls; the editor's own layout stays as the
  // command that is arranging the editor left it.
  const TextImageLayout kept = Layout;
  SBPreviewClick();
  Layout = kept;
  quietLayout_ = false;
  previewing_ = false;
}

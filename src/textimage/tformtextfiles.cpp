// The text-image editor's file commands: New, Open, Save, Save As, the save question, and the
// writing of a text image's file set (pane files, layout record, bitmap).
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextEdit>

#include <algorithm>
#include <optional>

#include "platform/ansitext.h"
#include "platform/jpegfile.h"
#include "platform/bitmapfile.h"
#include "platform/richtextfile.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"
#include "textimage/textimagefiles.h"
#include "textimage/textimagerender.h"
#include "textimage/texteditorrules.h"
#include "textimage/tformtext.h"
#include "textimage/tformtextimage.h"
#include "textimage/updown.h"

namespace {

constexpr int kModule = 16;

QString text(const char* key) { return FormMain ? FormMain->LangText(QLatin1String(key)) : QString(); }

QColor colourOf(uint32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }
uint32_t valueOf(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

bool blank(const QTextEdit* pane) { return pane->toPlainText().trimmed().isEmpty(); }

std::optional<QByteArray> readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

}  // namespace

// The LED colour a stored background stands for: one of the four, any other colour is black.
QColor TFormText::LedColourOf(uint32_t value) {
  const QColor c = colourOf(value);
  for (const QColor& led : {QColor(255, 0, 0), QColor(0, 255, 0), QColor(255, 255, 0)})
    if (c == led) return led;
  return QColor(0, 0, 0);
}

bool TFormText::ConfirmSaveText() {
  bool unsaved = false;
  // Returns true when the caller may go on. Only a pane that is shown, modified and holds more
  // than whitespace counts as unsaved, so an edited but blank pane never brings up the question.
  for (int k = 0; k < 3; ++k)
    if (PaneShown(k) && Pane(k)->document()->isModified() && !blank(Pane(k))) unsaved = true;
  if (!unsaved) return true;
  const QString question = text("Message01");
  const int answer = ShowMessageForm(QStringLiteral("\r\n") + question + QStringLiteral("\r\n"), text("MessageButton01"),
                                     text("MessageButton02"), text("MessageButton03"),
                                     static_cast<int>(question.size()) + 4, 3, 3, Qt::black);
  // Yes saves at once, and the save's own result is returned, so a failed or abandoned save also
  // stops the caller.
  if (answer == MessageYes) return NSaveClick();
  return answer == MessageNo;  // cancel, or the box closed without an answer, keeps the text
}

// The window closes only when ConfirmSaveText lets it, so unsaved text goes through the same
// question as New and Open.
bool TFormText::FormCloseQuery() { return ConfirmSaveText(); }

void TFormText::NNewClick() {
  if (!ConfirmSaveText()) return;
  SetCurrentFileName(kUntitledName);
  ClearPanes();
  // In D-Day mode, NDDayClick does the rest of the reset once the name and panes are cleared.
  if (DDayMode()) {
    NDDayClick();
    return;
  }
  ResetLayoutToBasic();
  Edit5->clear();
  SelectKindItem(ScreenOnePane);
  ApplyKindControls(ScreenOnePane);
  {
    // The blockers keep these position changes from reaching the controls' signal handlers, and
    // they are released at the closing brace, before the editor is sized.
    const QSignalBlocker quietPages(PageSpin());
    const QSignalBlocker quietSide(UpDownSize);
    PageSpin()->setPosition(1);
    UpDownSize->setPosition(Layout.SideWidth);
  }
  // Width is a whole number of modules per page. For example, ModuleWidth 10 and Layout.Pages 2
  // give 10 * 16 * 2 = 320 pixels.
  ArrangeEditor(ModuleWidth * kModule * Layout.Pages, ModuleHeight * kModule);
  ActivePane = 0;
  TypingColour = QColor(255, 255, 0);
  MarkFontLabel(TypingColour);
  MarkBackLabel(QColor(0, 0, 0));
  // Every pane gets the typing format, whether it is shown or not.
  for (int k = 0; k < 3; ++k) PrepareTypingFormat(Pane(k));
  RichEdit->setFocus();
}

void TFormText::NOpenClick() {
  if (!ConfirmSaveText()) return;
  const OpenChoice choice = AskOpenFile(AppDir + TextDir, CurrentFileName);
  // An empty path leaves the editor and the file name as they were.
  if (choice.path.isEmpty()) return;
  // Filter 2 selects the D-Day reader. Every other filter opens the file as a text image.
  const bool dday = choice.filterIndex == 2;
  if (!OpenTextImage(choice.path, dday)) {
    const QString message = text("Message31");
    const QString name = FileNames::NamePart(choice.path);
    ShowMessageForm(QStringLiteral("\r\n") + message + QStringLiteral("\r\n") + name + QStringLiteral("\r\n"),
                    text("MessageButton04"), QString(), QString(),
                    static_cast<int>(std::max(message.size(), name.size())), 4, 1, Qt::black);
    return;
  }
  // Picture kinds get no focus here, because their first pane holds no text.
  if (!dday && Layout.ScreenKind != ScreenPictureText && Layout.ScreenKind != ScreenVertPictureText)
    RichEdit->setFocus();
}

bool TFormText::OpenTextImage(const QString& path, bool dday) {
  // Nothing in the editor changes until the layout and every needed pane file have been read, and
  // a missing layout has been written. Any failure before that point returns false with the old
  // image still in place.
  if (dday) return OpenDDayText(path);
  const TextImageFileSet files = TextImageFileSet::ForLagFile(path);
  const std::optional<TextImageLayout> read = ReadTextImageLayout(files.Layout);
  TextImageLayout record;
  if (read) {
    record = *read;
  } else if (!BuildLayoutRecord(&record)) {
    return false;
  }
  // An out-of-range stored kind opens as kind 0, and that checked kind is the one written back
  // into Layout.
  const int kind = record.ScreenKind < kScreenKindCount ? static_cast<int>(record.ScreenKind) : 0;
  const bool pictureKind = kind == ScreenPictureText || kind == ScreenVertPictureText;
  // For example, a stored count of 0 opens one pane and a count of 7 opens three.
  const int count = std::clamp<int>(record.PaneCount, 1, 3);

  // Every pane file the image uses is read before anything changes.
  std::array<std::optional<QByteArray>, 3> panes;
  // Picture kinds read only the second pane file. The opened path itself, which holds pane 1, is
  // not read.
  if (pictureKind) {
    panes[1] = readAll(files.Pane2);
    if (!panes[1]) return false;
  } else {
    panes[0] = readAll(path);
    if (!panes[0]) return false;
    // The assignment stores the bytes and tests them in one step.
    if (count >= 2 && !(panes[1] = readAll(files.Pane2))) return false;
    if (count >= 3 && !(panes[2] = readAll(files.Pane3))) return false;
  }
  // A missing layout is made from the editor's current state.
  if (!read && !WriteTextImageLayout(files.Layout, record)) return false;

  // The image is taken over.
  EditorMode = record.EditorMode == 1 ? 1 : 0;
  if (FormMain) FormMain->Run.TextEditorMode = EditorMode;
  // The panes are cleared first, so any pane this image does not use stays empty.
  ClearPanes();
  Layout = record;
  Layout.ScreenKind = static_cast<uint8_t>(kind);
  shownKind_ = kind;
  SelectKindItem(kind);
  ApplyKindControls(kind);
  SetCurrentFileName(path);
  OpenedFileName = path;
  for (int k = 0; k < 3; ++k)
    if (panes[k]) RichTextFile::read(*panes[k], Pane(k)->document());
  if (pictureKind) {
    // The 1-based colour 2 belongs to pane index 1. It is the only pane a picture kind colours.
    SetPaneBackground(1, LedColourOf(record.paneColour(2)));
  } else {
    for (int k = 0; k < 3; ++k) SetPaneBackground(k, LedColourOf(record.paneColour(k + 1)));
  }
  // Pages are held to 1..9. Only Layout keeps the clamped value; the record is not changed.
  const int p = std::clamp<int>(record.Pages, 1, 9);
  {
    const QSignalBlocker quietPages1(UpDownCnt);
    const QSignalBlocker quietPages2(UpDownCnt2);
    const QSignalBlocker quietSide(UpDownSize);
    UpDownCnt->setPosition(p);
    UpDownCnt2->setPosition(p);
    UpDownSize->setPosition(record.SideWidth);
  }
  Layout.Pages = static_cast<uint8_t>(p);
  QString picture = pictureKind ? record.pictureNameText() : QString();
  while (picture.endsWith(QLatin1Char(' '))) picture.chop(1);
  Edit5->setText(picture);
  // This comes after Edit5 is filled, because LoadKindPicture takes the picture name from Edit5.
  if (pictureKind) LoadKindPicture(kind);

  const int W = ModuleWidth, H = ModuleHeight, s = record.SideWidth;
  // For example, with W 10, s 2 and p 3: picture-text and multi-pane text give ((10 - 2) * 2 + 10)
  // * 16 = 416. Vertical picture-text gives 160 whatever the page count. A single pane gives 10 *
  // 16 * 3 = 480.
  int width;
  if (kind == ScreenPictureText)
    width = ((W - s) * (p - 1) + W) * kModule;
  else if (kind == ScreenVertPictureText)
    width = W * kModule;
  else
    width = count < 2 ? W * kModule * p : ((W - s) * (p - 1) + W) * kModule;
  ArrangeEditor(width, H * kModule);

  // The undo history is dropped and every pane is marked unmodified, so ConfirmSaveText asks
  // nothing right after an open.
  for (int k = 0; k < 3; ++k) {
    Pane(k)->moveCursor(QTextCursor::Start);
    Pane(k)->document()->clearUndoRedoStacks();
    Pane(k)->document()->setModified(false);
  }
  // Picture kinds start typing in pane 1, because pane 0 is not used for text.
  ActivePane = pictureKind ? 1 : 0;
  MarkBackLabel(PaneBackground[ActivePane]);
  TypingColour = QColor(255, 255, 0);
  MarkFontLabel(TypingColour);
  for (int k = 0; k < 3; ++k) EnsureTypingColour(Pane(k));
  PaneSelectionChange(ActivePane);
  RefreshPreviewAfterOpen();
  return true;
}

void TFormText::LoadKindPicture(int kind) {
  using namespace TextImageRender;
  QString name = Edit5->text();
  std::optional<QImage> loaded;
  // Only a bare name is looked up in the image folder. Any other name, or a missing file, reaches
  // PreparePicture with no image.
  if (FileNames::IsBareName(name)) {
    const QString path = AppDir + ImageDir + QLatin1Char('/') + name;
    if (QFileInfo::exists(path))
      loaded = JpegFile::hasJpegExtension(path) ? JpegFile::load(path) : BitmapFile::load(path);
  }
  PaneShape shape;
  shape.screenKind = kind;
  // A zero page count is treated as one page, and the pane count is always 2 for the picture
  // shape.
  shape.pages = std::max(1, static_cast<int>(Layout.Pages));
  shape.paneCount = 2;
  shape.sideWidth = Layout.SideWidth;
  const QImage picture = PreparePicture(PictureRoleOf(shape), ModuleWidth, ModuleHeight, shape, loaded);
  DDayImage->setPicture(picture);
  DDayImage->resize(picture.size());
}

bool TFormText::BuildLayoutRecord(TextImageLayout* record) {
  TextImageLayout r;
  const int kind = CurrentKind();
  r.ScreenKind = static_cast<uint8_t>(kind);
  // Only the low byte is kept. For example, a position of 258 is stored as 2 pages.
  r.Pages = static_cast<uint8_t>(PageSpin()->position() & 0xFF);
  r.XOffset = UpDownX->position();
  r.YOffset = UpDownY->position();
  r.SideWidth = static_cast<uint8_t>(UpDownSize->position() & 0xFF);
  r.EditorMode = static_cast<uint8_t>(EditorMode);
  r.storeKindColours(valueOf(PaneBackground[0]), valueOf(PaneBackground[1]), valueOf(PaneBackground[2]));
  // Picture-text and D-Day records always hold two panes. Other kinds keep the current layout's
  // count.
  r.PaneCount = kind == ScreenPictureText || DDayMode() ? 2 : Layout.PaneCount;
  // The picture name is stored only while ToolBar4 is enabled; otherwise the record's default name
  // stays.
  if (ToolBar4->isEnabled()) {
    QString name = Edit5->text();
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    QString error;
    const std::optional<QByteArray> bytes = AnsiText::encode(name, &error);
    // If the name cannot be encoded, the build fails and *record is left untouched. The notice is
    // suppressed while quietLayout_ is set.
    if (!bytes) {
      if (!quietLayout_) ShowNotice(error);
      return false;
    }
    // A name longer than the field only brings a warning, and the record is still built and
    // returned.
    if (bytes->size() > TextImageLayout::kPictureNameSize && !quietLayout_) {
      const QString m52 = text("Message52"), m53 = text("Message53");
      ShowMessageForm(QStringLiteral("\r\n") + m52 + QStringLiteral("\r\n\r\n") + m53 + QStringLiteral("\r\n"),
                      text("MessageButton04"), QString(), QString(), static_cast<int>(m53.size()) - 2, 5, 1, Qt::black);
    }
    r.setPictureName(name);
  }
  *record = r;
  return true;
}

bool TFormText::WriteLayoutFile(const QString& path) {
  TextImageLayout record;
  if (!BuildLayoutRecord(&record)) return false;
  // The layout file sits beside path with a .rbc extension.
  if (!WriteTextImageLayout(FileNames::ChangeExtension(path, QStringLiteral(".rbc")), record)) return false;
  // Layout takes these values only after the write succeeds. Kind, pane count and colours are not
  // copied back.
  Layout.Pages = record.Pages;
  Layout.SideWidth = record.SideWidth;
  Layout.XOffset = record.XOffset;
  Layout.YOffset = record.YOffset;
  Layout.PictureName = record.PictureName;
  return true;
}

bool TFormText::WriteLayoutAndImage(const QString& path) {
  const TextImageFileSet files = TextImageFileSet::ForLagFile(path);
  // The layout is written before the image is rendered, and a failure is reported under
  // files.Layout's name.
  if (!WriteLayoutFile(path)) {
    ShowSaveFailure(files.Layout);
    return false;
  }
  const int kind = Layout.ScreenKind;
  const int count = Layout.PaneCount;
  TFormTextImage renderer(this);
  PrepareRenderer(renderer);
  bool loaded = true;
  // Picture kinds have no pane 1 file, so loading starts at pane 2.
  if (kind != ScreenPictureText && kind != ScreenVertPictureText) loaded = renderer.LoadPane(1, path);
  if (loaded && count > 1) loaded = renderer.LoadPane(2, files.Pane2);
  if (loaded && count > 2) loaded = renderer.LoadPane(3, files.Pane3);
  const int W = ModuleWidth, s = Layout.SideWidth, p = std::max(1, static_cast<int>(Layout.Pages));
  int width;
  // For example, with W 10, s 2 and p 3: picture-text and text-text give 8 * 16 * 2 + 160 = 416,
  // vertical kinds give 480, and every other kind gives 2 * 16 * 3 = 96.
  if (kind == ScreenPictureText || kind == ScreenTextText)
    width = (W - s) * kModule * (p - 1) + W * kModule;
  else if (IsVerticalScreenKind(kind))
    width = W * kModule * p;
  else
    width = s * kModule * p;
  renderer.ArrangePanes(width, ModuleHeight * kModule, p);
  // A pane that fails to load is reported as a failure of the bitmap.
  if (!loaded || !renderer.SaveTextImage(files.Bitmap, false, true)) {
    ShowSaveFailure(files.Bitmap);
    return false;
  }
  return true;
}

void TFormText::ShowSaveFailure(const QString& file) {
  const QString message = text("Message32");
  const QString name = FileNames::NamePart(file);
  ShowMessageForm(QStringLiteral("\r\n") + message + QStringLiteral("\r\n") + name + QStringLiteral("\r\n"),
                  text("MessageButton04"), QString(), QString(),
                  static_cast<int>(std::max(message.size(), name.size())), 4, 1, Qt::black);
}

// Pane 0 is always written to path itself. Pane k is written only when the pane count exceeds k;
// for example, a count of 2 writes path and Pane2. The first failure stops the save, and files
// already written stay on disk.
bool TFormText::WriteTextImageSet(const QString& path) {
  const TextImageFileSet files = TextImageFileSet::ForLagFile(path);
  const int count = Layout.PaneCount;
  const std::array<QString, 3> targets = {path, files.Pane2, files.Pane3};
  for (int k = 0; k < 3; ++k) {
    if (k > 0 && count <= k) continue;
    if (!RichTextFile::save(targets[k], *Pane(k)->document())) {
      ShowSaveFailure(targets[k]);
      return false;
    }
  }
  return WriteLayoutAndImage(path);
}

bool TFormText::NSaveClick() {
  if (DDayMode()) return SaveDDayText();
  // A name that differs from the opened one, such as the untitled name after New, is sent through
  // Save As.
  if (CurrentFileName != OpenedFileName) return NSaveAsClick();
  if (!WriteTextImageSet(CurrentFileName)) return false;
  // Panes are marked saved only after the whole set, layout and bitmap included, has been written.
  for (int k = 0; k < 3; ++k) Pane(k)->document()->setModified(false);
  return true;
}

bool TFormText::NSaveAsClick() {
  if (DDayMode()) return SaveDDayText();
  const QString chosen = AskSaveFile(AppDir + TextDir, TextEditorRules::ProposedSaveName(ModuleHeight, ModuleWidth));
  // An empty choice returns false, so ConfirmSaveText's caller does not go on.
  if (chosen.isEmpty()) return false;
  if (!WriteTextImageSet(chosen)) return false;
  // The current and opened names change only after a full write, which keeps later Saves on this
  // file.
  SetCurrentFileName(chosen);
  OpenedFileName = chosen;
  for (int k = 0; k < 3; ++k) Pane(k)->document()->setModified(false);
  return true;
}

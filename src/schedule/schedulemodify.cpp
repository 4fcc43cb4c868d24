// Modify: the editor that fits the content of the grid's current row.
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "platform/ansitext.h"
#include "platform/outsideprogram.h"
#include "platform/richtextfile.h"
#include "schedule/contentkindnames.h"
#include "schedule/picturefile.h"
#include "schedule/scheduleeditors.h"
#include "schedule/schedulegrid.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"
#include "textimage/textimagelayout.h"
#include "textimage/tformcdmatext.h"
#include "textimage/tformframe.h"
#include "textimage/tformtext.h"

namespace {

// Gives the text's length in bytes of the ANSI encoding, which sets the message box width; if the
// text cannot be encoded, its character count is used instead.
int ansiBytes(const QString& text) {
  const auto bytes = AnsiText::encode(text);
  return bytes ? static_cast<int>(bytes->size()) : static_cast<int>(text.size());
}

// Shows one message framed by blank lines, with a single button labelled by MessageButton04.
void showBox(TFormMain& f, const QString& m) {
  ShowMessageForm("\r\n" + m + "\r\n", f.LangText("MessageButton04"), QString(), QString(), ansiBytes(m) - 2, 3, 1,
                  Qt::black);
}

void readFailureBox(TFormMain& f, const QString& pathOrName) {
  showBox(f, FileNames::NamePart(pathOrName) + " " + f.LangText("Message31"));
}

// Drops trailing spaces only; other blanks stay. For example, "abc  " becomes "abc", and a text of
// spaces alone becomes empty.
QString rightTrimmed(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == QLatin1Char(' ')) --end;
  return text.left(end);
}

// The text-image editor on `path`; `firstPaneOnly` for the background of an information item.
void openTextImageEditor(TFormMain& f, const QString& path, bool firstPaneOnly) {
  // The main window's OpenTextEditor points at the editor only while it is open, and it is cleared
  // on every way out.
  auto* editor = new TFormText(&f);
  f.OpenTextEditor = editor;
  if (!editor->OpenTextImage(path, false)) {
    delete editor;
    f.OpenTextEditor = nullptr;
    readFailureBox(f, path);
    return;
  }
  const int kind = editor->CurrentKind();
  // The picture-text kinds edit their second pane unless the first pane is asked for. The pane
  // starts unmodified, so only edits made from here on count as changes.
  const bool secondPane = !firstPaneOnly && (kind == ScreenPictureText || kind == ScreenVertPictureText);
  QTextEdit* pane = secondPane ? editor->RichEdit2 : editor->RichEdit;
  if (pane) pane->document()->setModified(false);
  editor->exec();
  delete editor;
  f.OpenTextEditor = nullptr;
}

// The picture editor of the settings on a picture of the image folder. The path goes as one
// argument, so the file keeps its name whatever blanks it holds. The main window takes no input
// meanwhile but keeps painting.
void openPictureEditor(TFormMain& f, const QString& name) {
  const QString folder = f.Folders.AppDir + f.Folders.ImageDir;
  const QString path = folder + "/" + PictureFileName(name, f.Lang.FileTypeNames, folder);
  if (!QFileInfo(path).isFile()) {
    readFailureBox(f, name);
    return;
  }
  QWidget* parts[] = {f.centralWidget(), f.menuBar(), f.ToolbarMain};
  for (QWidget* w : parts)
    if (w) w->setEnabled(false);
  QString error;
  const bool started = OutsideProgram::OpenPicture(f.Settings.Main.PictureEditor, f.Folders.AppDir, path, folder,
                                                   true, &error);
  // The disabled parts are enabled again whether the outside program started or not.
  for (QWidget* w : parts)
    if (w) w->setEnabled(true);
  if (!started) {
    const bool korean = f.Settings.Main.Lang.compare(QLatin1String("korea"), Qt::CaseInsensitive) == 0;
    const QString m = OutsideProgram::PictureEditorFailureText(f.Settings.Main.PictureEditor, korean);
    ShowMessageForm("\r\n" + m + "\r\n", f.LangText("MessageButton04"), QString(), QString(), 40, 4, 1, Qt::black);
    return;
  }
  // A started picture editor marks the schedule unsaved, whether the picture was changed or not.
  f.Run.ScheduleSaved = 0;
}

void openColourTextEditor(TFormMain& f, const QString& name) {
  auto* editor = new TFormCDMAText(&f);
  f.OpenCdmaEditor = editor;
  editor->ToolButtonApply->show();
  // Each row is ModuleWidth × 16 wide, with a module width below 1 counted as 1. For example, a
  // width of 0 gives 16 and a width of 4 gives 64.
  editor->SetRowSize(std::max(1, f.Settings.Main.ModuleWidth) * 16, 18);
  const QString path = f.Folders.AppDir + name;
  // Reads the row files in order and stops at the first one that cannot be opened, after a single
  // message.
  for (int k = 0; k < TFormCDMAText::kRows; ++k) {
    QFile file(TFormCDMAText::RowFile(path, k));
    if (!file.open(QIODevice::ReadOnly)) {
      readFailureBox(f, path);
      break;
    }
    RichTextFile::read(file.readAll(), editor->Row(k)->document());
    editor->Row(k)->document()->setModified(false);
  }
  editor->SetCurrentFileName(path);
  editor->SavedCdmaFile = path;
  editor->exec();
  // Apply writes the saved file's bare name into the content column and resets columns 2 and 3 to
  // effect 0 and direction 23, which marks the schedule unsaved.
  if (editor->ToolButtonApply->isChecked()) {
    QTableWidget& grid = *f.StringGrid;
    const int row = grid.currentRow();
    const ScheduleVocabulary vocabulary = MainScheduleVocabulary();
    QTableWidgetItem* item = grid.item(row, 1);
    if (!item) grid.setItem(row, 1, item = new QTableWidgetItem);
    item->setText(rightTrimmed(FileNames::NamePart(editor->SavedCdmaFile)));
    SetGridCell(grid, row, 2, EffectCell(vocabulary, 0));
    SetGridCell(grid, row, 3, DirectionCell(vocabulary, 23));
    f.Run.ScheduleSaved = 0;
  }
  delete editor;
  f.OpenCdmaEditor = nullptr;
}

}  // namespace

namespace {

// Kinds 20 to 49 (up to 99 in the language in use) match as a prefix "kind-name": the prefix and
// its "-" are stripped, so with names[20] = "Info", "Info-x.bzp" gives Name "x.bzp" and Kind 20.
// Kinds from 50 on are named only when below 50. When no kind from 20 to 49 matched, the whole
// name is tested against kinds 50 to 99, and a hit overrides any earlier match.
ModifyTarget SplitBy(const QString& name, std::span<const QString> names, size_t set) {
  ModifyTarget t;
  t.Name = name;
  // A built-in language's message name stands only alone (NamesMessageKind), never before "-".
  const int last = set == kLanguageInUseNames ? 100 : 50;
  for (int k = 20; k < last && k < static_cast<int>(names.size()); ++k) {
    if (names[k].isEmpty() || !name.startsWith(names[k] + "-")) continue;
    t.Name = name.mid(names[k].size() + 1);
    t.Kind = k;
    t.KindNamed = k < 50;
    break;
  }
  if (t.Kind >= 20 && t.Kind < 50) return t;
  for (int k = 50; k < 100 && k < static_cast<int>(names.size()); ++k) {
    if (!NamesMessageKind(name, names[k], set, Qt::CaseSensitive)) continue;
    t.Kind = k;
    t.KindNamed = true;
    break;
  }
  return t;
}

}  // namespace

// The first name set that yields a kind wins. If none does, the empty set returns the name whole
// with SplitBy's default kind.
ModifyTarget SplitKindPrefix(const QString& name, const std::vector<QString>& names) {
  // The names of the language in use first, then the built-in ones: a row keeps the kind name
  // of the language it was made in.
  const auto sets = ContentKindNameSets(names);
  for (size_t s = 0; s < sets.size(); ++s) {
    const ModifyTarget t = SplitBy(name, sets[s], s);
    if (t.Kind >= 0) return t;
  }
  return SplitBy(name, {}, kLanguageInUseNames);
}

// The header row or an empty content cell shows Message37. Otherwise the bare name's extension,
// together with a named kind, picks the editor.
void TFormMain::BModifyClick() {
  const int row = StringGrid->currentRow();
  const QTableWidgetItem* item = row > 0 ? StringGrid->item(row, 1) : nullptr;
  const QString cell = rightTrimmed(item ? item->text() : QString());
  if (cell.isEmpty()) {
    showBox(*this, LangText("Message37"));
    return;
  }
  const ModifyTarget target = SplitKindPrefix(cell, Lang.FileTypeNames);
  const QString& name = target.Name;
  // Names in the grid are bare file names: one with a folder part never becomes a path.
  if (!FileNames::IsBareName(name)) {
    readFailureBox(*this, name);
    return;
  }
  const QString ext = FileNames::Extension(name).toLower();
  const QString textFolder = Folders.AppDir + Folders.TextDir + "/";
  if (ext == ".lag") {
    openTextImageEditor(*this, textFolder + name, false);
  } else if (target.KindNamed) {
    // A named .bzp of kinds 20 to 24 edits its .lag background, first pane only; any other named
    // kind goes to the picture editor.
    if (ext == ".bzp" && target.Kind >= 20 && target.Kind <= 24)
      openTextImageEditor(*this, textFolder + FileNames::ChangeExtension(name, ".lag"), true);
    else
      openPictureEditor(*this, name);
  } else if (ext == ".bmp" || ext == ".jpg") {
    openPictureEditor(*this, name);
  } else if (ext == ".ovl" || ext == ".orvel") {
    // The schedule is marked unsaved only when the frame editor reports true.
    if (RunFrameEditor(*this, Folders.AppDir + Folders.VideoDir + "/" + name)) Run.ScheduleSaved = 0;
  } else if (ext == ".cdm") {
    // Unlike the other editors, the .cdm name is joined to AppDir without a content folder.
    openColourTextEditor(*this, name);
  }
  // Any other extension has no editor here.
}

// Loading a schedule file into the grid, and reopening the last schedule at start-up.
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "lang/langtexts.h"
#include "lang/languagefile.h"
#include "schedule/picturefile.h"
#include "schedule/schedulecells.h"
#include "schedule/schedulecommands.h"
#include "schedule/schedulefile.h"
#include "schedule/schedulegrid.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"
#include "textimage/textimagefiles.h"
#include "textimage/tformtextimage.h"

namespace {

bool koreanTexts(const TFormMain& f) {
  return LangSetOf(NormalizeLanguageName(f.Settings.Main.Lang)) == LangSet::Korean;
}

// What one record shows in the Contents Name column and what it adds to the totals.
struct LoadedContent {
  QString Text;
  int Pages = 0;
  int Frames = 0;
  bool Missing = false;      // a text or animation file that is not there
  QString MissingName;       // the file name to report, for every missing file
};

class ContentLoader {
 public:
  explicit ContentLoader(TFormMain& f) : f_(f) {}

  LoadedContent load(const ScheduleRow& record) {
    LoadedContent c;
    const int kind = record.ContentKind;
    const QString name = record.contentNameText();
    if (ContentKind::IsInformation(kind) || ContentKind::IsMeasurement(kind)) {
      c.Text = name;
      c.Pages = 1;
    } else if (ContentKind::IsMessage(kind)) {
      c.Text = name;
    } else if (ContentKind::IsPicture(kind)) {
      c.Pages = 1;  // counted whether the picture is there or not
      const QString file = PictureFileName(name, f_.Lang.FileTypeNames, f_.Folders.AppDir + f_.Folders.ImageDir);
      if (exists(f_.Folders.ImageDir, file)) c.Text = name;
      else c.MissingName = name;
    } else if (kind == ContentKind::TextImage || kind == ContentKind::MiddleText) {
      if (!exists(f_.Folders.TextDir, name)) {
        c.Missing = true;
        c.MissingName = name;
      } else {
        c.Text = name;
        const QString ext = FileNames::Extension(name).toLower();
        if (ext == QLatin1String(".lag") || ext == QLatin1String(".mid")) c.Pages = textImagePages(path(f_.Folders.TextDir, name));
      }
    } else if (kind == ContentKind::VideoImage) {
      if (!exists(f_.Folders.VideoDir, name)) {
        c.Missing = true;
        c.MissingName = name;
      } else {
        c.Text = name;
        c.Frames = AnimationFrames(path(f_.Folders.VideoDir, name), f_.Settings.Main.ModuleWidth,
                                   f_.Settings.Main.ModuleHeight);
      }
    }
    return c;
  }

 private:
  QString path(const QString& folder, const QString& name) const { return f_.Folders.AppDir + folder + "/" + name; }
  // A name with a folder part is never looked up: it counts as missing.
  bool exists(const QString& folder, const QString& name) const {
    return FileNames::IsBareName(name) && QFileInfo(path(folder, name)).isFile();
  }
  // The bitmap of a text image is rendered when it is missing; its layout gives the pages.
  int textImagePages(const QString& lagPath) {
    const TextImageFileSet files = TextImageFileSet::ForLagFile(lagPath);
    if (!QFileInfo::exists(files.Bitmap)) {
      QString error;
      if (!RenderTextImageFile(lagPath, &f_, &error) && !error.isEmpty())
        f_.AddCommLog(QString(), FileNames::NamePart(lagPath) + " : " + error, Qt::red);
    }
    return TextImageLayoutPages(files.Layout);
  }

  TFormMain& f_;
};

}  // namespace

bool TFormMain::LoadScheduleFile(const QString& path) {
  // The table takes the file's records, so that the row commands and the page walk see the
  // kinds and names of the rows they move and price.
  QString truncatedNote;
  if (LoadScheduleRecords(Schedule, path, &truncatedNote) != 1) return false;
  Run.VideoFrameTotal = 0;

  // Every record gets its grid row (up to the table's 1024): a schedule over the page budget
  // is shown whole rather than cut.
  QTableWidget& grid = *StringGrid;
  const int n = Schedule.ScheduleRowCount;
  const ScheduleGridLayout layout = MainScheduleGridLayout();
  const ScheduleVocabulary vocabulary = MainScheduleVocabulary();
  grid.setUpdatesEnabled(false);
  grid.setRowCount(1 + std::max(n, 1));

  ContentLoader loader(*this);
  bool result = true;
  int pages = 0;
  qint64 frames = 0;
  const QString missingText = LangText("Message06");
  for (int r = 1; r <= n; ++r) {
    const ScheduleRow& record = Schedule.ScheduleTable[r - 1];
    const LoadedContent content = loader.load(record);
    WriteGridRow(grid, r, RecordCells(record, layout, vocabulary, content.Text));
    MarkFixedCell(grid, r, 0);
    pages += content.Pages;
    frames += content.Frames;
    if (content.Missing) result = false;
    if (!content.MissingName.isEmpty()) AddCommLog(QString(), content.MissingName + " " + missingText, Qt::red);
  }
  if (n == 0) {
    // No whole record: the row a new schedule starts with, without content.
    WriteGridRow(grid, 1, NewRowCells(layout, vocabulary, 1, QStringLiteral(" "), Folders.DefaultSpeedText,
                                      Folders.DefaultStayTimeText));
    MarkFixedCell(grid, 1, 0);
  }
  grid.setUpdatesEnabled(true);
  grid.setCurrentCell(grid.rowCount() - 1, 1);
  const bool several = grid.rowCount() > 2;
  for (QWidget* w : {static_cast<QWidget*>(BUp), static_cast<QWidget*>(BDelete)}) w->setEnabled(several);
  PUp->setEnabled(several);
  PDelete->setEnabled(several);
  BDown->setEnabled(false);
  PDown->setEnabled(false);

  Run.VideoFrameTotal = static_cast<int>(std::min<qint64>(frames, INT32_MAX));
  Run.SchedulePageTotal = pages;
  ShowBoardInfo();

  // One warning for a schedule that is bigger than this program lets it grow.
  QStringList notes;
  const bool korean = koreanTexts(*this);
  if (!truncatedNote.isEmpty()) notes << truncatedNote;
  if (pages > Settings.User.LimitSchCnt) {
    notes << (korean ? QStringLiteral("%1: %2 페이지로 한도 %3 페이지를 넘습니다. 항목을 줄이기 전에는 추가할 수 없습니다.")
                     : QStringLiteral("%1: %2 pages, more than the limit of %3. No row can be added until pages are removed."))
                 .arg(FileNames::NamePart(path), QString::number(pages), QString::number(Settings.User.LimitSchCnt));
  }
  if (!notes.isEmpty()) {
    for (const QString& note : notes) AddCommLog(QString(), note, Qt::red);
    if (!Settings.Main.ReceiveAuto) ShowNotice(notes.join("\r\n"));
  }
  return result;
}

void TFormMain::ReopenLastSchedule() {
  const QString last = Settings.Main.LastSchName;
  const QString ext = FileNames::Extension(last).toLower();
  if (ext == QLatin1String(".ov1") || ext == QLatin1String(".ov2") || ext == QLatin1String(".ov3")) {
    SpeedButtonSchTransfer->setEnabled(false);
    SpeedButtonFileTransfer->setEnabled(false);
  } else if (Settings.User.FlagMultiComm != 1) {
    const QString name = FileNames::NamePart(last);
    const QString path = Folders.AppDir + Folders.SchDir + "/" + name;
    if (FileNames::IsBareName(name) && QFileInfo(path).isFile()) {
      Run.SkipSavePrompt = 1;
      BNewClick();  // the one fresh row the loader starts from
      Schedule.CurrentScheduleFile = path;
      Run.ScheduleSaved = LoadScheduleFile(path) ? 1 : 0;
      PanelSchName->setText(ScheduleNameCaption(*this));
      LoadScheduleRecords(path);
    } else {
      SpeedButtonSchTransfer->setEnabled(false);
      SpeedButtonFileTransfer->setEnabled(false);
    }
  }
  Schedule.PreviewItemIndex = 0;
  ShowBoardInfo();
}

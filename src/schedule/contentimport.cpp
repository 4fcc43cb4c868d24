// The content import: the kind table, the file dialogs of text images, pictures and
// animations, the information items with or without a background and the message items.
#include "schedule/contentimport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>

#include <algorithm>
#include <functional>
#include <optional>

#include "boardfiles/schedblockfile.h"
#include "platform/ansitext.h"
#include "platform/pictureread.h"
#include "schedule/schedulecommands.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"
#include "textimage/textimagefiles.h"
#include "textimage/textimagelayout.h"
#include "textimage/tformtextimage.h"

std::vector<std::pair<int, GridCell>> ImportDefaultCells(const ScheduleGridLayout& layout,
                                                         const ScheduleVocabulary& words, ImportCellSet set,
                                                         int paneCount, const QString& speedText,
                                                         const QString& stayTimeText) {
  constexpr int kNoEffect = 0;
  constexpr int kDirectionNone = 23;
  constexpr int kNotUsed = -1;
  const auto zoneInUse = [&](int zone) {
    switch (set) {
      case ImportCellSet::Picture: return zone == 0;
      case ImportCellSet::TextImage: return zone == 0 || paneCount >= zone + 1;
      case ImportCellSet::Animation:
      case ImportCellSet::Message: return false;
    }
    return false;
  };
  const bool still = set == ImportCellSet::Animation || set == ImportCellSet::Message;
  const QString stay = still ? QStringLiteral("0") : stayTimeText;
  std::vector<std::pair<int, GridCell>> cells;
  for (int c = 2; c < layout.columnCount(); ++c) {
    const GridColumn column = layout.column(c);
    switch (column.Role) {
      case ColumnRole::Effect:
        cells.emplace_back(c, EffectCell(words, zoneInUse(column.Zone) ? kNoEffect : kNotUsed));
        break;
      case ColumnRole::Direction:
        cells.emplace_back(c, DirectionCell(words, zoneInUse(column.Zone) ? kDirectionNone : kNotUsed));
        break;
      case ColumnRole::Speed: {
        const auto speed = ParseSpeedText(words, speedText);
        cells.emplace_back(c, GridCell{speedText, speed ? QVariant(*speed) : QVariant()});
        break;
      }
      case ColumnRole::StayTime: {
        const auto seconds = ParseStayTimeText(words, stay);
        cells.emplace_back(c, GridCell{stay, seconds ? QVariant(*seconds) : QVariant()});
        break;
      }
      case ColumnRole::DisplayTime: cells.emplace_back(c, DisplayWindowCell({})); break;
      default: break;
    }
  }
  return cells;
}

ImportFileType ImportFileTypeOf(const QString& path, bool animationDialog) {
  const QString ext = FileNames::Extension(TrimRightBlanks(path)).toLower();
  const bool animation = ext == QLatin1String(".ovl") || ext == QLatin1String(".orvel");
  if (animationDialog) return animation || ext == QLatin1String(".frm") ? ImportFileType::Animation : ImportFileType::Other;
  if (ext == QLatin1String(".bmp") || ext == QLatin1String(".jpg")) return ImportFileType::Picture;
  return animation ? ImportFileType::Animation : ImportFileType::TextImage;
}

QStringList ImportDialogFilters(const QString& pairs) {
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    // "Image File (*.Bmp;*.Jpg)" names its patterns; the dialog shows the ones it really uses.
    const qsizetype open = description.lastIndexOf(QLatin1String(" ("));
    if (open > 0 && description.endsWith(QLatin1Char(')'))) description.truncate(open);
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    patterns.removeDuplicates();
    filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

int TextImagePagesOf(int screenKind, int pages) {
  return IsVerticalScreenKind(screenKind) || pages <= 0 ? 1 : pages;
}

QString ContentNameRefusal(const QString& contentText) {
  const std::optional<QByteArray> bytes = AnsiText::encode(contentText);
  if (!bytes) return QStringLiteral("Message29");
  if (bytes->size() > ScheduleRow::kNameSize) return QStringLiteral("Message52");
  return QString();
}

void SetImportedContent(ScheduleRow& record, int kind, const QString& contentText) {
  record.setContentNameBytes(AnsiText::encode(contentText).value_or(QByteArray()));
  record.ContentKind = static_cast<int8_t>(kind);
}

namespace {

const QString kSelectFileTitle = QStringLiteral("Select File");
const QString kTextImageFilter = QStringLiteral(
    "Text File (*.lag)|*.lag|Image File (*.Bmp;*.Jpg)|*.Bmp;*.jpg|Ani File (*.ovl)|*.ovl;*.orvel;*.orvel|"
    "All files (*.*)|*.lag;*.ovl;*.orvel;*.orvel;*.Bmp");
const QString kPictureFilter = QStringLiteral("Image File (*.Bmp;*.Jpg)|*.Bmp;*jpg|All files (*.*)|*.Bmp;*.jpg");
const QString kAnimationFilter = QStringLiteral("Frame File (*.ovl)|*.ovl;*.orvel|All files (*.*)|*.ovl;*.orvel");
const QString kTextBackgroundFilter =
    QStringLiteral("Text File (*.bzp)|*.bzp|Image File (*.Bmp;*.Jpg)|*.Bmp;*jpg|All files (*.*)|*.bzp;*.Bmp;*.jpg");
const QString kPictureBackgroundFilter =
    QStringLiteral("Image File (*.Bmp;*.Jpg)|*.Bmp;*jpg|Text File (*.bzp)|*.bzp|All files (*.*)|*.bzp;*.Bmp;*.jpg");

int ansiBytes(const QString& text) {
  const auto bytes = AnsiText::encode(text);
  return bytes ? static_cast<int>(bytes->size()) : static_cast<int>(text.size());
}

// A long name in lines the message box can show whole: at most 48 bytes of code page 949 each
// (48 characters for a name that has no such form).
QStringList nameLines(const QString& text) {
  constexpr int kLineBytes = 48;
  QStringList lines;
  const std::optional<QByteArray> bytes = AnsiText::encode(text);
  if (!bytes) {
    for (qsizetype at = 0; at < text.size(); at += kLineBytes) lines << text.mid(at, kLineBytes);
    return lines;
  }
  QByteArray rest = *bytes;
  while (!rest.isEmpty()) {
    QByteArray line = AnsiText::cut(rest, kLineBytes);
    if (line.isEmpty()) line = rest.left(1);
    lines << AnsiText::decode(line);
    rest.remove(0, line.size());
  }
  return lines;
}

// A file name as the rows keep it: without its folder and trailing blanks.
QString rowFileName(const QString& path) { return TrimRightBlanks(QFileInfo(path).fileName()); }

bool isPictureBackground(const QString& ext) { return ext == QLatin1String(".bmp") || ext == QLatin1String(".jpg"); }

class ContentImporter {
 public:
  explicit ContentImporter(TFormMain& form)
      : f_(form), grid_(*form.StringGrid), layout_(MainScheduleGridLayout()), words_(MainScheduleVocabulary()) {}

  void Run(int kind) {
    f_.Run.VideoFrameTotal = 0;
    pages_ = 0;
    if (kind == ContentKind::TextImage) {
      TextImageDialog();
    } else if (ContentKind::IsPicture(kind) || (kind >= ContentKind::FirstMeasurement && kind <= 43) || kind == 49) {
      PictureDialog(kind);
    } else if (kind == ContentKind::VideoImage) {
      AnimationDialog();
    } else if (kind == ContentKind::FirstInformation) {
      // An information item the board fills in on its own.
      if (NameAccepted(KindNameText(words_, kind) + QLatin1Char('-')))
        FillRow(kind, KindNameText(words_, kind) + QLatin1Char('-'), ImportCellSet::Picture);
      FinishImport();
    } else if (ContentKind::IsInformation(kind)) {
      BackgroundItem(kind);
    } else if (ContentKind::IsMessage(kind)) {
      if (NameAccepted(KindNameText(words_, kind))) FillRow(kind, KindNameText(words_, kind), ImportCellSet::Message);
      grid_.setFocus();
      FinishImport();
    } else {
      FinishImport();  // a kind without content of its own imports nothing
    }
  }

 private:
  enum class Step { Next, Stop };

  // ---- the shared steps

  void ShowImportMessage(const QString& text, int width) {
    ShowMessageForm(QStringLiteral("\r\n") + text + QStringLiteral("\r\n"), f_.LangText(QStringLiteral("MessageButton04")),
                    QString(), QString(), width, 3, 1, Qt::black);
  }
  void ShowImportMessage(const QString& text) { ShowImportMessage(text, ansiBytes(text) - 2); }

  // True when the file lies in the folder the rest of the program reads files of its type from;
  // else the folder message names that folder.
  bool CheckImportFolder(const QString& file, const QString& folderSetting) {
    const QString folder = QDir::cleanPath(QFileInfo(TrimRightBlanks(file)).absolutePath());
    const QString wanted = QDir::cleanPath(f_.Folders.AppDir + folderSetting);
    if (folder.compare(wanted, Qt::CaseInsensitive) == 0) return true;
    ShowImportMessage(folderSetting + QLatin1Char(' ') + f_.LangText(QStringLiteral("Message39")));
    return false;
  }

  // A Contents Name that the board files cannot name whole, or a file name that no other part
  // of the program would take as a bare name, is refused with a message naming it.
  bool NameAccepted(const QString& text, const QString& fileName = QString()) {
    QString reason = ContentNameRefusal(text);
    if (reason.isEmpty() && !fileName.isNull() && !FileNames::IsBareName(fileName)) reason = QStringLiteral("Message29");
    if (reason.isEmpty()) return true;
    const QStringList lines = nameLines(text);
    QString message = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + f_.LangText(reason);
    int width = ansiBytes(f_.LangText(reason));
    for (const QString& line : lines) width = std::max(width, ansiBytes(line));
    if (reason == QLatin1String("Message52")) {
      message += QStringLiteral("\r\n") + f_.LangText(QStringLiteral("Message53"));
      width = std::max(width, ansiBytes(f_.LangText(QStringLiteral("Message53"))));
    }
    ShowMessageForm(QStringLiteral("\r\n") + message + QStringLiteral("\r\n"),
                    f_.LangText(QStringLiteral("MessageButton04")), QString(), QString(), width - 2,
                    static_cast<int>(message.count(QLatin1Char('\n'))) + 3, 1, Qt::black);
    return false;
  }

  // A picture over the size rule is refused with its size and the rule. Any other fault of the
  // file is named when the board data files are built.
  bool PictureWithinRule(const QString& file) {
    PictureFault fault;
    if (PictureRead::Size(TrimRightBlanks(file), &fault) || fault.kind != PictureFault::TooLarge) return true;
    ShowPictureFaultMessage(f_, rowFileName(file), fault);
    return false;
  }

  void ReadFailure(const QString& file) {
    ShowImportMessage(rowFileName(file) + QLatin1Char(' ') + f_.LangText(QStringLiteral("Message31")));
  }

  // Writes the current row: its default cells (none for a background of no known type), its
  // Contents Name and, together with them, its record's kind and name.
  void FillRow(int kind, const QString& text, std::optional<ImportCellSet> set, int paneCount = 0) {
    const int row = grid_.currentRow();
    if (row < 1 || row > kScheduleTableRows) return;
    if (set) {
      for (const auto& [column, cell] : ImportDefaultCells(layout_, words_, *set, paneCount, f_.Folders.DefaultSpeedText,
                                                            f_.Folders.DefaultStayTimeText))
        if (column < grid_.columnCount()) SetGridCell(grid_, row, column, cell);
    }
    SetGridCell(grid_, row, 1, GridCell{text, {}});
    SetImportedContent(f_.Schedule.ScheduleTable[row - 1], kind, text);
    lastFilledRow_ = row;
  }

  struct PreparedText {
    int pages = 1;
    int paneCount = 0;
  };

  // Reads the layout beside a text image, checks that its pane files can be read and renders
  // its bitmap when there is none. A layout or pane file that cannot be read shows the
  // read-failure message; a missing layout stands for one page without side panes.
  std::optional<PreparedText> PrepareTextImage(const QString& file) {
    const TextImageFileSet files = TextImageFileSet::ForLagFile(file);
    TextImageLayout layout;
    const bool hasLayout = QFileInfo::exists(files.Layout);
    if (hasLayout) {
      const std::optional<TextImageLayout> read = ReadTextImageLayout(files.Layout);
      if (!read) {
        ReadFailure(file);
        return std::nullopt;
      }
      layout = *read;
    }
    PreparedText prepared;
    prepared.pages = hasLayout ? TextImagePagesOf(layout.ScreenKind, layout.Pages) : 1;
    prepared.paneCount = hasLayout ? layout.PaneCount : 1;
    QStringList panes;
    if (layout.ScreenKind != ScreenPictureText && layout.ScreenKind != ScreenVertPictureText) panes << file;
    if (prepared.paneCount >= 2) panes << files.Pane2;
    if (prepared.paneCount >= 3) panes << files.Pane3;
    for (const QString& pane : panes) {
      QFile in(pane);
      if (!in.open(QIODevice::ReadOnly)) {
        ReadFailure(file);
        return std::nullopt;
      }
    }
    if (!QFileInfo::exists(files.Bitmap)) {
      QString error;
      if (!RenderTextImageFile(file, &f_, &error)) {
        if (!error.isEmpty()) f_.AddCommLog(QString(), rowFileName(files.Bitmap) + " : " + error, Qt::red);
        ShowImportMessage(rowFileName(files.Bitmap) + QLatin1Char(' ') + f_.LangText(QStringLiteral("Message32")));
        return std::nullopt;
      }
    }
    return prepared;
  }

  // The end of an import: the true page total, the board information, and a warning when the
  // schedule has grown beyond its page budget. Every animation row's frames are counted once.
  void FinishImport() {
    const int total = WalkSchedulePages(f_, PageWalk::Recount);
    f_.Run.SchedulePageTotal = total;
    f_.ShowBoardInfo();
    const int limit = f_.Settings.User.LimitSchCnt;
    if (total > limit) {
      ShowImportMessage(f_.LangText(QStringLiteral("Message28")) + QStringLiteral(" (") + QString::number(total) +
                        QStringLiteral(" / ") + QString::number(limit) + QLatin1Char(')'));
    }
  }

  // An import that ends before anything was chosen leaves the page total and the board
  // information alone; the frame total still holds every animation row once.
  void EndAtOnce() { WalkSchedulePages(f_, PageWalk::Recount); }

  // ---- the file dialogs

  QStringList AskFiles(const QString& folderSetting, const QString& filter, const QString& defaultSuffix,
                       bool multiple) {
    ScheduleFileRequest request;
    request.Title = kSelectFileTitle;
    request.Folder = f_.Folders.AppDir + folderSetting;
    request.Filters = ImportDialogFilters(filter);
    request.FilterIndex = 1;
    request.DefaultSuffix = defaultSuffix;
    request.Multiple = multiple;
    const ScheduleFileChoice choice = AskScheduleFile(f_, request);
    if (!choice.Paths.isEmpty()) return choice.Paths;
    return choice.Path.isEmpty() ? QStringList() : QStringList{choice.Path};
  }

  // One row per chosen file: the first on the current row, each further one on a row inserted
  // below; the loop ends when a row cannot be added, a file stops it or (with the budget
  // check) the pages pass the budget.
  void FileLoop(const QStringList& files, bool budgetCheck, const std::function<Step(const QString&)>& take) {
    for (int j = 0; j < files.size(); ++j) {
      pages_ = 0;
      if (j > 0 && !f_.AddScheduleRow()) break;
      if (take(files[j]) == Step::Stop) break;
      if (budgetCheck && pages_ + f_.CountSchedulePages() > f_.Settings.User.LimitSchCnt) break;
    }
    if (lastFilledRow_ > 0 && grid_.currentRow() != lastFilledRow_) grid_.setCurrentCell(lastFilledRow_, 1);
  }

  Step TakePicture(const QString& file, int kind) {
    if (!CheckImportFolder(file, f_.Folders.ImageDir)) return Step::Stop;
    const QString name = rowFileName(file);
    // Pictures of kind 3 and of the spare kinds go by their file name; a measurement item's name
    // begins with its kind's name, by which the save knows its kind.
    const QString text = ContentKind::IsPicture(kind) ? name : KindNameText(words_, kind) + QLatin1Char('-') + name;
    if (!NameAccepted(text, name) || !PictureWithinRule(file)) return Step::Next;
    FillRow(kind, text, ImportCellSet::Picture);
    pages_ = 1;
    return Step::Next;
  }

  Step TakeAnimation(const QString& file) {
    if (!CheckImportFolder(file, f_.Folders.VideoDir)) return Step::Stop;
    const QString name = rowFileName(file);
    if (!NameAccepted(name, name)) return Step::Next;
    // The file is only read: its frames are counted from its size.
    QFile in(TrimRightBlanks(file));
    if (!in.exists() || !in.open(QIODevice::ReadOnly)) return Step::Stop;
    in.close();
    FillRow(ContentKind::VideoImage, name, ImportCellSet::Animation);
    pages_ = 0;
    return Step::Next;
  }

  Step TakeTextImage(const QString& file) {
    if (!CheckImportFolder(file, f_.Folders.TextDir)) return Step::Next;
    const QString name = rowFileName(file);
    if (!NameAccepted(name, name)) return Step::Next;
    const std::optional<PreparedText> prepared = PrepareTextImage(file);
    if (!prepared) return Step::Stop;
    FillRow(ContentKind::TextImage, name, ImportCellSet::TextImage, prepared->paneCount);
    pages_ = prepared->pages;
    return Step::Next;
  }

  Step TakeByType(const QString& file, int pictureKind) {
    switch (ImportFileTypeOf(file, false)) {
      case ImportFileType::Picture: return TakePicture(file, pictureKind);
      case ImportFileType::Animation: return TakeAnimation(file);
      default: return TakeTextImage(file);
    }
  }

  void TextImageDialog() {
    const QStringList files = AskFiles(f_.Folders.TextDir, kTextImageFilter, QStringLiteral("lag"), true);
    FileLoop(files, true, [this](const QString& file) { return TakeByType(file, ContentKind::GraphicImage); });
    FinishImport();
  }

  void PictureDialog(int kind) {
    const QStringList files = AskFiles(f_.Folders.ImageDir, kPictureFilter, QStringLiteral("bmp"), true);
    if (files.isEmpty()) return EndAtOnce();
    // No budget check between the files: the row insert refuses rows at the budget.
    FileLoop(files, false, [this, kind](const QString& file) { return TakeByType(file, kind); });
    FinishImport();
  }

  void AnimationDialog() {
    const QStringList files = AskFiles(f_.Folders.VideoDir, kAnimationFilter, QString(), true);
    FileLoop(files, true, [this](const QString& file) {
      // A file of another kind is no animation: it is passed over.
      return ImportFileTypeOf(file, true) == ImportFileType::Animation ? TakeAnimation(file) : Step::Next;
    });
    FinishImport();
  }

  // Information items 21 to 24: the board fills their text in over a background of a text
  // image, a picture or none.
  void BackgroundItem(int kind) {
    const QString question = f_.LangText(QStringLiteral("Message69"));
    const int answer = ShowMessageForm(
        QStringLiteral("\r\n") + question + QStringLiteral("\r\n"), f_.LangText(QStringLiteral("MessageButton08")),
        f_.LangText(QStringLiteral("MessageButton09")), f_.LangText(QStringLiteral("MessageButton16")),
        static_cast<int>(question.size()) + 4, 3, 3, Qt::black);
    const QString kindName = KindNameText(words_, kind);
    if (answer == MessageCancel) {
      if (NameAccepted(kindName + QLatin1Char('-'))) FillRow(kind, kindName + QLatin1Char('-'), ImportCellSet::Picture);
      return FinishImport();
    }
    if (answer != MessageYes && answer != MessageNo) return EndAtOnce();
    const QStringList chosen =
        answer == MessageYes ? AskFiles(f_.Folders.TextDir, kTextBackgroundFilter, QStringLiteral("bzp"), false)
                             : AskFiles(f_.Folders.ImageDir, kPictureBackgroundFilter, QStringLiteral("bmp"), false);
    if (chosen.isEmpty()) return EndAtOnce();
    const QString file = chosen.first();
    const QString ext = FileNames::Extension(TrimRightBlanks(file)).toLower();
    const QString name = rowFileName(file);
    const QString text = kindName + QLatin1Char('-') + name;
    if (isPictureBackground(ext)) {
      if (CheckImportFolder(file, f_.Folders.ImageDir) && NameAccepted(text, name) && PictureWithinRule(file))
        FillRow(kind, text, ImportCellSet::Picture);
    } else if (ext == QLatin1String(".bzp")) {
      if (CheckImportFolder(file, f_.Folders.TextDir) && NameAccepted(text, name)) {
        if (const std::optional<PreparedText> prepared = PrepareTextImage(file))
          FillRow(kind, text, ImportCellSet::TextImage, prepared->paneCount);
      }
    } else if (NameAccepted(text, name)) {
      FillRow(kind, text, std::nullopt);
    }
    FinishImport();
  }

  TFormMain& f_;
  QTableWidget& grid_;
  const ScheduleGridLayout layout_;
  const ScheduleVocabulary words_;
  int pages_ = 0;  // pages of the row filled last, as the page walk prices it
  int lastFilledRow_ = 0;
};

}  // namespace

void ImportContentKind(TFormMain& form, int kind) {
  // The dialogs and boxes keep the event loop running; a second pick meanwhile starts nothing.
  static bool running = false;
  if (running || !form.StringGrid || form.StringGrid->currentRow() < 1) return;
  running = true;
  ContentImporter(form).Run(kind);
  running = false;
}

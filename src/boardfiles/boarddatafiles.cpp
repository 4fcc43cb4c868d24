// The board data file builder: turns a saved schedule into the files a board plays.
#include "boardfiles/boarddatafiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include "boardfiles/boardschedulebuild.h"
#include "boardfiles/foldertree.h"
#include "boardfiles/framecompose.h"
#include "boardfiles/schedblockfile.h"
#include "platform/atomicfile.h"
#include "schedule/contentkindnames.h"
#include "schedule/picturefile.h"
#include "schedule/schedulefile.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"
#include "textimage/textimagelayout.h"

BoardRowSource BoardRowSourceOf(const ScheduleRow& row, std::span<const QString> fileTypeNames,
                                const ProgramFolders& folders) {
  const int kind = row.ContentKind;
  const QString name = row.contentNameText();
  const QString appDir = folders.AppDir;
  auto refused = [&](const QString& shown) { return BoardRowSource{BoardRowSource::RefusedName, QString(), shown}; };
  if (kind == ContentKind::Unknown || ContentKind::IsMessage(kind)) return {};
  if (kind == ContentKind::VideoImage) {
    if (!FileNames::IsBareName(name)) return refused(name);
    return {BoardRowSource::Animation, appDir + folders.VideoDir + "/" + name, name};
  }
  if (ContentKind::IsPicture(kind) || (kind >= ContentKind::FirstInformation && kind < ContentKind::FirstMessage)) {
    QString file = name;
    if (kind >= ContentKind::FirstInformation) {
      // "kind name-file name", under the kind's name in any language: without that prefix there
      // is no file name, never half a name.
      file = TextAfterKindName(fileTypeNames, kind, name).value_or(QString());
    }
    const bool bitmap = FileNames::Extension(file).compare(".bzp", Qt::CaseInsensitive) == 0;
    const BoardRowSource::Kind sourceKind = bitmap ? BoardRowSource::PictureBitmap : BoardRowSource::Picture;
    if (file.isEmpty()) return {sourceKind, QString(), QString()};
    if (!FileNames::IsBareName(file)) return refused(file);
    const QString folder = appDir + (bitmap ? folders.TextDir : folders.ImageDir);
    // A picture named after a spare kind by an earlier import still finds its file.
    if (ContentKind::IsPicture(kind)) file = PictureFileName(file, fileTypeNames, folder);
    return {sourceKind, folder + "/" + file, file};
  }
  // Every other kind is a text image: the bitmap beside its ".lag".
  if (!FileNames::IsBareName(name)) return refused(name);
  return {BoardRowSource::TextImage, appDir + folders.TextDir + "/" + FileNames::ChangeExtension(name, ".bzp"), name};
}

QString AnimationCopyName(bool blockMode, int number) {
  return QString("%1%2.OVL").arg(blockMode ? "BLOCK" : "MOVIE").arg(number, 3, 10, QLatin1Char('0'));
}

int MaxAnimationRows(bool blockMode) { return blockMode ? 999 : 1000; }

bool SwapFolderIn(const QString& fresh, const QString& target, QString* error) {
  const QByteArray from = QFile::encodeName(fresh), to = QFile::encodeName(target);
  struct stat st {};
  const bool targetExists = lstat(to.constData(), &st) == 0;
  auto failed = [&](const char* what) {
    if (error) *error = QStringLiteral("Cannot %1 \"%2\": %3").arg(what, target, QString::fromLocal8Bit(strerror(errno)));
    return false;
  };
  if (!targetExists) return ::rename(from.constData(), to.constData()) == 0 || failed("create");
  if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return failed("replace");
  // A file system without the exchange: the old folder steps aside, the new one takes its place.
  const QByteArray aside = to + ".old";
  DeleteFolderTree(QFile::decodeName(aside));
  if (::rename(to.constData(), aside.constData()) != 0) return failed("replace");
  if (::rename(from.constData(), to.constData()) != 0) {
    const int err = errno;
    ::rename(aside.constData(), to.constData());
    errno = err;
    return failed("replace");
  }
  // The previous set goes where the fresh folder was, for the caller to delete with it.
  if (::rename(aside.constData(), from.constData()) != 0) DeleteFolderTree(QFile::decodeName(aside));
  return true;
}

namespace {

bool KoreanTexts(const TFormMain& form) {
  return form.Settings.Main.Lang.compare(QLatin1String("korea"), Qt::CaseInsensitive) == 0;
}

// Copies a file byte for byte into a new file, synced before it is closed. A failure names the
// system's reason (a full disk included).
bool CopyFileBytes(const QString& source, const QString& copy, QString* error) {
  QFile in(source), out(copy);
  auto failWith = [&](const QString& reason) {
    *error = QStringLiteral("Cannot copy \"%1\" to \"%2\": %3").arg(source, copy, reason);
    return false;
  };
  auto fail = [&](const QFile& f) { return failWith(f.errorString()); };
  if (!in.open(QIODevice::ReadOnly)) return fail(in);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) return fail(out);
  QByteArray chunk(1 << 20, Qt::Uninitialized);
  int code = 0;
  for (;;) {
    const qint64 n = in.read(chunk.data(), chunk.size());
    if (n < 0) return fail(in);
    if (n == 0) break;
    if (!AtomicFile::writeFully(out.handle(), chunk.constData(), n, &code)) return failWith(AtomicFile::systemReason(code));
  }
  if (::fsync(out.handle()) != 0) return failWith(AtomicFile::systemReason(errno));
  out.close();
  return out.error() == QFileDevice::NoError || fail(out);
}

// One build. The set goes into a fresh folder beside SD_Memory; only a complete set replaces
// SD_Memory, so that an upload or the removable-disk copy never meets half a set. Whatever
// happens, the fresh folder is gone when the build ends.
class BoardDataBuild {
 public:
  explicit BoardDataBuild(TFormMain& form) : form_(form) {}
  ~BoardDataBuild() {
    files_.Abandon();
    if (!fresh_.isEmpty()) DeleteFolderTree(fresh_);
  }

  bool Run(const QString& schedulePath);

 private:
  bool fail(const QString& reason) {
    form_.AddCommLog(QString(), QStringLiteral("Board data files not built: %1 [FAIL]").arg(reason), Qt::red);
    return false;
  }
  bool fileMessage(const QString& name) {
    ShowFileNotFoundMessage(form_, name);
    return fail(name + " " + form_.LangText("Message06"));
  }
  void missingPicture(const QString& name) {
    form_.AddCommLog(QString(),
                     name + " " + form_.LangText("Message06") +
                         (KoreanTexts(form_) ? QStringLiteral(" 그 자리는 검은 화면으로 만들었습니다.")
                                             : QStringLiteral(" A dark frame stands in its place.")),
                     Qt::red);
  }
  void namedUnknownRows(const QString& schedulePath);
  bool prepareFolder();
  bool buildRow(const ScheduleRow& row, FrameComposer& composer);
  bool scheduleBlockFailed();
  // A picture that is there but cannot be used: its box says why (never that it is missing).
  bool pictureMessage(const QString& name, const PictureFault& fault) {
    ShowPictureFaultMessage(form_, name, fault);
    form_.BoardFiles.PictureFaultShown = true;
    return fail(name + ": " + fault.reason);
  }
  bool composed(const ComposeResult& r) {
    if (r.ok) return true;
    if (!r.missingFile.isEmpty()) return fileMessage(r.missingFile);
    if (!r.pictureFile.isEmpty()) return pictureMessage(r.pictureFile, r.pictureFault);
    return fail(r.error);
  }

  TFormMain& form_;
  bool blockMode_ = false;
  QString sd_, fresh_;
  FrameFileSet files_;
  int animationNumber_ = 0;
};

bool BoardDataBuild::prepareFolder() {
  sd_ = form_.Folders.AppDir + form_.Folders.SdMemoryDir;
  const QFileInfo info(sd_);
  if (info.isSymLink()) {
    // SD_Memory may stand for a folder elsewhere: the set is built beside that folder.
    sd_ = info.canonicalFilePath();
    if (sd_.isEmpty()) return fail(QStringLiteral("\"%1\" points to no folder").arg(info.filePath()));
  } else if (info.exists() && !info.isDir()) {
    return fail(QStringLiteral("\"%1\" is not a folder").arg(sd_));
  }
  const QFileInfo real(sd_);
  const QString fresh = real.absolutePath() + "/." + real.fileName() + ".new";
  DeleteFolderTree(fresh);  // left by a build that was cut off
  if (!QDir().mkdir(fresh)) return fail(QStringLiteral("cannot create \"%1\"").arg(fresh));
  fresh_ = fresh;
  return true;
}

void BoardDataBuild::namedUnknownRows(const QString& schedulePath) {
  // A row whose content matches no content kind has no place in the board's schedule: each is
  // named, never left out in silence.
  const bool korean = KoreanTexts(form_);
  const QString scheduleName = FileNames::NamePart(schedulePath);
  const auto rows = ScheduleRowsOf(form_);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].ContentKind != ContentKind::Unknown) continue;
    const QString row = korean ? QStringLiteral("%1 %2행").arg(scheduleName).arg(i + 1)
                               : QStringLiteral("%1 row %2").arg(scheduleName).arg(i + 1);
    const QString left = korean ? QStringLiteral("전광판 표시목록에서 빠졌습니다.")
                                : QStringLiteral("It is left out of the board's schedule.");
    form_.AddCommLog(QString(),
                     QStringLiteral("%1: \"%2\" %3 %4 [FAIL]")
                         .arg(row, rows[i].contentNameText(), form_.LangText("Message29"), left),
                     Qt::red);
  }
}

bool BoardDataBuild::scheduleBlockFailed() {
  // The block needs the layout file of every text-image row, and a picture row whose ".bzp" is
  // missing has none: the first such file is named, as a missing file always is.
  for (const ScheduleRow& row : ScheduleRowsOf(form_)) {
    const std::optional<QString> layout =
        LayoutFileOf(row, form_.Lang.FileTypeNames, form_.Folders.AppDir + form_.Folders.TextDir);
    if (layout && !layout->isEmpty() && !ReadTextImageLayout(*layout)) {
      fileMessage(FileNames::NamePart(*layout));
      break;
    }
  }
  return fail(QStringLiteral("the schedule block file could not be made"));
}

bool BoardDataBuild::buildRow(const ScheduleRow& row, FrameComposer& composer) {
  const BoardRowSource source = BoardRowSourceOf(row, form_.Lang.FileTypeNames, form_.Folders);
  switch (source.kind) {
    case BoardRowSource::Nothing:
      return true;
    case BoardRowSource::RefusedName: {
      const QString text = KoreanTexts(form_)
                               ? QStringLiteral("%1: 폴더가 들어 있는 콘텐츠 이름은 쓸 수 없습니다.").arg(source.shownName)
                               : QStringLiteral("%1: a content name with a folder part cannot be used.").arg(source.shownName);
      ShowNotice(text);
      return fail(text);
    }
    case BoardRowSource::Animation: {
      if (!QFileInfo(source.path).isFile()) return fileMessage(source.shownName);
      QString error;
      const QString copy = fresh_ + "/" + AnimationCopyName(blockMode_, animationNumber_++);
      return CopyFileBytes(source.path, copy, &error) || fail(error);
    }
    case BoardRowSource::Picture:
    case BoardRowSource::PictureBitmap:
      if (source.path.isEmpty() || !QFileInfo::exists(source.path)) {
        // The row keeps its frame, so that the pages after it stay where the schedule block
        // says; a picture it names but does not find is told, never passed over in silence.
        if (!source.path.isEmpty()) missingPicture(source.shownName);
        return composed(composer.ComposeBlackFrame());
      }
      if (source.kind == BoardRowSource::PictureBitmap)
        return composed(composer.ComposeTextImageFrames(source.path, row.Zones[0].Pages));
      return composed(composer.ComposePictureFrames(source.path));
    case BoardRowSource::TextImage:
      if (!QFileInfo::exists(source.path)) return fileMessage(source.shownName);
      return composed(composer.ComposeTextImageFrames(source.path, row.Zones[0].Pages));
  }
  return true;
}

bool BoardDataBuild::Run(const QString& schedulePath) {
  form_.BoardFiles.PictureFaultShown = false;
  // The rows of the file replace the rows in memory; without a readable file the rows in
  // memory are built as they stand. A display list is built from its own file only: the rows
  // in memory are the open schedule, never the list.
  const int loaded = FormMain == &form_ ? LoadScheduleRecords(schedulePath) : LoadScheduleRecords(form_.Schedule, schedulePath);
  blockMode_ = FileNames::Extension(schedulePath).compare(".ov1", Qt::CaseInsensitive) == 0;
  if (blockMode_ && loaded != 1) return fileMessage(FileNames::NamePart(schedulePath));
  animationNumber_ = blockMode_ ? 1 : 0;
  namedUnknownRows(schedulePath);

  const MainSettings& s = form_.Settings;
  BoardFrameFormat format;
  format.ModuleWidth = s.Main.ModuleWidth;
  format.ModuleHeight = s.Main.ModuleHeight;
  format.Divided = s.User.FlagMultiComm == 2;
  const int divisionCount = std::clamp(s.Main.DivCount, 0, FrameFileSet::kMaxDivisions);
  if (format.Divided)
    for (int n = 0; n < divisionCount; ++n) format.DivisionHeights.push_back(std::max(0, s.Main.DivHeight1[size_t(n)]));
  format.SwapRedGreen = s.User.FlagRedGrnReverse != 0;
  format.Order = ScanOrderOf(s.Main.Direct);
  if (const QString problem = format.Problem(); !problem.isEmpty()) {
    ShowNotice(problem);
    return fail(problem);
  }

  const auto rows = ScheduleRowsOf(form_);
  const int animations = int(std::count_if(rows.begin(), rows.end(), [](const ScheduleRow& r) {
    return r.ContentKind == ContentKind::VideoImage;
  }));
  if (animations > MaxAnimationRows(blockMode_)) {
    const int most = MaxAnimationRows(blockMode_);
    ShowNotice(KoreanTexts(form_)
                   ? QStringLiteral("동영상 항목이 %1개입니다. 전광판 파일에는 %2개까지만 넣을 수 있습니다.").arg(animations).arg(most)
                   : QStringLiteral("The schedule has %1 animation rows; the board files hold at most %2.")
                         .arg(animations)
                         .arg(most));
    return fail(QStringLiteral("%1 animation rows").arg(animations));
  }

  if (!prepareFolder()) return false;
  QString error;
  if (!files_.Open(fresh_, blockMode_ ? "BLOCK000.OVL" : "IMAGE000.OVL", format.Divided, divisionCount, &error))
    return fail(error);
  FrameComposer composer(format, files_, form_.BoardFiles.PlaneBuffer);
  for (const ScheduleRow& row : rows)
    if (!buildRow(row, composer)) return false;
  if (!files_.Close()) return fail(files_.Error());
  if (composer.SplitRowInDividedMode())
    form_.AddCommLog(QString(),
                     QStringLiteral("Text images with an upper and a lower zone have no frames in the division files: "
                                    "the divided display does not show them."),
                     Qt::red);

  BuildScheduleTable(form_);
  if (MakeScheduleFileIn(form_, fresh_, blockMode_ ? 1 : 0) != 1) return scheduleBlockFailed();
  // The set is new: the parameter file is always built from the current settings.
  const QString paramPath = fresh_ + "/PARAM000.OVL";
  if (form_.AccessParamFile(paramPath, 1) != 1 || form_.AccessParamFile(paramPath, 3) != 1) return false;

  if (!SwapFolderIn(fresh_, sd_, &error)) return fail(error);
  return true;  // the destructor removes the previous set, now in the fresh folder's place
}

}  // namespace

bool TFormMain::MakeBoardDataFiles(const QString& path) {
  BoardFiles.PictureFaultShown = false;
  try {
    return BoardDataBuild(*this).Run(path);
  } catch (const std::exception& e) {
    AddCommLog(QString(), QStringLiteral("Board data files not built: %1 [FAIL]").arg(QString::fromLocal8Bit(e.what())),
               Qt::red);
  } catch (...) {
    AddCommLog(QString(), QStringLiteral("Board data files not built [FAIL]"), Qt::red);
  }
  return false;
}

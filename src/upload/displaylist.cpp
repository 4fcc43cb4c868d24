/*
 * Builds the block-mode display list and sends it to one board. DisplayListRun::Run first checks
 * the board size and whether the running block numbers fit. It then rescans the schedule and
 * rebuilds the animation items from the copies in SD_Memory. It sends the payload as
 * CmdDisplayListBlock segments, and after that BLOCK000.OVL and each copy as CmdBlockFileBlock
 * blocks. running_ numbers file blocks across all files of one run, confirmed_ collects the
 * acknowledgement state through upload::Acknowledged, and AbortFlag is polled before every packet
 * and file.
 */
#include "upload/displaylist.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "boardfiles/bitplanes.h"
#include "boardfiles/boardschedulebuild.h"
#include "boardfiles/schedblockfile.h"
#include "link/commands.h"
#include "messages/sendtargets.h"
#include "platform/texttrim.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "shell/tformtransfer.h"
#include "textimage/filenames.h"

namespace displaylist {

// For example, 7 gives BLOCK007.OVL and 0 gives BLOCK000.OVL; numbers above 999 take more digits.
QString BlockFileName(int n) { return QStringLiteral("BLOCK%1.OVL").arg(n, 3, 10, QLatin1Char('0')); }

// The tables arrive by value, so clearing SplitZoneEntryCount here leaves the caller's tables
// untouched.
QByteArray BuildPayload(BoardScheduleTables tables, const ScheduleBlockScan& scan, int32_t rowCount,
                        int32_t moduleWidth, int32_t moduleHeight, int packetSize) {
  tables.SplitZoneEntryCount = 0;
  const ScheduleBlockForm form{rowCount, moduleWidth, moduleHeight, 0, packetSize, false, true};
  return BuildScheduleBlock(tables, scan, form);
}

int SegmentCount(int64_t length, int packetSize) { return int(upload::FileBlockCount(length, packetSize)); }

QByteArray Segment(const QByteArray& payload, int m, int count, int packetSize) {
  QByteArray segment = upload::FileBlock(payload, m, packetSize);
  // Only the last segment is cut back. With a 2500-byte payload and 1024-byte packets, rest is 452
  // and the last segment holds 452 bytes; with a 2048-byte payload rest is 0 and it keeps all
  // 1024.
  if (m == count - 1) {
    const int rest = int(payload.size() % packetSize);
    segment.truncate(rest == 0 ? packetSize : rest);
  }
  return segment;
}

namespace {

int64_t SdFileBlocks(const TFormMain& f, const QString& name, int packetSize) {
  const QFileInfo file(f.Folders.AppDir + f.Folders.SdMemoryDir + "/" + name);
  // A missing name, or one that is not a regular file, counts zero blocks.
  return file.isFile() ? upload::FileBlockCount(file.size(), packetSize) : 0;
}

}  // namespace

int64_t RunningBlockCount(const TFormMain& f, bool withFrameFile) {
  const int packetSize = PacketSizeOf(f.Settings.Main.PacketKind);
  int64_t blocks = withFrameFile ? SdFileBlocks(f, BlockFileName(0), packetSize) : 0;
  int copy = 0;
  for (const ScheduleRow& row : ScheduleRowsOf(f))
    if (row.ContentKind == ContentKind::VideoImage && row.SendFlag != 0)
      blocks += SdFileBlocks(f, BlockFileName(++copy), packetSize);
  return blocks;
}

bool FitsRunningNumbers(TFormMain& f, bool withFrameFile, const QString& prefix) {
  // The limit is inclusive: a count equal to kMaxBlocksInSequence still fits.
  if (RunningBlockCount(f, withFrameFile) <= upload::kMaxBlocksInSequence) return true;
  f.AddCommLog(prefix,
               f.LangText("LogMessage65") + "(" + FileNames::NamePart(f.Settings.Main.BlockImageFileName[0]) + ") [FAIL]",
               Qt::red);
  ShowRefusal(f, f.LangText("Message43") + " " + f.LangText("Message44"));
  return false;
}

}  // namespace displaylist

namespace {

class DisplayListRun {
 public:
  DisplayListRun(TFormMain& f, bool isTcp, uint8_t address, int boardIndex)
      : f_(f), link_(f.Link), isTcp_(isTcp), address_(address) {
    // The name prefix is set only in multi-board mode with a valid board index. It is cut to 20
    // characters and then stripped of trailing blanks.
    if (f.Settings.User.FlagMultiComm == 1 && boardIndex >= 0 && size_t(boardIndex) < f.BoardTable.size())
      prefix_ = TrimRightBlanks(f.BoardTable[size_t(boardIndex)].name().left(20)) + " : ";
    packetSize_ = PacketSizeOf(f.Settings.Main.PacketKind);
  }
  UploadOutcome Run();
  bool confirmed() const { return confirmed_; }

 private:
  QString text(const char* key) const { return f_.LangText(QString::fromLatin1(key)); }
  bool Aborted() const { return f_.Run.AbortFlag != 0; }
  // Any failure checked while AbortFlag is set is reported as Cancelled rather than Failed.
  UploadOutcome Stopped() const { return Aborted() ? UploadOutcome::Cancelled : UploadOutcome::Failed; }
  bool GroupServed() const {
    // In multi-board mode, a chooser index at or past BoardCount marks a group send, and the
    // failure box is then suppressed, as it also is after an abort.
    return f_.Settings.User.FlagMultiComm == 1 && f_.cbSign && f_.cbSign->currentIndex() >= f_.Run.BoardCount;
  }
  void FailureBox() {
    if (!Aborted() && !GroupServed()) ShowRefusal(f_, text("Message43"));
  }
  void Progress(const QString& name, double percent) {
    if (TFormTransfer* t = f_.TransferForm) {
      t->SetItemName(name);
      t->SetFilePercent(percent);
    }
  }
  QString SdPath(const QString& name) const { return f_.Folders.AppDir + f_.Folders.SdMemoryDir + "/" + name; }
  // The whole file; false (with its box) when it is missing or cannot be read.
  bool ReadBlockFile(const QString& name, QByteArray* bytes);
  bool SendSegments(const QByteArray& payload);
  bool SendFile(int fileNumber, const QByteArray& bytes);

  TFormMain& f_;
  LinkState& link_;
  bool isTcp_;
  uint8_t address_;
  QString prefix_;
  int packetSize_ = 1024;
  int64_t running_ = 0;
  bool confirmed_ = true;
};

bool DisplayListRun::ReadBlockFile(const QString& name, QByteArray* bytes) {
  const QString path = SdPath(name);
  if (!QFileInfo(path).isFile()) {
    ShowFileNotFoundMessage(f_, name);
    return false;
  }
  QFile in(path);
  // A file that exists but cannot be opened returns false with no message.
  if (!in.open(QIODevice::ReadOnly)) return false;
  *bytes = in.readAll();
  // A short read or a device error counts as failure even when some bytes arrived.
  return bytes->size() == in.size() && in.error() == QFileDevice::NoError;
}

bool DisplayListRun::SendSegments(const QByteArray& payload) {
  const int count = displaylist::SegmentCount(payload.size(), packetSize_);
  const QString line = text("LogMessage65") + "(" + FileNames::NamePart(f_.Settings.Main.BlockImageFileName[0]) + ") ";
  // Too many segments fail before any segment is sent.
  if (count > upload::kMaxSegments) {
    f_.AddCommLog(prefix_, line + "[FAIL]", Qt::red);
    FailureBox();
    return false;
  }
  // An abort ends the loop quietly, and the return below then gives false, which Run turns into
  // Cancelled.
  for (int m = 0; m < count && !Aborted(); ++m) {
    const QByteArray segment = displaylist::Segment(payload, m, count, packetSize_);
    const bool sent = link_.SendSegmentWait(isTcp_, address_, m, count, segment, CmdDisplayListBlock);
    if (!upload::Acknowledged(link_, sent, address_, CmdDisplayListBlock, &confirmed_)) {
      upload::NoteCutShortResult(f_, prefix_, line);
      f_.AddCommLog(prefix_, line + "[FAIL]" + link_.PacketLogText, Qt::red);
      FailureBox();
      return false;
    }
    f_.AddCommLog(prefix_, line + "[OK]" + link_.PacketLogText, Qt::black);
    // For example, after segment 0 of 4 the percentage is 25.
    Progress(QStringLiteral("ScheduleFile Data"), (m + 1) * 100.0 / count);
  }
  return !Aborted();
}

bool DisplayListRun::SendFile(int fileNumber, const QByteArray& bytes) {
  // running_ continues across files: a frame file of 3 blocks uses running numbers 0 to 2, and the
  // first copy starts at 3.
  const int64_t count = upload::FileBlockCount(bytes.size(), packetSize_);
  const QString line = text("LogMessage64");
  for (int64_t i = 0; i < count; ++i) {
    if (Aborted()) return false;
    const QByteArray block = upload::FileBlock(bytes, i, packetSize_);
    const bool sent =
        link_.SendFileBlockWait(isTcp_, address_, fileNumber, int(i), int(running_), block, CmdBlockFileBlock);
    if (!upload::Acknowledged(link_, sent, address_, CmdBlockFileBlock, &confirmed_)) {
      upload::NoteCutShortResult(f_, prefix_, line + " ");
      f_.AddCommLog(prefix_, line + " [FAIL]" + link_.PacketLogText, Qt::red);
      FailureBox();
      return false;
    }
    ++running_;
    f_.AddCommLog(prefix_, line + " [OK]" + link_.PacketLogText, Qt::black);
    Progress(displaylist::BlockFileName(fileNumber), (i + 1) * 100.0 / double(count));
  }
  return true;
}

UploadOutcome DisplayListRun::Run() {
  const MainSection& main = f_.Settings.Main;
  // An oversized board is refused before any log line or packet.
  const QString tooLarge = BoardSizeProblem(main.ModuleWidth, main.ModuleHeight);
  if (!tooLarge.isEmpty()) {
    ShowNotice(tooLarge);
    return UploadOutcome::Failed;
  }
  // The running-number check runs before the scan, so a list that cannot fit sends nothing.
  if (!displaylist::FitsRunningNumbers(f_, main.SendInforImage >= 1, prefix_)) return UploadOutcome::Failed;
  // Pages and animations of the rebuilt list; a missing layout adds no page.
  BlockScanResult scanned = ScanScheduleForBlock(ScheduleRowsOf(f_), RowLayoutReaderOf(f_),
                                                 f_.Folders.AppDir + f_.Folders.VideoDir, packetSize_,
                                                 BlockScanMode::KeepGoing, [](const QString&) {});
  // This runs after the scan and before the payload is built from f_.BoardFiles.Tables.
  BuildScheduleTable(f_);

  // Each sent animation row's item counts the packets of its copy in SD_Memory.
  ScheduleBlockScan scan = scanned.scan;
  // The scanned animation items are replaced by items for the copies actually sent. k counts every
  // animation row, so at indexes the scan's items, while copy names count only sent rows. With an
  // unsent row A followed by a sent row B, B takes scan item 1 and is named BLOCK001.OVL.
  scan.Animations.clear();
  scan.AnimationPackets = 0;
  std::vector<QString> copies;
  size_t k = 0;
  for (const ScheduleRow& row : ScheduleRowsOf(f_)) {
    if (row.ContentKind != ContentKind::VideoImage) continue;
    const size_t at = k++;
    if (row.SendFlag == 0) continue;
    const QString name = displaylist::BlockFileName(int(copies.size()) + 1);
    const QFileInfo copy(SdPath(name));
    if (!copy.isFile()) {
      ShowFileNotFoundMessage(f_, name);
      return UploadOutcome::Failed;
    }
    AnimationItem item;
    // A row with no matching scan item gets a frame count of 0.
    item.FrameCount = at < scanned.scan.Animations.size() ? scanned.scan.Animations[at].FrameCount : 0;
    // FirstPacket is the running sum of earlier copies' blocks held in 16 bits. Copies of 3 and 5
    // blocks get 0 and 3.
    item.FirstPacket = uint16_t(scan.AnimationPackets);
    scan.Animations.push_back(item);
    scan.AnimationPackets += upload::FileBlockCount(copy.size(), packetSize_);
    copies.push_back(name);
  }
  // The payload is built only after every copy has been found, so a missing copy sends nothing at
  // all.
  const QByteArray payload = displaylist::BuildPayload(f_.BoardFiles.Tables, scan, f_.Schedule.ScheduleRowCount,
                                                       main.ModuleWidth, main.ModuleHeight, packetSize_);
  if (!SendSegments(payload)) return Stopped();

  // The frame file is sent as number 0 only when SendInforImage is at least 1; copy n goes out as
  // number n + 1, the same number as its name.
  if (f_.Settings.Main.SendInforImage >= 1) {
    QByteArray bytes;
    if (Aborted()) return UploadOutcome::Cancelled;
    if (!ReadBlockFile(displaylist::BlockFileName(0), &bytes)) return UploadOutcome::Failed;
    if (!SendFile(0, bytes)) return Stopped();
  }
  for (size_t n = 0; n < copies.size(); ++n) {
    if (Aborted()) return UploadOutcome::Cancelled;
    QByteArray bytes;
    if (!ReadBlockFile(copies[n], &bytes)) return UploadOutcome::Failed;
    if (!SendFile(int(n) + 1, bytes)) return Stopped();
  }
  // An abort raised during the last block still turns the result into Cancelled.
  return Aborted() ? UploadOutcome::Cancelled : UploadOutcome::Done;
}

}  // namespace

UploadResult SendDisplayList(TFormMain& form, bool isTcp, uint8_t address, int boardIndex) {
  DisplayListRun run(form, isTcp, address, boardIndex);
  UploadResult result;
  // The outcome and the confirmed flag are reported separately, so a Done run can still carry
  // confirmed as false.
  result.outcome = run.Run();
  result.confirmed = run.confirmed();
  return result;
}

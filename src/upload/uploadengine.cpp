/*
 * Plans and performs the transfer of board data files to one board address. PlanUpload turns the
 * schedule rows and settings into an ordered file list: animations, then one whole frame file or
 * one frame file per division, then an optional lower-zone frame file. Run checks that no block
 * sequence exceeds the 16-bit limit, then sends the schedule block in segments and each file in
 * fixed-size blocks. Every block must be acknowledged before the next is sent, and failed blocks
 * are retried. Progress goes to the transfer window and each step is logged. Every send loop
 * checks form.Run.AbortFlag, and form.Link carries the reply state shared by all the sends.
 */
#include "upload/uploadengine.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "boardfiles/schedblockfile.h"
#include "boardfiles/scheduleblock.h"
#include "link/boardcommands.h"
#include "link/commands.h"
#include "platform/texttrim.h"
#include "preview/boardview.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "shell/tformtransfer.h"
#include "textimage/filenames.h"

namespace upload {

// With 512-byte packets an odd count is rounded up to even, so 3 blocks become 4. FileBlock fills
// the extra block with zeros.
int64_t FileBlockCount(int64_t size, int packetSize) {
  int64_t count = PacketsOf(size, packetSize);
  if (packetSize == 512 && count % 2 != 0) ++count;
  return count;
}

// The block is always exactly packetSize bytes, and any bytes past the file's end stay zero. For
// example, a 1500-byte file with 1024-byte packets: block 1 copies 476 bytes and pads 548 zeros,
// and block 2 is all zeros.
QByteArray FileBlock(const QByteArray& file, int64_t index, int packetSize) {
  QByteArray block(packetSize, '\0');
  const int64_t from = index * packetSize;
  if (from < file.size()) {
    const int64_t n = std::min<int64_t>(packetSize, file.size() - from);
    std::copy_n(file.constData() + from, n, block.data());
  }
  return block;
}

// Schedule segments are counted the same way, but unlike file blocks they are not padded to an
// even count.
int SegmentCount(int64_t length, int packetSize) { return int(PacketsOf(length, packetSize)); }

// Targets that were not picked from the board list always take the files. A listed board needs a
// shown size, and when serving a group that size must equal the configured module width and
// height.
bool TakesBoardDataFiles(const TFormMain& form, const CommandTarget& target, bool group) {
  if (!target.fromList) return true;
  const std::optional<QSize> size = ShownBoardSize(form, target.boardIndex);
  if (!size) return false;
  const MainSection& m = form.Settings.Main;
  return !group || *size == QSize(m.ModuleWidth, m.ModuleHeight);
}

// Refuses only a one-board plan whose first target fails TakesBoardDataFiles, checked without the
// group rule. It shows Message33 and returns true so that the caller stops.
bool RefuseBoardAlone(TFormMain& form, const TargetPlan& plan) {
  if (plan.kind != TargetKind::OneBoard || plan.targets.empty() || TakesBoardDataFiles(form, plan.targets.front(), false))
    return false;
  ShowNotice(form.LangText("Message33"));
  return true;
}

// Each video-image row becomes an animation file numbered from 2, since number 1 is the schedule
// block, with selector k. Only the first animation restarts the running block count, so later
// animations continue it.
UploadPlan PlanUpload(std::span<const ScheduleRow> rows, const UploadPlanInput& in) {
  UploadPlan plan;
  int k = 0;
  for (const ScheduleRow& row : rows) {
    if (row.ContentKind != ContentKind::VideoImage) continue;
    PlannedFile f;
    f.kind = PlannedFile::Animation;
    f.fileNumber = k + 2;
    const QString name = row.contentNameText();
    // Only a bare file name is looked up, and only in the animation folder.
    f.path = FileNames::IsBareName(name) ? in.videoFolder + "/" + name : QString();
    f.fileName = FileNames::NamePart(name);
    f.shownName = QStringLiteral("AniFile Data") + QString::number(k + 1);
    f.command = CmdAnimationBlock;
    f.selector = k;
    f.send = row.SendFlag != 0;
    f.restartsRunning = k == 0;
    plan.files.push_back(f);
    ++k;
  }
  plan.animationRows = k;
  // The division count is clamped to 0..4: a setting of 6 gives four division files, and -1 gives
  // none.
  const int divisions = std::clamp(in.divCount, 0, 4);
  int next = k + 2;
  // When not divided, one whole frame file goes to the board itself and starts its own block
  // count.
  if (!in.divided) {
    PlannedFile f;
    f.fileNumber = next++;
    f.path = in.sdMemoryFolder + "/IMAGE000.OVL";
    f.fileName = FileNames::NamePart(f.path);
    f.shownName = QStringLiteral("FrameFile Data");
    f.command = CmdFrameFileBlock;
    f.restartsRunning = true;
    plan.files.push_back(f);
  } else {
    // When divided, there is one frame file per division, addressed to the division number. The
    // third file (d == 2) waits CommQIRAChangeDelay before it is sent.
    for (int d = 0; d < divisions; ++d) {
      PlannedFile f;
      f.fileNumber = next++;
      f.path = in.sdMemoryFolder + QStringLiteral("/IMAGE000_%1.OVL").arg(d + 1);
    f.fileName = FileNames::NamePart(f.path);
      f.shownName = QStringLiteral("FrameFile Data");
      f.command = CmdFrameFileBlock;
      f.toDivision = true;
      f.division = d;
      f.pauseBefore = d == 2;
      f.restartsRunning = true;
      plan.files.push_back(f);
    }
  }
  // The lower-zone frame file uses selector 1 and does not set restartsRunning here, so its block
  // numbers follow on from the frame file before it.
  if (in.hasSplits) {
    PlannedFile f;
    f.kind = PlannedFile::LowerFrame;
    f.fileNumber = next++;
    f.path = in.sdMemoryFolder + "/IMAGE001.OVL";
    f.fileName = FileNames::NamePart(f.path);
    f.shownName = QStringLiteral("Small FrameFile Data");
    f.command = CmdFrameFileBlock;
    f.selector = 1;
    plan.files.push_back(f);
  }
  // fileCount is the divisor of the overall progress bar: the schedule block plus the files. For
  // example, 2 animations, 3 divisions, with entries and splits: 2 + 1 + 3 + 1 = 7.
  plan.fileCount = k + 1 + (in.hasEntries ? (in.divided ? divisions : 1) : 0) + (in.hasSplits ? 1 : 0);
  return plan;
}

// Sums the block counts of sent files between restarts and returns the largest sum. A file of
// unknown size (-1) or zero size adds nothing. The reset comes before the send check, so an unsent
// file still restarts the count. For example, animations of 3 and 5 blocks reach 8, and a frame
// file then starts again from its own count.
int64_t LongestBlockSequence(const UploadPlan& plan, std::span<const int64_t> sizes, int packetSize) {
  int64_t longest = 0;
  int64_t run = 0;
  for (size_t i = 0; i < plan.files.size(); ++i) {
    const PlannedFile& f = plan.files[i];
    if (f.restartsRunning) run = 0;
    if (!f.send) continue;
    const int64_t size = i < sizes.size() ? sizes[i] : -1;
    if (size > 0) run += FileBlockCount(size, packetSize);
    longest = std::max(longest, run);
  }
  return longest;
}

// An unsent packet is a failure. A target that awaits no reply counts as having taken the packet,
// but this clears *confirmed. Otherwise the last reply must acknowledge this very command.
bool Acknowledged(const LinkState& link, bool sent, uint8_t target, uint8_t command, bool* confirmed) {
  if (!sent) return false;
  if (!link.AwaitsReply(target)) {
    *confirmed = false;
    return true;
  }
  return link.LastReplyAcknowledged(command);
}

// Acts only after a cancel that left a reply owed. It registers a callback that logs the late
// reply as OK or FAIL when it arrives, using the packet log text taken at this moment.
void NoteCutShortResult(TFormMain& form, const QString& prefix, const QString& line) {
  LinkState& link = form.Link;
  if (!form.Run.AbortFlag || !link.LateReplyOwed()) return;
  link.NoteLateReply([&form, prefix, line, sent = link.PacketLogText](const LinkState::LateReply& late) {
    form.AddCommLog(prefix, line + (late.Acknowledged ? "[OK]" : "[FAIL]") + sent + late.ReceiveDump,
                    late.Acknowledged ? Qt::black : Qt::red);
  });
}

}  // namespace upload

// All 30 bytes are cleared first, so no tail of an earlier, longer name remains past the new text.
void upload::StoreScheduleName(std::array<char, 30>& field, const QString& name) {
  field.fill('\0');
  BoardRecord::setText(field, name);
}

// An ok result needs the command to go out and, when the address awaits a reply, an
// acknowledgement of CmdDisplayRun. Param 2 is logged with LogMessage47, and any other value with
// LogMessage46.
bool SendDisplayRun(TFormMain& f, bool tcp, uint8_t address, uint8_t param, const QString& prefix) {
  LinkState& link = f.Link;
  const bool sent = link.SendCommandWait(tcp, address, CmdDisplayRun, param);
  const bool ok = sent && (!link.AwaitsReply(address) || link.LastReplyAcknowledged(CmdDisplayRun));
  const QString what = f.LangText(param == 2 ? "LogMessage47" : "LogMessage46") + " " + f.LangText("LogMessage45");
  f.AddCommLog(prefix, what + (ok ? "OK]" : "FAIL]") + link.PacketLogText, ok ? Qt::black : Qt::red);
  // A stop the board answered without taking it (a refusal, a damaged reply) ends the command
  // as one it never answered does: with the time-out's box, under the same rules.
  if (sent && !ok && param == 2 && link.TransmissionFailureBoxAllowed()) link.ShowTransmissionFailureBox();
  return ok;
}

QString UploadSummaryHead(const TFormMain& form, const QString& scheduleName) {
  return form.LangText("Message43") + " (" + scheduleName + ") ";
}

namespace {

using upload::PlannedFile;

// The prefix of a target's log lines: in board-list mode the board's name (its first 20
// characters, trailing blanks cut) and " : ", else nothing.
QString BoardPrefixOf(const TFormMain& form, int boardIndex) {
  // An index outside the board table gives no prefix instead of reading a board name.
  if (form.Settings.User.FlagMultiComm != 1 || boardIndex < 0 || size_t(boardIndex) >= form.BoardTable.size())
    return QString();
  return TrimRightBlanks(form.BoardTable[size_t(boardIndex)].name().left(20)) + " : ";
}

// Carries one upload to one address. Run plans, checks and sends, and confirmed() is read
// afterwards. The block number running_ and the retry count persist across files within one run.
class UploadRun {
 public:
  // scheduleHead: UploadSummaryHead of the schedule being sent, which every line of the
  // schedule block starts with.
  UploadRun(TFormMain& form, bool isTcp, uint8_t address, int boardIndex, const QString& scheduleHead)
      : f_(form),
        link_(form.Link),
        isTcp_(isTcp),
        address_(address),
        boardIndex_(boardIndex),
        scheduleHead_(scheduleHead) {}

  UploadOutcome Run();
  bool confirmed() const { return confirmed_; }

 private:
  QString text(const char* key) const { return f_.LangText(QString::fromLatin1(key)); }
  bool BoardList() const { return f_.Settings.User.FlagMultiComm == 1; }
  // A group is served when the board combo sits at or past the board count, that is, on an entry
  // after the single boards.
  bool GroupServed() const {
    return BoardList() && f_.cbSign && f_.cbSign->currentIndex() >= f_.Run.BoardCount;
  }
  bool Aborted() const { return f_.Run.AbortFlag != 0; }
  // A stop counts as Cancelled when the abort flag is set, and otherwise as Failed.
  UploadOutcome Stopped() const { return Aborted() ? UploadOutcome::Cancelled : UploadOutcome::Failed; }
  void Log(const QString& line, const QColor& colour, bool withPrefix = true) {
    f_.AddCommLog(withPrefix ? prefix_ : QString(), line, colour);
  }
  // The box of a transfer failure; skipped after a cancel and while a group is served, so
  // that a group run goes on without waiting for the user.
  void FailureBox(const QString& text, bool groupMatters = true) {
    if (Aborted() || (groupMatters && GroupServed())) return;
    ShowNotice(text);
  }
  // True when the board took what was just sent: a send to a board that answers needs its
  // own checked acknowledgement; a send that no reply follows passes unconfirmed.
  bool Acknowledged(bool sent, uint8_t target, uint8_t command) {
    return upload::Acknowledged(link_, sent, target, command, &confirmed_);
  }
  void OpenProgress();
  void ShowFileProgress(int fileNumber, const QString& name, double filePercent);
  void ShowFilePercent(double percent);
  bool SendScheduleBlock();
  // Reads a planned file whole; false (with the box or line) when it is missing or unreadable.
  bool ReadPlannedFile(const PlannedFile& file, QByteArray* bytes);
  bool SendBlocks(const PlannedFile& file, const QByteArray& bytes, uint8_t target);
  bool RetryPause();

  TFormMain& f_;
  LinkState& link_;
  bool isTcp_;
  uint8_t address_;
  int boardIndex_;
  QString scheduleHead_;
  QString prefix_;
  // Replaced in Run by the size of the configured packet kind.
  int packetSize_ = 1024;
  // The schedule block plus the planned files; this is the divisor of the overall bar.
  int fileCount_ = 1;
  // Consecutive failures of the current block; every acknowledged block resets it to 0.
  int retries_ = 0;
  // The block number sent with each file block; it is zeroed at files that restart it.
  int64_t running_ = 0;
  // Cleared once any send goes to a target that awaits no reply, and never set again during the
  // run.
  bool confirmed_ = true;
};

void UploadRun::OpenProgress() {
  // The callers hold one of these while they upload; without them no window is shown.
  const bool wanted = (f_.SpeedButtonSchTransfer && f_.SpeedButtonSchTransfer->isChecked()) ||
                      (f_.SpeedButtonFileTransfer && f_.SpeedButtonFileTransfer->isChecked()) ||
                      f_.OpenSetupHub != nullptr;
  if (!wanted) return;
  TFormTransfer* t = OpenTransferForm();
  if (!t) return;
  t->SetFilePercent(0);
  t->SetOverallPercent(0);
  // Run has already brought boardIndex_ into the table's range before calling this.
  if (BoardList()) t->ShowBoardName(f_.BoardTable[size_t(boardIndex_)].name().left(20));
  t->SetItemName(QStringLiteral("FrameFile Data"));
  t->StartShowing();
}

void UploadRun::ShowFileProgress(int fileNumber, const QString& name, double filePercent) {
  TFormTransfer* t = f_.TransferForm;
  if (!t) return;
  // Overall progress counts finished files only: file 3 of 7 shows round(2 × 100 / 7) = 29. The
  // max guards against a zero count.
  const float overall = float(fileNumber - 1) * 100.0f / float(std::max(1, fileCount_));
  t->SetOverallPercent(std::round(overall));
  t->SetItemName(name);
  ShowFilePercent(filePercent);
}

void UploadRun::ShowFilePercent(double percent) {
  if (TFormTransfer* t = f_.TransferForm) t->SetFilePercent(std::round(percent));
}

// Builds the current schedule block and sends it in packet-size segments, each acknowledged before
// the next. More than kMaxSegments segments is refused before any segment is sent.
bool UploadRun::SendScheduleBlock() {
  bool built = false;
  const QByteArray block = BuildCurrentScheduleBlock(f_, false, BlockScanMode::KeepGoing, &built);
  if (!built) return false;
  const int count = upload::SegmentCount(block.size(), packetSize_);
  const QString& line = scheduleHead_;
  if (count > upload::kMaxSegments) {
    Log(line + "[FAIL]", Qt::red);
    FailureBox(text("Message43") + " " + text("Message44"));
    return false;
  }
  ShowFileProgress(1, QStringLiteral("ScheduleFile Data"), 0);
  for (int i = 0; i < count && !Aborted(); ++i) {
    // The last segment holds only what remains, unlike file blocks, which FileBlock pads.
    const QByteArrayView segment = QByteArrayView(block).sliced(qsizetype(i) * packetSize_,
                                                                std::min<qsizetype>(packetSize_, block.size() - qsizetype(i) * packetSize_));
    const bool sent = link_.SendSegmentWait(isTcp_, address_, i, count, segment, CmdScheduleBlock);
    if (!Acknowledged(sent, address_, CmdScheduleBlock)) {
      // A segment is never sent twice: the board starts the block again from its first one.
      upload::NoteCutShortResult(f_, prefix_, line);
      Log(line + "[FAIL]" + link_.PacketLogText, Qt::red);
      FailureBox(text("Message43") + " " + text("Message44"));
      return false;
    }
    Log(line + "[OK]" + link_.PacketLogText, Qt::black);
    ShowFilePercent((i + 1) * 100.0 / count);
  }
  // A cancel between segments ends the loop and reports false.
  return !Aborted();
}

bool UploadRun::ReadPlannedFile(const PlannedFile& file, QByteArray* bytes) {
  const QString& name = file.fileName;
  // An empty path (a non-bare animation name leaves it empty) or a path that is not a file shows
  // the not-found message instead of a log line.
  if (file.path.isEmpty() || !QFileInfo(file.path).isFile()) {
    ShowFileNotFoundMessage(f_, name);
    return false;
  }
  QFile in(file.path);
  // A read shorter than the file's size counts as a failure even though the file opened.
  const bool read = in.open(QIODevice::ReadOnly) && (*bytes = in.readAll()).size() == in.size() &&
                    in.error() == QFileDevice::NoError;
  if (!read) {
    const char* what = file.kind == PlannedFile::Animation ? "LogMessage60" : "LogMessage58";
    Log(text(what) + " (" + name + ") [FAIL]", Qt::red);
  }
  return read;
}

bool UploadRun::RetryPause() {
  // ReplyReceived is cleared so that the wait below is not ended by an earlier reply.
  link_.ReplyReceived = 0;
  link_.WaitReply(200);
  // The unanswered attempt's reply may still come: it is drained here, so that a cancel
  // meanwhile sends nothing more.
  link_.DrainLateReplies();
  // A connection that went down is made again before the block is resent; a live one is
  // used as it is.
  if (isTcp_ && !Aborted() && !link_.ClientSocket1.isConnected()) {
    link_.TcpConnected = 0;
    link_.ClientSocket1.open();
    link_.WaitConnect(f_.Settings.User.SvrCommOpenDly);
    if (link_.TcpConnected) link_.TcpConnected = 0;
  }
  return !Aborted();
}

// Advances only when a block is acknowledged. A failed block is retried after RetryPause, and its
// fourth failure in a row ends the file. Division files log without the board prefix, and their
// failure box ignores group mode.
bool UploadRun::SendBlocks(const PlannedFile& file, const QByteArray& bytes, uint8_t target) {
  const int64_t count = upload::FileBlockCount(bytes.size(), packetSize_);
  const bool division = file.toDivision;
  const QString okLine =
      division ? "QIRA" + QString::number(file.division + 1) + " " + text("LogMessage58")
               : text(file.kind == PlannedFile::Animation ? "LogMessage60" : "LogMessage58");
  // i moves on only on success, so a retry resends the same block with the same running_ number.
  for (int64_t i = 0; i < count && !Aborted();) {
    const QByteArray block = upload::FileBlock(bytes, i, packetSize_);
    const bool sent =
        link_.SendFileBlockWait(isTcp_, target, file.selector, int(i), int(running_), block, file.command);
    if (Acknowledged(sent, target, file.command)) {
      Log(okLine + " [OK]" + link_.PacketLogText, Qt::black, !division);
      ShowFilePercent((i + 1) * 100.0 / count);
      retries_ = 0;
      ++running_;
      ++i;
      continue;
    }
    upload::NoteCutShortResult(f_, division ? QString() : prefix_, okLine + " ");
    // retries_ reaches 3 after three retries, so this stop comes on the fourth unacknowledged
    // attempt.
    if (retries_ >= 3) {
      Log(okLine + " [FAIL]" + link_.PacketLogText, Qt::red, !division);
      if (division)
        FailureBox(okLine + " " + text("Message44"), false);
      else
        FailureBox(text("Message43") + " " + text("Message44"));
      return false;
    }
    ++retries_;
    Log(text("LogMessage69") + " " + QString::number(retries_), Qt::red);
    if (!RetryPause()) return false;
  }
  return !Aborted();
}

// Resets the abort flag, plans the files, checks the block limit, then sends the schedule block
// and the files in plan order. The first failure ends the run as Failed, or as Cancelled when the
// abort flag is set.
UploadOutcome UploadRun::Run() {
  MainSettings& s = f_.Settings;
  f_.Run.AbortFlag = 0;
  link_.PreviewRowIndex = 0;
  packetSize_ = PacketSizeOf(s.Main.PacketKind);
  // An out-of-range board index falls back to board 0.
  if (boardIndex_ < 0 || size_t(boardIndex_) >= f_.BoardTable.size()) boardIndex_ = 0;
  prefix_ = BoardPrefixOf(f_, boardIndex_);

  upload::UploadPlanInput in;
  // FlagMultiComm 2 selects divided frame files, and 1 selects board-list mode.
  in.divided = s.User.FlagMultiComm == 2;
  in.divCount = s.Main.DivCount;
  in.hasEntries = f_.BoardFiles.Tables.BoardScheduleEntryCount() > 0;
  in.hasSplits = f_.BoardFiles.Tables.SplitZoneEntryCount > 0;
  in.videoFolder = f_.Folders.AppDir + f_.Folders.VideoDir;
  in.sdMemoryFolder = f_.Folders.AppDir + f_.Folders.SdMemoryDir;
  const upload::UploadPlan plan = upload::PlanUpload(ScheduleRowsOf(f_), in);
  fileCount_ = plan.fileCount;

  OpenProgress();

  // Block numbers are 16-bit: an upload that would need more is refused before anything is sent.
  std::vector<int64_t> sizes;
  for (const PlannedFile& file : plan.files) {
    const QFileInfo info(file.path);
    // A missing file gets size -1, which adds no blocks to the limit check; ReadPlannedFile
    // reports it later, if it is ever read.
    sizes.push_back(!file.path.isEmpty() && info.isFile() ? info.size() : -1);
  }
  if (upload::LongestBlockSequence(plan, sizes, packetSize_) > upload::kMaxBlocksInSequence) {
    Log(scheduleHead_ + "[FAIL]", Qt::red);
    FailureBox(text("Message43") + " " + text("Message44"));
    return UploadOutcome::Failed;
  }

  if (!SendScheduleBlock()) return Stopped();
  // The selected animations (the block number runs on across them), then the frame files
  // (it starts again for each, and runs on into the lower-zone frame file).
  for (const PlannedFile& file : plan.files) {
    if (Aborted()) break;
    if (file.kind == PlannedFile::Animation) {
      ShowFileProgress(file.fileNumber, file.shownName, 0);
      // An unselected animation still moves the progress bar but is skipped before the read, so
      // its file need not exist.
      if (!file.send) continue;
    } else if (file.pauseBefore) {
      link_.DelayMs(s.User.CommQIRAChangeDelay);
    }
    QByteArray bytes;
    if (!ReadPlannedFile(file, &bytes)) return UploadOutcome::Failed;
    // This restart happens after the read, so a file that cannot be read leaves the count as it
    // was.
    if (file.restartsRunning) running_ = 0;
    // Animation progress was shown before the send check. Other files show it only once they have
    // been read.
    if (file.kind != PlannedFile::Animation) ShowFileProgress(file.fileNumber, file.shownName, 0);
    // Division files are addressed to their division number, and all other files to the board's
    // address.
    const uint8_t target = file.toDivision ? uint8_t(file.division) : address_;
    if (!SendBlocks(file, bytes, target)) return Stopped();
  }
  if (Aborted()) return UploadOutcome::Cancelled;

  link_.WaitReply(10);
  if (TFormTransfer* t = f_.TransferForm) {
    t->SetOverallPercent(100);
    t->SetFilePercent(100);
    t->raise();
  }
  // The last pause keeps the full bars on screen a moment; the window stays live meanwhile.
  link_.DelayMs(100);
  link_.PreviewRowIndex = 0;
  return UploadOutcome::Done;
}

}  // namespace

// Runs one upload, then logs its summary line with the board prefix. The confirmed flag comes from
// the run whatever the outcome.
UploadResult SendBoardDataFiles(TFormMain& form, bool isTcp, uint8_t address, int /*flag*/, int boardIndex,
                                const QString& scheduleName) {
  const QString head = UploadSummaryHead(form, scheduleName);
  UploadRun run(form, isTcp, address, boardIndex, head);
  UploadResult result;
  result.outcome = run.Run();
  result.confirmed = run.confirmed();

  LogUploadResult(form, BoardPrefixOf(form, boardIndex), head, result);
  return result;
}

void LogUploadResult(TFormMain& form, const QString& prefix, const QString& head, const UploadResult& result) {
  // OK only when the board acknowledged every block.
  switch (result.outcome) {
    case UploadOutcome::Done:
      // A completed upload with any unconfirmed send is logged as UNCONFIRMED in dark blue instead
      // of OK.
      if (result.confirmed)
        form.AddCommLog(prefix, head + form.LangText("Message42") + " [OK]", Qt::black);
      else
        form.AddCommLog(prefix, head + form.LangText("Message42") + " [UNCONFIRMED]", Qt::darkBlue);
      break;
    case UploadOutcome::Failed:
      form.AddCommLog(prefix, head + form.LangText("Message44") + " [FAIL]", Qt::red);
      break;
    // A cancel is logged with LogMessage05 and still marked FAIL.
    case UploadOutcome::Cancelled:
      form.AddCommLog(prefix, head + form.LangText("LogMessage05") + " [FAIL]", Qt::red);
      break;
  }
}

#pragma once
// The upload of one target over a link its caller has opened: the schedule block as
// segments, the animation files the user chose to send again and the frame files as blocks,
// each block awaited and acknowledged, with a progress window, three retries a block, the
// reconnection of a lost TCP link and a cancel button.
//
// The plain parts (block cutting, the plan of files) need no window; SendBoardDataFiles runs
// them against the main window's link, tables and progress window.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "schedule/schedulerow.h"

class LinkState;
class TFormMain;
struct CommandTarget;
struct TargetPlan;

// How a run ended. Done with confirmed false: every block went out, but some went where no
// reply is given (the broadcast address, or a board set to send none), so nobody can say
// that the board took them.
enum class UploadOutcome { Done, Failed, Cancelled };

struct UploadResult {
  UploadOutcome outcome = UploadOutcome::Failed;
  bool confirmed = true;
};

namespace upload {

// Running block numbers and block indexes travel as 16-bit numbers: no sequence may hold more.
inline constexpr int64_t kMaxBlocksInSequence = 65535;
// The segment count of the schedule block travels in one byte.
inline constexpr int kMaxSegments = 255;

// Blocks of a file of `size` bytes: rounded up; on a 512-byte link an odd count gets one more
// block, so that such a link always carries an even number of blocks.
int64_t FileBlockCount(int64_t size, int packetSize);
// Block `index` of a file: packetSize bytes, zero-filled past the file's end.
QByteArray FileBlock(const QByteArray& file, int64_t index, int packetSize);
// Segments of the schedule block: rounded up, the last one holding the rest.
int SegmentCount(int64_t length, int packetSize);

// One file of an upload, in the order sent.
struct PlannedFile {
  enum Kind { Animation, Frame, LowerFrame };
  Kind kind = Frame;
  int fileNumber = 0;     // for the progress: 1 is the schedule block, then 2, 3, ...
  QString path;           // full path; empty for a name that is not a bare file name
  QString fileName;       // the name the missing-file box gives
  QString shownName;      // "AniFile Data1", "FrameFile Data", "Small FrameFile Data"
  uint8_t command = 0;    // CmdAnimationBlock or CmdFrameFileBlock
  int selector = 0;       // animation row k: k; frame file 0; lower-zone frame file 1
  bool send = true;       // an animation row whose SendFlag is clear is passed, not sent
  bool toDivision = false;  // a divided display's division file: sent to address `division`
  int division = 0;       // 0..3
  bool pauseBefore = false;      // the third division's file waits the division change delay
  bool restartsRunning = false;  // the running block number starts at 0 again here
};

struct UploadPlanInput {
  bool divided = false;  // the divided display (FlagMultiComm 2)
  int divCount = 0;      // divisions in use, at most 4
  bool hasEntries = false;  // BoardScheduleEntryCount above 0
  bool hasSplits = false;   // SplitZoneEntryCount above 0
  QString videoFolder;      // full paths, without a trailing separator
  QString sdMemoryFolder;
};

struct UploadPlan {
  int animationRows = 0;  // A: every animation row, chosen or not
  int fileCount = 0;      // n: the files the progress counts
  std::vector<PlannedFile> files;
};

// The files of an upload from the schedule's rows.
UploadPlan PlanUpload(std::span<const ScheduleRow> rows, const UploadPlanInput& in);

// The longest run of consecutive running block numbers the plan needs, given each file's size
// (-1 for a file that is missing; it counts none). A plan past kMaxBlocksInSequence is refused.
int64_t LongestBlockSequence(const UploadPlan& plan, std::span<const int64_t> sizes, int packetSize);

// True when the board took what was just sent: a send to a board that answers needs its own
// checked acknowledgement; a send that no reply follows passes, with *confirmed set false.
bool Acknowledged(const LinkState& link, bool sent, uint8_t target, uint8_t command, bool* confirmed);

// After a send whose wait a cancel cut short: the block's real result, line + "[OK]" or
// "[FAIL]" with its packet dumps, is logged if its reply still comes while the link drains it
// (before the start command that follows a cancel).
void NoteCutShortResult(TFormMain& form, const QString& prefix, const QString& line);

// Board data files are built once, at the main window's module size, and a board of the list
// gets them only at its own size. A board chosen alone takes them when the main window can show
// its recorded size (choosing the board gave the main window that size); a member of a group
// when its recorded size is the size they are built at. A board whose size is blank, no number
// or more than a board picture holds never takes them. Targets outside the list always do.
bool TakesBoardDataFiles(const TFormMain& form, const CommandTarget& target, bool group);
// A board chosen alone that does not take them is refused before anything is built: the
// Message33 notice, and true.
bool RefuseBoardAlone(TFormMain& form, const TargetPlan& plan);

// A last-schedule field of a board record: zeroed, then the name's first 30 bytes (a name that
// fills the field has no terminating zero).
void StoreScheduleName(std::array<char, 30>& field, const QString& name);

}  // namespace upload

// CmdDisplayRun 2 (stop) or 1 (start) with its log line; true when the board took it.
bool SendDisplayRun(TFormMain& form, bool isTcp, uint8_t address, uint8_t param, const QString& prefix);

// The head of an upload's lines that name its schedule (the schedule block's segments and the
// summary line): Message43 + " (" + scheduleName + ") ", where scheduleName is the file name of
// the schedule the board data files were built from.
QString UploadSummaryHead(const TFormMain& form, const QString& scheduleName);

// The one summary line of a target's upload: head is the text before the outcome, such as
// UploadSummaryHead.
void LogUploadResult(TFormMain& form, const QString& prefix, const QString& head, const UploadResult& result);

// Uploads the board data files to one target: isTcp says which link is open, address is the
// board's (0xF0 the divided display's broadcast address), flag is not read, boardIndex names the
// board in board-list mode. Every target's run ends with one summary line in the log. That line
// and the lines of the schedule block name scheduleName: the file name of the schedule the files
// were built from (the upload path), which need not be the window's last schedule.
UploadResult SendBoardDataFiles(TFormMain& form, bool isTcp, uint8_t address, int flag, int boardIndex,
                                const QString& scheduleName);

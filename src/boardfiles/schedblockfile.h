#pragma once
// The schedule block of the current schedule: the scan over the rows that counts pages and
// reads the animation files, and the file SCHED000.OVL (SCHED001.OVL in block mode).
#include <QByteArray>
#include <QString>

#include <functional>
#include <span>

#include "boardfiles/boardschedulebuild.h"
#include "boardfiles/scheduleblock.h"
#include "platform/picturesize.h"

class TFormMain;

// How the scan meets a missing or unreadable file: the schedule file stops at the first one;
// the upload never stops (a missing animation counts as an empty file, a missing layout adds
// no pages).
enum class BlockScanMode { StopAtFailure, KeepGoing };

struct BlockScanResult {
  ScheduleBlockScan scan;
  int splitCount = 0;  // split rows met
  bool failed = false;
};

// Told the file name (without folder) of each animation file that does not exist.
using MissingAnimationNotice = std::function<void(const QString& fileName)>;

BlockScanResult ScanScheduleForBlock(std::span<const ScheduleRow> rows, const RowLayoutReader& layoutOf,
                                     const QString& videoFolder, int packetSize, BlockScanMode mode,
                                     const MissingAnimationNotice& missing);

// The file message: the box that says a file (named without its folder) is missing.
void ShowFileNotFoundMessage(TFormMain& form, const QString& fileName);
// The box about a picture that cannot be used: the file message for a missing one, else the
// picture's name with the read-failure text, or with its size and the size rule.
void ShowPictureFaultMessage(TFormMain& form, const QString& fileName, const PictureFault& fault);

// The block of the main window's schedule from its board schedule tables, scanned in the
// given mode (a missing animation file shows its box). Recounts the tables' split count, never
// past the split entries built. Empty with *ok false after a failed scan, or, with a box, when
// the board is larger than a picture can be.
QByteArray BuildCurrentScheduleBlock(TFormMain& form, bool blockMode, BlockScanMode mode, bool* ok);

// Writes the schedule block file into the SD_Memory folder: SCHED001.OVL in block mode (1),
// else SCHED000.OVL. Returns 1 when written; 0 when the file cannot be made, the scan fails
// (the file is then left empty) or the block cannot be written.
int MakeScheduleFile(TFormMain& form, int blockMode);
// The same file in another folder (the board data file builder makes its set in a folder of
// its own before it replaces SD_Memory).
int MakeScheduleFileIn(TFormMain& form, const QString& folder, int blockMode);

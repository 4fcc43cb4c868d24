#pragma once
// The block-image display list: a schedule file ".ov1" whose board data files are made in block
// mode. SendDisplayList sends, over a link its caller has opened, the list itself as numbered
// 'Y' segments, then the block frame file BLOCK000.OVL and the animation copies BLOCK001.OVL,
// BLOCK002.OVL, ... as 'X' file blocks under one running block number.
#include <QByteArray>
#include <QString>

#include <cstdint>

#include "boardfiles/scheduleblock.h"
#include "upload/uploadengine.h"

class TFormMain;

namespace displaylist {

// The name of animation copy n (1, 2, ...) and of the block frame file (0).
QString BlockFileName(int n);

// The list's payload: the block-mode schedule block without split and display-window records,
// so 15 + 13 R + 4 A bytes; scan carries the animation items with the copies' packet counts.
QByteArray BuildPayload(BoardScheduleTables tables, const ScheduleBlockScan& scan, int32_t rowCount,
                        int32_t moduleWidth, int32_t moduleHeight, int packetSize);

// Segments of a payload of `length` bytes: counted like the blocks of a file (an odd count on a
// 512-byte link gets one more).
int SegmentCount(int64_t length, int packetSize);
// Segment m of `count`: packetSize bytes from m * packetSize (zeros past the payload's end); the
// last segment carries length mod packetSize bytes (packetSize when that is 0) from its place.
QByteArray Segment(const QByteArray& payload, int m, int count, int packetSize);

// The running block numbers that a send of the rebuilt list needs: the blocks of BLOCK000.OVL
// (when the block frame file is sent) and of every copy that is sent, as the files in SD_Memory
// are now (a missing file counts none).
int64_t RunningBlockCount(const TFormMain& form, bool withFrameFile);
// Running block numbers (and the copies' first packets) travel in 16 bits: true when the send
// fits them; otherwise the list's red line and the schedule upload's refusal box, and false.
bool FitsRunningNumbers(TFormMain& form, bool withFrameFile, const QString& prefix);

}  // namespace displaylist

// Sends the rebuilt list to one open link (boardIndex names the board of the list whose name
// prefixes the lines). Done when the list, the block frame file and every copy went out;
// Cancelled when AbortFlag stopped it; Failed otherwise.
UploadResult SendDisplayList(TFormMain& form, bool isTcp, uint8_t address, int boardIndex);

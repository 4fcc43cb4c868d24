#pragma once
// The schedule block: the board's schedule as one byte block, a 15-byte header followed by the
// schedule records, the lower-zone (split) records, one item per animation file and the
// display-window records. The normal form is the file SCHED000.OVL and the payload of a schedule
// upload; the block-mode form (block-image display lists) is SCHED001.OVL and the payload of a
// display-list send. Every multi-byte number of the block is big-endian.
#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

#include "boardfiles/boardschedule.h"

inline constexpr int kScheduleBlockHeaderSize = 15;
inline constexpr int kScheduleRecordSize = 13;
inline constexpr int kSplitRecordSize = 13;
inline constexpr int kAnimationItemSize = 4;
inline constexpr int kWindowRecordSize = 9;

// The block size of bulk transfers: 1024 bytes when PacketKind is nonzero, else 512.
inline int PacketSizeOf(int32_t packetKind) { return packetKind != 0 ? 1024 : 512; }
// Packets of `bytes` bytes: rounded up.
inline int64_t PacketsOf(int64_t bytes, int packetSize) { return bytes <= 0 ? 0 : (bytes + packetSize - 1) / packetSize; }

// One animation row's item: the frame count of its file and the sum of the packet counts of
// all earlier animation rows' files.
struct AnimationItem {
  uint16_t FrameCount = 0;
  uint16_t FirstPacket = 0;
  bool operator==(const AnimationItem&) const = default;
};

// What a scan over the schedule's rows finds for the block.
struct ScheduleBlockScan {
  int64_t Pages = 0;           // pages of the frame file
  int64_t LowerZonePages = 0;  // pages of the lower-zone frame file
  std::vector<AnimationItem> Animations;  // one per animation row, in row order
  int64_t AnimationPackets = 0;
};

// The settings the block depends on.
struct ScheduleBlockForm {
  int32_t ScheduleRowCount = 0;  // rows of the schedule, those without content too
  int32_t ModuleWidth = 0;
  int32_t ModuleHeight = 0;
  int32_t DivisionHeight = 0;    // height of the lower zone in modules
  int PacketSize = 1024;
  bool ViewSchTime = false;      // display windows in use
  bool BlockMode = false;        // the block-image display list's form
};

// The split records the block carries: the tables' SplitZoneEntryCount, never more than the
// split entries that exist.
int SplitRecordsOf(const BoardScheduleTables& tables);

// Two decimal digits in one byte: 12 becomes 0x12.
uint8_t ToBcd(uint8_t value);
// A display-window record: the off-day mask as it is, the eight time bytes in BCD.
std::array<uint8_t, kWindowRecordSize> DisplayWindowRecord(const TimeWindowEntry& window);
// A split record from a split entry.
std::array<uint8_t, kSplitRecordSize> SplitRecord(const SplitZoneEntry& entry);

// The whole block, zero-filled where no rule sets a byte.
QByteArray BuildScheduleBlock(const BoardScheduleTables& tables, const ScheduleBlockScan& scan,
                              const ScheduleBlockForm& form);

/*
 * Lays out the binary schedule block: a header, then schedule records, split records, animation
 * items and, when schedule times are shown, window records. Each section's offset follows from the
 * counts of the sections before it. Two header layouts exist, chosen by block mode, and both store
 * 16-bit values big-endian.
 */
#include "boardfiles/scheduleblock.h"

#include <algorithm>

#include "boardfiles/effectcodes.h"

namespace {

// Keeps the low 16 bits: 0x0123 is stored as 0x01, 0x23.
void putBigEndian16(QByteArray& block, int at, int64_t value) {
  block[at] = char(uint8_t(value >> 8));
  block[at + 1] = char(uint8_t(value));
}

template <size_t N>
void putBytes(QByteArray& block, int at, const std::array<uint8_t, N>& bytes) {
  std::copy(bytes.begin(), bytes.end(), block.begin() + at);
}

}  // namespace

int SplitRecordsOf(const BoardScheduleTables& tables) {
  // Never reads past the split entries built, whatever the stored count says.
  return std::clamp(tables.SplitZoneEntryCount, 0, int(tables.SplitZoneEntries.size()));
}

// Example: 45 becomes 0x45. Only values 0 to 99 give two valid digits.
uint8_t ToBcd(uint8_t value) { return uint8_t((value / 10) << 4 | value % 10); }

std::array<uint8_t, kWindowRecordSize> DisplayWindowRecord(const TimeWindowEntry& w) {
  // The off-days byte comes first, then four BCD start values and four BCD end values.
  return {w.OffDays,        ToBcd(w.Start[0]), ToBcd(w.Start[1]), ToBcd(w.Start[2]), ToBcd(w.Start[3]),
          ToBcd(w.End[0]), ToBcd(w.End[1]),   ToBcd(w.End[2]),   ToBcd(w.End[3])};
}

std::array<uint8_t, kSplitRecordSize> SplitRecord(const SplitZoneEntry& e) {
  return {uint8_t(e.StartPage >> 8), uint8_t(e.StartPage), e.Pages, 0, e.ClassIndex, 0, kNoZoneEffect, e.Effect,
          e.Speed, e.Stay, e.ZoneTop, e.ZoneHeight, kNoSplitIndex};
}

QByteArray BuildScheduleBlock(const BoardScheduleTables& tables, const ScheduleBlockScan& scan,
                              const ScheduleBlockForm& form) {
  const int r = tables.BoardScheduleEntryCount();
  const int s = SplitRecordsOf(tables);
  const int a = int(scan.Animations.size());
  const int recordsAt = kScheduleBlockHeaderSize;
  // Example: with r = 2 and s = 1, splits start two schedule records after the header, and
  // animations start one split record after that.
  const int splitsAt = recordsAt + kScheduleRecordSize * r;
  const int animationsAt = splitsAt + kSplitRecordSize * s;
  const int windowsAt = animationsAt + kAnimationItemSize * a;
  const int length = windowsAt + (form.ViewSchTime ? kWindowRecordSize * r : 0);
  QByteArray block(length, '\0');

  // Page packets are counted over all pages together, not per page.
  const int64_t frameBytes = int64_t(form.ModuleWidth) * form.ModuleHeight * 64;
  const int64_t lowerBytes = int64_t(form.ModuleWidth) * form.DivisionHeight * 64;
  const int64_t framePackets = PacketsOf(scan.Pages * frameBytes, form.PacketSize);
  const int64_t lowerPackets = PacketsOf(scan.LowerZonePages * lowerBytes, form.PacketSize);

  if (form.BlockMode) {
    putBigEndian16(block, 0, form.ScheduleRowCount);
    putBigEndian16(block, 2, framePackets);
    putBigEndian16(block, 4, splitsAt);
    if (a > 0) {
      block[6] = char(uint8_t(a));
      putBigEndian16(block, 7, scan.AnimationPackets);
    }
    block[9] = char(0x12);
    block[10] = char(0x34);
  } else {
    block[0] = char(uint8_t(form.ScheduleRowCount >> 8));
    putBigEndian16(block, 1, framePackets);
    // The row count is split: its high byte goes at 0 and its low byte at 3, so 300 (0x012C)
    // becomes 0x01 and 0x2C.
    block[3] = char(uint8_t(form.ScheduleRowCount));
    putBigEndian16(block, 4, lowerPackets);
    block[6] = char(uint8_t(s));
    putBigEndian16(block, 7, splitsAt);
    if (form.ViewSchTime) putBigEndian16(block, 9, windowsAt);
    if (a > 0) {
      putBigEndian16(block, 11, scan.AnimationPackets);
      putBigEndian16(block, 13, animationsAt);
    }
  }

  for (int i = 0; i < r; ++i) {
    const auto entry = tables.BoardScheduleEntries[size_t(i)].bytes();
    std::copy_n(entry.begin(), kScheduleRecordSize, block.begin() + recordsAt + kScheduleRecordSize * i);
  }
  for (int i = 0; i < s; ++i)
    putBytes(block, splitsAt + kSplitRecordSize * i, SplitRecord(tables.SplitZoneEntries[size_t(i)]));
  for (int i = 0; i < a; ++i) {
    const AnimationItem& item = scan.Animations[size_t(i)];
    putBigEndian16(block, animationsAt + kAnimationItemSize * i, item.FrameCount);
    putBigEndian16(block, animationsAt + kAnimationItemSize * i + 2, item.FirstPacket);
  }
  // The block-mode form counts the window records' bytes but leaves them zero.
  if (form.ViewSchTime && !form.BlockMode) {
    // Missing window entries leave their records zero.
    const int windows = std::min(r, int(tables.TimeWindowEntries.size()));
    for (int i = 0; i < windows; ++i)
      putBytes(block, windowsAt + kWindowRecordSize * i, DisplayWindowRecord(tables.TimeWindowEntries[size_t(i)]));
  }
  return block;
}

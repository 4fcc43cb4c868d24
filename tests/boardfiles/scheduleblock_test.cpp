/*
 * Exercises BuildScheduleBlock and its helpers directly on hand-filled tables, scans and forms,
 * with no files involved. A block is a 15-byte header followed by one 13-byte record per entry,
 * any split-zone records, 4-byte animation items and, when ViewSchTime is set, 9-byte window
 * records. Header offsets point at the start of each later part, so the tests check them against
 * these sizes.
 */
#include <gtest/gtest.h>

#include "boardfiles/scheduleblock.h"

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

// At reads a byte as unsigned; Word joins two of them big-endian.
uint8_t At(const QByteArray& block, int i) { return uint8_t(block.at(i)); }
int Word(const QByteArray& block, int i) { return At(block, i) << 8 | At(block, i + 1); }

// Two one-page text images and one animation of a 5000-byte file on a 6 × 2 board, P = 1024.
struct TwoImagesAndAnAnimation {
  BoardScheduleTables tables;
  ScheduleBlockScan scan;
  ScheduleBlockForm form;
  // Three entries: two one-page images that differ only in start page, and an animation flagged
  // 0x80 whose flag shows as the fourth record byte.
  TwoImagesAndAnAnimation() {
    BoardScheduleEntry image;
    image.Pages = 1;
    image.SecondEffect = 240;
    image.MainEffect = 7;
    image.Speed = 20;
    image.Stay = 4;
    image.ZoneHeight = 2;
    image.SplitIndex = 240;
    BoardScheduleEntry second = image;
    second.StartPage = 1;
    BoardScheduleEntry animation;
    animation.Flags = 0x80;
    animation.SecondEffect = 240;
    animation.ZoneHeight = 2;
    animation.SplitIndex = 240;
    tables.BoardScheduleEntries = {image, second, animation};
    // The middle window entry is left empty, so its record comes out as nine zero bytes.
    tables.TimeWindowEntries = {TimeWindowEntry{0x41, {12, 25, 8, 5}, {1, 2, 23, 59}}, TimeWindowEntry{},
                                TimeWindowEntry{0x7F, {1, 1, 0, 0}, {12, 31, 23, 59}}};
    scan.Pages = 2;
    scan.Animations = {AnimationItem{48, 0}};
    // 5000 bytes in 1024-byte packets round up to 5, which shows as 0005 in the header.
    scan.AnimationPackets = PacketsOf(5000, 1024);
    // The first field is the row count of 3; PacketSizeOf(1) is 1024.
    form = {3, 6, 2, 1, PacketSizeOf(1), false, false};
  }
};

TEST(ScheduleBlock, NormalFormOfTwoImagesAndAnAnimation) {
  TwoImagesAndAnAnimation s;
  const QByteArray block = BuildScheduleBlock(s.tables, s.scan, s.form);
  // 58 = 15 + 3 × 13 + one 4-byte animation item.
  ASSERT_EQ(block.size(), 58);
  EXPECT_EQ(block.left(15), Hex("00 0002 03 0000 00 0036 0000 0005 0036"));
  EXPECT_EQ(block.mid(15, 13), Hex("0000 01 00 00 00 F0 07 14 04 00 02 F0"));
  EXPECT_EQ(block.mid(28, 13), Hex("0001 01 00 00 00 F0 07 14 04 00 02 F0"));
  EXPECT_EQ(block.mid(41, 13), Hex("0000 00 80 00 00 F0 00 00 00 00 02 F0"));
  EXPECT_EQ(block.mid(54, 4), Hex("0030 0000"));  // frame count 48, first packet 0

  // With display windows: 27 more bytes, their offset in bytes 9-10.
  s.form.ViewSchTime = true;
  const QByteArray timed = BuildScheduleBlock(s.tables, s.scan, s.form);
  ASSERT_EQ(timed.size(), 85);
  EXPECT_EQ(Word(timed, 9), 0x3A);
  // Apart from the window offset in bytes 9-10, the leading 58 bytes equal those of the untimed
  // block.
  EXPECT_EQ(timed.left(58).remove(9, 2), block.left(58).remove(9, 2));
  EXPECT_EQ(timed.mid(58, 9), Hex("41 12 25 08 05 01 02 23 59"));
  EXPECT_EQ(timed.mid(67, 9), QByteArray(9, '\0'));
  EXPECT_EQ(timed.mid(76, 9), Hex("7F 01 01 00 00 12 31 23 59"));
}

TEST(ScheduleBlock, BlockModeForm) {
  TwoImagesAndAnAnimation s;
  s.form.BlockMode = true;
  // 0x0105 rows are written as the first two header bytes in block mode.
  s.form.ScheduleRowCount = 0x0105;
  for (bool timed : {false, true}) {
    s.form.ViewSchTime = timed;
    const QByteArray block = BuildScheduleBlock(s.tables, s.scan, s.form);
    ASSERT_EQ(block.size(), timed ? 85 : 58);
    EXPECT_EQ(block.left(15), Hex("0105 0002 0036 01 0005 12 34 00000000"));
    EXPECT_EQ(block.mid(54, 4), Hex("0030 0000"));
    // The window records' room is counted but left zero.
    EXPECT_EQ(block.mid(58), QByteArray(timed ? 27 : 0, '\0'));
  }
  // Without animations the animation fields stay zero, the marker stays.
  s.scan.Animations.clear();
  s.scan.AnimationPackets = 0;
  // Dropping the animation entry moves the header offset from 0x36 = 54 (15 + 3 × 13) to 0x29 = 41
  // (15 + 2 × 13).
  s.tables.BoardScheduleEntries.pop_back();
  s.form.ViewSchTime = false;
  EXPECT_EQ(BuildScheduleBlock(s.tables, s.scan, s.form).left(15), Hex("0105 0002 0029 00 0000 12 34 00000000"));
}

TEST(ScheduleBlock, OnlyRowsWithoutContent) {
  BoardScheduleTables tables;
  ScheduleBlockScan scan;
  // 300 = 0x012C appears split across the normal form, as 01 in byte 0 and 2C in byte 3.
  ScheduleBlockForm form{300, 6, 2, 1, 512, false, false};
  EXPECT_EQ(BuildScheduleBlock(tables, scan, form), Hex("01 0000 2C 0000 00 000F 0000 0000 0000"));
  form.ViewSchTime = true;
  EXPECT_EQ(BuildScheduleBlock(tables, scan, form), Hex("01 0000 2C 0000 00 000F 000F 0000 0000"));
}

TEST(ScheduleBlock, SplitRecordsAndLowerZonePackets) {
  BoardScheduleTables tables;
  BoardScheduleEntry upper;
  upper.Pages = 1;
  upper.SecondEffect = 240;
  upper.MainEffect = 131;
  upper.Speed = 5;
  // Stays are copied unchanged: 180 appears as B4 and the lower stay 206 as CE.
  upper.Stay = 180;  // a 3-minute stay
  upper.ZoneHeight = 2;
  upper.SplitIndex = 0;
  tables.BoardScheduleEntries = {upper};
  SplitZoneEntry lower;
  lower.StartPage = 0x0102;
  lower.Pages = 3;
  lower.Flags = 0x60;
  lower.ClassIndex = 2;
  lower.Effect = 129;
  lower.Speed = 5;
  lower.Stay = 206;  // a 9-hour stay
  lower.ZoneTop = 2;
  lower.ZoneHeight = 1;
  tables.SplitZoneEntries = {lower};
  tables.SplitZoneEntryCount = 1;
  // The record starts with the big-endian start page 0x0102 and the page count 3, with 240 in the
  // seventh and last bytes.
  EXPECT_EQ(SplitRecord(lower), (std::array<uint8_t, 13>{1, 2, 3, 0, 2, 0, 240, 129, 5, 206, 2, 1, 240}));

  ScheduleBlockScan scan;
  scan.Pages = 1;
  scan.LowerZonePages = 3;
  // 3 lower-zone pages of 6 × 1 modules are 1152 bytes: 2 packets of 1024.
  const ScheduleBlockForm form{1, 6, 3, 1, 1024, false, false};
  const QByteArray block = BuildScheduleBlock(tables, scan, form);
  ASSERT_EQ(block.size(), 15 + 13 + 13);
  // Bytes 4-5 count the lower-zone packets, 2 here, and byte 6 counts the split records.
  EXPECT_EQ(Word(block, 4), 2);
  EXPECT_EQ(At(block, 6), 1);
  // Split records start right after the one entry record, at 15 + 13 = 28.
  EXPECT_EQ(Word(block, 7), 28);
  EXPECT_EQ(At(block, 15 + 9), 0xB4);
  EXPECT_EQ(block.mid(28), Hex("0102 03 00 02 00 F0 81 05 CE 02 01 F0"));

  // A split count beyond the entries that exist is cut to them.
  tables.SplitZoneEntryCount = 4;
  // SplitRecordsOf limits the count to the one split entry present, so the block is unchanged.
  EXPECT_EQ(SplitRecordsOf(tables), 1);
  EXPECT_EQ(BuildScheduleBlock(tables, scan, form), block);
  tables.SplitZoneEntryCount = 0;
  // A count of 0 writes no split record, leaving the header and one entry record.
  EXPECT_EQ(BuildScheduleBlock(tables, scan, form).size(), 15 + 13);
}

TEST(ScheduleBlock, BcdAndPackets) {
  struct Case {
    int value, bcd;
  } cases[] = {{0, 0}, {7, 0x07}, {12, 0x12}, {59, 0x59}, {99, 0x99}};
  for (const Case& c : cases) EXPECT_EQ(ToBcd(uint8_t(c.value)), c.bcd) << c.value;
  // PacketsOf rounds up, with 0 bytes needing 0 packets; PacketSizeOf maps kind 0 to 512 and kind
  // 2 to 1024.
  EXPECT_EQ(PacketsOf(0, 512), 0);
  EXPECT_EQ(PacketsOf(1, 512), 1);
  EXPECT_EQ(PacketsOf(1024, 1024), 1);
  EXPECT_EQ(PacketsOf(1025, 1024), 2);
  EXPECT_EQ(PacketSizeOf(0), 512);
  EXPECT_EQ(PacketSizeOf(2), 1024);
}

}  // namespace

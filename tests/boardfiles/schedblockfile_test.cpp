/*
 * Drives MakeScheduleFile and BuildCurrentScheduleBlock through the board form fixture. Layouts go
 * into Data/Text, animation files into Data/Video and rows into the schedule; BuildScheduleTable
 * runs, then the bytes of SD_Memory/SCHED000.OVL, or SCHED001.OVL in block mode, are compared.
 * Failure paths queue an answer with testenv::QueueAnswer and read the boxes shown with
 * TakeShownBoxes. The last test checks EncodeToPlaneBuffer's bit placement on the form's plane
 * buffer.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include <memory>

#include "boardfiles/planebuffer.h"
#include "boardfiles/schedblockfile.h"
#include "boardformfixture.h"
#include "lang/langslots.h"
#include "shell/tformmain.h"
#include "support/testenv.h"
#include "textimage/textimagelayout.h"

namespace {

// QByteArray::fromHex skips the spaces, so the groups only ease reading.
QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

class ScheduleFileTest : public boardtest::BoardFormTest {
 protected:
  void SetUp() override {
    BoardFormTest::SetUp();
    // Turning the display-time flag off gives the short form without window records unless a test
    // sets it again.
    form->Settings.User.FlagViewSchTime = 0;
  }
  void addLayout(const char* file, int screenKind, int side) {
    TextImageLayout layout;
    layout.ScreenKind = uint8_t(screenKind);
    layout.SideWidth = uint8_t(side);
    layout.Pages = 1;
    ASSERT_TRUE(WriteTextImageLayout(path(QString("Data/Text/") + file), layout));
  }
  // The first two bytes hold the frame count low byte first, so 300 frames are written 0x2C 0x01
  // and the rest stays zero.
  void addAnimation(const char* file, int frames, int size) {
    QByteArray bytes(size, '\0');
    bytes[0] = char(frames & 0xFF);
    bytes[1] = char(frames >> 8);
    writeFile(QString("Data/Video/") + file, bytes);
  }
  // Two one-page text images with their layouts and one animation of 5000 bytes.
  void twoImagesAndAnAnimation() {
    addLayout("one.rbc", 0, 0);
    addLayout("two.rbc", 1, 2);
    addAnimation("movie.ovl", 300, 5000);
    addRow(0, "one.lag").StartFrame = 0;
    addRow(4, "movie.ovl").StartFrame = 0;
    addRow(0, "two.lag").StartFrame = 1;
  }
  // BuildScheduleTable must run before MakeScheduleFile. Block mode 1 writes SCHED001.OVL, 0
  // writes SCHED000.OVL.
  QByteArray build(int blockMode) {
    BuildScheduleTable(*form);
    EXPECT_EQ(MakeScheduleFile(*form, blockMode), 1);
    return readFile(blockMode ? "SD_Memory/SCHED001.OVL" : "SD_Memory/SCHED000.OVL");
  }
};

TEST_F(ScheduleFileTest, TwoImagesAndAnAnimation) {
  twoImagesAndAnAnimation();
  const QByteArray block = build(0);
  // 58 = a 15-byte header + 3 records of 13 bytes + one 4-byte animation item.
  ASSERT_EQ(block.size(), 58);
  EXPECT_EQ(block.left(15), Hex("00 0002 03 0000 00 0036 0000 0005 0036"));
  EXPECT_EQ(block.mid(15, 13), Hex("0000 01 00 00 00 F0 07 14 04 00 02 F0"));
  EXPECT_EQ(block.mid(28, 13), Hex("0000 00 80 00 00 F0 00 14 04 00 02 F0"));
  EXPECT_EQ(block.mid(41, 13), Hex("0001 01 00 00 00 F0 07 14 04 00 02 F0"));
  // The animation item repeats the 300 frames written by addAnimation, big-endian as 012C.
  EXPECT_EQ(block.mid(54, 4), Hex("012C 0000"));  // 300 frames, first packet 0

  form->Settings.User.FlagViewSchTime = 1;
  // With the flag on, each of the 3 rows gains a 9-byte window record: 58 + 27 = 85 bytes.
  form->Schedule.ScheduleTable[1].Window = {0x41, {12, 25, 8, 5}, {1, 2, 23, 59}};
  const QByteArray timed = build(0);
  ASSERT_EQ(timed.size(), 85);
  // Bytes 9-10 give the offset of the window records, 0x3A = 58, right after the animation item.
  EXPECT_EQ(timed.mid(9, 2), Hex("003A"));
  EXPECT_EQ(timed.mid(58 + 9, 9), Hex("41 12 25 08 05 01 02 23 59"));

  // Block mode: SCHED001.OVL, as long as the normal form, its window room zero.
  const QByteArray listBlock = build(1);
  // The display-time flag is still on, so the block-mode file keeps the full 85 bytes.
  ASSERT_EQ(listBlock.size(), 85);
  EXPECT_EQ(listBlock.left(15), Hex("0003 0002 0036 01 0005 12 34 00000000"));
  EXPECT_EQ(listBlock.mid(58), QByteArray(27, '\0'));
  // None of these builds may show a message box.
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(ScheduleFileTest, AnimationPacketsRunOnAndSmallPackets) {
  addAnimation("a.ovl", 2, 1500);
  addAnimation("b.ovl", 7, 513);
  addRow(4, "a.ovl").StartFrame = 0;
  addRow(-1, "");
  addRow(50, "message");
  addRow(4, "b.ovl").StartFrame = 1;
  // PacketKind 0 selects 512-byte packets: a.ovl's 1500 bytes take 3 packets and b.ovl's 513 take
  // 2.
  form->Settings.Main.PacketKind = 0;  // 512-byte packets
  const QByteArray block = build(0);
  // Rows: 4 in the schedule, 3 with entries; 3 + 2 packets; the message row takes no page.
  ASSERT_EQ(block.size(), 15 + 3 * 13 + 2 * 4);
  EXPECT_EQ(block.left(15), Hex("00 0000 04 0000 00 0036 0000 0005 0036"));
  // Each item is frames then first packet: a.ovl has 2 frames from packet 0, b.ovl has 7 frames
  // from packet 3, right after a.ovl's three.
  EXPECT_EQ(block.mid(54), Hex("0002 0000 0007 0003"));
}

TEST_F(ScheduleFileTest, SplitRowsCountLowerZonePages) {
  form->Settings.Main.ModuleHeight = 3;
  // Row kind 20 is named with this type name before the layout name, as in "Time-clock.bzp".
  form->Lang.FileTypeNames[20] = "Time";
  addLayout("up.rbc", 5, 1);
  addLayout("clock.rbc", 4, 2);
  addRow(0, "up.lag", 2).LowerStartFrame = 0;
  ScheduleRow& info = addRow(20, "Time-clock.bzp", 1);
  info.StartFrame = 1;
  info.LowerStartFrame = 2;
  const QByteArray block = build(0);
  // 2 pages of 6 × 3 modules = 2304 bytes; 3 lower-zone pages of 6 × 1 (DivisionHeight) = 1152.
  ASSERT_EQ(block.size(), 15 + 2 * 13 + 2 * 13);
  EXPECT_EQ(block.left(9), Hex("00 0003 02 0002 02 0029"));
  // Both split rows get a split-zone entry, and the header's byte 6 reports the same count.
  EXPECT_EQ(form->BoardFiles.Tables.SplitZoneEntryCount, 2);
  EXPECT_EQ(block.mid(41, 13), Hex("0000 02 00 00 00 F0 F0 14 04 02 01 F0"));
  EXPECT_EQ(block.mid(54, 13), Hex("0002 01 00 00 00 F0 F0 14 04 01 02 F0"));

  // A split layout that appears after the tables were built is not given a record of its own.
  addLayout("late.rbc", 5, 1);
  // The tables are rebuilt before the late row is added, so MakeScheduleFile sees the row but no
  // entry was made for it.
  BuildScheduleTable(*form);
  addRow(0, "late.lag", 1);
  ASSERT_EQ(MakeScheduleFile(*form, 0), 1);
  EXPECT_EQ(form->BoardFiles.Tables.SplitZoneEntryCount, 2);
  const QByteArray after = readFile("SD_Memory/SCHED000.OVL");
  // Byte 6, the split record count, is still 2.
  EXPECT_EQ(uint8_t(after[6]), 2);
  EXPECT_EQ(after.size(), 15 + 2 * 13 + 2 * 13);
}

TEST_F(ScheduleFileTest, MissingAnimationLeavesAnEmptyFileAndSaysSo) {
  // An old file is present first, so the test proves a failed build leaves the file empty rather
  // than untouched.
  writeFile("SD_Memory/SCHED000.OVL", "old schedule");
  addRow(3, "picture.bmp");  // an ordinary page
  addRow(4, "gone.ovl");
  BuildScheduleTable(*form);
  form->Lang.LangTable[LangSlot::Message06] = "No file found.";
  form->Lang.LangTable[LangSlot::MessageButton04] = "OK";
  // The missing file raises one box, answered with the queued yes.
  testenv::QueueAnswer(MessageYes);
  EXPECT_EQ(MakeScheduleFile(*form, 0), 0);
  EXPECT_TRUE(QFileInfo::exists(path("SD_Memory/SCHED000.OVL")));
  EXPECT_EQ(readFile("SD_Memory/SCHED000.OVL").size(), 0);
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\ngone.ovl No file found.\r\n");
  EXPECT_EQ(boxes[0].yesCaption, "OK");
  EXPECT_EQ(boxes[0].buttonCount, 1);
  EXPECT_EQ(boxes[0].lineCount, 3);
  // "gone.ovl No file found." has 23 characters; the box is 2 narrower.
  EXPECT_EQ(boxes[0].widthChars, 21);  // "gone.ovl No file found." less 2
  EXPECT_EQ(boxes[0].colour, QColor(Qt::black));

  // An animation named with a folder part is never looked for outside the video folder.
  form->Schedule.ScheduleRowCount = 0;
  addAnimation("x.ovl", 1, 100);
  // x.ovl exists in Data/Video, yet a name with a folder part is still reported as missing.
  addRow(4, "../Video/x.ovl");
  testenv::QueueAnswer(MessageYes);
  EXPECT_EQ(MakeScheduleFile(*form, 0), 0);
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
}

TEST_F(ScheduleFileTest, UnreadableFilesFailWithoutABox) {
  // A one-byte animation file has no frame count.
  addAnimation("tiny.ovl", 0, 2);
  // Overwriting with one byte leaves fewer than the two bytes a frame count needs.
  writeFile("Data/Video/tiny.ovl", "x");
  addRow(4, "tiny.ovl");
  BuildScheduleTable(*form);
  EXPECT_EQ(MakeScheduleFile(*form, 0), 0);
  EXPECT_EQ(readFile("SD_Memory/SCHED000.OVL").size(), 0);

  // A text image whose layout file is missing.
  form->Schedule.ScheduleRowCount = 0;
  // No layout file "nothing.rbc" exists for this row.
  addRow(20, "Time-nothing.bzp");
  BuildScheduleTable(*form);
  EXPECT_EQ(MakeScheduleFile(*form, 0), 0);
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());

  // The upload's scan goes on: the missing layout adds no page.
  bool ok = false;
  // KeepGoing does not stop at the missing layout; ok stays true and the page count in bytes 1-2
  // is zero.
  const QByteArray block = BuildCurrentScheduleBlock(*form, false, BlockScanMode::KeepGoing, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(block.mid(1, 2), Hex("0000"));
}

TEST_F(ScheduleFileTest, UploadScanCountsAMissingAnimationAsEmpty) {
  addAnimation("a.ovl", 4, 2048);
  addRow(4, "gone.ovl");
  addRow(4, "a.ovl").StartFrame = 1;
  BuildScheduleTable(*form);
  testenv::QueueAnswer(MessageYes);
  bool ok = false;
  // The missing animation still raises its box, but the scan goes on and counts it with no frames
  // and no packets.
  const QByteArray block = BuildCurrentScheduleBlock(*form, false, BlockScanMode::KeepGoing, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  ASSERT_EQ(block.size(), 15 + 2 * 13 + 2 * 4);
  EXPECT_EQ(block.mid(11, 2), Hex("0002"));
  // gone.ovl's item is 0 frames from packet 0; a.ovl, with 4 frames, starts at packet 0 because
  // nothing came before it.
  EXPECT_EQ(block.mid(41), Hex("0000 0000 0004 0000"));
}

TEST_F(ScheduleFileTest, OnlyRowsWithoutContent) {
  for (int i = 0; i < 3; ++i) addRow(-1, "");
  form->Settings.User.FlagViewSchTime = 1;
  // With no content, the header alone is 15 bytes, and both offsets point at its end, 0x000F.
  EXPECT_EQ(build(0), Hex("00 0000 03 0000 00 000F 000F 0000 0000"));
}

TEST_F(ScheduleFileTest, BoardLargerThanAPictureIsRefused) {
  // A board of 41 × 16 modules is refused with one box whose text must contain 640, and the output
  // is left empty.
  form->Settings.Main.ModuleWidth = 41;
  form->Settings.Main.ModuleHeight = 16;
  addRow(0, "one.lag");
  BuildScheduleTable(*form);
  testenv::QueueAnswer(MessageYes);
  EXPECT_EQ(MakeScheduleFile(*form, 0), 0);
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains("640")) << boxes[0].text.toStdString();
  EXPECT_EQ(readFile("SD_Memory/SCHED000.OVL").size(), 0);
}

TEST_F(ScheduleFileTest, FolderInTheWayIsAFailure) {
  // A folder at the output path stops the file from being written, and MakeScheduleFile returns 0.
  QDir().mkpath(path("SD_Memory/SCHED000.OVL"));
  addRow(0, "one.lag");
  BuildScheduleTable(*form);
  EXPECT_EQ(MakeScheduleFile(*form, 0), 0);
}

TEST_F(ScheduleFileTest, TablesAreFreedWithTheUploadTables) {
  twoImagesAndAnAnimation();
  BuildScheduleTable(*form);
  EXPECT_EQ(form->BoardFiles.Tables.BoardScheduleEntryCount(), 3);
  // FreeUploadTables also empties the schedule entries and the split-zone count.
  form->FreeUploadTables();
  EXPECT_EQ(form->BoardFiles.Tables.BoardScheduleEntryCount(), 0);
  EXPECT_EQ(form->BoardFiles.Tables.SplitZoneEntryCount, 0);
}

TEST_F(ScheduleFileTest, MainWindowPlanesFollowDirect) {
  QImage img(16, 16, QImage::Format_RGB888);
  img.fill(Qt::black);
  // The single lit pixel lets each check locate exactly one set bit in the planes.
  img.setPixelColor(0, 1, Qt::red);  // second row of the left column
  const auto& planes = form->BoardFiles.PlaneBuffer;
  form->Settings.Main.Direct = 1;
  // Direct 1 stores rows one after another, so the pixel at row 1 sets byte 2.
  ASSERT_TRUE(EncodeToPlaneBuffer(*form, img, 0, 0, 1, 1, false));
  EXPECT_EQ(planes[2], 1);  // row order: byte 2 starts the second row
  EXPECT_EQ(planes[0], 0);
  form->Settings.Main.Direct = 0;
  // Direct 0 with the last argument true puts the red pixel in the plane kPlaneSlotBytes further
  // on, as bit 1 of byte 0.
  ASSERT_TRUE(EncodeToPlaneBuffer(*form, img, 0, 0, 1, 1, true));
  EXPECT_EQ(planes[0], 0);  // swapped: the red pixel lights the green plane
  EXPECT_EQ(planes[kPlaneSlotBytes], 2);  // column order: bit 1 of byte 0
  QString why;
  // A 32 × 21 area is refused, and the reason comes back in the optional string.
  EXPECT_FALSE(EncodeToPlaneBuffer(*form, img, 0, 0, 32, 21, false, &why));
  EXPECT_FALSE(why.isEmpty());
}

}  // namespace

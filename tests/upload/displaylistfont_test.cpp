// The display-list send, the board font upload, the colour form and the hidden function keys,
// against the board emulator over loopback TCP and a pseudo-terminal.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "lang/langtexts.h"
#include "link/boardlistfile.h"
#include "link/commands.h"
#include "link/tformuserset.h"
#include "shell/messageform.h"
#include "textimage/filenames.h"
#include "upload/colorform.h"
#include "upload/displaylist.h"
#include "upload/fontupload.h"
#include "upload/tformfont.h"
#include "upload/tformqiraimage.h"
#include "upload/uploaddialogparts.h"
#include "uploadfixture.h"

namespace {

using namespace uploadtest;

// A key pressed and released on a control, as the window system delivers it.
void PressKey(QWidget* w, int key) {
  // Delivers the press and then the release synchronously to the widget through sendEvent, without
  // the event queue, so the effect is visible as soon as the call returns.
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// The payload bytes run 1..200 and are never zero, so any zero padding a segment carries stands
// out from the data.
TEST(DisplayListParts, SegmentsFollowTheBlockCountAndTheLastSegmentRule) {
  struct Case {
    int length, packet;
    std::vector<int> sizes;
  };
  // Expected shapes: 58 bytes at 1024 stay one 58-byte segment; 600 at 512 give 512 and 88. 1100
  // at 512 are 3 blocks raised to 4: the third is 76 bytes of data padded with zeros to 512, and
  // the added last one is 76 zero bytes, 1100 mod 512.
  for (const Case& c : {Case{58, 1024, {58}}, Case{600, 512, {512, 88}}, Case{1100, 512, {512, 512, 512, 76}},
                        Case{2048, 1024, {1024, 1024}}}) {
    QByteArray payload(c.length, '\0');
    for (int i = 0; i < c.length; ++i) payload[i] = char(i % 200 + 1);
    const int count = displaylist::SegmentCount(c.length, c.packet);
    ASSERT_EQ(count, int(c.sizes.size())) << c.length;
    for (int m = 0; m < count; ++m) {
      const QByteArray s = displaylist::Segment(payload, m, count, c.packet);
      EXPECT_EQ(s.size(), c.sizes[size_t(m)]) << c.length << " " << m;
      // Each segment starts with the payload bytes from m times the packet size, as many as
      // remain, and ends with zeros; for the added last segment no data remains, so it is all
      // zeros.
      const QByteArray expected = payload.mid(qsizetype(m) * c.packet, s.size());
      EXPECT_EQ(s.left(expected.size()), expected);
      EXPECT_EQ(s.mid(expected.size()), QByteArray(s.size() - expected.size(), '\0'));
    }
  }
}

TEST(FontParts, SectionBlocksBitOrderAndImages) {
  struct Case {
    int section;
    int64_t size;
    int packet, blocks;
  };
  // A 16-byte header counts for nothing here: section 2 of 16 bytes gives 0 blocks and of 17 bytes
  // gives 1. The cases expect section 0 to take 2 blocks at either size, and section 4 to need
  // twice as many at 512 as at 1024.
  for (const Case& c : {Case{0, 16 + 4096, 1024, 2}, Case{0, 16, 512, 2}, Case{1, 16 + 11520, 1024, 12},
                        Case{2, 17, 1024, 1}, Case{2, 16 + 9000, 1024, 8}, Case{2, 16, 1024, 0},
                        Case{3, 16 + 4096, 1024, 4}, Case{4, 16 + 40000, 1024, 16}, Case{4, 16 + 40000, 512, 32}})
    EXPECT_EQ(fontupload::SectionBlocks(c.section, c.size, c.packet), c.blocks) << c.section << " " << c.size;
  // ReverseBits mirrors a byte: 0x12 is 00010010, read backwards 01001000, that is 0x48.
  EXPECT_EQ(fontupload::ReverseBits(0x12), 0x48);
  EXPECT_EQ(fontupload::ReverseBits(0x80), 0x01);
  EXPECT_EQ(fontupload::ReverseBits(0xF0), 0x0F);
  // Sixteen header bytes of 0x77 that must not appear, then three data bytes of 0x12.
  QByteArray file(16, char(0x77));
  file += QByteArray(3, char(0x12));
  const QByteArray image = fontupload::SectionImage(file, 1, 512);
  EXPECT_EQ(image.size(), 512);
  // The header is skipped, the three data bytes are bit-reversed to 0x48, and the rest of the
  // 512-byte image is zero.
  EXPECT_EQ(image.left(4), Hex("48 48 48 00"));
  // NamePart cuts after the last separator of either kind, so Windows and Unix paths both reduce
  // to the file name.
  EXPECT_EQ(FileNames::NamePart("C:\\Fonts\\A.fnt"), "A.fnt");
  EXPECT_EQ(FileNames::NamePart("/x/y\\B.fnt"), "B.fnt");
}

class DisplayListTest : public UploadTest {
 protected:
  // A picture, an animation and a two-page text image on a 6 x 2 board.
  void threeRowList(int copySize) {
    // A 6 x 2 board; with SendInforImage set, the copy BLOCK001.OVL of the given size goes out
    // after BLOCK000.OVL's 1500 bytes.
    auto& m = form().Settings.Main;
    m.ModuleWidth = 6;
    m.ModuleHeight = 2;
    addRow(3, "p.bmp");
    addRow(4, "a.ovl");
    addAnimation("a.ovl", 100);
    addLayout("t.rbc", 0, 0);
    addRow(0, "t.lag", 2);
    writeSd("BLOCK000.OVL", 1500);
    copy_ = writeSd("BLOCK001.OVL", copySize);
    form().Settings.Main.SendInforImage = 1;
  }
  // A send to the board that fails with one box, which is answered: that box.
  MessageBoxRequest failedSendBox() {
    // The failure box is answered Yes ahead of time; the helper expects exactly one box and hands
    // it back, or an empty request if none appeared.
    testenv::QueueAnswer(MessageYes);
    EXPECT_TRUE(openTcp());
    EXPECT_EQ(SendDisplayList(form(), true, 1, 0).outcome, UploadOutcome::Failed);
    form().CloseLink(true);
    const auto boxes = testenv::TakeShownBoxes();
    EXPECT_EQ(boxes.size(), 1u);
    return boxes.empty() ? MessageBoxRequest{} : boxes.back();
  }
  QByteArray copy_;
};

TEST_F(DisplayListTest, ListFrameFileAndCopyInOneRunningSequence) {
  threeRowList(2049);
  ASSERT_TRUE(openTcp());
  const UploadResult result = SendDisplayList(form(), true, 1, 0);
  form().CloseLink(true);
  EXPECT_EQ(result.outcome, UploadOutcome::Done);
  EXPECT_TRUE(result.confirmed);

  const auto lists = framesOf(CmdDisplayListBlock);
  ASSERT_EQ(lists.size(), 1u);
  const QByteArray& y = lists[0].payload;
  // The two bytes before the list are the segment count (1) and this segment's number (0).
  EXPECT_EQ(y.left(2), Hex("01 00"));  // one segment, number 0
  ASSERT_EQ(y.size() - 2, 58);
  const QByteArray list = y.mid(2);
  EXPECT_EQ(Be16(list, 0), 3);         // rows
  EXPECT_EQ(Be16(list, 2), 3);         // frame packets: ceil(3 x 768 / 1024)
  EXPECT_EQ(Be16(list, 4), 15 + 39);   // the animation items follow the records at once
  EXPECT_EQ(uint8_t(list[6]), 1);
  // 2049 bytes at 1024 per packet need 3 packets.
  EXPECT_EQ(Be16(list, 7), 3);         // the copy's packets
  EXPECT_EQ(Be16(list, 54), 3);        // the item: frame count of the animation ...
  EXPECT_EQ(Be16(list, 56), 0);        // ... and its first packet

  // Running numbers go on from one file to the next, the selector names the file (0 or 1), and the
  // index counts within it: BLOCK001.OVL's blocks are running 2..4 with index 0..2.
  const auto blocks = blocksOf(CmdBlockFileBlock);
  ASSERT_EQ(blocks.size(), 5u);  // 2 of BLOCK000.OVL, 3 of BLOCK001.OVL
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(blocks[size_t(i)].running, i);
    EXPECT_EQ(blocks[size_t(i)].selector, i < 2 ? 0 : 1);
    EXPECT_EQ(blocks[size_t(i)].index, i < 2 ? i : i - 2);
  }
  QByteArray sent;
  for (int i = 2; i < 5; ++i) sent += blocks[size_t(i)].data;
  EXPECT_EQ(sent.left(2049), copy_);
  // The three copy blocks hold 3072 bytes, so the last 1023 past the file's 2049 are zeros.
  EXPECT_EQ(sent.mid(2049), QByteArray(3 * 1024 - 2049, '\0'));
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(DisplayListTest, HalfKilobyteLinkRaisesAnOddBlockCount) {
  // Packet kind 0 means 512-byte blocks.
  form().Settings.Main.PacketKind = 0;
  threeRowList(2049);
  ASSERT_TRUE(openTcp());
  EXPECT_EQ(SendDisplayList(form(), true, 1, 0).outcome, UploadOutcome::Done);
  form().CloseLink(true);
  std::vector<Block> copy;
  for (const Block& b : blocksOf(CmdBlockFileBlock))
    if (b.selector == 1) copy.push_back(b);
  // 2049 bytes are 4 x 512 plus 1, so 5 blocks, an odd count raised to 6; the added block is all
  // zeros.
  ASSERT_EQ(copy.size(), 6u);
  EXPECT_EQ(copy.front().running, 4);  // after BLOCK000.OVL's 1500 bytes: 3 blocks raised to 4
  EXPECT_EQ(copy.back().data, QByteArray(512, '\0'));
  const QByteArray list = framesOf(CmdDisplayListBlock).at(0).payload.mid(2);
  EXPECT_EQ(Be16(list, 7), 6);
}

TEST_F(DisplayListTest, MissingCopyShowsItsBoxAndSendsNothing) {
  threeRowList(10);
  // With the copy gone, the send must stop at its box before the list frame goes out.
  QFile::remove(path("SD_Memory/BLOCK001.OVL"));
  const MessageBoxRequest box = failedSendBox();
  EXPECT_TRUE(box.text.contains("BLOCK001.OVL")) << box.text.toStdString();
  EXPECT_TRUE(framesOf(CmdDisplayListBlock).empty());
}

// Running block numbers travel in 16 bits: a send that needs more than 65,535 of them is
// refused before anything goes out, as the schedule upload is. The copies are sparse files.
TEST_F(DisplayListTest, MoreBlocksThanTheRunningNumberHoldsAreRefusedBeforeAnythingIsSent) {
  struct Case {
    int packetKind;
    qint64 copySize;
    bool refused;
  };
  // BLOCK000.OVL (1500 bytes) takes 2 blocks of 1024 bytes, or 3 of 512 raised to 4.
  const Case cases[] = {
      {1, 64LL << 20, true},          // 65536 + 2
      {1, (64LL << 20) + 1, true},    // 65537 + 2
      {1, 65533LL * 1024, false},     // 65533 + 2 = 65535
      {1, 65533LL * 1024 + 1, true},  // 65534 + 2
      {0, (32LL << 20) + 1, true},    // 65537 raised to 65538, + 4
      {0, 65530LL * 512, false},      // 65530 + 4 = 65534
      {0, 65531LL * 512, true},       // 65531 raised to 65532, + 4
  };
  // The list's file name supplies the name in the log line checked below.
  form().Settings.Main.BlockImageFileName[0] = path("Data/Sch/BlockImg.ov1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copySize);
    // The row count is reset so that threeRowList builds the same three rows afresh in each case,
    // not on top of the last.
    form().Schedule.ScheduleRowCount = 0;
    form().Settings.Main.PacketKind = c.packetKind;
    threeRowList(10);
    QFile copy(path("SD_Memory/BLOCK001.OVL"));
    // QFile::resize grows the copy to the case's size without writing its data.
    ASSERT_TRUE(copy.resize(c.copySize));
    // Frames and log from the last case are cleared, so each case's counts see only its own send.
    board_->clearFrames();
    form().RichEditLog->clear();
    // A send that is not refused ends at its first segment, which the board refuses.
    board_->setMode(BoardEmulator::Mode::Refuse);
    const MessageBoxRequest box = failedSendBox();
    // A send that is not refused gets exactly its first list frame out before the board refuses
    // it; a refused one sends nothing at all.
    EXPECT_EQ(framesOf(CmdDisplayListBlock).size(), c.refused ? 0u : 1u);
    EXPECT_TRUE(blocksOf(CmdBlockFileBlock).empty());
    if (c.refused) {
      EXPECT_EQ(box.text, "\r\nSchedule List Transmission failure\r\n");
      EXPECT_TRUE(LogTexts(form()).contains(" Block Schedule List(BlockImg.ov1) [FAIL]")) << LogTexts(form()).join('|').toStdString();
    }
  }
}

// The dialog refuses such a list before it opens a link: the boards are not even stopped.
TEST_F(DisplayListTest, TheDialogRefusesATooLargeListBeforeItStopsTheBoard) {
  form().Settings.Main.PacketKind = 0;
  board_->setMode(BoardEmulator::Mode::Refuse);  // a send would end at the first frame
  for (int i = 0; i < 2; ++i) addRow(3, "p.bmp");
  addRow(4, "big.ovl");
  addAnimation("big.ovl", 100);
  QFile animation(path("Data/Video/big.ovl"));
  // 32 MiB plus one byte at 512 per block is 65537 blocks, raised to 65538, more than the 16-bit
  // running number holds.
  ASSERT_TRUE(animation.resize((32LL << 20) + 1));
  QByteArray list;
  for (int i = 0; i < form().Schedule.ScheduleRowCount; ++i) list += form().Schedule.ScheduleTable[size_t(i)].toBytes();
  writeFile("Data/Sch/BlockImg.ov1", list);
  form().Settings.Main.BlockImageFileName[0] = path("Data/Sch/BlockImg.ov1");
  TFormQIRAImage dialog(form(), &form());
  testenv::QueueAnswer(MessageYes);
  dialog.BtnSendClick();
  // The dialog has already built the copy from the animation, at full size, before it refuses.
  EXPECT_EQ(QFileInfo(path("SD_Memory/BLOCK001.OVL")).size(), (32LL << 20) + 1);
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nSchedule List Transmission failure\r\n");
  EXPECT_TRUE(board_->frames().empty());
  // No connection was made to the board, so it was not stopped.
  EXPECT_EQ(board_->connectionCount(), 0);
  // The refusal leaves SendInforImage at 0 and the dialog and its Send button enabled for another
  // try.
  EXPECT_EQ(form().Settings.Main.SendInforImage, 0);
  EXPECT_TRUE(dialog.isEnabled() && dialog.BtnSend->isEnabled());
}

// The whole dialog send: stop, list, blocks, start; the flags are cleared afterwards.
TEST_F(DisplayListTest, DialogSendStopsSendsAndStartsTheBoard) {
  form().show();
  addRow(3, "p.bmp");
  QByteArray file = form().Schedule.ScheduleTable[0].toBytes();
  writeFile("Data/Sch/BlockImg.ov1", file);
  // The setting holds an old Windows path; the dialog shows the same file name under Data/Sch.
  form().Settings.Main.BlockImageFileName[0] = "C:\\old\\BlockImg.ov1";
  TFormQIRAImage dialog(form(), &form());
  EXPECT_EQ(dialog.eBlockImg->text(), path("Data/Sch/BlockImg.ov1"));
  dialog.BtnSendClick();
  std::vector<uint8_t> commands;
  for (const BoardFrame& f : board_->frames()) commands.push_back(f.command);
  ASSERT_GE(commands.size(), 4u);
  // The first frame is a run command with 02 and the last one with 01; the list frame comes
  // directly after the first.
  EXPECT_EQ(commands.front(), CmdDisplayRun);
  EXPECT_EQ(board_->frames().front().payload.left(1), Hex("02"));
  EXPECT_EQ(commands[1], CmdDisplayListBlock);
  EXPECT_EQ(commands.back(), CmdDisplayRun);
  EXPECT_EQ(board_->frames().back().payload.left(1), Hex("01"));
  EXPECT_EQ(form().Settings.Main.SendInforImage, 0);
  EXPECT_EQ(form().Schedule.SendInforImageFlags, 0);
  EXPECT_TRUE(dialog.isEnabled());
  EXPECT_TRUE(form().TransferForm.isNull());
  // The send cleared SendInforImageFlags; OK sets it to 1 again.
  dialog.BitBtnOkClick();
  EXPECT_EQ(form().Schedule.SendInforImageFlags, 1);
}

// The list the dialog names is the only thing its Send sends: a list that is missing, or that
// cannot be read, is named in the file-not-found box before anything is built or sent, and the
// schedule open in the main window never goes out in its place.
TEST_F(DisplayListTest, AListThatIsMissingOrCannotBeReadSendsNothing) {
  addRow(3, "p.bmp");  // the open schedule
  writeFile("SD_Memory/BLOCK000.OVL", "from an earlier build");
  // A bare name, which the dialog is expected to look for in Data/Sch, where the second pass puts
  // a folder in its place.
  form().Settings.Main.BlockImageFileName[0] = "BlockImg.ov1";
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "a folder in the list's place" : "no list");
    if (folder) {
      ASSERT_TRUE(QDir().mkpath(path("Data/Sch/BlockImg.ov1")));
    }
    // BLOCK000.OVL from an earlier build must be unchanged afterwards: nothing is rebuilt.
    const QByteArray before = readFile("SD_Memory/BLOCK000.OVL");
    TFormQIRAImage dialog(form(), &form());
    testenv::QueueAnswer(MessageYes);
    dialog.BtnSendClick();
    const auto boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "\r\nBlockImg.ov1 No file found.\r\n");
    EXPECT_TRUE(board_->frames().empty());
    EXPECT_EQ(board_->connectionCount(), 0);
    EXPECT_EQ(readFile("SD_Memory/BLOCK000.OVL"), before);
    // No SCHED001.OVL appears, so the open schedule was not built for sending instead.
    EXPECT_FALSE(QFileInfo::exists(path("SD_Memory/SCHED001.OVL")));
    EXPECT_TRUE(LogTexts(form()).filter("[OK]").isEmpty()) << LogTexts(form()).join('|').toStdString();
    EXPECT_TRUE(dialog.isEnabled() && dialog.BtnSend->isEnabled());
    EXPECT_EQ(form().Settings.Main.SendInforImage, 0);
  }
}

// A picture of the list that is there but cannot be read has its own box, which names it and
// says why; the send adds no "Can't save file." after it and sends nothing.
TEST_F(DisplayListTest, APictureThatCannotBeReadHasItsOwnBoxAlone) {
  // A text file with a ".jpg" name, present on disk but not decodable as a picture.
  writeFile("Data/Image/cut.jpg", "just some text");
  addRow(3, "cut.jpg");
  writeFile("Data/Sch/BlockImg.ov1", form().Schedule.ScheduleTable[0].toBytes());
  form().Settings.Main.BlockImageFileName[0] = "BlockImg.ov1";
  TFormQIRAImage dialog(form(), &form());
  testenv::QueueAnswer(MessageYes);
  dialog.BtnSendClick();
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\ncut.jpg Can't read file.\r\n");
  EXPECT_TRUE(board_->frames().empty());
  EXPECT_EQ(board_->connectionCount(), 0);
  EXPECT_TRUE(dialog.isEnabled() && dialog.BtnSend->isEnabled());
}

class FontTest : public UploadTest {
 protected:
  // Writes a font of a 16-byte header of 0x55 followed by dataBytes bytes of the fill into
  // Sys/Font, and returns its bytes.
  QByteArray font(const QString& name, int dataBytes, char fill) {
    QByteArray bytes(16, char(0x55));
    bytes += QByteArray(dataBytes, fill);
    writeFile("Sys/Font/" + name, bytes);
    return bytes;
  }
};

// Three sections over a pseudo-terminal and over TCP: block numbers, sections, bit order.
class FontSections : public FontTest, public testing::WithParamInterface<bool> {};

TEST_P(FontSections, ThreeSectionsNumberedOnWithBitsReversed) {
  testenv::PtyPair pty;
  // The false parameter swaps the TCP board for an emulator served over the pseudo-terminal.
  if (!GetParam()) {
    board_ = std::make_unique<BoardEmulator>(options());
    ASSERT_NO_FATAL_FAILURE(serveSerialBoard(pty, *board_, 6));
  }
  // A, K and U expect 2, 12 and 3 blocks, 17 in all, numbered 0..16 with selectors 0, 1 and 2.
  font("A.fnt", 4096, char(0x12));
  font("K.fnt", 11520, char(0x80));
  font("U.fnt", 3 * 1024, char(0x01));
  auto& names = form().Settings.Main.ASCIIFontFileName;
  // Names in several path forms are all expected to resolve by their file name under Sys/Font; the
  // fourth name is empty.
  names = {"C:\\Fonts\\A.fnt", "K.fnt", "/elsewhere/U.fnt", "", ""};
  TFormFont dialog(form(), &form());
  EXPECT_EQ(dialog.eASCIIFont->text(), path("Sys/Font/A.fnt"));
  EXPECT_TRUE(dialog.eASCII2Font->text().isEmpty());
  EXPECT_FALSE(dialog.gbExtension->isEnabled());
  dialog.BtnSendClick();

  const auto blocks = blocksOf(CmdFontBlock);
  ASSERT_EQ(blocks.size(), 17u);
  for (int n = 0; n < 17; ++n) {
    const Block& b = blocks[size_t(n)];
    EXPECT_EQ(b.running, n);
    EXPECT_EQ(b.selector, n < 2 ? 0 : n < 14 ? 1 : 2) << n;
    EXPECT_EQ(b.index, n < 2 ? n : n < 14 ? n - 2 : n - 14) << n;
    EXPECT_EQ(b.data.size(), 1024);
  }
  // Block 0 is A's 0x12 bytes, each reversed to 0x48.
  EXPECT_EQ(blocks[0].data, QByteArray(1024, char(0x48)));
  // K's 11520 bytes leave 256 for its twelfth block, 11520 - 11 x 1024; their 0x80 bytes reversed
  // are 0x01, followed by 768 zeros.
  EXPECT_EQ(blocks[13].data.left(256), QByteArray(256, char(0x01)));
  EXPECT_EQ(blocks[13].data.mid(256), QByteArray(768, '\0'));
  // U's 0x01 bytes reversed give 0x80.
  EXPECT_EQ(blocks[16].data, QByteArray(1024, char(0x80)));
  const QStringList lines = uploadLines();
  EXPECT_EQ(lines.filter("QIRA Font - A.fnt, K.fnt, U.fnt").size(), 1) << lines.join("\n").toStdString();
  EXPECT_EQ(lines.filter("Font Image [OK]").size(), 17);
  EXPECT_EQ(lines.filter("QIRA Font Transmission complete [OK]").size(), 1) << lines.join("\n").toStdString();
  EXPECT_TRUE(dialog.isEnabled());
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Links, FontSections, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Tcp" : "PseudoTerminal"; });

TEST_F(FontTest, DividedDisplayGetsEveryBlockAtTheBroadcastAddressUnconfirmed) {
  font("A.fnt", 10, 1);
  font("K.fnt", 10, 1);
  font("U.fnt", 0, 1);
  form().Settings.Main.ASCIIFontFileName = {"A.fnt", "K.fnt", "U.fnt", "", ""};
  form().Settings.User.FlagMultiComm = 2;
  form().Settings.Main.DivPort1[0] = "127.0.0.1";
  TFormFont dialog(form(), &form());
  dialog.BtnSendClick();
  const auto blocks = framesOf(CmdFontBlock);
  // The test expects A's 2 and K's 12 blocks, 14 in all, even though each file holds only 10 data
  // bytes.
  ASSERT_EQ(blocks.size(), 14u);  // the empty user font adds no section
  // On a divided display every block goes to the broadcast address 0xF0, and the completion line
  // says UNCONFIRMED.
  for (const BoardFrame& f : blocks) EXPECT_EQ(f.address, 0xF0);
  EXPECT_EQ(uploadLines().filter("QIRA Font Transmission complete [UNCONFIRMED]").size(), 1)
      << uploadLines().join("\n").toStdString();
}

TEST_F(FontTest, AFontShorterThanItsHeaderIsRefused) {
  font("A.fnt", 100, 1);
  font("K.fnt", 100, 1);
  // Ten bytes, fewer than the 16-byte header, so nothing can be sent and one read-failure box
  // appears.
  writeFile("Sys/Font/U.fnt", QByteArray(10, 'x'));
  form().Settings.Main.ASCIIFontFileName = {"A.fnt", "K.fnt", "U.fnt", "", ""};
  TFormFont dialog(form(), &form());
  testenv::QueueAnswer(MessageYes);
  dialog.BtnSendClick();
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nCan't read file.\r\n");
  EXPECT_TRUE(framesOf(CmdFontBlock).empty());
  EXPECT_TRUE(dialog.isEnabled());
}

TEST_F(FontTest, EmptyHangulPathShowsTheNotFoundBox) {
  font("A.fnt", 100, 1);
  form().Settings.Main.ASCIIFontFileName = {"A.fnt", "", "", "", ""};
  TFormFont dialog(form(), &form());
  testenv::QueueAnswer(MessageYes);
  dialog.BtnSendClick();
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The box names the empty path, which leaves only the leading space before the message.
  EXPECT_EQ(boxes[0].text, "\r\n No file found.\r\n");
  EXPECT_TRUE(framesOf(CmdFontBlock).empty());
}

TEST_F(FontTest, BrowsePickSetsEditAndSettingAtOnce) {
  TFormFont dialog(form(), &form());
  OpenFileRequest seen;
  // Replaces the file chooser with one that records the request and picks a fixed path.
  ChooseUploadFile = [&](QWidget*, const OpenFileRequest& r) {
    seen = r;
    return QStringLiteral("/fonts/New.fnt");
  };
  dialog.sbUF2Path->setEnabled(true);
  // The clicked button decides the slot: sbUF2Path writes the fifth font name, in the edit and in
  // the settings at once, and the chooser opens in Sys/Font.
  dialog.sbAFPathClick(dialog.sbUF2Path);
  EXPECT_EQ(seen.folder, path("Sys/Font"));
  EXPECT_EQ(dialog.eUser2Font->text(), "/fonts/New.fnt");
  EXPECT_EQ(form().Settings.Main.ASCIIFontFileName[4], "/fonts/New.fnt");
  // An empty answer stands for a cancelled pick and must change no setting.
  ChooseUploadFile = [](QWidget*, const OpenFileRequest&) { return QString(); };
  dialog.sbAFPathClick(dialog.sbAFPath);
  EXPECT_EQ(form().Settings.Main.ASCIIFontFileName[4], "/fonts/New.fnt");
}

class ColourFormTest : public UploadTest {};

TEST_F(ColourFormTest, DividedDisplayGetsTheFormOnceAtTheBroadcastAddress) {
  QByteArray colours(100, '\0');
  // The colour file holds bytes 1..100, so the bytes that were sent can be traced to their
  // positions.
  for (int i = 0; i < 100; ++i) colours[i] = char(i + 1);
  writeFile("Sys/TextColor.dat", colours);
  form().Settings.User.FlagMultiComm = 2;
  form().Settings.Main.DivPort1[0] = "127.0.0.1";
  SendFormClick(form());
  const auto forms = framesOf(CmdDisplayForm);
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].address, 0xF0);
  // The form's last 96 payload bytes are the first 96 of the file.
  EXPECT_EQ(forms[0].payload.right(96), colours.left(96));
  EXPECT_TRUE(form().SendForm->isEnabled());
}

TEST_F(ColourFormTest, EveryBoardOfTheListWhateverIsChosenAndARedLineForTheUnreachable) {
  std::array<std::unique_ptr<BoardEmulator>, 2> live;
  for (auto& b : live) {
    b = std::make_unique<BoardEmulator>(options());
    ASSERT_TRUE(b->listenTcp());
  }
  // An emulator that listened and then closed leaves a port with nothing behind it, for the
  // unreachable board.
  quint16 deadPort = 0;
  {
    BoardEmulator gone(options());
    ASSERT_TRUE(gone.listenTcp());
    deadPort = gone.tcpPort();
  }
  const QString ports[] = {QString::number(live[0]->tcpPort()), QString::number(deadPort),
                           QString::number(live[1]->tcpPort())};
  const char* names[] = {"North", "South", "West"};
  QByteArray file;
  for (int i = 0; i < 3; ++i) {
    BoardRecord r;
    // The three boards are at addresses 05, 06 and 07, with the live ones on North and West.
    ASSERT_TRUE(BoardRecord::setText(r.BoardName, names[i]) && BoardRecord::setText(r.GroupName, "East") &&
                BoardRecord::setText(r.ComOrIp, "127.0.0.1") && BoardRecord::setText(r.BaudOrPort, ports[i]) &&
                BoardRecord::setText(r.BoardAddr, QString::number(5 + i).rightJustified(2, '0')) &&
                BoardRecord::setText(r.ModuleWidthText, "01") && BoardRecord::setText(r.ModuleHeightText, "01"));
    r.LinkKind = BoardRecord::LinkLan;
    file += r.serialize();
  }
  writeFile("Sys/Boards.ssf", file);
  auto* list = new TFormUserSet(&form());
  ASSERT_EQ(list->LoadBoardTable(path("Sys/Boards.ssf")), 1);
  form().Settings.User.FlagMultiComm = 1;
  form().Settings.User.SvrCommOpenDly = 300;
  form().cbSign->clear();
  form().cbSign->addItems({"North", "South", "West", "East"});
  // Only North is chosen, yet both live boards are expected to get one form each, at their own
  // addresses 5 and 7.
  form().cbSign->setCurrentIndex(0);  // one board chosen: the form still goes to all
  SendFormClick(form());
  EXPECT_EQ(live[0]->frames().size(), 1u);
  EXPECT_EQ(live[1]->frames().size(), 1u);
  EXPECT_EQ(live[0]->frames().at(0).address, 5);
  EXPECT_EQ(live[1]->frames().at(0).address, 7);
  // Each red log line must name South, the unreachable board, and there must be at least one.
  int red = 0;
  for (const auto& e : LogEntries(form()))
    if (e.colour == QColor(Qt::red)) {
      ++red;
      EXPECT_TRUE(e.text.startsWith("South : ")) << e.text.toStdString();
    }
  EXPECT_GE(red, 1);
  delete FormUserSet;
}

TEST_F(ColourFormTest, FunctionKeysShowAndHideTheHiddenControls) {
  form().show();
  QWidget* focus = form().cbSign;
  EXPECT_FALSE(form().SendForm->isVisible());
  // F6 toggles SendForm; F3 pressed twice shows BReset and F4 hides it; F9 flips NPLCSet from
  // whatever state it had.
  PressKey(focus, Qt::Key_F6);
  EXPECT_TRUE(form().SendForm->isVisible());
  PressKey(focus, Qt::Key_F6);
  EXPECT_FALSE(form().SendForm->isVisible());
  PressKey(focus, Qt::Key_F3);
  PressKey(focus, Qt::Key_F3);
  EXPECT_TRUE(form().BReset->isVisible());
  PressKey(focus, Qt::Key_F4);
  EXPECT_FALSE(form().BReset->isVisible());
  const bool plc = form().NPLCSet->isVisible();
  PressKey(focus, Qt::Key_F9);
  EXPECT_NE(form().NPLCSet->isVisible(), plc);
}

TEST_F(ColourFormTest, MenuItemsOpenTheDialogs) {
  for (QAction* item : {form().mmQIRAImage, form().mmFont}) {
    bool seen = false;
    // The zero-delay timer fires once the dialog's modal loop is running; it records that a dialog
    // is open and accepts it, so trigger returns.
    QTimer::singleShot(0, &form(), [&] {
      seen = form().OpenDisplayListDialog != nullptr || form().OpenBoardFontDialog != nullptr;
      if (form().OpenDisplayListDialog) QMetaObject::invokeMethod(reinterpret_cast<QObject*>(QApplication::activeModalWidget()), "accept");
      else if (QWidget* w = QApplication::activeModalWidget()) QMetaObject::invokeMethod(w, "accept");
    });
    item->trigger();
    EXPECT_TRUE(seen);
    // After the dialog closes, both open-dialog pointers must be cleared.
    EXPECT_EQ(form().OpenDisplayListDialog, nullptr);
    EXPECT_EQ(form().OpenBoardFontDialog, nullptr);
  }
}

// Pictures of both dialogs in both languages when ORVELKAM_SHOTS names a folder.
TEST_F(ColourFormTest, Screenshots) {
  const QString folder = QString::fromLocal8Bit(qgetenv("ORVELKAM_SHOTS"));
  if (folder.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS is not set";
  form().show();
  form().Settings.User.FlagMultiComm = 1;
  form().Settings.Main.ExtensionFont = 1;
  for (LangSet set : {LangSet::Korean, LangSet::English}) {
    for (const LangEntry& e : LangEntries())
      if (!e.isFileType() && e.builtIn(set)) form().Lang.LangTable[e.slot] = QString::fromUtf8(e.builtIn(set));
    const QString tag = set == LangSet::Korean ? "-ko.png" : "-en.png";
    auto shoot = [&](QWidget& d, const QString& name) {
      d.show();
      // Lets the pending show and paint events run before the picture is taken.
      for (int i = 0; i < 20; ++i) QApplication::processEvents();
      // The offscreen platform has no screen to grab from, so there the widget paints itself into
      // the picture.
      const bool display = QGuiApplication::platformName() != QLatin1String("offscreen");
      const QPixmap shot = display ? d.screen()->grabWindow(0, d.frameGeometry().x(), d.frameGeometry().y(),
                                                             d.frameGeometry().width(), d.frameGeometry().height())
                                   : d.grab();
      EXPECT_TRUE(shot.save(folder + "/" + name + tag));
      d.hide();
    };
    TFormQIRAImage list(form(), &form());
    shoot(list, "displaylist");
    TFormFont fonts(form(), &form());
    shoot(fonts, "font");
  }
}

}  // namespace

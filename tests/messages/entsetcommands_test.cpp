// The message dialog's board commands against board emulators: the RAM store control to the
// targets of every link mode, and the service commands over the single link as it stands.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "link/boardrecord.h"
#include "link/commands.h"
#include "link/linkfixture.h"
#include "link/logreader.h"
#include "messages/tformentset.h"
#include "messagelinkfixture.h"
#include "support/boardemulator.h"

namespace {

using linktest::Hex;
using linktest::LogEntries;
using testenv::BoardEmulator;

// Each test gets a fresh dialog built on the fixture's main window after the wait times and module
// size are set. The dialog is destroyed in TearDown before the base fixture's own tear-down runs.
class EntSetCommandTest : public messagetest::MessageLinkTest {
 protected:
  void SetUp() override {
    MessageLinkTest::SetUp();
    auto& u = form().Settings.User;
    // Three seconds gives a live emulator ample time to answer. Tests that make a board silent
    // lower CommWaitingTime to 200 so that the failed wait ends quickly.
    u.CommWaitingTime = 3000;
    u.CommDelayTime = 50;
    u.SvrCommOpenDly = 3000;
    form().Settings.Main.ModuleWidth = 6;
    form().Settings.Main.ModuleHeight = 2;
    dialog_ = std::make_unique<TFormEntSet>(&form());
    // FormCreate is called by hand after construction. The service-command test relies on the time
    // box already reading "10" once it has run.
    dialog_->FormCreate();
  }
  void TearDown() override {
    // The dialog was built on form(), so it is reset ahead of MessageLinkTest::TearDown.
    dialog_.reset();
    MessageLinkTest::TearDown();
  }
  // The link as a previous command left it: the service commands send over it without opening.
  void leaveLinkAt(const BoardEmulator& board, int address) {
    singleTcp(board, address);
    // singleTcp only fills the settings. Pointing ClientSocket1 at the emulator as well gives the
    // service commands, which send without opening the link, an address and port already in place.
    link().ClientSocket1.setAddress("127.0.0.1");
    link().ClientSocket1.setPort(board.tcpPort());
  }
  // Writes count files named Sys/UserFont000.fnt upward, with the index zero-padded to three
  // digits, so i = 7 gives UserFont007.fnt. Every byte of file i is i + 1, so each glyph can be
  // recognised inside a block: file 0 is all 0x01, file 31 all 0x20 and file 32 all 0x21.
  void writeGlyphs(int count, int size = 32) {
    QDir().mkpath(path("Sys"));
    for (int i = 0; i < count; ++i) {
      QByteArray glyph(size, static_cast<char>(i + 1));
      writeFile(QStringLiteral("Sys/UserFont%1.fnt").arg(i, 3, 10, QLatin1Char('0')), glyph);
    }
  }
  std::unique_ptr<TFormEntSet> dialog_;
};

// The RAM store control sends the chosen value twice in its payload. rbClear gives 02 02 and
// rbChange gives 01 01. After both sends the dialog and its send buttons are enabled again.
TEST_F(EntSetCommandTest, RamControlCarriesItsParameterTwice) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  singleTcp(board, 4);
  // Checking the default first ties the first frame's 02 02 to rbClear.
  ASSERT_TRUE(dialog_->rbClear->isChecked());
  dialog_->SendSaveControl->click();
  dialog_->rbChange->setChecked(true);
  dialog_->SendSaveControl->click();
  ASSERT_EQ(board.frames().size(), 2u);
  EXPECT_EQ(board.frames()[0].command, CmdRamControl);
  EXPECT_EQ(board.frames()[0].address, 4);
  EXPECT_EQ(board.frames()[0].payload, Hex("02 02"));
  EXPECT_EQ(board.frames()[1].payload, Hex("01 01"));
  // Both values log the same line, so the log does not tell which value was sent.
  EXPECT_EQ(sendLines(), (QStringList{" Control Nomarl Message Save State [OK]",
                                         " Control Nomarl Message Save State [OK]"}));
  EXPECT_TRUE(dialog_->isEnabled());
  EXPECT_TRUE(dialog_->SendSaveControl->isEnabled());
  EXPECT_TRUE(dialog_->DataSend->isEnabled());
}

// The single link's own IP leads nowhere, so a frame that arrives at all came over DivPort1. It
// carries kBroadcastAddress, not the configured address 7.
TEST_F(EntSetCommandTest, DividedDisplayGetsRamControlAtTheBroadcastAddressOverDivPort1) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  dividedTcp(board, 7);
  dialog_->SendSaveControl->click();
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].address, kBroadcastAddress);
  EXPECT_EQ(board.frames()[0].payload, Hex("02 02"));
  EXPECT_EQ(sendLines(), QStringList{" Control Nomarl Message Save State [OK]"});
}

// FlagMultiComm 1 with the group "East" chosen sends to each member at its own address i + 1. The
// silent South member gets a red FAIL line between two OK lines, and no message box is shown.
TEST_F(EntSetCommandTest, AGroupWithASilentMemberLogsOkFailOk) {
  std::array<std::unique_ptr<BoardEmulator>, 3> boards;
  const char* names[] = {"North", "South", "West"};
  form().Settings.User.FlagMultiComm = 1;
  // A short wait keeps the silent member's time-out brief.
  form().Settings.User.CommWaitingTime = 200;
  form().Run.BoardCount = 3;
  form().cbSign->clear();
  dialog_->CBDisplay->clear();
  for (int i = 0; i < 3; ++i) {
    boards[i] = std::make_unique<BoardEmulator>(options());
    ASSERT_TRUE(boards[i]->listenTcp());
    BoardRecord& b = form().BoardTable[i];
    ASSERT_TRUE(BoardRecord::setText(b.BoardName, names[i]) && BoardRecord::setText(b.GroupName, "East") &&
                BoardRecord::setText(b.ComOrIp, "127.0.0.1") &&
                BoardRecord::setText(b.BaudOrPort, QString::number(boards[i]->tcpPort())) &&
                BoardRecord::setText(b.BoardAddr, QString::number(i + 1)));
    b.LinkKind = BoardRecord::LinkLan;
    form().cbSign->addItem(names[i]);
    dialog_->CBDisplay->addItem(names[i]);
  }
  form().cbSign->addItem("East");
  dialog_->CBDisplay->addItem("East");
  form().cbSign->setCurrentIndex(3);
  // Both combos name the group. The last part of this test shows that the dialog's own combo
  // decides what is sent.
  dialog_->CBDisplay->setCurrentIndex(3);
  // A silent board records the frame but gives no reply, so South still counts one frame.
  boards[1]->setMode(BoardEmulator::Mode::Silent);
  dialog_->SendSaveControl->click();
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(boards[i]->frames().size(), 1u) << i;
    EXPECT_EQ(boards[i]->frames()[0].address, i + 1);
  }
  EXPECT_EQ(sendLines(), (QStringList{"North :  Control Nomarl Message Save State [OK]",
                                         "South :  Control Nomarl Message Save State [FAIL]",
                                         "West :  Control Nomarl Message Save State [OK]"}));
  for (const linktest::LogEntry& e : LogEntries(form())) {
    if (e.text.startsWith("South :  Control")) {
      EXPECT_EQ(e.colour, QColor(Qt::red));
    }
  }
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());

  // Nothing chosen in the dialog: nothing is sent.
  dialog_->CBDisplay->setCurrentIndex(-1);
  // cbSign still points at "East", yet with the dialog's combo at -1 no board gets a second frame.
  dialog_->SendSaveControl->click();
  for (const auto& b : boards) EXPECT_EQ(b->frames().size(), 1u);
}

// ComKind 0 selects the serial link and QiraAddress 9 the board. The time check sends the box's
// number twice, so "10" becomes 0A 0A. The FND text "12" goes as its ASCII bytes 31 32, padded
// with zeros to four bytes.
TEST_F(EntSetCommandTest, ServiceCommandsGoOverThePseudoTerminalAsItStands) {
  testenv::PtyPair pty;
  QString error;
  ASSERT_TRUE(pty.start(&error)) << error.toStdString();
  BoardEmulator board(options());
  ASSERT_TRUE(board.openSerial(pty.boardEnd()));
  auto& m = form().Settings.Main;
  m.ComKind = 0;
  m.QiraAddress = 9;
  // Whatever the board list says, the service commands go to the single board.
  form().Settings.User.FlagMultiComm = 1;
  // Only the port name is set here; the test does not open ComPort1 itself.
  link().ComPort1.setPort(pty.programEnd());
  ASSERT_EQ(dialog_->eTimeCheck->text(), "10");
  dialog_->bTimeCheck->click();
  dialog_->eFNDData->setText("12");
  dialog_->bFNDSend->click();
  dialog_->eTimeCheck->setText("1x");
  // "1x" is not a number, so this click sends nothing and the frame count stays at two.
  dialog_->bTimeCheck->click();
  ASSERT_EQ(board.frames().size(), 2u);
  EXPECT_EQ(board.frames()[0].address, 9);
  EXPECT_EQ(board.frames()[0].command, CmdCommCheckTime);
  EXPECT_EQ(board.frames()[0].payload, Hex("0A 0A"));
  EXPECT_EQ(board.frames()[1].command, CmdAnimationBlock);
  EXPECT_EQ(board.frames()[1].payload, Hex("31 32 00 00"));
  EXPECT_TRUE(dialog_->bTimeCheck->isEnabled());
  EXPECT_TRUE(dialog_->bFNDSend->isEnabled());
  // They write no log line of their own.
  EXPECT_TRUE(sendLines().isEmpty()) << sendLines().join('\n').toStdString();
}

// PacketKind 1 cuts the font into 1024-byte blocks. 33 glyphs × 32 bytes = 1056 bytes, which makes
// two blocks. Each payload is a 5-byte head whose second byte numbers the block (00, 01), followed
// by the block itself. The second block holds glyph 32 and then 992 zero bytes.
TEST_F(EntSetCommandTest, UserFontBlocksFollowTheGlyphFiles) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  leaveLinkAt(board, 2);
  form().Settings.Main.PacketKind = 1;
  // options() is read again after the PacketKind change so the emulator receives it too.
  board.setOptions(options());
  writeGlyphs(33);
  // Folders and other names do not count; the name's case does not matter.
  QDir().mkpath(path("Sys/UserFontOld"));
  writeFile("Sys/Other.fnt", QByteArray(32, 'x'));
  dialog_->FormSend->click();
  ASSERT_EQ(board.frames().size(), 2u);
  for (int j = 0; j < 2; ++j) {
    const QByteArray& p = board.frames()[j].payload;
    EXPECT_EQ(board.frames()[j].command, CmdBlockFileBlock);
    ASSERT_EQ(p.size(), 5 + 1024);
    EXPECT_EQ(p.left(5), Hex(j == 0 ? "00 00 00 00 00" : "00 01 00 00 00"));
  }
  const QByteArray first = board.frames()[0].payload.mid(5);
  EXPECT_EQ(first.mid(0, 32), QByteArray(32, '\x01'));
  // Bytes 992 to 1023 hold glyph 31, which is filled with 31 + 1 = 0x20.
  EXPECT_EQ(first.mid(31 * 32, 32), QByteArray(32, '\x20'));
  const QByteArray second = board.frames()[1].payload.mid(5);
  EXPECT_EQ(second.left(32), QByteArray(32, '\x21'));
  EXPECT_EQ(second.mid(32), QByteArray(992, '\0'));
  EXPECT_TRUE(dialog_->FormSend->isEnabled());
  // A fully answered upload writes no log line.
  EXPECT_TRUE(sendLines().isEmpty());
}

// 31 written glyphs plus the lower-case userfont999.fnt make 32 × 32 = 1024 bytes, which is
// exactly one block. The 40-byte file lands last, at slot 31, and gives only its first 32 bytes.
TEST_F(EntSetCommandTest, ThirtyTwoGlyphsMakeOneBlockAndLongFilesGiveTheirFirst32Bytes) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  leaveLinkAt(board, 2);
  form().Settings.Main.PacketKind = 1;
  board.setOptions(options());
  writeGlyphs(31);
  QByteArray longGlyph(40, 'L');
  longGlyph.replace(32, 8, "TAILTAIL");
  writeFile("Sys/userfont999.fnt", longGlyph);
  dialog_->FormSend->click();
  ASSERT_EQ(board.frames().size(), 1u);
  const QByteArray block = board.frames()[0].payload.mid(5);
  EXPECT_EQ(block.mid(31 * 32, 32), QByteArray(32, 'L'));
  EXPECT_FALSE(block.contains("TAIL"));
  // 1024 − 32 × 32 = 0, so this checks that nothing follows the 32nd glyph in the block.
  EXPECT_EQ(block.mid(32 * 32), QByteArray(1024 - 32 * 32, '\0'));
}

// PacketKind 0 gives 512-byte blocks. The 1056 bytes become three blocks of 512, 512 and 32 bytes,
// and the last block is padded with 480 zero bytes. The second head byte counts the blocks 0, 1
// and 2.
TEST_F(EntSetCommandTest, SmallPacketsCutTheFontInto512ByteBlocksAndASilentBlockStopsTheUpload) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  leaveLinkAt(board, 2);
  form().Settings.Main.PacketKind = 0;
  board.setOptions(options());
  writeGlyphs(33);
  dialog_->FormSend->click();
  ASSERT_EQ(board.frames().size(), 3u);
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(board.frames()[j].payload.size(), 5 + 512);
    EXPECT_EQ(static_cast<uint8_t>(board.frames()[j].payload[1]), j);
  }
  EXPECT_EQ(board.frames()[2].payload.mid(5, 32), QByteArray(32, '\x21'));
  EXPECT_EQ(board.frames()[2].payload.mid(5 + 32), QByteArray(480, '\0'));

  // The board falls silent at the second block: a red line names it and no third block follows.
  board.clearFrames();
  form().Settings.User.CommWaitingTime = 200;
  // onFrame runs for each received frame. Once the second block has arrived, the board turns
  // silent and leaves that block unanswered.
  board.onFrame = [&board](const testenv::BoardFrame&) {
    if (board.frames().size() == 2) board.setMode(BoardEmulator::Mode::Silent);
  };
  dialog_->FormSend->click();
  EXPECT_EQ(board.frames().size(), 2u);
  // The block number in the log line counts from one, so the unanswered second block is "Form 2".
  ASSERT_EQ(sendLines(), QStringList{" Send Form 2 [FAIL]"});
  EXPECT_EQ(LogEntries(form()).back().colour, QColor(Qt::red));
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  EXPECT_TRUE(dialog_->FormSend->isEnabled());
}

TEST_F(EntSetCommandTest, ARefusedBlockStopsTheUpload) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  leaveLinkAt(board, 2);
  writeGlyphs(33);
  // Setting a different reply for block frames makes the board refuse the first block. The upload
  // stops after one frame and logs "Send Form 1".
  board.setReply(CmdBlockFileBlock, QByteArray("\x15", 1));
  dialog_->FormSend->click();
  EXPECT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(sendLines(), QStringList{" Send Form 1 [FAIL]"});
}

TEST_F(EntSetCommandTest, NoGlyphFilesSendNothing) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  leaveLinkAt(board, 2);
  dialog_->FormSend->click();
  // With no glyph files the dialog does not even connect.
  EXPECT_EQ(board.connectionCount(), 0);
  EXPECT_TRUE(sendLines().isEmpty());
}

}  // namespace

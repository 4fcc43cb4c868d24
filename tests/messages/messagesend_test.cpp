// Live text messages sent to board emulators on loopback TCP and on a pseudo-terminal: the
// frames the boards get, the log lines and the refusals.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTcpServer>

#include "link/boardcommands.h"
#include "link/boardrecord.h"
#include "link/commands.h"
#include "link/linkfixture.h"
#include "link/logreader.h"
#include "messages/messagesend.h"
#include "messagelinkfixture.h"
#include "support/boardemulator.h"

namespace {

using linktest::Hex;
using linktest::LogEntries;
using testenv::BoardEmulator;
using namespace textmsg;

// The base SetUp has already loaded settings and English texts; this fixture adds long waits and a
// module width of 6 used by the message builder.
class MessageSendTest : public messagetest::MessageLinkTest {
 protected:
  void SetUp() override {
    MessageLinkTest::SetUp();
    auto& u = form().Settings.User;
    u.CommWaitingTime = 3000;
    u.SvrCommOpenDly = 3000;
    form().Settings.Main.ModuleWidth = 6;
  }

  // The emergency message "A가" in Unicode code kind with colours "111" and the other defaults.
  MessageSource source(bool emergency = true) const {
    MessageSource s;
    s.emergency = emergency;
    s.settings = form_->Settings.EntInfo;
    s.settings.EntData = s.settings.EntData2 = QString::fromUtf8("A가");
    s.settings.EntColor = s.settings.EntColor2 = "111";
    s.settings.CodeIndex = s.settings.CodeIndex2 = kUnicode;
    s.blockText = "0";
    s.modulePosText = "0";
    // The unlimited-repeat text comes from the loaded language texts, so it matches whatever
    // DisplayCnt holds when it means unlimited.
    s.unlimitedText = form_->LangText("FormEntSetLabel30");
    s.moduleWidth = 6;
    return s;
  }

};

// Eleven header bytes, then one colour byte per data byte, then the data: "A" as 41 and "가" in its
// Unicode form AC 00.
const QByteArray kUnicodePayload = Hex("00 01 03 17 00 01 01 01 14 02 00  81 01 01  41 AC 00");

// After an answered send, the message area keeps its header bytes while the colour and data bytes
// are cleared. The client socket is closed again.
TEST_F(MessageSendTest, SingleBoardOverTcpGetsTheEmergencyMessage) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  singleTcp(board, 1);
  SendTextMessage(form(), source(), {});
  ASSERT_EQ(board.frames().size(), 1u);
  const testenv::BoardFrame& f = board.frames()[0];
  EXPECT_EQ(f.address, 1);
  EXPECT_EQ(f.command, CmdEmergencyMessage);
  EXPECT_EQ(f.payload, kUnicodePayload);
  EXPECT_EQ(sendLines(), QStringList{" Emergency Message [OK]"});
  EXPECT_EQ(LogEntries(form())[1].colour, QColor(Qt::black));
  // The area keeps the header for the next message; the bytes lived for this send only.
  EXPECT_EQ(link().EmergencyMessage.Header[HdrFlags], 0x17);
  EXPECT_TRUE(link().EmergencyMessage.Colors.isEmpty());
  EXPECT_TRUE(link().EmergencyMessage.Data.isEmpty());
  EXPECT_FALSE(link().ClientSocket1.isConnected());
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

// With FlagCrcPacket on, the frame carries a CRC that the emulator checks. Wansung gives "가" as B0
// A1 and the header's code byte 00.
TEST_F(MessageSendTest, WansungWithCrcAndASilentBoard) {
  form().Settings.User.FlagCrcPacket = 1;
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  singleTcp(board, 2);
  MessageSource s = source(false);
  s.settings.CodeIndex2 = kWansung;
  SendTextMessage(form(), s, {});
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_TRUE(board.frames()[0].crcPresent);
  EXPECT_TRUE(board.frames()[0].crcOk);
  EXPECT_EQ(board.frames()[0].command, CmdNormalMessage);
  EXPECT_EQ(board.frames()[0].payload, Hex("00 00 00 17 00 00 01 01 14 02 00  01 01 01  41 B0 A1"));
  EXPECT_EQ(sendLines(), QStringList{" Normal Message [OK]"});

  // No reply: a red line and the time-out box.
  board.clearFrames();
  board.setMode(BoardEmulator::Mode::Silent);
  form().Settings.User.CommWaitingTime = 200;
  // The answer is queued before the send so that the time-out box gets it at once instead of
  // waiting.
  testenv::QueueAnswer(MessageYes);
  SendTextMessage(form(), s, {});
  EXPECT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(sendLines().last(), " Normal Message [FAIL]");
  for (const linktest::LogEntry& e : LogEntries(form())) {
    if (e.text.endsWith("[FAIL]")) {
      EXPECT_EQ(e.colour, QColor(Qt::red));
    }
  }
  // The silent single board produces exactly one box.
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
}

TEST_F(MessageSendTest, SingleSerialBoardOverAPseudoTerminal) {
  testenv::PtyPair pty;
  BoardEmulator board(options());
  // QiraAddress is set after serveSerialBoard, and the frame arrives at 3, so the later setting is
  // the one used.
  ASSERT_NO_FATAL_FAILURE(serveSerialBoard(pty, board, 2));
  auto& m = form().Settings.Main;
  m.QiraAddress = 3;
  SendTextMessage(form(), source(), {});
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].address, 3);
  EXPECT_EQ(board.frames()[0].payload, kUnicodePayload);
  EXPECT_EQ(sendLines(), QStringList{" Emergency Message [OK]"});
  // The serial port is closed again after the send.
  EXPECT_FALSE(link().ComPort1.isOpen());
}

// Unlike the RAM control, which goes to the broadcast address, the message goes to the display's
// own address 7 and waits for a reply. The silent board therefore yields a red FAIL line and a
// box.
TEST_F(MessageSendTest, DividedDisplayTakesTheMessageAtItsOwnAddressWithAReply) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  dividedTcp(board, 7);
  board.setMode(BoardEmulator::Mode::Silent);
  form().Settings.User.CommWaitingTime = 200;
  testenv::QueueAnswer(MessageYes);
  SendTextMessage(form(), source(), {});
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].address, 7);
  // A reply was awaited: the silent display fails.
  EXPECT_EQ(sendLines(), QStringList{" Emergency Message [FAIL]"});
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
}

TEST_F(MessageSendTest, TooLongMessagesAndTextsWithoutABoardCodeAreRefused) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  singleTcp(board, 1);
  MessageSource s = source();
  s.settings.CodeIndex = kWansung;
  // 4090 characters exceed the 4089 limit that MaxMessageCount(false) gives.
  s.settings.EntData = QString(4090, 'x');
  testenv::QueueAnswer(MessageYes);
  SendTextMessage(form(), s, {});
  std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains("4089")) << boxes[0].text.toStdString();
  // The refusal box names the limit and has a single button. The log gets one red FAIL line
  // without any open line.
  EXPECT_EQ(boxes[0].buttonCount, 1);
  ASSERT_EQ(LogEntries(form()).size(), 1u);
  EXPECT_TRUE(LogEntries(form())[0].text.startsWith(" Emergency Message [FAIL]"));
  EXPECT_EQ(LogEntries(form())[0].colour, QColor(Qt::red));

  // U+0E01 has no Wansung code, so this text is refused with a box as well.
  s.settings.EntData = QString::fromUtf8("A\u0E01");
  testenv::QueueAnswer(MessageYes);
  SendTextMessage(form(), s, {});
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  // Neither refusal connects to the board.
  EXPECT_EQ(board.connectionCount(), 0);
}

// Three LAN boards of the board list.
class GroupSendTest : public MessageSendTest {
 protected:
  void SetUp() override {
    MessageSendTest::SetUp();
    for (auto& b : boards_) {
      b = std::make_unique<BoardEmulator>(options());
      ASSERT_TRUE(b->listenTcp());
    }
    // Addresses are texts: "05" is sent as 5 and "123" arrives as 23. West1's group "East  " has
    // trailing blanks and is still served as a member of East.
    records_ = {
        {"North", "East", 1, "127.0.0.1", port(0), false, "05"},
        {"South", "East", 1, "127.0.0.1", port(1), false, "7"},
        {"West1", "East  ", 1, "127.0.0.1", port(2), false, "123"},
    };
  }
  QString port(int i) const { return QString::number(boards_[i]->tcpPort()); }
  // Copies the records into BoardTable and puts each board name and then "East" into cbSign, so
  // index 3 is the group.
  void register_() {
    form().Settings.User.FlagMultiComm = 1;
    form().Run.BoardCount = static_cast<int>(records_.size());
    for (size_t i = 0; i < records_.size(); ++i) {
      const BoardLinkRecord& r = records_[i];
      BoardRecord& b = form().BoardTable[i];
      ASSERT_TRUE(BoardRecord::setText(b.BoardName, r.BoardName) && BoardRecord::setText(b.GroupName, r.GroupName) &&
                  BoardRecord::setText(b.ComOrIp, r.ComOrIp) && BoardRecord::setText(b.BaudOrPort, r.BaudOrPort) &&
                  BoardRecord::setText(b.BoardAddr, r.BoardAddr));
      b.LinkKind = r.LinkKind;
    }
    form().cbSign->clear();
    for (const auto& r : records_) form().cbSign->addItem(r.BoardName);
    form().cbSign->addItem("East");
    form().cbSign->setCurrentIndex(3);
  }
  std::array<std::unique_ptr<BoardEmulator>, 3> boards_;
  std::vector<BoardLinkRecord> records_;
};

TEST_F(GroupSendTest, AGroupWithAClosedMemberIsServedInOrder) {
  // Nothing listens on the second member's port.
  {
    // The probe is destroyed at the end of the block, which leaves a port with no listener for
    // South.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    records_[1].BaudOrPort = QString::number(probe.serverPort());
  }
  register_();
  SendTextMessage(form(), source(false), {3, "East"});
  ASSERT_EQ(boards_[0]->frames().size(), 1u);
  ASSERT_EQ(boards_[2]->frames().size(), 1u);
  EXPECT_EQ(boards_[0]->frames()[0].address, 5);
  EXPECT_EQ(boards_[2]->frames()[0].address, 23);
  EXPECT_EQ(boards_[0]->frames()[0].command, CmdNormalMessage);
  EXPECT_EQ(boards_[2]->frames()[0].payload, boards_[0]->frames()[0].payload);
  // Members are served in table order, and the unreachable one logs "Failed connect Board" without
  // stopping the rest.
  EXPECT_EQ(sendLines(), (QStringList{"North :  Normal Message [OK]", "South :  Failed connect Board",
                                         "West1 :  Normal Message [OK]"}));
  for (const linktest::LogEntry& e : LogEntries(form())) {
    if (e.text.startsWith("South")) {
      EXPECT_EQ(e.colour, QColor(Qt::red));
    }
  }
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(GroupSendTest, MembersWithBadNumbersGetARedLineAndTheNextIsServed) {
  // A non-numeric address still opens the link, as connectionCount shows, but nothing is sent. A
  // non-numeric port never connects.
  records_[0].BoardAddr = "AB";
  records_[1].BaudOrPort = "50x0";
  register_();
  SendTextMessage(form(), source(), {3, "East"});
  // The first member's link was opened for its address and closed again.
  EXPECT_EQ(boards_[0]->connectionCount(), 1);
  EXPECT_TRUE(boards_[0]->frames().empty());
  EXPECT_EQ(boards_[1]->connectionCount(), 0);
  ASSERT_EQ(boards_[2]->frames().size(), 1u);
  EXPECT_EQ(sendLines(), (QStringList{"North :  Emergency Message [FAIL] Wrong signboard setup format.",
                                         "South :  Emergency Message [FAIL] Wrong signboard setup format.",
                                         "West1 :  Emergency Message [OK]"}));
  EXPECT_FALSE(link().ClientSocket1.isConnected());
}

TEST_F(GroupSendTest, NoChoiceOrABoardWithoutAnAddressSendsNothing) {
  register_();
  // Index -1 logs one red line and sends nothing.
  SendTextMessage(form(), source(), {-1, QString()});
  ASSERT_EQ(LogEntries(form()).size(), 1u);
  EXPECT_EQ(LogEntries(form())[0].text, " Emergency Message [FAIL] Please select a QIRA.");
  EXPECT_EQ(LogEntries(form())[0].colour, QColor(Qt::red));

  records_[1].BoardAddr = "x";
  register_();
  testenv::QueueAnswer(MessageYes);
  // A single board with a bad address shows a box and writes no log line, so the count stays at 1.
  SendTextMessage(form(), source(), {1, "South"});
  const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nWrong signboard setup format.\r\n");
  EXPECT_EQ(LogEntries(form()).size(), 1u);

  // A group without members: nothing sent, nothing logged.
  SendTextMessage(form(), source(), {3, "Nobody"});
  EXPECT_EQ(LogEntries(form()).size(), 1u);
  for (const auto& b : boards_) EXPECT_EQ(b->connectionCount(), 0);
}

}  // namespace

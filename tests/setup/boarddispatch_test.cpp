// The board command dispatch against board emulators on loopback TCP and a pseudo-terminal:
// which boards get the command, the line each gets, refusals, and the controls coming back.
#include <QComboBox>

#include "setup/boarddispatch.h"
#include "setupfixture.h"

namespace {

using setuptest::Hex;
using setuptest::LogTexts;
using testenv::BoardEmulator;

// Each test picks the link with a fixture helper (useBoardList, useSinglePty or useSingleTcp),
// dispatches a request built by powerOn, then checks the frames the emulators got, the log lines
// with their colours, and the button states the request recorded.
class DispatchTest : public setuptest::SetupTest {
 protected:
  void SetUp() override {
    setuptest::SetupTest::SetUp();
    // The tests select chooser items by text: G1 is used as a group of boards and North as a
    // single board.
    chooser_.addItems({"North", "South", "West", "G1", "G2"});
  }
  // Power on as a dialog asks for it; the dialog's chooser on item.
  BoardCommandRequest powerOn(const QString& item) {
    chooser_.setCurrentIndex(chooser_.findText(item));
    BoardCommandRequest r;
    r.command = CmdPower;
    r.parameter = 1;
    r.okText = form().LangText("LogMessage07");
    r.failText = form().LangText("LogMessage08");
    r.cdma = CdmaBehaviour::PowerState;
    r.powerOn = true;
    r.chooser = &chooser_;
    // Each call to buttonSet is recorded in order, so a dispatch that disables the dialog's
    // buttons and then restores them leaves exactly {false, true}.
    r.buttonSet = [this](bool enabled) { buttonStates_.push_back(enabled); };
    return r;
  }

  QComboBox chooser_;
  std::vector<bool> buttonStates_;
};

// G1 holds North and South (boards 0 and 1) at addresses 5 and 7; West is never connected, and
// each member's log line starts with its name.
TEST_F(DispatchTest, PowerOnReachesTheGroupMembersOnly) {
  useBoardList("G1");
  DispatchBoardCommand(form(), powerOn("G1"));
  for (int i : {0, 1}) {
    ASSERT_EQ(boards_[i]->frames().size(), 1u) << i;
    EXPECT_EQ(boards_[i]->frames()[0].command, CmdPower);
    EXPECT_EQ(boards_[i]->frames()[0].payload, Hex("01 01"));
  }
  EXPECT_EQ(boards_[0]->frames()[0].address, 5);
  EXPECT_EQ(boards_[1]->frames()[0].address, 7);
  EXPECT_EQ(boards_[2]->connectionCount(), 0);
  EXPECT_EQ(commandLines(), (QStringList{"North :  Power On [OK]", "South :  Power On [OK]"}));
  EXPECT_EQ(commandColours(), (std::vector<QColor>{Qt::black, Qt::black}));
  EXPECT_EQ(buttonStates_, (std::vector<bool>{false, true}));
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(DispatchTest, ARefusingMemberAndASilentOneFail) {
  useBoardList("G1");
  form().Settings.User.CommWaitingTime = 300;
  // North refuses and South never answers; with the wait cut to 300, both lines come out red, yet
  // each board got exactly one frame, so a failure is not retried.
  boards_[0]->setReply(CmdPower, Hex("15"));  // NAK
  boards_[1]->setMode(BoardEmulator::Mode::Silent);
  DispatchBoardCommand(form(), powerOn("G1"));
  EXPECT_EQ(boards_[0]->frames().size(), 1u);
  EXPECT_EQ(boards_[1]->frames().size(), 1u);
  EXPECT_EQ(commandLines(), (QStringList{"North :  Power On [FAIL]", "South :  Power On [FAIL]"}));
  EXPECT_EQ(commandColours(), (std::vector<QColor>{Qt::red, Qt::red}));
  EXPECT_EQ(buttonStates_, (std::vector<bool>{false, true}));
  // The main window's chooser has the group: no time-out box.
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(DispatchTest, AReplyToAnotherCommandIsNoAcknowledgement) {
  useBoardList("North");
  // North answers power with the test pattern's command code; for power, a reply under another
  // code counts as a failure.
  boards_[0]->setReplyCode(CmdPower, CmdTestPattern);
  DispatchBoardCommand(form(), powerOn("North"));
  EXPECT_EQ(commandLines(), QStringList{"North :  Power On [FAIL]"});
  // Commands that answer with data count any reply.
  boards_[0]->setReplyCode(CmdReadLightSensor, CmdTestPattern);
  BoardCommandRequest read = powerOn("North");
  read.command = CmdReadLightSensor;
  read.parameter = 0;
  read.okText = "Read [OK]";
  DispatchBoardCommand(form(), read);
  EXPECT_EQ(commandLines().last(), "North :  Read [OK]");
}

// The single link logs an open and a close line around every command, and its lines carry no board
// name; the first command gets the emulator's default acknowledgement, the second a NAK.
TEST_F(DispatchTest, SingleLinkOverAPseudoTerminalTellsAcknowledgementFromRefusal) {
  BoardEmulator& board = useSinglePty(3);
  const QString device = pty_.programEnd();
  DispatchBoardCommand(form(), powerOn(""));
  board.setDefaultReply(Hex("15"));
  DispatchBoardCommand(form(), powerOn(""));
  ASSERT_EQ(board.frames().size(), 2u);
  EXPECT_EQ(board.frames()[0].address, 3);
  EXPECT_EQ(LogTexts(form()),
            (QStringList{" " + device + " : 9,600bps, 8, 1, N - OPEN [OK]", " Power On [OK]",
                         " " + device + " CLOSE : [OK]",
                         " " + device + " : 9,600bps, 8, 1, N - OPEN [OK]", " Power On [FAIL]",
                         " " + device + " CLOSE : [OK]"}));
  EXPECT_EQ(commandColours(), (std::vector<QColor>{Qt::black, Qt::red}));
}

TEST_F(DispatchTest, BroadcastAndNoReplyModeStayOk) {
  // The divided display: address 240 over DivPort1, no reply awaited, so a refusing board
  // cannot be told.
  boards_[0]->setDefaultReply(Hex("15"));
  useSingleTcp(0, 1);
  form().Settings.User.FlagMultiComm = 2;
  form().Settings.Main.DivPort1[0] = "127.0.0.1";
  DispatchBoardCommand(form(), powerOn(""));
  // No reply is awaited, so the dispatch can return before the frame arrives; waitForFrames holds
  // the test until the frame is there.
  ASSERT_TRUE(boards_[0]->waitForFrames(1));
  EXPECT_EQ(boards_[0]->frames()[0].address, kBroadcastAddress);
  form().Settings.User.FlagMultiComm = 0;
  // With FlagMultiComm back at 0 and FlagReplyPacket at 1, the board's NAK is not read, so this
  // command is logged as OK too.
  form().Settings.User.FlagReplyPacket = 1;
  DispatchBoardCommand(form(), powerOn(""));
  EXPECT_EQ(commandLines(), (QStringList{" Power On [OK]", " Power On [OK]"}));
}

TEST_F(DispatchTest, NoChoiceSendsNothingAndTheButtonsComeBack) {
  useBoardList("G1");
  BoardCommandRequest r = powerOn("G1");
  // An index of -1 means nothing is chosen: no board is connected and nothing is logged, but the
  // buttons are still disabled and enabled again.
  chooser_.setCurrentIndex(-1);
  DispatchBoardCommand(form(), r);
  for (const auto& b : boards_) EXPECT_EQ(b->connectionCount(), 0);
  EXPECT_TRUE(LogTexts(form()).isEmpty());
  EXPECT_EQ(buttonStates_, (std::vector<bool>{false, true}));
}

TEST_F(DispatchTest, BadBoardTexts) {
  // A member without a number address or port is passed over with a red line.
  records_[0].BoardAddr = "QIRA";
  records_[1].BaudOrPort = "50x0";
  // Adding West to G1 gives the group a third member with valid texts, which still gets its
  // command after the two bad members are passed over.
  records_[2].GroupName = "G1";
  useBoardList("G1");
  DispatchBoardCommand(form(), powerOn("G1"));
  EXPECT_EQ(boards_[0]->connectionCount(), 0);
  EXPECT_EQ(boards_[1]->connectionCount(), 0);
  EXPECT_EQ(boards_[2]->frames().size(), 1u);
  EXPECT_EQ(commandLines(), (QStringList{"North :  Wrong signboard setup format. [FAIL]",
                                         "South :  Wrong signboard setup format. [FAIL]", "West :  Power On [OK]"}));
  EXPECT_EQ(commandColours(), (std::vector<QColor>{Qt::red, Qt::red, Qt::black}));

  // A single chosen board: the box before anything is disabled, opened or sent.
  buttonStates_.clear();
  form().RichEditLog->clear();
  testenv::QueueAnswer(MessageYes);
  DispatchBoardCommand(form(), powerOn("North"));
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nWrong signboard setup format.\r\n");
  // The box is two characters narrower than the length of the message.
  EXPECT_EQ(boxes[0].widthChars, QString("Wrong signboard setup format.").size() - 2);
  // A bad single board is caught before the buttons are touched, so no state is recorded and no
  // log line is written.
  EXPECT_TRUE(buttonStates_.empty());
  EXPECT_TRUE(LogTexts(form()).isEmpty());
}

TEST_F(DispatchTest, CdmaPowerStateIsPreparedAndNothingIsSent) {
  // With LinkKind 2, South's power state is not sent: its link is opened with no frame, its line
  // is red with the CDMA note, and OutputStateText gets a 1 at its fifth of 80 characters.
  records_[1].LinkKind = 2;
  useBoardList("G1");
  DispatchBoardCommand(form(), powerOn("G1"));
  EXPECT_EQ(boards_[0]->frames().size(), 1u);
  EXPECT_EQ(boards_[1]->connectionCount(), 1);  // opened and left open
  EXPECT_TRUE(boards_[1]->frames().empty());
  EXPECT_EQ(commandLines(), (QStringList{"North :  Power On [OK]", "South :  Power On [FAIL] - CDMA: not sent"}));
  EXPECT_EQ(commandColours(), (std::vector<QColor>{Qt::black, Qt::red}));
  EXPECT_EQ(form().OutputStateText, QString(4, '0') + "1" + QString(75, '0'));

  // The single link with the CDMA choice: no link is opened.
  form().RichEditLog->clear();
  useSingleTcp(2, 1);
  // CdmaMode 1 on the single link opens no link; power off logs the LogMessage10 fail text with
  // the CDMA note, and OutputStateText returns to all zeros.
  form().CdmaMode() = 1;
  BoardCommandRequest off = powerOn("");
  off.powerOn = false;
  off.failText = form().LangText("LogMessage10");
  DispatchBoardCommand(form(), off);
  EXPECT_EQ(boards_[2]->connectionCount(), 0);
  EXPECT_EQ(LogTexts(form()), QStringList{" Power Off [FAIL] - CDMA: not sent"});
  EXPECT_EQ(form().OutputStateText, QString(80, '0'));
  // Any other request ignores the CDMA choice.
  BoardCommandRequest send = powerOn("");
  send.cdma = CdmaBehaviour::Send;
  DispatchBoardCommand(form(), send);
  EXPECT_EQ(boards_[2]->frames().size(), 1u);
}

}  // namespace

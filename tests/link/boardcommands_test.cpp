// The main window's reset, power and clock commands against board emulators on loopback TCP
// and on a pseudo-terminal: which boards get which frame, and the log line of each.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "link/boardcommands.h"
#include "link/boardrecord.h"
#include "linkfixture.h"
#include "logreader.h"
#include "platform/localclock.h"
#include "support/boardemulator.h"

namespace {

using linktest::Hex;
using linktest::LogEntries;
using linktest::LogTexts;
using testenv::BoardEmulator;

QByteArray Bytes(const ClockPayload& p) { return QByteArray(reinterpret_cast<const char*>(p.data()), p.size()); }

// Each expected string is seven BCD bytes taken from the one QDateTime: two-digit year, month,
// day, weekday, hour, minute and second. The weekday runs Monday 01, Wednesday 03, Thursday 04
// (2099-12-31) and Sunday 07, and the year 2000 gives 00.
TEST(BoardCommandParts, ClockPayloadIsBcdFromOneReading) {
  const std::pair<QDateTime, const char*> cases[] = {
      {QDateTime(QDate(2013, 10, 16), QTime(14, 5, 9)), "13 10 16 03 14 05 09"},  // a Wednesday
      {QDateTime(QDate(2013, 10, 20), QTime(0, 0, 0)), "13 10 20 07 00 00 00"},   // Sunday midnight
      {QDateTime(QDate(2000, 1, 3), QTime(23, 59, 59)), "00 01 03 01 23 59 59"},  // a Monday
      {QDateTime(QDate(2099, 12, 31), QTime(9, 8, 7)), "99 12 31 04 09 08 07"},
  };
  // The expected text is streamed after the check so a failing case names itself.
  for (const auto& [moment, bytes] : cases) EXPECT_EQ(Bytes(MakeClockPayload(moment)), Hex(bytes)) << bytes;
}

// ParseBoardAddress keeps at most two digits: "123" gives 23. Trailing blanks and tabs are
// ignored, and a leading word is accepted, as in "Board 9". Text with a letter among the digits,
// or nothing but blanks, gives no address, and "-1" comes back as 255. ParseDecimalNumber refuses
// stray characters, empty text and a value too large for its result.
TEST(BoardCommandParts, BoardAddressesAndNumbers) {
  const std::pair<const char*, int> cases[] = {{"05", 5},      {"5", 5},     {"123", 23}, {"07 \t ", 7},
                                               {"Board 9", 9}, {"AB", -1},   {"A5", -1},  {"", -1},
                                               {"   ", -1},    {"-1", 255},  {"1.", -1}};
  for (const auto& [text, address] : cases) {
    const std::optional<uint8_t> a = boardcmd::ParseBoardAddress(text);
    // A missing address is folded into -1 so one integer comparison covers both outcomes.
    EXPECT_EQ(a ? int(*a) : -1, address) << '"' << text << '"';
  }
  EXPECT_EQ(boardcmd::ParseDecimalNumber("5000"), 5000);
  EXPECT_EQ(boardcmd::ParseDecimalNumber("50x0"), std::nullopt);
  EXPECT_EQ(boardcmd::ParseDecimalNumber(""), std::nullopt);
  EXPECT_EQ(boardcmd::ParseDecimalNumber("99999999999"), std::nullopt);
  // The prefix drops the name's trailing blanks and appends " : ".
  EXPECT_EQ(boardcmd::BoardLogPrefix("Gate 1   "), "Gate 1 : ");
}

TEST(BoardCommandParts, TargetsByModeAndChoice) {
  // The records are name, group, link kind, port or IP, baud or TCP port, DNS flag and address.
  // The first three calls change only FlagMultiComm, so each block shows what that mode alone
  // picks.
  MainSettings s;
  s.Main.PortUse1 = "COM2";
  s.Main.BaudRate1 = 2;
  s.Main.DTR1 = 1;
  s.Main.RTS1 = 3;
  s.Main.IPAddress = "10.0.0.9";
  s.Main.IPPort = 5001;
  s.Main.DivPort1[0] = "10.0.0.20";
  s.Main.QiraAddress = 0x1F;
  s.Main.ComKind = 1;
  const std::vector<BoardLinkRecord> boards = {
      {"North", "East", 1, "10.0.1.1", "5000", false, "05"},
      {"South", "East   ", 0, "COM3", "9600", false, "7"},
      {"West1", "West", 2, "west.example", "6000", true, "123"},
      {"Odd", " East", 1, "10.0.1.4", "5000", false, "1"},
      {"Low", "east", 1, "10.0.1.5", "5000", false, "2"},
  };
  // With FlagMultiComm left at its default, the single target uses QiraAddress and the Main link
  // settings. ComKind 1 makes it TCP to IPAddress:IPPort, and no log prefix is added.
  auto plan = ResolveTargets(s, 0, "", boards);
  EXPECT_EQ(plan.kind, TargetKind::Single);
  ASSERT_EQ(plan.targets.size(), 1u);
  EXPECT_EQ(plan.targets[0].address, 0x1F);
  EXPECT_TRUE(plan.targets[0].link.isTcp);
  EXPECT_EQ(plan.targets[0].link.host, "10.0.0.9");
  EXPECT_EQ(plan.targets[0].link.portName, "COM2");
  EXPECT_EQ(plan.targets[0].link.tcpPort, 5001);
  EXPECT_TRUE(plan.targets[0].link.logPrefix.isEmpty());

  s.User.FlagMultiComm = 2;
  // Divided mode sends to address 0xF0 on DivPort1[0], which is used as both host and port name.
  // The TCP port still comes from IPPort.
  plan = ResolveTargets(s, 0, "", boards);
  EXPECT_EQ(plan.kind, TargetKind::Divided);
  EXPECT_EQ(plan.targets[0].address, 0xF0);
  EXPECT_EQ(plan.targets[0].link.host, "10.0.0.20");
  EXPECT_EQ(plan.targets[0].link.portName, "10.0.0.20");
  EXPECT_EQ(plan.targets[0].link.tcpPort, 5001);

  s.User.FlagMultiComm = 1;
  // In board-list mode the chosen index and name select one record. The address "123" reduces to
  // 23, the TCP port is read from BaudOrPort and DNS use comes from the record. DTR and RTS still
  // come from Main, and link kind 2 counts as TCP here.
  plan = ResolveTargets(s, 2, "West1", boards);
  EXPECT_EQ(plan.kind, TargetKind::OneBoard);
  ASSERT_EQ(plan.targets.size(), 1u);
  const CommandTarget& west = plan.targets[0];
  EXPECT_EQ(west.address, 23);
  EXPECT_TRUE(west.link.isTcp);
  EXPECT_TRUE(west.link.useDns);
  EXPECT_EQ(west.link.tcpPort, 6000);
  EXPECT_EQ(west.link.baudIndex, 6);
  EXPECT_EQ(west.link.dtrMode, 1);
  EXPECT_EQ(west.link.rtsMode, 3);
  EXPECT_EQ(west.link.logPrefix, "West1 : ");
  EXPECT_EQ(west.linkKind, 2);

  // A group: trailing blanks are cut on both sides; case and leading blanks count.
  plan = ResolveTargets(s, 5, "East  ", boards);
  // Of the three "East" spellings with leading blanks or other case, only the exact ones match.
  // Members appear in list order.
  EXPECT_EQ(plan.kind, TargetKind::Group);
  ASSERT_EQ(plan.targets.size(), 2u);
  EXPECT_EQ(plan.targets[0].link.logPrefix, "North : ");
  EXPECT_EQ(plan.targets[1].link.logPrefix, "South : ");
  // South has link kind 0, so it is a serial target.
  EXPECT_FALSE(plan.targets[1].link.isTcp);
  EXPECT_EQ(plan.targets[1].link.baudIndex, 2);
  // An unknown group name, or index -1 even with a real group name, yields no targets.
  EXPECT_TRUE(ResolveTargets(s, 5, "Nobody", boards).targets.empty());
  EXPECT_TRUE(ResolveTargets(s, -1, "East", boards).targets.empty());
}

// Three LAN boards on loopback, registered in the board list.
class BoardCommandsTest : public linktest::LinkTest {
 protected:
  // Fixing the clock source at 2013-10-16 14:05:09 makes every clock frame carry the known payload
  // "13 10 16 03 14 05 09". FlagPacketLogView 0 keeps frame dumps out of the log, so the log lines
  // compared below are plain text.
  void SetUp() override {
    linktest::LinkTest::SetUp();
    linktest::UseEnglishTexts(form());
    LocalClock::SetSource([] { return QDateTime(QDate(2013, 10, 16), QTime(14, 5, 9)); });
    auto& u = form().Settings.User;
    u.FlagPacketLogView = 0;
    u.SvrCommErrMsg = 1;
    u.CommDelayTime = 50;
    // Each emulator listens on its own loopback port. A failed listen ends SetUp with a fatal
    // failure.
    for (auto& b : boards_) {
      b = std::make_unique<BoardEmulator>(options());
      ASSERT_TRUE(b->listenTcp());
    }
    // North and South share group East, South with trailing blanks, and West1 stands alone. Their
    // addresses reduce to 5, 7 and 23.
    records_ = {
        {"North", "East", 1, "127.0.0.1", port(0), false, "05"},
        {"South", "East  ", 1, "127.0.0.1", port(1), false, "7"},
        {"West1", "West", 1, "127.0.0.1", port(2), false, "123"},
    };
  }
  void TearDown() override {
    // The clock source is cleared so later tests read the real clock again.
    LocalClock::SetSource({});
    linktest::LinkTest::TearDown();
  }
  // The emulator's port as text, the form in which the record's BaudOrPort and the log lines hold
  // it.
  QString port(int i) const { return QString::number(boards_[i]->tcpPort()); }
  // Board-list mode with the records in the board table and the combo's items: the board
  // names, then the groups.
  void chooseFromList(const QString& item) {
    // findText needs an exact match. "East" selects the group item after the board names, and a
    // missing item leaves index -1.
    form().Settings.User.FlagMultiComm = 1;
    linktest::RegisterBoards(form(), records_);
    EXPECT_EQ(RegisteredBoardLinks(form()).size(), records_.size());
    form().cbSign->clear();
    for (const auto& r : records_) form().cbSign->addItem(r.BoardName);
    form().cbSign->addItems({"East", "West"});
    form().cbSign->setCurrentIndex(form().cbSign->findText(item));
  }
  // Drops the open and close lines of each link so only the command results remain.
  QStringList commandLines() const {
    QStringList out;
    for (const QString& line : LogTexts(*form_))
      if (!line.contains(" Open [") && !line.contains("CLOSE : [")) out << line;
    return out;
  }

  std::array<std::unique_ptr<BoardEmulator>, 3> boards_;
  std::vector<BoardLinkRecord> records_;
};

// Power on goes only to the two East members, each with its own address and payload "01 01". West1
// is never connected. The log shows one member at a time: open, result, close. The close lines
// carry no board prefix, and the menu item is enabled again afterwards.
TEST_F(BoardCommandsTest, PowerOnReachesTheGroupMembersOnly) {
  chooseFromList("East");
  form().mmPowerOnClick();
  for (int i : {0, 1}) ASSERT_TRUE(boards_[i]->waitForFrames(1));
  ASSERT_EQ(boards_[0]->frames().size(), 1u);
  ASSERT_EQ(boards_[1]->frames().size(), 1u);
  EXPECT_EQ(boards_[0]->frames()[0].address, 5);
  EXPECT_EQ(boards_[1]->frames()[0].address, 7);
  for (int i : {0, 1}) {
    EXPECT_EQ(boards_[i]->frames()[0].command, CmdPower);
    EXPECT_EQ(boards_[i]->frames()[0].payload, Hex("01 01"));
  }
  EXPECT_EQ(boards_[2]->connectionCount(), 0);
  EXPECT_EQ(LogTexts(form()),
            (QStringList{"North :  IP:127.0.0.1, PORT:" + port(0) + " Open [OK]", "North :  Power On [OK]",
                         " IP:127.0.0.1, PORT:" + port(0) + " CLOSE : [OK]",
                         "South :  IP:127.0.0.1, PORT:" + port(1) + " Open [OK]", "South :  Power On [OK]",
                         " IP:127.0.0.1, PORT:" + port(1) + " CLOSE : [OK]"}));
  EXPECT_TRUE(form().mmPowerOn->isEnabled());
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(BoardCommandsTest, AMemberThatRefusesOrAnswersAnotherCommandIsLoggedAsFail) {
  chooseFromList("East");
  // A NAK reply from North, and South answering with the clock command code, must each count as
  // failure. Both are logged in red, and no box is shown.
  boards_[0]->setReply(CmdPower, Hex("15"));  // NAK
  boards_[1]->setReplyCode(CmdPower, CmdSetClock);
  form().mmPowerOffClick();
  EXPECT_EQ(commandLines(), (QStringList{"North :  Power Off [FAIL]", "South :  Power Off [FAIL]"}));
  for (const auto& entry : LogEntries(form())) {
    if (entry.text.contains("Power Off")) {
      EXPECT_EQ(entry.colour, QColor(Qt::red));
    }
  }
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

// South stays silent, and CommWaitingTime 300 bounds how long the link waits for it. Both members
// still receive the identical clock payload.
TEST_F(BoardCommandsTest, ClockSetToAGroupSendsOnePayloadAndASilentMemberFailsWithoutABox) {
  chooseFromList("East");
  boards_[1]->setMode(BoardEmulator::Mode::Silent);
  form().Settings.User.CommWaitingTime = 300;
  bool disabledDuringRun = false;
  // The changed signal fires on every enable change, so disabledDuringRun records whether the item
  // was greyed at any moment during the command.
  QObject::connect(form().mmTimeSync, &QAction::changed, form_.get(),
                   [&] { disabledDuringRun |= !form().mmTimeSync->isEnabled(); });
  form().mmTimeSyncClick();
  for (int i : {0, 1}) {
    ASSERT_EQ(boards_[i]->frames().size(), 1u);
    EXPECT_EQ(boards_[i]->frames()[0].command, CmdSetClock);
    EXPECT_EQ(boards_[i]->frames()[0].payload, Hex("13 10 16 03 14 05 09"));
  }
  EXPECT_EQ(commandLines(), (QStringList{"North :  Setting Clock [OK]", "South :  Setting Clock [FAIL]"}));
  // Entry 4 is South's result: North's open, result and close come first, then South's open.
  EXPECT_EQ(LogEntries(form())[4].colour, QColor(Qt::red));
  EXPECT_TRUE(disabledDuringRun);
  EXPECT_TRUE(form().mmTimeSync->isEnabled());
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(BoardCommandsTest, AGroupMemberAfterASilentOneOwesNothingAndGetsItsFrameWithoutADrain) {
  // North never answers; its reply cannot come over South's connection, so nothing is owed
  // while the links to South and West1 open. The link drains only what is owed when a frame is
  // about to go out, and nothing is owed afresh between a connect and the frame after it: each
  // member's first frame goes out without a drain before it.
  records_[2].GroupName = "East";
  chooseFromList("East");
  boards_[0]->setMode(BoardEmulator::Mode::Silent);
  form().Settings.User.CommWaitingTime = 400;
  std::vector<bool> owedWhileConnecting;
  // The hook runs during each connect wait and samples whether a late reply is owed at that
  // moment.
  link().Hooks.ConnectCountdown = [&](const QString&) { owedWhileConnecting.push_back(link().LateReplyOwed()); };
  form().mmTimeSyncClick();
  EXPECT_EQ(commandLines(), (QStringList{"North :  Setting Clock [FAIL]", "South :  Setting Clock [OK]",
                                         "West1 :  Setting Clock [OK]"}));
  EXPECT_EQ(owedWhileConnecting, std::vector<bool>(owedWhileConnecting.size(), false));
  EXPECT_GE(owedWhileConnecting.size(), 6u);  // at least two readings for each of the three links
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

// A non-numeric TCP port makes North fail with the format message, and it is never connected.
// West1, moved into East as link kind 2, only has its link opened. South receives the power-off
// payload "00 00".
TEST_F(BoardCommandsTest, MembersWithBadNumbersAreSkippedAndCdmaMembersGetNoPowerFrame) {
  records_[0].BaudOrPort = "50x0";
  records_[2].GroupName = "East";
  records_[2].LinkKind = 2;  // CDMA
  chooseFromList("East");
  form().mmPowerOffClick();
  EXPECT_EQ(boards_[0]->connectionCount(), 0);
  ASSERT_EQ(boards_[1]->frames().size(), 1u);
  EXPECT_EQ(boards_[1]->frames()[0].payload, Hex("00 00"));
  // The CDMA board's link is opened and left open; it gets no frame and no line of its own.
  EXPECT_EQ(boards_[2]->connectionCount(), 1);
  EXPECT_TRUE(boards_[2]->frames().empty());
  EXPECT_TRUE(link().ClientSocket1.isConnected());
  EXPECT_EQ(commandLines(), (QStringList{"North :  Wrong signboard setup format. [FAIL]", "South :  Power Off [OK]"}));
  // North's failure is entry 0 because no open line precedes it.
  EXPECT_EQ(LogEntries(form())[0].colour, QColor(Qt::red));
  EXPECT_TRUE(form().mmPowerOff->isEnabled());
}

// An address with no digits is refused before any link opens. This holds for power on, clock set
// and reset alike.
TEST_F(BoardCommandsTest, AChosenBoardWithoutANumberAddressIsRefusedWithABox) {
  records_[2].BoardAddr = "AB";
  chooseFromList("West1");
  for (auto run : {&TFormMain::mmPowerOnClick, &TFormMain::mmTimeSyncClick, &TFormMain::BResetClick}) {
    // Each refusal shows one box, so a Yes answer is queued for each of the three commands.
    testenv::QueueAnswer(MessageYes);
    (form().*run)();
  }
  const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  const QString text = "Wrong signboard setup format.";
  for (const MessageBoxRequest& b : boxes) {
    // The box text is framed by CR LF. The expected width is the text length minus 2, and the box
    // has three lines and one button.
    EXPECT_EQ(b.text, "\r\n" + text + "\r\n");
    EXPECT_EQ(b.widthChars, text.size() - 2);
    EXPECT_EQ(b.lineCount, 3);
    EXPECT_EQ(b.buttonCount, 1);
  }
  EXPECT_EQ(boards_[2]->connectionCount(), 0);
  EXPECT_TRUE(LogTexts(form()).isEmpty());
  EXPECT_TRUE(form().mmPowerOn->isEnabled());
  EXPECT_TRUE(form().mmTimeSync->isEnabled());
}

// FlagPacketLogView 1 adds the frame dumps to the log: open, reset with its frame, the received
// answer, then close, four lines in all. The LED screen button starts checked so the test can see
// the reset click it off once, and PanelEdit starts disabled so the test can see it enabled again.
TEST_F(BoardCommandsTest, ResetOfOneBoardEndsTheBoardView) {
  form().Settings.User.FlagPacketLogView = 1;
  chooseFromList("South");
  int viewClicks = 0;
  form().SpeedButtonLEDScreen->setCheckable(true);
  form().SpeedButtonLEDScreen->setChecked(true);
  QObject::connect(form().SpeedButtonLEDScreen, &QToolButton::clicked, form_.get(), [&] { ++viewClicks; });
  form().PanelEdit->setEnabled(false);
  form().BResetClick();
  ASSERT_EQ(boards_[1]->frames().size(), 1u);
  EXPECT_EQ(boards_[1]->frames()[0].command, CmdReset);
  EXPECT_EQ(boards_[1]->frames()[0].payload, Hex("00 00"));
  EXPECT_EQ(boards_[1]->frames()[0].address, 7);
  // The dump of the reset frame and of the board's answer within the pause follows the text.
  const QStringList lines = LogTexts(form());
  ASSERT_EQ(lines.size(), 4) << lines.join("\n").toStdString();
  EXPECT_TRUE(lines[1].startsWith("South :  Reset QIRA  10 02 07 00 03 4B 00 00 10 03")) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].startsWith(" Receive : 10 02 07 00 02 4B 06 10 03")) << lines[2].toStdString();
  EXPECT_EQ(LogEntries(form())[1].colour, QColor(Qt::black));
  EXPECT_FALSE(form().SpeedButtonLEDScreen->isChecked());
  EXPECT_EQ(viewClicks, 1);
  EXPECT_TRUE(form().PanelEdit->isEnabled());
  EXPECT_TRUE(form().BReset->isEnabled());
  EXPECT_EQ(boards_[0]->connectionCount() + boards_[2]->connectionCount(), 0);
}

// A group reset opens only the members' links. Each logs "Reset QIRA " with no result suffix.
TEST_F(BoardCommandsTest, ResetOfAGroupOpensTheLinksOfItsMembersOnly) {
  chooseFromList("East");
  form().BResetClick();
  for (int i : {0, 1}) {
    ASSERT_EQ(boards_[i]->frames().size(), 1u);
    EXPECT_EQ(boards_[i]->frames()[0].command, CmdReset);
  }
  EXPECT_EQ(boards_[2]->connectionCount(), 0);
  EXPECT_EQ(commandLines(), (QStringList{"North :  Reset QIRA ", "South :  Reset QIRA "}));
}

// Divided mode sends to DivPort1[0] on IPPort and ignores IPAddress. The frame carries the
// broadcast address. The board is silent, yet the command is logged as OK in black, since no reply
// is awaited.
TEST_F(BoardCommandsTest, DividedDisplayGetsTheBroadcastWithoutAwaitingAReply) {
  auto& m = form().Settings.Main;
  form().Settings.User.FlagMultiComm = 2;
  m.ComKind = 1;
  m.DivPort1[0] = "127.0.0.1";
  m.IPAddress = "10.255.255.1";  // not used by the divided display
  m.IPPort = boards_[0]->tcpPort();
  boards_[0]->setMode(BoardEmulator::Mode::Silent);
  form().mmPowerOffClick();
  ASSERT_EQ(boards_[0]->frames().size(), 1u);
  EXPECT_EQ(boards_[0]->frames()[0].address, kBroadcastAddress);
  EXPECT_EQ(commandLines(), QStringList{" Power Off [OK]"});
  EXPECT_EQ(LogEntries(form())[1].colour, QColor(Qt::black));
}

TEST_F(BoardCommandsTest, ClockSetOnTheSingleSerialBoard) {
  // The program end of the pseudo-terminal serves as the single serial port, and the board answers
  // on the other end.
  testenv::PtyPair pty;
  BoardEmulator board(options());
  ASSERT_NO_FATAL_FAILURE(serveSerialBoard(pty, board, 2));
  auto& m = form().Settings.Main;
  m.QiraAddress = 3;
  form().mmTimeSyncClick();
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].address, 3);
  EXPECT_EQ(board.frames()[0].payload, Hex("13 10 16 03 14 05 09"));
  // The open line reports 9,600 bps, 8 data bits, 1 stop bit and no parity. The port is closed
  // again after the command.
  EXPECT_EQ(LogTexts(form()), (QStringList{" " + pty.programEnd() + " : 9,600bps, 8, 1, N - OPEN [OK]",
                                           " Setting Clock [OK]", " " + pty.programEnd() + " CLOSE : [OK]"}));
  EXPECT_FALSE(link().ComPort1.isOpen());
}

TEST_F(BoardCommandsTest, PowerCommandEndedByAnAbortLogsFailWithoutABox) {
  auto& m = form().Settings.Main;
  m.ComKind = 1;
  m.IPAddress = "127.0.0.1";
  m.IPPort = boards_[0]->tcpPort();
  boards_[0]->setMode(BoardEmulator::Mode::Silent);
  form().Settings.User.CommWaitingTime = 20000;
  // The wait would last 20 s, but the timer sets AbortFlag after 200 ms. The command must then end
  // well inside 3 s and log FAIL without a box.
  QTimer::singleShot(200, form_.get(), [&] { form().Run.AbortFlag = 1; });
  const qint64 start = Tick::Now();
  form().mmPowerOnClick();
  EXPECT_LT(Tick::Now() - start, 3000);
  EXPECT_EQ(commandLines(), QStringList{" Power On [FAIL]"});
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());

  // The single link chosen as CDMA: nothing is opened or sent.
  form().LinkCtl.CdmaLink = 1;
  form().RichEditLog->clear();
  form().mmPowerOnClick();
  EXPECT_EQ(boards_[0]->connectionCount(), 1);
  EXPECT_TRUE(LogTexts(form()).isEmpty());
}

}  // namespace

// The setup hub against board emulators on loopback TCP and a pseudo-terminal: its board
// commands and their targets, the bell bytes, the board clock, the link by hand, the launchers
// and its schedule upload.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "lang/langtexts.h"
#include "link/commands.h"
#include "link/tformuserset.h"
#include "platform/localclock.h"
#include "schedule/schedulecommands.h"
#include "setup/tformcomport.h"
#include "setup/tformetcsetting.h"
#include "setup/tformtotsetup.h"
#include "setupfixture.h"
#include "shell/tformtransfer.h"
#include "shots.h"
#include "upload/tformtransferoption.h"
#include "upload/resendchoice.h"
#include "upload/transfercancel.h"

namespace {

using setuptest::Hex;
using setuptest::LogEntries;
using setuptest::LogTexts;
using testenv::BoardEmulator;
using testenv::BoardFrame;

using HubTestBase = setuptest::DialogTest<TFormTotSetup, &TFormMain::OpenSetupHub>;

// 2024-03-05 was a Tuesday.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 9));

// Pins the PC clock to kNow so the clock payloads and labels are fixed. TearDown closes the
// transfer form, deletes FormUserSet and hands the clock back to its default before the base
// tear-down.
class HubTest : public HubTestBase {
 protected:
  void SetUp() override {
    HubTestBase::SetUp();
    LocalClock::SetSource([] { return kNow; });
    auto& u = form().Settings.User;
    // 1 shows the bell and port controls that several tests click.
    u.ShowFrmOutPort = 1;
    u.CommDelayTime = 10;
    form().Settings.Main.QIDRType = 1;
    linktest::UseOneModuleBoard(form());
  }
  void TearDown() override {
    CloseTransferForm();
    delete FormUserSet;
    // An empty source undoes kNow, so later suites do not see the fixed clock.
    LocalClock::SetSource({});
    HubTestBase::TearDown();
  }

  // The frames of a board with the given command.
  static std::vector<BoardFrame> framesOf(const BoardEmulator& b, uint8_t command) {
    std::vector<BoardFrame> out;
    for (const BoardFrame& f : b.frames())
      if (f.command == command) out.push_back(f);
    return out;
  }
  // Only the command bytes, in arrival order, for checking the shape of a sequence.
  static std::vector<uint8_t> commandsOf(const BoardEmulator& b) {
    std::vector<uint8_t> out;
    for (const BoardFrame& f : b.frames()) out.push_back(f.command);
    return out;
  }

  // A schedule file in Data/Sch: picture rows (without a file unless named), and an animation row
  // when asked.
  QString writeSchedule(const QString& name, int pictures, bool animation, const QByteArray& picture = {}) {
    // The rows are built in the main window's schedule table and serialized with toBytes. The
    // count is reset to 0 afterwards so the window's schedule is empty again and the upload must
    // load the file.
    auto& s = form().Schedule;
    s.ScheduleRowCount = 0;
    auto add = [&](int kind, const QByteArray& content) {
      ScheduleRow& row = s.ScheduleTable[size_t(s.ScheduleRowCount++)];
      row = ScheduleRow{};
      row.ContentKind = int8_t(kind);
      row.SendFlag = 1;
      row.setContentNameBytes(content);
      // Every row gets the same first zone. The second zone is filled with -1 and zeros.
      row.Zones[0] = {3, 5, 1, 20, 4};
      row.Zones[1] = {-1, -1, 0, 0, 0};
    };
    if (animation) {
      // 1500 bytes: byte 0 is 3, byte 1 stays 0, and each later byte is i * 7 cut to a char.
      QByteArray bytes(1500, '\0');
      for (int i = 2; i < bytes.size(); ++i) bytes[i] = char(i * 7);
      bytes[0] = 3;
      writeFile("Data/Video/a.ovl", bytes);
      // The animation row comes first when asked, with kind 4. Picture rows have kind 3.
      add(4, "a.ovl");
    }
    for (int i = 0; i < pictures; ++i) add(3, picture);
    QByteArray file;
    for (int i = 0; i < s.ScheduleRowCount; ++i) file += s.ScheduleTable[size_t(i)].toBytes();
    writeFile("Data/Sch/" + name, file);
    s.ScheduleRowCount = 0;
    return path("Data/Sch/" + name);
  }

  // Clicks the hub's upload button while the resend dialog, when it comes, gets `answer`.
  void upload(TFormTotSetup& hub, int answer = TFormTransferOption::kSend, bool* asked = nullptr) {
    // The responder answers the resend dialog for as long as it lives, which is only the click
    // below. It sets *asked when the dialog appears.
    const uploadtest::AnswerResendChoice responder(answer, asked);
    hub.BSchSend->click();
  }

  // The board list file of three LAN boards of group "East", loaded into the board-list window.
  void registerGroup(const std::array<QString, 3>& ports) {
    // North, South and West get addresses 5, 6 and 7, each on the port at the same position in
    // ports.
    const char* names[] = {"North", "South", "West"};
    QByteArray file;
    for (int i = 0; i < 3; ++i) {
      const auto r = linktest::LocalLanBoard(names[i], "East", ports[size_t(i)], QString::number(5 + i));
      // An ASSERT here only returns from this helper, so callers wrap it in
      // ASSERT_NO_FATAL_FAILURE to stop the test.
      ASSERT_TRUE(r);
      file += r->serialize();
    }
    writeFile("Sys/Boards.ssf", file);
    auto* list = new TFormUserSet(&form());
    // LoadBoardTable returns 1 when the file loaded.
    ASSERT_EQ(list->LoadBoardTable(path("Sys/Boards.ssf")), 1);
    form().Settings.Main.LastMultiFile = path("Sys/Boards.ssf");
    form().Settings.User.FlagMultiComm = 1;
    form().cbSign->clear();
    form().cbSign->addItems({"North", "South", "West", "East"});
    // Index 3 is the group "East", so commands go to all three members.
    form().cbSign->setCurrentIndex(3);
  }

  void expectRestored(const TFormTotSetup& hub) {
    // Checks the state every upload path must leave: hub and buttons enabled, abort flag clear,
    // transfer form closed.
    EXPECT_TRUE(hub.isEnabled());
    for (QPushButton* b : {hub.BitBtnPowerLEDOn, hub.BitBtnPowerLEDOff, hub.BitBtnSyncLED, hub.BQIRATime, hub.BSchSend,
                           hub.BitBtnSound})
      EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(form().Run.AbortFlag, 0);
    EXPECT_TRUE(form().TransferForm.isNull());
  }
};

// ---------------------------------------------------------------- bell

TEST(SetupHubBell, EveryItemSendsItsTableValue) {
  const QStringList& items = setuphub::BellItems();
  // 31 items. Index 0 is "None", 1 is "On", 2 is "Off", and the last is "230".
  ASSERT_EQ(items.size(), 31);
  EXPECT_EQ(items.mid(0, 4), (QStringList{"None", "On", "Off", "1"}));
  EXPECT_EQ(items.last(), "230");
  const struct {
    int index;
    int value;
  } cases[] = {{0, 241}, {1, 240}, {2, 0}, {3, 1}, {12, 10}, {13, 12}, {18, 25}, {30, 230}, {-1, 1}, {31, 1}};
  for (const auto& c : cases) EXPECT_EQ(setuphub::BellValue(c.index), c.value) << c.index;
}

TEST_F(HubTest, BellBytesGoOverTheLinkThePortButtonOpenedWhichStaysOpen) {
  useSingleTcp(0, 4);
  TFormTotSetup& hub = open();
  EXPECT_FALSE(hub.cbSoundSec1->isEditable());
  // With the LAN board the port button already reads "Connected".
  EXPECT_EQ(hub.BPortCon->text(), "Connected");
  hub.BPortCon->click();
  ASSERT_TRUE(form().Link.ClientSocket1.isConnected());
  const struct {
    const char* item;
    const char* payload;
  } cases[] = {{"None", "F1 F1"}, {"Off", "00 F1"}, {"230", "E6 F1"}, {"On", "F0 F1"}};
  for (const auto& c : cases) {
    boards_[0]->clearFrames();
    hub.cbSoundSec1->setCurrentIndex(hub.cbSoundSec1->findText(c.item));
    hub.BitBtnSound->click();
    ASSERT_EQ(boards_[0]->frames().size(), 1u) << c.item;
    const BoardFrame& f = boards_[0]->frames()[0];
    EXPECT_EQ(f.command, 0x4E);
    EXPECT_EQ(f.address, 4);
    EXPECT_EQ(f.payload, Hex(c.payload)) << c.item;
  }
  // One connection for all four sends: the link the port button opened stays open.
  EXPECT_EQ(boards_[0]->connectionCount(), 1);
  EXPECT_TRUE(form().Link.ClientSocket1.isConnected());
  EXPECT_EQ(commandLines(), QStringList(4, " Port Output [OK]"));

  // Closed by hand, with the close line.
  hub.BPortClose->click();
  EXPECT_FALSE(form().Link.ClientSocket1.isConnected());
  // Closing by hand logs a line ending in " CLOSE : [OK]".
  EXPECT_TRUE(LogTexts(form()).last().endsWith(" CLOSE : [OK]"));
}

TEST_F(HubTest, BellToAGroupLeavesEveryMembersLinkOpen) {
  useBoardList("G2");
  TFormTotSetup& hub = open();
  EXPECT_EQ(hub.CBDisplay->currentText(), "G2");
  hub.BitBtnSound->click();
  ASSERT_EQ(boards_[2]->frames().size(), 1u);
  // West is the only board that gets the frame, and with the chooser untouched both bytes are F1.
  EXPECT_EQ(boards_[2]->frames()[0].payload, Hex("F1 F1"));
  EXPECT_TRUE(form().Link.ClientSocket1.isConnected());
  EXPECT_EQ(commandLines(), QStringList{"West :  Port Output [OK]"});
}

// ---------------------------------------------------------------- power and clock

struct CommandCase {
  const char* name;
  std::function<void(TFormTotSetup&)> click;
  uint8_t command;
  const char* payload;
  const char* okLine;
};

// ClockSet's payload is made from kNow's fields, two digits per byte with the weekday in the
// middle. ClockRead sends 00 00.
const CommandCase kCommands[] = {
    {"PowerOn", [](TFormTotSetup& h) { h.BitBtnPowerLEDOn->click(); }, CmdPower, "01 01", "Power On [OK]"},
    {"PowerOff", [](TFormTotSetup& h) { h.BitBtnPowerLEDOff->click(); }, CmdPower, "00 00", "Power Off [OK]"},
    {"ClockSet", [](TFormTotSetup& h) { h.BitBtnSyncLED->click(); }, CmdSetClock, "24 03 05 02 14 07 09",
     "Setting Clock [OK]"},
    {"ClockRead", [](TFormTotSetup& h) { h.BQIRATime->click(); }, CmdReadClock, "00 00", "Read QIRA Clock [OK]"},
};

class HubCommandTest : public HubTest, public testing::WithParamInterface<CommandCase> {};

TEST_P(HubCommandTest, AGroupGetsItOnItsMembersOnlyWithTheSameBytes) {
  const CommandCase& c = GetParam();
  useBoardList("G1");
  TFormTotSetup& hub = open();
  // The PC clock moves on while the members are served; the payload was read once.
  int reads = 0;
  // Every clock read returns a time 61 s after the previous one. A payload read per member would
  // differ between the two members, so equal bytes show the clock was read once.
  LocalClock::SetSource([&reads] { return kNow.addSecs(reads++ * 61); });
  c.click(hub);
  for (int i : {0, 1}) {
    ASSERT_EQ(boards_[size_t(i)]->frames().size(), 1u) << i;
    const BoardFrame& f = boards_[size_t(i)]->frames()[0];
    EXPECT_EQ(f.command, c.command);
    EXPECT_EQ(f.payload, Hex(c.payload));
    // In G1, North answers at address 5 and South at 7. West, outside the group, is never
    // connected.
    EXPECT_EQ(f.address, i == 0 ? 5 : 7);
  }
  EXPECT_EQ(boards_[2]->connectionCount(), 0);
  EXPECT_EQ(commandLines(), (QStringList{QString("North :  ") + c.okLine, QString("South :  ") + c.okLine}));
  EXPECT_TRUE(hub.isEnabled());
}

TEST_P(HubCommandTest, OneBoardOfTheList) {
  const CommandCase& c = GetParam();
  useBoardList("West");
  TFormTotSetup& hub = open();
  c.click(hub);
  EXPECT_TRUE(boards_[0]->frames().empty());
  ASSERT_EQ(boards_[2]->frames().size(), 1u);
  // West alone, at its own address 12. North gets nothing.
  EXPECT_EQ(boards_[2]->frames()[0].address, 12);
  EXPECT_EQ(commandLines(), QStringList{QString("West :  ") + c.okLine});
}

TEST_P(HubCommandTest, TheDividedDisplayAtTheBroadcastAddressButTheReadAtTheBoardsOwn) {
  const CommandCase& c = GetParam();
  useSingleTcp(0, 3);
  form().Settings.User.FlagMultiComm = 2;
  form().Settings.Main.DivPort1[0] = "127.0.0.1";
  TFormTotSetup& hub = open();
  c.click(hub);
  // Waits for the frame before checking it.
  ASSERT_TRUE(boards_[0]->waitForFrames(1));
  const BoardFrame& f = boards_[0]->frames()[0];
  EXPECT_EQ(f.command, c.command);
  EXPECT_EQ(f.payload, Hex(c.payload));
  // Every command except the clock read goes to kBroadcastAddress. The read goes to the board's
  // own address 3.
  EXPECT_EQ(f.address, c.command == CmdReadClock ? 3 : kBroadcastAddress);
  EXPECT_EQ(commandLines(), QStringList{QString(" ") + c.okLine});
}

INSTANTIATE_TEST_SUITE_P(Commands, HubCommandTest, testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HubTest, TheBoardClockReplyIsShownInTheClockLabel) {
  BoardEmulator& board = useSinglePty(2);
  board.setReply(CmdReadClock, Hex("24 03 05 02 14 07 09"));
  TFormTotSetup& hub = open();
  // The label shows the PC clock (kNow) at first.
  EXPECT_TRUE(hub.Label3->text().startsWith("24-03-05 ("));  // the PC clock at first
  // Moves the PC clock a year ahead, so a label matching kNow afterwards can only come from the
  // board's reply.
  LocalClock::SetSource([] { return kNow.addYears(1); });
  hub.BQIRATime->click();
  // The reply's bytes appear digit for digit, with 02 shown as Tue.
  EXPECT_EQ(hub.Label3->text(), "24-03-05 (Tue) 14:07:09");
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].address, 2);
}

// ---------------------------------------------------------------- creation and launchers

TEST_F(HubTest, CreationFollowsTheOptionsAndKeepsTheAddress) {
  writeFile("Data/Sch/Last.sch", QByteArray(278, '\0'));
  // Only the file name of LastSchName is kept. The path box shows the file of that name in
  // Data/Sch.
  form().Settings.Main.LastSchName = "C:\\old\\Last.sch";
  form().Settings.Main.QiraAddress = 17;
  form().Settings.User.ShowQiraAddress = 1;
  form().Settings.User.ShowFrmOutPort = 0;
  form().Settings.Main.QIDRType = 0;
  // The hub's address list copies the main window's count of items and names each "QIRA n".
  for (int i = 0; i < 32; ++i) form().cbQIDRAddress->addItem(QString::number(i));
  TFormTotSetup& hub = open();
  // Shown so that isVisible reflects the options rather than the dialog being hidden.
  hub.show();
  EXPECT_EQ(hub.eSchPath->text(), path("Data/Sch/Last.sch"));
  EXPECT_EQ(hub.cbQIRA->count(), 32);
  EXPECT_EQ(hub.cbQIRA->itemText(31), "QIRA 31");
  EXPECT_EQ(hub.cbQIRA->currentIndex(), 17);
  EXPECT_EQ(form().Settings.Main.QiraAddress, 17);
  EXPECT_TRUE(hub.cbQIRA->isVisible());
  EXPECT_FALSE(hub.CBDisplay->isVisible());
  for (QWidget* w : std::initializer_list<QWidget*>{hub.cbSoundSec1, hub.SLabel1, hub.BitBtnSound, hub.BTemp,
                                                    hub.TeGroupBox4, hub.cbSoundSec2, hub.BQIDRType, hub.BMeasure})
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  EXPECT_EQ(hub.BComPort->text(), "ComPort");
  EXPECT_EQ(hub.BPortCon->text(), "Open Port");

  // The address list moves the main window's.
  hub.cbQIRA->setCurrentIndex(9);
  // Choosing an address in the hub sets QiraAddress and moves the main window's list to the same
  // index.
  EXPECT_EQ(form().Settings.Main.QiraAddress, 9);
  EXPECT_EQ(form().cbQIDRAddress->currentIndex(), 9);
}

TEST_F(HubTest, DividedDisplayAndBoardListCreation) {
  form().Settings.User.FlagMultiComm = 2;
  TFormTotSetup& divided = open();
  EXPECT_TRUE(divided.BInfor->isHidden());
  // In divided mode the group box shrinks below 30 pixels.
  EXPECT_LT(divided.TeGroupBox3->height(), 30);
  EXPECT_EQ(divided.BQIRASize->text(), "Setup Div.SigeSize");

  // Board 0 becomes serial, so the hub opens on "Open Port" rather than "Connected".
  records_[0].LinkKind = 0;
  useBoardList("South");
  TFormTotSetup& list = open();
  EXPECT_FALSE(list.CBDisplay->isHidden());
  EXPECT_FALSE(list.Label14->isHidden());
  // Five items in the chooser. The address list stays empty in board-list mode.
  EXPECT_EQ(list.CBDisplay->count(), 5);
  EXPECT_EQ(list.CBDisplay->currentText(), "South");
  EXPECT_EQ(list.cbQIRA->count(), 0);
  EXPECT_EQ(list.BComPort->text(), "Setup QIRA");
  EXPECT_EQ(list.BPortCon->text(), "Open Port");  // the first board is serial
}

TEST_F(HubTest, TheMainWindowButtonOpensItWithItsPointerSet) {
  TFormTotSetup* seen = nullptr;
  // The hub opens modally. This timer fires inside its loop, records OpenSetupHub and closes the
  // hub.
  QTimer::singleShot(0, form_.get(), [&] {
    seen = form().OpenSetupHub;
    if (seen) seen->BitBtnCancel->click();
  });
  form().BitBtnQIRASetup->click();
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(form().OpenSetupHub, nullptr);
}

TEST_F(HubTest, ThePathButtonSetsThePathWithoutLoading) {
  writeSchedule("Picked.sch", 1, false);
  form().Settings.Main.LastSchName = "Test.sch";
  TFormTotSetup& hub = open();
  testenv::QueueFileChoice(path("Data/Sch/Picked.sch"));
  hub.SpeedButtonPath->click();
  const auto requests = testenv::TakeFileRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Title, "Open File");
  // The proposed name joins Data/Sch with LastSchName's file name.
  EXPECT_EQ(requests[0].ProposedName, path("Data/Sch") + "/Test.sch");
  EXPECT_EQ(requests[0].Filters.first(), "Schedule File (*.sch)");
  EXPECT_EQ(hub.eSchPath->text(), path("Data/Sch/Picked.sch"));
  EXPECT_EQ(form().Settings.Main.LastTotSchName, path("Data/Sch/Picked.sch"));
  // Picking a file sets the path box, LastTotSchName and CurrentScheduleFile, but loads nothing.
  EXPECT_EQ(form().Schedule.CurrentScheduleFile, path("Data/Sch/Picked.sch"));
  // Cancelled: nothing changes.
  hub.SpeedButtonPath->click();
  EXPECT_EQ(hub.eSchPath->text(), path("Data/Sch/Picked.sch"));
}

TEST_F(HubTest, TheBoardListFromTheHubBuildsAOneBoardListWhenNoneLoads) {
  form().Settings.User.FlagMultiComm = 1;
  form().Lang.GroupNameItems[1] = "Lobby";
  auto* list = new TFormUserSet(&form());
  form().Settings.Main.LastMultiFile = path("Sys/Gone.ssf");
  // The last board list named in the settings does not exist, so PrepareFromSetupHub has nothing
  // to load.
  QFile::remove(path("Sys/Gone.ssf"));
  list->btnOpen->hide();
  list->PrepareFromSetupHub();
  EXPECT_FALSE(list->btnOpen->isHidden());
  EXPECT_EQ(form().Run.BoardCount, 1);
  const BoardRecord& r = form().BoardTable[0];
  EXPECT_EQ(r.Selected, 1);
  // With nothing loaded, one selected record is built: "QIRA00" in the group from
  // GroupNameItems[1], on COM1 at 115200, sized 08 by 02.
  EXPECT_EQ(r.name(), "QIRA00");
  EXPECT_EQ(r.group(), "Lobby");
  EXPECT_EQ(r.portOrHost(), "COM1");
  EXPECT_EQ(r.baudOrPortText(), "115200");
  EXPECT_EQ(r.widthText(), "08");
  EXPECT_EQ(r.heightText(), "02");
  // The record is built in memory only. No file is written.
  EXPECT_FALSE(QFile::exists(path("Sys/Gone.ssf")));
}

TEST_F(HubTest, LinkAndBoardListLaunchersUpdateTheHubAfterwards) {
  useSingleTcp(0, 2);
  // ComKind 0 makes the hub open with "Open Port".
  form().Settings.Main.ComKind = 0;
  TFormTotSetup& hub = open();
  EXPECT_EQ(hub.BPortCon->text(), "Open Port");
  // The link dialog left on LAN with another address: the hub follows both.
  bool seen = false;
  QTimer::singleShot(0, form_.get(), [&] {
    TFormComPort* d = form().OpenComPortDialog;
    if (!d) return;
    // The link dialog is parented to the hub.
    seen = d->parentWidget() == &hub;
    d->rbLAN->setChecked(true);
    form().Settings.Main.QiraAddress = 12;
    // Rejected, yet the hub still reads the LAN choice and address 12 afterwards.
    d->reject();
  });
  hub.BComPort->click();
  EXPECT_TRUE(seen);
  EXPECT_EQ(form().OpenComPortDialog, nullptr);
  EXPECT_EQ(hub.BPortCon->text(), "Connected");
  EXPECT_EQ(hub.BPortClose->text(), "Disconnected");
  EXPECT_EQ(hub.cbQIRA->currentIndex(), 12);

  // Board-list mode: the list window, then the chooser filled again from the main window's.
  ASSERT_NO_FATAL_FAILURE(registerGroup({port(0), port(1), port(2)}));
  TFormTotSetup& listHub = open();
  ASSERT_EQ(listHub.CBDisplay->count(), 4);
  QTimer::singleShot(0, form_.get(), [&] {
    // Acts only when the board-list window is the modal one. It adds "Spare" to the main chooser
    // before OK, to show the hub refills from it.
    if (QApplication::activeModalWidget() != FormUserSet) return;
    seen = !FormUserSet->btnAdd->isHidden();
    form().cbSign->addItem("Spare");
    FormUserSet->BitBtnOkClick();
  });
  // seen is reused. The lambda captures it by reference, so it is cleared before the second click.
  seen = false;
  listHub.BComPort->click();
  EXPECT_TRUE(seen);
  EXPECT_GE(listHub.CBDisplay->count(), 4);
  // The hub's chooser is refilled and set to the main window's index.
  EXPECT_EQ(listHub.CBDisplay->currentIndex(), form().cbSign->currentIndex());
  EXPECT_EQ(listHub.BPortCon->text(), "Connected");
}

TEST_F(HubTest, OtherSettingsGiveTheHubItsCaptionsAgain) {
  TFormTotSetup& hub = open();
  ASSERT_EQ(hub.BitBtnCancel->text(), "Close");
  QTimer::singleShot(0, form_.get(), [&] {
    if (!form().OpenEtcSettingDialog) return;
    // Switches the texts to Korean while the other-settings dialog is open. The hub's captions
    // afterwards show it re-read them when the dialog closed.
    setuptest::UseBuiltInTexts(form(), LangSet::Korean);
    form().OpenEtcSettingDialog->reject();
  });
  hub.BETC->click();
  EXPECT_EQ(hub.BitBtnCancel->text(), QString::fromUtf8("닫기"));
  EXPECT_EQ(hub.windowTitle(), QString::fromUtf8("QIRA 설정 창"));
}

// ---------------------------------------------------------------- schedule upload

class HubUploadTest : public HubTest, public testing::WithParamInterface<bool> {};

TEST_P(HubUploadTest, StopScheduleAnimationFramesStartAndTheLinkStaysOpen) {
  const bool overTcp = GetParam();
  // Used as is for TCP. The pseudo-terminal case swaps in the emulator useSinglePty creates.
  BoardEmulator* board = boards_[0].get();
  if (overTcp)
    useSingleTcp(0, 6);
  else
    board = &useSinglePty(6);
  // Started so the upload can be seen stopping it.
  form().GolfTimer->start();
  const QString file = writeSchedule("Schedule.sch", 2, true);
  TFormTotSetup& hub = open();
  hub.eSchPath->setText(file);
  bool asked = false;
  upload(hub, TFormTransferOption::kSend, &asked);
  EXPECT_TRUE(asked);

  const std::vector<uint8_t> commands = commandsOf(*board);
  ASSERT_GE(commands.size(), 5u);
  EXPECT_EQ(commands.front(), CmdDisplayRun);
  // The first frame stops the display (02 02) and the last starts it again (01 01), matching the
  // STOP and START log lines.
  EXPECT_EQ(board->frames().front().payload, Hex("02 02"));
  EXPECT_EQ(commands.back(), CmdDisplayRun);
  EXPECT_EQ(board->frames().back().payload, Hex("01 01"));
  // Schedule segments, then the animation's blocks, then the frame blocks.
  std::vector<uint8_t> kinds;
  // Skips the first and last run frames and records each change of command, so blocks of one kind
  // collapse to one entry.
  for (size_t i = 1; i + 1 < commands.size(); ++i)
    if (kinds.empty() || kinds.back() != commands[i]) kinds.push_back(commands[i]);
  EXPECT_EQ(kinds, (std::vector<uint8_t>{CmdScheduleBlock, CmdAnimationBlock, CmdFrameFileBlock}));
  // The 1500-byte animation goes out in two animation blocks.
  EXPECT_EQ(framesOf(*board, CmdAnimationBlock).size(), 2u);
  for (const BoardFrame& f : board->frames()) EXPECT_EQ(f.address, 6);

  // The name in the first record: 12 characters, then 18 zero bytes.
  const auto& field = form().BoardTable[0].ScheduleName;
  // A 12-character name followed by 18 zero bytes fills the 30-byte field.
  EXPECT_EQ(QByteArray(field.data(), 30), QByteArray("Schedule.sch") + QByteArray(18, '\0'));
  const QStringList lines = commandLines();
  EXPECT_TRUE(lines.front().startsWith(" STOP QIRA [OK]"));
  EXPECT_TRUE(lines.back().startsWith(" START QIRA [OK]"));
  // No link is closed; the timer follows automatic mode.
  EXPECT_TRUE(overTcp ? form().Link.ClientSocket1.isConnected() : form().Link.ComPort1.isOpen());
  EXPECT_FALSE(form().GolfTimer->isActive());
  expectRestored(hub);
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Links, HubUploadTest, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Tcp" : "PseudoTerminal"; });

TEST_F(HubTest, ACancelledResendChoiceSendsNothingAndOpensNoLink) {
  useSingleTcp(0, 1);
  form().Settings.Main.ReceiveAuto = 1;
  TFormTotSetup& hub = open();
  hub.eSchPath->setText(writeSchedule("Anim.sch", 1, true));
  bool asked = false;
  upload(hub, TFormTransferOption::kCancel, &asked);
  EXPECT_TRUE(asked);
  EXPECT_EQ(boards_[0]->connectionCount(), 0);
  // A cancelled resend choice logs nothing and opens no link.
  EXPECT_TRUE(LogTexts(form()).isEmpty());
  EXPECT_TRUE(form().GolfTimer->isActive());
  form().GolfTimer->stop();
  expectRestored(hub);
}

TEST_F(HubTest, ACdmaSingleLinkIsNotStoppedButStartedAgain) {
  useSingleTcp(0, 1);
  form().CdmaMode() = 1;
  TFormTotSetup& hub = open();
  hub.eSchPath->setText(writeSchedule("Cdma.sch", 1, false));
  upload(hub);
  const auto runs = framesOf(*boards_[0], CmdDisplayRun);
  // A CDMA link gets no stop frame, only the closing start (01 01), while the schedule blocks
  // still go out.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].payload, Hex("01 01"));
  EXPECT_FALSE(framesOf(*boards_[0], CmdScheduleBlock).empty());
  expectRestored(hub);
}

TEST_F(HubTest, DisplayListsAndUnbuildableSchedulesAreRefused) {
  useSingleTcp(0, 1);
  TFormTotSetup& hub = open();
  hub.eSchPath->setText(path("Data/Sch/Book.OV2"));
  testenv::QueueAnswer(MessageYes);
  hub.BSchSend->click();
  auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nCan't transfer Reservation Schedule.\r\n");
  // The refusal box for a display list has five lines.
  EXPECT_EQ(boxes[0].lineCount, 5);

  // A picture that is there but cannot be read: its own box, which says why, and no
  // "Can't save file." after it; nothing sent.
  writeFile("Data/Image/cut.jpg", "just some text");
  hub.eSchPath->setText(writeSchedule("Cut.sch", 1, false, "cut.jpg"));
  testenv::QueueAnswer(MessageYes);
  hub.BSchSend->click();
  boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\ncut.jpg Can't read file.\r\n");
  EXPECT_EQ(boards_[0]->connectionCount(), 0);
  expectRestored(hub);

  // A schedule that does not load: the Message32 box, nothing sent, nothing named.
  hub.eSchPath->setText(path("Data/Sch/Missing.sch"));
  testenv::QueueAnswer(MessageYes);
  hub.BSchSend->click();
  boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The missing schedule's box shows only the load failure, and no board record is named.
  EXPECT_EQ(boxes[0].text, "\r\nMissing.schCan't save file.\r\n");
  EXPECT_EQ(boards_[0]->connectionCount(), 0);
  EXPECT_TRUE(form().BoardTable[0].scheduleName().isEmpty());
  expectRestored(hub);
}

TEST_F(HubTest, ASingleBoardThatDoesNotAnswerTheStopGetsNothingMore) {
  BoardEmulator& board = useSinglePty(1);
  board.setMode(BoardEmulator::Mode::Silent);
  // The short wait keeps the unanswered stop quick.
  form().Settings.User.CommWaitingTime = 150;
  TFormTotSetup& hub = open();
  hub.eSchPath->setText(writeSchedule("Quiet.sch", 1, false));
  testenv::QueueAnswer(MessageYes);  // the time-out box
  upload(hub);
  // Only the stop frame was sent. Nothing follows an unanswered stop.
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].command, CmdDisplayRun);
  const QStringList failed = {" STOP QIRA [FAIL]", " Schedule List (Quiet.sch) Transmission failure [FAIL]"};
  EXPECT_EQ(commandLines(), failed) << commandLines().join("\n").toStdString();
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  // The schedule name is written into the record before the link opens, so the failure leaves it
  // set.
  EXPECT_EQ(form().BoardTable[0].scheduleName(), "Quiet.sch");  // named before the link opened
  EXPECT_TRUE(form().Link.ComPort1.isOpen());
  expectRestored(hub);

  // A refusal ends it the same way: the box and the summary line.
  board.setMode(BoardEmulator::Mode::Answer);
  // A reply of 15 to the stop counts as a refusal.
  board.setReply(CmdDisplayRun, Hex("15"));
  board.clearFrames();
  testenv::QueueAnswer(MessageYes);
  upload(hub);
  EXPECT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  // The first run's two lines are skipped. The refusal logs the same two lines as the silence.
  EXPECT_EQ(commandLines().mid(2), failed) << commandLines().join("\n").toStdString();
}

TEST_F(HubTest, TheDividedDisplayGetsEverythingAtTheBroadcastAddress) {
  useSingleTcp(0, 4);
  form().Settings.User.FlagMultiComm = 2;
  form().Settings.Main.DivPort1[0] = "127.0.0.1";
  form().Settings.Main.DivCount = 1;
  TFormTotSetup& hub = open();
  hub.eSchPath->setText(writeSchedule("Div.sch", 1, false));
  upload(hub);
  const auto& frames = boards_[0]->frames();
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(frames.front().command, CmdDisplayRun);
  EXPECT_EQ(frames.back().command, CmdDisplayRun);
  EXPECT_FALSE(framesOf(*boards_[0], CmdScheduleBlock).empty());
  // The frame file of division 1 goes to its own address 0; everything else to 240.
  for (const BoardFrame& f : frames)
    EXPECT_EQ(f.address, f.command == CmdFrameFileBlock ? 0 : kBroadcastAddress) << int(f.command);
  EXPECT_FALSE(framesOf(*boards_[0], CmdFrameFileBlock).empty());
  expectRestored(hub);
}

TEST_F(HubTest, AGroupWithAnUnreachableMemberServesTheOthersAndRewritesTheList) {
  quint16 deadPort = 0;
  {
    // The emulator listens only inside this scope, so the port it leaves is one nothing listens on
    // afterwards.
    BoardEmulator gone(options());
    ASSERT_TRUE(gone.listenTcp());
    deadPort = gone.tcpPort();
  }
  ASSERT_NO_FATAL_FAILURE(registerGroup({port(0), QString::number(deadPort), port(2)}));
  form().Settings.User.SvrCommOpenDly = 300;
  // 30 characters: the field holds them all and no zero.
  const QString name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.sch";
  // 30 characters fill the whole field, with no terminating zero.
  ASSERT_EQ(name.size(), 30);
  TFormTotSetup& hub = open();
  ASSERT_EQ(hub.CBDisplay->currentText(), "East");
  hub.eSchPath->setText(writeSchedule(name, 1, false));
  upload(hub);
  for (int i : {0, 2}) {
    const auto runs = framesOf(*boards_[size_t(i)], CmdDisplayRun);
    // North at 5 and West at 7 are both stopped and started. South, which cannot be reached, is
    // skipped.
    ASSERT_EQ(runs.size(), 2u) << i;
    EXPECT_EQ(runs[0].payload, Hex("02 02"));
    EXPECT_EQ(runs[1].payload, Hex("01 01"));
    EXPECT_EQ(runs[0].address, 5 + i);
  }
  bool redLine = false;
  for (const auto& e : LogEntries(form()))
    if (e.text == "South :  Failed connect Board" && e.colour == QColor(Qt::red)) redLine = true;
  EXPECT_TRUE(redLine);
  const QByteArray written = readFile("Sys/Boards.ssf");
  // The board list is rewritten with all three records, each carrying the group schedule name and
  // no schedule name of its own.
  ASSERT_EQ(written.size(), 3 * BoardRecord::kSize);
  for (int i = 0; i < 3; ++i) {
    const BoardRecord r = *BoardRecord::parse(written.mid(i * BoardRecord::kSize));
    EXPECT_EQ(QByteArray(r.GroupScheduleName.data(), 30), name.toLatin1()) << i;
    EXPECT_TRUE(r.scheduleName().isEmpty()) << i;
  }
  // No link is closed at the end.
  EXPECT_TRUE(form().Link.ClientSocket1.isConnected());
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  expectRestored(hub);
}

TEST_F(HubTest, ACancelStartsTheCurrentBoardAgainAndServesNoMoreOfTheGroup) {
  ASSERT_NO_FATAL_FAILURE(registerGroup({port(0), port(1), port(2)}));
  TFormTotSetup& hub = open();
  hub.eSchPath->setText(writeSchedule("Stop.sch", 2, false));
  // Cancels the transfer once North's frame-file blocks begin.
  uploadtest::CancelAtFileBlock canceller(form(), *boards_[0]);
  upload(hub);
  const auto runs = framesOf(*boards_[0], CmdDisplayRun);
  ASSERT_EQ(runs.size(), 2u);
  // North is started again after the cancel.
  EXPECT_EQ(runs[1].payload, Hex("01 01"));
  EXPECT_EQ(boards_[1]->connectionCount(), 0);
  EXPECT_EQ(boards_[2]->connectionCount(), 0);
  const QStringList lines = commandLines();
  EXPECT_TRUE(lines.contains("North :  START QIRA [OK]"));
  // South and West are never connected and each logs a Cancel Transfer failure.
  EXPECT_TRUE(lines.contains("South :  Cancel Transfer [FAIL]"));
  EXPECT_TRUE(lines.contains("West :  Cancel Transfer [FAIL]"));
  expectRestored(hub);
}

TEST_F(HubTest, BadBoardTextsAndNoChoice) {
  // South's port text "x" is not a number. South fails with the format line while North and West
  // are served.
  ASSERT_NO_FATAL_FAILURE(registerGroup({port(0), "x", port(2)}));
  TFormTotSetup& hub = open();
  hub.eSchPath->setText(writeSchedule("Bad.sch", 1, false));
  upload(hub);
  EXPECT_EQ(framesOf(*boards_[0], CmdDisplayRun).size(), 2u);
  EXPECT_EQ(framesOf(*boards_[2], CmdDisplayRun).size(), 2u);
  EXPECT_TRUE(commandLines().contains("South :  Wrong signboard setup format. [FAIL]"));

  // A chooser with no item does nothing.
  for (auto& b : boards_) b->clearFrames();
  // With no chooser item selected, an upload sends nothing to any board.
  hub.CBDisplay->setCurrentIndex(-1);
  upload(hub);
  for (auto& b : boards_) EXPECT_TRUE(b->frames().empty());
  expectRestored(hub);
}

// ---------------------------------------------------------------- pictures

TEST_F(HubTest, Screenshots) {
  const QString folder = setuptest::ShotFolder();
  if (folder.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS is not set";
  form().Settings.User.ShowQiraAddress = 1;
  for (LangSet set : {LangSet::Korean, LangSet::English}) {
    setuptest::UseBuiltInTexts(form(), set);
    // Divided mode is set last each round. The next language round resets it to 0 for the
    // single-board picture.
    form().Settings.User.FlagMultiComm = 0;
    EXPECT_TRUE(setuptest::SaveShot(open(), folder, QString("hub-single-") + setuptest::LangTag(set)));
    useBoardList("G1");
    EXPECT_TRUE(setuptest::SaveShot(open(), folder, QString("hub-list-") + setuptest::LangTag(set)));
    form().Settings.User.FlagMultiComm = 2;
    EXPECT_TRUE(setuptest::SaveShot(open(), folder, QString("hub-divided-") + setuptest::LangTag(set)));
  }
}

}  // namespace

// The temperature dialog: the payloads of its four data buttons and its read, the labels the
// board's replies fill, the checks of typed digits, CDMA boards and the menu item.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "lang/langtexts.h"
#include "link/frame.h"
#include "setup/tformtempsetup.h"
#include "setupfixture.h"
#include "shots.h"
#include "shell/messageform.h"

namespace {

using setuptest::Hex;
using setuptest::LogTexts;
using testenv::BoardEmulator;

using TempSetupTestBase = setuptest::DialogTest<TFormTempSetup, &TFormMain::OpenTempDialog>;

// The base supplies open(), the board emulators and the log helpers, and manages OpenTempDialog.
// This fixture adds nothing.
class TempSetupTest : public TempSetupTestBase {
 protected:

};

TEST_F(TempSetupTest, PayloadsOfTheButtonsOverTcp) {
  useSingleTcp(0, 4);
  TFormTempSetup& d = open();
  // Index 1 of cbPNSet is "-", as OpensWithTheStoredValues shows.
  d.cbPNSet->setCurrentIndex(1);
  d.Edit1->setText("1");
  d.Edit2->setText("5");
  d.Edit5->setText("3");
  d.Edit6->setText("5");
  d.Edit7->setText("2");
  d.Edit8->setText("8");
  struct Case {
    QPushButton* button;
    uint8_t command;
    const char* payload;
  };
  const Case cases[] = {
      {d.BtnTCSend, CmdTempCorrection, "00 2D 31 35"}, {d.BtnTCRead, CmdTempCorrection, "01"},
      {d.BtnATSend, CmdTempAutoPower, "00 33 35 32 38"}, {d.BtnATRead, CmdTempAutoPower, "01"},
      {d.BtnTempSend, CmdReadTemperature, "01 01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button->objectName().toStdString());
    boards_[0]->clearFrames();
    c.button->click();
    ASSERT_EQ(boards_[0]->frames().size(), 1u);
    EXPECT_EQ(boards_[0]->frames()[0].address, 4);
    EXPECT_EQ(boards_[0]->frames()[0].command, c.command);
    EXPECT_EQ(boards_[0]->frames()[0].payload, Hex(c.payload));
  }
  // All four data buttons log the same "Setting Temperaturecorrection" line.
  EXPECT_EQ(commandLines(), (QStringList{" Setting Temperaturecorrection [OK]", " Setting Temperaturecorrection [OK]",
                                         " Setting Temperaturecorrection [OK]", " Setting Temperaturecorrection [OK]",
                                         " Read Temperature [OK]"}));
  // A reference to the settings, so the checks after the second click see what that click stored.
  const MainSection& m = form().Settings.Main;
  EXPECT_EQ(m.PNIndex, 1);
  // Each send stores the edits as typed: Edit1 into PValue1, Edit2 into PValue2, Edit6 into
  // ONValue2, Edit7 into OFFValue1.
  EXPECT_EQ(m.PValue1, "1");
  EXPECT_EQ(m.PValue2, "5");
  EXPECT_EQ(m.ONValue2, "5");
  EXPECT_EQ(m.OFFValue1, "2");

  // "+" sends a blank as sign; empty edits send '0'.
  d.cbPNSet->setCurrentIndex(0);
  d.Edit1->clear();
  boards_[0]->clearFrames();
  d.BtnTCSend->click();
  // "+" sends a blank, the empty Edit1 sends "0", and Edit2 still sends "5".
  EXPECT_EQ(boards_[0]->frames()[0].payload, Hex("00 20 30 35"));
  // The empty edit is stored empty, not as the "0" that was sent.
  EXPECT_EQ(m.PValue1, "");
}

TEST_F(TempSetupTest, PayloadOverAPseudoTerminal) {
  BoardEmulator& board = useSinglePty(2);
  TFormTempSetup& d = open();
  d.cbPNSet->setCurrentIndex(1);
  d.Edit1->setText("1");
  d.Edit2->setText("5");
  d.BtnTCSend->click();
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].command, CmdTempCorrection);
  EXPECT_EQ(board.frames()[0].payload, Hex("00 2D 31 35"));
  // The temperature reply's bytes after the first one are the label's text: " 23.5".
  board.setReply(CmdReadTemperature, Hex("00 20 32 33 2E 35"));
  d.BtnTempSend->click();
  EXPECT_EQ(d.Label3->text(), " 23.5 'C");
}

TEST_F(TempSetupTest, RepliesFillTheLabels) {
  useSingleTcp(0, 1);
  TFormTempSetup& d = open();
  // The labels' texts before any reply.
  EXPECT_EQ(d.Label3->text(), "00.'C");
  EXPECT_EQ(d.Label1->text(), "0.0");
  EXPECT_EQ(d.Label8->text(), "00 'C");
  boards_[0]->setReply(CmdReadTemperature, Hex("00 20 32 33 2E 35"));
  boards_[0]->setReply(CmdTempCorrection, Hex("00 2D 31 35"));
  boards_[0]->setReply(CmdTempAutoPower, Hex("00 33 35 32 38"));
  d.BtnTempSend->click();
  d.BtnTCRead->click();
  d.BtnATRead->click();
  EXPECT_EQ(d.Label3->text(), " 23.5 'C");
  // The correction reply 00 2D 31 35 shows as sign, digit, point, digit: "-1.5".
  EXPECT_EQ(d.Label1->text(), "-1.5");
  EXPECT_EQ(d.Label8->text(), "35 'C");
  // The auto-power reply's four digits fill two labels: "35" and "28".
  EXPECT_EQ(d.Label9->text(), "28 'C");
  EXPECT_EQ(d.Edit1->text(), "0");  // the edits are never changed by a reply

  // A reply with too few bytes leaves the label.
  boards_[0]->setReply(CmdTempCorrection, Hex("00"));
  d.BtnTCRead->click();
  EXPECT_EQ(d.Label1->text(), "-1.5");
  boards_[0]->setReply(CmdTempAutoPower, Hex("06"));
  d.BtnATRead->click();
  EXPECT_EQ(d.Label8->text(), "35 'C");
}

TEST_F(TempSetupTest, DigitsOutsideZeroToNineAreRefused) {
  useSingleTcp(0, 1);
  TFormTempSetup& d = open();
  MainSection& m = form().Settings.Main;
  m.ONValue1 = "1";
  // Each of these texts is refused for both sends. "12" and "1.5" are not a single digit, "a" is
  // not a digit, and "-1" is signed.
  for (const char* typed : {"12", "a", "-1", "1.5"}) {
    SCOPED_TRACE(typed);
    d.Edit5->setText(typed);
    testenv::QueueAnswer(MessageYes);
    d.BtnATSend->click();
    EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
    // The refused send stores nothing: ONValue1 keeps the "1" set above.
    EXPECT_EQ(m.ONValue1, "1");
    d.Edit2->setText(typed);
    testenv::QueueAnswer(MessageYes);
    d.BtnTCSend->click();
    EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
    EXPECT_EQ(m.PValue2, "0");
  }
  // No refused send so much as opens a link.
  EXPECT_EQ(boards_[0]->connectionCount(), 0);
  EXPECT_TRUE(d.BtnTCSend->isEnabled());
  // The reads send whatever the edits hold.
  d.BtnATRead->click();
  EXPECT_EQ(boards_[0]->frames().size(), 1u);
}

TEST_F(TempSetupTest, ACdmaBoardOfTheGroupIsOpenedAndClosedWithNothingSent) {
  // Board 1 (South) is given link kind 2, which the test treats as a CDMA board.
  records_[1].LinkKind = 2;
  useBoardList("North");
  TFormTempSetup& d = open();
  EXPECT_FALSE(d.CBDisplay->isHidden());
  // G1 holds North and South. The main window's chooser follows the choice.
  d.CBDisplay->setCurrentIndex(d.CBDisplay->findText("G1"));
  d.BtnTCRead->click();
  EXPECT_EQ(form().cbSign->currentText(), "G1");  // the main chooser follows
  EXPECT_EQ(boards_[0]->frames().size(), 1u);
  // South is connected once and then closed with no frame sent. West, outside G1, is never
  // connected.
  EXPECT_EQ(boards_[1]->connectionCount(), 1);
  EXPECT_TRUE(boards_[1]->frames().empty());
  EXPECT_EQ(boards_[2]->connectionCount(), 0);
  EXPECT_EQ(commandLines(), QStringList{"North :  Setting Temperaturecorrection [OK]"});
  int closes = 0;
  for (const QString& line : LogTexts(form()))
    if (line.contains("CLOSE")) ++closes;
  // One CLOSE log line for each of the two members.
  EXPECT_EQ(closes, 2);
  d.BtnTempSend->click();
  EXPECT_TRUE(boards_[1]->frames().empty());
  EXPECT_EQ(commandLines().last(), "North :  Read Temperature [OK]");
}

TEST_F(TempSetupTest, OpensWithTheStoredValues) {
  MainSection& m = form().Settings.Main;
  m.PNIndex = 1;
  m.PValue1 = "2";
  m.PValue2 = "7";
  m.NValue1 = "4";
  m.NValue2 = "x";
  m.OFFValue2 = "9";
  TFormTempSetup& d = open();
  EXPECT_EQ(d.cbPNSet->currentText(), "-");
  EXPECT_EQ(d.Edit1->text(), "2");
  EXPECT_EQ(d.Edit4->text(), "x");
  EXPECT_EQ(d.Edit8->text(), "9");
  // Edit3 is hidden, but Edit4 still shows the stored NValue2.
  EXPECT_TRUE(d.Edit3->isHidden());
  EXPECT_TRUE(d.Edit1->alignment() & Qt::AlignRight);
  // Equal minimum and maximum sizes mean the dialog has a fixed size.
  EXPECT_EQ(d.minimumSize(), d.maximumSize());
  EXPECT_EQ(d.windowTitle(), "Temperature Set");
  // The hidden negative values are written back unchanged.
  useSingleTcp(0, 1);
  // Clearing NValue2 in the settings shows the send writes back what Edit4 holds ("x"), not what
  // the settings held.
  m.NValue2 = "";
  d.BtnTCSend->click();
  EXPECT_EQ(m.NValue1, "4");
  EXPECT_EQ(m.NValue2, "x");
}

TEST_F(TempSetupTest, TheMenuItemOpensItAndTheHooksStopWithIt) {
  const QByteArray before = readFile("orvelkam.ini");
  form().Settings.Main.PValue1 = "7";
  TFormTempSetup* seen = nullptr;
  // The menu action runs the dialog modally. This zero-delay timer fires inside that loop, records
  // the open dialog and cancels it.
  QTimer::singleShot(0, form_.get(), [&] {
    seen = form().OpenTempDialog;
    if (seen) seen->BitBtnCancel->click();
  });
  form().NTempSetup->trigger();
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(form().OpenTempDialog, nullptr);
  // Cancel leaves the ini file byte for byte as it was.
  EXPECT_EQ(readFile("orvelkam.ini"), before);
  // A reply with no dialog open goes nowhere.
  parse(testenv::BuildBoardReply(options(), 1, CmdReadTemperature, Hex("00 20 32 33 2E 35")));
}

// Pictures of the dialog in both languages when ORVELKAM_SHOTS names a folder.
TEST_F(TempSetupTest, Screenshots) {
  const QString folder = setuptest::ShotFolder();
  if (folder.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS is not set";
  useBoardList("G1");
  for (LangSet set : {LangSet::Korean, LangSet::English}) {
    setuptest::UseBuiltInTexts(form(), set);
    TFormTempSetup& d = open();
    // Fills the temperature label so the picture shows a reading.
    d.ShowTemperature(" 23.5 'C");
    d.show();
    // Lets the shown dialog lay out and paint before it is grabbed.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(folder + (set == LangSet::Korean ? "/temp-ko.png" : "/temp-en.png")));
    d.hide();
  }
}

}  // namespace

namespace {

TEST_F(TempSetupTest, ASilentSingleBoardGetsTheTimeOutBoxOnlyForTheTemperatureRead) {
  useBoardList("South");
  form().Settings.User.CommWaitingTime = 200;
  // Board 1 (South) receives frames but never answers.
  boards_[1]->setMode(BoardEmulator::Mode::Silent);
  TFormTempSetup& d = open();
  d.BtnTCRead->click();
  d.BtnATSend->click();
  // The correction read and the auto-power send fail without any box.
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  testenv::QueueAnswer(MessageYes);
  d.BtnTempSend->click();
  // Only the temperature read shows a time-out box, answered by the queued MessageYes.
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  // All three frames were still sent, and each logged [FAIL].
  EXPECT_EQ(boards_[1]->frames().size(), 3u);
  EXPECT_EQ(commandLines(), (QStringList{"South :  Setting Temperaturecorrection [FAIL]",
                                         "South :  Setting Temperaturecorrection [FAIL]",
                                         "South :  Read Temperature [FAIL]"}));
  // The buttons are enabled again after the failures.
  EXPECT_TRUE(d.BtnTempSend->isEnabled());
  EXPECT_TRUE(d.BtnTCSend->isEnabled());
}

}  // namespace

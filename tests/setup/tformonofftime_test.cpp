// The power time dialog: the times and off days it shows and sends, the parameter file after
// every board that took them, the checks of typed times and the menu item that opens it.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "lang/langtexts.h"
#include "platform/localclock.h"
#include "setup/tformonofftime.h"
#include "setupfixture.h"
#include "shots.h"
#include "shell/messageform.h"

namespace {

using setuptest::Hex;
using setuptest::LogTexts;
using testenv::BoardEmulator;

using PowerTimeTestBase = setuptest::DialogTest<TFormOnOffTime, &TFormMain::OpenPowerTimeDialog>;

class PowerTimeTest : public PowerTimeTestBase {
 protected:
  void TearDown() override {
    // The clock source is reset so the fixed time one test sets does not reach later tests.
    LocalClock::SetSource({});
    PowerTimeTestBase::TearDown();
  }
  // The power times are stored in this parameter file under the application folder.
  QString paramPath() const { return form_->Folders.AppDir + "SD_Memory/PARAM000.OVL"; }
  QByteArray paramFile() const {
    QFile f(paramPath());
    // A missing file reads as empty, so tests compare contents without checking that the file
    // exists.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // On 07:30, off 22:05, Saturday and Sunday off.
  void typeExample(TFormOnOffTime& d) {
    // Index 0 is AM and index 1 is PM, so the off time 10:05 with index 1 is stored as hour 22.
    d.ComboBoxOnAmPm->setCurrentIndex(0);
    d.MaskEditOnHour->setText("07");
    d.MaskEditOnMinute->setText("30");
    d.ComboBoxOffAmPm->setCurrentIndex(1);
    d.MaskEditOffHour->setText("10");
    d.MaskEditOffMinute->setText("05");
    // Boxes 0 to 4 are checked and 5 and 6 are not. Each unchecked box sets its bit in the off-day
    // mask, giving 0x60.
    for (int n = 0; n < 7; ++n) d.CheckBoxes[n]->setChecked(n < 5);
  }
  // Stores the power-boot flag, the on and off times and the day mask in the settings.
  TimeSection& storeTimes(int powerBoot, int onHour, int onMinute, int offHour, int offMinute, int day) {
    TimeSection& t = form().Settings.Time;
    t.PowerBoot = powerBoot;
    t.StartTime.Hour = onHour;
    t.StartTime.Minute = onMinute;
    t.EndTime.Hour = offHour;
    t.EndTime.Minute = offMinute;
    t.Day = day;
    return t;
  }
  int closeLines() const {
    // Counts the log lines that contain CLOSE, each one a link being closed.
    int n = 0;
    for (const QString& line : LogTexts(*form_))
      if (line.contains("CLOSE")) ++n;
    return n;
  }
};

// The off-day mask, then on hour, on minute, off hour and off minute, each sent as one byte whose
// hex digits read as the decimal value: 22:05 goes out as 22 05.
const QByteArray kExample = Hex("60 07 30 22 05");

TEST_F(PowerTimeTest, TheExampleReachesTheBoardAndTheParameterFileOverTcp) {
  useSingleTcp(0, 3);
  form().Settings.Time.PowerBoot = 1;
  TFormOnOffTime& d = open();
  typeExample(d);
  d.BitBtnOk->click();
  ASSERT_EQ(boards_[0]->frames().size(), 1u);
  EXPECT_EQ(boards_[0]->frames()[0].address, 3);
  EXPECT_EQ(boards_[0]->frames()[0].command, CmdPowerSchedule);
  EXPECT_EQ(boards_[0]->frames()[0].payload, kExample);
  // The parameter file is 196 bytes and holds the same five bytes from offset 41.
  ASSERT_EQ(paramFile().size(), 196);
  EXPECT_EQ(paramFile().mid(41, 5), kExample);
  const TimeSection& t = form().Settings.Time;
  EXPECT_EQ(t.Day, 0x60);
  EXPECT_EQ(t.StartTime.Hour, 7);
  EXPECT_EQ(t.StartTime.Minute, 30);
  EXPECT_EQ(t.EndTime.Hour, 22);
  EXPECT_EQ(t.EndTime.Minute, 5);
  EXPECT_EQ(commandLines(), QStringList{" Auto Setting Power Control [OK]"});
  EXPECT_EQ(closeLines(), 0);  // the link stays open
  EXPECT_TRUE(d.BitBtnOk->isEnabled());
  EXPECT_EQ(d.result(), 0);  // the send gives no result

  // A silent board: the FAIL line, the box, and the parameter file stays as it was.
  const QByteArray before = paramFile();
  d.MaskEditOnMinute->setText("45");
  // A shorter wait keeps the silent board's time-out quick.
  form().Settings.User.CommWaitingTime = 200;
  boards_[0]->setMode(BoardEmulator::Mode::Silent);
  testenv::QueueAnswer(MessageYes);
  d.BitBtnOk->click();
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  // The new minute 45 was sent even though the board never answered.
  EXPECT_EQ(boards_[0]->frames().back().payload, Hex("60 07 45 22 05"));
  EXPECT_EQ(paramFile(), before);
  // The next send's OpenLink closed the open link first; nothing closes the new one.
  EXPECT_EQ(closeLines(), 1);
  EXPECT_EQ(LogTexts(form()).last(), " Auto Setting Power Control [FAIL]");
}

TEST_F(PowerTimeTest, TheExampleOverAPseudoTerminalAndARefusal) {
  BoardEmulator& board = useSinglePty(9);
  form().Settings.Time.PowerBoot = 1;
  TFormOnOffTime& d = open();
  typeExample(d);
  d.BitBtnOk->click();
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].address, 9);
  EXPECT_EQ(board.frames()[0].payload, kExample);
  EXPECT_EQ(paramFile().mid(41, 5), kExample);

  // A board that refuses: a FAIL line, and the file is not rebuilt.
  QFile::remove(paramPath());
  // The board now answers the schedule with the byte 15, which the dialog takes as a refusal.
  board.setReply(CmdPowerSchedule, Hex("15"));
  d.BitBtnOk->click();
  EXPECT_EQ(board.frames().size(), 2u);
  EXPECT_FALSE(QFile::exists(paramPath()));
  EXPECT_EQ(commandLines(), (QStringList{" Auto Setting Power Control [OK]", " Auto Setting Power Control [FAIL]"}));
  EXPECT_EQ(commandColours(), (std::vector<QColor>{Qt::black, Qt::red}));
}

TEST_F(PowerTimeTest, StoredHoursShowInTwelveHourFormAndStoreBackUnchanged) {
  struct Case {
    uint16_t hour;
    int amPm;
    const char* shown;
  };
  // Stored hours run 0 to 23. The dialog shows 0 as 12 AM, 12 as 12 PM, and 13 to 23 as 01 to 11
  // PM.
  const Case cases[] = {{0, 0, "12"}, {1, 0, "01"}, {11, 0, "11"}, {12, 1, "12"}, {13, 1, "01"}, {23, 1, "11"}};
  form().Settings.Time.PowerBoot = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    TimeSection& t = form().Settings.Time;
    t.StartTime.Hour = c.hour;
    t.EndTime.Hour = c.hour;
    t.StartTime.Minute = 7;
    t.EndTime.Minute = 59;
    TFormOnOffTime& d = open();
    EXPECT_EQ(d.ComboBoxOnAmPm->currentIndex(), c.amPm);
    EXPECT_EQ(d.MaskEditOnHour->text(), c.shown);
    EXPECT_EQ(d.ComboBoxOffAmPm->currentIndex(), c.amPm);
    EXPECT_EQ(d.MaskEditOffHour->text(), c.shown);
    EXPECT_EQ(d.MaskEditOnMinute->text(), "07");
    // The spin's position follows the shown twelve-hour number, not the stored hour.
    EXPECT_EQ(d.UpDownOnHour->position(), QString(c.shown).toInt());
    TimeSection back;
    // The twelve-hour form is converted back here, so each stored hour comes back unchanged.
    ASSERT_TRUE(d.StorePowerTimeControls(back));
    EXPECT_EQ(back.StartTime.Hour, c.hour);
    EXPECT_EQ(back.EndTime.Hour, c.hour);
    EXPECT_EQ(back.StartTime.Minute, 7);
    EXPECT_EQ(back.EndTime.Minute, 59);
  }
}

TEST_F(PowerTimeTest, OffDaysAndTheirMask) {
  form().Settings.Time.PowerBoot = 1;
  // 0x41 sets bits 0 and 6, so boxes 0 and 6 open unchecked and the other five checked.
  form().Settings.Time.Day = 0x41;
  TFormOnOffTime& d = open();
  const bool checked[7] = {false, true, true, true, true, true, false};
  for (int n = 0; n < 7; ++n) {
    EXPECT_EQ(d.CheckBoxes[n]->isChecked(), checked[n]) << n;
    EXPECT_EQ(d.CheckBoxes[n]->objectName(), QString("CheckBox%1").arg(n + 1));
    EXPECT_TRUE(d.CheckBoxes[n]->isEnabled());
  }
  EXPECT_EQ(d.CheckBoxes[6]->text(), "Sun");
  EXPECT_EQ(d.OffDayMask(), 0x41);
  for (QCheckBox* b : d.CheckBoxes) b->setChecked(false);
  // With all seven boxes unchecked, all seven bits are set: 0x7F.
  EXPECT_EQ(d.OffDayMask(), 0x7F);

  useSingleTcp(0, 1);
  d.BitBtnOk->click();
  ASSERT_EQ(boards_[0]->frames().size(), 1u);
  EXPECT_EQ(boards_[0]->frames()[0].payload.at(0), 0x7F);
  EXPECT_EQ(form().Settings.Time.Day, 0x7F);
  for (QCheckBox* b : d.CheckBoxes) b->setChecked(true);
  d.BitBtnOk->click();
  // With all boxes checked the mask is 0.
  EXPECT_EQ(boards_[0]->frames()[1].payload.at(0), 0);
}

TEST_F(PowerTimeTest, BadTimesAreRefusedBeforeAnythingIsStored) {
  useSingleTcp(0, 1);
  // The stored values are set first, so each refused case can be checked against them.
  const TimeSection& t = storeTimes(1, 6, 15, 20, 45, 0x20);
  struct Case {
    const char *onHour, *onMinute, *offHour, *offMinute;
  };
  // Each case has one bad field: an hour outside 1 to 12, a value that is not a whole number, an
  // empty field, or a minute of 60.
  const Case cases[] = {{"13", "00", "08", "00"}, {"0", "00", "08", "00"},  {"ab", "00", "08", "00"},
                        {"", "00", "08", "00"},   {"06", "60", "08", "00"}, {"06", "00", "08", "x"},
                        {"06", "00", "-1", "00"}, {"06", "1.5", "08", "00"}};
  TFormOnOffTime& d = open();
  for (QCheckBox* b : d.CheckBoxes) b->setChecked(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.onHour) + " " + c.onMinute + " " + c.offHour + " " + c.offMinute);
    d.MaskEditOnHour->setText(c.onHour);
    d.MaskEditOnMinute->setText(c.onMinute);
    d.MaskEditOffHour->setText(c.offHour);
    d.MaskEditOffMinute->setText(c.offMinute);
    testenv::QueueAnswer(MessageYes);
    d.BitBtnOk->click();
    const auto boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("1 to 12"));
    EXPECT_EQ(t.StartTime.Hour, 6);
    EXPECT_EQ(t.StartTime.Minute, 15);
    EXPECT_EQ(t.EndTime.Hour, 20);
    EXPECT_EQ(t.EndTime.Minute, 45);
    EXPECT_EQ(t.Day, 0x20);
    EXPECT_TRUE(d.BitBtnOk->isEnabled());
  }
  // No case opened a link or wrote a log line.
  EXPECT_EQ(boards_[0]->connectionCount(), 0);
  EXPECT_TRUE(LogTexts(form()).isEmpty());
}

TEST_F(PowerTimeTest, WithoutPowerBootNothingIsEditableAndTheStoredValuesAreSent) {
  useSingleTcp(0, 1);
  // With PowerBoot 0 the controls are locked. OK still sends the stored 18:00 and 06:30 with mask
  // 0x01.
  const TimeSection& t = storeTimes(0, 18, 0, 6, 30, 0x01);
  TFormOnOffTime& d = open();
  EXPECT_TRUE(d.CheckBoxPowerTime->isHidden());
  for (QWidget* w : std::initializer_list<QWidget*>{d.MaskEditOnHour, d.ComboBoxOffAmPm, d.UpDownOffMinute, d.GroupBox1,
                                                    d.CheckBoxes[3]})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(d.BitBtnOk->isEnabled());
  d.BitBtnOk->click();
  ASSERT_EQ(boards_[0]->frames().size(), 1u);
  EXPECT_EQ(boards_[0]->frames()[0].payload, Hex("01 18 00 06 30"));
  // The send leaves PowerBoot as it was.
  EXPECT_EQ(t.PowerBoot, 0);
}

TEST_F(PowerTimeTest, SpinsAndAmPmKeepTheHourInRange) {
  form().Settings.Time.PowerBoot = 1;
  form().Settings.Time.StartTime.Hour = 9;
  form().Settings.Time.StartTime.Minute = 58;
  TFormOnOffTime& d = open();
  EXPECT_EQ(d.MaskEditOnHour->text(), "09");
  d.UpDownOnHour->step(+1);
  EXPECT_EQ(d.MaskEditOnHour->text(), "10");
  d.UpDownOnMinute->step(+1);
  d.UpDownOnMinute->step(+1);  // no wrapping past 59
  EXPECT_EQ(d.MaskEditOnMinute->text(), "59");
  d.MaskEditOnHour->setText("3");  // typed: the spin starts from it
  d.UpDownOnHour->step(-1);
  EXPECT_EQ(d.MaskEditOnHour->text(), "02");
  d.MaskEditOnHour->setText("1");
  // The hour does not go below 1.
  d.UpDownOnHour->step(-1);
  EXPECT_EQ(d.MaskEditOnHour->text(), "01");

  // Each pair is a typed off hour and what it becomes after switching to PM. 15 is clamped to 12
  // and 0 is raised to 1, while 07 stays.
  const std::pair<const char*, const char*> amPm[] = {{"15", "12"}, {"0", "1"}, {"07", "07"}};
  for (const auto& [typed, kept] : amPm) {
    d.MaskEditOffHour->setText(typed);
    d.ComboBoxOffAmPm->setCurrentIndex(1);
    d.ComboBoxOffAmPmChange();
    EXPECT_EQ(d.MaskEditOffHour->text(), kept) << typed;
  }
}

TEST_F(PowerTimeTest, TheClockTicksAfterATenthAndThenEverySecond) {
  // A fixed clock source makes the shown date and time predictable.
  LocalClock::SetSource([] { return QDateTime(QDate(2026, 3, 7), QTime(13, 5, 9)); });
  TFormOnOffTime& d = open();
  EXPECT_TRUE(d.Timer->isActive());
  // The first tick comes after 100 ms, and TimerTimer then sets a one-second interval.
  EXPECT_EQ(d.Timer->interval(), 100);
  d.TimerTimer();
  EXPECT_EQ(d.Timer->interval(), 1000);
  EXPECT_TRUE(d.LabelDate->text().startsWith("03")) << d.LabelDate->text().toStdString();
  EXPECT_TRUE(d.LabelDate->text().endsWith("2026 "));
  EXPECT_EQ(d.LabelDate->text().size(), 11);
  EXPECT_TRUE(d.LabelTime->text().startsWith("01"));
  // 13:05 is shown in twelve-hour form with PM.
  EXPECT_TRUE(d.LabelTime->text().endsWith("05 PM"));
  d.BitBtnCancel->click();
  // Cancel stops the timer.
  EXPECT_FALSE(d.Timer->isActive());
}

TEST_F(PowerTimeTest, AGroupGetsTheTimesAndEachAnsweringBoardRebuildsTheFile) {
  // G1 holds the first two boards; the third is never connected.
  useBoardList("G1");
  form().Settings.Time.PowerBoot = 1;
  TFormOnOffTime& d = open();
  EXPECT_FALSE(d.CBDisplay->isHidden());
  EXPECT_EQ(d.CBDisplay->currentText(), "G1");
  typeExample(d);
  d.BitBtnOk->click();
  EXPECT_EQ(boards_[0]->frames().size(), 1u);
  EXPECT_EQ(boards_[1]->frames().size(), 1u);
  EXPECT_EQ(boards_[2]->connectionCount(), 0);
  EXPECT_EQ(commandLines(),
            (QStringList{"North :  Auto Setting Power Control [OK]", "South :  Auto Setting Power Control [OK]"}));
  // The file holds the times after each board that answered.
  EXPECT_EQ(paramFile().mid(41, 5), kExample);
  // Only the second board's OpenLink closed the first board's link.
  EXPECT_EQ(closeLines(), 1);
  EXPECT_TRUE(LogTexts(form()).last().startsWith("South"));
}

TEST_F(PowerTimeTest, TheMenuItemOpensItAndItsCloseSavesNothing) {
  // The settings file is read first, to show that closing writes nothing even after Day changed in
  // memory.
  const QByteArray before = readFile("orvelkam.ini");
  form().Settings.Time.Day = 0x33;
  TFormOnOffTime* seen = nullptr;
  // trigger() opens the dialog modally, so the cancel click is queued on a zero-delay timer that
  // runs inside the dialog's event loop.
  QTimer::singleShot(0, form_.get(), [&] {
    seen = form().OpenPowerTimeDialog;
    if (seen) seen->BitBtnCancel->click();
  });
  form().NPowerOnOff->trigger();
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(form().OpenPowerTimeDialog, nullptr);
  EXPECT_EQ(readFile("orvelkam.ini"), before);
}

// Pictures of the dialog in both languages when ORVELKAM_SHOTS names a folder.
TEST_F(PowerTimeTest, Screenshots) {
  const QString folder = setuptest::ShotFolder();
  if (folder.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS is not set";
  useBoardList("G1");
  form().Settings.Time.PowerBoot = 1;
  form().Settings.Time.Day = 0x60;
  for (LangSet set : {LangSet::Korean, LangSet::English}) {
    setuptest::UseBuiltInTexts(form(), set);
    TFormOnOffTime& d = open();
    d.TimerTimer();
    d.show();
    // Events are processed so the dialog is laid out and painted before it is grabbed.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(folder + (set == LangSet::Korean ? "/powertime-ko.png" : "/powertime-en.png")));
    d.hide();
  }
}

}  // namespace

namespace {

TEST_F(PowerTimeTest, TheDividedDisplayGetsTheTimesAtTheBroadcastAddress) {
  useSingleTcp(0, 3);
  // FlagMultiComm 2 with the first divided port set targets the divided display. The chooser is
  // hidden and the frame goes to kBroadcastAddress instead of the board's address 3.
  form().Settings.User.FlagMultiComm = 2;
  form().Settings.Main.DivPort1[0] = "127.0.0.1";
  form().Settings.Time.PowerBoot = 1;
  TFormOnOffTime& d = open();
  EXPECT_TRUE(d.CBDisplay->isHidden());
  typeExample(d);
  d.BitBtnOk->click();
  ASSERT_TRUE(boards_[0]->waitForFrames(1));
  EXPECT_EQ(boards_[0]->frames()[0].address, kBroadcastAddress);
  EXPECT_EQ(boards_[0]->frames()[0].payload, kExample);
  EXPECT_EQ(commandLines(), QStringList{" Auto Setting Power Control [OK]"});
  EXPECT_EQ(paramFile().mid(41, 5), kExample);
}

}  // namespace

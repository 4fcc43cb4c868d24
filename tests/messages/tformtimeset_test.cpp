// The information-text dialog: its lists, the D-Day date, the presets, the preview toggle
// with the board-list size, and the send against board emulators on loopback TCP and on a
// pseudo-terminal.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTimer>
#include <QToolButton>

#include "link/boardcommands.h"
#include "link/boardrecord.h"
#include "link/linkfixture.h"
#include "link/logreader.h"
#include "messages/infotext.h"
#include "messages/tformtimeset.h"
#include "platform/inifile.h"
#include "platform/localclock.h"
#include "preview/tformpreview.h"
#include "schedule/schedulerow.h"
#include "support/boardemulator.h"

namespace {

using linktest::Hex;
using linktest::LogEntries;
using linktest::LogTexts;
using testenv::BoardEmulator;

// Collects every item text of a combo box in order, so a whole list can be checked with one
// comparison.
QStringList Items(const QComboBox* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
  return out;
}

// Gives the decimal strings from `from` to `to`, both included; for example Numbers(0, 10) has 11
// entries, "0" to "10", and from greater than to gives an empty list.
QStringList Numbers(int from, int to) {
  QStringList out;
  for (int i = from; i <= to; ++i) out << QString::number(i);
  return out;
}

// Selects an item by its exact text. If the text is absent, findText gives -1 and the fatal
// assertion returns from this helper only, so the calling test goes on and its later checks fail
// instead.
void Choose(QComboBox* list, const QString& text) {
  const int index = list->findText(text);
  ASSERT_GE(index, 0) << text.toStdString();
  list->setCurrentIndex(index);
}

class TimeSetTest : public linktest::LinkTest {
 protected:
  // The clock is fixed at 2013-10-16 14:05:09 before anything reads it, so the D-Day default and
  // the year list are the same in every run. The 6 by 2 board and QIDRType 1 give the lists and
  // tabs that most tests expect.
  void SetUp() override {
    linktest::LinkTest::SetUp();
    LocalClock::SetSource([] { return QDateTime(QDate(2013, 10, 16), QTime(14, 5, 9)); });
    form().LoadSettings();  // the built-in defaults
    linktest::UseEnglishTexts(form());
    auto& m = form().Settings.Main;
    m.Lang = "english";
    m.ModuleWidth = 6;
    m.ModuleHeight = 2;
    // QIDRType 1 enables the second and third information texts; with 0 their tabs are disabled,
    // as the stored-selection test shows.
    m.QIDRType = 1;
    auto& u = form().Settings.User;
    u.FlagPacketLogView = 0;
    u.CommDelayTime = 50;
  }
  // The dialog is destroyed first, while the form it was built on still exists, and only then are
  // the clock source and the base fixture torn down.
  void TearDown() override {
    dialog_.reset();
    LocalClock::SetSource({});
    linktest::LinkTest::TearDown();
  }
  // Each call replaces the previous dialog, so a reference returned by an earlier call dangles
  // after the next one. The new dialog is built before the assignment destroys the old one, so for
  // a moment both exist.
  TFormTimeSet& open() {
    dialog_ = std::make_unique<TFormTimeSet>(form(), form_.get());
    return *dialog_;
  }
  // The single board on loopback TCP.
  void useSingleTcpBoard(BoardEmulator& board) {
    auto& m = form().Settings.Main;
    m.ComKind = 1;
    m.IPAddress = "127.0.0.1";
    m.IPPort = board.tcpPort();
    // Frames to the single board carry this address; the send test expects 4 in the layout frame.
    m.QiraAddress = 4;
  }
  // Board-list mode: the records in the board table and the combo's items (the board names,
  // then the groups).
  void useBoardList(const std::vector<BoardLinkRecord>& records, const QStringList& sizes, const QString& choice) {
    form().Settings.User.FlagMultiComm = 1;
    form().Run.BoardCount = static_cast<int>(records.size());
    // Clearing first leaves only these names and groups in the combo, which the dialog's own board
    // list is compared against.
    form().cbSign->clear();
    QStringList groups;
    for (size_t i = 0; i < records.size(); ++i) {
      const BoardLinkRecord& r = records[i];
      BoardRecord& b = form().BoardTable[i];
      // Any failing setText stops this helper only, through the fatal assertion; the test itself
      // goes on.
      ASSERT_TRUE(BoardRecord::setText(b.BoardName, r.BoardName) && BoardRecord::setText(b.GroupName, r.GroupName) &&
                  BoardRecord::setText(b.ComOrIp, r.ComOrIp) && BoardRecord::setText(b.BaudOrPort, r.BaudOrPort) &&
                  BoardRecord::setText(b.BoardAddr, r.BoardAddr));
      // Each size is "WWHH", two digits each. A missing entry falls back to "0602", width 6 and
      // height 2, and "4020" gives width 40 and height 20.
      const QString size = sizes.value(static_cast<qsizetype>(i), "0602");
      ASSERT_TRUE(BoardRecord::setText(b.ModuleWidthText, size.left(2)) &&
                  BoardRecord::setText(b.ModuleHeightText, size.mid(2)));
      b.LinkKind = r.LinkKind;
      form().cbSign->addItem(r.BoardName);
      if (!groups.contains(r.GroupName)) groups << r.GroupName;
    }
    form().cbSign->addItems(groups);
    // A choice that is not in the combo gives findText -1, which leaves no item selected.
    form().cbSign->setCurrentIndex(form().cbSign->findText(choice));
  }
  // Drops the link open and close lines, so the checks see only the outcome line of each send.
  QStringList sendLines() const {
    QStringList out;
    for (const QString& line : LogTexts(*form_))
      if (!line.contains(" Open [") && !line.contains("CLOSE : [") && !line.contains(" - OPEN [")) out << line;
    return out;
  }

  std::unique_ptr<TFormTimeSet> dialog_;
};

// ---------------------------------------------------------------- lists and dates

TEST_F(TimeSetTest, ListsFollowTheLanguageAndTheBoardSize) {
  // tokens is the item count of every code list. lastX, lastClockX and lastY are the highest
  // positions offered, and board is the expected board panel size.
  struct Case {
    const char* lang;
    int width, height;
    int tokens;
    int lastX, lastClockX, lastY;
    QSize board;
  };
  // Worked sizes: 6 by 2 modules give 192 by 64, which is 32 px a module. 70 by 3 give 1120 by 48,
  // which is 16 px a module. The X list runs to twice the width less one (6 gives 11, 8 gives 15),
  // except at 70 wide, where it stops at 127 and the clock list at 16. "KOREA" in capitals still
  // gives the 46 Korean tokens.
  const Case cases[] = {{"korea", 6, 2, 46, 11, 11, 1, QSize(192, 64)},
                        {"english", 6, 2, 37, 11, 11, 1, QSize(192, 64)},
                        {"KOREA", 70, 3, 46, 127, 16, 2, QSize(1120, 48)},
                        {"english", 8, 4, 37, 15, 15, 3, QSize(256, 128)}};
  for (const Case& c : cases) {
    auto& m = form().Settings.Main;
    m.Lang = c.lang;
    m.ModuleWidth = c.width;
    m.ModuleHeight = c.height;
    TFormTimeSet& d = open();
    // Labels any failure inside the loop with the language and width of its case.
    SCOPED_TRACE(std::string(c.lang) + " " + std::to_string(c.width));
    // n numbers the three texts from 1 and k the six token slots, as the by-name lookups count
    // from 1.
    for (int n = 1; n <= 3; ++n) {
      for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(d.ListByName("cbFirstCode", n, k)->count(), c.tokens);
        EXPECT_EQ(d.ListByName("cbSecondCode", n, k)->count(), c.tokens);
        EXPECT_EQ(Items(d.ListByName("cbSecondColor", n, k)), (QStringList{"Red", "Green", "Yellow"}));
        EXPECT_EQ(Items(d.ListByName("cbFirstCount", n, k)), Numbers(0, 10));
      }
      EXPECT_EQ(Items(d.ListByName("cbFirstXPos", n)), Numbers(0, c.lastX));
      EXPECT_EQ(Items(d.ListByName("cbSecondXPos", n)), Numbers(0, c.lastX));
      EXPECT_EQ(Items(d.ListByName("cbAnalogXPos", n)), Numbers(0, c.lastClockX));
      EXPECT_EQ(Items(d.ListByName("cbSecondYPos", n)), Numbers(0, c.lastY));
      EXPECT_EQ(Items(d.ListByName("cbAnalog", n)), (QStringList{"Disable", "Enable"}));
    }
    // The last token differs by language: the Korean list ends with a day-of-week token, the
    // English one with "T3".
    EXPECT_EQ(d.cbFirstCode[2][5]->itemText(c.tokens - 1), c.tokens == 46 ? QString::fromUtf8("(일)~(토)") : "T3");
    EXPECT_EQ(d.PanelBoard->size(), c.board);
    EXPECT_EQ(d.PBoardSide->size(), c.board + QSize(5, 5));
    // The dialog height is the side panel's bottom edge plus 1, plus 45 px; its minimum and
    // maximum sizes are equal, so it cannot be resized.
    EXPECT_EQ(d.height(), d.PBoardSide->geometry().bottom() + 1 + 45);
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
  }
}

TEST_F(TimeSetTest, StoredSelectionsComeBackAndTheLineBoxesEndChecked) {
  auto& t = form().Settings.TimeSet;
  // The stored type picks the third tab and the type list's third entry.
  t.TimeType = 2;
  t.Layout[1].FirstXPos = 7;
  t.Layout[1].SecondYPos = 5;  // not offered on a board 2 high: the first entry
  t.Layout[1].FirstCode[2] = InfoTokenPos::NN;
  t.Layout[2].Analog = 1;
  t.Layout[2].AnalogXPos = 4;
  t.Layout[0].FirstLine = 0;  // not read
  TFormTimeSet& d = open();
  EXPECT_EQ(d.pcInfor->currentIndex(), 2);
  EXPECT_EQ(d.cbFirstXPos[1]->currentText(), "7");
  EXPECT_EQ(d.cbSecondYPos[1]->currentText(), "0");
  EXPECT_EQ(d.cbFirstCode[1][2]->currentText(), "NN");
  EXPECT_EQ(d.cbAnalog[2]->currentIndex(), 1);
  EXPECT_EQ(d.cbAnalogXPos[2]->currentText(), "4");
  EXPECT_EQ(d.cbFirstFont[0]->currentIndex(), 1);
  EXPECT_EQ(d.cbInforType->currentIndex(), 2);
  // Whatever is stored, both line check boxes of every text end checked and their line-2 controls
  // enabled.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(d.cbFirstline[i]->isChecked());
    EXPECT_TRUE(d.cbSecondline[i]->isChecked());
    EXPECT_TRUE(d.cbSecondCode[i][5]->isEnabled());
    // By-name labels count texts from 1, the arrays from 0, hence i + 1.
    EXPECT_TRUE(d.LabelByName("SLabel", static_cast<int>(i) + 1, 13)->isEnabled());
  }
  EXPECT_TRUE(d.pcInfor->isTabEnabled(2));

  // A board without the second and third texts.
  form().Settings.Main.QIDRType = 0;
  TFormTimeSet& d0 = open();
  EXPECT_FALSE(d0.pcInfor->isTabEnabled(1));
  EXPECT_FALSE(d0.pcInfor->isTabEnabled(2));
  EXPECT_TRUE(d0.TntGroupBox[1]->isHidden());
  EXPECT_FALSE(d0.TntGroupBox[0]->isHidden());
}

TEST_F(TimeSetTest, AnUnsetDDayBecomesTodayAndTheDayListFollowsTheMonth) {
  // Opening the dialog with no D-Day stored already writes today's date, taken from the fixed
  // clock, into the settings.
  TFormTimeSet& d = open();
  const auto& dd = form().Settings.DDay;
  EXPECT_EQ(dd.DDayYear, 2013);
  EXPECT_EQ(dd.DDayMonth, 10);
  EXPECT_EQ(dd.DDayDay, 16);
  // The years run from ten before the current year to nine after it: 2013 gives 2003 to 2022.
  EXPECT_EQ(Items(d.cbYear), Numbers(2003, 2022));
  EXPECT_EQ(d.cbYear->currentText(), "2013");
  EXPECT_EQ(d.cbMonth->currentText(), "10");
  EXPECT_EQ(Items(d.cbDay), Numbers(1, 31));
  EXPECT_EQ(d.cbDay->currentText(), "16");

  Choose(d.cbYear, "2012");
  Choose(d.cbMonth, "1");
  Choose(d.cbDay, "31");
  // 2012 is a leap year, so February offers 29 days. The chosen 31 is no longer offered, and the
  // day falls back to "1" rather than to the last day.
  Choose(d.cbMonth, "2");
  EXPECT_EQ(Items(d.cbDay), Numbers(1, 29));
  EXPECT_EQ(d.cbDay->currentText(), "1");
  Choose(d.cbDay, "29");
  // Going from 2012 to 2013 shortens February to 28 days, so the chosen 29 is dropped and the day
  // goes back to "1".
  Choose(d.cbYear, "2013");
  EXPECT_EQ(Items(d.cbDay), Numbers(1, 28));
  EXPECT_EQ(d.cbDay->currentText(), "1");
  Choose(d.cbMonth, "4");
  Choose(d.cbDay, "30");
  Choose(d.cbYear, "2016");  // another month: the year changes nothing
  EXPECT_EQ(Items(d.cbDay), Numbers(1, 30));
  EXPECT_EQ(d.cbDay->currentText(), "30");

  // A stored date is shown as it is.
  form().Settings.DDay.DDayYear = 2016;
  form().Settings.DDay.DDayMonth = 2;
  form().Settings.DDay.DDayDay = 29;
  TFormTimeSet& stored = open();
  EXPECT_EQ(stored.cbYear->currentText(), "2016");
  EXPECT_EQ(Items(stored.cbDay), Numbers(1, 29));
  EXPECT_EQ(stored.cbDay->currentText(), "29");
}

TEST_F(TimeSetTest, PresetsSetInformationTextOneOnly) {
  TFormTimeSet& d = open();
  // These changes come before the preset, and the checks below show that the preset leaves them
  // alone: the X position of text one and a code of text two.
  Choose(d.cbFirstXPos[0], "3");
  d.cbFirstCode[1][0]->setCurrentIndex(InfoTokenPos::YY);
  d.cbTimeType->setCurrentIndex(2);  // "Type-3"
  // Reads the current text of each of the six lists of one line.
  auto texts = [](const std::array<QComboBox*, 6>& lists) {
    QStringList out;
    for (QComboBox* l : lists) out << l->currentText();
    return out;
  };
  EXPECT_EQ(texts(d.cbFirstCode[0]), (QStringList{"24H-HH", "':' On", "NN", "':' Blink", "SS", "None"}));
  EXPECT_EQ(texts(d.cbFirstColor[0]), (QStringList{"Green", "Yellow", "Green", "Yellow", "Green", "Red"}));
  // Type-3 empties line two of text one, unchecks its box and moves it to row 0.
  EXPECT_EQ(texts(d.cbSecondCode[0]), QStringList(6, "None"));
  EXPECT_FALSE(d.cbSecondline[0]->isChecked());
  EXPECT_EQ(d.cbSecondYPos[0]->currentText(), "0");
  EXPECT_EQ(d.cbFirstXPos[0]->currentText(), "3");
  EXPECT_EQ(d.cbFirstCode[1][0]->currentText(), "YY");
  // The check box handlers do not run: line 2 stays enabled.
  EXPECT_TRUE(d.cbSecondCode[0][0]->isEnabled());

  // Type-2 fills line two again and puts it on row 1.
  d.cbTimeType->setCurrentIndex(1);  // "Type-2"
  EXPECT_EQ(texts(d.cbSecondCode[0]), (QStringList{"AM/PM", "12H-HH", "':' Blink", "NN", "None", "None"}));
  EXPECT_EQ(d.cbSecondCount[0][0]->currentText(), "1");
  EXPECT_TRUE(d.cbSecondline[0]->isChecked());
  EXPECT_EQ(d.cbSecondYPos[0]->currentText(), "1");
}

// ---------------------------------------------------------------- send

TEST_F(TimeSetTest, SendToTheSingleBoardCarriesLayoutAndDateAndUpdatesTheParameterFile) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  useSingleTcpBoard(board);
  // A parameter file whose other bytes must survive.
  QByteArray param(196, '\x5A');
  writeFile("SD_Memory/PARAM000.OVL", param);

  TFormTimeSet& d = open();
  Choose(d.cbYear, "2016");
  Choose(d.cbMonth, "2");
  Choose(d.cbDay, "29");
  // YY, a dash and MM in the first three slots of text one; the log line below names these tokens.
  d.cbFirstCode[0][0]->setCurrentIndex(InfoTokenPos::YY);
  d.cbFirstCode[0][1]->setCurrentIndex(InfoTokenPos::Dash);
  d.cbFirstCode[0][2]->setCurrentIndex(InfoTokenPos::MM);
  // The chosen tab is saved as TimeType, 1 here.
  d.pcInfor->setCurrentIndex(1);
  bool disabledDuringSend = false;
  // The 1 ms probe can fire during click() only if the send processes events while it waits. It
  // records whether both the dialog and its button were disabled at some moment.
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] { disabledDuringSend |= !d.isEnabled() && !d.DataSend->isEnabled(); });
  probe.start(1);
  // click() returns only after both frames are sent and answered.
  d.DataSend->click();
  probe.stop();

  ASSERT_EQ(board.frames().size(), 2u);
  const auto& v = board.frames()[0];
  const auto& i = board.frames()[1];
  EXPECT_EQ(v.address, 4);
  EXPECT_EQ(v.command, CmdDisplayForm);
  // 126 bytes are 42 three-byte entries: the four set here (12 bytes), then 38 unchanged ones (114
  // bytes).
  ASSERT_EQ(v.payload.size(), 126);
  EXPECT_EQ(v.payload.mid(0, 12), Hex("01 00 00  01 11 00  01 2D 00  01 12 00"));
  EXPECT_EQ(v.payload.mid(12), Hex("01 00 00").repeated(38));
  EXPECT_EQ(i.command, CmdDDayDate);
  // Worked date: 2016 goes out as 16 = 0x10, February as 0x02 and the 29th as 0x1D.
  EXPECT_EQ(i.payload, Hex("10 02 1D"));
  EXPECT_EQ(sendLines(), (QStringList{" Information Message FormatYY'-'MM [OK]", " Setting D-Day [OK]"}));
  EXPECT_TRUE(disabledDuringSend);
  EXPECT_TRUE(d.isEnabled());
  EXPECT_TRUE(d.DataSend->isEnabled());

  const auto& s = form().Settings;
  EXPECT_EQ(s.DDay.DDayYear, 2016);
  EXPECT_EQ(s.DDay.DDayMonth, 2);
  EXPECT_EQ(s.DDay.DDayDay, 29);
  EXPECT_EQ(s.TimeSet.TimeType, 1);
  EXPECT_EQ(s.TimeSet.Layout[0].FirstCode[2], InfoTokenPos::MM);
  // The parameter block holds the date as hex digits, so 2016 becomes 0x16 and 29 becomes 0x29,
  // unlike the plain 0x1D in the frame.
  EXPECT_EQ(form().ParamBlock[46], 0x16);
  EXPECT_EQ(form().ParamBlock[47], 0x02);
  EXPECT_EQ(form().ParamBlock[48], 0x29);
  // The layout payload is written from offset 70 to the end (70 + 126 = 196). Offsets 46 to 48
  // take the date, and offsets 49 to 69 keep their 0x5A bytes.
  const QByteArray file = readFile("SD_Memory/PARAM000.OVL");
  ASSERT_EQ(file.size(), 196);
  EXPECT_EQ(file.mid(70), v.payload);
  EXPECT_EQ(file.mid(49, 21), param.mid(49, 21));
  // A successful send shows no message box.
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(TimeSetTest, AYearThatIsNoNumberSendsSixteenAndStoresThisYear) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  useSingleTcpBoard(board);
  // With the red and green colours exchanged, the colour byte of the first entry is no longer the
  // one sent in the send test.
  form().Settings.User.FlagRedGrnReverse = 1;
  TFormTimeSet& d = open();
  // "ab" is no number: the frame's year becomes 16, while the settings keep the fixed clock's
  // year, 2013.
  d.cbYear->addItem("ab");
  Choose(d.cbYear, "ab");
  Choose(d.cbMonth, "3");
  Choose(d.cbDay, "5");
  d.DataSend->click();
  ASSERT_EQ(board.frames().size(), 2u);
  EXPECT_EQ(board.frames()[0].payload.left(6), Hex("01 00 00 02 00 00"));  // "Red" exchanged
  EXPECT_EQ(board.frames()[1].payload, Hex("10 03 05"));
  EXPECT_EQ(form().Settings.DDay.DDayYear, 2013);
  // The parameter file did not exist: it is made, with the D-Day date.
  const QByteArray file = readFile("SD_Memory/PARAM000.OVL");
  ASSERT_EQ(file.size(), 196);
  // The file's date uses this year's digits: 2013, March and the 5th give 0x13, 0x03 and 0x05.
  EXPECT_EQ(file.mid(46, 3), Hex("13 03 05"));
  EXPECT_EQ(file.mid(70), board.frames()[0].payload);

  // A preview start takes 2010 for it.
  d.SpeedButtonPreview->click();
  EXPECT_EQ(form().Settings.DDay.DDayYear, 2010);
  // The second click stops the preview before the fixture is torn down.
  d.SpeedButtonPreview->click();
}

TEST_F(TimeSetTest, AKoreanOnlyTokenAfterALanguageChangeIsSentAsZeroAndKept) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  useSingleTcpBoard(board);
  auto& l = form().Settings.TimeSet.Layout[0];
  // This index is past the 37 English tokens, so the English list can show no selection for it,
  // hence index -1.
  l.FirstCode[0] = InfoTokenPos::KoreanYear + 3;  // "시"
  l.FirstCode[1] = InfoTokenPos::SS;
  TFormTimeSet& d = open();
  EXPECT_EQ(d.cbFirstCode[0][0]->currentIndex(), -1);
  d.DataSend->click();
  ASSERT_GE(board.frames().size(), 1u);
  // The unshown first entry is sent like an empty one, and the second entry carries SS.
  EXPECT_EQ(board.frames()[0].payload.mid(3, 6), Hex("01 00 00 01 17 00"));
  EXPECT_EQ(sendLines().value(0), " Information Message FormatSS [OK]");
  // The stored value outlives a send that could not show it; only a listed token chosen in the
  // list replaces it.
  EXPECT_EQ(l.FirstCode[0], InfoTokenPos::KoreanYear + 3);
  d.cbFirstCode[0][0]->setCurrentIndex(InfoTokenPos::T3);
  d.DataSend->click();
  EXPECT_EQ(l.FirstCode[0], InfoTokenPos::T3);
}

TEST_F(TimeSetTest, DividedDisplayBroadcastsBothFramesWithThePauseBetween) {
  // The board emulator serves one end of the pseudo-terminal and the program opens the other end
  // as its divided-display port.
  testenv::PtyPair pty;
  QString error;
  ASSERT_TRUE(pty.start(&error)) << error.toStdString();
  BoardEmulator board(options());
  ASSERT_TRUE(board.openSerial(pty.boardEnd()));
  auto& m = form().Settings.Main;
  // FlagMultiComm 2 selects the divided display, and CommDelayTime 200 sets the pause between the
  // two frames.
  form().Settings.User.FlagMultiComm = 2;
  form().Settings.User.CommDelayTime = 200;
  m.ComKind = 0;
  m.DivPort1[0] = pty.programEnd();
  m.BaudRate1 = 2;
  TFormTimeSet& d = open();
  // A clock that moves on by one millisecond at every reading; it notes when each frame is in.
  qint64 now = 0, layoutIn = -1, dateIn = -1;
  // Every read of this tick source adds 1, so the gap between the arrival of the two frames counts
  // the clock readings the sender makes while pausing, not wall time. A gap of at least 30 shows
  // that the pause ran.
  Tick::SetSource([&] {
    ++now;
    if (layoutIn < 0 && !board.frames().empty()) layoutIn = now;
    if (dateIn < 0 && board.frames().size() >= 2) dateIn = now;
    return now;
  });
  d.DataSend->click();
  board.waitForFrames(2, 2000);
  // The source is cleared before the asserts, so nothing calls the lambda after its captured
  // locals are gone.
  Tick::SetSource({});
  ASSERT_EQ(board.frames().size(), 2u);
  // Both frames go to the same address, 0xF0, instead of a board's own address.
  EXPECT_EQ(board.frames()[0].address, 0xF0);
  EXPECT_EQ(board.frames()[0].command, CmdDisplayForm);
  EXPECT_EQ(board.frames()[1].address, 0xF0);
  EXPECT_EQ(board.frames()[1].command, CmdDDayDate);
  EXPECT_GE(dateIn - layoutIn, 30);
  const std::vector<linktest::LogEntry> lines = LogEntries(form());
  std::vector<linktest::LogEntry> sent;
  for (const auto& e : lines)
    if (e.text.startsWith(" Information") || e.text.startsWith(" Setting D-Day")) sent.push_back(e);
  ASSERT_EQ(sent.size(), 2u);
  // With no token chosen, nothing follows "Format" in the log line.
  EXPECT_EQ(sent[0].text, " Information Message Format [OK]");
  EXPECT_EQ(sent[1].text, " Setting D-Day [OK]");
  for (const auto& e : sent) EXPECT_EQ(e.colour, QColor(Qt::black));
}

TEST_F(TimeSetTest, AGroupMemberThatDoesNotOpenIsLoggedAndTheOthersAreServed) {
  std::array<std::unique_ptr<BoardEmulator>, 3> boards;
  for (auto& b : boards) {
    b = std::make_unique<BoardEmulator>(options());
    ASSERT_TRUE(b->listenTcp());
  }
  // The port had a listener, which is now closed, so connecting to it is refused and "Two" cannot
  // connect.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const QString closedPort = QString::number(closed.serverPort());
  closed.close();
  form().Settings.User.SvrCommOpenDly = 300;
  form().Settings.User.CommWaitingTime = 300;
  // The silent board takes frames but never answers, so "Four" fails after its layout and gets no
  // date.
  boards[2]->setMode(BoardEmulator::Mode::Silent);
  // "Five" has a port that is no number and is refused before any connection. "Six" shares the
  // silent board's port but belongs to "Yard", so choosing "Hall" leaves it out; the silent board
  // therefore sees a single frame.
  useBoardList({{"One", "Hall", 1, "127.0.0.1", QString::number(boards[0]->tcpPort()), false, "01"},
                {"Two", "Hall", 1, "127.0.0.1", closedPort, false, "02"},
                {"Three", "Hall", 1, "127.0.0.1", QString::number(boards[1]->tcpPort()), false, "03"},
                {"Four", "Hall", 1, "127.0.0.1", QString::number(boards[2]->tcpPort()), false, "04"},
                {"Five", "Hall", 1, "127.0.0.1", "50x0", false, "05"},
                {"Six", "Yard", 1, "127.0.0.1", QString::number(boards[2]->tcpPort()), false, "06"}},
               {}, "Hall");
  TFormTimeSet& d = open();
  // In board-list mode, the dialog's own board list is shown, with cbSign's items and selection.
  EXPECT_TRUE(d.CBDisplay->isVisibleTo(&d));
  EXPECT_EQ(Items(d.CBDisplay), Items(form().cbSign));
  EXPECT_EQ(d.CBDisplay->currentText(), "Hall");
  d.DataSend->click();
  // Boards 0 and 1 serve "One" (address 01) and "Three" (address 03). Both get the fixed date: 13,
  // 10 and 16 are 0x0D, 0x0A and 0x10.
  for (int b : {0, 1}) {
    ASSERT_EQ(boards[b]->frames().size(), 2u) << b;
    EXPECT_EQ(boards[b]->frames()[0].address, b == 0 ? 1 : 3);
    EXPECT_EQ(boards[b]->frames()[1].payload, Hex("0D 0A 10"));
  }
  // The silent board gets the layout only.
  ASSERT_EQ(boards[2]->frames().size(), 1u);
  EXPECT_EQ(boards[2]->frames()[0].command, CmdDisplayForm);
  EXPECT_EQ(sendLines(), (QStringList{"One :  Information Message Format [OK]", "One :  Setting D-Day [OK]",
                                      "Two :  Failed connect Board", "Three :  Information Message Format [OK]",
                                      "Three :  Setting D-Day [OK]", "Four :  Information Message Format [FAIL]",
                                      "Five :  Wrong signboard setup format. [FAIL]"}));
  const auto entries = LogEntries(form());
  for (const auto& e : entries) {
    // Only the failure lines of "Two", "Four" and "Five" must be red.
    if (sendLines().contains(e.text) && (e.text.startsWith("Two") || e.text.startsWith("Four") || e.text.startsWith("Five"))) {
      EXPECT_EQ(e.colour, QColor(Qt::red)) << e.text.toStdString();
    }
  }
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  // Sending to a group leaves the form's own board choice unchanged.
  EXPECT_EQ(form().cbSign->currentText(), "Hall");
}

TEST_F(TimeSetTest, ASilentSingleBoardGetsTheBoxAndNoDate) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  useSingleTcpBoard(board);
  board.setMode(BoardEmulator::Mode::Silent);
  form().Settings.User.CommWaitingTime = 200;
  TFormTimeSet& d = open();
  // Queues the answer for the failure box that the send shows.
  testenv::QueueAnswer(MessageYes);
  d.DataSend->click();
  // Only the layout frame arrives: after its failure, the date is not sent.
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(sendLines(), QStringList{" Information Message Format [FAIL]"});
  const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nTransmission failure\r\n");
  // The settings and the parameter file are updated all the same.
  EXPECT_TRUE(QFile::exists(path("SD_Memory/PARAM000.OVL")));
}

TEST_F(TimeSetTest, AChosenBoardWithoutANumberAddressIsRefusedBeforeAnything) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  // "AB" is no number, so the send stops before it connects, saves or logs anything.
  useBoardList({{"One", "Hall", 1, "127.0.0.1", QString::number(board.tcpPort()), false, "AB"}}, {}, "One");
  // Stored code 0, against the 'YY' chosen below, shows afterwards that the dialog's choice was
  // not saved.
  form().Settings.TimeSet.Layout[0].FirstCode[0] = 0;
  TFormTimeSet& d = open();
  d.cbFirstCode[0][0]->setCurrentIndex(InfoTokenPos::YY);
  testenv::QueueAnswer(MessageYes);
  d.DataSend->click();
  const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nWrong signboard setup format.\r\n");
  // The box width is the message length less 2: 29 characters give 27.
  EXPECT_EQ(boxes[0].widthChars, QString("Wrong signboard setup format.").size() - 2);
  EXPECT_EQ(board.connectionCount(), 0);
  EXPECT_EQ(form().Settings.TimeSet.Layout[0].FirstCode[0], 0);
  EXPECT_FALSE(QFile::exists(path("SD_Memory/PARAM000.OVL")));
  EXPECT_TRUE(LogTexts(form()).isEmpty());
}

// ---------------------------------------------------------------- preview and opener

TEST_F(TimeSetTest, PreviewTogglesStoreTheDialogAndTheItemIsTheShownText) {
  TFormTimeSet& d = open();
  d.pcInfor->setCurrentIndex(2);
  d.cbSecondCode[2][3]->setCurrentIndex(InfoTokenPos::Slash);
  // Starting the preview first stores the dialog's choices in the settings, as the checks below
  // show.
  d.SpeedButtonPreview->click();
  EXPECT_EQ(d.PreviewOn, 1);
  EXPECT_TRUE(d.SpeedButtonPreview->isChecked());
  EXPECT_EQ(form().Settings.TimeSet.TimeType, 2);
  EXPECT_EQ(form().Settings.TimeSet.Layout[2].SecondCode[3], InfoTokenPos::Slash);
  EXPECT_EQ(d.cbInforType->currentIndex(), 2);
  // The shown text plays on a preview window of the dialog's own board panel, once.
  TFormPreview* preview = form().PreviewForms[0];
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->parentWidget(), d.PanelBoard);
  EXPECT_EQ(preview->ItemKind, 22);
  EXPECT_TRUE(preview->StageBuilt);
  EXPECT_EQ(form().PreviewRepeatCount, 1);
  // Stopping the preview empties every preview slot of the form.
  d.SpeedButtonPreview->click();
  EXPECT_EQ(d.PreviewOn, 0);
  EXPECT_FALSE(d.SpeedButtonPreview->isChecked());
  for (const auto& slot : form().PreviewForms) EXPECT_EQ(slot, nullptr);

  const ScheduleRow item = InfoPreviewItem(2);
  // Comparing the whole byte image catches any field other than these four that the item might
  // set.
  QByteArray expected(ScheduleRow::kSize, '\0');
  expected[ScheduleRow::kContentKindAt] = 22;
  expected[ScheduleRow::kZonesAt + EffectZone::kSpeedAt] = 20;
  expected[ScheduleRow::kZonesAt + EffectZone::kStayTimeAt] = 1;
  expected[ScheduleRow::kSpareValueAt] = 1;
  EXPECT_EQ(item.toBytes(), expected);

  // The release fallback only arms before the first click and never toggles after it.
  TFormTimeSet& fresh = open();
  // Trace: the first left release only arms and the right release changes nothing, so the second
  // left release toggles the preview on. Once the button has been clicked, a left release no
  // longer toggles.
  fresh.SpeedButtonPreviewMouseUp(Qt::LeftButton);
  EXPECT_EQ(fresh.PreviewOn, 0);
  fresh.SpeedButtonPreviewMouseUp(Qt::RightButton);
  EXPECT_EQ(fresh.PreviewOn, 0);
  fresh.SpeedButtonPreviewMouseUp(Qt::LeftButton);
  EXPECT_EQ(fresh.PreviewOn, 1);
  fresh.SpeedButtonPreview->click();
  EXPECT_EQ(fresh.PreviewOn, 0);
  fresh.SpeedButtonPreviewMouseUp(Qt::LeftButton);
  EXPECT_EQ(fresh.PreviewOn, 0);
}

TEST_F(TimeSetTest, ABoardListPreviewTakesTheBoardSizeAndTheCloseSavesTheOwnSize) {
  // Sizes: Big is 8 by 1, Odd is 4 by 2 and Huge is 40 by 20; the form's own size is 6 by 2.
  useBoardList({{"Big", "Gate", 1, "127.0.0.1", "5000", false, "01"},
                {"Odd", "Gate", 1, "127.0.0.1", "5000", false, "02"},
                {"Huge", "Wall", 1, "127.0.0.1", "5000", false, "03"}},
               {"0801", "0402", "4020"}, "Gate");
  form().Settings.Main.ModuleWidth = 6;
  form().Settings.Main.ModuleHeight = 2;
  std::vector<std::pair<int, int>> seen;
  bool ran = false;
  // BtnInforClick below returns only when the dialog is closed, so this zero-delay timer runs
  // inside the dialog's event loop. ran proves it did, and the fatal assertion returns from the
  // lambda only.
  QTimer::singleShot(0, form_.get(), [&] {
    TFormTimeSet* d = form().OpenInfoTextDialog;
    ASSERT_NE(d, nullptr);
    ran = true;
    d->SpeedButtonPreview->click();
    // While the "Gate" preview runs, the settings take Big's 8 by 1; stopping it brings back 6 by
    // 2.
    seen.emplace_back(form().Settings.Main.ModuleWidth, form().Settings.Main.ModuleHeight);
    d->SpeedButtonPreview->click();
    seen.emplace_back(form().Settings.Main.ModuleWidth, form().Settings.Main.ModuleHeight);
    // A group of a board too large for the LED frames: refused, the size stays.
    d->CBDisplay->setCurrentIndex(d->CBDisplay->findText("Wall"));
    // Queues the answer for the box that refuses the "Wall" preview.
    testenv::QueueAnswer(MessageYes);
    d->SpeedButtonPreview->click();
    seen.emplace_back(form().Settings.Main.ModuleWidth, form().Settings.Main.ModuleHeight);
    d->SpeedButtonPreview->click();
    d->CBDisplay->setCurrentIndex(d->CBDisplay->findText("Gate"));
    d->SpeedButtonPreview->click();
    seen.emplace_back(form().Settings.Main.ModuleWidth, form().Settings.Main.ModuleHeight);
    d->BitBtnOk->click();  // closes while the preview runs
  });
  // Blocks until the lambda's OK click closes the dialog.
  form().BtnInforClick();
  ASSERT_TRUE(ran);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{8, 1}, {6, 2}, {6, 2}, {8, 1}}));
  // The single box is the "Wall" refusal.
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  EXPECT_EQ(form().OpenInfoTextDialog, nullptr);
  EXPECT_EQ(form().Settings.Main.ModuleWidth, 6);
  // Closing writes the form's own 6 by 2 size to the settings file, not the preview size, together
  // with the D-Day year set when the dialog opened.
  const IniFile ini(form().SettingsFilePath());
  EXPECT_EQ(ini.readString("Main", "ModuleWidth", ""), "6");
  EXPECT_EQ(ini.readString("Main", "ModuleHeight", ""), "2");
  EXPECT_EQ(ini.readString("D-Day", "DDayYear", ""), "2013");
}

TEST_F(TimeSetTest, TheMenuItemAndTheButtonOpenTheDialog) {
  int opened = 0;
  for (int way = 0; way < 2; ++way) {
    // The timer is queued before each opening so that it fires inside that dialog's loop; if no
    // dialog is open, nothing is counted.
    QTimer::singleShot(0, form_.get(), [&] {
      if (TFormTimeSet* d = form().OpenInfoTextDialog) {
        ++opened;
        d->pcInfor->setCurrentIndex(1);
        d->BitBtnOk->click();
      }
    });
    if (way == 0)
      form().NBoardTime->trigger();
    else
      form().BtnInfor->click();
  }
  EXPECT_EQ(opened, 2);
  // Tab 1, chosen in both openings, is saved as TimeType 1 and written to the settings file.
  EXPECT_EQ(form().Settings.TimeSet.TimeType, 1);
  const IniFile ini(form().SettingsFilePath());
  EXPECT_EQ(ini.readString("TimeSet", "TimeType", ""), "1");
}

}  // namespace

namespace {

// Every caption and list of the dialog fits its control in both built-in languages; with
// ORVELKAM_SHOTS set to a folder the dialog's pictures are saved there.
TEST_F(TimeSetTest, CaptionsAndListsFitInKoreanAndEnglish) {
  // A board and a group with Korean names, so the dialog's board list is shown and holds Korean
  // text.
  useBoardList({{QString::fromUtf8("정문 전광판"), QString::fromUtf8("본관 그룹"), 1, "127.0.0.1", "5000", false, "01"}},
               {}, QString::fromUtf8("본관 그룹"));
  for (const char* language : {"korea", "english"}) {
    form().Settings.Main.Lang = language;
    // The language is loaded before the dialog is opened, since the dialog takes its captions when
    // it is built.
    form().LoadLanguage(language);
    TFormTimeSet& d = open();
    // Showing the dialog lays it out, so the sizes compared below are the real ones.
    d.show();
    for (const QLabel* label : d.findChildren<QLabel*>()) {
      if (!label->isVisibleTo(&d) || label->text().isEmpty()) continue;
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
          << language << " " << label->objectName().toStdString() << " " << label->text().toStdString();
    }
    for (const QComboBox* list : d.findChildren<QComboBox*>()) {
      if (!list->isVisibleTo(&d)) continue;
      int widest = 0;
      for (int i = 0; i < list->count(); ++i)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->itemText(i)));
      // Each visible list must be at least 24 px wider than its widest item.
      EXPECT_LE(widest + 24, list->width()) << language << " " << list->objectName().toStdString();
    }
    for (const QWidget* w : d.findChildren<QWidget*>()) {
      if (!w->isVisibleTo(&d) || !w->parentWidget()) continue;
      // Each visible widget must lie wholly inside its parent's rectangle.
      EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
          << language << " " << w->objectName().toStdString();
    }
    const QByteArray shots = qgetenv("ORVELKAM_SHOTS");
    if (!shots.isEmpty()) {
      // page takes the values 0 and 2 only, giving the files _1 and _3.
      for (int page = 0; page < 3; page += 2) {
        d.pcInfor->setCurrentIndex(page);
        d.grab().save(QString::fromLocal8Bit(shots) + "/timeset_" + language + "_" + QString::number(page + 1) +
                      ".png");
      }
      // The live preview playing the shown text on the dialog's board panel.
      d.pcInfor->setCurrentIndex(0);
      d.cbFirstCode[0][0]->setCurrentIndex(InfoTokenPos::YYYY);
      d.cbFirstCode[0][1]->setCurrentIndex(InfoTokenPos::Dash);
      d.cbFirstCode[0][2]->setCurrentIndex(InfoTokenPos::MM);
      d.SpeedButtonPreview->click();
      d.grab().save(QString::fromLocal8Bit(shots) + "/timeset_" + language + "_preview.png");
      // The preview is stopped before the dialog is hidden and the next language opens a new
      // dialog.
      d.SpeedButtonPreview->click();
    }
    d.hide();
  }
}

}  // namespace

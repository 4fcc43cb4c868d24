// The board control dialog: brightness send and the parameter file, the display test, the
// light-sensor read, the hidden address change and the controls, against board emulators.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include "lang/langtexts.h"
#include "setup/tformcontrol.h"
#include "setupfixture.h"

namespace {

using setuptest::Hex;
using setuptest::LogTexts;
using testenv::BoardEmulator;

// Fixture for the control dialog. The shared setup fixture it builds on supplies form(), the board
// emulators, the log helpers and the queue of message box answers.
class ControlDialogTest : public setuptest::SetupTest {
 protected:
  // Clears the main window's pointer before the dialog is destroyed, so the window never holds a
  // pointer to a dead dialog. The base tear-down runs last.
  void TearDown() override {
    form().OpenControlDialog = nullptr;
    dialog_.reset();
    setuptest::SetupTest::TearDown();
  }
  // Each call builds a new dialog parented to the main window and registers it as the open control
  // dialog. Any dialog from an earlier call is destroyed by the assignment.
  TFormControl& open() {
    dialog_ = std::make_unique<TFormControl>(form(), form_.get());
    form().OpenControlDialog = dialog_.get();
    return *dialog_;
  }
  // Parameter file that the brightness send writes under the application folder.
  QString paramPath() const { return form_->Folders.AppDir + "SD_Memory/PARAM000.OVL"; }
  // Reads the whole file and returns an empty array when it cannot be opened, so a missing file
  // reads as size 0.
  QByteArray paramFile() const {
    QFile f(paramPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Owns the dialog that open() made; it is reset in TearDown.
  std::unique_ptr<TFormControl> dialog_;
};

// The 15-byte brightness payload that the dialog's default settings produce. Its first 13 bytes
// are what the parameter file holds from offset 7.
const QByteArray kDefaultBlock = Hex("FF FF FF FF 06 10 18 22 00 1E DC 1E DD 64 64");

// A newly opened dialog shows the default brightness values, hours and ranges, with the first
// test-pattern item chosen and the board chooser hidden.
TEST_F(ControlDialogTest, OpensWithTheDefaultSettings) {
  TFormControl& d = open();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(d.TrackBarR[i]->value(), 100);
    EXPECT_EQ(d.eBrightR[i]->text(), "100");
  }
  EXPECT_EQ(d.cbTime[0]->currentText(), "6");
  EXPECT_EQ(d.cbTime[1]->currentText(), "10");
  EXPECT_EQ(d.cbTime[2]->currentText(), "18");
  EXPECT_EQ(d.cbTime[3]->currentText(), "22");
  EXPECT_TRUE(d.rbBMenual->isChecked());
  EXPECT_EQ(d.udCDSRangeMin->value(), 30);
  EXPECT_EQ(d.udCDSRangeMax->value(), 220);
  EXPECT_EQ(d.udBrightRangeLow->value(), 12);
  EXPECT_EQ(d.udBrightRangeHigh->value(), 87);
  EXPECT_EQ(d.cbRrate->currentText(), "100");
  EXPECT_EQ(d.cbGrate->currentText(), "100");
  EXPECT_EQ(d.RGSCItemIndex(), 0);
  EXPECT_EQ(d.RGSCButtons->button(4)->text(), "Playlist Setup");
  EXPECT_EQ(d.windowTitle(), "Brightness Set");
  // Equal minimum and maximum sizes keep the dialog from being resized.
  EXPECT_EQ(d.minimumSize(), d.maximumSize());
  EXPECT_TRUE(d.CBDisplay->isHidden());
}

TEST_F(ControlDialogTest, BrightnessWithDefaultSettingsOverAPseudoTerminal) {
  BoardEmulator& board = useSinglePty(3);
  // Board address 3 on a pseudo-terminal. The parameter file must not exist yet, so the later
  // 196-byte file check shows that this click created it.
  ASSERT_FALSE(QFile::exists(paramPath()));
  TFormControl& d = open();
  d.BBrghjtCon->click();
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].address, 3);
  EXPECT_EQ(board.frames()[0].command, CmdBrightness);
  EXPECT_EQ(board.frames()[0].payload, kDefaultBlock);
  EXPECT_EQ(paramFile().size(), 196);
  // The file holds payload bytes 0 to 12 starting at offset 7.
  EXPECT_EQ(paramFile().mid(7, 13), kDefaultBlock.first(13));
  EXPECT_EQ(commandLines(), QStringList{" Brightness Manual Mode[OK]"});
  EXPECT_EQ(commandColours(), std::vector<QColor>{Qt::black});

  // Automatic mode: its own line and byte 8.
  d.rbBAuto->click();
  // The automatic-mode send sets payload byte 8 to 01. The file keeps that byte at offset 15,
  // which is 7 plus 8.
  d.BBrghjtCon->click();
  ASSERT_EQ(board.frames().size(), 2u);
  EXPECT_EQ(board.frames()[1].payload.mid(8, 5), Hex("01 1E DC 1E DD"));
  EXPECT_EQ(commandLines().last(), " Brightness Auto Mode[OK]");
  EXPECT_EQ(form().Settings.Bright.BrightnessAuto, 1);
  EXPECT_EQ(paramFile().at(15), 1);
  // The dialog and its send button are enabled once the send has returned.
  EXPECT_TRUE(d.isEnabled());
  EXPECT_TRUE(d.BBrghjtCon->isEnabled());
}

// On TCP with board address 1, the changed bars, hours and range values all reach the payload and
// the settings. The file again mirrors the first 13 payload bytes.
TEST_F(ControlDialogTest, BrightnessControlsReachTheBoard) {
  useSingleTcp(0, 1);
  TFormControl& d = open();
  const int bars[4] = {0, 5, 50, 80};
  const char* hours[4] = {"0", "6", "12", "23"};
  for (int i = 0; i < 4; ++i) {
    d.TrackBarR[i]->setValue(bars[i]);
    // The hour combos are editable, and the typed text is what ends up in the settings, as btTime3
    // shows below.
    d.cbTime[i]->setEditText(hours[i]);
  }
  d.udBrightRangeLow->setValue(20);
  d.udBrightRangeHigh->setValue(100);
  d.BBrghjtCon->click();
  ASSERT_EQ(boards_[0]->frames().size(), 1u);
  EXPECT_EQ(boards_[0]->frames()[0].payload, Hex("0A 0C 7F CB 24 06 12 23 00 1E DC 32 FF 64 64"));
  const BrightSection& b = form().Settings.Bright;
  EXPECT_EQ(b.Bright4, 80);
  EXPECT_EQ(b.btTime3, "12");
  EXPECT_EQ(b.BrightLow, 20);
  EXPECT_EQ(paramFile().mid(7, 13), boards_[0]->frames()[0].payload.first(13));
}

// Group G1 sends to the boards logged as North and South. One board stays silent and the other
// replies 15, so both lines read FAIL, yet the file still gets the default block. A short waiting
// time keeps the wait for the silent board brief.
TEST_F(ControlDialogTest, BrightnessToAGroupRewritesTheParameterFileWhateverTheBoardsAnswer) {
  useBoardList("G1");
  form().Settings.User.CommWaitingTime = 300;
  boards_[1]->setMode(BoardEmulator::Mode::Silent);
  boards_[0]->setReply(CmdBrightness, Hex("15"));
  TFormControl& d = open();
  EXPECT_EQ(d.CBDisplay->currentText(), "G1");
  d.BBrghjtCon->click();
  EXPECT_EQ(boards_[0]->frames().size(), 1u);
  EXPECT_EQ(boards_[1]->frames().size(), 1u);
  EXPECT_EQ(commandLines(), (QStringList{"North :  Brightness Manual Mode[FAIL]", "South :  Brightness Manual Mode[FAIL]"}));
  EXPECT_EQ(paramFile().mid(7, 13), kDefaultBlock.first(13));
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());  // the main window's chooser has the group
  EXPECT_EQ(form().cbSign->currentText(), "G1");
}

// Board record 2 gets an empty address, so the send to West stops at a notice box, which is
// answered Yes. The bar value is already in the settings, but no file is written and no connection
// is made.
TEST_F(ControlDialogTest, ABadAddressStopsTheBrightnessBeforeTheParameterFile) {
  records_[2].BoardAddr = "";
  useBoardList("West");
  TFormControl& d = open();
  d.TrackBarR[0]->setValue(40);
  testenv::QueueAnswer(MessageYes);
  d.BBrghjtCon->click();
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  EXPECT_EQ(form().Settings.Bright.Bright1, 40);  // the settings already changed
  EXPECT_FALSE(QFile::exists(paramPath()));
  EXPECT_EQ(boards_[2]->connectionCount(), 0);
}

// Each case sets the pattern item and the colour-reverse flag. It expects a stop command with
// payload 02 02, then the chosen command, then the matching log lines. Items 0 to 3 send a test
// pattern whose parameter depends on the flag, for example item 1 gives 1 and item 1 reversed
// gives 2. Item 4 starts the display run instead.
TEST_F(ControlDialogTest, DisplayTestCommandsByChoice) {
  useSingleTcp(0, 2);
  struct Case {
    int item;
    bool reversed;
    uint8_t command, parameter;
    const char* line;
  };
  const Case cases[] = {
      {0, false, CmdTestPattern, 0, " Fill Screen [OK]"},  {1, false, CmdTestPattern, 1, " Fill Screen [OK]"},
      {1, true, CmdTestPattern, 2, " Fill Screen [OK]"},   {2, true, CmdTestPattern, 1, " Fill Screen [OK]"},
      {3, true, CmdTestPattern, 3, " Fill Screen [OK]"},   {4, false, CmdDisplayRun, 1, " START QIRA [OK]"},
  };
  TFormControl& d = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    form().Settings.User.FlagRedGrnReverse = c.reversed ? 1 : 0;
    // Frames and log are cleared for each case, so the counts and lines concern only this click.
    boards_[0]->clearFrames();
    form().RichEditLog->clear();
    d.SetRGSCItemIndex(c.item);
    d.BClearCon->click();
    ASSERT_EQ(boards_[0]->frames().size(), 2u);
    EXPECT_EQ(boards_[0]->frames()[0].command, CmdDisplayRun);
    EXPECT_EQ(boards_[0]->frames()[0].payload, Hex("02 02"));
    EXPECT_EQ(boards_[0]->frames()[1].address, 2);
    EXPECT_EQ(boards_[0]->frames()[1].command, c.command);
    // The parameter byte fills both payload bytes, so parameter 3 gives 03 03.
    EXPECT_EQ(boards_[0]->frames()[1].payload, QByteArray(2, static_cast<char>(c.parameter)));
    EXPECT_EQ(commandLines(), (QStringList{" STOP QIRA [OK]", c.line}));
  }
}

// A stop refused with reply 15 keeps the second command from being sent, so the click adds just
// one frame.
TEST_F(ControlDialogTest, AFailedStopSendsNoSecondCommand) {
  useSingleTcp(0, 2);
  TFormControl& d = open();
  d.SetRGSCItemIndex(1);
  boards_[0]->setReply(CmdDisplayRun, Hex("15"));
  d.BClearCon->click();
  EXPECT_EQ(boards_[0]->frames().size(), 1u);
  // A silent board: the time-out box, then the same.
  form().Settings.User.CommWaitingTime = 200;
  // With the board silent, a time-out box appears and is answered Yes. Again only the stop frame
  // is added.
  boards_[0]->setMode(BoardEmulator::Mode::Silent);
  testenv::QueueAnswer(MessageYes);
  d.BClearCon->click();
  EXPECT_EQ(boards_[0]->frames().size(), 2u);
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  EXPECT_EQ(commandLines(), (QStringList{" STOP QIRA [FAIL]", " STOP QIRA [FAIL]"}));
  EXPECT_EQ(commandColours(), (std::vector<QColor>{Qt::red, Qt::red}));
  // The button is enabled after both failures.
  EXPECT_TRUE(d.BClearCon->isEnabled());
}

TEST_F(ControlDialogTest, DisplayTestOfTheDividedDisplayGoesToTheBroadcastAddress) {
  useSingleTcp(0, 2);
  // FlagMultiComm 2 with the first divided port on the local host sends both frames to
  // kBroadcastAddress rather than to address 2. waitForFrames waits for both frames before they
  // are checked.
  form().Settings.User.FlagMultiComm = 2;
  form().Settings.Main.DivPort1[0] = "127.0.0.1";
  TFormControl& d = open();
  d.SetRGSCItemIndex(3);
  d.BClearCon->click();
  ASSERT_TRUE(boards_[0]->waitForFrames(2));
  for (const auto& f : boards_[0]->frames()) EXPECT_EQ(f.address, kBroadcastAddress);
  EXPECT_EQ(commandLines(), (QStringList{" STOP QIRA [OK]", " Fill Screen [OK]"}));
}

TEST_F(ControlDialogTest, OnlyTheDisplayTestMovesTheMainChooser) {
  useBoardList("North");
  TFormControl& d = open();
  // With South chosen in the dialog, the brightness send leaves the main chooser on North. The
  // display test then moves it to South and selects board index 1.
  d.CBDisplay->setCurrentIndex(d.CBDisplay->findText("South"));
  d.BBrghjtCon->click();
  EXPECT_EQ(form().cbSign->currentText(), "North");
  d.BClearCon->click();
  EXPECT_EQ(form().cbSign->currentText(), "South");
  EXPECT_EQ(boards_[1]->frames().size(), 3u);  // brightness, stop, clear
  EXPECT_EQ(form().GetSelectedBoardIndex(), 1);
}

// In these cases the second reply byte is shown in decimal in the first panel. The third byte is
// shown as a whole percentage of 255, rounded down: FF gives 100, 80 gives 50, 01 gives 0 and 03
// gives 1.
TEST_F(ControlDialogTest, LightSensorReadFillsThePanels) {
  useSingleTcp(0, 4);
  form().Settings.Main.QIDRType = 1;
  TFormControl& d = open();
  // Automatic mode enables the brightness group for QIDRType 1.
  d.rbBAuto->click();
  EXPECT_TRUE(d.gbBrightness->isEnabled());
  const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
      {"00 89 FF", {"137", "100"}}, {"00 89 80", {"137", "50"}}, {"00 00 01", {"0", "0"}}, {"00 FF 03", {"255", "1"}}};
  for (const auto& [reply, panels] : cases) {
    boards_[0]->setReply(CmdReadLightSensor, Hex(reply));
    d.btnCDSRead->click();
    EXPECT_EQ(d.PanelCDSRead->text(), panels.first) << reply;
    EXPECT_EQ(d.PanelCDS2Read->text(), panels.second) << reply;
  }
  EXPECT_EQ(boards_[0]->frames().back().command, CmdReadLightSensor);
  EXPECT_EQ(boards_[0]->frames().back().address, 4);
  EXPECT_EQ(commandLines().last(), " Read CDS Value [OK]");

  // The divided display reads from QiraAddress.
  form().Settings.User.FlagMultiComm = 2;
  form().Settings.Main.DivPort1[0] = "127.0.0.1";
  d.btnCDSRead->click();
  // Divided mode still reads from address 4.
  EXPECT_EQ(boards_[0]->frames().back().address, 4);

  // With no dialog open, a reply fills nothing.
  form().OpenControlDialog = nullptr;
  // Once the dialog is unregistered, the panels keep the last value shown, 255 from the FF case.
  boards_[0]->setReply(CmdReadLightSensor, Hex("00 10 10"));
  d.btnCDSRead->click();
  EXPECT_EQ(d.PanelCDSRead->text(), "255");
}

// The board is at 0x1F, and a link to its TCP port is opened first. The log is then cleared, so
// only the address-change lines are checked. Edit1 holds the current address and Edit2 the new
// one, both as hex text.
TEST_F(ControlDialogTest, AddressChange) {
  useSingleTcp(0, 0x1F);
  ASSERT_TRUE(form().OpenLink(true, QString(), 0, 0, 0, "127.0.0.1", boards_[0]->tcpPort(), false, QString()));
  form().RichEditLog->clear();
  TFormControl& d = open();
  d.Edit1->setText("1F");
  d.Edit2->setText("05");

  // Refused: the address stays.
  boards_[0]->setReply(CmdDisplayType, Hex("15"));
  // The refused change sends one display-type frame to 31, carrying the new address twice.
  // QiraAddress stays 0x1F.
  d.btnChangeAddressClick();
  ASSERT_EQ(boards_[0]->frames().size(), 1u);
  EXPECT_EQ(boards_[0]->frames()[0].address, 31);
  EXPECT_EQ(boards_[0]->frames()[0].command, CmdDisplayType);
  EXPECT_EQ(boards_[0]->frames()[0].payload, Hex("05 05"));
  EXPECT_EQ(form().Settings.Main.QiraAddress, 0x1F);

  // Reply 06 is accepted and QiraAddress becomes 5. Both attempts are logged, the first as FAIL
  // and the second as OK.
  boards_[0]->setReply(CmdDisplayType, Hex("06"));
  d.btnChangeAddressClick();
  EXPECT_EQ(form().Settings.Main.QiraAddress, 5);
  EXPECT_EQ(LogTexts(form()), (QStringList{" QIRA Address Number 1F -> 05 [FAIL]", " QIRA Address Number 1F -> 05 [OK]"}));

  // Texts that are not one or two hexadecimal digits: a notice, nothing sent.
  for (const char* text : {"G1", " 5", "-1"}) {
    // Each invalid text brings one notice, answered Yes, and sends nothing. An empty text shows no
    // box at all.
    d.Edit2->setText(text);
    testenv::QueueAnswer(MessageYes);
    d.btnChangeAddressClick();
    EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u) << text;
  }
  d.Edit2->clear();
  d.btnChangeAddressClick();  // empty: nothing at all
  // Only the two earlier frames were ever sent.
  EXPECT_EQ(boards_[0]->frames().size(), 2u);
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

// With QIDRType 1, manual mode enables the hour combos and disables the sensor range. Automatic
// mode disables the hours, bars, edits and slot labels, and enables the three range groups.
TEST_F(ControlDialogTest, ModeBarsAndHourCombos) {
  form().Settings.Main.QIDRType = 1;
  TFormControl& d = open();
  EXPECT_TRUE(d.cbTime[0]->isEnabled());
  EXPECT_FALSE(d.gbCDSRange->isEnabled());
  d.rbBAuto->click();
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(d.cbTime[i]->isEnabled());
    EXPECT_FALSE(d.TrackBarR[i]->isEnabled());
    EXPECT_FALSE(d.eBrightR[i]->isEnabled());
  }
  EXPECT_FALSE(d.SlotNameLabels[0]->isEnabled());
  for (QGroupBox* g : {d.gbCDSRange, d.gbBrightRange, d.gbBrightness}) EXPECT_TRUE(g->isEnabled());
  d.rbBMenual->click();
  EXPECT_TRUE(d.TrackBarR[2]->isEnabled());
  EXPECT_FALSE(d.gbBrightness->isEnabled());

  // eBrightKeyUp clamps the edit to 0..100 and moves the bar to match. 150 shows 100, "abc" and -3
  // show 0, and a trailing space is dropped.
  const std::pair<const char*, const char*> edits[] = {{"150", "100"}, {"abc", "0"}, {"42 ", "42"}, {"-3", "0"}};
  for (const auto& [typed, shown] : edits) {
    d.eBrightR[1]->setText(typed);
    d.eBrightKeyUp(d.eBrightR[1]);
    EXPECT_EQ(d.eBrightR[1]->text(), shown) << typed;
    EXPECT_EQ(d.TrackBarR[1]->value(), QString(shown).toInt()) << typed;
  }
  // An empty edit moves the bar to 0.
  d.eBrightR[1]->clear();
  d.eBrightKeyUp(d.eBrightR[1]);
  EXPECT_EQ(d.TrackBarR[1]->value(), 0);

  // cbTimeClick keeps a valid hour and replaces an invalid or empty one. Here the first combo
  // falls back to 6 and the fourth to 0.
  const std::pair<const char*, const char*> hours[] = {{"13", "13"}, {"7x", "6"}, {"", "6"}};
  for (const auto& [typed, kept] : hours) {
    d.cbTime[0]->setEditText(typed);
    d.cbTimeClick(0);
    EXPECT_EQ(d.cbTime[0]->currentText(), kept) << typed;
  }
  d.cbTime[3]->setEditText("x");
  d.cbTimeClick(3);
  EXPECT_EQ(d.cbTime[3]->currentText(), "0");
}

// The key release that moves the bar must not take the user's selection or caret away: a
// value selected in the edit is replaced by what is typed over it, digits typed in the middle
// land there.
TEST_F(ControlDialogTest, TypingOverASelectedBrightnessReplacesIt) {
  TFormControl& d = open();
  QLineEdit* edit = d.eBrightR[0];
  // A key pressed and released in the edit.
  auto key = [edit](int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent event(type, code, modifiers, text);
      QApplication::sendEvent(edit, &event);
    }
  };
  key(Qt::Key_A, Qt::ControlModifier);  // select all; its release runs the handler
  EXPECT_EQ(edit->selectedText(), "100");
  // The first 5 replaces the selected text and the second is appended, giving 55, and the bar
  // follows.
  key(Qt::Key_5, Qt::NoModifier, "5");
  key(Qt::Key_5, Qt::NoModifier, "5");
  EXPECT_EQ(edit->text(), "55");
  EXPECT_EQ(d.TrackBarR[0]->value(), 55);

  // "60" with the caret before the 6: Delete, then 5 makes "50", not "05".
  edit->setText("60");
  edit->setCursorPosition(0);
  // Delete leaves "0" with the caret still at 0, so the next digit goes in front of it.
  key(Qt::Key_Delete);
  EXPECT_EQ(edit->text(), "0");
  EXPECT_EQ(edit->cursorPosition(), 0);
  key(Qt::Key_5, Qt::NoModifier, "5");
  EXPECT_EQ(edit->text(), "50");
  EXPECT_EQ(d.TrackBarR[0]->value(), 50);

  // Out of range: the edit still shows the kept value.
  key(Qt::Key_End);
  // Typing 9 at the end makes 509, which the handler clamps to 100.
  key(Qt::Key_9, Qt::NoModifier, "9");
  EXPECT_EQ(edit->text(), "100");
  EXPECT_EQ(d.TrackBarR[0]->value(), 100);
}

TEST_F(ControlDialogTest, TheMenuItemOpensItAndItsCloseKeepsTheColourReverse) {
  form().Settings.User.FlagRedGrnReverse = 1;
  TFormControl* seen = nullptr;
  QTimer::singleShot(0, form_.get(), [&] {
    seen = form().OpenControlDialog;
    if (seen) seen->BSave->click();
  });
  form().NControl->trigger();
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(form().OpenControlDialog, nullptr);
  EXPECT_EQ(form().Settings.User.FlagRedGrnReverse, 1);
  EXPECT_TRUE(readFile("orvelkam.ini").contains("BrightnessAuto"));
}

// Pictures of the dialog in both languages when ORVELKAM_SHOTS names a folder.
TEST_F(ControlDialogTest, Screenshots) {
  const QString folder = QString::fromLocal8Bit(qgetenv("ORVELKAM_SHOTS"));
  if (folder.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS is not set";
  useBoardList("G1");
  form().Settings.Main.QIDRType = 1;
  // The built-in texts of each language are copied into the table before the dialog is built, so
  // its captions come out in that language.
  for (LangSet set : {LangSet::Korean, LangSet::English}) {
    for (const LangEntry& e : LangEntries())
      if (!e.isFileType() && e.builtIn(set)) form().Lang.LangTable[e.slot] = QString::fromUtf8(e.builtIn(set));
    TFormControl& d = open();
    d.ShowLightSensor("137", "100");
    d.show();
    // Event rounds let the shown dialog lay out and paint before the capture.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    // The offscreen platform renders the widget with grab(); any other platform captures the
    // window from its screen.
    const bool display = QGuiApplication::platformName() != QLatin1String("offscreen");
    const QPixmap shot = display ? d.screen()->grabWindow(d.winId()) : d.grab();
    EXPECT_TRUE(shot.save(folder + (set == LangSet::Korean ? "/control-ko.png" : "/control-en.png")));
    // The second picture shows automatic mode.
    d.rbBAuto->click();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(folder + (set == LangSet::Korean ? "/control-ko-auto.png" : "/control-en-auto.png")));
    d.hide();
  }
}

}  // namespace

// The board size dialog: the size command to the single board, a group and the program alone,
// the spin rule, the divided display's opening, fitting and division commands, and the board
// model dialog; against board emulators over loopback TCP and a pseudo-terminal.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QSpinBox>
#include <QTableWidget>
#include <QApplication>
#include <QElapsedTimer>

#include "lang/langtexts.h"
#include "link/commands.h"
#include "schedule/schedulecommands.h"
#include "schedule/schedulerow.h"
#include "setup/tformqiratype.h"
#include "setup/tformsignseting.h"
#include "setupfixture.h"
#include "shots.h"
#include "support/testenv.h"

namespace {

using setuptest::Hex;
using testenv::BoardEmulator;

class BoardSizeDialogTest : public setuptest::SetupTest {
 protected:
  void SetUp() override {
    setuptest::SetupTest::SetUp();
    form().Settings.Main.ModuleWidth = 6;
    form().Settings.Main.ModuleHeight = 2;
    form().Settings.Main.DivisionHeight = 1;
    form().BNewClick();
  }
  void TearDown() override {
    // Clears the main window's pointer before the dialog is destroyed, so it never points at a
    // deleted dialog. The dialog is also destroyed before the base tear-down, while its parent
    // form_ still exists.
    form().OpenBoardSizeDialog = nullptr;
    dialog_.reset();
    setuptest::SetupTest::TearDown();
  }
  // Each call replaces the previous dialog: the assignment destroys the old one. It then points
  // the main window at the new one, which the loops that open once per case rely on.
  TFormSignSeting& open() {
    dialog_ = std::make_unique<TFormSignSeting>(form(), form_.get());
    form().OpenBoardSizeDialog = dialog_.get();
    return *dialog_;
  }
  // Width and height are set before division because the division spin's maximum follows them (see
  // SpinRule). A division set first would be clamped against the old size.
  void setSize(int width, int height, int division) {
    dialog_->UpDownWidth->setValue(width);
    dialog_->UpDownHeight->setValue(height);
    dialog_->UpDownDivision->setValue(division);
  }
  // Reads SD_Memory/PARAM000.OVL under the application folder. It gives an empty array when the
  // file cannot be opened, so a size or byte check fails instead of reading stale data.
  QByteArray paramFile() const {
    QFile f(form_->Folders.AppDir + "SD_Memory/PARAM000.OVL");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // widthHeight must hold at least four characters. The first two go into ModuleWidthText and the
  // next two into ModuleHeightText, with no terminator copied. For example, "1203" gives width
  // "12" and height "03", which the dialog opens as 12 by 3.
  void recordSize(int board, const char* widthHeight) {
    BoardRecord& r = form().BoardTable[static_cast<size_t>(board)];
    std::copy(widthHeight, widthHeight + 2, r.ModuleWidthText.begin());
    std::copy(widthHeight + 2, widthHeight + 4, r.ModuleHeightText.begin());
  }
  // Division heights and boxes in use, division 1 first.
  std::vector<int> heights() const {
    std::vector<int> out;
    for (int n = 1; n <= 4; ++n) out.push_back(dialog_->DivisionHeightOf(n));
    return out;
  }
  // Same order as heights(): index 0 is division 1.
  std::vector<bool> inUse() const {
    std::vector<bool> out;
    for (int n = 1; n <= 4; ++n) out.push_back(dialog_->DivisionInUse(n));
    return out;
  }

  // Owns the dialog under test. It is null until open() runs and is reset in TearDown.
  std::unique_ptr<TFormSignSeting> dialog_;
};

TEST_F(BoardSizeDialogTest, SingleBoardOverTcpGetsSizeThenResetAndTheProgramFollows) {
  // The second argument comes back as the frame address (1 below).
  useSingleTcp(0, 1);
  TFormSignSeting& d = open();
  setSize(8, 2, 1);
  d.BtnSignSize->click();
  const auto& frames = boards_[0]->frames();
  // Exactly two frames: the size command, then the reset. Nothing else goes to the board.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].command, CmdBoardSize);
  EXPECT_EQ(frames[0].address, 1);
  // The payload order is height, width, division, so setSize(8, 2, 1) gives 02 08 01.
  EXPECT_EQ(frames[0].payload, Hex("02 08 01"));
  EXPECT_EQ(frames[1].command, CmdReset);
  EXPECT_EQ(frames[1].payload.at(0), 0);
  // The log line prints height X width, so 8 by 2 reads "2 X 8".
  EXPECT_EQ(commandLines(), (QStringList{" Setting  QIRA Screen Size(2 X 8) [OK]", " Reset QIRA "}));
  EXPECT_EQ(form().Settings.Main.ModuleWidth, 8);
  EXPECT_EQ(form().Settings.Main.ModuleHeight, 2);
  EXPECT_EQ(paramFile().size(), 196);
  // The parameter file stores width before height (08 02), the reverse of the command payload.
  EXPECT_EQ(paramFile().mid(1, 2), Hex("08 02"));
  EXPECT_EQ(form().Settings.Main.LastSchName, form().Schedule.CurrentScheduleFile);
  // The button is enabled again once the send has finished.
  EXPECT_TRUE(d.BtnSignSize->isEnabled());
}

TEST_F(BoardSizeDialogTest, SingleBoardOverAPseudoTerminal) {
  // The pseudo-terminal emulator is created with address 4, which the size frame carries.
  BoardEmulator& board = useSinglePty(4);
  TFormSignSeting& d = open();
  setSize(8, 2, 1);
  d.BtnSignSize->click();
  ASSERT_EQ(board.frames().size(), 2u);
  EXPECT_EQ(board.frames()[0].address, 4);
  EXPECT_EQ(board.frames()[0].payload, Hex("02 08 01"));
  EXPECT_EQ(board.frames()[1].command, CmdReset);
}

TEST_F(BoardSizeDialogTest, SilentBoardGetsTheFailLineAndNoReset) {
  useSingleTcp(0, 1);
  // The 200 ms wait keeps the unanswered command short.
  form().Settings.User.CommWaitingTime = 200;
  form().Settings.User.SvrCommErrMsg = 0;
  boards_[0]->setMode(BoardEmulator::Mode::Silent);
  TFormSignSeting& d = open();
  setSize(8, 2, 1);
  testenv::QueueAnswer(MessageYes);  // the transmission-failure box, should it come
  d.BtnSignSize->click();
  // Drops the queued answer whether or not the failure box was shown, so it cannot answer a later
  // box.
  testenv::ClearBoxes();
  // Only the size frame goes out. No reset follows a size the board did not confirm.
  ASSERT_EQ(boards_[0]->frames().size(), 1u);
  EXPECT_EQ(commandLines(), QStringList{" Setting  QIRA Screen Size(2 X 8) [FAIL]"});
  // The failure line is coloured red.
  EXPECT_EQ(commandColours(), std::vector<QColor>{Qt::red});
  EXPECT_EQ(form().Settings.Main.ModuleWidth, 8);  // the program still follows
}

TEST_F(BoardSizeDialogTest, OnlySetProgramSendsNothingAndRewritesTheParameterFile) {
  useSingleTcp(0, 1);
  TFormSignSeting& d = open();
  setSize(12, 3, 1);
  // With cbProgram ticked, only the program's settings, parameter file and schedule change, and no
  // board is contacted.
  d.cbProgram->setChecked(true);
  d.BtnSignSize->click();
  EXPECT_TRUE(boards_[0]->frames().empty());
  // Width 12 is 0x0C, so the file holds 0C 03.
  EXPECT_EQ(paramFile().mid(1, 2), Hex("0C 03"));
  EXPECT_EQ(form().StringGrid->rowCount(), 2);
  // The panel caption shows height x width after the panel name.
  EXPECT_EQ(form().PanelShowName->text(), form().LangText("PanelName1") + " - 3 x 12");
}

// The size's new schedule never takes the place of a schedule file that is there: the user's
// Default.sch (or, saving into a display list, that list) keeps its bytes with no backup made,
// and the window shows that file again, under its name and with nothing to save, so that no
// later save writes the new schedule over it. The size, the command and the parameter file go
// ahead. Where no file is, the new schedule is saved as before.
TEST_F(BoardSizeDialogTest, AScheduleFileThatIsThereIsKeptAndShown) {
  // The schedule folder, with a trailing slash so file names can be appended directly.
  const QString sch = form_->Folders.AppDir + form_->Folders.SchDir + "/";
  QByteArray users;  // three rows of the user's
  // Pairs of content kind and name. The names are checked again in grid column 1, and the kinds
  // and names after Save.
  const std::pair<int, const char*> rows[] = {{20, "Info.01-"}, {50, "Message01"}, {21, "Info.02-"}};
  for (const auto& [kind, name] : rows) {
    ScheduleRow row;
    // Row numbers count from 1, using the bytes already appended: 0, 1 and 2 records give 1, 2 and
    // 3.
    row.RowNumber = static_cast<int32_t>(users.size() / ScheduleRow::kSize + 1);
    row.SendFlag = 1;
    row.ContentKind = static_cast<int8_t>(kind);
    row.setContentNameBytes(name);
    row.Zones[0].Speed = 20;
    row.Zones[0].StayTime = 2;
    users += row.toBytes();
  }
  auto write = [](const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  };
  // Gives an empty array when the file cannot be opened, so a missing file and an empty file read
  // the same.
  auto read = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  // programOnly ticks cbProgram. displayList sets both SendInforImage flags to 1, which makes Save
  // write into BlockImg.ov1 instead of Default.sch.
  struct Case {
    const char* name;
    bool programOnly, displayList;
    const char* existing;  // the file Save would write, there before the size is applied
  };
  const Case cases[] = {
      {"sent to the board", false, false, "Default.sch"},
      {"program only", true, false, "Default.sch"},
      {"saving into a display list", true, true, "BlockImg.ov1"},
  };
  useSingleTcp(0, 1);
  // Incremented before each case, so the cases use widths 8, 9 and 10. Each case's parameter file
  // check therefore differs from the one before.
  int width = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(sch).removeRecursively();
    QDir().mkpath(sch);
    write(sch + c.existing, users);
    form().Settings.Main.SendInforImage = c.displayList ? 1 : 0;
    form().Schedule.SendInforImageFlags = c.displayList ? 1 : 0;
    // Clears the emulator so the frame count below counts only this case's click.
    boards_[0]->clearFrames();
    TFormSignSeting& d = open();
    setSize(++width, 2, 1);
    d.cbProgram->setChecked(c.programOnly);
    d.BtnSignSize->click();
    EXPECT_EQ(read(sch + c.existing), users);
    // The folder listing joined with spaces must be exactly the one file name, so no backup copy
    // was written.
    EXPECT_EQ(QDir(sch).entryList(QDir::Files).join(' ').toStdString(), c.existing);  // no backup either
    // The window shows the file's three rows under its name, saved.
    EXPECT_EQ(form().Schedule.CurrentScheduleFile, sch + c.existing);
    EXPECT_EQ(form().Settings.Main.LastSchName, form().Schedule.CurrentScheduleFile);
    EXPECT_EQ(form().PanelSchName->text(), ScheduleNameCaption(form()));
    EXPECT_TRUE(form().PanelSchName->text().contains(c.existing));
    // Row 0 aside, rows 1 to 3 hold the user's three rows, with their names in column 1.
    ASSERT_EQ(form().StringGrid->rowCount(), 4);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(form().StringGrid->item(r, 1)->text(), rows[r - 1].second);
    // 1 marks the schedule as saved, so there is nothing to save.
    EXPECT_EQ(form().Run.ScheduleSaved, 1);
    // Returns true without showing any box, because the schedule counts as saved.
    EXPECT_TRUE(form().ConfirmSaveSchedule());  // Exit asks nothing about the schedule
    EXPECT_TRUE(testenv::TakeShownBoxes().empty());
    // The other steps of the size: the settings, the command and the parameter file.
    EXPECT_EQ(form().Settings.Main.ModuleWidth, width);
    EXPECT_EQ(boards_[0]->frames().size(), c.programOnly ? 0u : 2u);
    // %02X writes the width as two hex digits. Width 10 gives "0A 02", matching the file's
    // width-then-height bytes.
    EXPECT_EQ(paramFile().mid(1, 2), Hex(QString::asprintf("%02X 02", width).toLatin1().constData()));
    // Save writes the same rows back.
    form().BSaveClick();
    EXPECT_EQ(form().Run.ScheduleSaved, 1);
    // Reads each of the three records back from the file Save wrote and checks its kind and name
    // against rows.
    for (int r = 0; r < 3; ++r) {
      const QByteArray saved = read(sch + c.existing).mid(r * ScheduleRow::kSize, ScheduleRow::kSize);
      ASSERT_EQ(saved.size(), ScheduleRow::kSize);
      const ScheduleRow row = ScheduleRow::fromBytes(reinterpret_cast<const uint8_t*>(saved.constData()));
      EXPECT_EQ(row.ContentKind, rows[r].first);
      EXPECT_EQ(row.contentNameText(), rows[r].second);
    }
    // Discards any boxes this case showed, so the next case's check for no boxes starts clean.
    testenv::TakeShownBoxes();
  }

  // No file there: the new schedule is saved as Default.sch, as before.
  form().Settings.Main.SendInforImage = 0;
  form().Schedule.SendInforImageFlags = 0;
  QDir(sch).removeRecursively();
  QDir().mkpath(sch);
  TFormSignSeting& d = open();
  setSize(9, 3, 1);
  d.cbProgram->setChecked(true);
  d.BtnSignSize->click();
  // The new schedule has one row, so the file is exactly one record long.
  EXPECT_EQ(read(sch + "Default.sch").size(), ScheduleRow::kSize);
  EXPECT_EQ(form().Schedule.CurrentScheduleFile, sch + "Default.sch");
  // Row 0 plus the new schedule's single row.
  EXPECT_EQ(form().StringGrid->rowCount(), 2);

  // An empty file is no schedule to show: the new one stays, unsaved, as before.
  write(sch + "Default.sch", QByteArray());
  // The returned reference is not kept. The steps below use dialog_, which now points at this
  // dialog.
  open();
  setSize(10, 3, 1);
  dialog_->cbProgram->setChecked(true);
  dialog_->BtnSignSize->click();
  // The empty file is left as it was. read() gives an empty array for it.
  EXPECT_EQ(read(sch + "Default.sch"), QByteArray());
  EXPECT_EQ(form().StringGrid->rowCount(), 2);
  // 0 means the new schedule is shown but unsaved.
  EXPECT_EQ(form().Run.ScheduleSaved, 0);
}

TEST_F(BoardSizeDialogTest, GroupBoardsGetTheirOwnRecordedSizes) {
  useBoardList("G1");
  // North is recorded as 8 by 2 and South as 12 by 3. These recorded sizes, not the dialog's, go
  // into each member's payload.
  recordSize(0, "0802");
  recordSize(1, "1203");
  TFormSignSeting& d = open();
  d.CBDisplay->setCurrentIndex(d.CBDisplay->findText("G1"));
  setSize(20, 4, 2);
  d.BtnSignSize->click();
  ASSERT_EQ(boards_[0]->frames().size(), 2u);
  ASSERT_EQ(boards_[1]->frames().size(), 2u);
  // Height 02 and width 08 come from North's record. The last byte, 02, is the dialog's division.
  EXPECT_EQ(boards_[0]->frames()[0].payload, Hex("02 08 02"));
  // South's record gives height 03 and width 12 (0x0C), again with the dialog's division 02.
  EXPECT_EQ(boards_[1]->frames()[0].payload, Hex("03 0C 02"));
  // Board 2 is not in G1 and gets nothing.
  EXPECT_TRUE(boards_[2]->frames().empty());
  // The lines show the dialog's size.
  EXPECT_EQ(commandLines(), (QStringList{"North :  Setting  QIRA Screen Size(4 X 20) [OK]", "North :  Reset QIRA ",
                                         "South :  Setting  QIRA Screen Size(4 X 20) [OK]", "South :  Reset QIRA "}));
  // The main window's chooser moves to the group the dialog chose.
  EXPECT_EQ(form().cbSign->currentText(), "G1");
}

TEST_F(BoardSizeDialogTest, ChosenBoardOpensWithItsRecordedSize) {
  useBoardList("South");
  // Gives board 1 (South) the text "1203". The dialog opens on that board and reads it as width 12
  // and height 3.
  recordSize(1, "1203");
  TFormSignSeting& d = open();
  EXPECT_EQ(d.CBDisplay->currentText(), "South");
  EXPECT_EQ(d.UpDownWidth->value(), 12);
  EXPECT_EQ(d.UpDownHeight->value(), 3);
}

// The main window follows the dialog's board choice together with the size it takes: a board
// whose address is no number gets nothing, and the main window stays on the board it showed.
TEST_F(BoardSizeDialogTest, TheMainWindowFollowsTheChosenBoardOnlyWithItsNewSize) {
  useBoardList("North");
  form().Settings.Main.LastSignBoardName = "North";
  // Board 1 is South. An address of "xy" is not a number.
  ASSERT_TRUE(BoardRecord::setText(form().BoardTable[1].BoardAddr, "xy"));
  TFormSignSeting& d = open();
  d.CBDisplay->setCurrentIndex(d.CBDisplay->findText("South"));
  setSize(12, 3, 1);
  // Answers the "Wrong signboard setup format" box.
  testenv::QueueAnswer(MessageYes);
  d.BtnSignSize->click();
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nWrong signboard setup format.\r\n");
  EXPECT_EQ(form().cbSign->currentText().toStdString(), "North");
  // The width stays at the fixture's 6: nothing of the size was applied.
  EXPECT_EQ(form().Settings.Main.ModuleWidth, 6);
  EXPECT_TRUE(boards_[1]->frames().empty());

  // With its address mended the size goes out, and the main window shows South at that size.
  ASSERT_TRUE(BoardRecord::setText(form().BoardTable[1].BoardAddr, "07"));
  d.BtnSignSize->click();
  EXPECT_EQ(boards_[1]->frames().size(), 2u);
  EXPECT_EQ(form().cbSign->currentText().toStdString(), "South");
  EXPECT_EQ(form().Settings.Main.LastSignBoardName.toStdString(), "South");
  EXPECT_EQ(form().Settings.Main.ModuleWidth, 12);
  EXPECT_EQ(form().Settings.Main.ModuleHeight, 3);
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(BoardSizeDialogTest, SizesThatCannotBeSentOrShownAreRefused) {
  useSingleTcp(0, 1);
  TFormSignSeting& d = open();
  struct Case {
    // programOnly ticks cbProgram. applied tells whether the width is expected to be taken, with
    // no box shown.
    int width, height;
    bool programOnly, applied;
  } cases[] = {{256, 1, false, false}, {256, 1, true, true}, {330, 2, true, false}};
  for (const Case& c : cases) {
    // Resets the width to 6 each round, so a refused size shows as 6 and an applied one as its own
    // width.
    form().Settings.Main.ModuleWidth = 6;
    setSize(c.width, c.height, 1);
    d.cbProgram->setChecked(c.programOnly);
    testenv::QueueAnswer(MessageYes);
    d.BtnSignSize->click();
    const auto boxes = testenv::TakeShownBoxes();
    EXPECT_EQ(boxes.size(), c.applied ? 0u : 1u) << c.width;
    EXPECT_EQ(form().Settings.Main.ModuleWidth, c.applied ? c.width : 6) << c.width;
    EXPECT_TRUE(d.BtnSignSize->isEnabled());
    testenv::ClearBoxes();
  }
  // No case reaches the board: the sent case is refused and the others are program-only.
  EXPECT_TRUE(boards_[0]->frames().empty());
}

TEST_F(BoardSizeDialogTest, SpinRule) {
  TFormSignSeting& d = open();
  struct Case {
    int width, height, maximum;
    bool enabled;
  } cases[] = {{32, 3, 2, true}, {33, 3, 2, false}, {10, 2, 1, false}, {10, 1, 1, false}};
  for (const Case& c : cases) {
    d.UpDownWidth->setValue(c.width);
    d.UpDownHeight->setValue(c.height);
    EXPECT_EQ(d.UpDownDivision->maximum(), c.maximum) << c.width << "x" << c.height;
    EXPECT_EQ(d.UpDownDivision->isEnabled(), c.enabled) << c.width << "x" << c.height;
    if (!c.enabled) {
      // A disabled division spin is held at 1.
      EXPECT_EQ(d.UpDownDivision->value(), 1);
    }
  }
  d.UpDownWidth->setValue(32);
  d.UpDownHeight->setValue(3);
  // QSpinBox clamps to its maximum, so 5 reads back as the 2 that 32 by 3 allows.
  d.UpDownDivision->setValue(5);
  EXPECT_EQ(d.UpDownDivision->value(), 2);
}

class DividedDisplayTest : public BoardSizeDialogTest {
 protected:
  // Single TCP board at address 0. FlagMultiComm 2 selects the divided display. DivCount 0 makes
  // the dialog lay the divisions out from the height rather than from stored values.
  void divided(int height) {
    useSingleTcp(0, 0);
    form().Settings.User.FlagMultiComm = 2;
    form().Settings.Main.ModuleHeight = height;
    form().Settings.Main.DivCount = 0;
  }
};

TEST_F(DividedDisplayTest, OpeningLaysTheHeightOutOverTheDivisions) {
  struct Case {
    int height;
    std::vector<int> heights;
    std::vector<bool> inUse;
  } cases[] = {{10, {4, 4, 2, 1}, {true, true, true, false}},
               {16, {4, 4, 4, 4}, {true, true, true, true}},
               {20, {4, 4, 4, 4}, {false, false, false, false}}};
  for (const Case& c : cases) {
    // Reset for each case before open() replaces the previous dialog.
    divided(c.height);
    TFormSignSeting& d = open();
    EXPECT_EQ(heights(), c.heights) << c.height;
    EXPECT_EQ(inUse(), c.inUse) << c.height;
    EXPECT_TRUE(d.gbDivDisplay->isVisibleTo(&d));
    EXPECT_TRUE(d.UpDownDivision->isHidden());
    EXPECT_TRUE(d.cbProgram->isHidden());
    // After opening, the first division's port setting holds the loopback host.
    EXPECT_EQ(form().Settings.Main.DivPort1[0], "127.0.0.1");
  }
}

TEST_F(DividedDisplayTest, StoredDivisionsAndTheChainRule) {
  divided(8);
  form().Settings.Main.DivCount = 7;  // counts as four
  // The stored 9 for division 2 reads back as 1, as the next check shows.
  form().Settings.Main.DivHeight1 = {2, 9, 3, 1};
  TFormSignSeting& d = open();
  EXPECT_EQ(heights(), (std::vector<int>{2, 1, 3, 1}));
  EXPECT_EQ(inUse(), (std::vector<bool>{true, true, true, true}));
  // Unticking division 2 leaves division 1 alone in use.
  d.cbDivDisplayN[1]->click();
  EXPECT_EQ(inUse(), (std::vector<bool>{true, false, false, false}));
  // A division out of use has its set button and height list disabled.
  EXPECT_FALSE(d.BDivSet[1]->isEnabled());
  EXPECT_FALSE(d.cbDivHeight[3]->isEnabled());
  EXPECT_TRUE(d.BDivSet[0]->isEnabled());
  // Ticking division 3 puts divisions 1 to 3 in use.
  d.cbDivDisplayN[2]->click();
  EXPECT_EQ(inUse(), (std::vector<bool>{true, true, true, false}));
  EXPECT_TRUE(d.BDivSet[2]->isEnabled());
  // Close stores the layout.
  d.BitBtnOk->click();
  // Close stores the count of divisions in use (3) and the heights as the dialog shows them, with
  // the 9 replaced by 1.
  EXPECT_EQ(form().Settings.Main.DivCount, 3);
  EXPECT_EQ(form().Settings.Main.DivHeight1, (std::array<int32_t, 4>{2, 1, 3, 1}));
}

TEST_F(DividedDisplayTest, FittingCutsAndAddsDivisions) {
  divided(16);
  TFormSignSeting& d = open();
  // The height is changed after opening, so the fitting below works against 8, not the 16 the
  // dialog opened with.
  form().Settings.Main.ModuleHeight = 8;
  // Divisions 1 and 2 in use at 3 and 2: division 3 comes in with 3.
  d.SwitchDivision(3, false);
  // A height list's index is one less than its height: index 2 is 3 and index 1 is 2.
  d.cbDivHeight[0]->setCurrentIndex(2);
  d.cbDivHeight[1]->setCurrentIndex(1);
  // The timer handler is called directly, so the fitting runs without waiting. 3 + 2 = 5 leaves 3
  // of the 8 rows, which division 3 takes.
  d.MMTimer1Timer();
  EXPECT_EQ(inUse(), (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(d.DivisionHeightOf(3), 3);
  // Divisions 1 to 3 at 4, 4 and 2: division 3 goes.
  d.cbDivHeight[0]->setCurrentIndex(3);
  d.cbDivHeight[1]->setCurrentIndex(3);
  d.cbDivHeight[2]->setCurrentIndex(1);
  // 4 + 4 + 2 = 10 is more than 8. Division 3 goes out of use and 4 + 4 fills the height exactly.
  d.MMTimer1Timer();
  EXPECT_EQ(inUse(), (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(d.DivisionHeightOf(2), 4);
}

TEST_F(DividedDisplayTest, APickFromAHeightListFitsAfterTheTimer) {
  divided(8);
  TFormSignSeting& d = open();  // 4 and 4
  d.cbDivHeight[0]->setCurrentIndex(1);
  // The pick only starts MMTimer1. The fitting happens when the timer fires.
  d.cbDivHeightListBoxClick();
  EXPECT_TRUE(d.MMTimer1->isActive());
  QElapsedTimer guard;
  guard.start();
  while (d.MMTimer1->isActive() && guard.elapsed() < 5000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  ASSERT_FALSE(d.MMTimer1->isActive());
  // Division 1 now at 2 plus division 2 at 4 make 6, so division 3 comes in with the remaining 2.
  EXPECT_EQ(heights(), (std::vector<int>{2, 4, 2, 1}));
  EXPECT_EQ(inUse(), (std::vector<bool>{true, true, true, false}));
}

TEST_F(DividedDisplayTest, SizeCommandSendsNothingDivisionButtonsDo) {
  divided(8);
  form().Settings.Main.ModuleWidth = 10;
  TFormSignSeting& d = open();
  // In divided mode the main size button sends nothing. Each division sends through its own
  // button.
  d.BtnSignSize->click();
  EXPECT_TRUE(boards_[0]->frames().empty());
  d.BDivSet[1]->click();
  // The checks below rely on this reference seeing frames that arrive later.
  const auto& frames = boards_[0]->frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].address, 1);
  // Height 4 is division 2's own height. Width 10 is 0x0A. The last byte is 00.
  EXPECT_EQ(frames[0].payload, Hex("04 0A 00"));
  EXPECT_EQ(frames[1].command, CmdReset);
  EXPECT_EQ(frames[1].address, 1);
  EXPECT_EQ(commandLines(), (QStringList{" QIRA2 Setting  QIRA Screen Size(4 X 10) [OK]",
                                         " QIRA2 Setting  QIRA Screen SizeReset QIRA "}));
  // Division 3 is not in use: its buttons take no click.
  d.BDivConnect[2]->click();
  EXPECT_EQ(frames.size(), 2u);
  d.BDivConnect[0]->click();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[2].address, 0);
  EXPECT_EQ(frames[2].command, CmdConnectTest);
  EXPECT_EQ(commandLines().last(), " QIRA1 QIRA Connecting... [OK]");
  EXPECT_TRUE(d.BDivConnect[1]->isEnabled());
  // The division commands leave the program's width unchanged.
  EXPECT_EQ(form().Settings.Main.ModuleWidth, 10);
}

// ---------------------------------------------------------------- board model

class BoardModelDialogTest : public BoardSizeDialogTest {};

TEST_F(BoardModelDialogTest, ModelOutsideTheChoicesStaysAndOpeningKeepsTheSchedule) {
  // 5 is not one of the three model choices, so no radio button is checked. Applying leaves 5 in
  // place.
  form().Settings.Main.QIDRType = 5;
  const QString schedule = form().Schedule.CurrentScheduleFile;
  form().StringGrid->item(0, 0)->setText("kept");
  {
    TFormQIRAType d(form(), form_.get());
    EXPECT_FALSE(d.rbQIRA1->isChecked() || d.rbQIRA2->isChecked() || d.rbQIRA3->isChecked());
    d.BCancel->click();
  }
  // Opening and cancelling the model dialog left the schedule grid untouched.
  EXPECT_EQ(form().StringGrid->item(0, 0)->text(), "kept");
  TFormQIRAType d(form(), form_.get());
  d.cbGPS->setChecked(true);
  d.BApplyClick();
  EXPECT_EQ(form().Settings.Main.QIDRType, 5);
  EXPECT_EQ(form().Settings.Main.GPS, 1);
}

TEST_F(BoardModelDialogTest, BoardListBoxDecidesTheMode) {
  struct Case {
    int mode;
    bool toggle;
    int after;
  } cases[] = {{2, false, 2}, {2, true, 0}, {1, true, 0}, {0, true, 1}, {0, false, 0}};
  for (const Case& c : cases) {
    form().Settings.User.FlagMultiComm = c.mode;
    TFormQIRAType d(form(), form_.get());
    EXPECT_EQ(d.cbMultiSetup->isChecked(), c.mode != 0);
    if (c.toggle) d.cbMultiSetup->toggle();
    d.rbQIRA3->setChecked(true);
    d.BApplyClick();
    EXPECT_EQ(form().Settings.User.FlagMultiComm, c.after) << c.mode << c.toggle;
    // The third model button stores 2.
    EXPECT_EQ(form().Settings.Main.QIDRType, 2);
  }
}

// ---------------------------------------------------------------- pictures

TEST_F(BoardSizeDialogTest, Shots) {
  const QString folder = setuptest::ShotFolder();
  // Runs only when ORVELKAM_SHOTS names a folder.
  if (folder.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS names no folder";
  for (LangSet set : {LangSet::Korean, LangSet::English}) {
    setuptest::UseBuiltInTexts(form(), set);
    const QString tag = setuptest::LangTag(set);
    // Modes 0, 1 and 2 give the single board, the board list (North chosen) and the divided
    // display.
    for (int mode : {0, 1, 2}) {
      if (mode == 1) useBoardList("North");
      form().Settings.User.FlagMultiComm = mode;
      form().Settings.Main.ModuleHeight = 10;
      // Made on the stack rather than by open(), so OpenBoardSizeDialog is not set for these
      // pictures.
      TFormSignSeting d(form(), form_.get());
      EXPECT_TRUE(setuptest::SaveShot(d, folder, QString("boardsize-%1-%2").arg(mode).arg(tag)));
    }
    TFormQIRAType model(form(), form_.get());
    EXPECT_TRUE(setuptest::SaveShot(model, folder, "boardmodel-" + tag));
  }
}

}  // namespace

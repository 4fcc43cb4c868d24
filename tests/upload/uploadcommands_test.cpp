// The schedule and animation uploads of the main window, from the click to the board list:
// what each board gets, the questions and refusals, the busy state and its undoing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "link/boardcommands.h"
#include "link/boardlistfile.h"
#include "link/commands.h"
#include "link/tformuserset.h"
#include "upload/tformtransferoption.h"
#include "upload/transfercancel.h"
#include "upload/uploadcommands.h"
#include "uploadfixture.h"

namespace {

using namespace uploadtest;

// Only the last path part's extension counts, and only .ov1 to .ov4, in any letter case. So a
// folder named x.ov1 or a bare "ov1" is not a display list.
TEST(UploadCommandParts, DisplayListsAreKnownByTheirExtensionInAnyCase) {
  for (const char* name : {"a.ov1", "/x/B.OV2", "c.Ov3", "d.ov4"}) EXPECT_TRUE(upload::IsDisplayListName(name)) << name;
  for (const char* name : {"a.ov5", "b.sch", "ov1", "/x.ov1/y.sch"}) EXPECT_FALSE(upload::IsDisplayListName(name)) << name;
}

class CommandTest : public UploadTest {
 protected:
  void SetUp() override {
    UploadTest::SetUp();
    form().show();
  }
  // Pictures without files: each is one black frame of 64 bytes.
  void pictureSchedule(int rows) {
    for (int i = 0; i < rows; ++i) addRow(3);
    saveScheduleFile();
  }
  void clickUpload() { form().SpeedButtonSchTransfer->click(); }
  // The E frames' parameters, in order.
  std::vector<int> displayRuns(const BoardEmulator& b) const {
    std::vector<int> out;
    for (const BoardFrame& f : b.frames())
      if (f.command == CmdDisplayRun) out.push_back(uint8_t(f.payload[0]));
    return out;
  }
  // This is the shared check that any ending, whether success, refusal or failure, undoes the busy
  // state. Both buttons are unchecked and enabled, the edit panel, toolbar and menu item are
  // enabled again, and Upload.Running is cleared.
  void expectRestored() {
    EXPECT_FALSE(form().SpeedButtonSchTransfer->isChecked());
    EXPECT_FALSE(form().SpeedButtonFileTransfer->isChecked());
    EXPECT_TRUE(form().isEnabled());
    EXPECT_TRUE(form().SpeedButtonSchTransfer->isEnabled());
    EXPECT_TRUE(form().SpeedButtonFileTransfer->isEnabled());
    EXPECT_TRUE(form().PanelEdit->isEnabled());
    EXPECT_TRUE(form().ToolbarMain->isEnabled());
    EXPECT_TRUE(form().mmTransfer->isEnabled());
    EXPECT_FALSE(form().Upload.Running);
  }
};

// The whole transcript of one board, over loopback TCP and over a pseudo-terminal.
class SingleBoardTranscript : public CommandTest, public testing::WithParamInterface<bool> {};

TEST_P(SingleBoardTranscript, StopBlockFramesStart) {
  const bool overTcp = GetParam();
  testenv::PtyPair pty;
  // Over the pseudo-terminal, the fixture's TCP board is replaced by a fresh emulator served on
  // the serial side.
  if (!overTcp) {
    board_ = std::make_unique<BoardEmulator>(options());
    ASSERT_NO_FATAL_FAILURE(serveSerialBoard(pty, *board_, 6));
  }
  form().Settings.User.FlagViewSchTime = 1;
  form().Settings.User.FlagPacketLogView = 1;
  // 100 pictures give a 2215-byte schedule block, sent in three segments of 1024, 1024 and 167
  // bytes. They also give a 6400-byte frame file, which takes 7 blocks of 1024 (7168 bytes, the
  // last one padded).
  pictureSchedule(100);
  clickUpload();

  const auto& frames = board_->frames();
  std::vector<uint8_t> commands;
  for (const BoardFrame& f : frames) commands.push_back(f.command);
  // The expected order is stop, three schedule segments, seven frame-file blocks, then start.
  const std::vector<uint8_t> expected = {CmdDisplayRun, CmdScheduleBlock, CmdScheduleBlock, CmdScheduleBlock,
                                         CmdFrameFileBlock, CmdFrameFileBlock, CmdFrameFileBlock, CmdFrameFileBlock,
                                         CmdFrameFileBlock, CmdFrameFileBlock, CmdFrameFileBlock, CmdDisplayRun};
  ASSERT_EQ(commands, expected);
  EXPECT_EQ(frames.front().payload, Hex("02 02"));
  EXPECT_EQ(frames.back().payload, Hex("01 01"));
  for (const BoardFrame& f : frames) EXPECT_EQ(f.address, 1);
  const int segmentSizes[] = {1024, 1024, 167};
  for (int i = 0; i < 3; ++i) {
    // Each segment's payload starts with the segment count (3) and its own index.
    EXPECT_EQ(frames[size_t(i + 1)].payload.left(2), QByteArray(1, char(3)) + char(i));
    EXPECT_EQ(frames[size_t(i + 1)].payload.size() - 2, segmentSizes[i]);
  }
  QByteArray sent;
  // Only the first 6400 bytes are compared, because the last block is padded past the file's end.
  for (const Block& b : blocksOf(CmdFrameFileBlock)) sent += b.data;
  EXPECT_EQ(sent.left(6400), readFile("SD_Memory/IMAGE000.OVL"));
  EXPECT_EQ(readFile("SD_Memory/IMAGE000.OVL").size(), 6400);

  const QStringList lines = uploadLines();
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.front().startsWith(" STOP QIRA [OK]")) << lines.front().toStdString();
  // With FlagPacketLogView on, the START line carries the raw frame bytes, and it sits next to
  // last.
  EXPECT_TRUE(lines[lines.size() - 2].startsWith(" START QIRA [OK] 10 02 01 00 03 45 01 01"))
      << lines.join("\n").toStdString();
  EXPECT_TRUE(lines.contains(" Schedule List (Test.sch) Transmission complete [OK]"));
  EXPECT_EQ(BoardRecord::text(form().BoardTable[0].ScheduleName), "Test.sch");
  // After the command the progress window is gone and the serial port is closed again.
  EXPECT_TRUE(form().TransferForm.isNull());
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  expectRestored();
  EXPECT_FALSE(form().Link.ComPort1.isOpen());
}

INSTANTIATE_TEST_SUITE_P(Links, SingleBoardTranscript, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Tcp" : "PseudoTerminal"; });

TEST_F(CommandTest, MenuItemTogglesTheButtonAndRunsTheSameUpload) {
  pictureSchedule(1);
  form().mmTransfer->trigger();
  // The menu action must run one full upload: one stop, then one start.
  EXPECT_EQ(displayRuns(*board_), (std::vector<int>{2, 1}));
  expectRestored();
}

TEST_F(CommandTest, DisplayListsAreRefused) {
  pictureSchedule(1);
  form().Settings.Main.LastSchName = path("Data/Sch/Book.OV2");
  // Queued answers close the boxes that the upload shows, in order.
  testenv::QueueAnswer(MessageYes);
  clickUpload();
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // A last schedule name ending in .OV2 is a display list, and the schedule upload refuses it
  // before any frame is sent.
  EXPECT_EQ(boxes[0].text, "\r\nCan't transfer Reservation Schedule.\r\n");
  EXPECT_EQ(boxes[0].lineCount, 5);
  EXPECT_TRUE(board_->frames().empty());
  EXPECT_FALSE(form().SpeedButtonSchTransfer->isChecked());
}

TEST_F(CommandTest, SaveQuestion) {
  pictureSchedule(1);
  // An unsaved schedule makes the upload ask first, with three buttons. The four answers below run
  // in turn against the same fixture.
  form().Run.ScheduleSaved = 0;
  const QString last = form().Settings.Main.LastSchName;

  // Cancel: nothing happens.
  testenv::QueueAnswer(MessageCancel);
  clickUpload();
  auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nWould you like to save the display list?\r\n");
  EXPECT_EQ(boxes[0].buttonCount, 3);
  EXPECT_TRUE(board_->frames().empty());
  EXPECT_FALSE(form().SpeedButtonSchTransfer->isChecked());

  // Yes without a save that happened: no upload of an older file.
  testenv::QueueAnswer(MessageYes);
  clickUpload();
  EXPECT_TRUE(board_->frames().empty());
  EXPECT_FALSE(form().SpeedButtonSchTransfer->isChecked());
  // Clears the boxes shown so far, so later counts see only their own boxes.
  testenv::TakeShownBoxes();

  // No: the grid goes to the default schedule, which is uploaded; LastSchName stays.
  testenv::QueueAnswer(MessageNo);
  clickUpload();
  // Answering No writes the grid to Default.sch and uploads that file, but LastSchName is not
  // changed. The board record then names Default.sch and ScheduleSaved becomes 1.
  EXPECT_TRUE(QFileInfo::exists(path("Data/Sch/Default.sch")));
  EXPECT_EQ(form().Settings.Main.LastSchName, last);
  EXPECT_EQ(displayRuns(*board_), (std::vector<int>{2, 1}));
  EXPECT_EQ(BoardRecord::text(form().BoardTable[0].ScheduleName), "Default.sch");
  EXPECT_EQ(form().Run.ScheduleSaved, 1);

  // Yes with a save that happens: the schedule just saved is uploaded.
  testenv::TakeShownBoxes();
  form().Run.ScheduleSaved = 0;
  // Points the current schedule at Test.sch, so the Yes answer has a file to save and that file is
  // what the board gets.
  form().Schedule.CurrentScheduleFile = last;
  // Clearing the frames makes displayRuns count only this upload.
  board_->clearFrames();
  testenv::QueueAnswer(MessageYes);
  clickUpload();
  EXPECT_EQ(form().Run.ScheduleSaved, 1);
  EXPECT_EQ(displayRuns(*board_), (std::vector<int>{2, 1}));
  EXPECT_EQ(BoardRecord::text(form().BoardTable[0].ScheduleName), "Test.sch");
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);  // the question only
}

TEST_F(CommandTest, CdmaLinkGetsNoDisplayCommands) {
  pictureSchedule(1);
  // In CDMA mode the schedule blocks still go out, but no stop or start frames are sent. The log
  // still opens with "Open" and ends with "CLOSE".
  form().CdmaMode() = 1;
  clickUpload();
  EXPECT_TRUE(displayRuns(*board_).empty());
  EXPECT_FALSE(framesOf(CmdScheduleBlock).empty());
  const QStringList all = LogTexts(form());
  EXPECT_TRUE(all.front().contains("Open [OK]"));
  EXPECT_TRUE(all.back().contains("CLOSE : [OK]"));
}

TEST_F(CommandTest, ABoardThatWillNotStopGetsNothingMoreAndItsLinkIsClosed) {
  pictureSchedule(1);
  form().Settings.User.CommWaitingTime = 100;
  // A board in Refuse mode gets only the stop frame. The upload logs two FAIL lines, shows one box
  // and closes the socket.
  board_->setMode(BoardEmulator::Mode::Refuse);
  testenv::QueueAnswer(MessageYes);
  clickUpload();
  EXPECT_EQ(board_->frames().size(), 1u);
  const QStringList all = LogTexts(form());
  EXPECT_TRUE(all.contains(" STOP QIRA [FAIL]"));
  EXPECT_TRUE(all.contains(" Schedule List (Test.sch) Transmission failure [FAIL]"));
  EXPECT_TRUE(all.back().contains("CLOSE : [OK]"));
  EXPECT_FALSE(form().Link.ClientSocket1.isConnected());
  // A reply that refuses the stop ends the command as a missing one does: with the box.
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  expectRestored();
}

TEST_F(CommandTest, AFailedRebuildIsReportedAndNothingIsSent) {
  addRow(0, "missing.lag");
  saveScheduleFile();
  // Two boxes are queued in the order they appear. The builder's box comes first, then the
  // upload's own box, which joins the schedule name and the message with no space.
  testenv::QueueAnswer(MessageYes);  // the builder's "missing.bzp No file found."
  testenv::QueueAnswer(MessageYes);  // the upload's own box
  clickUpload();
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "\r\nTest.schCan't save file.\r\n");
  EXPECT_TRUE(board_->frames().empty());
  expectRestored();
}

// A picture that is there but cannot be read has its own box, which names it and says why. The
// schedule was saved, so neither upload adds "Can't save file." after it; nothing is sent.
TEST_F(CommandTest, APictureThatCannotBeReadHasItsOwnBoxAlone) {
  // The file exists, but its bytes are text, so it cannot be read as a picture.
  writeFile("Data/Image/cut.jpg", "just some text");
  addAnimation("a.ovl", 1500);
  addRow(4, "a.ovl");
  addRow(3, "cut.jpg");
  saveScheduleFile();
  // Both the schedule button and the animation button must stop at the same single box, send
  // nothing and restore the window.
  for (QToolButton* button : {form().SpeedButtonSchTransfer, form().SpeedButtonFileTransfer}) {
    SCOPED_TRACE(button->objectName().toStdString());
    testenv::QueueAnswer(MessageYes);
    button->show();
    button->click();
    const auto boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "\r\ncut.jpg Can't read file.\r\n");
    EXPECT_TRUE(board_->frames().empty());
    expectRestored();
  }
}

TEST_F(CommandTest, AnimationUploadAsksWhatToResendAndKeepsTheLinkOpen) {
  addAnimation("a.ovl", 1500);
  addRow(4, "a.ovl");
  addRow(3);
  saveScheduleFile();
  bool asked = false, lockedWhileRunning = false;
  QTimer answer;
  // This 1 ms poll answers the resend dialog with All and OK. Once animation blocks reach the
  // board, it also records whether the menu items and schedule button are locked while the main
  // form itself stays enabled.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<TFormTransferOption*>(QApplication::activeModalWidget())) {
      asked = true;
      d->RadioButtonSelectAll->click();
      d->BitBtnOk->click();
    }
    if (!framesOf(CmdAnimationBlock).empty())
      lockedWhileRunning = !form().mmTransfer->isEnabled() && !form().mmPowerOn->isEnabled() &&
                           form().isEnabled() && !form().SpeedButtonSchTransfer->isEnabled();
  });
  answer.start(1);
  form().SpeedButtonFileTransfer->show();
  form().SpeedButtonFileTransfer->click();
  answer.stop();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(lockedWhileRunning);
  EXPECT_EQ(displayRuns(*board_), (std::vector<int>{2, 1}));
  // A 1500-byte animation takes two 1024-byte blocks.
  EXPECT_EQ(blocksOf(CmdAnimationBlock).size(), 2u);
  EXPECT_TRUE(form().Link.ClientSocket1.isConnected());  // the link stays open
  // The animation upload leaves the board record's schedule name empty, unlike the schedule
  // upload.
  EXPECT_TRUE(BoardRecord::text(form().BoardTable[0].ScheduleName).isEmpty());
  expectRestored();
}

TEST_F(CommandTest, AnimationUploadWithoutAnimationsIsRefused) {
  pictureSchedule(1);
  testenv::QueueAnswer(MessageYes);
  form().SpeedButtonFileTransfer->show();
  form().SpeedButtonFileTransfer->click();
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // A schedule of pictures only has no animation to send, so the animation upload refuses with
  // this box.
  EXPECT_EQ(boxes[0].text, "\r\nNo Any file found.\r\n");
  EXPECT_TRUE(board_->frames().empty());
  EXPECT_FALSE(form().SpeedButtonFileTransfer->isChecked());
}

// Three boards of one group in the board list.
class GroupTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // There are three emulators, each on its own loopback port. All three share the two-row
    // picture schedule.
    for (auto& b : boards_) {
      b = std::make_unique<BoardEmulator>(options());
      ASSERT_TRUE(b->listenTcp());
    }
    pictureSchedule(2);
  }
  void TearDown() override {
    // FormUserSet is deleted before the base fixture's teardown runs.
    delete FormUserSet;
    CommandTest::TearDown();
  }
  // The board list file of the records, loaded into the board-list window; the combo offers
  // the boards and the group.
  void registerBoards(const std::array<QString, 3>& ports, const std::array<QString, 3>& addresses) {
    // All three records are in group "East  ". Selecting the combo's fourth entry, "East", makes
    // the upload serve the whole group rather than one board.
    const char* names[] = {"North", "South", "West"};
    QByteArray file;
    for (int i = 0; i < 3; ++i) {
      const auto r = linktest::LocalLanBoard(names[i], "East  ", ports[size_t(i)], addresses[size_t(i)]);
      ASSERT_TRUE(r);
      file += r->serialize();
    }
    writeFile("Sys/Boards.ssf", file);
    auto* list = new TFormUserSet(&form());
    ASSERT_EQ(list->LoadBoardTable(path("Sys/Boards.ssf")), 1);
    ASSERT_EQ(form().Run.BoardCount, 3);
    form().Settings.Main.LastMultiFile = path("Sys/Boards.ssf");
    form().Settings.User.FlagMultiComm = 1;
    form().cbSign->clear();
    form().cbSign->addItems({"North", "South", "West", "East"});
    form().cbSign->setCurrentIndex(3);
  }
  QString port(int i) const { return QString::number(boards_[size_t(i)]->tcpPort()); }
  std::array<std::unique_ptr<BoardEmulator>, 3> boards_;
};

TEST_F(GroupTest, ASecondBoardThatCannotBeReachedIsLoggedAndTheOthersAreServed) {
  quint16 deadPort = 0;
  {
    BoardEmulator gone(options());
    ASSERT_TRUE(gone.listenTcp());
    deadPort = gone.tcpPort();
  }
  registerBoards({port(0), QString::number(deadPort), port(2)}, {"05", "06", "07"});
  form().Settings.User.SvrCommOpenDly = 300;
  clickUpload();
  for (int i : {0, 2}) {
    EXPECT_EQ(displayRuns(*boards_[size_t(i)]), (std::vector<int>{2, 1})) << i;
    // The record addresses "05" and "07" reach the boards as frame addresses 5 and 7.
    EXPECT_EQ(boards_[size_t(i)]->frames().front().address, i == 0 ? 5 : 7);
  }
  bool redLine = false;
  for (const auto& e : LogEntries(form()))
    if (e.text.startsWith("South : ") && e.text.endsWith("Failed connect Board") && e.colour == QColor(Qt::red)) redLine = true;
  EXPECT_TRUE(redLine);
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  // The board list is written again with the schedule's name in the served records.
  const QByteArray written = readFile("Sys/Boards.ssf");
  // The board list is rewritten with all three records. The unreachable South keeps empty schedule
  // names, and the two served boards get Test.sch in both fields.
  ASSERT_EQ(written.size(), 3 * BoardRecord::kSize);
  for (int i = 0; i < 3; ++i) {
    const BoardRecord r = *BoardRecord::parse(written.mid(i * BoardRecord::kSize));
    EXPECT_EQ(r.scheduleName(), i == 1 ? QString() : QString("Test.sch")) << i;
    EXPECT_EQ(r.groupScheduleName(), i == 1 ? QString() : QString("Test.sch")) << i;
  }
  expectRestored();
}

TEST_F(GroupTest, ABadAddressIsARedLineAndTheRunGoesOn) {
  // South's address "x" is not in the expected format. South gets no frames and a red line, while
  // West is still served.
  registerBoards({port(0), port(1), port(2)}, {"05", "x", "07"});
  clickUpload();
  EXPECT_TRUE(boards_[1]->frames().empty());
  EXPECT_FALSE(boards_[2]->frames().empty());
  EXPECT_TRUE(uploadLines().contains("South :  Wrong signboard setup format. [FAIL]"));
}

TEST_F(GroupTest, ACancelDuringTheFirstBoardEndsTheWholeRun) {
  registerBoards({port(0), port(1), port(2)}, {"05", "06", "07"});
  // The cancel fires once North's latest frame is a file block. North is still sent the start
  // frame, and South and West are never contacted.
  uploadtest::CancelAtFileBlock canceller(form(), *boards_[0]);
  clickUpload();
  // The first board is started again; the others get nothing.
  EXPECT_EQ(displayRuns(*boards_[0]), (std::vector<int>{2, 1}));
  EXPECT_TRUE(boards_[1]->frames().empty());
  EXPECT_TRUE(boards_[2]->frames().empty());
  EXPECT_TRUE(uploadLines().contains("North :  Schedule List (Test.sch) Cancel Transfer [FAIL]"));
  expectRestored();
}

}  // namespace

// The upload engine against the board emulator: the order and bytes of what a board gets, the
// acknowledgement rule, retries, reconnection, the summary line and the progress window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "link/commands.h"
#include "shell/tformtransfer.h"
#include "upload/transfercancel.h"
#include "upload/uploadengine.h"
#include "uploadfixture.h"

namespace {

using namespace uploadtest;
using upload::FileBlock;
using upload::FileBlockCount;

// Blocks are the file size divided by the packet size, rounded up. With 512-byte packets the count
// is then raised to an even number. For example, 512 gives 1 and then 2, and 1536 gives 3 and then
// 4, while 1537 and 2048 both give 4. A size of 0 stays at 0 blocks.
TEST(UploadParts, BlocksOfAFileAndTheEvenRuleOfSmallBlocks) {
  struct Case {
    int64_t size;
    int packet;
    int64_t blocks;
  };
  const Case cases[] = {{0, 1024, 0},    {1, 1024, 1},    {1024, 1024, 1}, {1025, 1024, 2}, {5000, 1024, 5},
                        {512, 512, 2},   {1024, 512, 2},  {1536, 512, 4},  {1537, 512, 4},  {2048, 512, 4},
                        {0, 512, 0}};
  for (const Case& c : cases) EXPECT_EQ(FileBlockCount(c.size, c.packet), c.blocks) << c.size << "/" << c.packet;

  const QByteArray file = QByteArray(1100, 'x');
  EXPECT_EQ(FileBlock(file, 0, 1024), QByteArray(1024, 'x'));
  // Block 1 of an 1100-byte file holds the remaining 76 bytes plus 948 zeros. A block past the end
  // is all zeros.
  EXPECT_EQ(FileBlock(file, 1, 1024), QByteArray(76, 'x') + QByteArray(948, '\0'));
  EXPECT_EQ(FileBlock(file, 2, 1024), QByteArray(1024, '\0'));
  // Segments are rounded up too, so 2215 bytes make 3 segments of 1024 and 2048 bytes make exactly
  // 2.
  EXPECT_EQ(upload::SegmentCount(2215, 1024), 3);
  EXPECT_EQ(upload::SegmentCount(2048, 1024), 2);
}

TEST(UploadParts, PlanNumbersFilesForTheProgressAndCountsTheDivisions) {
  // The rows are of kinds 0, 4, 4, 3 and 4. Row 2 is not marked to send, and row 4's name has a
  // folder part.
  std::vector<ScheduleRow> rows(5);
  const int kinds[] = {0, 4, 4, 3, 4};
  for (int i = 0; i < 5; ++i) {
    rows[size_t(i)].ContentKind = int8_t(kinds[i]);
    rows[size_t(i)].SendFlag = i != 2;
    rows[size_t(i)].setContentNameBytes(i == 4 ? "../up.ovl" : "m.ovl");
  }
  upload::UploadPlanInput in{false, 0, true, true, "/v", "/sd"};
  upload::UploadPlan plan = upload::PlanUpload(rows, in);
  // All three kind-4 rows count as animation rows, whatever their flag. The plan lists five files:
  // the three animations, the frame file and the small frame file. Their progress numbers run from
  // 2 at the first animation to 5 at the frame file.
  EXPECT_EQ(plan.animationRows, 3);
  EXPECT_EQ(plan.fileCount, 3 + 1 + 1 + 1);
  ASSERT_EQ(plan.files.size(), 5u);
  EXPECT_EQ(plan.files[0].shownName, "AniFile Data1");
  EXPECT_EQ(plan.files[0].fileNumber, 2);
  EXPECT_FALSE(plan.files[1].send);
  // An animation that is not sent still has its entry in the plan, with send false.
  EXPECT_EQ(plan.files[1].selector, 1);
  EXPECT_TRUE(plan.files[2].path.isEmpty());  // a name with a folder part is never looked up
  EXPECT_EQ(plan.files[3].path, "/sd/IMAGE000.OVL");
  EXPECT_EQ(plan.files[3].fileNumber, 5);
  EXPECT_EQ(plan.files[4].shownName, "Small FrameFile Data");
  EXPECT_EQ(plan.files[4].selector, 1);
  EXPECT_FALSE(plan.files[4].restartsRunning);

  in = {true, 3, true, false, "/v", "/sd"};
  plan = upload::PlanUpload(std::span<const ScheduleRow>(), in);
  EXPECT_EQ(plan.fileCount, 1 + 3);
  ASSERT_EQ(plan.files.size(), 3u);
  for (int d = 0; d < 3; ++d) {
    EXPECT_EQ(plan.files[size_t(d)].path, QString("/sd/IMAGE000_%1.OVL").arg(d + 1));
    EXPECT_EQ(plan.files[size_t(d)].division, d);
    EXPECT_EQ(plan.files[size_t(d)].pauseBefore, d == 2);
  }
  in.hasEntries = false;
  EXPECT_EQ(upload::PlanUpload(std::span<const ScheduleRow>(), in).fileCount, 1);
}

TEST(UploadParts, SequencesPastSixteenBitsAreFound) {
  std::vector<ScheduleRow> rows(2);
  for (auto& r : rows) {
    r.ContentKind = 4;
    r.SendFlag = 1;
    r.setContentNameBytes("a.ovl");
  }
  const upload::UploadPlan plan = upload::PlanUpload(rows, {false, 0, true, true, "/v", "/sd"});
  // Two animations of 40000 blocks run on into one sequence; the frame files start again.
  const std::vector<int64_t> sizes = {40000LL * 1024, 40000LL * 1024, 65535LL * 1024, 1024};
  // The two animations of 40000 blocks share one running sequence, 40000 + 40000 = 80000. The
  // frame file (65535 blocks) and the small one (1) form a separate sequence. In the second case
  // the longest run is the frame sequence, 65534 + 1 = 65535.
  EXPECT_EQ(upload::LongestBlockSequence(plan, sizes, 1024), 80000);
  const std::vector<int64_t> fits = {10 * 1024, -1, 65534LL * 1024, 1024};
  EXPECT_EQ(upload::LongestBlockSequence(plan, fits, 1024), 65535);
}

// One board at address 1 over loopback TCP, the link opened by the test.
class EngineTest : public UploadTest {
 protected:
  // A two-block file whose first block went again after one retry, and the upload's lines
  // (wrap the call in ASSERT_NO_FATAL_FAILURE).
  void expectFirstBlockSentTwice() {
    // The resent block carries the same data and the same running number 0. Only the next new
    // block moves the number on to 1.
    const auto blocks = blocksOf(CmdFrameFileBlock);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].data, blocks[1].data);
    EXPECT_EQ(blocks[1].running, 0);
    EXPECT_EQ(blocks[2].running, 1);
    EXPECT_EQ(uploadLines(), (QStringList{" Schedule List (Test.sch) [OK]", " Fail Transmission Count : 1",
                                          " Image File [OK]", " Image File [OK]",
                                          " Schedule List (Test.sch) Transmission complete [OK]"}));
  }
  UploadResult send(uint8_t address = 1) {
    // The link is opened here, and the frames are cleared so that only the upload's own frames are
    // counted.
    EXPECT_TRUE(openTcp());
    board_->clearFrames();
    return SendBoardDataFiles(form(), true, address, 0, 0, "Test.sch");
  }
};

TEST_F(EngineTest, ScheduleBlockGoesInSegmentsThenTheFrameFile) {
  form().Settings.User.FlagViewSchTime = 1;
  // 100 pictures give a 2215-byte schedule block, sent as 3 segments of 1024, 1024 and 167 bytes.
  for (int i = 0; i < 100; ++i) addRow(3);
  buildTables();
  // A 2148-byte frame file takes 3 blocks, and the last one is padded with 924 zeros.
  const QByteArray frames = writeSd("IMAGE000.OVL", 2 * 1024 + 100);
  form().SpeedButtonSchTransfer->setCheckable(true);
  form().SpeedButtonSchTransfer->setChecked(true);  // the progress window belongs to an upload
  std::vector<int> overallDuringFrames;
  QTimer probe;
  // The overall bar is sampled while the frame file is being sent. Its first value there must be
  // 50, and the window must end at 100%.
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (form().TransferForm && form().TransferForm->LabelName->text() == "FrameFile Data" &&
        !framesOf(CmdFrameFileBlock).empty())
      overallDuringFrames.push_back(form().TransferForm->ProgressBar->value());
  });
  probe.start(1);
  const UploadResult r = send();
  probe.stop();
  EXPECT_EQ(r.outcome, UploadOutcome::Done);
  EXPECT_TRUE(r.confirmed);

  const auto segments = framesOf(CmdScheduleBlock);
  ASSERT_EQ(segments.size(), 3u);
  QByteArray block;
  const int sizes[] = {1024, 1024, 167};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(uint8_t(segments[size_t(i)].payload[0]), 3);  // count
    EXPECT_EQ(uint8_t(segments[size_t(i)].payload[1]), i);  // index
    EXPECT_EQ(segments[size_t(i)].payload.size() - 2, sizes[i]);
    block += segments[size_t(i)].payload.mid(2);
  }
  EXPECT_EQ(block.size(), 2215);
  EXPECT_EQ(block.mid(7, 2), Hex("05 23"));  // split records at 15 + 1300
  EXPECT_EQ(block.mid(9, 2), Hex("05 23"));  // window records at 2215 - 900

  const auto blocks = blocksOf(CmdFrameFileBlock);
  ASSERT_EQ(blocks.size(), 3u);
  QByteArray sent;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(blocks[size_t(i)].index, i);
    EXPECT_EQ(blocks[size_t(i)].running, i);
    EXPECT_EQ(blocks[size_t(i)].selector, 0);
    sent += blocks[size_t(i)].data;
  }
  EXPECT_EQ(sent, frames + QByteArray(1024 - 100, '\0'));
  EXPECT_TRUE(board_->frames().front().command == CmdScheduleBlock);
  ASSERT_FALSE(overallDuringFrames.empty());
  EXPECT_EQ(overallDuringFrames.front(), 50);
  ASSERT_TRUE(form().TransferForm);
  EXPECT_EQ(form().TransferForm->ProgressBar->value(), 100);
  EXPECT_EQ(form().TransferForm->LabelTotPercent->text(), "100%");
  EXPECT_EQ(lastLine().text, " Schedule List (Test.sch) Transmission complete [OK]");
  EXPECT_EQ(lastLine().colour, QColor(Qt::black));
  EXPECT_EQ(uploadLines().count(" Schedule List (Test.sch) [OK]"), 3);
  EXPECT_EQ(uploadLines().count(" Image File [OK]"), 3);
}

TEST_F(EngineTest, ChosenAnimationsThenTheFrameFilesWithTheirRunningNumbers) {
  // one.ovl takes 3 blocks and three.ovl takes 2, while two.ovl is not sent. The selector is the
  // row position (0 or 2) and the index restarts in each file. The running number counts 0 to 4
  // across both files.
  const QByteArray first = addAnimation("one.ovl", 3 * 1024 - 10);
  addAnimation("two.ovl", 1024);
  const QByteArray third = addAnimation("three.ovl", 2 * 1024);
  addLayout("split.rbc", 4, 1);
  addRow(4, "one.ovl");
  addRow(4, "two.ovl").SendFlag = 0;
  addRow(4, "three.ovl");
  addRow(0, "split.lag", 2);
  buildTables();
  const QByteArray main = writeSd("IMAGE000.OVL", 5 * 1024);
  const QByteArray lower = writeSd("IMAGE001.OVL", 2 * 1024 - 1);
  ASSERT_EQ(send().outcome, UploadOutcome::Done);

  const auto animations = blocksOf(CmdAnimationBlock);
  ASSERT_EQ(animations.size(), 5u);
  const int selectors[] = {0, 0, 0, 2, 2};
  const int indexes[] = {0, 1, 2, 0, 1};
  QByteArray one, three;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(animations[size_t(i)].selector, selectors[i]) << i;
    EXPECT_EQ(animations[size_t(i)].index, indexes[i]) << i;
    EXPECT_EQ(animations[size_t(i)].running, i) << i;
    (i < 3 ? one : three) += animations[size_t(i)].data;
  }
  EXPECT_EQ(one.left(first.size()), first);
  EXPECT_EQ(three, third);

  const auto frames = blocksOf(CmdFrameFileBlock);
  // The main file (5120 bytes) takes 5 blocks and the lower one (2047 bytes) takes 2. The running
  // number counts 0 to 6 across both files, while the index restarts at the lower file with
  // selector 1.
  ASSERT_EQ(frames.size(), 7u);
  QByteArray sentMain, sentLower;
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(frames[size_t(i)].running, i) << i;
    EXPECT_EQ(frames[size_t(i)].index, i < 5 ? i : i - 5) << i;
    EXPECT_EQ(frames[size_t(i)].selector, i < 5 ? 0 : 1) << i;
    (i < 5 ? sentMain : sentLower) += frames[size_t(i)].data;
  }
  EXPECT_EQ(sentMain, main);
  EXPECT_EQ(sentLower.left(lower.size()), lower);
  // The animation blocks come before the frame blocks.
  EXPECT_EQ(board_->frames()[1].command, CmdAnimationBlock);
  EXPECT_EQ(board_->frames().back().command, CmdFrameFileBlock);
}

TEST_F(EngineTest, SmallBlocksMakeAnEvenCount) {
  // PacketKind 0 selects 512-byte blocks. A 1536-byte file makes 3 blocks, and the even rule adds
  // a fourth block of all zeros.
  form().Settings.Main.PacketKind = 0;
  addRow(3);
  buildTables();
  const QByteArray frames = writeSd("IMAGE000.OVL", 1536);
  ASSERT_EQ(send().outcome, UploadOutcome::Done);
  const auto blocks = blocksOf(CmdFrameFileBlock);
  ASSERT_EQ(blocks.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(blocks[size_t(i)].index, i);
    EXPECT_EQ(blocks[size_t(i)].running, i);
    EXPECT_EQ(blocks[size_t(i)].data.size(), 512);
  }
  EXPECT_EQ(blocks[0].data + blocks[1].data + blocks[2].data, frames);
  EXPECT_EQ(blocks[3].data, QByteArray(512, '\0'));
}

TEST_F(EngineTest, OneDroppedReplyCostsOneRetry) {
  addRow(3);
  buildTables();
  writeSd("IMAGE000.OVL", 2048);
  QTimer dropper;
  // The first frame block's reply is lost.
  QObject::connect(&dropper, &QTimer::timeout, [&] {
    if (framesOf(CmdScheduleBlock).size() == 1 && framesOf(CmdFrameFileBlock).empty()) {
      board_->dropReplies(1);
      dropper.stop();
    }
  });
  dropper.start(0);
  const UploadResult r = send();
  EXPECT_EQ(r.outcome, UploadOutcome::Done);
  ASSERT_NO_FATAL_FAILURE(expectFirstBlockSentTwice());
  EXPECT_EQ(LogEntries(form())[size_t(LogEntries(form()).size() - 4)].colour, QColor(Qt::red));
}

TEST_F(EngineTest, AConnectionLostMidFileIsMadeAgainAndTheBlockResent) {
  addRow(3);
  buildTables();
  writeSd("IMAGE000.OVL", 2048);
  bool closed = false;
  // The board hangs up on the first frame block, unanswered.
  board_->onFrame = [&](const BoardFrame& f) {
    if (f.command == CmdFrameFileBlock && !closed) {
      closed = true;
      board_->closeOnFrame(board_->frames().size() - 1);
    }
  };
  const UploadResult r = send();
  EXPECT_EQ(r.outcome, UploadOutcome::Done);
  EXPECT_EQ(board_->connectionCount(), 2);
  ASSERT_NO_FATAL_FAILURE(expectFirstBlockSentTwice());
}

TEST_F(EngineTest, FourLostRepliesEndTheUploadWithoutFullBars) {
  addRow(3);
  buildTables();
  writeSd("IMAGE000.OVL", 2048);
  form().SpeedButtonSchTransfer->setCheckable(true);
  form().SpeedButtonSchTransfer->setChecked(true);
  QTimer dropper;
  QObject::connect(&dropper, &QTimer::timeout, [&] {
    // Dropping four replies makes the first file block go out four times: the first try and three
    // retries. The upload then gives up with FAIL lines, one box and a bar below 100.
    if (framesOf(CmdScheduleBlock).size() == 1) {
      board_->dropReplies(4);
      dropper.stop();
    }
  });
  dropper.start(0);
  testenv::QueueAnswer(MessageYes);  // the failure box
  const UploadResult r = send();
  EXPECT_EQ(r.outcome, UploadOutcome::Failed);
  EXPECT_EQ(framesOf(CmdFrameFileBlock).size(), 4u);  // the first block four times, nothing more
  EXPECT_EQ(uploadLines(), (QStringList{" Schedule List (Test.sch) [OK]", " Fail Transmission Count : 1",
                                        " Fail Transmission Count : 2", " Fail Transmission Count : 3",
                                        " Image File [FAIL]",
                                        " Schedule List (Test.sch) Transmission failure [FAIL]"}));
  EXPECT_EQ(lastLine().colour, QColor(Qt::red));
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nSchedule List Transmission failure\r\n");
  ASSERT_TRUE(form().TransferForm);
  EXPECT_LT(form().TransferForm->ProgressBar->value(), 100);
}

TEST_F(EngineTest, SilentRefusingOrNakBoardsNeverYieldOk) {
  addRow(3);
  buildTables();
  writeSd("IMAGE000.OVL", 1024);
  form().Settings.User.CommWaitingTime = 100;
  // There are four ways the board can fail to acknowledge. It can stay silent, refuse, answer NAK
  // (0x15), or send an ACK (0x06) whose reply code is the file-block command instead of the
  // schedule-block one. Each must fail with one box and no [OK] line.
  enum Kind { Silent, Refuse, Nak, ForeignCode };
  for (const Kind kind : {Silent, Refuse, Nak, ForeignCode}) {
    board_->setMode(kind == Silent ? BoardEmulator::Mode::Silent
                                   : kind == Refuse ? BoardEmulator::Mode::Refuse : BoardEmulator::Mode::Answer);
    board_->setDefaultReply(QByteArray(1, kind == Nak ? '\x15' : '\x06'));
    if (kind == ForeignCode) board_->setReplyCode(CmdScheduleBlock, CmdFrameFileBlock);
    // Clears the log so that uploadLines holds only this round.
    form().RichEditLog->clear();
    testenv::QueueAnswer(MessageYes);
    EXPECT_EQ(send().outcome, UploadOutcome::Failed) << kind;
    EXPECT_EQ(framesOf(CmdScheduleBlock).size(), 1u) << kind;  // a segment is never sent twice
    EXPECT_TRUE(framesOf(CmdFrameFileBlock).empty()) << kind;
    for (const QString& line : uploadLines()) EXPECT_FALSE(line.contains("[OK]")) << kind << line.toStdString();
    EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u) << kind;
  }
}

TEST_F(EngineTest, AClosedConnectionGetsTheSameBlockOnANewOne) {
  addRow(3);
  buildTables();
  const QByteArray frames = writeSd("IMAGE000.OVL", 3072);
  // Frame index 2 is file block 1. After the reconnect, that block is sent again, and blocks 0, 2
  // and 3 together rebuild the file.
  board_->closeOnFrame(2);  // the second frame block: schedule segment, block 0, block 1
  ASSERT_EQ(send().outcome, UploadOutcome::Done);
  const auto blocks = blocksOf(CmdFrameFileBlock);
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[1].data, blocks[2].data);
  EXPECT_EQ(blocks[2].index, 1);
  EXPECT_EQ(blocks[0].data + blocks[2].data + blocks[3].data, frames);
  EXPECT_EQ(board_->connectionCount(), 2);
  EXPECT_EQ(uploadLines().count(" Fail Transmission Count : 1"), 1);
}

TEST_F(EngineTest, BroadcastBlocksAreSentButNotConfirmed) {
  // With broadcast and three divisions, division d's file of 1024·d bytes goes as d blocks at
  // address d − 1, which gives the addresses 0, 1, 1, 2, 2, 2. No reply is checked, so the summary
  // reads UNCONFIRMED and is not black.
  form().Settings.User.FlagMultiComm = 2;
  form().Settings.Main.DivCount = 3;
  form().Settings.User.CommQIRAChangeDelay = 20;
  addRow(3);
  buildTables();
  for (int d = 1; d <= 3; ++d) writeSd(QString("IMAGE000_%1.OVL").arg(d), 1024 * d);
  const UploadResult r = send(kBroadcastAddress);
  EXPECT_EQ(r.outcome, UploadOutcome::Done);
  EXPECT_FALSE(r.confirmed);
  const auto segments = framesOf(CmdScheduleBlock);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].address, kBroadcastAddress);
  const auto frames = framesOf(CmdFrameFileBlock);
  ASSERT_EQ(frames.size(), 6u);
  const int addresses[] = {0, 1, 1, 2, 2, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(frames[size_t(i)].address, addresses[i]) << i;
  EXPECT_TRUE(uploadLines().contains(" QIRA2 Image File [OK]"));
  EXPECT_EQ(lastLine().text, " Schedule List (Test.sch) Transmission complete [UNCONFIRMED]");
  EXPECT_NE(lastLine().colour, QColor(Qt::black));
}

TEST_F(EngineTest, CancelStopsBeforeTheNextBlockAndSkipsTheFullBars) {
  addRow(3);
  buildTables();
  writeSd("IMAGE000.OVL", 8 * 1024);
  form().SpeedButtonSchTransfer->setCheckable(true);
  form().SpeedButtonSchTransfer->setChecked(true);
  // The cancel fires after two file blocks, and a third block already on its way may still be
  // sent. The cancel shows no box and leaves the bar below 100.
  uploadtest::CancelWhen canceller(form(), [&] { return framesOf(CmdFrameFileBlock).size() == 2; });
  const UploadResult r = send();
  EXPECT_EQ(r.outcome, UploadOutcome::Cancelled);
  EXPECT_LE(framesOf(CmdFrameFileBlock).size(), 3u);
  EXPECT_EQ(lastLine().text, " Schedule List (Test.sch) Cancel Transfer [FAIL]");
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  EXPECT_LT(form().TransferForm->ProgressBar->value(), 100);
}

TEST_F(EngineTest, MissingOrUnreadableFilesEndTheUpload) {
  addRow(4, "gone.ovl");
  addRow(3);
  buildTables();
  // gone.ovl does not exist, so each of the two boxes is answered in turn. No animation or frame
  // block is sent.
  testenv::QueueAnswer(MessageYes);  // "gone.ovl No file found." while the block is built
  testenv::QueueAnswer(MessageYes);  // and again when its turn comes
  EXPECT_EQ(send().outcome, UploadOutcome::Failed);
  auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "\r\ngone.ovl No file found.\r\n");
  EXPECT_TRUE(framesOf(CmdAnimationBlock).empty());
  EXPECT_TRUE(framesOf(CmdFrameFileBlock).empty());

  // A frame file that is there but cannot be read is named in a red line.
  form().Schedule.ScheduleTable[0].SendFlag = 0;
  writeFile("Data/Video/gone.ovl", QByteArray(10, '\1'));
  writeSd("IMAGE000.OVL", 100);
  QFile::setPermissions(path("SD_Memory/IMAGE000.OVL"), QFileDevice::WriteOwner);
  form().RichEditLog->clear();
  const UploadResult r = send();
  // Read permission is given back before the skip check, so the file can be read again afterwards.
  // A user who can still open the file makes the check meaningless, so the test is skipped.
  QFile::setPermissions(path("SD_Memory/IMAGE000.OVL"), QFileDevice::WriteOwner | QFileDevice::ReadOwner);
  if (QFile(path("SD_Memory/IMAGE000.OVL")).open(QIODevice::ReadOnly)) GTEST_SKIP() << "runs as a user who reads every file";
  EXPECT_EQ(r.outcome, UploadOutcome::Failed);
  EXPECT_TRUE(uploadLines().contains(" Image File (IMAGE000.OVL) [FAIL]"));
}

TEST_F(EngineTest, MoreBlocksThanSixteenBitsHoldAreRefusedBeforeSending) {
  form().Settings.Main.PacketKind = 0;
  addRow(3);
  buildTables();
  QFile big(path("SD_Memory/IMAGE000.OVL"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // 65536 blocks of 512 bytes is one block more than 16 bits can number. The even rule leaves the
  // count at 65536, so the upload is refused before any frame is sent.
  ASSERT_TRUE(big.resize(65536LL * 512));
  big.close();
  // The refusal names the schedule being sent, whatever the window last held.
  form().Settings.Main.LastSchName = path("Data/Sch/Other.sch");
  testenv::QueueAnswer(MessageYes);
  EXPECT_EQ(send().outcome, UploadOutcome::Failed);
  EXPECT_TRUE(board_->frames().empty());
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  EXPECT_EQ(uploadLines(), (QStringList{" Schedule List (Test.sch) [FAIL]",
                                        " Schedule List (Test.sch) Transmission failure [FAIL]"}));
}

}  // namespace

// Uploads to a board whose replies sometimes come later than the program waits: a late reply
// is never the acknowledgement of a later block, a cancel with replies in flight reports what
// the board really answered, and a stop command the board refuses ends like one it never
// answered.
#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "link/commands.h"
#include "platform/bitmapfile.h"
#include "upload/tformqiraimage.h"
#include "upload/transfercancel.h"
#include "upload/uploadengine.h"
#include "uploadfixture.h"

namespace {

using namespace uploadtest;

class LateUpload : public UploadTest {
 public:
  using UploadTest::form;
  void SetUp() override {
    UploadTest::SetUp();
    form().show();
  }
  int timesSent(uint8_t command, int index) const {
    int n = 0;
    for (const Block& b : blocksOf(command)) n += b.index == index ? 1 : 0;
    return n;
  }
  // A schedule of one picture, saved, for the schedule upload.
  void pictureSchedule() {
    addRow(3);
    saveScheduleFile();
  }
  // The display-list dialog's send of a one-picture list.
  void sendDisplayList() {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    writeFile("Data/Image/p.bmp", BitmapFile::encode(picture));
    addRow(3, "p.bmp");
    writeFile("Data/Sch/BlockImg.ov1", form().Schedule.ScheduleTable[0].toBytes());
    form().Settings.Main.BlockImageFileName[0] = "BlockImg.ov1";
    TFormQIRAImage dialog(form(), &form());
    dialog.BtnSendClick();
  }
  void sendSchedule() { form().SpeedButtonSchTransfer->click(); }
};

TEST_F(LateUpload, AnimationBlockAnsweredLateAndALaterBlockUnansweredAreBothSentAgain) {
  form().Settings.User.CommWaitingTime = 200;
  addAnimation("a.ovl", 6 * 1024);
  addRow(4, "a.ovl");
  buildTables();
  writeSd("IMAGE000.OVL", 1024);
  ASSERT_TRUE(openTcp());
  board_->clearFrames();
  // Frames: the schedule segment, then animation blocks 0, 1, 1 again, 2, 3, 4, ...
  board_->delayReplyTo(2, 450);  // block 1 is answered 250 ms after its wait ended
  board_->dropReplyTo(6);        // block 4 is not answered the first time
  const UploadResult r = SendBoardDataFiles(form(), true, 1, 1, 0, "Test.sch");
  EXPECT_EQ(r.outcome, UploadOutcome::Done);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(timesSent(CmdAnimationBlock, i), i == 1 || i == 4 ? 2 : 1) << i;
  const QStringList lines = uploadLines();
  EXPECT_EQ(lines.count(" Ovl File [OK]"), 6) << lines.join("\n").toStdString();
  EXPECT_EQ(lines.count(" Fail Transmission Count : 1"), 2);
  EXPECT_EQ(lastLine().text, " Schedule List (Test.sch) Transmission complete [OK]");
}

// A cancel while the first segment's reply is on its way; the start command's reply comes
// later still.
struct CancelCase {
  const char* name;
  std::function<void(LateUpload&)> run;
  const char* segmentLine;  // the cut-short segment's line, without its result
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class CancelInFlight : public LateUpload, public testing::WithParamInterface<CancelCase> {};

TEST_P(CancelInFlight, StartCommandAndCutShortSegmentShowTheirRealResults) {
  form().Settings.User.CommWaitingTime = 400;
  form().Settings.User.FlagPacketLogView = 0;
  // Frames: the stop command, the first segment, then the start command.
  board_->delayReplyTo(1, 60);
  board_->delayReplyTo(2, 120);
  const CancelWhen canceller(form(), [this] { return board_->frames().size() == 2; });
  GetParam().run(*this);
  const QStringList lines = uploadLines();
  const std::string all = lines.join("\n").toStdString();
  ASSERT_EQ(board_->frames().size(), 3u) << all;
  EXPECT_EQ(board_->frames()[2].command, CmdDisplayRun);
  EXPECT_TRUE(lines.contains(" START QIRA [OK]")) << all;
  EXPECT_FALSE(lines.contains(" START QIRA [FAIL]")) << all;
  const QString segment = QString(" ") + GetParam().segmentLine;
  const qsizetype cut = lines.indexOf(segment + "[FAIL]");
  const qsizetype real = lines.indexOf(segment + "[OK]");
  EXPECT_GE(cut, 0) << all;
  EXPECT_GT(real, cut) << all;
  EXPECT_LT(real, lines.indexOf(" START QIRA [OK]")) << all;
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Sends, CancelInFlight,
    testing::Values(CancelCase{"ScheduleUpload",
                               [](LateUpload& t) {
                                 t.pictureSchedule();
                                 t.sendSchedule();
                               },
                               "Schedule List (Test.sch) "},
                    CancelCase{"DisplayList", [](LateUpload& t) { t.sendDisplayList(); },
                               "Block Schedule List(BlockImg.ov1) "}),
    [](const auto& info) { return std::string(info.param.name); });

// The stop command is not answered, refused (NAK) or answered with a damaged CRC: the same
// box and the same summary line, and nothing more is sent.
struct StopCase {
  const char* name;
  std::function<void(LateUpload&, BoardEmulator&)> board;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopNotTaken : public LateUpload, public testing::WithParamInterface<std::tuple<StopCase, bool>> {};

TEST_P(StopNotTaken, EndsWithTheFailureBoxAndTheSummaryLine) {
  const auto& [stop, displayList] = GetParam();
  form().Settings.User.CommWaitingTime = 100;
  stop.board(*this, *board_);
  testenv::QueueAnswer(MessageYes);
  if (displayList) {
    sendDisplayList();
  } else {
    pictureSchedule();
    sendSchedule();
  }
  ASSERT_EQ(board_->frames().size(), 1u);
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nTransmission failure\r\n");
  EXPECT_EQ(boxes[0].widthChars, QString("Transmission failure").size() - 2);
  const QString summary = displayList ? " Block Schedule List(BlockImg.ov1) Transmission failure [FAIL]"
                                      : " Schedule List (Test.sch) Transmission failure [FAIL]";
  const QStringList lines = uploadLines();
  ASSERT_EQ(lines.size(), 2) << lines.join("\n").toStdString();
  EXPECT_TRUE(lines[0].startsWith(" STOP QIRA [FAIL]")) << lines[0].toStdString();  // "[CRC FAIL]" may follow
  EXPECT_EQ(lines[1].toStdString(), summary.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, StopNotTaken,
    testing::Combine(
        testing::Values(StopCase{"Silent", [](LateUpload&, BoardEmulator& b) { b.setMode(BoardEmulator::Mode::Silent); }},
                        StopCase{"Nak", [](LateUpload&, BoardEmulator& b) { b.setReply(CmdDisplayRun, Hex("15")); }},
                        StopCase{"BadCrc",
                                 [](LateUpload& t, BoardEmulator& b) {
                                   t.form().Settings.User.FlagCrcPacket = 1;
                                   frame::Options o = t.form().Link.FrameOptions();
                                   b.setOptions(o);
                                   b.onFrame = [&b, o](const BoardFrame& f) {
                                     QByteArray reply = testenv::BuildBoardReply(o, f.address, f.command, Hex("06"));
                                     reply[reply.size() - 3] = char(reply[reply.size() - 3] ^ 0x55);
                                     b.dropReplies(1);
                                     b.sendRaw(reply);
                                   };
                                 }}),
        testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "DisplayList" : "Schedule");
    });

}  // namespace

// The dialogs that send to a board of the list of their own choosing move the main window's
// board choice with them: the main window then holds that board's size and schedule, never the
// size and schedule of the board it showed before.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>

#include <functional>

#include "link/boardrecord.h"
#include "link/commands.h"
#include "link/linkfixture.h"
#include "link/logreader.h"
#include "messages/tformentset.h"
#include "messages/tformmessageinfo.h"
#include "messages/tformtimeset.h"
#include "schedule/schedulerow.h"
#include "servertext/tformgolfdatatime.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "support/boardemulator.h"
#include "support/testenv.h"

namespace {

using testenv::BoardEmulator;

// A schedule of `count` message rows: a file the main window loads without any content file.
QByteArray MessageRows(int count) {
  QByteArray out;
  for (int i = 1; i <= count; ++i) {
    ScheduleRow r;
    r.RowNumber = i;
    r.SendFlag = 1;
    r.ContentKind = 50;
    r.setContentNameBytes("Message01");
    r.Zones[0].Direction = 23;
    r.Zones[0].Speed = 20;
    r.Zones[1].Effect = r.Zones[1].Direction = -1;
    out += r.toBytes();
  }
  return out;
}

// One send of a dialog to item `choice` of its board chooser.
struct DialogSend {
  const char* dialog;
  std::function<void(TFormMain& form, int choice)> send;
};

const DialogSend kSends[] = {
    {"message", [](TFormMain& f, int choice) {
       TFormEntSet d(&f);
       d.FormCreate();
       d.pcMessage->setCurrentWidget(d.tsEnv);
       d.CBDisplay->setCurrentIndex(choice);
       d.eData->setText("HI");
       d.eColor->setText("3");
       d.cbBlockAdd->setChecked(true);
       d.DataSend->click();
       EXPECT_TRUE(d.DataSend->isEnabled());
       EXPECT_TRUE(d.SendSaveControl->isEnabled());
     }},
    {"information text", [](TFormMain& f, int choice) {
       TFormTimeSet d(f, &f);
       d.CBDisplay->setCurrentIndex(choice);
       d.DataSend->click();
       EXPECT_TRUE(d.isEnabled());
       EXPECT_TRUE(d.DataSend->isEnabled());
     }},
    {"measurement", [](TFormMain& f, int choice) {
       f.Settings.MsgInfo.Row[0].MICheck = 1;
       TFormMessageInfo d(&f);
       d.FormCreate();
       d.ComboBox1->setCurrentIndex(choice);
       d.btnCon->click();
       EXPECT_TRUE(d.btnCon->isEnabled());
     }},
    {"server text", [](TFormMain& f, int choice) {
       TFormGolfDataTime d(&f);
       d.FormCreate();
       d.CBDisplay->setCurrentIndex(choice);
       d.BitBtnOkClick();
       EXPECT_TRUE(d.BitBtnOk->isEnabled());
       EXPECT_TRUE(d.BtnSend->isEnabled());
     }},
};

// Board A (6 x 2 modules, schedule a.sch of one row) and board B (10 x 2, schedule b.sch of two
// rows) of the board list, both LAN boards on this machine in the group Hall; the main window
// has chosen A.
class DialogBoardChoiceTest : public linktest::LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    form().FormCreate();
    form().BootTimer->stop();
    form().NowTimer->stop();
    linktest::UseEnglishTexts(form());
    auto& u = form().Settings.User;
    u.FlagPacketLogView = 0;
    u.SvrCommErrMsg = 0;
    u.CommDelayTime = 50;
    u.SvrMsgMaxCnt = 1;
    auto& m = form().Settings.Main;
    m.ModuleWidth = 6;
    m.ModuleHeight = 2;
    m.ReceiveAuto = 0;
    m.ReceiveKind = 0;
    m.DataFile = path("Sys/text.txt");
    writeFile("Sys/text.txt", "ABC");
    writeFile("Data/Sch/a.sch", MessageRows(1));
    writeFile("Data/Sch/b.sch", MessageRows(2));
    for (auto& b : boards_) {
      b = std::make_unique<BoardEmulator>(options());
      ASSERT_TRUE(b->listenTcp());
    }
    u.FlagMultiComm = 1;
    form().Run.BoardCount = 2;
    setBoard(0, "A", "06", "a.sch");
    setBoard(1, "B", "10", "b.sch");
    form().cbSignDropDown();
    ASSERT_EQ(form().cbSign->count(), 3);
    form().cbSign->setCurrentIndex(0);
    form().cbSignClick();
    ASSERT_TRUE(holds("A", 6, "a.sch"));
    testenv::ClearBoxes();
  }
  void TearDown() override {
    testenv::ClearBoxes();
    LinkTest::TearDown();
  }
  void setBoard(int i, const char* name, const char* width, const char* schedule) {
    BoardRecord& r = form().BoardTable[static_cast<size_t>(i)];
    r = BoardRecord{};
    ASSERT_TRUE(BoardRecord::setText(r.BoardName, name) && BoardRecord::setText(r.GroupName, "Hall") &&
                BoardRecord::setText(r.ComOrIp, "127.0.0.1") &&
                BoardRecord::setText(r.BaudOrPort, QString::number(boards_[static_cast<size_t>(i)]->tcpPort())) &&
                BoardRecord::setText(r.BoardAddr, QString::asprintf("%02d", i + 1)) &&
                BoardRecord::setText(r.ModuleWidthText, width) && BoardRecord::setText(r.ModuleHeightText, "02") &&
                BoardRecord::setText(r.ScheduleName, schedule));
    r.LinkKind = BoardRecord::LinkLan;
  }
  // True when the main window shows the board `name` and holds its width and schedule.
  ::testing::AssertionResult holds(const QString& name, int width, const QString& schedule) {
    const TFormMain& f = form();
    const QString file = path("Data/Sch/" + schedule);
    const int rows = schedule == "a.sch" ? 1 : 2;
    if (f.cbSign->currentText() == name && f.Settings.Main.ModuleWidth == width && f.Settings.Main.ModuleHeight == 2 &&
        f.Schedule.CurrentScheduleFile == file && f.Schedule.ScheduleRowCount == rows &&
        f.StringGrid->rowCount() == rows + 1)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "shows " << f.cbSign->currentText().toStdString() << ", width " << f.Settings.Main.ModuleWidth
           << ", schedule " << f.Schedule.CurrentScheduleFile.toStdString() << " of "
           << f.Schedule.ScheduleRowCount << " rows";
  }
  // An edit of the schedule that is not saved yet.
  void editSchedule() {
    form().StringGrid->item(1, 1)->setText("Message02");
    form().Run.ScheduleSaved = 0;
  }
  QStringList logTexts() const { return linktest::LogTexts(*form_); }

  std::array<std::unique_ptr<BoardEmulator>, 2> boards_;
};

TEST_F(DialogBoardChoiceTest, AMessageToTheOtherBoardIsMadeForItsSize) {
  kSends[0].send(form(), 1);
  ASSERT_EQ(boards_[1]->frames().size(), 1u);
  const testenv::BoardFrame& frame = boards_[1]->frames()[0];
  EXPECT_EQ(frame.command, CmdEmergencyMessage);
  // n = 2 + 2 x 10: the text and one empty block of board B; 11 header bytes, n colours, n data.
  EXPECT_EQ(frame.payload.size(), 11 + 2 * 22);
  EXPECT_EQ(frame.payload.right(22), QByteArray("HI") + QByteArray(20, ' '));
  EXPECT_TRUE(boards_[0]->frames().empty());
  EXPECT_TRUE(holds("B", 10, "b.sch"));
  EXPECT_EQ(form().Settings.Main.LastSignBoardName, "B");
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(DialogBoardChoiceTest, EverySendLeavesTheMainWindowHoldingTheBoardItServed) {
  for (const DialogSend& s : kSends) {
    SCOPED_TRACE(s.dialog);
    form().cbSign->setCurrentIndex(0);
    form().cbSignClick();
    ASSERT_TRUE(holds("A", 6, "a.sch"));
    for (auto& b : boards_) b->clearFrames();
    s.send(form(), 1);
    EXPECT_FALSE(boards_[1]->frames().empty());
    EXPECT_TRUE(boards_[0]->frames().empty());
    EXPECT_TRUE(holds("B", 10, "b.sch"));
    EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  }
}

TEST_F(DialogBoardChoiceTest, UnsavedEditsAskFirstAndCancelSendsNothing) {
  for (const DialogSend& s : kSends) {
    SCOPED_TRACE(s.dialog);
    form().Run.ScheduleSaved = 1;
    form().cbSign->setCurrentIndex(0);
    form().cbSignClick();
    ASSERT_TRUE(holds("A", 6, "a.sch"));
    editSchedule();
    for (auto& b : boards_) b->clearFrames();

    // The board the main window holds already: nothing is asked.
    s.send(form(), 0);
    EXPECT_FALSE(boards_[0]->frames().empty());
    EXPECT_TRUE(testenv::TakeShownBoxes().empty());

    // Cancel keeps the edited schedule, and with it board A: nothing goes to B.
    const int linesBefore = static_cast<int>(logTexts().size());
    testenv::QueueAnswer(MessageCancel);
    s.send(form(), 1);
    const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "\r\nWould you like to save the display list?\r\n");
    EXPECT_TRUE(boards_[1]->frames().empty());
    EXPECT_TRUE(holds("A", 6, "a.sch"));
    EXPECT_EQ(form().StringGrid->item(1, 1)->text(), "Message02");
    EXPECT_EQ(form().Run.ScheduleSaved, 0);
    EXPECT_EQ(logTexts().mid(linesBefore), QStringList{" Cancel Transfer"});

    // No gives the edit up: B is taken and served.
    testenv::QueueAnswer(MessageNo);
    s.send(form(), 1);
    EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
    EXPECT_FALSE(boards_[1]->frames().empty());
    EXPECT_TRUE(holds("B", 10, "b.sch"));
  }
}

TEST_F(DialogBoardChoiceTest, ABoardWhoseSizeCannotBeShownIsNotServed) {
  setBoard(1, "B", "99", "b.sch");
  ASSERT_TRUE(BoardRecord::setText(form().BoardTable[1].ModuleHeightText, "99"));
  for (const DialogSend& s : kSends) {
    SCOPED_TRACE(s.dialog);
    testenv::QueueAnswer(MessageYes);
    s.send(form(), 1);
    const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "\r\nWrong signboard setup format.\r\n");
    EXPECT_TRUE(boards_[1]->frames().empty());
    EXPECT_TRUE(holds("A", 6, "a.sch"));
  }
}

}  // namespace

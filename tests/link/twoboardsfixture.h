#pragma once
// Two boards of the board list with different sizes and schedules, for the tests of whatever
// moves the main window's board choice: the main window must hold the size and schedule of the
// board it shows.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "link/boardrecord.h"
#include "link/linkfixture.h"
#include "link/logreader.h"
#include "shell/messageform.h"
#include "schedule/schedulerow.h"
#include "shell/tformmain.h"
#include "support/boardemulator.h"
#include "support/testenv.h"

namespace linktest {

// A schedule of `count` message rows: a file the main window loads without any content file.
inline QByteArray MessageRows(int count) {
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

// One command of a dialog that serves a board of the list of its own choosing.
struct DialogBoardSend {
  const char* name;
  // Opens the dialog, chooses item `choice` of its board chooser and sends.
  std::function<void(TFormMain& form, int choice)> send;
  // Cleared: the command leaves the schedule table holding rows of its own (the display list).
  bool tableFollowsGrid = true;
};

// Board A (6 x 2 modules, schedule a.sch of one row) and board B (10 x 2, schedule b.sch of two
// rows) of the board list, both LAN boards on this machine in the group Hall; the main window
// has chosen A.
class TwoBoardsTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    form().FormCreate();
    form().BootTimer->stop();
    form().NowTimer->stop();
    UseEnglishTexts(form());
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
      b = std::make_unique<testenv::BoardEmulator>(options());
      ASSERT_TRUE(b->listenTcp());
    }
    u.FlagMultiComm = 1;
    form().Run.BoardCount = 2;
    setBoard(0, "A", "06", "a.sch");
    setBoard(1, "B", "10", "b.sch");
    form().cbSignDropDown();
    ASSERT_EQ(form().cbSign->count(), 3);
    chooseA();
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
  // The operator chooses A in the main window.
  void chooseA() {
    form().cbSign->setCurrentIndex(0);
    form().cbSignClick();
    ASSERT_TRUE(holds("A", 6, "a.sch"));
  }
  // True when the main window shows the board `name` and holds its width and schedule (in the
  // grid and, unless tableToo is cleared, in the schedule table).
  ::testing::AssertionResult holds(const QString& name, int width, const QString& schedule, bool tableToo = true) {
    const TFormMain& f = form();
    const QString file = path("Data/Sch/" + schedule);
    const int rows = schedule == "a.sch" ? 1 : 2;
    if (f.cbSign->currentText() == name && f.Settings.Main.ModuleWidth == width && f.Settings.Main.ModuleHeight == 2 &&
        f.Schedule.CurrentScheduleFile == file && (!tableToo || f.Schedule.ScheduleRowCount == rows) &&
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
  QStringList logTexts() const { return LogTexts(*form_); }

  // From A, the send to B reaches B alone and leaves the main window holding B.
  void expectServesTheOtherBoard(const DialogBoardSend& s) {
    ASSERT_NO_FATAL_FAILURE(chooseA());
    for (auto& b : boards_) b->clearFrames();
    s.send(form(), 1);
    EXPECT_FALSE(boards_[1]->frames().empty());
    EXPECT_TRUE(boards_[0]->frames().empty());
    EXPECT_TRUE(holds("B", 10, "b.sch", s.tableFollowsGrid));
    EXPECT_EQ(form().Settings.Main.LastSignBoardName.toStdString(), "B");
    EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  }

  // With the schedule of A edited and not saved: a send to A asks nothing; a send to B asks
  // first, and Cancel keeps the edit and board A and sends nothing (no link to B either), while
  // No gives the edit up and serves B.
  void expectCancelSendsNothing(const DialogBoardSend& s) {
    form().Run.ScheduleSaved = 1;
    ASSERT_NO_FATAL_FAILURE(chooseA());
    editSchedule();
    for (auto& b : boards_) b->clearFrames();

    s.send(form(), 0);
    EXPECT_FALSE(boards_[0]->frames().empty());
    EXPECT_TRUE(testenv::TakeShownBoxes().empty());

    const int linesBefore = static_cast<int>(logTexts().size());
    const int connectionsBefore = boards_[1]->connectionCount();
    testenv::QueueAnswer(MessageCancel);
    s.send(form(), 1);
    const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "\r\nWould you like to save the display list?\r\n");
    EXPECT_TRUE(boards_[1]->frames().empty());
    EXPECT_EQ(boards_[1]->connectionCount(), connectionsBefore);
    EXPECT_TRUE(holds("A", 6, "a.sch", s.tableFollowsGrid));
    EXPECT_EQ(form().StringGrid->item(1, 1)->text(), "Message02");
    EXPECT_EQ(form().Run.ScheduleSaved, 0);
    EXPECT_EQ(logTexts().mid(linesBefore), QStringList{" Cancel Transfer"});

    testenv::QueueAnswer(MessageNo);
    s.send(form(), 1);
    EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
    EXPECT_FALSE(boards_[1]->frames().empty());
    EXPECT_TRUE(holds("B", 10, "b.sch", s.tableFollowsGrid));
  }

  std::array<std::unique_ptr<testenv::BoardEmulator>, 2> boards_;
};

}  // namespace linktest

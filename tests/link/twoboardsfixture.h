#pragma once
// Two boards of the board list with different sizes and schedules, for the tests of whatever
// moves the main window's board choice: the main window must hold the size and schedule of the
// board it shows.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QComboBox>
#include <QRegularExpression>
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

// What a command makes of the size of the board it goes to.
enum class SizeUse {
  None,          // nothing: the same bytes go to any board
  OwnSize,       // content made for each board at the size its record gives (messages, server texts)
  BuiltFiles,    // board data files built once, at the size the main window holds
};

// One command of a dialog that serves a board of the list of its own choosing.
struct DialogBoardSend {
  const char* name;
  // Opens the dialog, chooses item `choice` of its board chooser and sends.
  std::function<void(TFormMain& form, int choice)> send;
  // Cleared: the command leaves the schedule table holding rows of its own (the display list).
  bool tableFollowsGrid = true;
  SizeUse size = SizeUse::None;
  // Set: the command has no board chooser of its own and serves the main window's choice.
  bool mainWindowChoice = false;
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
  void setBoard(int i, const char* name, const char* width, const char* schedule, const char* height = "02") {
    BoardRecord& r = form().BoardTable[static_cast<size_t>(i)];
    r = BoardRecord{};
    ASSERT_TRUE(BoardRecord::setText(r.BoardName, name) && BoardRecord::setText(r.GroupName, "Hall") &&
                BoardRecord::setText(r.ComOrIp, "127.0.0.1") &&
                BoardRecord::setText(r.BaudOrPort, QString::number(boards_[static_cast<size_t>(i)]->tcpPort())) &&
                BoardRecord::setText(r.BoardAddr, QString::asprintf("%02d", i + 1)) &&
                BoardRecord::setText(r.ModuleWidthText, width) && BoardRecord::setText(r.ModuleHeightText, height) &&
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

// The size of board B in the tests of commands to a board whose size the main window may not
// be able to show (the board-entry dialog takes widths 1 to 31, heights 1 to 99, or none).
enum class SizeCase {
  Shown,           // 10 x 2
  Large,           // 40 x 20: 800 modules, more than a board picture holds
  Blank,           // no size
  GroupWithLarge,  // the group of B (40 x 20, its first member) and A
};

inline const char* SizeCaseName(SizeCase c) {
  switch (c) {
    case SizeCase::Shown: return "10 x 2";
    case SizeCase::Large: return "40 x 20";
    case SizeCase::Blank: return "blank size";
    case SizeCase::GroupWithLarge: return "group led by 40 x 20";
  }
  return "";
}

inline constexpr SizeCase kSizeCases[] = {SizeCase::Shown, SizeCase::Large, SizeCase::Blank, SizeCase::GroupWithLarge};

// Where the target was chosen: in the command's own dialog, or in the main window before the
// command (the dialog then starts on that choice).
enum class ChosenIn { Dialog, MainWindow };

// Board B (record 0, the first member of the group Hall) with the size of a case, and board A
// (record 1, 6 x 2), the board the main window has chosen. A command to B, or to Hall:
//  - a command that makes nothing of the size goes out; the main window takes the board as it
//    does for the operator's choice (a size it cannot show: the notice, and its size kept);
//  - content made at each board's own size goes out to every board whose record gives one;
//  - board data files, built at the size the main window holds, go only to a board of that
//    size: B alone is refused with the notice before anything is built or sent (the main
//    window then stays on A), and in the group B gets a red line while A is served.
class BoardSizeTest : public TwoBoardsTest {
 protected:
  testenv::BoardEmulator& boardB() { return *boards_[0]; }
  testenv::BoardEmulator& boardA() { return *boards_[1]; }

  void useSize(SizeCase c) {
    const bool large = c == SizeCase::Large || c == SizeCase::GroupWithLarge;
    const char* width = c == SizeCase::Shown ? "10" : large ? "40" : "";
    const char* height = c == SizeCase::Shown ? "02" : large ? "20" : "";
    setBoard(0, "B", width, "b.sch", height);
    setBoard(1, "A", "06", "a.sch");
    form().cbSignDropDown();
    ASSERT_EQ(form().cbSign->count(), 3);
    form().Run.ScheduleSaved = 1;
    form().cbSign->setCurrentIndex(1);
    form().cbSignClick();
    ASSERT_TRUE(holds("A", 6, "a.sch"));
    for (auto& b : boards_) b->clearFrames();
    testenv::ClearBoxes();
  }

  static bool Refused(const DialogBoardSend& s, SizeCase c) {
    return (s.size == SizeUse::OwnSize && c == SizeCase::Blank) ||
           (s.size == SizeUse::BuiltFiles && (c == SizeCase::Large || c == SizeCase::Blank));
  }

  void expectSizeCase(const DialogBoardSend& s, SizeCase c, ChosenIn where) {
    SCOPED_TRACE(SizeCaseName(c));
    SCOPED_TRACE(where == ChosenIn::Dialog ? "chosen in the dialog" : "chosen in the main window first");
    ASSERT_NO_FATAL_FAILURE(useSize(c));
    const bool group = c == SizeCase::GroupWithLarge;
    const int target = group ? 2 : 0;
    const QString notice = "\r\nWrong signboard setup format.\r\n";
    if (where == ChosenIn::MainWindow) {
      if (c != SizeCase::Shown) testenv::QueueAnswer(MessageYes);
      form().cbSign->setCurrentIndex(target);
      form().cbSignClick();
      const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
      ASSERT_EQ(boxes.size(), c == SizeCase::Shown ? 0u : 1u);
    }
    // One notice at most: the main window's, or the refusal's.
    const bool refused = Refused(s, c);
    const bool noticeNow = where == ChosenIn::Dialog ? c != SizeCase::Shown : refused;
    if (noticeNow) testenv::QueueAnswer(MessageYes);
    const int connectionsToB = boardB().connectionCount();
    s.send(form(), target);

    const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), noticeNow ? 1u : 0u);
    if (noticeNow) {
      EXPECT_EQ(boxes[0].text, notice);
    }

    const bool toB = !refused && !(group && s.size == SizeUse::BuiltFiles);
    const bool toA = group;
    EXPECT_EQ(!boardB().frames().empty(), toB);
    EXPECT_EQ(!boardA().frames().empty(), toA);
    if (refused) {
      EXPECT_EQ(boardB().connectionCount(), connectionsToB);
    }
    if (group && s.size == SizeUse::BuiltFiles) {
      EXPECT_TRUE(logTexts().indexOf(QRegularExpression("^B : .*Wrong signboard setup format\\.")) >= 0)
          << logTexts().join('\n').toStdString();
    }

    // The main window: still on A after a refusal in the dialog; otherwise on the target with
    // its size, or with the size it had when it cannot show the target's.
    if (where == ChosenIn::Dialog && refused) {
      EXPECT_TRUE(holds("A", 6, "a.sch", s.tableFollowsGrid));
    } else if (group) {
      EXPECT_TRUE(holds("Hall", 6, "a.sch", s.tableFollowsGrid));
    } else {
      EXPECT_TRUE(holds("B", c == SizeCase::Shown ? 10 : 6, "b.sch", s.tableFollowsGrid));
    }
  }

  // Every case of the table for the command, chosen in its dialog and in the main window.
  void expectSizeTable(const DialogBoardSend& s) {
    SCOPED_TRACE(s.name);
    for (const SizeCase c : kSizeCases) {
      if (!s.mainWindowChoice) {
        ASSERT_NO_FATAL_FAILURE(expectSizeCase(s, c, ChosenIn::Dialog));
      }
      ASSERT_NO_FATAL_FAILURE(expectSizeCase(s, c, ChosenIn::MainWindow));
    }
  }
};

}  // namespace linktest

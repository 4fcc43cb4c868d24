// The server-text feed against emulated boards: the timed check's file triggers, the board
// list, the divided display, the manual send, the daily clock set and the dialog's states.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <array>
#include <functional>
#include <ostream>
#include <string>

#include "link/boardrecord.h"
#include "link/commands.h"
#include "link/linkfixture.h"
#include "link/logreader.h"
#include "platform/localclock.h"
#include "servertext/serverconvert.h"
#include "servertext/serverpathpanel.h"
#include "servertext/tformgolfdatatime.h"
#include "setup/shots.h"
#include "support/boardemulator.h"

namespace {

using linktest::Hex;
using testenv::BoardEmulator;
using testenv::BoardFrame;

// Every test starts with a 6 x 2 board in automatic mode with kind 0, one slot, and a server data
// file holding "ABC"; the link is chosen by each test.
class ServerSendTest : public linktest::LinkTest {
 protected:
  void SetUp() override {
    linktest::LinkTest::SetUp();
    form().LoadSettings();
    linktest::UseEnglishTexts(form());
    auto& m = form().Settings.Main;
    auto& u = form().Settings.User;
    m.ModuleWidth = 6;
    m.ModuleHeight = 2;
    m.ReceiveAuto = 1;
    m.ReceiveKind = 0;
    m.DataFile = path("Sys/text.txt");
    // Clears the stored stamp of the last sent data file, so the first check sees the file as
    // changed.
    m.DataTime[0].clear();
    u.SvrMsgMaxCnt = 1;
    u.SvrMsgChkTime = 0;
    u.SvrCommRepeat = 1;
    u.SvrCommErrMsg = 0;
    u.FlagChangeServerData = 0;
    u.FlagPacketLogView = 0;
    // Short link waits keep the tests that make a board fail or stay silent fast.
    u.CommWaitingTime = 400;
    u.CommDelayTime = 20;
    auto& e = form().Settings.EntInfo;
    e.DisplayCnt = "3";
    e.FontSize1 = e.FontSize2 = 1;
    e.DispKind = 1;
    e.FrameMEffect = 6;
    e.FrameSpeed = "20";
    e.FrameDelay = "2";
    writeFile("Sys/text.txt", "ABC");
  }
  void TearDown() override {
    LocalClock::SetSource({});
    linktest::LinkTest::TearDown();
  }
  // Points the single-board link at the emulator's TCP port; address is the board address the
  // frames carry, 6 unless a test gives another.
  void useTcp(const BoardEmulator& board, int address = 6) {
    auto& m = form().Settings.Main;
    m.ComKind = 1;
    m.IPAddress = "127.0.0.1";
    m.IPPort = board.tcpPort();
    m.QiraAddress = address;
  }
  // An ASSERT in this helper returns only from the helper, so callers go on after a failed
  // setDataPath.
  void setTrigger(int record, const QString& relative) {
    ASSERT_TRUE(form().ServerText.ServerPathTable.Records[record].setDataPath(path(relative)));
  }
  // Writes the content into a file and sets the file's write time.
  static void writeWithTime(const QString& file, const QByteArray& text, const QDateTime& time) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
  }
  // New content with the file's previous write time: a change within the same second that a
  // look at the time alone would miss.
  static void rewriteKeepingTime(const QString& file, const QByteArray& text) {
    // The old time is read before writeWithTime opens the file, so the rewrite gets back the time
    // the file had before.
    writeWithTime(file, text, QFileInfo(file).lastModified());
  }
  static int count(const BoardEmulator& board, uint8_t command) {
    int n = 0;
    // Each matching frame adds 1, because the comparison gives 0 or 1.
    for (const BoardFrame& f : board.frames()) n += f.command == command;
    return n;
  }
  QStringList lines(const QString& contains) const {
    QStringList out;
    // Reads the form's log and keeps the entries containing the given text, such as "Transfer
    // [OK]".
    for (const linktest::LogEntry& e : linktest::LogEntries(*form_))
      if (e.text.contains(contains)) out << e.text;
    return out;
  }
  // Runs the timed check's handler directly, one check per call, with no wait for the timer.
  void check() { form().GolfTimerTimer(); }
  // Board-list mode with n boards of 6 x 2 modules on emulators over TCP, addresses 1 to n.
  void registerListBoards(std::vector<std::unique_ptr<BoardEmulator>>& boards, int n) {
    std::vector<BoardLinkRecord> records;
    for (int i = 0; i < n; ++i) {
      boards.push_back(std::make_unique<BoardEmulator>(options()));
      ASSERT_TRUE(boards.back()->listenTcp());
      // Board i gets the address text "0" + (i + 1), so the first nine boards are "01" to "09".
      records.push_back({QString("Board%1").arg(i), "G", 1, "127.0.0.1", QString::number(boards.back()->tcpPort()),
                         false, QString("0%1").arg(i + 1)});
    }
    linktest::RegisterBoards(form(), records);
    for (int i = 0; i < n; ++i) {
      // Sets each entry's module size to 06 x 02 on the BoardTable entries that RegisterBoards
      // filled.
      BoardRecord::setText(form().BoardTable[i].ModuleWidthText, "06");
      BoardRecord::setText(form().BoardTable[i].ModuleHeightText, "02");
    }
    form().Settings.User.FlagMultiComm = 1;
  }

  // One change of the files, then one timed check (run), and the messages of the command the
  // board took.
  struct Step {
    const char* name;
    std::function<void()> change;
    int frames;
  };
  // Frames are cleared before each change, so the count covers only that step's check; the step's
  // name goes into the failure message.
  void expectSteps(BoardEmulator& board, uint8_t command, const std::vector<Step>& steps,
                   const std::function<void()>& run) {
    for (const Step& step : steps) {
      board.clearFrames();
      step.change();
      run();
      EXPECT_EQ(count(board, command), step.frames) << step.name;
    }
  }
  void expectSteps(BoardEmulator& board, uint8_t command, const std::vector<Step>& steps) {
    expectSteps(board, command, steps, [this] { check(); });
  }
};

TEST_F(ServerSendTest, FailedSlotStopsTheLoopAndIsSentAgainWithTheRest) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  useTcp(board);
  auto& s = form().Settings;
  // Kind 1 sends normal messages; each of the three slots watches its own file.
  s.Main.ReceiveKind = 1;
  s.User.SvrMsgMaxCnt = 3;
  for (int k = 0; k < 3; ++k) {
    writeFile(QString("Sys/slot%1.txt").arg(k), "x");
    setTrigger(k, QString("Sys/slot%1.txt").arg(k));
  }
  int normal = 0;
  board.onFrame = [&](const BoardFrame& f) {
    // On the second normal message the board drops one reply, so slot 2 fails while slot 1 has
    // succeeded.
    if (f.command == CmdNormalMessage && ++normal == 2) board.dropReplies(1);
  };
  check();
  // The failure stops the loop: slot 3 is never sent in this check.
  EXPECT_EQ(count(board, CmdNormalMessage), 2);
  EXPECT_EQ(lines("Transfer [OK]").size(), 1);
  EXPECT_EQ(lines("Transfer [FAIL]").size(), 1);
  EXPECT_TRUE(lines("Transfer [FAIL]").front().contains("2 Transfer"));
  // After the failure the busy flag is released and the timer keeps running.
  EXPECT_FALSE(form().ServerText.ServerSendBusy);
  EXPECT_TRUE(form().GolfTimer->isActive());

  board.clearFrames();
  check();
  // The next check sends slots 2 and 3 but not slot 1, whose send succeeded, which brings the OK
  // lines to three.
  EXPECT_EQ(count(board, CmdNormalMessage), 2);
  const QStringList ok = lines("Transfer [OK]");
  ASSERT_EQ(ok.size(), 3);
  EXPECT_TRUE(ok[1].contains("2 Transfer"));
  EXPECT_TRUE(ok[2].contains("3 Transfer"));
  board.clearFrames();
  check();
  // A third check finds nothing left to send.
  EXPECT_EQ(count(board, CmdNormalMessage), 0);
}

TEST_F(ServerSendTest, SameSecondRewriteAndRenameAreEachSentOnce) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  useTcp(board);
  writeFile("Sys/trigger.txt", "one");
  setTrigger(0, "Sys/trigger.txt");
  const QString trigger = path("Sys/trigger.txt");
  expectSteps(board, CmdEmergencyMessage,
              {
                  {"first check", [] {}, 1},
                  {"unchanged", [] {}, 0},
                  {"same size, same second", [&] { rewriteKeepingTime(trigger, "two"); }, 1},
                  {"unchanged again", [] {}, 0},
                  {"replaced by rename",
                   [&] {
                     // The new file gets the old write time and the same three-byte size, so after
                     // the rename only the file behind the path is different.
                     writeWithTime(trigger + ".new", "six", QFileInfo(trigger).lastModified());
                     QFile::remove(trigger);
                     ASSERT_TRUE(QFile::rename(trigger + ".new", trigger));
                     QFile(trigger).open(QIODevice::ReadWrite);
                   },
                   1},
                  {"unchanged after rename", [] {}, 0},
              });
}

TEST_F(ServerSendTest, SerialLinkSendsOncePerChange) {
  testenv::PtyPair pty;
  BoardEmulator board(options());
  // The board answers over a pseudo-terminal pair, and the frames arrive through the serial link.
  ASSERT_NO_FATAL_FAILURE(serveSerialBoard(pty, board));
  auto& m = form().Settings.Main;
  m.QiraAddress = 2;
  setTrigger(0, "Sys/text.txt");
  check();
  // Waits until the frame has arrived before checking it.
  ASSERT_TRUE(board.waitForFrames(1));
  EXPECT_EQ(board.frames().front().address, 2);
  EXPECT_EQ(board.frames().front().command, CmdEmergencyMessage);
  board.clearFrames();
  // The file is unchanged, so the second check sends nothing.
  check();
  EXPECT_EQ(count(board, CmdEmergencyMessage), 0);
}

TEST_F(ServerSendTest, BoardListServesEveryBoardOncePerChangeAndRetriesASilentOne) {
  std::vector<std::unique_ptr<BoardEmulator>> boards;
  ASSERT_NO_FATAL_FAILURE(registerListBoards(boards, 3));
  for (int i = 0; i < 3; ++i) setTrigger(i, "Sys/text.txt");
  // Board 2 takes frames but does not answer them.
  boards[1]->setMode(BoardEmulator::Mode::Silent);
  check();
  // Every board got one frame, the silent one included, so the loop goes past a board that does
  // not answer.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(count(*boards[i], CmdEmergencyMessage), 1) << i;
  ASSERT_FALSE(boards[2]->frames().empty());
  // Board 3's address comes from its address text "03".
  EXPECT_EQ(boards[2]->frames().front().address, 3);

  for (auto& b : boards) b->clearFrames();
  boards[1]->setMode(BoardEmulator::Mode::Answer);
  // Only the board that was silent is served again; the two that answered are not.
  check();
  EXPECT_EQ(count(*boards[0], CmdEmergencyMessage), 0);
  EXPECT_EQ(count(*boards[1], CmdEmergencyMessage), 1);
  EXPECT_EQ(count(*boards[2], CmdEmergencyMessage), 0);

  for (auto& b : boards) b->clearFrames();
  check();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(count(*boards[i], CmdEmergencyMessage), 0) << i;
}

TEST_F(ServerSendTest, BadPortTextIsReportedAndTheFeedKeepsRunning) {
  // The port text "x9" is not a number.
  linktest::RegisterBoards(form(), {{"Bad", "G", 1, "127.0.0.1", "x9", false, "01"}});
  form().Settings.User.FlagMultiComm = 1;
  setTrigger(0, "Sys/text.txt");
  check();
  // One log line names the board, and the feed stays ready for the next check.
  EXPECT_EQ(lines("Bad").size(), 1);
  EXPECT_FALSE(form().ServerText.ServerSendBusy);
  EXPECT_TRUE(form().GolfTimer->isActive());
}

TEST_F(ServerSendTest, DividedDisplayAddressesAndManualRamPair) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  useTcp(board, 6);
  auto& s = form().Settings;
  // Divided display mode, with the first divided port set to the emulator's host.
  s.User.FlagMultiComm = 2;
  s.Main.DivPort1[0] = "127.0.0.1";
  setTrigger(0, "Sys/text.txt");
  check();
  ASSERT_EQ(count(board, CmdEmergencyMessage), 1);
  EXPECT_EQ(board.frames().back().address, 6);

  board.clearFrames();
  s.Main.ReceiveKind = 2;
  s.User.FlagChangeServerData = 1;
  // Kind 2 with FlagChangeServerData sends a measurement frame, and it goes to address 0xF0
  // instead of 6.
  writeFile("Sys/text.txt", "A;B");
  check();
  ASSERT_FALSE(board.frames().empty());
  EXPECT_EQ(board.frames().back().command, CmdMeasurementText);
  EXPECT_EQ(board.frames().back().address, 0xF0);

  board.clearFrames();
  s.Main.ReceiveAuto = 0;
  s.Main.ReceiveKind = 1;
  writeFile("Sys/text.txt", "ABC");
  // A manual send returns 1 and sends two RAM control frames, to 0xF0 and then to 6, before the
  // normal message.
  EXPECT_EQ(form().SendServerDataManual(1, 0), 1);
  ASSERT_GE(board.frames().size(), 3u);
  EXPECT_EQ(board.frames()[0].command, CmdRamControl);
  EXPECT_EQ(board.frames()[0].address, 0xF0);
  EXPECT_EQ(board.frames()[1].command, CmdRamControl);
  EXPECT_EQ(board.frames()[1].address, 6);
  EXPECT_EQ(board.frames()[2].command, CmdNormalMessage);
}

// A measurement file that is no code page 949 text (a UTF-8 degree sign, a lone high byte) is
// sent as it stands by the timed check; it is not refused and then marked handled.
TEST_F(ServerSendTest, MeasurementFileWithAnyBytesIsSentByTheTimer) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  useTcp(board);
  form().Settings.Main.ReceiveKind = 2;
  // The literal is split after \x80 because a hex escape would otherwise take the following digits
  // 3 and 4 into the same byte.
  writeFile("Sys/text.txt", "21.5\xE2\x84\x83\r\n12\x80" "34");
  setTrigger(0, "Sys/text.txt");
  check();
  ASSERT_EQ(count(board, CmdMeasurementText), 1);
  const QByteArray payload = board.frames().back().payload;
  // Each of the two lines takes 42 bytes.
  ASSERT_EQ(payload.size(), 2 * 42);
  // A line's text takes 10 bytes from offset 4, padded with spaces on the left: "21.5" and its
  // three sign bytes make 7 bytes after 3 spaces, and "12", 0x80 and "34" make 5 bytes after 5
  // spaces.
  EXPECT_EQ(payload.mid(4, 10), "   21.5\xE2\x84\x83");
  EXPECT_EQ(payload.mid(42 + 4, 10), "     12\x80" "34");
  EXPECT_EQ(lines("Transfer [OK]").size(), 1);
  EXPECT_TRUE(lines("FAIL").isEmpty());
  // After the send the file's time is stored as the handled stamp.
  EXPECT_EQ(form().Settings.Main.DataTime[0],
            servertext::FileTimeToStamp(QFileInfo(path("Sys/text.txt")).lastModified()));
}

// A record of the path table that names no data file (a fresh folder's table, or a path cell
// left empty) watches the server data file itself: its changes reach the board, also a rewrite
// within the same second and of the same size; an unchanged file sends nothing.
struct WatchCase {
  // The receive kind, the record's path text and the command that the board should get.
  int kind;
  const char* recordPath;
  uint8_t command;
};

// Gives each parameter a readable form in gtest's failure messages.
void PrintTo(const WatchCase& c, std::ostream* os) { *os << "kind " << c.kind << ", path \"" << c.recordPath << "\""; }

class DataFileWatchTest : public ServerSendTest, public testing::WithParamInterface<WatchCase> {};

TEST_P(DataFileWatchTest, RecordWithoutAFileWatchesTheDataFile) {
  const WatchCase c = GetParam();
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  useTcp(board);
  form().Settings.Main.ReceiveKind = c.kind;
  // An empty path and a path of one space are both a record that names no file.
  ASSERT_TRUE(form().ServerText.ServerPathTable.Records[0].setDataPath(QString::fromLatin1(c.recordPath)));
  const QString data = path("Sys/text.txt");
  expectSteps(board, c.command,
              {
                  {"first check", [] {}, 1},
                  {"unchanged", [] {}, 0},
                  {"same size, same second", [&] { rewriteKeepingTime(data, "XYZ"); }, 1},
                  {"unchanged again", [] {}, 0},
                  {"longer text", [&] { writeFile("Sys/text.txt", "ABCDEF"); }, 1},
              });
  EXPECT_TRUE(lines("FAIL").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DataFileWatchTest,
                         testing::Values(WatchCase{0, "", CmdEmergencyMessage}, WatchCase{0, " ", CmdEmergencyMessage},
                                         WatchCase{1, "", CmdNormalMessage}, WatchCase{1, " ", CmdNormalMessage},
                                         WatchCase{2, "", CmdMeasurementText}, WatchCase{2, " ", CmdMeasurementText}),
                         [](const testing::TestParamInfo<WatchCase>& info) {
                           // The name ends in BlankPath when the path text is non-empty (the
                           // single space) and in EmptyPath when it is empty.
                           return "Kind" + std::to_string(info.param.kind) +
                                  (*info.param.recordPath ? "BlankPath" : "EmptyPath");
                         });

// A record that names a file keeps watching that file only, whatever the server data file does.
TEST_F(ServerSendTest, RecordNamingAFileWatchesThatFile) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  useTcp(board);
  writeFile("Sys/other.txt", "1");
  setTrigger(0, "Sys/other.txt");
  // In each kind the record's own file is sent, a change to the server data file alone sends
  // nothing, and a change to the record's file is sent.
  for (int kind : {0, 1}) {
    form().Settings.Main.ReceiveKind = kind;
    const uint8_t command = kind == 0 ? CmdEmergencyMessage : CmdNormalMessage;
    board.clearFrames();
    // The first check after the kind changes sends the file again, although it was already sent
    // under kind 0.
    check();
    EXPECT_EQ(count(board, command), 1) << kind;
    board.clearFrames();
    writeFile("Sys/text.txt", kind == 0 ? "DEFG" : "HIJKL");
    check();
    EXPECT_EQ(count(board, command), 0) << kind;
    board.clearFrames();
    writeFile("Sys/other.txt", kind == 0 ? "22" : "333");
    check();
    EXPECT_EQ(count(board, command), 1) << kind;
  }
}

// Board list: the first slot of each board that names no file watches the server data file; a
// board whose first slot names a file watches that file.
class BoardListWatchTest : public ServerSendTest, public testing::WithParamInterface<int> {};

TEST_P(BoardListWatchTest, FirstSlotWithoutAFileWatchesTheDataFile) {
  const int kind = GetParam();
  const uint8_t command = kind == 1 ? CmdNormalMessage : CmdEmergencyMessage;
  std::vector<std::unique_ptr<BoardEmulator>> boards;
  ASSERT_NO_FATAL_FAILURE(registerListBoards(boards, 3));
  auto& s = form().Settings;
  // Two slots per board put board 3's first slot in record 4.
  s.User.SvrMsgMaxCnt = 2;
  s.Main.ReceiveKind = kind;
  // Board 3's first slot (record 4) names a file of its own; every other record names none.
  writeFile("Sys/other.txt", "1");
  setTrigger(4, "Sys/other.txt");
  // Messages per board: kind 0 sends one per board, kind 1 one per slot whose file changed.
  struct BoardsStep {
    const char* name;
    std::function<void()> change;
    std::array<int, 3> emergency, normal;
  };
  // The expected counts per board: emergency is used when kind is 0 and normal when kind is 1. For
  // the data file rewrite, kind 0 reaches boards 1 and 2 only, while kind 1 also sends one message
  // to board 3.
  const BoardsStep steps[] = {
      {"first check", [] {}, {1, 1, 1}, {2, 2, 2}},
      {"unchanged", [] {}, {0, 0, 0}, {0, 0, 0}},
      {"data file, same size, same second", [&] { rewriteKeepingTime(path("Sys/text.txt"), "XYZ"); }, {1, 1, 0},
       {2, 2, 1}},
      {"unchanged again", [] {}, {0, 0, 0}, {0, 0, 0}},
      {"board 3's own file", [&] { writeFile("Sys/other.txt", "22"); }, {0, 0, 1}, {0, 0, 1}},
  };
  for (const BoardsStep& step : steps) {
    for (auto& b : boards) b->clearFrames();
    step.change();
    check();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(count(*boards[i], command), kind == 1 ? step.normal[i] : step.emergency[i]) << step.name << " " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BoardListWatchTest, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return "Kind" + std::to_string(info.param); });

class ClockSyncTest : public ServerSendTest {
 protected:
  // Sets the clock to a fixed day at the given time and runs the one-second timer's handler once.
  void tickAt(const QTime& time) {
    LocalClock::SetSource([time] { return QDateTime(QDate(2026, 12, 13), time); });
    form().NowTimerTimer();
  }
  QList<QByteArray> clockFrames(const BoardEmulator& board) {
    QList<QByteArray> out;
    for (const BoardFrame& f : board.frames())
      if (f.command == CmdSetClock) out << f.payload;
    return out;
  }
};

TEST_F(ClockSyncTest, NineOClockSetsTheClockOnceADay) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  useTcp(board);
  form().NowTimer->start();
  // A tick before nine, so the next tick crosses the hour.
  tickAt(QTime(8, 59, 59));
  tickAt(QTime(9, 0, 0));
  tickAt(QTime(9, 0, 1));
  // Of the three ticks only the one crossing nine sends a clock frame.
  ASSERT_EQ(clockFrames(board).size(), 1);
  EXPECT_EQ(clockFrames(board).front(), Hex("26 12 13 07 09 00 00"));
  EXPECT_TRUE(form().NowTimer->isActive());
  EXPECT_TRUE(form().GolfTimer->isActive());
  EXPECT_FALSE(form().ServerText.ClockSyncPending);
}

TEST_F(ClockSyncTest, SkippedTickAndRunningCheckDelayTheClockSet) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  useTcp(board);
  tickAt(QTime(8, 59, 59));
  // No tick falls at 9:00:00; the next tick still sends, and its frame carries the time of that
  // tick.
  tickAt(QTime(9, 0, 1));
  ASSERT_EQ(clockFrames(board).size(), 1);
  EXPECT_EQ(clockFrames(board).front(), Hex("26 12 13 07 09 00 01"));

  // Another day: a check runs from 08:59:58 to 09:00:05.
  board.clearFrames();
  // An invalid date lets another clock set run, as if on another day.
  form().ServerText.LastClockSyncDay = QDate();
  tickAt(QTime(8, 59, 58));
  // A check is running at nine, so the set is held back as pending.
  form().ServerText.ServerSendBusy = 1;
  tickAt(QTime(9, 0, 0));
  EXPECT_TRUE(clockFrames(board).isEmpty());
  EXPECT_TRUE(form().ServerText.ClockSyncPending);
  form().ServerText.ServerSendBusy = 0;
  // Once the check is over, the next tick sends the held-back set.
  tickAt(QTime(9, 0, 6));
  ASSERT_EQ(clockFrames(board).size(), 1);
  EXPECT_EQ(clockFrames(board).front(), Hex("26 12 13 07 09 00 06"));
}

TEST_F(ClockSyncTest, OutsideAutomaticModeOrAfterNineNothingIsSent) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  useTcp(board);
  // Outside automatic mode, crossing nine sends nothing.
  form().Settings.Main.ReceiveAuto = 0;
  tickAt(QTime(8, 59, 59));
  tickAt(QTime(9, 0, 0));
  form().Settings.Main.ReceiveAuto = 1;
  // Two ticks after nine do not cross the hour, so nothing is sent.
  tickAt(QTime(9, 30, 0));
  tickAt(QTime(9, 30, 1));
  EXPECT_TRUE(clockFrames(board).isEmpty());
}

TEST_F(ClockSyncTest, BadPortTextLeavesAutomationRunning) {
  linktest::RegisterBoards(form(), {{"Bad", "G", 1, "127.0.0.1", "x9", false, "01"}});
  form().Settings.User.FlagMultiComm = 1;
  // Makes the bad-port board the one chosen in cbSign for the clock set.
  form().cbSign->clear();
  form().cbSign->addItem("Bad");
  form().cbSign->setCurrentIndex(0);
  form().NowTimer->start();
  tickAt(QTime(8, 59, 59));
  tickAt(QTime(9, 0, 0));
  // The failed set leaves both timers running and nothing pending.
  EXPECT_TRUE(form().NowTimer->isActive());
  EXPECT_TRUE(form().GolfTimer->isActive());
  EXPECT_FALSE(form().ServerText.ClockSyncPending);
}

class ServerDialogTest : public ServerSendTest {};

TEST_F(ServerDialogTest, PeriodText) {
  // Trailing space is accepted; "4.5" and an empty text fall back to 30.
  EXPECT_EQ(TFormGolfDataTime::PeriodOf("45 "), 45);
  EXPECT_EQ(TFormGolfDataTime::PeriodOf("4.5"), 30);
  EXPECT_EQ(TFormGolfDataTime::PeriodOf(""), 30);
  EXPECT_EQ(TFormGolfDataTime::PeriodOf("7"), 7);
}

TEST_F(ServerDialogTest, EnabledStatesFollowTheMode) {
  // No board answers: the sends fail, the manual one gives 0.
  form().Settings.Main.ComKind = 1;
  form().Settings.Main.IPAddress = "127.0.0.1";
  form().Settings.Main.IPPort = 1;
  form().Settings.User.SvrCommOpenDly = 50;
  struct Row {
    const char* situation;
    std::function<void(TFormGolfDataTime&)> act;
    bool send, cancelMode, ok, editing;
  };
  // The expected enabled states of the send, cancel-mode, OK and cancel buttons and of the panel's
  // save button after each step, applied in this order to one dialog.
  const Row rows[] = {
      {"opened in manual mode", [](TFormGolfDataTime&) {}, true, false, true, true},
      {"after automatic", [](TFormGolfDataTime& d) { d.BtnSendClick(); }, false, true, false, false},
      {"after apply", [](TFormGolfDataTime& d) { d.bApplyClick(); }, false, true, true, false},
      {"after leaving automatic", [](TFormGolfDataTime& d) { d.BtnCancelModeClick(); }, true, false, true, true},
      {"after a manual send", [](TFormGolfDataTime& d) { d.BitBtnOkClick(); }, true, false, true, true},
  };
  form().Settings.Main.ReceiveAuto = 0;
  TFormGolfDataTime dialog(&form());
  dialog.FormCreate();
  for (const Row& r : rows) {
    r.act(dialog);
    EXPECT_EQ(dialog.BtnSend->isEnabled(), r.send) << r.situation;
    EXPECT_EQ(dialog.BtnCancelMode->isEnabled(), r.cancelMode) << r.situation;
    EXPECT_EQ(dialog.BitBtnOk->isEnabled(), r.ok) << r.situation;
    EXPECT_EQ(dialog.BitBtnCancel->isEnabled(), r.editing) << r.situation;
    EXPECT_EQ(dialog.PathPanel->btnSave->isEnabled(), r.editing) << r.situation;
  }
  // A dialog opened in automatic mode starts with sending, OK and editing disabled and only
  // cancel-mode enabled.
  form().Settings.Main.ReceiveAuto = 1;
  TFormGolfDataTime automatic(&form());
  automatic.FormCreate();
  EXPECT_FALSE(automatic.BtnSend->isEnabled());
  EXPECT_TRUE(automatic.BtnCancelMode->isEnabled());
  EXPECT_FALSE(automatic.BitBtnOk->isEnabled());
  EXPECT_FALSE(automatic.BitBtnCancel->isEnabled());
}

TEST_F(ServerDialogTest, LeavingAutomaticWaitsForAConnectUnderWayHoweverLongItsLimit) {
  // The wait for a connect under way is the connect's limit and 5 seconds more: for the largest
  // limit the settings file can hold as for the usual one.
  form().Settings.Main.ReceiveAuto = 0;
  TFormGolfDataTime dialog(&form());
  dialog.FormCreate();
  // For the two large limits, adding 5 seconds would go past the largest int32 value; the wait
  // must still end.
  for (const int32_t limit : {3000, INT32_MAX - 4999, INT32_MAX}) {
    SCOPED_TRACE(limit);
    form().Settings.User.SvrCommOpenDly = limit;
    form().Run.ConnectWaitBusy = 1;
    // The connect under way ends after 30 ms; the click returns only after the busy flag has
    // cleared.
    QTimer::singleShot(30, form_.get(), [this] { form().Run.ConnectWaitBusy = 0; });
    dialog.BtnCancelModeClick();
    EXPECT_EQ(form().Run.ConnectWaitBusy, 0);
  }
}

TEST_F(ServerDialogTest, CountdownAndConnectHook) {
  form().Settings.User.SvrMsgChkTime = 20;
  TFormGolfDataTime dialog(&form());
  dialog.FormCreate();
  form().OpenServerTextDialog = &dialog;
  EXPECT_EQ(dialog.Label3->text(), "20");
  qint64 now = 5000;
  // Replaces the tick source with a value the test moves by hand.
  Tick::SetSource([&now] { return now; });
  form().ServerText.ServerCheckDueTick = 0;
  writeFile("Sys/trigger.txt", "x");
  // The first check sets the due time, so the countdown still shows the full 20.
  form().GolfTimerTimer();
  EXPECT_EQ(dialog.Label3->text(), "20");
  now += 1500;
  form().GolfTimerTimer();
  // After 1500 ms, 18.5 seconds remain, which are shown as 19.
  EXPECT_EQ(dialog.Label3->text(), "19");
  // The connect hook writes its text into the countdown label as it stands.
  form().Link.Hooks.ConnectCountdown("0 (25)");
  EXPECT_EQ(dialog.Label3->text(), "0 (25)");
  form().OpenServerTextDialog = nullptr;
}

// A fresh folder: the dialog's "..." chooses the data file and automatic mode goes on; the path
// table names no file. Every change of the chosen file reaches the board at the next timed check
// of the 20-second period; an unchanged file sends nothing.
TEST_F(ServerDialogTest, AutomaticModeSendsTheChangedDataFileOfAFreshFolder) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  useTcp(board);
  auto& s = form().Settings;
  s.Main.ReceiveAuto = 0;
  s.Main.ReceiveKind = 2;
  s.User.SvrMsgChkTime = 20;
  // No path table file exists, so the table starts empty.
  ASSERT_FALSE(QFileInfo::exists(s.Main.LastPathFile));
  writeFile("Data/feed.txt", "12.5");
  const QString feed = path("Data/feed.txt");
  QElapsedTimer real;
  real.start();
  qint64 skipped = 0;
  // Real elapsed time plus skipped, so a test can jump 20 seconds without waiting; the guard
  // restores the default source at the end.
  Tick::SetSource([&] { return real.elapsed() + skipped; });
  const auto realClock = qScopeGuard([] { Tick::SetSource({}); });

  TFormGolfDataTime dialog(&form());
  dialog.AskDataFile = [&](const QString&) { return feed; };
  dialog.FormCreate();
  ASSERT_TRUE(form().ServerText.ServerPathTable.Records[0].dataPathText().isEmpty());
  form().OpenServerTextDialog = &dialog;
  // The "..." button takes the answer of AskDataFile as the data file.
  dialog.SpeedButtonPathClick();
  EXPECT_EQ(s.Main.DataFile, feed);
  // Entering automatic mode sends the data file once at once.
  dialog.BtnSendClick();
  EXPECT_EQ(count(board, CmdMeasurementText), 1);
  // One period: the tick that sets the due time, 20 seconds, the tick that checks.
  auto period = [&] {
    form().GolfTimerTimer();
    skipped += 20'000;
    form().GolfTimerTimer();
    EXPECT_EQ(dialog.Label3->text(), "20");
  };
  expectSteps(board, CmdMeasurementText,
              {
                  {"changed", [&] { writeFile("Data/feed.txt", "13.75"); }, 1},
                  {"unchanged", [] {}, 0},
                  {"same size, same second", [&] { rewriteKeepingTime(feed, "14.25"); }, 1},
                  {"changed again", [&] { writeFile("Data/feed.txt", "9"); }, 1},
                  {"unchanged again", [] {}, 0},
              },
              period);
  form().OpenServerTextDialog = nullptr;
}

TEST_F(ServerDialogTest, Pictures) {
  const QString folder = setuptest::ShotFolder();
  if (folder.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS not set";
  for (LangSet set : {LangSet::Korean, LangSet::English}) {
    // Loads the built-in texts of each language before building the dialog, so each picture shows
    // one language.
    setuptest::UseBuiltInTexts(form(), set);
    TFormGolfDataTime dialog(&form());
    dialog.FormCreate();
    EXPECT_TRUE(setuptest::SaveShot(dialog, folder, QString("servertext-%1").arg(setuptest::LangTag(set))));
  }
}

}  // namespace

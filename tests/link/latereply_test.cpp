// Replies carry no block number: a reply that comes after its frame's wait has ended is the
// late answer to that frame, never the answer to a later one. The link drains such replies
// before the next frame goes out, and after a resend that was answered it absorbs the first
// attempt's possible reply; the normal path (every reply on time) waits no longer than before.
#include <gtest/gtest.h>

#include <QTimer>

#include "linkfixture.h"
#include "logreader.h"
#include "support/boardemulator.h"

namespace {

using linktest::Hex;
using testenv::BoardEmulator;

class LateReply : public linktest::LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    form().Settings.User.FlagPacketLogView = 0;
  }
  // The board's acknowledgement of a command, as it arrives from the line.
  QByteArray ack(uint8_t command, const char* data = "06") const {
    return frame::Build(options(), 1, command, Hex(data));
  }
  // Parses the reply once the event loop runs ms from now.
  void replyIn(int ms, const QByteArray& reply) {
    QTimer::singleShot(ms, Qt::PreciseTimer, form_.get(), [this, reply] { parse(reply); });
  }
  bool block(int number) {
    return link().SendFileBlockWait(false, 1, 0, number, number, QByteArray(512, char(number)), CmdFrameFileBlock);
  }
  bool acknowledged(uint8_t command) const { return form_->Link.LastReplyAcknowledged(command); }
};

TEST_F(LateReply, AReplyAfterTheTimeOutIsNotTheNextFramesAnswer) {
  form().Settings.User.CommWaitingTime = 40;
  driveClock(1);
  EXPECT_FALSE(block(0));  // the board is slow: no reply within the wait
  // Block 0's reply arrives once the next call pumps; block 1 itself is never answered.
  replyIn(0, ack(CmdFrameFileBlock));
  EXPECT_FALSE(block(1));
  EXPECT_EQ(link().ReplyReceived, 0);
  EXPECT_FALSE(acknowledged(CmdFrameFileBlock));
}

TEST_F(LateReply, AnAnswerAfterTheDrainIsCounted) {
  // The wait after block 0 ended without a reply; none comes while the link drains, so block
  // 1's own reply, which comes after that, is block 1's answer.
  form().Settings.User.CommWaitingTime = 200;
  EXPECT_FALSE(block(0));
  replyIn(150, ack(CmdFrameFileBlock));
  EXPECT_TRUE(block(1));
  EXPECT_TRUE(acknowledged(CmdFrameFileBlock));
}

TEST_F(LateReply, AnAnsweredResendAbsorbsTheOtherAttemptsReply) {
  form().Settings.User.CommWaitingTime = 200;
  EXPECT_FALSE(block(7));
  // The first attempt's reply comes during the resend's wait and answers it; the resend's own
  // reply follows once the next block is on its way, and that block is never answered.
  replyIn(150, ack(CmdFrameFileBlock));
  EXPECT_TRUE(block(7));
  replyIn(30, ack(CmdFrameFileBlock));
  EXPECT_FALSE(block(8));
}

TEST_F(LateReply, TheStartCommandAfterACancelGetsItsOwnReply) {
  form().Settings.User.CommWaitingTime = 300;
  // A cancel cuts the block's wait short; its reply is on the line.
  QTimer::singleShot(5, form_.get(), [this] { form().Run.AbortFlag = 1; });
  EXPECT_FALSE(block(3));
  // The caller that cut the wait short learns the block's real result, if it comes.
  std::vector<LinkState::LateReply> noted;
  link().NoteLateReply([&](const LinkState::LateReply& late) { noted.push_back(late); });
  form().Run.AbortFlag = 0;
  form().Settings.User.FlagPacketLogView = 1;
  replyIn(20, ack(CmdFrameFileBlock));
  replyIn(60, ack(CmdDisplayRun));
  EXPECT_TRUE(link().SendCommandWait(false, 1, CmdDisplayRun, 1));
  EXPECT_TRUE(acknowledged(CmdDisplayRun));
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  ASSERT_EQ(noted.size(), 1u);
  EXPECT_EQ(noted[0].Command, CmdFrameFileBlock);
  EXPECT_TRUE(noted[0].Acknowledged);
  EXPECT_TRUE(noted[0].ReceiveDump.contains("\t Receive : 10 02 01 00 02 52 06 10 03 "))
      << noted[0].ReceiveDump.toStdString();
  EXPECT_FALSE(link().PacketLogText.contains("Receive : 10 02 01 00 02 52"));

  // A refusal that comes late is reported as one.
  QTimer::singleShot(5, form_.get(), [this] { form().Run.AbortFlag = 1; });
  EXPECT_FALSE(block(4));
  link().NoteLateReply([&](const LinkState::LateReply& late) { noted.push_back(late); });
  form().Run.AbortFlag = 0;
  replyIn(20, ack(CmdFrameFileBlock, "15"));
  replyIn(60, ack(CmdDisplayRun));
  EXPECT_TRUE(link().SendCommandWait(false, 1, CmdDisplayRun, 1));
  ASSERT_EQ(noted.size(), 2u);
  EXPECT_FALSE(noted[1].Acknowledged);
}

TEST_F(LateReply, AReplyLaterThanTheDrainIsNotTakenForAnotherCommand) {
  form().Settings.User.FlagCrcPacket = 1;
  form().Settings.User.FlagPacketLogView = 1;
  form().Settings.User.CommWaitingTime = 200;
  EXPECT_FALSE(block(3));
  // The block's reply, damaged, comes after the link stopped draining, during the start
  // command's wait; the start command's own reply follows.
  QByteArray late = ack(CmdFrameFileBlock);
  late[late.size() - 3] = char(late[late.size() - 3] ^ 0x55);
  replyIn(140, late);
  replyIn(170, ack(CmdDisplayRun));
  EXPECT_TRUE(link().SendCommandWait(false, 1, CmdDisplayRun, 1));
  EXPECT_TRUE(acknowledged(CmdDisplayRun));
  EXPECT_EQ(link().CrcFail, 0);
  EXPECT_FALSE(link().PacketLogText.contains("CRC FAIL")) << link().PacketLogText.toStdString();
}

TEST_F(LateReply, TheNormalPathWaitsNoLonger) {
  // Every reply on time: each call pumps once for its reply, never more.
  form().Settings.User.CommWaitingTime = 3000;
  form().Settings.User.CommDelayTime = 20;
  driveClock(1);
  for (int i = 0; i < 3; ++i) {
    replyIn(0, ack(CmdFrameFileBlock));
    const qint64 start = fakeNow();
    EXPECT_TRUE(block(i));
    EXPECT_LE(fakeNow() - start, 4) << i;
  }
  // No reply awaited (no-reply mode, the broadcast address): no reply is owed afterwards.
  for (int variant = 0; variant < 2; ++variant) {
    form().Settings.User.FlagReplyPacket = variant == 0 ? 1 : 0;
    const uint8_t address = variant == 0 ? 1 : kBroadcastAddress;
    EXPECT_TRUE(link().SendCommandWait(false, address, CmdDisplayRun, 2));
    form().Settings.User.FlagReplyPacket = 0;
    replyIn(0, ack(CmdFrameFileBlock));
    const qint64 start = fakeNow();
    EXPECT_TRUE(block(5));
    EXPECT_LE(fakeNow() - start, 4) << variant;
  }
}

TEST_F(LateReply, ACancelEndsTheDrainAndALineThatNeverFallsQuietDoesNotHoldIt) {
  form().Settings.User.CommWaitingTime = 3000;
  QTimer::singleShot(5, form_.get(), [this] { form().Run.AbortFlag = 1; });
  EXPECT_FALSE(block(0));
  // A cancel while the link drains: the call ends at once, and the late reply that comes
  // afterwards is still not counted.
  form().Run.AbortFlag = 0;
  QTimer::singleShot(20, form_.get(), [this] { form().Run.AbortFlag = 1; });
  replyIn(60, ack(CmdFrameFileBlock));
  qint64 start = Tick::Now();
  EXPECT_FALSE(block(1));
  EXPECT_LT(Tick::Now() - start, 1000);
  form().Run.AbortFlag = 0;
  link().DelayMs(80);
  EXPECT_EQ(link().ReplyReceived, 0);

  // A line that keeps sending stray bytes: the drain ends all the same.
  form().Settings.User.CommWaitingTime = 100;
  EXPECT_FALSE(block(2));
  QTimer chatter;
  QObject::connect(&chatter, &QTimer::timeout, [this] { parse(Hex("55")); });
  chatter.start(5);
  start = Tick::Now();
  EXPECT_FALSE(block(3));
  chatter.stop();
  EXPECT_LT(Tick::Now() - start, 1000);
}

TEST_F(LateReply, TheBoundsHoldForTheLongestTimeOuts) {
  // Any time-out the settings file can hold: the drain's bounds (half the time-out, twice the
  // time-out) never turn negative, so a late reply is drained however long the time-out is.
  for (const int32_t waiting : {3000, 1'073'741'823, 1'073'741'824, 2'000'000'000, INT32_MAX}) {
    SCOPED_TRACE(waiting);
    form().Settings.User.CommWaitingTime = waiting;
    EXPECT_EQ(link().LateReplyQuietMs(), waiting / 2);
    EXPECT_EQ(link().LateReplyLifetimeMs(), 2 * qint64{waiting});
    // A cancel cuts the block's wait short; its reply comes while the start command is on its
    // way, the start command's own reply after it.
    QTimer cancel;  // also ends a wait that would otherwise last as long as the time-out
    cancel.setSingleShot(true);
    QObject::connect(&cancel, &QTimer::timeout, [this] { form().Run.AbortFlag = 1; });
    cancel.start(5);
    EXPECT_FALSE(block(3));
    EXPECT_TRUE(link().LateReplyOwed());
    form().Run.AbortFlag = 0;
    cancel.start(3000);
    replyIn(20, ack(CmdFrameFileBlock));
    replyIn(60, ack(CmdDisplayRun));
    EXPECT_TRUE(link().SendCommandWait(false, 1, CmdDisplayRun, 1));
    EXPECT_TRUE(acknowledged(CmdDisplayRun));
    EXPECT_EQ(form().Run.AbortFlag, 0);
    cancel.stop();
  }
}

TEST_F(LateReply, ALateSurveyReplyFillsNoOtherRow) {
  form().Settings.User.CommWaitingTime = 200;
  link().PreviewRowIndex = 4;
  EXPECT_FALSE(link().SendDataWait(false, 1, false, CmdReadIOState, 0, QByteArray(1, '\0')));
  link().PreviewRowIndex = 5;
  replyIn(20, frame::Build(options(), 1, CmdReadIOState, QByteArray(27, '\x33')));
  replyIn(150, frame::Build(options(), 1, CmdReadIOState, QByteArray(27, '\x44')));
  EXPECT_TRUE(link().SendDataWait(false, 1, false, CmdReadIOState, 0, QByteArray(1, '\0')));
  EXPECT_EQ(link().IOStateTable[5][1], 0x44);
  EXPECT_EQ(link().IOStateTable[4][1], 0);
}

// ---------------------------------------------------------------- over a link that closes

// A reply can only come over the connection its frame went out on: a TCP connection that closes
// takes the replies it still owes with it, while a serial line keeps them over a reopen (the
// same board on the same line may still answer).
class LateReplyOverALink : public LateReply {
 protected:
  void SetUp() override {
    LateReply::SetUp();
    linktest::UseEnglishTexts(form());
    form().Settings.User.CommWaitingTime = 200;
  }
  bool openTcp(const BoardEmulator& board) {
    return form().OpenLink(true, QString(), 6, 0, 0, "127.0.0.1", board.tcpPort(), false, QString());
  }
  bool command(bool tcp, uint8_t code) { return link().SendCommandWait(tcp, 1, code, 1); }
  // A command whose reply does not come in time: false, after the one time-out box.
  bool unanswered(bool tcp, uint8_t code) {
    testenv::QueueAnswer(MessageYes);
    const bool answered = command(tcp, code);
    EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
    return answered;
  }
  // Pumps until the link has seen its connection go, for at most a second.
  void awaitClosed() {
    const qint64 deadline = Tick::Now() + 1000;
    while (link().ClientSocket1.isConnected() && Tick::Now() < deadline) link().DelayMs(5);
  }
};

TEST_F(LateReplyOverALink, ATcpConnectionTakesTheRepliesItOwesWithItWhenItCloses) {
  BoardEmulator next(options());
  ASSERT_TRUE(next.listenTcp());
  struct Case {
    const char* what;
    std::function<void(BoardEmulator& board)> close;
  };
  const Case cases[] = {
      {"the program closes it", [&](BoardEmulator&) { form().CloseLink(true); }},
      {"the board closes it", [&](BoardEmulator& board) {
         board.dropConnection();
         awaitClosed();
       }},
      {"the next board's link is opened", [&](BoardEmulator&) { ASSERT_TRUE(openTcp(next)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoardEmulator board(options());
    ASSERT_TRUE(board.listenTcp());
    board.setMode(BoardEmulator::Mode::Silent);
    ASSERT_TRUE(openTcp(board));
    EXPECT_FALSE(unanswered(true, CmdPower));
    EXPECT_TRUE(link().LateReplyOwed());
    c.close(board);
    EXPECT_FALSE(link().LateReplyOwed());
    form().CloseLink(true);
  }
  // A board that closes the connection when the frame arrives: the reply is owed by nothing.
  BoardEmulator closing(options());
  ASSERT_TRUE(closing.listenTcp());
  closing.closeOnFrame(0);
  ASSERT_TRUE(openTcp(closing));
  EXPECT_FALSE(unanswered(true, CmdPower));
  EXPECT_FALSE(link().LateReplyOwed());
}

TEST_F(LateReplyOverALink, AReplyGivenUpOverAClosedConnectionIsNotTakenForTheNextBoardsAnswer) {
  // Board A leaves its power reply unanswered; the drain before its next command gives it up,
  // and that command is answered. The link then moves on to board B, which answers the version
  // read with the power command's code (a board that confused its replies).
  BoardEmulator a(options()), b(options());
  ASSERT_TRUE(a.listenTcp());
  ASSERT_TRUE(b.listenTcp());
  a.dropReplyTo(0);
  ASSERT_TRUE(openTcp(a));
  EXPECT_FALSE(unanswered(true, CmdPower));
  EXPECT_TRUE(command(true, CmdReadTemperature));
  EXPECT_FALSE(link().LateReplyOwed());
  b.setReplyCode(CmdReadVersion, CmdPower);
  ASSERT_TRUE(openTcp(b));
  // B's reply is B's own answer: it is received (and not acknowledged).
  EXPECT_TRUE(command(true, CmdReadVersion));
  EXPECT_FALSE(acknowledged(CmdReadVersion));
  EXPECT_EQ(link().LastReplyCommand, CmdPower);
}

TEST_F(LateReplyOverALink, ASerialLineKeepsTheRepliesItOwesOverAReopen) {
  testenv::PtyPair pty;
  BoardEmulator board(options());
  ASSERT_NO_FATAL_FAILURE(serveSerialBoard(pty, board));
  const QString port = form().Settings.Main.PortUse1;
  board.dropReplyTo(0);
  ASSERT_TRUE(form().OpenLink(false, port, 6, 0, 0, QString(), 0, false, QString()));
  EXPECT_FALSE(unanswered(false, CmdPower));
  form().CloseLink(false);
  EXPECT_TRUE(link().LateReplyOwed());
  ASSERT_TRUE(form().OpenLink(false, port, 6, 0, 0, QString(), 0, false, QString()));
  EXPECT_TRUE(link().LateReplyOwed());
  // The power reply comes once the next command is on its way: it is drained, and that
  // command's own reply is its answer.
  QTimer::singleShot(20, form_.get(), [&] { board.sendRaw(ack(CmdPower)); });
  EXPECT_TRUE(command(false, CmdDisplayRun));
  EXPECT_TRUE(acknowledged(CmdDisplayRun));
  EXPECT_EQ(board.frames().size(), 2u);
  form().CloseLink(false);
}

}  // namespace

// Send-and-wait calls and wait loops: the rules of the pause, the time-out box and the flags,
// with a clock the test drives where the wait allows it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTimer>

#include "linkfixture.h"

namespace {

using linktest::Hex;

class SendWait : public linktest::LinkTest {};

TEST_F(SendWait, NoReplyExpectedPausesThenSucceeds) {
  // No-reply flag, or the broadcast address: a pause of CommDelayTime, never a box.
  for (int variant = 0; variant < 2; ++variant) {
    // Variant 0 pairs the flag with unicast address 1 and variant 1 pairs the cleared flag with
    // the broadcast address, so each condition is shown to skip the reply wait on its own.
    form().Settings.User.FlagReplyPacket = variant == 0 ? 1 : 0;
    const uint8_t addr = variant == 0 ? 1 : kBroadcastAddress;
    // The driven clock lets the test measure the pause: it must last at least 300 ms, with under
    // 30 ms of slack.
    driveClock(7);
    const qint64 start = fakeNow();
    EXPECT_TRUE(link().SendCommandWait(false, addr, CmdPower, 1));
    EXPECT_GE(fakeNow() - start, 300);
    EXPECT_LT(fakeNow() - start, 330);
  }
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(SendWait, ZeroTimesEndAtOnceWithoutPumping) {
  bool pumped = false;
  QTimer probe;  // a pending event that any pump would deliver
  probe.setSingleShot(true);
  QObject::connect(&probe, &QTimer::timeout, [&] { pumped = true; });
  // A zero-interval single shot fires only when the event loop runs, so pumped still being false
  // afterwards proves the call returned without processing events.
  probe.start(0);
  // With a zero pause, the broadcast send returns true at once.
  form().Settings.User.CommDelayTime = 0;
  EXPECT_TRUE(link().SendCommandWait(false, kBroadcastAddress, CmdPower, 1));
  EXPECT_FALSE(pumped);

  // A zero waiting time makes the unicast reply wait time out immediately; the queued Yes answers
  // the time-out box so the call does not block.
  form().Settings.User.CommWaitingTime = 0;
  testenv::QueueAnswer(MessageYes);
  EXPECT_FALSE(link().SendCommandWait(false, 1, CmdPower, 1));
  EXPECT_FALSE(pumped);
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\n" + form().LangText("Message44") + "\r\n");
  EXPECT_EQ(boxes[0].yesCaption, form().LangText("MessageButton04"));
  EXPECT_EQ(boxes[0].buttonCount, 1);
  // Three lines are the text between the leading and trailing CRLF pairs.
  EXPECT_EQ(boxes[0].lineCount, 3);
  // The box width is taken as the message length less two.
  EXPECT_EQ(boxes[0].widthChars, form().LangText("Message44").size() - 2);
}

TEST_F(SendWait, AbortFlagEndsTheWaitAfterOnePump) {
  form().Run.AbortFlag = 1;
  driveClock(1);
  qint64 start = fakeNow();
  // Under 10 ms proves the abort flag cut the reply wait short after a single pump.
  EXPECT_FALSE(link().SendCommandWait(false, 1, CmdPower, 1));  // no box after a cancel
  EXPECT_LT(fakeNow() - start, 10);
  start = fakeNow();
  // The broadcast pause is cut short the same way, yet the call still reports success.
  EXPECT_TRUE(link().SendCommandWait(false, kBroadcastAddress, CmdPower, 1));
  EXPECT_LT(fakeNow() - start, 10);
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(SendWait, TimeOutBoxRules) {
  // A 40 ms waiting time keeps each time-out below short while the five calls above time out
  // without a box.
  form().Settings.User.CommWaitingTime = 40;
  driveClock(5);
  // Calls that never show the box.
  EXPECT_FALSE(link().SendDataWait(false, 1, false, CmdBoardSize, 0, Hex("02 06 00")));
  EXPECT_FALSE(link().SendFileBlockWait(false, 1, 0, 0, 0, QByteArray(512, 'x'), CmdFrameFileBlock));
  EXPECT_FALSE(link().SendSegmentWait(false, 1, 0, 1, Hex("01"), CmdScheduleBlock));
  EXPECT_FALSE(link().SendColorFormWait(false, 1, 0, CmdDisplayForm));
  EXPECT_FALSE(link().SendMessageWait(false, 1, false, 0, 3, 0));
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());

  // One board of the board list: the box; a group, or automatic mode: none.
  form().Settings.User.FlagMultiComm = 1;
  form().Run.BoardCount = 2;
  // Items 0 and 1 are the two boards and item 2 is a group; index 1 chooses a single board.
  form().cbSign->addItems({"Board A", "Board B", "Group1"});
  form().cbSign->setCurrentIndex(1);
  testenv::QueueAnswer(MessageYes);
  EXPECT_FALSE(link().SendCommandWait(false, 1, CmdPower, 1));
  testenv::QueueAnswer(MessageYes);
  EXPECT_FALSE(link().SendDataWait(false, 1, true, CmdSetClock, 0, Hex("24 01 01 01 00 00 00")));
  testenv::QueueAnswer(MessageYes);
  EXPECT_FALSE(link().SendMessageWait(false, 1, true, 0, 3, 1));
  // One box per call, each answered by the Yes queued just before it.
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 3u);
  form().cbSign->setCurrentIndex(2);
  // With the group chosen, no box appears, so no answer is queued.
  EXPECT_FALSE(link().SendCommandWait(false, 1, CmdPower, 1));
  form().cbSign->setCurrentIndex(0);
  // Automatic receive mode suppresses the box even for a single board.
  form().Settings.Main.ReceiveAuto = 1;
  EXPECT_FALSE(link().SendCommandWait(false, 1, CmdPower, 1));
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(SendWait, ReplyDuringTheWaitEndsItAndCrcFailureIsNoted) {
  form().Settings.User.FlagCrcPacket = 1;
  frame::Options o;
  o.Crc = true;
  QByteArray bad = frame::Build(o, 1, CmdPower, Hex("06"));
  // Flipping bits in the byte before the closing 10 03 keeps the frame well formed while making
  // its check fail.
  bad[bad.size() - 3] = static_cast<char>(bad[bad.size() - 3] ^ 0x55);
  // The reply is parsed 5 ms into the wait, so it arrives while SendCommandWait is pumping.
  QTimer::singleShot(5, form_.get(), [&] { parse(bad); });
  // The reply still ends the wait with success; the CRC failure is only counted and logged.
  EXPECT_TRUE(link().SendCommandWait(false, 1, CmdPower, 1));
  EXPECT_EQ(link().CrcFail, 1);
  EXPECT_TRUE(link().PacketLogText.startsWith(" 10 02 01 40 05 41 01 01 "));
  EXPECT_TRUE(link().PacketLogText.contains("\t Receive : 10 02 01 40 04 41 06 "));
  EXPECT_TRUE(link().PacketLogText.endsWith("10 03 [CRC FAIL]"));

  // The next call starts from a cleared state.
  QTimer::singleShot(5, form_.get(), [&] { parse(frame::Build(o, 1, CmdPower, Hex("06"))); });
  EXPECT_TRUE(link().SendCommandWait(false, 1, CmdPower, 1));
  // CrcFail and the log are reset at the start of each call, so the good reply leaves no trace of
  // the earlier failure.
  EXPECT_EQ(link().CrcFail, 0);
  EXPECT_FALSE(link().PacketLogText.contains("CRC FAIL"));

  // WaitReply right after a reply returns after one pump.
  driveClock(1);
  const qint64 start = fakeNow();
  // The reply state left by the previous call makes this wait return almost at once.
  link().WaitReply(30);
  EXPECT_LE(fakeNow() - start, 3);  // one reading for the deadline, one pass
}

TEST_F(SendWait, ConnectWaitCountsDownInTheServerTextDialog) {
  QStringList texts;
  // Each countdown text is collected, and the busy flag must be set whenever the hook runs.
  link().Hooks.ConnectCountdown = [&](const QString& t) {
    texts << t;
    EXPECT_EQ(form().Run.ConnectWaitBusy, 1);
  };
  driveClock(50);
  link().WaitConnect(25000);
  ASSERT_GE(texts.size(), 26);
  // The countdown shows the remaining seconds of the 25000 ms wait, from 25 down to 1, and ends
  // with a different final text.
  EXPECT_EQ(texts.first(), "0 (25)");
  EXPECT_EQ(texts[1], "0 (24)");
  EXPECT_EQ(texts[texts.size() - 2], "0 (1)");
  EXPECT_EQ(texts.last(), "20");
  EXPECT_EQ(form().Run.ConnectWaitBusy, 0);
}

TEST_F(SendWait, WaitWhileConnectingEndsWithTheConnectWait) {
  form().Run.ConnectWaitBusy = 1;
  // A real timer and Tick::Now are used here; the flag cleared after 20 ms must end the wait well
  // before its 5000 ms limit.
  QTimer::singleShot(20, form_.get(), [&] { form().Run.ConnectWaitBusy = 0; });
  const qint64 start = Tick::Now();
  link().WaitWhileConnecting(5000);
  EXPECT_LT(Tick::Now() - start, 2000);
}

TEST_F(SendWait, DelayIgnoresAbortFlag) {
  form().Run.AbortFlag = 1;
  driveClock(10);
  const qint64 start = fakeNow();
  // Unlike the send waits, DelayMs runs its full length despite the abort flag.
  link().DelayMs(500);
  EXPECT_GE(fakeNow() - start, 500);
}

TEST_F(SendWait, WritersLogTheirFrames) {
  // Shortened dumps for the third segment, file block and firmware block on.
  link().SendSegmentPacket(false, 0, 1, 5, QByteArray(40, '\x11'), CmdScheduleBlock);
  EXPECT_FALSE(link().PacketLogText.contains('~'));
  link().SendSegmentPacket(false, 0, 2, 5, QByteArray(40, '\x11'), CmdScheduleBlock);
  // Expected size: 1 leading space, 21 bytes of three characters each, "~ ", and "10 03 " (6
  // characters).
  EXPECT_TRUE(link().PacketLogText.endsWith("~ 10 03 "));
  EXPECT_EQ(link().PacketLogText.size(), 1 + 21 * 3 + 2 + 6);
  link().SendFileBlockPacket(false, 0, 0, 1, 9, QByteArray(512, 'x'), CmdFrameFileBlock);
  EXPECT_FALSE(link().PacketLogText.contains('~'));
  // Block index 2 is the first shortened file block; index 1 is dumped in full.
  link().SendFileBlockPacket(false, 0, 0, 2, 9, QByteArray(512, 'x'), CmdFrameFileBlock);
  EXPECT_TRUE(link().PacketLogText.contains('~'));
  link().SendDataPacket(false, 0, CmdFirmwareBlock, 2, QByteArray(100, 'x'));
  EXPECT_TRUE(link().PacketLogText.contains('~'));
  // A firmware block at index 0 is logged in full again.
  link().SendDataPacket(false, 0, CmdFirmwareBlock, 0, QByteArray(100, 'x'));
  EXPECT_FALSE(link().PacketLogText.contains('~'));
  // Without the packet log the text stays as it was.
  form().Settings.User.FlagPacketLogView = 0;
  link().PacketLogText = "kept";
  link().SendCommandPacket(false, 0, CmdReset, 0);
  EXPECT_EQ(link().PacketLogText, "kept");
}

}  // namespace

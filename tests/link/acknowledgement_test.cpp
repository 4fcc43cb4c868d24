// The acknowledgement check: whether the last reply acknowledged a command, for every way a
// reply can fall short (none, refused, another code, a bad CRC), and that each send forgets it.
#include <gtest/gtest.h>

#include <QTimer>

#include "linkfixture.h"

namespace {

using linktest::Hex;

class Acknowledgement : public linktest::LinkTest {
 protected:
  // Sends CmdPower to address 1 while the reply arrives during the wait.
  bool sendWithReply(const QByteArray& reply) {
    QTimer::singleShot(5, form_.get(), [this, reply] { parse(reply); });
    return link().SendCommandWait(false, 1, CmdPower, 1);
  }
};

TEST(AcknowledgedCommands, TheCommandsAnsweredWithAnAcknowledgement) {
  for (uint8_t c : {CmdPower, CmdSetClock, CmdBell, CmdTestPattern, CmdDisplayType, CmdBrightness, CmdDisplayRun,
                    CmdPowerSchedule, CmdBoardSize, CmdReset, CmdConnectTest, CmdSetAddress})
    EXPECT_TRUE(IsAcknowledgedCommand(c)) << int(c);
  for (uint8_t c : {CmdReadClock, CmdReadLightSensor, CmdReadVersion, CmdReadTemperature, CmdReadIOState,
                    CmdStatusQuery, CmdFrameFileBlock})
    EXPECT_FALSE(IsAcknowledgedCommand(c)) << int(c);
}

TEST_F(Acknowledgement, ReplyByReply) {
  form().Settings.User.CommWaitingTime = 500;
  frame::Options plain;
  frame::Options crc;
  crc.Crc = true;
  QByteArray badCrc = frame::Build(crc, 1, CmdPower, Hex("06"));
  badCrc[badCrc.size() - 3] = static_cast<char>(badCrc[badCrc.size() - 3] ^ 0x55);
  struct Case {
    const char* what;
    bool crcOn;
    QByteArray reply;
    bool acknowledged;
  };
  const Case cases[] = {
      {"ACK", false, frame::Build(plain, 1, CmdPower, Hex("06")), true},
      {"NAK", false, frame::Build(plain, 1, CmdPower, Hex("15")), false},
      {"NAK with more data", false, frame::Build(plain, 1, CmdPower, Hex("15 06")), false},
      {"another byte", false, frame::Build(plain, 1, CmdPower, Hex("07")), true},
      {"another command's reply", false, frame::Build(plain, 1, CmdTestPattern, Hex("06")), false},
      {"ACK with its CRC", true, frame::Build(crc, 1, CmdPower, Hex("06")), true},
      {"ACK with a bad CRC", true, badCrc, false},
  };
  for (const Case& c : cases) {
    form().Settings.User.FlagCrcPacket = c.crcOn ? 1 : 0;
    // Any complete reply ends the wait with success; only the check tells a refusal.
    EXPECT_TRUE(sendWithReply(c.reply)) << c.what;
    EXPECT_EQ(link().LastReplyAcknowledged(CmdPower), c.acknowledged) << c.what;
  }
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(Acknowledgement, EverySendForgetsTheLastReply) {
  form().Settings.User.CommWaitingTime = 30;
  ASSERT_TRUE(sendWithReply(frame::Build(frame::Options{}, 1, CmdPower, Hex("06"))));
  EXPECT_TRUE(link().LastReplyAcknowledged(CmdPower));
  EXPECT_EQ(link().LastReplyCommand, CmdPower);
  EXPECT_EQ(link().LastReplyAck, kAckByte);

  // A silent board: the old acknowledgement does not carry over.
  testenv::QueueAnswer(MessageYes);
  EXPECT_FALSE(link().SendCommandWait(false, 1, CmdPower, 1));
  EXPECT_FALSE(link().LastReplyAcknowledged(CmdPower));
  EXPECT_EQ(link().LastReplyCommand, 0);
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
}

TEST_F(Acknowledgement, SendsThatAwaitNoReply) {
  EXPECT_TRUE(link().AwaitsReply(1));
  EXPECT_FALSE(link().AwaitsReply(kBroadcastAddress));
  form().Settings.User.FlagReplyPacket = 1;
  EXPECT_FALSE(link().AwaitsReply(1));
}

}  // namespace

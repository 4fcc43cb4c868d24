// Send-and-wait against the board emulator over loopback TCP and a socat pseudo-terminal pair.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTimer>

#include "linkfixture.h"
#include "platform/serialport.h"
#include "support/boardemulator.h"

namespace {

using linktest::Hex;
using testenv::BoardEmulator;

// Each BoardLink test runs once over loopback TCP and once over the pseudo-terminal pair.
enum class Transport { Tcp, Pty };

class BoardLink : public linktest::LinkTest, public testing::WithParamInterface<Transport> {
 protected:
  void SetUp() override {
    linktest::LinkTest::SetUp();
    // If the base SetUp failed there is no link to configure, so the emulator is not created.
    if (HasFatalFailure()) return;
    emulator_ = std::make_unique<BoardEmulator>(options());
    if (tcp()) {
      ASSERT_TRUE(emulator_->listenTcp());
      link().ClientSocket1.setAddress("127.0.0.1");
      link().ClientSocket1.setPort(emulator_->tcpPort());
    } else {
      QString error;
      ASSERT_TRUE(pty_.start(&error)) << error.toStdString();
      ASSERT_TRUE(emulator_->openSerial(pty_.boardEnd()));
      link().ComPort1.setPort(pty_.programEnd());
      link().ComPort1.setBaudRate(9600);
      link().ComPort1.onNotice = [this](const QString& text) { notices_ << text; };
    }
  }
  void TearDown() override {
    // Both link ends are closed before the emulator is destroyed.
    link().ClientSocket1.close();
    link().ComPort1.close();
    emulator_.reset();
    linktest::LinkTest::TearDown();
  }
  bool tcp() const { return GetParam() == Transport::Tcp; }
  // Applies options to the program's settings and to the board.
  void useOptions(int protocolKind, bool crc, bool dle, bool rs485) {
    auto& s = form().Settings;
    s.Main.ProtocolKind = protocolKind;
    s.User.FlagCrcPacket = crc;
    s.User.FlagDlePacket = dle;
    s.Main.RS485 = rs485;
    // The emulator reads options() after the settings change, so board and program agree on the
    // framing.
    emulator_->setOptions(options());
  }

  std::unique_ptr<BoardEmulator> emulator_;
  testenv::PtyPair pty_;
  QStringList notices_;
};

INSTANTIATE_TEST_SUITE_P(Transports, BoardLink, testing::Values(Transport::Tcp, Transport::Pty),
                         [](const testing::TestParamInfo<Transport>& i) {
                           return std::string(i.param == Transport::Tcp ? "Tcp" : "Pty");
                         });

TEST_P(BoardLink, EveryCallGetsItsReplyInEveryOptionCombination) {
  const QByteArray clock = Hex("24 10 16 03 14 05 09");
  const QByteArray block(512, '\x10');
  link().EmergencyMessage.Command = CmdEmergencyMessage;
  link().EmergencyMessage.Header = {1, 2, 0x10, 4, 5, 6, 7, 8, 9, 10, 11};
  link().EmergencyMessage.Colors = Hex("01 02 10");
  link().EmergencyMessage.Data = Hex("41 10 42");
  link().ColorForm.fill(0x10);
  // The four low bits select protocol kind, CRC, DLE stuffing and RS485, covering all 16
  // combinations. Each payload contains 0x10 bytes so stuffing is exercised wherever it applies.
  for (int bits = 0; bits < 16; ++bits) {
    useOptions(bits & 1, bits & 2, bits & 4, bits & 8);
    const std::string combo = "options " + std::to_string(bits);
    emulator_->clearFrames();
    ASSERT_TRUE(link().SendCommandWait(tcp(), 3, CmdPower, 1)) << combo;
    ASSERT_TRUE(link().SendDataWait(tcp(), 3, true, CmdSetClock, 0, clock)) << combo;
    ASSERT_TRUE(link().SendMessageWait(tcp(), 3, true, 0, 3, 0)) << combo;
    ASSERT_TRUE(link().SendFileBlockWait(tcp(), 3, 1, 2, 300, block, CmdFrameFileBlock)) << combo;
    ASSERT_TRUE(link().SendSegmentWait(tcp(), 3, 0, 2, Hex("10 20 30"), CmdScheduleBlock)) << combo;
    // The colour form always travels in the DLE framing: sent here to boards of that framing.
    const bool dleFraming = (bits & 1) == 0;
    if (dleFraming) {
      ASSERT_TRUE(link().SendColorFormWait(tcp(), 3, 0, CmdDisplayForm)) << combo;
    }
    // Protocol kind 1 skips the colour form, leaving five frames instead of six.
    ASSERT_EQ(emulator_->frames().size(), dleFraming ? 6u : 5u) << combo;
    const auto& f = emulator_->frames();
    EXPECT_EQ(f[0].command, CmdPower);
    EXPECT_EQ(f[0].payload, Hex("01 01"));
    EXPECT_EQ(f[1].payload, clock);
    EXPECT_EQ(f[2].payload, QByteArray(reinterpret_cast<const char*>(link().EmergencyMessage.Header.data()), 11) +
                                Hex("01 02 10 41 10 42"));
    // The block call's arguments 1, 2 and 300 arrive as 01 2C (300), 00 02 (2), then 01 (1),
    // followed by the 512 data bytes.
    EXPECT_EQ(f[3].payload, Hex("01 2C 00 02 01") + block);
    // Segment index 2 and flag 0 precede the three data bytes.
    EXPECT_EQ(f[4].payload, Hex("02 00 10 20 30"));
    if (dleFraming) {
      EXPECT_EQ(f[5].payload.size(), 98);
    }
    for (const auto& fr : f) {
      EXPECT_EQ(fr.address, 3);
      EXPECT_TRUE(fr.crcOk);
      // With RS485 on, frames end in 0x05, otherwise 0x03. Stuffing appears only with DLE on, and
      // only on the power, clock and emergency-message frames.
      EXPECT_EQ(fr.endByte, (bits & 8) ? 0x05 : 0x03) << combo;
      EXPECT_EQ(fr.stuffed, (bits & 4) && (fr.command == CmdPower || fr.command == CmdSetClock ||
                                           fr.command == CmdEmergencyMessage));
    }
    EXPECT_EQ(link().CrcFail, 0);
  }
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  // All 16 combinations run over a single connection.
  EXPECT_EQ(emulator_->connectionCount(), 1);
}

TEST_P(BoardLink, SilentBoardTimesOutWhileTheWindowStaysLive) {
  emulator_->setMode(BoardEmulator::Mode::Silent);
  // The board never answers, so the call waits the full 500 ms. The 100 ms timer must tick at
  // least three times meanwhile, showing the event loop runs during the wait. The timeout box is
  // answered by the queued Yes.
  form().Settings.User.CommWaitingTime = 500;
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(100);
  testenv::QueueAnswer(MessageYes);
  const qint64 start = Tick::Now();
  EXPECT_FALSE(link().SendCommandWait(tcp(), 3, CmdStatusQuery, 0));
  const qint64 elapsed = Tick::Now() - start;
  EXPECT_GE(elapsed, 500);
  EXPECT_LT(elapsed, 2500);
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  EXPECT_EQ(emulator_->frames().size(), 1u);  // the board got it and kept quiet
}

TEST_P(BoardLink, AbortFromATimerEndsTheWaitAtOnce) {
  emulator_->setMode(BoardEmulator::Mode::Silent);
  form().Settings.User.CommWaitingTime = 20000;
  // AbortFlag, set by a timer after 100 ms, cuts a 20 s wait to under 1.5 s without a box.
  QTimer::singleShot(100, form_.get(), [&] { form().Run.AbortFlag = 1; });
  const qint64 start = Tick::Now();
  EXPECT_FALSE(link().SendCommandWait(tcp(), 3, CmdStatusQuery, 0));
  EXPECT_LT(Tick::Now() - start, 1500);
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_P(BoardLink, DroppedReplyTimesOutAndTheNextCallSucceeds) {
  form().Settings.User.CommWaitingTime = 300;
  // Only the first reply is withheld: that call times out, the next succeeds, and the board sees
  // both frames.
  emulator_->dropReplies(1);
  EXPECT_FALSE(link().SendDataWait(tcp(), 3, false, CmdBoardSize, 0, Hex("02 06 00")));
  EXPECT_TRUE(link().SendDataWait(tcp(), 3, false, CmdBoardSize, 0, Hex("02 06 00")));
  EXPECT_EQ(emulator_->frames().size(), 2u);
}

TEST_P(BoardLink, BoardRepliesReachTheirActions) {
  QString clock;
  // The clock-read hook receives the reply as text, whose date part starts "13-10-16 (". This is
  // checked with DLE off and on, CRC on both times.
  link().Hooks.ClockRead = [&](const QString& t) { clock = t; };
  emulator_->setReply(CmdReadClock, Hex("13 10 16 03 14 05 09"));
  for (bool dle : {false, true}) {
    useOptions(0, true, dle, false);
    clock.clear();
    ASSERT_TRUE(link().SendCommandWait(tcp(), 3, CmdReadClock, 0));
    EXPECT_TRUE(clock.startsWith("13-10-16 (")) << clock.toStdString();
    EXPECT_EQ(link().CrcFail, 0);
  }
}

TEST_P(BoardLink, ClosedConnectionIsReopenedByTheNextWrite) {
  if (!tcp()) GTEST_SKIP() << "a serial line has no connection to lose";
  form().Settings.User.CommWaitingTime = 300;
  // In Close mode the board drops the connection instead of answering. The loop waits up to 2 s
  // for the program to notice, and the next write must then reconnect, making two connections.
  emulator_->setMode(BoardEmulator::Mode::Close);
  EXPECT_FALSE(link().SendDataWait(true, 3, false, CmdBoardSize, 0, Hex("02 06 00")));
  emulator_->setMode(BoardEmulator::Mode::Answer);
  const qint64 deadline = Tick::Now() + 2000;
  while (link().ClientSocket1.isConnected() && Tick::Now() < deadline) ProcessMessages();
  EXPECT_TRUE(link().SendDataWait(true, 3, false, CmdBoardSize, 0, Hex("02 06 00")));
  EXPECT_EQ(emulator_->connectionCount(), 2);
}

TEST_P(BoardLink, ControlLinesAPseudoTerminalRefusesAreNotedNotFatal) {
  if (tcp()) GTEST_SKIP() << "serial only";
  // A pseudo-terminal refuses these modem-line settings, yet open still succeeds. Two sends
  // produce exactly two notices, DTR then RTS.
  link().ComPort1.setDtrControl(SerialPort::LineEnabled);
  link().ComPort1.setRtsControl(SerialPort::LineToggle);
  ASSERT_TRUE(link().ComPort1.open());
  form().Settings.Main.RS485 = 1;
  useOptions(0, false, false, true);
  EXPECT_TRUE(link().SendCommandWait(false, 3, CmdPower, 1));
  EXPECT_TRUE(link().SendCommandWait(false, 3, CmdPower, 0));
  EXPECT_EQ(emulator_->frames().size(), 2u);
  // A pseudo-terminal has no modem lines: each refusal is noted once per open.
  ASSERT_EQ(notices_.size(), 2);
  EXPECT_TRUE(notices_[0].contains("DTR"));
  EXPECT_TRUE(notices_[1].contains("RTS"));
}

TEST(SerialPortNames, ComNamesMapToLinuxDevices) {
  // The test main maps the COM names to a pseudo-terminal; these are the names without it.
  const QByteArray testPrefix = qgetenv("ORVELKAM_COM_DEVICE_PREFIX");
  // The prefix is removed for the first cases and set to /dev/ttyUSB for the second, then restored
  // for the rest of the run.
  qunsetenv("ORVELKAM_COM_DEVICE_PREFIX");
  const std::pair<const char*, const char*> cases[] = {
      {"COM1", "/dev/ttyS0"}, {"com3", "/dev/ttyS2"}, {"COM12", "/dev/ttyS11"}, {"COM0", "COM0"},
      {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"COMX", "COMX"}, {"/tmp/pty-board", "/tmp/pty-board"}};
  for (const auto& [name, path] : cases) EXPECT_EQ(SerialPort::devicePath(name), path) << name;
  qputenv("ORVELKAM_COM_DEVICE_PREFIX", "/dev/ttyUSB");
  EXPECT_EQ(SerialPort::devicePath("COM1"), "/dev/ttyUSB0");
  EXPECT_EQ(SerialPort::devicePath("/dev/ttyS1"), "/dev/ttyS1");
  qputenv("ORVELKAM_COM_DEVICE_PREFIX", testPrefix);
}

TEST(SerialPortOpen, AMissingDeviceFailsWithAReason) {
  SerialPort port;
  port.setPort("/nonexistent/ttyX");
  QString error;
  // The open must fail with a reason. Afterwards a write fails too, but close still reports
  // success.
  EXPECT_FALSE(port.open(&error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(port.write("x", true));
  EXPECT_TRUE(port.close());
}

class TcpRefused : public linktest::LinkTest {};

TEST_F(TcpRefused, ARefusedConnectionFailsQuietly) {
  // A port nobody listens on: the error is swallowed and the call times out.
  QTcpServer server;
  // Listening on port 0 gets a free port, and closing the server at once leaves it refusing
  // connections.
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  const quint16 port = server.serverPort();
  server.close();
  link().ClientSocket1.setAddress("127.0.0.1");
  link().ClientSocket1.setPort(port);
  // SvrCommOpenDly 300 and CommWaitingTime 100 bound the call. It must fail with the socket
  // inactive and TcpConnected still 0.
  form().Settings.User.SvrCommOpenDly = 300;
  form().Settings.User.CommWaitingTime = 100;
  form().Settings.Main.ReceiveAuto = 1;
  EXPECT_FALSE(link().SendCommandWait(true, 3, CmdPower, 1));
  EXPECT_FALSE(link().ClientSocket1.isActive());
  EXPECT_EQ(link().TcpConnected, 0);
}

TEST_F(TcpRefused, CancelledConnectDropsTheFrameQuietly) {
  // An address that does not answer at once: the cancelled connect wait ends after one pass
  // and the frame goes nowhere.
  link().ClientSocket1.setAddress("192.0.2.1");
  link().ClientSocket1.setPort(9);
  // AbortFlag is already set, so the connect wait ends at once, well within 500 ms. The frame is
  // still written to PacketLogText.
  form().Run.AbortFlag = 1;
  const qint64 start = Tick::Now();
  link().SendCommandPacket(true, 3, CmdPower, 1);
  EXPECT_LT(Tick::Now() - start, 500);
  EXPECT_FALSE(link().ClientSocket1.isConnected());
  EXPECT_TRUE(link().PacketLogText.startsWith(" 10 02 03 "));  // logged all the same
}

}  // namespace

// The relay server: blocks from TCP clients on loopback reach the board on a pseudo-terminal
// or over TCP unchanged; clients from other addresses are refused.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "link/relayserver.h"
#include "linkfixture.h"
#include "logreader.h"
#include "support/boardemulator.h"

namespace {

using linktest::Hex;
using linktest::LogEntries;
using linktest::LogTexts;
using testenv::BoardEmulator;

// A status query to board 0 in the DLE framing.
const QByteArray kStatusQuery = Hex("10 02 00 00 03 60 00 00 10 03");

// Runs the event loop through ProcessMessages until done() returns true or ms milliseconds pass.
// It then returns a fresh done(), so a condition that turns true on the last pass still counts. A
// predicate that always returns false makes it a fixed pause that lets pending socket and timer
// events run, as in the 100 ms waits below.
template <typename Done>
bool PumpUntil(Done done, int ms = 3000) {
  const qint64 deadline = Tick::Now() + ms;
  while (!done() && Tick::Now() < deadline) ProcessMessages();
  return done();
}

TEST(RelayAllowList, AddressesOfTheSetting) {
  // Blanks around entries are trimmed. Empty entries and the host name are dropped, and IPv6
  // entries are kept, so three of the five entries survive.
  const QList<QHostAddress> list = ParseAllowList(" 10.0.0.1 , 192.168.0.9,board.example,,::1 ");
  EXPECT_EQ(list, (QList<QHostAddress>{QHostAddress("10.0.0.1"), QHostAddress("192.168.0.9"), QHostAddress("::1")}));
  const QList<QHostAddress> local = ParseAllowList("127.0.0.1");
  EXPECT_TRUE(AddressAllowed(QHostAddress("127.0.0.1"), local));
  // The IPv4-mapped IPv6 form of an allowed IPv4 address is accepted as that address; a
  // neighbouring loopback address is not.
  EXPECT_TRUE(AddressAllowed(QHostAddress("::ffff:127.0.0.1"), local));
  EXPECT_FALSE(AddressAllowed(QHostAddress("127.0.0.2"), local));
  // An empty setting allows nothing, not even loopback, so a relay with no ServerAllowIP refuses
  // every client.
  EXPECT_FALSE(AddressAllowed(QHostAddress("127.0.0.1"), ParseAllowList("")));
}

// Every test on this fixture uses English texts, so log lines can be compared as literal strings.
class RelayTest : public linktest::LinkTest {
 protected:
  void SetUp() override {
    linktest::LinkTest::SetUp();
    linktest::UseEnglishTexts(form());
    auto& s = form().Settings;
    // With the packet log view off, the log pane holds only status lines, which keeps the expected
    // line lists short.
    s.User.FlagPacketLogView = 0;
    s.User.SvrCommErrMsg = 1;
    s.User.SvrCommOpenDly = 2000;
    // ServerAllowIP is loopback so the test's own clients are accepted. ServerPort 0 lets the
    // system choose a free port, which client() reads back from ServerSocket1.
    s.Main.ServerAllowIP = "127.0.0.1";
    s.Main.ServerPort = 0;  // any free port
  }
  void startRelay() {
    form().StartRelayServer();
    // The log is cleared only after the listener is confirmed, so each test's expected lines start
    // with the relay traffic alone.
    ASSERT_TRUE(form().LinkCtl.Relay && form().LinkCtl.Relay->IsListening());
    form().RichEditLog->clear();
  }
  std::unique_ptr<QTcpSocket> client() {
    // The client connects to the port the relay actually bound. A gtest ASSERT cannot be used in a
    // function that returns a value, so a failed connect is recorded with EXPECT and the socket is
    // still returned.
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress::LocalHost, form().LinkCtl.Relay->ServerSocket1.port());
    EXPECT_TRUE(PumpUntil([&] { return s->state() == QAbstractSocket::ConnectedState; }));
    return s;
  }
  // The board on the far end of a pseudo-terminal, as the single serial board.
  void serialBoard() {
    QString error;
    // The pseudo-terminal lives in the fixture, so its board end stays open for the whole test.
    // The emulator answers on the board end, and the program end becomes serial port 1 (ComKind
    // 0). BaudRate1 2 appears in the log below as 9,600bps.
    ASSERT_TRUE(pty_.start(&error)) << error.toStdString();
    board_ = std::make_unique<BoardEmulator>(options());
    ASSERT_TRUE(board_->openSerial(pty_.boardEnd()));
    form().Settings.Main.ComKind = 0;
    form().Settings.Main.PortUse1 = pty_.programEnd();
    form().Settings.Main.BaudRate1 = 2;
  }

  testenv::PtyPair pty_;
  std::unique_ptr<BoardEmulator> board_;
};

TEST_F(RelayTest, BlocksReachTheSerialBoardUnchangedInArrivalOrder) {
  serialBoard();
  // The board's status answer is parsed into BoardStatus. Only three of its fields are checked
  // below.
  board_->setReply(CmdStatusQuery, Hex("01 02 00 04 05 A0 06 07 08 09 0A 0B 0C 0D"));
  startRelay();
  auto first = client();
  auto second = client();
  first->write(kStatusQuery);
  first->flush();
  ASSERT_TRUE(board_->waitForFrames(1));
  EXPECT_EQ(board_->frames()[0].raw, kStatusQuery);
  // A relayed block sets AbortFlag to 1; ABlockEndsTheWaitOfARunningOperation relies on this.
  EXPECT_EQ(form().Run.AbortFlag, 1);
  // The board's answer goes to the reply parser, not to the client.
  ASSERT_TRUE(PumpUntil([&] { return link().BoardStatus[0] == 1; }));
  EXPECT_EQ(link().BoardStatus[1], 2);
  EXPECT_EQ(link().BoardStatus[4], 1);

  const QByteArray toBoard9 = Hex("10 02 09 00 03 60 00 00 10 03");
  second->write(toBoard9);
  second->flush();
  // The second block names board 9, yet it still reaches the single serial board byte for byte:
  // the relay does not filter by address.
  ASSERT_TRUE(board_->waitForFrames(2));
  EXPECT_EQ(board_->frames()[1].raw, toBoard9);
  // A fixed 100 ms pump gives any stray reply time to reach the clients before the test checks
  // that none arrived.
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(first->bytesAvailable() + second->bytesAvailable(), 0);

  // The expected log shows the port opened, the transfer, a CLOSE before the second block, then a
  // reopen, and the port is left open after the last block.
  const QString open = " " + pty_.programEnd() + " : 9,600bps, 8, 1, N - OPEN [OK]";
  const QString close = " " + pty_.programEnd() + " CLOSE : [OK]";
  EXPECT_EQ(LogTexts(form()), (QStringList{open, " Transfer [OK]", close, open, " Transfer [OK]"}));
  // A successful transfer line is black; the failure tests expect red.
  EXPECT_EQ(LogEntries(form())[1].colour, QColor(Qt::black));
  EXPECT_TRUE(link().ComPort1.isOpen());  // the relay leaves the link open
}

TEST_F(RelayTest, AMissingSerialPortDropsTheBlock) {
  form().Settings.Main.ComKind = 0;
  form().Settings.Main.PortUse1 = "/nonexistent/orvelkam-tty";
  startRelay();
  auto c = client();
  // The answer is queued before the write because the open failure shows a modal box, which would
  // otherwise wait for a click.
  testenv::QueueAnswer(MessageYes);  // the port's OPEN ERROR box
  c->write(kStatusQuery);
  c->flush();
  // Two lines are expected: the port's own failure line first, then the transfer result.
  ASSERT_TRUE(PumpUntil([&] { return LogTexts(form()).size() == 2; }));
  EXPECT_EQ(LogTexts(form()).last(), " Transfer [FAIL]");
  EXPECT_EQ(LogEntries(form()).back().colour, QColor(Qt::red));
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
}

TEST_F(RelayTest, AClientFromAnAddressNotAllowedIsClosedAtOnce) {
  serialBoard();
  // Neither allowed address is loopback, so the test client is refused as soon as it connects.
  form().Settings.Main.ServerAllowIP = "10.1.2.3, 192.168.7.7";
  startRelay();
  QTcpSocket c;
  c.connectToHost(QHostAddress::LocalHost, form().LinkCtl.Relay->ServerSocket1.port());
  c.write(kStatusQuery);  // sent once connected
  // The socket falls back to UnconnectedState when the relay closes it. The extra pause afterwards
  // lets any wrongly relayed bytes reach the board before the checks.
  ASSERT_TRUE(PumpUntil([&] { return c.state() == QAbstractSocket::UnconnectedState; }));
  PumpUntil([] { return false; }, 100);
  EXPECT_TRUE(board_->frames().empty());
  // A refused client neither sets AbortFlag nor writes to the board. It leaves one red line that
  // names its address and port.
  EXPECT_EQ(form().Run.AbortFlag, 0);
  const std::vector<linktest::LogEntry> log = LogEntries(form());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].text.startsWith(" IP:127.0.0.1, PORT:")) << log[0].text.toStdString();
  EXPECT_TRUE(log[0].text.endsWith(" Relay refused (ServerAllowIP) [FAIL]"));
  EXPECT_EQ(log[0].colour, QColor(Qt::red));
}

TEST_F(RelayTest, ATcpBoardGetsTheBlockOnceConnectedAndAnUnreachableOneFails) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  auto& m = form().Settings.Main;
  // ComKind 1 selects the TCP link to IPAddress:IPPort. Unlike the serial case, no OPEN line is
  // logged, only the transfer result.
  m.ComKind = 1;
  m.IPAddress = "127.0.0.1";
  m.IPPort = board.tcpPort();
  startRelay();
  auto c = client();
  c->write(kStatusQuery);
  c->flush();
  ASSERT_TRUE(board.waitForFrames(1));
  EXPECT_EQ(board.frames()[0].raw, kStatusQuery);
  ASSERT_TRUE(PumpUntil([&] { return !LogTexts(form()).isEmpty(); }));
  EXPECT_EQ(LogTexts(form()), QStringList{" Transfer [OK]"});

  // The board goes away: the block is kept for the reconnect, which fails.
  link().ClientSocket1.close();
  {
    // The probe server only reserves a free port. It closes when the scope ends, so a connect to
    // that port is refused at once rather than left to time out.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    link().ClientSocket1.setPort(probe.serverPort());
  }
  form().RichEditLog->clear();
  const qint64 start = Tick::Now();
  c->write(kStatusQuery);
  c->flush();
  ASSERT_TRUE(PumpUntil([&] { return !LogTexts(form()).isEmpty(); }));
  EXPECT_LT(Tick::Now() - start, 1500);  // a refused connect ends the wait early
  EXPECT_EQ(LogTexts(form()), QStringList{" Transfer [FAIL]"});
  EXPECT_EQ(LogEntries(form())[0].colour, QColor(Qt::red));
  // The board still has only the first frame, so the kept block never reached it.
  EXPECT_EQ(board.frames().size(), 1u);
}

TEST_F(RelayTest, ABlockEndsTheWaitOfARunningOperation) {
  serialBoard();
  startRelay();
  auto c = client();
  // The block is sent 100 ms after the wait below has started. The timer is parented to the form,
  // so it fires from the event loop that WaitReply keeps running.
  QTimer::singleShot(100, form_.get(), [&] {
    c->write(kStatusQuery);
    c->flush();
  });
  // Both flags are cleared so the wait starts clean. The test then shows that the relayed block,
  // not a reply, ends a 20-second wait within 3 seconds.
  form().Run.AbortFlag = 0;
  link().ReplyReceived = 0;
  const qint64 start = Tick::Now();
  link().WaitReply(20000);
  EXPECT_LT(Tick::Now() - start, 3000);
  EXPECT_EQ(form().Run.AbortFlag, 1);
  ASSERT_TRUE(board_->waitForFrames(1));
}

TEST_F(RelayTest, StartUpOpensTheRelayOnlyWhenConfiguredAndReportsABusyPort) {
  // Port taken: a red line and a notice; the program goes on without the relay.
  QTcpServer blocker;
  // Listening on any address at a system-chosen port makes that port busy for the relay's own
  // listen.
  ASSERT_TRUE(blocker.listen(QHostAddress::Any, 0));
  form().Settings.Main.ServerPort = blocker.serverPort();
  testenv::QueueAnswer(MessageYes);
  form().StartRelayServer();
  EXPECT_FALSE(form().LinkCtl.Relay->IsListening());
  const std::vector<linktest::LogEntry> log = LogEntries(form());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, " Data ServerPort is not open. - [FAIL]");
  EXPECT_EQ(log[0].colour, QColor(Qt::red));
  const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nData ServerPort is not open.\r\n");
  // The notice text is framed by CRLF pairs, and its width is two characters less than the bare
  // text.
  EXPECT_EQ(boxes[0].widthChars, QString("Data ServerPort is not open.").size() - 2);

  // The start-up: the relay with ReceiveData 2 only; the single serial board's link ("COM1",
  // the test main's pseudo-terminal) is opened.
  for (int receiveData : {1, 2}) {
    // The old window is destroyed before the ini file is written, and a new window is built
    // afterwards, so FormCreate of the new window starts from that file.
    form_.reset();
    writeFile("orvelkam.ini", "[Main]\r\nReceiveData=" + QByteArray::number(receiveData) +
                                  "\r\nServerPort=0\r\nLang=english\r\n");
    form_ = std::make_unique<TFormMain>();
    form().FormCreate();
    const bool relay = form().LinkCtl.Relay && form().LinkCtl.Relay->IsListening();
    // Only ReceiveData 2 starts the relay. ServerAllowIP falls back to loopback when the ini file
    // does not set it.
    EXPECT_EQ(relay, receiveData == 2);
    EXPECT_EQ(form().Settings.Main.ServerAllowIP, "127.0.0.1");
    EXPECT_TRUE(form().Link.ComPort1.isOpen());
    const QStringList lines = LogTexts(form());
    EXPECT_TRUE(lines.contains(" COM1 : 115,200bps, 8, 1, N - OPEN [OK]")) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.contains(" Data ServerPort is not open. - [OK]"), receiveData == 2);
    // Closing the window closes the serial port and the relay listener alike.
    form().CloseWithoutAsking();
    EXPECT_FALSE(form().Link.ComPort1.isOpen());
    EXPECT_FALSE(form().LinkCtl.Relay && form().LinkCtl.Relay->IsListening());
  }
}

}  // namespace

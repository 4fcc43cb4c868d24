// Opening and closing the link: serial over a pseudo-terminal, TCP to the board emulator on
// loopback, host names through a name server on loopback, and the log lines and boxes.
#include <gtest/gtest.h>

#include <QTcpServer>

#include "link/linkopen.h"
#include "linkfixture.h"
#include "logreader.h"
#include "support/boardemulator.h"
#include "support/dnsresponder.h"

namespace {

using linktest::LogEntries;
using linktest::LogTexts;
using testenv::BoardEmulator;

// Baud indexes 0 to 6 name the seven rates, and any index outside that range, such as 9 or -1,
// falls back to the 115,200 text. Text is matched exactly, so a padded, empty or non-numeric rate
// text also gives index 6.
TEST(LinkTexts, BaudIndexAndRateTexts) {
  const std::pair<int, const char*> rates[] = {{0, ": 2,400bps"},    {1, ": 4,800bps"},   {2, ": 9,600bps"},
                                               {3, ": 19,200bps"},   {4, ": 38,400bps"},  {5, ": 57,600bps"},
                                               {6, ": 115,200bps"},  {9, ": 115,200bps"}, {-1, ": 115,200bps"}};
  for (const auto& [index, text] : rates) EXPECT_EQ(BaudRateText(index), text) << index;
  // The numeric rate falls back the same way: index 9 gives the rate of index 6.
  EXPECT_EQ(BaudRateOfIndex(9), 115200);
  // No trimming takes place: " 9600" and "9600 " give 6, not 2.
  const std::pair<const char*, int> texts[] = {{"2400", 0},  {"4800", 1},  {"9600", 2},   {"19200", 3},
                                               {"38400", 4}, {"57600", 5}, {"115200", 6}, {" 9600", 6},
                                               {"9600 ", 6}, {"", 6},      {"abc", 6}};
  for (const auto& [text, index] : texts) EXPECT_EQ(BaudIndexOf(text), index) << '"' << text << '"';
  // The open text joins port, rate text, the fixed "8, 1, N" and the status; the " [OK]" suffix is
  // appended here by the caller.
  EXPECT_EQ(SerialOpenText("COM1", 2, "OPEN") + " [OK]", "COM1 : 9,600bps, 8, 1, N - OPEN [OK]");
}

// Opens and closes the link through the main window, with English texts, no packet log, failure
// messages on and a 300 ms open delay.
class LinkOpenTest : public linktest::LinkTest {
 protected:
  void SetUp() override {
    linktest::LinkTest::SetUp();
    linktest::UseEnglishTexts(form());
    auto& u = form().Settings.User;
    u.FlagPacketLogView = 0;
    u.SvrCommErrMsg = 1;
    u.SvrCommOpenDly = 300;
    // The name server variable is saved here and restored in TearDown so that the name server test
    // does not leave it set for later tests.
    oldDns_ = qgetenv("ORVELKAM_DNS_SERVER");
  }
  void TearDown() override {
    qputenv("ORVELKAM_DNS_SERVER", oldDns_);
    linktest::LinkTest::TearDown();
  }
  bool openSerial(const QString& port, int baudIndex = 2, const QString& prefix = QString()) {
    return form().OpenLink(false, port, baudIndex, 1, 0, "10.0.0.1", 5000, false, prefix);
  }
  bool openTcp(const QString& host, int port, bool dns = false, const QString& prefix = QString()) {
    return form().OpenLink(true, "COM9", 2, 0, 0, host, port, dns, prefix);
  }
  // Each check after this sees only the log lines written since.
  void clearLog() { form().RichEditLog->clear(); }
  // A loopback port nobody listens on.
  static quint16 closedPort() {
    // Listening on port 0 picks a free port; the server closes when probe goes out of scope, so
    // the port is free but nothing listens on it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
  }

  QByteArray oldDns_;
};

// With SvrCommErrMsg 0 only the first successful open logs its OPEN line and sets LinkOpenLogged
// to 1; later opens log just the CLOSE of the port they reopen, until SvrCommErrMsg 1 brings the
// OPEN line back.
TEST_F(LinkOpenTest, SerialOpenLinesFollowTheFirstOpenRule) {
  auto& u = form().Settings.User;
  u.SvrCommErrMsg = 0;
  // "COM1" is the test main's pseudo-terminal.
  ASSERT_TRUE(openSerial("COM1"));
  EXPECT_TRUE(link().ComPort1.isOpen());
  EXPECT_EQ(link().ComPort1.baudRate(), 9600);
  ASSERT_EQ(LogTexts(form()), QStringList{" COM1 : 9,600bps, 8, 1, N - OPEN [OK]"});
  EXPECT_EQ(LogEntries(form())[0].colour, QColor(Qt::black));
  EXPECT_EQ(form().LinkCtl.LinkOpenLogged, 1);

  // An open while the port is open closes it first; the second success stays silent.
  clearLog();
  // Index 9 opens at 115200, the same fallback the rate texts use.
  ASSERT_TRUE(openSerial("COM1", 9));
  EXPECT_EQ(link().ComPort1.baudRate(), 115200);
  EXPECT_EQ(LogTexts(form()), QStringList{" COM1 CLOSE : [OK]"});

  u.SvrCommErrMsg = 1;
  clearLog();
  ASSERT_TRUE(openSerial("COM1", 9));
  EXPECT_EQ(LogTexts(form()), (QStringList{" COM1 CLOSE : [OK]", " COM1 : 115,200bps, 8, 1, N - OPEN [OK]"}));

  // Opening TCP closes the TCP link, never the serial port; closing logs whether or not
  // anything was open.
  clearLog();
  testenv::QueueAnswer(MessageYes);
  EXPECT_FALSE(openTcp("127.0.0.1", closedPort()));
  EXPECT_TRUE(link().ComPort1.isOpen());
  // No TCP link was open, so its close line shows an empty IP and port 0.
  EXPECT_EQ(LogTexts(form()).front(), " IP:, PORT:0 CLOSE : [OK]");
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  clearLog();
  // Each close logs a line, even when the port is already closed.
  EXPECT_TRUE(form().CloseLink(false));
  EXPECT_TRUE(form().CloseLink(false));
  EXPECT_FALSE(link().ComPort1.isOpen());
  EXPECT_EQ(LogTexts(form()), (QStringList{" COM1 CLOSE : [OK]", " COM1 CLOSE : [OK]"}));
}

// The cases show that a red FAIL line is written whenever errMsg is 1, and that a box is shown
// only when errMsg is 1, autoMode is 0 and multi is not 1; multi 2 still shows the box.
TEST_F(LinkOpenTest, SerialFailureLinesAndBoxesByMode) {
  struct Case {
    int errMsg, multi, autoMode;
    bool line, box;
  };
  const Case cases[] = {
      {1, 0, 0, true, true}, {1, 1, 0, true, false}, {1, 0, 1, true, false},
      {1, 2, 0, true, true}, {0, 0, 0, false, false}, {0, 1, 1, false, false},
  };
  const QString port = "/nonexistent/orvelkam-tty";
  for (const Case& c : cases) {
    const std::string name = "errMsg " + std::to_string(c.errMsg) + " multi " + std::to_string(c.multi) +
                             " auto " + std::to_string(c.autoMode);
    form().Settings.User.SvrCommErrMsg = c.errMsg;
    form().Settings.User.FlagMultiComm = c.multi;
    form().Settings.Main.ReceiveAuto = c.autoMode;
    clearLog();
    // An answer is queued only for the cases that expect a box.
    if (c.box) testenv::QueueAnswer(MessageYes);
    EXPECT_FALSE(openSerial(port, 3, "Gate 1 : ")) << name;
    const std::vector<linktest::LogEntry> log = LogEntries(form());
    if (c.line) {
      ASSERT_EQ(log.size(), 1u) << name;
      // The prefix appears on the line only in multi mode 1.
      const QString prefix = c.multi == 1 ? "Gate 1 : " : "";
      EXPECT_EQ(log[0].text, prefix + " " + port + " : 19,200bps, 8, 1, N - OPEN [FAIL]") << name;
      EXPECT_EQ(log[0].colour, QColor(Qt::red));
    } else {
      EXPECT_TRUE(log.empty()) << name;
    }
    const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), c.box ? 1u : 0u) << name;
    if (c.box) {
      const QString hint = "Serial ports are open or will not open.";
      EXPECT_EQ(boxes[0].text, "\r\n" + port + " OPEN ERROR\r\n\r\n" + hint + "\r\n");
      // The text splits on "\r\n" into five lines: empty, the port line, empty, the hint and
      // empty.
      EXPECT_EQ(boxes[0].lineCount, 5);
      // The width is the hint's length plus two.
      EXPECT_EQ(boxes[0].widthChars, hint.size() + 2);
      EXPECT_EQ(boxes[0].buttonCount, 1);
      EXPECT_EQ(boxes[0].yesCaption, "Confirm");
    }
  }
  // No failed open sets LinkOpenLogged.
  EXPECT_EQ(form().LinkCtl.LinkOpenLogged, 0);
}

TEST_F(LinkOpenTest, TcpOpenAndCloseAgainstTheBoard) {
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  const QString endpoint = "IP:127.0.0.1, PORT:" + QString::number(board.tcpPort());
  // With FlagMultiComm 1 the prefix is written on the open line; the close line has none.
  form().Settings.User.FlagMultiComm = 1;
  ASSERT_TRUE(openTcp("127.0.0.1", board.tcpPort(), false, "Gate 1 : "));
  EXPECT_TRUE(link().ClientSocket1.isConnected());
  EXPECT_EQ(link().TcpConnected, 0);
  EXPECT_TRUE(link().SendCommandWait(true, 1, CmdPower, 1));
  EXPECT_TRUE(form().CloseLink(true));
  EXPECT_FALSE(link().ClientSocket1.isActive());
  EXPECT_EQ(LogTexts(form()), (QStringList{"Gate 1 :  " + endpoint + " Open [OK]", " " + endpoint + " CLOSE : [OK]"}));
  // One connection and one frame, the power command, reach the emulator.
  EXPECT_EQ(board.connectionCount(), 1);
  EXPECT_EQ(board.frames().size(), 1u);
}

TEST_F(LinkOpenTest, TcpConnectFailureBoxesAndCountsInAutomaticMode) {
  const quint16 port = closedPort();
  const QString endpoint = "IP:127.0.0.1, PORT:" + QString::number(port);
  testenv::QueueAnswer(MessageYes);
  EXPECT_FALSE(openTcp("127.0.0.1", port));
  EXPECT_EQ(LogTexts(form()), QStringList{" " + endpoint + " Open [FAIL]"});
  std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  const QString hint = "Check the LAN communication";
  EXPECT_EQ(boxes[0].text, "\r\nNot conneted\r\n\r\n" + hint + "\r\n");
  EXPECT_EQ(boxes[0].lineCount, 5);
  // Unlike the serial box, this width is the hint's length minus two.
  EXPECT_EQ(boxes[0].widthChars, hint.size() - 2);

  // Automatic mode: silent with SvrCommErrMsg 0, and the failure counter grows in its file.
  writeFile("Sys/RetryRun.ini", "[Server]\r\nServerCommFail=4\r\n");
  form().Settings.Main.ReceiveAuto = 1;
  form().Settings.User.SvrCommErrMsg = 0;
  form().Run.ServerCommFail = 0;
  clearLog();
  EXPECT_FALSE(openTcp("127.0.0.1", port));
  // With SvrCommErrMsg 0 in automatic mode a failed connect writes no line and shows no box.
  EXPECT_TRUE(LogTexts(form()).isEmpty());
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  EXPECT_EQ(form().Run.ServerCommFail, 5);
  EXPECT_TRUE(readFile("Sys/RetryRun.ini").contains("ServerCommFail=5"));
}

TEST_F(LinkOpenTest, HostNamesResolveThroughTheNameServer) {
  testenv::DnsResponder dns;
  ASSERT_TRUE(dns.start());
  // The resolver is pointed at the responder on loopback, which answers through a CNAME with the
  // loopback address.
  qputenv("ORVELKAM_DNS_SERVER", dns.serverText().toUtf8());
  dns.setAddresses({QHostAddress::LocalHost});
  dns.setCname(true);
  BoardEmulator board(options());
  ASSERT_TRUE(board.listenTcp());
  const QString port = QString::number(board.tcpPort());

  ASSERT_TRUE(openTcp("board.example", board.tcpPort(), true));
  // The host name is asked for once, and the socket connects to the resolved address.
  EXPECT_EQ(dns.questions(), QStringList{"board.example"});
  EXPECT_EQ(link().ClientSocket1.address(), "127.0.0.1");
  EXPECT_EQ(LogTexts(form()), QStringList{" IP:127.0.0.1, PORT:" + port + " Open [OK]"});
  EXPECT_EQ(board.connectionCount(), 1);

  // An answer without an address is a failed open: no connection, never 127.0.0.1.
  for (const auto mode : {testenv::DnsResponder::Mode::NoAddress, testenv::DnsResponder::Mode::WrongId}) {
    dns.setMode(mode);
    clearLog();
    testenv::QueueAnswer(MessageYes);
    EXPECT_FALSE(openTcp("board.example", board.tcpPort(), true));
    EXPECT_EQ(LogTexts(form()).last(), " IP:board.example, PORT:" + port + " Open [FAIL]");
    EXPECT_EQ(LogEntries(form()).back().colour, QColor(Qt::red));
    const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "\r\nCan't connect\r\n");
    // The text "\r\nCan't connect\r\n" splits into three lines: empty, the message and empty.
    EXPECT_EQ(boxes[0].lineCount, 3);
    EXPECT_EQ(boxes[0].widthChars, QString("Can't connect").size() - 2);
  }
  // Neither failed resolve reached the board: its only connection is the first open.
  EXPECT_EQ(board.connectionCount(), 1);
  EXPECT_FALSE(link().ClientSocket1.isActive());

  // In automatic mode a failed query is not counted as a failed connect.
  form().Settings.Main.ReceiveAuto = 1;
  form().Run.ServerCommFail = 0;
  EXPECT_FALSE(openTcp("board.example", board.tcpPort(), true));
  EXPECT_EQ(form().Run.ServerCommFail, 0);
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

}  // namespace

// Opening and closing the link to one board, and the relay server.
#include "link/linkopen.h"

#include <QApplication>
#include <QWidget>

#include <array>

#include "link/relayserver.h"
#include "platform/dnsquery.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

namespace {

constexpr std::array<int32_t, 7> kBaudRates = {2400, 4800, 9600, 19200, 38400, 57600, 115200};

// The server-text dialog's cancel-mode button, while that dialog is open.
void SetServerTextCancelEnabled(const TFormMain& form, bool enabled) {
  // Every top-level window is searched for a child named BtnCancelMode, so any such button in any
  // window is switched.
  if (!form.OpenServerTextDialog) return;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (QWidget* button = top->findChild<QWidget*>(QStringLiteral("BtnCancelMode"))) button->setEnabled(enabled);
}

// The one-button box of a failed open: shown only with SvrCommErrMsg, outside board-list mode
// and outside automatic mode.
void ShowOpenFailureBox(TFormMain& form, const QString& text, int widthChars, int lineCount) {
  // A return here shows no box at all; the logging helpers check SvrCommErrMsg separately.
  if (!form.Settings.User.SvrCommErrMsg || form.Settings.User.FlagMultiComm == 1 || form.Settings.Main.ReceiveAuto)
    return;
  ShowMessageForm(text, form.LangText("MessageButton04"), QString(), QString(), widthChars, lineCount, 1, Qt::black);
}

void LogOpenFailure(TFormMain& form, const QString& prefix, const QString& text) {
  if (form.Settings.User.SvrCommErrMsg) form.AddCommLog(prefix, text, Qt::red);
}

// The first successful open is always logged; later ones are logged only while SvrCommErrMsg is
// on.
void LogOpened(TFormMain& form, const QString& prefix, const QString& text) {
  if (form.LinkCtl.LinkOpenLogged && !form.Settings.User.SvrCommErrMsg) return;
  form.AddCommLog(prefix, text, Qt::black);
  form.LinkCtl.LinkOpenLogged = 1;
}

void FailTcpWithoutConnect(TFormMain& form, const QString& prefix, const QString& endpoint) {
  LogOpenFailure(form, prefix, endpoint + " Open [FAIL]");
  const QString text = form.LangText("LogMessage11");
  ShowOpenFailureBox(form, "\r\n" + text + "\r\n", static_cast<int>(text.size()) - 2, 3);
}

}  // namespace

// An index outside 0..6 falls back to 115200, the same rate as index 6.
int32_t BaudRateOfIndex(int baudIndex) {
  return (baudIndex >= 0 && baudIndex < static_cast<int>(kBaudRates.size())) ? kBaudRates[baudIndex] : 115200;
}

// Commas are inserted every three digits from the right, so index 6 gives ": 115,200bps" and index
// 2 gives ": 9,600bps".
QString BaudRateText(int baudIndex) {
  const QString digits = QString::number(BaudRateOfIndex(baudIndex));
  QString grouped;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += QLatin1Char(',');
    grouped += digits[i];
  }
  return ": " + grouped + "bps";
}

// Only the first six rates are compared, so "115200" and any unknown text both give index 6.
int32_t BaudIndexOf(const QString& rateText) {
  for (int i = 0; i < 6; ++i)
    if (rateText == QString::number(kBaudRates[i])) return i;
  return 6;
}

QString SerialOpenText(const QString& portName, int baudIndex, const QString& openWord) {
  return portName + " " + BaudRateText(baudIndex) + ", 8, 1, N - " + openWord;
}

QString TcpEndpointText(const QString& address, int32_t port) {
  return "IP:" + address + ", PORT:" + QString::number(port);
}

LinkControl::LinkControl() = default;
LinkControl::~LinkControl() = default;

bool TFormMain::OpenLink(bool isTcp, const QString& portName, int baudIndex, int dtrMode, int rtsMode,
                         const QString& host, int32_t tcpPort, bool useDns, const QString& logPrefix) {
  // Only the kind of link being opened is closed, because isTcp is passed on to CloseLink.
  if (Link.ComPort1.isOpen() || Link.ClientSocket1.isConnected()) CloseLink(isTcp);
  const QString prefix = Settings.User.FlagMultiComm == 1 ? logPrefix : QString();

  if (!isTcp) {
    Link.ComPort1.setPort(portName);
    Link.ComPort1.setBaudRate(BaudRateOfIndex(baudIndex));
    Link.ComPort1.setDtrControl(dtrMode);
    Link.ComPort1.setRtsControl(rtsMode);
    // Its close failed: the port is kept as it is.
    if (Link.ComPort1.isOpen()) return true;
    const QString head = SerialOpenText(Link.ComPort1.port(), baudIndex, LangText("LogMessage44"));
    if (Link.ComPort1.open()) {
      LogOpened(*this, prefix, head + " [OK]");
      return true;
    }
    LogOpenFailure(*this, prefix, head + " [FAIL]");
    const QString hint = LangText("Message46");
    ShowOpenFailureBox(*this, "\r\n" + Link.ComPort1.port() + " " + LangText("Message72") + "\r\n\r\n" + hint + "\r\n",
                       static_cast<int>(hint.size()) + 2, 5);
    return false;
  }

  // The address: the host itself, or the first address the name server gives for it.
  QString address = host;
  if (useDns) {
    Link.TcpConnected = 0;
    Link.ReplyReceived = 0;
    // The abort predicate lets a set Run.AbortFlag end the wait before the timeout.
    const dns::Result answer = DnsQuery::ResolveA(host, DnsQuery::ConfiguredServer(), DnsQuery::kTimeoutMs,
                                                  [this] { return Run.AbortFlag != 0; });
    if (!answer.ok()) {
      // No connect is tried: an answer without an address is as good as no answer.
      Link.TcpConnected = 0;
      FailTcpWithoutConnect(*this, prefix, TcpEndpointText(host, tcpPort));
      return false;
    }
    address = answer.address.toString();
  }
  // A connect left under way by an earlier open that timed out is given up first.
  if (Link.ClientSocket1.isActive() && !Link.ClientSocket1.isConnected()) Link.ClientSocket1.close();
  // The port range is checked first, so an out-of-range port never reaches setPort.
  if (tcpPort < 0 || tcpPort > 65535 || !Link.ClientSocket1.setAddress(address) ||
      !Link.ClientSocket1.setPort(tcpPort)) {
    FailTcpWithoutConnect(*this, prefix, TcpEndpointText(address, tcpPort));
    return false;
  }

  // TcpConnected is cleared before the open, so only a connection made during WaitConnect counts.
  // The cancel button is disabled for the whole wait.
  Link.TcpConnected = 0;
  Link.ClientSocket1.open();
  SetServerTextCancelEnabled(*this, false);
  Link.WaitConnect(Settings.User.SvrCommOpenDly);
  SetServerTextCancelEnabled(*this, true);
  const QString endpoint = TcpEndpointText(Link.ClientSocket1.address(), Link.ClientSocket1.port());
  if (!Link.TcpConnected) {
    if (Settings.Main.ReceiveAuto) {
      // The stored count is loaded before the increment, so the saved value builds on what is on
      // disk.
      LoadServerCommFail();
      ++Run.ServerCommFail;
      SaveServerCommFail();
    }
    LogOpenFailure(*this, prefix, endpoint + " Open [FAIL]");
    const QString first = LangText("Message47");
    const QString second = LangText("Message48");
    ShowOpenFailureBox(*this, "\r\n" + first + "\r\n\r\n" + second + "\r\n", static_cast<int>(second.size()) - 2, 5);
    return false;
  }
  // The flag is cleared again after a success, so the next open starts from 0.
  Link.TcpConnected = 0;
  LogOpened(*this, prefix, endpoint + " Open [OK]");
  return true;
}

// A TCP close always counts as OK, while a serial close reports what close returned. The line is
// logged whatever SvrCommErrMsg says.
bool TFormMain::CloseLink(bool isTcp) {
  QString text;
  bool ok = true;
  if (isTcp) {
    Link.ClientSocket1.close();
    text = TcpEndpointText(Link.ClientSocket1.address(), Link.ClientSocket1.port()) + " " + LangText("LogMessage43");
  } else {
    ok = Link.ComPort1.close();
    text = Link.ComPort1.port() + " " + LangText("LogMessage43");
  }
  AddCommLog(QString(), text + (ok ? " : [OK]" : " : [FAIL]"), ok ? Qt::black : Qt::red);
  return ok;
}

// No log line is written, and the close results are ignored.
void TFormMain::CloseAllLinks() {
  Link.ComPort1.close();
  Link.ClientSocket1.close();
  if (LinkCtl.Relay) LinkCtl.Relay->Close();
}

void TFormMain::StartRelayServer() {
  const QString name = LangText("Message03");
  // The relay server is created on the first call and then reused by later calls.
  if (!LinkCtl.Relay) LinkCtl.Relay = std::make_unique<RelayServer>(this);
  QString error;
  const int32_t port = Settings.Main.ServerPort;
  // A port outside 0..65535 fails without Open being called; the error text is never shown.
  if (port >= 0 && port <= 65535 && LinkCtl.Relay->Open(static_cast<quint16>(port), &error)) {
    AddCommLog(QString(), name + " - [OK]", Qt::black);
    return;
  }
  AddCommLog(QString(), name + " - [FAIL]", Qt::red);
  ShowMessageForm("\r\n" + name + "\r\n", LangText("MessageButton04"), QString(), QString(),
                  static_cast<int>(name.size()) - 2, 3, 1, Qt::black);
}

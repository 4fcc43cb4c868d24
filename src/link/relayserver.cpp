/*
 * Forwards raw byte blocks from the relay server's TCP clients to the board link. A client whose
 * address is not in the comma-separated ServerAllowIP list is aborted and logged in red. Each read
 * sets the program's abort flag and queues its block. Unless a relay loop is already running, the
 * queued blocks are then forwarded in arrival order, over the client socket when ComKind is
 * nonzero and over the serial port otherwise. Every block's result is written to the communication
 * log.
 */
#include "link/relayserver.h"

#include <QTcpSocket>

#include "link/linkopen.h"
#include "platform/dnsquery.h"
#include "platform/tick.h"
#include "shell/tformmain.h"

QList<QHostAddress> ParseAllowList(const QString& text) {
  QList<QHostAddress> list;
  for (const QString& entry : text.split(QLatin1Char(','))) {
    QHostAddress address;
    if (address.setAddress(entry.trimmed())) list << address;
  }
  return list;
}

bool AddressAllowed(const QHostAddress& address, const QList<QHostAddress>& allowed) {
  for (const QHostAddress& a : allowed)
    if (a.isEqual(address, QHostAddress::TolerantConversion)) return true;
  return false;
}

RelayServer::RelayServer(TFormMain* owner) : owner_(owner) {
  connect(&ServerSocket1, &ServerSocket::clientConnect, this, &RelayServer::ServerSocket1ClientConnect);
  connect(&ServerSocket1, &ServerSocket::clientRead, this, &RelayServer::ServerSocket1ClientRead);
  connect(&ServerSocket1, &ServerSocket::clientError, this, &RelayServer::ServerSocket1ClientError);
}

RelayServer::~RelayServer() { ServerSocket1.disconnect(this); }

bool RelayServer::Open(quint16 port, QString* error) { return ServerSocket1.open(port, error); }

void RelayServer::Close() { ServerSocket1.close(); }

void RelayServer::ServerSocket1ClientConnect(QTcpSocket* client) {
  const QHostAddress peer = client->peerAddress();
  // The allow list is parsed again from the settings at each connection, so an edit applies to the
  // next client.
  if (AddressAllowed(peer, ParseAllowList(owner_->Settings.Main.ServerAllowIP))) return;
  QHostAddress shown = peer;
  bool isV4 = false;
  // An IPv4-mapped peer is logged in its dotted IPv4 form.
  if (const quint32 v4 = peer.toIPv4Address(&isV4); isV4) shown = QHostAddress(v4);
  // The port is taken before abort, because QTcpSocket reports no peer port once it is no longer
  // connected.
  const quint16 peerPort = client->peerPort();
  client->abort();
  owner_->AddCommLog(QString(), TcpEndpointText(shown.toString(), peerPort) + " Relay refused (ServerAllowIP) [FAIL]",
                     Qt::red);
}

void RelayServer::ServerSocket1ClientError(QTcpSocket* client, int errorCode) {
  // A client's socket error raises nothing in the program; its connection ends by itself.
  Q_UNUSED(client);
  Q_UNUSED(errorCode);
}

void RelayServer::ServerSocket1ClientRead(QTcpSocket* client) {
  // Whatever the program is doing with a board stops, so that the block has the link to itself.
  owner_->Run.AbortFlag = 1;
  const QByteArray block = client->readAll();
  if (block.isEmpty()) return;
  pending_.push_back(block);
  // busy_ prevents re-entry. A relay pumps events while it waits for a connection, so a read
  // arriving then only queues its block. The running loop forwards that block after the current
  // one, which keeps the blocks in order.
  if (busy_) return;
  busy_ = true;
  while (!pending_.empty()) {
    const QByteArray next = pending_.front();
    pending_.pop_front();
    RelayBlock(next);
  }
  busy_ = false;
}

bool RelayServer::RelayBlock(const QByteArray& block) {
  const bool done = owner_->Settings.Main.ComKind != 0 ? RelayOverTcp(block) : RelayOverSerial(block);
  if (done)
    owner_->AddCommLog(QString(), owner_->LangText("LogMessage04"), Qt::black);
  else
    owner_->AddCommLog(QString(), owner_->LangText("LogMessage03"), Qt::red);
  return done;
}

bool RelayServer::RelayOverTcp(const QByteArray& block) {
  LinkState& link = owner_->Link;
  ClientSocket& socket = link.ClientSocket1;
  if (!socket.isConnected()) {
    const MainSection& m = owner_->Settings.Main;
    // The address is set only when the socket has none and is not active; otherwise the address a
    // board operation left on it is reused.
    if (socket.address().isEmpty() && !socket.isActive()) {
      // No board operation has opened the link yet: the single board's address is used.
      QString address = m.IPAddress;
      if (m.DDNS) {
        const dns::Result answer = DnsQuery::ResolveA(m.IPAddress, DnsQuery::ConfiguredServer());
        if (!answer.ok()) return false;
        address = answer.address.toString();
      }
      // A port outside 0..65535, or an address or port the socket rejects, fails the block before
      // any connection is tried.
      if (m.IPPort < 0 || m.IPPort > 65535 || !socket.setAddress(address) || !socket.setPort(m.IPPort)) return false;
    }
    // The block waits for the connection (it is not handed to a socket that is not connected);
    // the abort this block raised does not end this wait.
    link.TcpConnected = 0;
    socket.open();
    owner_->Run.ConnectWaitBusy = 1;
    const qint64 deadline = Tick::Now() + owner_->Settings.User.SvrCommOpenDly;
    // The wait ends on the connect event, when the socket stops being active, when the program is
    // closing, or after SvrCommOpenDly ms.
    while (!link.TcpConnected && socket.isActive() && !owner_->Run.ClosingDone && Tick::Now() < deadline)
      ProcessMessages();
    owner_->Run.ConnectWaitBusy = 0;
    link.TcpConnected = 0;
    if (!socket.isConnected()) return false;
  }
  // The block counts as relayed only when sendBuf reports every byte written.
  return socket.sendBuf(block) == block.size();
}

bool RelayServer::RelayOverSerial(const QByteArray& block) {
  const MainSection& m = owner_->Settings.Main;
  // The serial link is opened with the single board's port settings; a failed open, or a port that
  // is still closed, fails the block.
  if (!owner_->OpenLink(false, m.PortUse1, m.BaudRate1, m.DTR1, m.RTS1, m.IPAddress, m.IPPort, m.DDNS != 0, QString()))
    return false;
  if (!owner_->Link.ComPort1.isOpen()) return false;
  return owner_->Link.ComPort1.write(block, false);
}

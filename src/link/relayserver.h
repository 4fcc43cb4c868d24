#pragma once
// The relay: a TCP server that passes every block a client sends, unchanged, to the single
// board's link, so that another system can talk to the board through the program. It neither
// frames nor checks the bytes and sends nothing back; the board's answers go to the reply
// parser like any other reply. Every block stops the board operation that is running.
// Only clients whose address is in the setting ServerAllowIP are served; any other client is
// closed at once.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>

#include "platform/serversocket.h"

class QTcpSocket;
class TFormMain;

// The addresses of a comma-separated list; blanks around entries are ignored, and so are
// entries that are not addresses.
QList<QHostAddress> ParseAllowList(const QString& text);
// True when address is in the list (an IPv4 address also matches its IPv6-mapped form).
bool AddressAllowed(const QHostAddress& address, const QList<QHostAddress>& allowed);

class RelayServer : public QObject {
 public:
  explicit RelayServer(TFormMain* owner);
  ~RelayServer() override;

  bool Open(quint16 port, QString* error);
  void Close();
  bool IsListening() const { return ServerSocket1.isActive(); }

  ServerSocket ServerSocket1;

  // The events of ServerSocket1.
  void ServerSocket1ClientConnect(QTcpSocket* client);
  void ServerSocket1ClientRead(QTcpSocket* client);
  void ServerSocket1ClientError(QTcpSocket* client, int errorCode);

  // Hands one block to the board link and logs the result; true when it was handed over.
  bool RelayBlock(const QByteArray& block);

 private:
  bool RelayOverTcp(const QByteArray& block);
  bool RelayOverSerial(const QByteArray& block);

  TFormMain* owner_;
  // Blocks that arrived while an earlier block was still being handed over (its connect wait
  // or a box of the serial open processes events); they follow in arrival order.
  std::deque<QByteArray> pending_;
  bool busy_ = false;
};

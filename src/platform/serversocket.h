#pragma once
// The TCP server of the relay: a QTcpServer on the user-interface thread. Its signals play the
// part of the server socket's client events (connect, read, error); each client's socket stays
// owned by the server and is freed after its connection ends.
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

class ServerSocket : public QObject {
  Q_OBJECT

 public:
  explicit ServerSocket(QObject* parent = nullptr);
  ~ServerSocket() override;

  // Listens on every interface on port (0: any free port); false with *error when it cannot.
  bool open(quint16 port, QString* error = nullptr);
  // Stops listening and drops every client.
  void close();
  bool isActive() const;
  // The port listened on (the chosen one when 0 was asked for).
  quint16 port() const;
  int clientCount() const;

 signals:
  // A client has connected. A handler may abort the client's socket at once.
  void clientConnect(QTcpSocket* client);
  // Bytes from a client are waiting.
  void clientRead(QTcpSocket* client);
  void clientError(QTcpSocket* client, int code);

 private:
  void accept();
  QTcpServer* server_;
};

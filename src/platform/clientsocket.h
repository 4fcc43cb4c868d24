#pragma once
// The TCP client of the board link: a QTcpSocket on the user-interface thread. It connects in
// the background; its signals play the part of the socket events (connect, read, error,
// disconnect).
#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

class ClientSocket : public QObject {
  Q_OBJECT

 public:
  explicit ClientSocket(QObject* parent = nullptr);
  ~ClientSocket() override;

  // Address and port are refused (false) while the socket is connecting or connected.
  bool setAddress(const QString& address);
  QString address() const { return address_; }
  bool setPort(int port);
  int port() const { return port_; }

  // Starts a connect in the background; a connect still under way is dropped first.
  void open();
  // Drops the connection (or the connect under way) at once.
  void close();
  bool isActive() const;
  bool isConnected() const;

  // Hands bytes to the connection; -1 when it is not connected.
  qint64 sendBuf(const QByteArray& bytes);
  qint64 receiveLength() const;
  QByteArray receiveBuf();

 signals:
  void connected();
  void readReady();
  void errorRaised(int code);
  void disconnected();

 private:
  QTcpSocket* socket_;
  QString address_;
  int port_ = 0;
};

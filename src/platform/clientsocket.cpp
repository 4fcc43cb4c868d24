/*
 * Wraps a QTcpSocket that is a Qt child of this object. Its connected, readyRead and disconnected
 * signals are forwarded unchanged, and its error is forwarded as an int code. Address and port are
 * only stored until open() hands them to connectToHost. Sending and receiving go straight to the
 * socket, and sendBuf refuses to send unless the socket is connected.
 */
#include "platform/clientsocket.h"

#include <QTcpSocket>

ClientSocket::ClientSocket(QObject* parent) : QObject(parent), socket_(new QTcpSocket(this)) {
  connect(socket_, &QTcpSocket::connected, this, &ClientSocket::connected);
  connect(socket_, &QTcpSocket::readyRead, this, &ClientSocket::readReady);
  connect(socket_, &QTcpSocket::errorOccurred, this,
          [this](QAbstractSocket::SocketError e) { emit errorRaised(static_cast<int>(e)); });
  connect(socket_, &QTcpSocket::disconnected, this, &ClientSocket::disconnected);
}

// Every socket signal aimed at this object is disconnected first, so the abort below cannot emit
// disconnected or an error into an object that is being destroyed.
ClientSocket::~ClientSocket() {
  socket_->disconnect(this);
  socket_->abort();
}

bool ClientSocket::setAddress(const QString& address) {
  if (isActive()) return false;
  address_ = address;
  return true;
}

bool ClientSocket::setPort(int port) {
  if (isActive()) return false;
  port_ = port;
  return true;
}

void ClientSocket::open() {
  if (socket_->state() != QAbstractSocket::UnconnectedState) socket_->abort();
  socket_->connectToHost(address_, static_cast<quint16>(port_));
}

void ClientSocket::close() { socket_->abort(); }

bool ClientSocket::isActive() const { return socket_->state() != QAbstractSocket::UnconnectedState; }

bool ClientSocket::isConnected() const { return socket_->state() == QAbstractSocket::ConnectedState; }

qint64 ClientSocket::sendBuf(const QByteArray& bytes) {
  if (!isConnected()) return -1;
  const qint64 n = socket_->write(bytes);
  // flush pushes the queued bytes toward the network without waiting; the return value is what
  // write accepted, or -1 when the write failed.
  socket_->flush();
  return n;
}

qint64 ClientSocket::receiveLength() const { return socket_->bytesAvailable(); }

QByteArray ClientSocket::receiveBuf() { return socket_->readAll(); }

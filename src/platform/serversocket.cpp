/*
 * Wraps a QTcpServer and turns each accepted socket's events into signals that name the client.
 * Accepted sockets stay children of the server, so close() and clientCount() find them by looking
 * up the server's direct children. A socket frees itself once it disconnects.
 */
#include "platform/serversocket.h"

#include <QTcpServer>
#include <QTcpSocket>

ServerSocket::ServerSocket(QObject* parent) : QObject(parent), server_(new QTcpServer(this)) {
  connect(server_, &QTcpServer::newConnection, this, &ServerSocket::accept);
}

ServerSocket::~ServerSocket() { close(); }

bool ServerSocket::open(quint16 port, QString* error) {
  if (server_->isListening()) return true;
  if (!server_->listen(QHostAddress::Any, port)) {
    if (error) *error = server_->errorString();
    return false;
  }
  return true;
}

void ServerSocket::close() {
  server_->close();
  // The connections to this object are dropped first, so aborting the socket emits no clientError.
  for (QTcpSocket* client : server_->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
    client->disconnect(this);
    client->abort();
    client->deleteLater();
  }
}

bool ServerSocket::isActive() const { return server_->isListening(); }

quint16 ServerSocket::port() const { return server_->serverPort(); }

int ServerSocket::clientCount() const {
  int n = 0;
  for (QTcpSocket* client : server_->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
    if (client->state() == QAbstractSocket::ConnectedState) ++n;
  return n;
}

void ServerSocket::accept() {
  // One newConnection signal can stand for several clients, so every pending one is taken.
  while (QTcpSocket* client = server_->nextPendingConnection()) {
    connect(client, &QTcpSocket::readyRead, this, [this, client] { emit clientRead(client); });
    connect(client, &QTcpSocket::errorOccurred, this,
            [this, client](QAbstractSocket::SocketError e) { emit clientError(client, static_cast<int>(e)); });
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    emit clientConnect(client);
    // A clientConnect handler may have aborted the socket; if so it is dropped here.
    if (client->state() != QAbstractSocket::ConnectedState) {
      client->disconnect(this);
      client->deleteLater();
    }
  }
}

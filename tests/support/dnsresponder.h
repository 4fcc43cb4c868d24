#pragma once
// A name server for tests: it listens on 127.0.0.1 (UDP, a free port), records the queries it
// gets and answers each as it is told: with addresses (optionally behind a CNAME record), with
// no address, with an error code, with a wrong id or question, or not at all.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

class QUdpSocket;

namespace testenv {

class DnsResponder : public QObject {
 public:
  enum class Mode { Answer, NoAddress, ServerError, WrongId, WrongQuestion, Silent, Truncated };

  DnsResponder();
  ~DnsResponder() override;

  bool start();
  quint16 port() const;
  // "127.0.0.1:port", for ORVELKAM_DNS_SERVER.
  QString serverText() const;

  void setMode(Mode mode) { mode_ = mode; }
  void setAddresses(const QList<QHostAddress>& addresses) { addresses_ = addresses; }
  // Puts a CNAME record before the address records.
  void setCname(bool on) { cname_ = on; }
  // Sends every answer twice: first from another socket (a foreign sender), then from itself.
  void setForeignFirst(bool on) { foreignFirst_ = on; }

  // The host names asked for, in order.
  const QStringList& questions() const { return questions_; }

  // The answer to one query by the current mode (empty when the server stays silent).
  QByteArray answer(const QByteArray& query) const;

 private:
  void readPending();

  QUdpSocket* socket_;
  QUdpSocket* foreign_;
  Mode mode_ = Mode::Answer;
  QList<QHostAddress> addresses_;
  bool cname_ = false;
  bool foreignFirst_ = false;
  QStringList questions_;
};

}  // namespace testenv

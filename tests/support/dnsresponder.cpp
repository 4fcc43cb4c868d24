/*
 * Answers DNS queries on a loopback UDP socket. Each datagram's question name is recorded, and an
 * answer is built by the current mode from the query's id and question. When asked, a copy with
 * one bit changed goes out first from a second socket.
 */
#include "support/dnsresponder.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace testenv {

namespace {

void PutBe16(QByteArray& m, uint16_t v) {
  m.append(static_cast<char>(v >> 8));
  m.append(static_cast<char>(v & 0xFF));
}

// The question's name as dotted text, and the offset past the question's type and class.
QString QuestionName(const QByteArray& query, qsizetype& end) {
  QString name;
  // The question starts after the 12-byte header; each label is a length byte followed by its
  // text, and a zero byte ends the name.
  qsizetype at = 12;
  while (at < query.size() && query[at] != 0) {
    const int len = static_cast<uint8_t>(query[at]);
    if (!name.isEmpty()) name += '.';
    name += QString::fromLatin1(query.mid(at + 1, len));
    at += 1 + len;
  }
  // Past the zero byte come 2 bytes of type and 2 of class, hence +1+4: for "a.b" the zero byte is
  // at 16 and end is 21.
  end = at + 1 + 4;
  return name;
}

}  // namespace

DnsResponder::DnsResponder() : socket_(new QUdpSocket(this)), foreign_(new QUdpSocket(this)) {
  connect(socket_, &QUdpSocket::readyRead, this, &DnsResponder::readPending);
}

DnsResponder::~DnsResponder() = default;

bool DnsResponder::start() {
  return socket_->bind(QHostAddress::LocalHost, 0) && foreign_->bind(QHostAddress::LocalHost, 0);
}

quint16 DnsResponder::port() const { return socket_->localPort(); }

QString DnsResponder::serverText() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

QByteArray DnsResponder::answer(const QByteArray& query) const {
  if (mode_ == Mode::Silent || query.size() < 12) return {};
  qsizetype end = 0;
  QuestionName(query, end);
  // The question's name, type and class, copied as they were asked.
  QByteArray question = query.mid(12, end - 12);
  if (mode_ == Mode::WrongQuestion) question = QByteArray("\x05" "other" "\x07" "example" "\x00\x00\x01\x00\x01", 19);

  QByteArray records;
  int count = 0;
  const QByteArray owner("\xC0\x0C", 2);  // the question's name
  if (mode_ == Mode::Answer || mode_ == Mode::NoAddress || mode_ == Mode::Truncated) {
    // A CNAME record (type 5, class 1, TTL 60 s) whose target is the label "real" followed by a
    // pointer to the question's name at offset 12.
    if (cname_ || mode_ == Mode::NoAddress) {
      const QByteArray target("\x04" "real" "\xC0\x0C", 7);
      records += owner;
      PutBe16(records, 5);
      PutBe16(records, 1);
      records += QByteArray("\x00\x00\x00\x3C", 4);
      PutBe16(records, static_cast<uint16_t>(target.size()));
      records += target;
      ++count;
    }
    if (mode_ != Mode::NoAddress) {
      for (const QHostAddress& a : addresses_) {
        records += owner;
        // Type 1 (A), class 1, TTL 60 s, then 4 bytes of IPv4 address, highest byte first.
        PutBe16(records, 1);
        PutBe16(records, 1);
        records += QByteArray("\x00\x00\x00\x3C", 4);
        PutBe16(records, 4);
        const quint32 v = a.toIPv4Address();
        for (int shift = 24; shift >= 0; shift -= 8) records += static_cast<char>((v >> shift) & 0xFF);
        ++count;
      }
    }
  }
  QByteArray m;
  const uint16_t id = static_cast<uint16_t>((static_cast<uint8_t>(query[0]) << 8) | static_cast<uint8_t>(query[1]));
  PutBe16(m, mode_ == Mode::WrongId ? static_cast<uint16_t>(id ^ 0x5A5A) : id);
  // 0x8180 marks a response with recursion desired and available; 0x8183 also sets response code
  // 3.
  PutBe16(m, mode_ == Mode::ServerError ? 0x8183 : 0x8180);
  // One question and count answer records, with no authority or additional records.
  PutBe16(m, 1);
  PutBe16(m, static_cast<uint16_t>(count));
  PutBe16(m, 0);
  PutBe16(m, 0);
  m += question;
  // A truncated answer ends inside its first record.
  m += mode_ == Mode::Truncated ? records.left(5) : records;
  return m;
}

void DnsResponder::readPending() {
  while (socket_->hasPendingDatagrams()) {
    const QNetworkDatagram d = socket_->receiveDatagram();
    qsizetype end = 0;
    if (d.data().size() >= 12) questions_ << QuestionName(d.data(), end);
    const QByteArray reply = answer(d.data());
    if (reply.isEmpty()) continue;
    if (foreignFirst_) {
      // A stranger's datagram with a different address in it.
      QByteArray fake = reply;
      // Flips the low bit of the last byte, which in Answer mode with addresses is the last
      // address's final byte.
      if (fake.size() >= 4) fake[fake.size() - 1] = static_cast<char>(fake[fake.size() - 1] ^ 0x01);
      foreign_->writeDatagram(fake, d.senderAddress(), d.senderPort());
    }
    // The real answer always follows, from the socket the query was sent to.
    socket_->writeDatagram(reply, d.senderAddress(), d.senderPort());
  }
}

}  // namespace testenv

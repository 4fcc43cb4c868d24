/*
 * Builds a single A-record query, sends it over UDP and checks the reply. The dns functions build
 * and parse messages without side effects, and DnsQuery adds a blocking send-and-wait. BuildQuery
 * makes the message. ResolveA sends it from an ephemeral port and takes the first datagram from
 * the server's address and port. ParseResponse compares that reply's id and question with the
 * exact query bytes that were sent before it takes an address. The server comes from
 * ORVELKAM_DNS_SERVER or from the first nameserver line of /etc/resolv.conf, and ParseDnsServer
 * reads either one.
 */
#include "platform/dnsquery.h"

#include <QFile>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QUdpSocket>
#include <QUrl>

#include "platform/tick.h"

namespace dns {

namespace {

constexpr int kHeaderSize = 12;

// Big-endian 16-bit read; callers first make sure that at + 1 lies inside m.
uint16_t Be16(const QByteArray& m, qsizetype at) {
  return static_cast<uint16_t>((static_cast<uint8_t>(m[at]) << 8) | static_cast<uint8_t>(m[at + 1]));
}

void PutBe16(QByteArray& m, uint16_t v) {
  m.append(static_cast<char>(v >> 8));
  m.append(static_cast<char>(v & 0xFF));
}

// Reads the name at offset (following compression pointers) as lower-case dotted text.
// next receives the offset just past the name where it starts. False when the name runs past
// the message, loops or has a label of a reserved kind.
bool ReadName(const QByteArray& m, qsizetype offset, QByteArray& name, qsizetype& next) {
  name.clear();
  qsizetype at = offset;
  bool jumped = false;
  // Each label and each pointer uses one hop, so the 64-hop limit also ends pointer loops, such as
  // a pointer to itself.
  for (int hops = 0; hops < 64; ++hops) {
    if (at >= m.size()) return false;
    const uint8_t len = static_cast<uint8_t>(m[at]);
    // A length byte with both top bits set is a compression pointer: its low six bits and the next
    // byte form a 14-bit offset from the message start. For example, C0 0C points to offset 12,
    // the first question name.
    if ((len & 0xC0) == 0xC0) {
      if (at + 1 >= m.size()) return false;
      // Only the first pointer sets next, because the name ends two bytes after that pointer in
      // the message; the labels it jumps to lie elsewhere.
      if (!jumped) next = at + 2;
      jumped = true;
      at = ((len & 0x3F) << 8) | static_cast<uint8_t>(m[at + 1]);
      continue;
    }
    // Top bits 01 or 10 mark reserved label kinds, which are refused.
    if ((len & 0xC0) != 0) return false;
    if (len == 0) {
      if (!jumped) next = at + 1;
      return true;
    }
    if (at + 1 + len > m.size()) return false;
    if (!name.isEmpty()) name.append('.');
    name.append(m.mid(at + 1, len).toLower());
    // Capping the dotted text at 255 bytes makes a long chain of labels fail early.
    if (name.size() > 255) return false;
    at += 1 + len;
  }
  return false;
}

struct Question {
  QByteArray name;
  uint16_t type = 0;
  uint16_t klass = 0;
};

// The first question of a message and the offset past it.
bool ReadQuestion(const QByteArray& m, Question& q, qsizetype& next) {
  qsizetype at = 0;
  // The question name starts right after the 12-byte header, and type and class take the four
  // bytes after it.
  if (!ReadName(m, kHeaderSize, q.name, at) || at + 4 > m.size()) return false;
  q.type = Be16(m, at);
  q.klass = Be16(m, at + 2);
  next = at + 4;
  return true;
}

}  // namespace

QString FirstNameServer(const QByteArray& resolvConf) {
  for (const QByteArray& raw : resolvConf.split('\n')) {
    QByteArray line = raw;
    // Both '#' and ';' start a comment that runs to the end of the line.
    if (const qsizetype hash = line.indexOf('#'); hash >= 0) line.truncate(hash);
    if (const qsizetype semi = line.indexOf(';'); semi >= 0) line.truncate(semi);
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.size() >= 2 && words[0] == "nameserver") return QString::fromLatin1(words[1]);
  }
  return QString();
}

QByteArray BuildQuery(uint16_t id, const QString& host) {
  QString name = host.trimmed();
  if (name.endsWith(QLatin1Char('.'))) name.chop(1);
  if (name.isEmpty()) return {};
  // toAce gives the ASCII form of an internationalised name, with xn-- labels, and is empty when
  // the name cannot be encoded.
  const QByteArray ace = QUrl::toAce(name);
  if (ace.isEmpty() || ace.size() > 253) return {};
  QByteArray m;
  PutBe16(m, id);
  // The header is id, flags, then four counts: one question and no answer, authority or additional
  // records.
  PutBe16(m, 0x0100);  // a standard query, recursion desired
  PutBe16(m, 1);       // one question
  PutBe16(m, 0);
  PutBe16(m, 0);
  PutBe16(m, 0);
  for (const QByteArray& label : ace.split('.')) {
    // An empty label comes from two dots in a row or a leading dot, e.g. "a..b".
    if (label.isEmpty() || label.size() > 63) return {};
    m.append(static_cast<char>(label.size()));
    m.append(label);
  }
  // The zero-length root label ends the name.
  m.append('\0');
  PutBe16(m, kTypeA);
  PutBe16(m, kClassIn);
  return m;
}

QString OutcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::Address: return QStringLiteral("address");
    case Outcome::NoAddress: return QStringLiteral("no address in the answer");
    case Outcome::ServerError: return QStringLiteral("server error");
    case Outcome::WrongId: return QStringLiteral("answer to another query");
    case Outcome::WrongQuestion: return QStringLiteral("answer to another question");
    case Outcome::Malformed: return QStringLiteral("malformed answer");
    case Outcome::BadName: return QStringLiteral("host name cannot be asked for");
    case Outcome::NoServer: return QStringLiteral("no name server");
    case Outcome::SocketError: return QStringLiteral("query not sent");
    case Outcome::TimedOut: return QStringLiteral("no answer");
    case Outcome::Cancelled: return QStringLiteral("cancelled");
  }
  return QString();
}

Result ParseResponse(const QByteArray& response, const QByteArray& query) {
  Result r;
  r.outcome = Outcome::Malformed;
  if (query.size() < kHeaderSize || response.size() < kHeaderSize) return r;
  if (Be16(response, 0) != Be16(query, 0)) {
    r.outcome = Outcome::WrongId;
    return r;
  }
  const uint16_t flags = Be16(response, 2);
  // Bit 0x8000 (QR) marks a response, and bits 11 to 14 hold the opcode, where zero is a standard
  // query.
  const bool isAnswer = (flags & 0x8000) != 0;
  const int opcode = (flags >> 11) & 0x0F;
  if (!isAnswer || opcode != 0) return r;
  const uint16_t qdCount = Be16(response, 4);
  const uint16_t anCount = Be16(response, 6);
  Question asked, repeated;
  qsizetype unused = 0, at = 0;
  if (!ReadQuestion(query, asked, unused)) return r;
  // A question count other than one means another question; exactly one question that cannot be
  // read is Malformed.
  if (qdCount != 1 || !ReadQuestion(response, repeated, at)) {
    r.outcome = qdCount == 1 ? Outcome::Malformed : Outcome::WrongQuestion;
    return r;
  }
  if (repeated.name != asked.name || repeated.type != asked.type || repeated.klass != asked.klass) {
    r.outcome = Outcome::WrongQuestion;
    return r;
  }
  // The low four bits are the response code; for example, 3 means the name does not exist.
  r.rcode = flags & 0x0F;
  if (r.rcode != 0) {
    r.outcome = Outcome::ServerError;
    return r;
  }
  // Each record is an owner name followed by 10 bytes: type, class, a 4-byte TTL and the 2-byte
  // data length, then the data. Records other than IN A, such as a CNAME ahead of the address, are
  // skipped by their data length.
  for (int i = 0; i < anCount; ++i) {
    QByteArray owner;
    if (!ReadName(response, at, owner, at) || at + 10 > response.size()) return r;
    const uint16_t type = Be16(response, at);
    const uint16_t klass = Be16(response, at + 2);
    const uint16_t rdLength = Be16(response, at + 8);
    at += 10;
    if (at + rdLength > response.size()) return r;
    if (type == kTypeA && klass == kClassIn) {
      // An IN A record whose data is not four bytes makes the whole answer Malformed; it is not
      // skipped.
      if (rdLength != 4) return r;
      const auto* p = reinterpret_cast<const uint8_t*>(response.constData() + at);
      r.address = QHostAddress((quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]);
      r.outcome = Outcome::Address;
      return r;
    }
    at += rdLength;
  }
  r.outcome = Outcome::NoAddress;
  return r;
}

}  // namespace dns

DnsServer ParseDnsServer(const QString& text) {
  DnsServer s;
  const QString t = text.trimmed();
  QString host = t;
  QString port;
  // "[::1]:5353" gives host ::1 and port 5353, while "[::1]" alone keeps the default port 53.
  if (t.startsWith(QLatin1Char('['))) {
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0) return s;
    host = t.mid(1, close - 1);
    const QString rest = t.mid(close + 1);
    if (!rest.isEmpty()) {
      if (!rest.startsWith(QLatin1Char(':'))) return s;
      port = rest.mid(1);
    }
  } else if (t.count(QLatin1Char(':')) == 1) {
    host = t.section(QLatin1Char(':'), 0, 0);
    port = t.section(QLatin1Char(':'), 1);
  }
  if (!port.isEmpty()) {
    bool ok = false;
    const uint n = port.toUInt(&ok);
    // A bad port, zero or over 65535, returns a server with no address, so the server is invalid
    // even when the host is fine.
    if (!ok || n == 0 || n > 65535) return s;
    s.port = static_cast<quint16>(n);
  }
  QHostAddress address;
  // A host name rather than a literal address fails setAddress, which leaves the server invalid.
  if (address.setAddress(host)) s.address = address;
  return s;
}

QString GetLocalDnsServer() {
  QFile f(QStringLiteral("/etc/resolv.conf"));
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return dns::FirstNameServer(f.readAll());
}

DnsServer DnsQuery::ConfiguredServer() {
  const QString over = qEnvironmentVariable("ORVELKAM_DNS_SERVER");
  // A blank variable is ignored. A set but unparsable one gives an invalid server and does not
  // fall back to resolv.conf.
  if (!over.trimmed().isEmpty()) return ParseDnsServer(over);
  return ParseDnsServer(GetLocalDnsServer());
}

dns::Result DnsQuery::ResolveA(const QString& host, const DnsServer& server, int timeoutMs,
                               const std::function<bool()>& cancelled) {
  dns::Result r;
  if (!server.valid()) {
    r.outcome = dns::Outcome::NoServer;
    return r;
  }
  // A random id lets ParseResponse tell an answer to some other query apart (WrongId).
  const auto id = static_cast<uint16_t>(QRandomGenerator::system()->generate() & 0xFFFF);
  const QByteArray query = dns::BuildQuery(id, host);
  if (query.isEmpty()) {
    r.outcome = dns::Outcome::BadName;
    return r;
  }
  QUdpSocket socket;
  // The socket binds to the wildcard address of the server's family so that it can reach the
  // server.
  const bool v6 = server.address.protocol() == QAbstractSocket::IPv6Protocol;
  if (!socket.bind(v6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0) ||
      socket.writeDatagram(query, server.address, server.port) != query.size()) {
    r.outcome = dns::Outcome::SocketError;
    return r;
  }
  // A negative time-out counts as zero: pending datagrams and cancellation are checked once, and
  // then the result is TimedOut.
  const qint64 deadline = Tick::Now() + std::max(0, timeoutMs);
  for (;;) {
    while (socket.hasPendingDatagrams()) {
      const QNetworkDatagram d = socket.receiveDatagram();
      // Datagrams from elsewhere are dropped and the wait goes on; TolerantConversion lets an
      // IPv4-mapped IPv6 sender equal an IPv4 server address.
      if (!d.isValid() || d.senderPort() != server.port ||
          !d.senderAddress().isEqual(server.address, QHostAddress::TolerantConversion))
        continue;
      // The first datagram from the server decides the result, even when it turns out to be
      // WrongId or Malformed.
      return dns::ParseResponse(d.data(), query);
    }
    if (cancelled && cancelled()) {
      r.outcome = dns::Outcome::Cancelled;
      return r;
    }
    if (Tick::Now() >= deadline) break;
    ProcessMessages();
  }
  r.outcome = dns::Outcome::TimedOut;
  return r;
}

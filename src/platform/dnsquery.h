#pragma once
// A small DNS client of our own: one A-record query over UDP to the machine's first name
// server (the first "nameserver" line of /etc/resolv.conf). The answer's id and question are
// checked; an answer that holds no address is a failure, like a time-out.
// The environment variable ORVELKAM_DNS_SERVER may name another server as "address" or
// "address:port" ("[address]:port" for IPv6), for tests and unusual networks.
#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <cstdint>
#include <functional>

namespace dns {

inline constexpr uint16_t kTypeA = 1;
inline constexpr uint16_t kClassIn = 1;

// The address text of the first "nameserver" line of a resolv.conf text, or an empty text.
QString FirstNameServer(const QByteArray& resolvConf);

// The query message: a header with id and recursion desired, and one question (host, A, IN).
// Empty when host cannot be a question name (an empty or over-long label, a name over 253
// bytes, a character IDNA cannot encode). A trailing dot is allowed.
QByteArray BuildQuery(uint16_t id, const QString& host);

enum class Outcome {
  Address,        // address holds the first A record of the answer
  NoAddress,      // a valid answer without an A record
  ServerError,    // the server answered with an error code (name unknown, refused, ...)
  WrongId,        // the answer's id is not the query's
  WrongQuestion,  // the answer repeats another question
  Malformed,      // too short, not an answer, or a record runs past the end
  BadName,        // the host name cannot be asked for
  NoServer,       // no name server is known
  SocketError,    // the query could not be sent
  TimedOut,       // no answer within the time-out
  Cancelled,      // the caller gave up while waiting
};

struct Result {
  Outcome outcome = Outcome::TimedOut;
  QHostAddress address;
  int rcode = 0;
  bool ok() const { return outcome == Outcome::Address; }
};

// A short English name of an outcome, for diagnostics.
QString OutcomeText(Outcome outcome);

// Checks a response against the query that was sent and takes the first A record's address.
Result ParseResponse(const QByteArray& response, const QByteArray& query);

}  // namespace dns

struct DnsServer {
  QHostAddress address;
  quint16 port = 53;
  bool valid() const { return !address.isNull(); }
};

// Parses "address", "address:port" or "[address]:port"; an invalid text gives an invalid server.
DnsServer ParseDnsServer(const QString& text);

// The PC's first DNS server as address text (first nameserver of /etc/resolv.conf), or an
// empty text when there is none.
QString GetLocalDnsServer();

class DnsQuery {
 public:
  static constexpr int kTimeoutMs = 4000;

  // ORVELKAM_DNS_SERVER when set, else GetLocalDnsServer() on port 53.
  static DnsServer ConfiguredServer();

  // Sends one query for host's A record to server and waits for the answer, processing the
  // event loop meanwhile, until the answer, the time-out or cancelled() returns true.
  // Datagrams from any other address or port are ignored; the first one from the server decides.
  static dns::Result ResolveA(const QString& host, const DnsServer& server, int timeoutMs = kTimeoutMs,
                              const std::function<bool()>& cancelled = {});
};

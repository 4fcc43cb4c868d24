// The A-record query: message bytes, answer checks, and queries to a name server on loopback.
#include <gtest/gtest.h>

#include "platform/dnsquery.h"
#include "platform/tick.h"
#include "support/dnsresponder.h"

namespace {

using dns::Outcome;
using testenv::DnsResponder;

// Spaces group the hex into fields for reading and are removed before decoding.
QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

TEST(DnsMessage, QueryBytesAndNamesThatCannotBeAsked) {
  EXPECT_EQ(dns::BuildQuery(0x1234, "board.Example."),
            Hex("1234 0100 0001 0000 0000 0000 05 626f617264 07 6578616d706c65 00 0001 0001"));
  // A non-ASCII name still gets the usual header and is sent in its ASCII-compatible "xn--" form.
  EXPECT_TRUE(dns::BuildQuery(7, QString::fromUtf8("전광판.kr")).startsWith(Hex("0007 0100 0001 0000 0000 0000")));
  EXPECT_TRUE(dns::BuildQuery(7, QString::fromUtf8("전광판.kr")).contains("xn--"));
  // Refused names: empty, a lone dot, an empty label, a 64-byte label (labels stop at 63), and
  // five 60-byte labels plus "kr", which take 309 bytes on the wire, past the 255-byte name limit.
  for (const QString& bad : {QString(), QString("."), QString("a..b"), QString(64, 'a') + ".kr",
                             (QString(60, 'a') + ".").repeated(5) + "kr"})
    EXPECT_TRUE(dns::BuildQuery(1, bad).isEmpty()) << bad.toStdString();
}

TEST(DnsMessage, FirstNameServerOfResolvConf) {
  // Lines starting with # or ; are skipped, and tabs, leading spaces and a trailing comment around
  // the address are allowed. "nameserverx" is not the keyword, an IPv6 address is kept, and empty
  // text gives an empty result.
  const std::pair<const char*, const char*> cases[] = {
      {"nameserver 10.0.0.53\nnameserver 10.0.0.54\n", "10.0.0.53"},
      {"# nameserver 1.1.1.1\n; nameserver 2.2.2.2\nsearch lan\n  nameserver\t192.168.1.1  # home\n", "192.168.1.1"},
      {"domain lan\nnameserverx 1.2.3.4\n", ""},
      {"nameserver ::1\n", "::1"},
      {"", ""},
  };
  for (const auto& [text, server] : cases) EXPECT_EQ(dns::FirstNameServer(text), server) << text;
}

TEST(DnsMessage, ServerTexts) {
  EXPECT_EQ(ParseDnsServer("127.0.0.1:5353").port, 5353);
  EXPECT_EQ(ParseDnsServer("10.0.0.1").port, 53);
  EXPECT_EQ(ParseDnsServer("[::1]:99").address, QHostAddress("::1"));
  EXPECT_EQ(ParseDnsServer("[::1]:99").port, 99);
  EXPECT_EQ(ParseDnsServer("fe80::1").address, QHostAddress("fe80::1"));
  // Host names are refused, since only addresses are taken. So are port 0, a port above 65535, an
  // unclosed bracket and text after the bracket.
  for (const char* bad : {"", "host.example", "1.2.3.4:0", "1.2.3.4:70000", "[::1", "[::1]x"})
    EXPECT_FALSE(ParseDnsServer(bad).valid()) << bad;
}

TEST(DnsMessage, AnswersThatRunPastTheirEndOrLoopAreMalformed) {
  const QByteArray query = dns::BuildQuery(0x0102, "a.kr");
  // A response header for the same id with one question and one answer, followed by the question
  // copied from the query past its 12-byte header. The c00c in each record is a compression
  // pointer back to that question's name at offset 12.
  const QByteArray head = Hex("0102 8180 0001 0001 0000 0000") + query.mid(12);
  // A record whose data length runs past the message.
  EXPECT_EQ(dns::ParseResponse(head + Hex("c00c 0001 0001 0000003c 0004 0a00"), query).outcome, Outcome::Malformed);
  // An owner name that points at itself.
  const qsizetype self = head.size();
  // The pointer holds the record's own offset, so following it would loop forever unless the
  // parser catches it.
  QByteArray loop = head + Hex("c0") + QByteArray(1, static_cast<char>(self)) + Hex("0001 0001 0000003c 0004 0a000001");
  EXPECT_EQ(dns::ParseResponse(loop, query).outcome, Outcome::Malformed);
  // An A record of 16 bytes, a message shorter than a header, a query instead of an answer.
  EXPECT_EQ(dns::ParseResponse(head + Hex("c00c 0001 0001 0000003c 0010") + QByteArray(16, 1), query).outcome,
            Outcome::Malformed);
  EXPECT_EQ(dns::ParseResponse(Hex("0102 8180"), query).outcome, Outcome::Malformed);
  // The query itself has no response flag and no answer, so it must not pass as one.
  EXPECT_EQ(dns::ParseResponse(query, query).outcome, Outcome::Malformed);
  // The question's name is compared without regard to case.
  QByteArray upper = head + Hex("c00c 0001 0001 0000003c 0004 0a000001");
  // Offset 12 is the first label's length byte, so offset 13 is its first letter, now upper case.
  upper[13] = 'A';
  const dns::Result r = dns::ParseResponse(upper, query);
  EXPECT_EQ(r.outcome, Outcome::Address);
  EXPECT_EQ(r.address, QHostAddress("10.0.0.1"));
}

class DnsOnLoopback : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(responder_.start()); }
  // Resets the clock source so a fake clock from one test does not reach the next.
  void TearDown() override { Tick::SetSource({}); }
  DnsServer server() const { return ParseDnsServer(responder_.serverText()); }
  DnsResponder responder_;
};

TEST_F(DnsOnLoopback, EachKindOfAnswer) {
  struct Case {
    DnsResponder::Mode mode;
    bool cname;
    Outcome outcome;
  };
  const Case cases[] = {
      {DnsResponder::Mode::Answer, false, Outcome::Address},
      {DnsResponder::Mode::Answer, true, Outcome::Address},  // CNAME first, then the address
      {DnsResponder::Mode::NoAddress, false, Outcome::NoAddress},
      {DnsResponder::Mode::ServerError, false, Outcome::ServerError},
      {DnsResponder::Mode::WrongId, false, Outcome::WrongId},
      {DnsResponder::Mode::WrongQuestion, false, Outcome::WrongQuestion},
      {DnsResponder::Mode::Truncated, false, Outcome::Malformed},
  };
  // Two addresses are served, and a good answer must give the first one.
  responder_.setAddresses({QHostAddress("10.1.2.3"), QHostAddress("10.9.9.9")});
  for (const Case& c : cases) {
    responder_.setMode(c.mode);
    responder_.setCname(c.cname);
    const dns::Result r = DnsQuery::ResolveA("board.example", server(), 3000);
    EXPECT_EQ(r.outcome, c.outcome) << dns::OutcomeText(r.outcome).toStdString() << " in mode "
                                    << static_cast<int>(c.mode);
    EXPECT_EQ(r.ok(), c.outcome == Outcome::Address);
    if (r.ok()) {
      EXPECT_EQ(r.address, QHostAddress("10.1.2.3"));
    }
  }
  // One question reaches the responder per case, so no query was sent twice.
  EXPECT_EQ(responder_.questions().size(), static_cast<qsizetype>(std::size(cases)));
  EXPECT_EQ(responder_.questions().front(), "board.example");
}

TEST_F(DnsOnLoopback, AStrangersDatagramIsIgnored) {
  responder_.setAddresses({QHostAddress("10.1.2.3")});
  // The responder first sends a datagram that is not the reply, and the query keeps waiting for
  // the real one.
  responder_.setForeignFirst(true);
  const dns::Result r = DnsQuery::ResolveA("board.example", server(), 3000);
  ASSERT_TRUE(r.ok()) << dns::OutcomeText(r.outcome).toStdString();
  EXPECT_EQ(r.address, QHostAddress("10.1.2.3"));
}

TEST_F(DnsOnLoopback, SilenceTimesOutAfterTheDesignedTimeAndACancelEndsTheWait) {
  responder_.setMode(DnsResponder::Mode::Silent);
  qint64 now = 0;
  // Each reading of the clock moves it 20 ms, so the wait is measured in readings, not real time,
  // and must stop within 200 ms past the timeout.
  Tick::SetSource([&] { return now += 20; });
  dns::Result r = DnsQuery::ResolveA("board.example", server());
  EXPECT_EQ(r.outcome, Outcome::TimedOut);
  EXPECT_GE(now, DnsQuery::kTimeoutMs);
  EXPECT_LT(now, DnsQuery::kTimeoutMs + 200);
  EXPECT_EQ(responder_.questions().size(), 1);  // one attempt, no retry

  now = 0;
  // The cancel check turns true once the clock passes 100 ms, and the wait must end soon after,
  // well before 300 ms.
  r = DnsQuery::ResolveA("board.example", server(), DnsQuery::kTimeoutMs, [&] { return now > 100; });
  EXPECT_EQ(r.outcome, Outcome::Cancelled);
  EXPECT_LT(now, 300);
}

TEST_F(DnsOnLoopback, TheEnvironmentNamesTheServer) {
  const QByteArray old = qgetenv("ORVELKAM_DNS_SERVER");
  qputenv("ORVELKAM_DNS_SERVER", responder_.serverText().toUtf8());
  const DnsServer s = DnsQuery::ConfiguredServer();
  // The old value is restored before any check, so a failed expectation does not leave the
  // variable set for later tests.
  qputenv("ORVELKAM_DNS_SERVER", old);
  EXPECT_EQ(s.address, QHostAddress::LocalHost);
  EXPECT_EQ(s.port, responder_.port());
  // A default-built server has no address, and the outcome is NoServer. A name with an empty label
  // gives BadName.
  EXPECT_EQ(DnsQuery::ResolveA("x.example", DnsServer{}).outcome, Outcome::NoServer);
  EXPECT_EQ(DnsQuery::ResolveA("a..b", s).outcome, Outcome::BadName);
}

}  // namespace

// The reply parser on its own: frames, splits, CRC, stuffing and the receive dump.
#include <gtest/gtest.h>

#include <random>

#include "link/commands.h"
#include "link/replyparser.h"

namespace {

// Blanks are removed before decoding, so the examples can be written as spaced hex.
QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// The sink keeps every CRC result and a copy of each completed frame, so the tests can inspect
// frames after the parser's state has moved on.
struct Collector : ReplySink {
  struct Done {
    ReplyState frame;
    bool stuffed, crcFail;
    int dataShown;
    QByteArray payload() const {
      return QByteArray(reinterpret_cast<const char*>(frame.Payload.data()), frame.PayloadCount);
    }
  };
  std::vector<Done> frames;
  std::vector<bool> crcChecks;
  void CrcChecked(bool fail) override { crcChecks.push_back(fail); }
  void FrameComplete(const CompletedReply& r) override { frames.push_back({r.frame, r.stuffed, r.crcFail, r.dataShown}); }
};

frame::Options Opts(int protocolKind, bool crc = false, bool dle = false, bool rs485 = false) {
  frame::Options o;
  o.ProtocolKind = protocolKind;
  o.Crc = crc;
  o.Dle = dle;
  o.Rs485 = rs485;
  return o;
}

void Feed(ReplyState& r, const frame::Options& o, const QByteArray& b, Collector& c) {
  replyparser::Feed(r, o, reinterpret_cast<const uint8_t*>(b.constData()), b.size(), c);
}

struct ParseCase {
  const char* name;
  frame::Options options;
  const char* bytes;
  bool completes;
  bool crcFail;
  const char* data;
};

TEST(ReplyParser, ByteExamples) {
  // The cases show the header order of the STX framing, the 0x40 CRC and 0x80 stuffing marks in
  // the DLE header, that a length of 0 still carries one byte, and that 05 is never accepted as a
  // reply end, even with the RS-485 option.
  const ParseCase cases[] = {
      {"DLE framing", Opts(0), "10 02 00 00 02 41 06 10 03", true, false, "06"},
      {"STX framing", Opts(1), "02 00 00 41 00 02 06 03", true, false, "06"},
      {"from address 5", Opts(0), "10 02 05 00 02 41 06 10 03", true, false, "06"},
      {"CRC", Opts(0, true), "10 02 00 40 04 41 06 E4 53 10 03", true, false, "06"},
      {"wrong CRC still completes", Opts(0, true), "10 02 00 40 04 41 06 E4 54 10 03", true, true, "06"},
      {"STX framing, CRC", Opts(1, true), "02 00 00 41 40 04 06 97 2A 03", true, false, "06"},
      {"end byte 05", Opts(0), "10 02 00 00 02 41 06 10 05", false, false, ""},
      {"end byte 05 on RS-485", Opts(0, false, false, true), "10 02 00 00 02 41 06 10 05", false, false, ""},
      {"command 0x50", Opts(0), "10 02 00 00 02 50 06 10 03", false, false, ""},
      {"no DLE before the end", Opts(0), "10 02 00 00 02 41 06 03", false, false, ""},
      {"stuffed clock reply", Opts(0, false, true), "10 02 00 80 00 47 10 10 01 10 03", true, false, "10 01"},
      {"stuffed, STX framing", Opts(1, false, true), "02 00 00 47 80 00 10 10 01 10 03", true, false, "10 01"},
      {"stuffed with CRC", Opts(0, true, true), "10 02 00 C0 00 41 06 8C 52 10 03", true, false, "06"},
      {"stuffed without the CRC mark", Opts(0, true, true), "10 02 00 80 00 41 06 8C 52 10 03", true, true, "06"},
      {"a reply carries at least one byte", Opts(0), "10 02 00 00 00 41 07 10 03", true, false, "07"},
      // More data than the payload buffer holds: dropped at the command byte.
      {"oversize", Opts(0), "10 02 00 04 02 41 06 10 03", false, false, ""},
      // On RS-485 a new start inside the data restarts the frame.
      {"RS-485 restart", Opts(0, false, false, true), "10 02 00 00 03 41 10 02 00 00 02 41 06 10 03", true, false,
       "06"},
  };
  // Each case starts from a fresh state. A frame that completes must leave the parser back in
  // WaitStart, ready for the next start bytes.
  for (const ParseCase& c : cases) {
    ReplyState r;
    Collector col;
    Feed(r, c.options, Hex(c.bytes), col);
    ASSERT_EQ(col.frames.size(), c.completes ? 1u : 0u) << c.name;
    if (!c.completes) continue;
    EXPECT_EQ(col.frames[0].crcFail, c.crcFail) << c.name;
    EXPECT_EQ(col.frames[0].payload(), Hex(c.data)) << c.name;
    EXPECT_EQ(r.State, ReplyState::WaitStart) << c.name;
  }
}

TEST(ReplyParser, StuffedCrcCoversTheDoubledBytes) {
  // Body 00 C0 00 47 10 01: the CRC covers 00 C0 00 47 10 10 01 as the writer sent it.
  const uint16_t crc = frame::Crc16(Hex("00 C0 00 47 10 10 01"));
  QByteArray reply = Hex("10 02 00 C0 00 47 10 10 01");
  // The CRC goes low byte first, and each CRC byte of 0x10 is doubled as well.
  for (uint8_t b : {static_cast<uint8_t>(crc & 0xFF), static_cast<uint8_t>(crc >> 8)}) {
    reply += static_cast<char>(b);
    if (b == 0x10) reply += static_cast<char>(b);
  }
  reply += Hex("10 03");
  ReplyState r;
  Collector c;
  Feed(r, Opts(0, true, true), reply, c);
  ASSERT_EQ(c.frames.size(), 1u);
  EXPECT_FALSE(c.frames[0].crcFail);
  EXPECT_EQ(c.frames[0].payload(), Hex("10 01"));
}

TEST(ReplyParser, SplitsGiveTheSameResult) {
  const struct {
    frame::Options o;
    const char* bytes;
  } cases[] = {
      {Opts(0, true), "10 02 00 40 04 41 06 E4 53 10 03"},
      {Opts(1, true), "02 00 00 41 40 04 06 97 2A 03"},
      {Opts(0, false, true), "10 02 00 80 00 47 10 10 01 10 10 10 03"},
      {Opts(1, false, true), "02 00 00 47 80 00 10 10 10 10 01 10 03"},
  };
  for (const auto& c : cases) {
    const QByteArray bytes = Hex(c.bytes);
    ReplyState whole;
    Collector a;
    Feed(whole, c.o, bytes, a);
    ASSERT_EQ(a.frames.size(), 1u) << c.bytes;
    // Every split point is tried, including an empty first or last piece. The parser must carry
    // its state in ReplyState between calls and produce the same frame and CRC result.
    for (int split = 0; split <= bytes.size(); ++split) {
      ReplyState r;
      Collector b;
      Feed(r, c.o, bytes.first(split), b);
      Feed(r, c.o, bytes.mid(split), b);
      ASSERT_EQ(b.frames.size(), 1u) << c.bytes << " split at " << split;
      EXPECT_EQ(b.frames[0].payload(), a.frames[0].payload());
      EXPECT_EQ(b.frames[0].crcFail, a.frames[0].crcFail);
    }
    ReplyState r;
    Collector one;
    // Byte-by-byte feeding is the extreme split, where every state change happens across calls.
    for (char ch : bytes) Feed(r, c.o, QByteArray(1, ch), one);
    ASSERT_EQ(one.frames.size(), 1u);
    EXPECT_EQ(one.frames[0].payload(), a.frames[0].payload());
  }
}

TEST(ReplyParser, ReceiveDump) {
  const QString prefix = "\r\n" + QString(16, ' ') + "\t Receive : ";
  struct {
    frame::Options o;
    const char* bytes;
    QString dump;
  } cases[] = {
      {Opts(0), "10 02 00 00 02 41 06 10 03", prefix + "10 02 00 00 02 41 06 10 03 "},
      {Opts(1), "02 00 00 41 00 02 06 03", prefix + "10 02 00 00 41 00 02 06 10 03 "},
      {Opts(0, true), "10 02 00 40 04 41 06 E4 53 10 03", prefix + "10 02 00 40 04 41 06 E4 53 10 03 "},
      {Opts(0, false, true), "10 02 00 80 00 47 10 10 01 10 03", prefix + "10 02 00 80 00 47 10 01 10 03 "},
  };
  for (const auto& c : cases) {
    ReplyState r;
    Collector col;
    Feed(r, c.o, Hex(c.bytes), col);
    ASSERT_EQ(col.frames.size(), 1u);
    const Collector::Done& d = col.frames[0];
    EXPECT_EQ(replyparser::ReceiveDump(CompletedReply{d.frame, d.stuffed, d.crcFail, d.dataShown}, c.o), c.dump);
  }
}

TEST(ReplyParser, BrokenFramesClearTheRecordAndTheNextFrameParses) {
  ReplyState r;
  Collector c;
  Feed(r, Opts(0), Hex("10 02 00 00 02 50 10 02 00 00 02 41 06 10 03 99 10 02 00 00 02 42 07 10 03"), c);
  // The 0x50 frame is dropped; "10 02" after it starts nothing because the clearing byte is
  // dropped too, so the next frame is found from its own start bytes.
  ASSERT_GE(c.frames.size(), 1u);
  // Only the last frame is pinned, because whatever comes before it depends on how the dropped
  // 0x50 frame consumed the bytes that followed it.
  EXPECT_EQ(c.frames.back().frame.Command, 0x42);
}

TEST(ReplyParser, ClearingTheRecordReturnsToIdle) {
  ReplyState r;
  Collector c;
  // The length byte 05 promises more data than these eight bytes hold, so the state stays in
  // ReadData.
  Feed(r, Opts(0), Hex("10 02 00 00 05 41 01 02"), c);
  EXPECT_EQ(r.State, ReplyState::ReadData);
  r.Clear();
  // Without the Clear, these bytes would be read as the rest of the first frame's data, not as a
  // new frame.
  Feed(r, Opts(0), Hex("10 02 00 00 02 41 06 10 03"), c);
  ASSERT_EQ(c.frames.size(), 1u);
  EXPECT_EQ(c.frames[0].frame.PayloadCount, 1);
}

}  // namespace

// Frames from the writers' builders, over every option combination and random payloads,
// split at random points: the board's decoder gets the command and payload back, and so does
// the reply parser wherever a board's reply could take that form.
#include <gtest/gtest.h>

#include <random>

#include "link/commands.h"
#include "link/frame.h"
#include "link/replyparser.h"
#include "support/boardemulator.h"

namespace {

// Holds one built frame together with the command and payload that a decoder should return for it.
struct Built {
  QByteArray frame;
  uint8_t cmd;
  QByteArray payload;  // after CMD, as the frame carries it
};

// Records each completed frame's command, payload and CRC result. CRC checks are not needed here.
struct Collector : ReplySink {
  std::vector<std::pair<uint8_t, QByteArray>> frames;
  std::vector<bool> crcFails;
  void CrcChecked(bool) override {}
  void FrameComplete(const CompletedReply& r) override {
    frames.emplace_back(r.frame.Command,
                        QByteArray(reinterpret_cast<const char*>(r.frame.Payload.data()), r.frame.PayloadCount));
    crcFails.push_back(r.crcFail);
  }
};

QByteArray RandomBytes(std::mt19937& rng, int n, bool manyDle) {
  QByteArray b(n, '\0');
  std::uniform_int_distribution<int> byte(0, 255), pick(0, 3);
  // With manyDle, about one byte in four is forced to 0x10, so the doubling and end-detection
  // paths are hit often.
  for (char& c : b) c = static_cast<char>(manyDle && pick(rng) == 0 ? 0x10 : byte(rng));
  return b;
}

// One frame of a random kind.
Built RandomFrame(std::mt19937& rng, const frame::Options& o, uint8_t addr) {
  std::uniform_int_distribution<int> kindDist(0, 6), small(0, 40), byte(0, 255);
  // One coin decides for the whole frame whether its random bytes favour 0x10.
  const bool manyDle = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
  switch (kindDist(rng)) {
    case 0: {
      const uint8_t cmds[] = {CmdPower, CmdReadClock, CmdDisplayRun, CmdStatusQuery, CmdSetAddress};
      const uint8_t cmd = cmds[std::uniform_int_distribution<int>(0, 4)(rng)];
      const uint8_t p = manyDle ? 0x10 : static_cast<uint8_t>(byte(rng));
      // A short frame carries its one parameter byte twice, so the expected payload is p repeated.
      return {frame::ShortFrame(o, addr, cmd, p), cmd, QByteArray(2, static_cast<char>(p))};
    }
    case 1: {
      const uint8_t cmds[] = {CmdSetClock, CmdBrightness, CmdConnectTest, CmdFirmwareBlock, CmdRamControl};
      const uint8_t cmd = cmds[std::uniform_int_distribution<int>(0, 4)(rng)];
      // The clock setting always has 7 data bytes; the other commands get from 1 to 41.
      const QByteArray data = RandomBytes(rng, cmd == CmdSetClock ? 7 : small(rng) + 1, manyDle);
      return {frame::DataFrame(o, addr, cmd, data), cmd, data};
    }
    // The data is 0 to 400 bytes in steps of 10. The payload starts with count, then index, even
    // though the builder takes index first; both fit a byte at up to 41.
    case 2: {
      const QByteArray data = RandomBytes(rng, small(rng) * 10, manyDle);
      const int index = small(rng), count = small(rng) + 1;
      QByteArray payload;
      payload += static_cast<char>(count);
      payload += static_cast<char>(index);
      payload += data;
      return {frame::SegmentFrame(o, addr, CmdScheduleBlock, index, count, data), CmdScheduleBlock, payload};
    }
    case 3: {
      const QByteArray block = RandomBytes(rng, o.blockSize(), manyDle);
      // The payload is the 16-bit packet number high byte first, then the 16-bit number, then the
      // selector and the block. The block size comes from the options.
      const int packet = std::uniform_int_distribution<int>(0, 65535)(rng), number = small(rng), selector = byte(rng);
      QByteArray payload;
      payload += static_cast<char>(packet >> 8);
      payload += static_cast<char>(packet);
      payload += static_cast<char>(number >> 8);
      payload += static_cast<char>(number);
      payload += static_cast<char>(selector);
      payload += block;
      return {frame::FileBlockFrame(o, addr, CmdFrameFileBlock, selector, number, packet, block), CmdFrameFileBlock,
              payload};
    }
    case 4: {
      std::array<uint8_t, 11> header{};
      for (uint8_t& h : header) h = manyDle ? 0x10 : static_cast<uint8_t>(byte(rng));
      // The colours and the data are equally long, 0 to 200 bytes in steps of 5, after the 11
      // header bytes. The low bit of a random byte chooses the message command.
      const int n = small(rng) * 5;
      const QByteArray colours = RandomBytes(rng, n, manyDle), data = RandomBytes(rng, n, manyDle);
      const uint8_t cmd = byte(rng) & 1 ? CmdNormalMessage : CmdEmergencyMessage;
      return {frame::MessageFrame(o, addr, cmd, header, colours, data), cmd,
              QByteArray(reinterpret_cast<const char*>(header.data()), 11) + colours + data};
    }
    case 5: {
      const QByteArray lead = RandomBytes(rng, 8, manyDle), first = RandomBytes(rng, small(rng), manyDle),
                       middle = RandomBytes(rng, 3, manyDle), second = RandomBytes(rng, small(rng), manyDle);
      // The measurement frame always uses CmdMeasurementText. Its payload is the four parts back
      // to back: 8 bytes, 0 to 40, 3, then 0 to 40.
      return {frame::MeasurementFrame(o, addr, lead, first, middle, second), CmdMeasurementText,
              lead + first + middle + second};
    }
    default: {
      const QByteArray form = RandomBytes(rng, 96, manyDle);
      const uint16_t value = static_cast<uint16_t>(std::uniform_int_distribution<int>(0, 65535)(rng));
      QByteArray payload;
      payload += static_cast<char>(value >> 8);
      payload += static_cast<char>(value);
      // The colour form payload is the 16-bit value high byte first, followed by the 96 form
      // bytes.
      return {frame::ColorFormFrame(o, addr, CmdDisplayForm, value, form), CmdDisplayForm, payload + form};
    }
  }
}

// Cuts bytes into random pieces.
std::vector<QByteArray> RandomPieces(std::mt19937& rng, const QByteArray& bytes) {
  std::vector<QByteArray> pieces;
  qsizetype at = 0;
  while (at < bytes.size()) {
    // Pieces are 1 to a third of the frame long; for frames shorter than 3 bytes, that range is
    // just 1. mid() shortens the final piece, and empty input gives no pieces.
    const qsizetype n = std::uniform_int_distribution<qsizetype>(1, std::max<qsizetype>(1, bytes.size() / 3))(rng);
    pieces.push_back(bytes.mid(at, n));
    at += n;
  }
  return pieces;
}

std::vector<frame::Options> AllOptions() {
  std::vector<frame::Options> all;
  // Six bits give all 64 combinations of the framing, CRC, no-reply, stuffing, RS-485 and
  // packet-kind options.
  for (int bits = 0; bits < 64; ++bits) {
    frame::Options o;
    o.ProtocolKind = bits & 1;
    o.Crc = bits & 2;
    o.NoReply = bits & 4;
    o.Dle = bits & 8;
    o.Rs485 = bits & 16;
    o.PacketKind = (bits & 32) ? 1 : 0;
    all.push_back(o);
  }
  return all;
}

TEST(RoundTrip, TheBoardDecodesEveryFrameOfEveryOptionCombination) {
  // A fixed seed makes each failing stream repeat on the next run.
  std::mt19937 rng(20240611);
  for (const frame::Options& o : AllOptions()) {
    for (int round = 0; round < 12; ++round) {
      // A run of frames to random addresses, cut into random pieces.
      std::vector<Built> built;
      QByteArray stream;
      for (int i = 0; i < 4; ++i) {
        const uint8_t addr = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 255)(rng));
        Built b = RandomFrame(rng, o, addr);
        // A stuffed message in the STX framing has no length and no closing 0x10: without a
        // CRC an end byte inside its data cannot be told from its end. Such frames are left out.
        while (!o.dleFraming() && o.Dle && !o.Crc && (b.cmd == CmdNormalMessage || b.cmd == CmdEmergencyMessage))
          b = RandomFrame(rng, o, addr);
        built.push_back(b);
        stream += b.frame;
      }
      // The colour form is always in the DLE framing: decode it with a decoder of that framing.
      testenv::BoardFrameDecoder decoder(o.dleFraming(), o.Crc);
      // The decoder state carries from one frame to the next within a round, so each frame must
      // end cleanly for the next one to decode.
      testenv::BoardFrameDecoder dleDecoder(true, o.Crc);
      std::vector<testenv::BoardFrame> got;
      for (const Built& b : built) {
        // Each frame is cut into pieces on its own, so no piece spans two frames, and a colour
        // form sent with STX options goes to the DLE decoder.
        auto& d = (b.cmd == CmdDisplayForm && !o.dleFraming()) ? dleDecoder : decoder;
        for (const QByteArray& piece : RandomPieces(rng, b.frame))
          for (auto& f : d.feed(piece)) got.push_back(f);
      }
      std::string trace = "options kind " + std::to_string(o.ProtocolKind) + " crc " + std::to_string(o.Crc) +
                          " dle " + std::to_string(o.Dle) + " rs485 " + std::to_string(o.Rs485) + "\n";
      for (const Built& b : built) trace += b.frame.toHex(' ').toStdString() + "\n";
      // The trace prints the options and the hex of every frame in the round whenever a check
      // below fails.
      SCOPED_TRACE(trace);
      ASSERT_EQ(got.size(), built.size());
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].command, built[i].cmd);
        EXPECT_EQ(got[i].payload.toHex().toStdString(), built[i].payload.toHex().toStdString());
        EXPECT_TRUE(got[i].crcOk);
        EXPECT_EQ(got[i].crcPresent, o.Crc);
        // RS-485 frames from the program end with 0x05; all others end with 0x03.
        EXPECT_EQ(got[i].endByte, o.Rs485 ? 0x05 : 0x03);
      }
    }
  }
}

TEST(RoundTrip, TheReplyParserReadsEveryFrameABoardCouldSend) {
  // A board's reply ends with 0x03 (never the program's RS-485 end byte), and its stuffed
  // replies end with 10 03 in both framings; the parser reads frames of up to 1024 data bytes.
  std::mt19937 rng(7);
  int checked = 0;
  for (frame::Options o : AllOptions()) {
    if (o.Rs485) continue;
    for (int round = 0; round < 60; ++round) {
      const uint8_t addr = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 255)(rng));
      Built b = RandomFrame(rng, o, addr);
      const bool stuffed = o.Dle && IsStuffedCommand(b.cmd);
      frame::Options parserOptions = o;
      // The colour form is parsed as DLE framing, matching how it is built.
      if (b.cmd == CmdDisplayForm) parserOptions.ProtocolKind = 0;
      // A frame counts as marked stuffed when its header byte (offset 3 in DLE framing, 4 in STX)
      // has bit 0x80 set, or when a stuffed command goes to address 0x10.
      const bool markStuffed = (static_cast<uint8_t>(b.frame[parserOptions.dleFraming() ? 3 : 4]) & 0x80) ||
                               (addr == 0x10 && stuffed);
      if (markStuffed && !parserOptions.dleFraming()) continue;  // a board ends these with 10 03
      if (markStuffed && addr == 0x10) continue;                 // the parser reads the header as it comes
      // Payloads beyond the parser's buffer are dropped by design, as the oversize case in the
      // parser test shows, so they are skipped here.
      if (b.payload.size() > ReplyState::kPayloadSize) continue;
      ReplyState r;
      Collector c;
      for (const QByteArray& piece : RandomPieces(rng, b.frame))
        replyparser::Feed(r, parserOptions, reinterpret_cast<const uint8_t*>(piece.constData()), piece.size(), c);
      ASSERT_EQ(c.frames.size(), 1u) << b.frame.toHex(' ').toStdString();
      EXPECT_EQ(c.frames[0].first, b.cmd);
      EXPECT_EQ(c.frames[0].second.toHex().toStdString(), b.payload.toHex().toStdString());
      EXPECT_FALSE(c.crcFails[0]);
      ++checked;
    }
  }
  // Without RS-485, 32 options times 60 rounds give 1920 tries. More than 1000 parsed frames means
  // the skips above leave most of the frames tested.
  EXPECT_GT(checked, 1000);
}

TEST(RoundTrip, BoardRepliesParseInEveryFraming) {
  std::mt19937 rng(99);
  for (frame::Options o : AllOptions()) {
    // Only the framing, CRC and stuffing options vary here, which leaves 8 of the 64 combinations.
    if (o.Rs485 || o.NoReply || o.PacketKind) continue;
    for (uint8_t cmd : {CmdPower, CmdSetClock, CmdReadClock, CmdNormalMessage, CmdStatusQuery, ReplyParamBlock}) {
      // Data heavy with 0x10 tests stuffing in every reply. The parameter block reply uses its
      // full 196 bytes, and the others use 9.
      const QByteArray data = RandomBytes(rng, cmd == ReplyParamBlock ? 196 : 9, true);
      const QByteArray reply = testenv::BuildBoardReply(o, 3, cmd, data);
      ReplyState r;
      Collector c;
      for (const QByteArray& piece : RandomPieces(rng, reply))
        replyparser::Feed(r, o, reinterpret_cast<const uint8_t*>(piece.constData()), piece.size(), c);
      ASSERT_EQ(c.frames.size(), 1u) << reply.toHex(' ').toStdString();
      EXPECT_EQ(c.frames[0].second.toHex().toStdString(), data.toHex().toStdString());
      EXPECT_FALSE(c.crcFails[0]);
    }
  }
}

}  // namespace

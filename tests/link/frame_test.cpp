// Frames byte by byte against the protocol's own examples.
#include <gtest/gtest.h>

#include "link/commands.h"
#include "link/frame.h"

namespace {

// Spaces are removed before decoding, so the expected bytes can be written in readable groups.
QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }
// Upper-case hex with spaces makes a failing comparison print both frames in the same notation as
// the expected tables.
QString HexOf(const QByteArray& b) { return QString::fromLatin1(b.toHex(' ').toUpper()); }

// Sets each listed field by hand; any field not set here keeps its frame::Options default.
frame::Options Opts(int protocolKind, bool crc = false, bool rs485 = false, bool noReply = false, bool dle = false,
                    int packetKind = 0) {
  frame::Options o;
  o.ProtocolKind = protocolKind;
  o.Crc = crc;
  o.Rs485 = rs485;
  o.NoReply = noReply;
  o.Dle = dle;
  o.PacketKind = packetKind;
  return o;
}

// The table-driven sum gives the CRC-16/ARC check value 0xBB3D for "123456789". The next two sums
// are the ones the CRC cases in ShortFrame below send, low byte first (0x1D01 as 01 1D, 0xC985 as
// 85 C9).
TEST(Crc16, IsCrc16ArcByTable) {
  EXPECT_EQ(frame::Crc16(QByteArrayView("123456789")), 0xBB3D);
  EXPECT_EQ(frame::Crc16Table[0], 0x0000);
  EXPECT_EQ(frame::Crc16Table[1], 0xC0C1);
  EXPECT_EQ(frame::Crc16Table[255], 0x4040);
  EXPECT_EQ(frame::Crc16(Hex("00 40 05 60 00 00")), 0x1D01);
  EXPECT_EQ(frame::Crc16(Hex("00 00 60 40 05 00 00")), 0xC985);
  EXPECT_EQ(frame::Crc16(Hex("00 40 04 41 06")), 0x53E4);
  EXPECT_EQ(frame::Crc16(Hex("00 00 41 40 04 06")), 0x2A97);
}

TEST(ByteToHex, TwoUpperCaseDigits) {
  EXPECT_EQ(frame::ByteToHex(0), "00");
  EXPECT_EQ(frame::ByteToHex(255), "FF");
  EXPECT_EQ(frame::ByteToHex(0x0A), "0A");
  EXPECT_EQ(frame::ByteToHex(0xF0), "F0");
  EXPECT_EQ(frame::ByteToHex(0x10), "10");
}

// The full dump puts a space before each byte and one at the end. The short form keeps the first
// 21 bytes, a tilde and the last two bytes. A shorter frame still gets the tilde and its last two
// bytes, so "10 02 03" shows 02 03 twice.
TEST(PacketDump, FullAndShortenedForms) {
  EXPECT_EQ(frame::PacketDump(Hex("10 02 00 00 03")), " 10 02 00 00 03 ");
  QByteArray longFrame;
  for (int i = 0; i < 30; ++i) longFrame += static_cast<char>(i);
  EXPECT_EQ(frame::PacketDumpShort(longFrame),
            " 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 ~ 1C 1D ");
  EXPECT_EQ(frame::PacketDumpShort(Hex("10 02 03")), " 10 02 03 ~ 02 03 ");
}

// Every 0x10 is counted and written twice; the 02 and 03 that follow a marker in a frame are not
// involved here.
TEST(DleStuffing, DoublesEvery0x10) {
  EXPECT_EQ(frame::CountDle(Hex("10 01 10 10")), 3);
  EXPECT_EQ(frame::StuffDle(Hex("10 01 10 10")), Hex("10 10 01 10 10 10 10"));
  EXPECT_EQ(frame::StuffDle(QByteArray()), QByteArray());
}

struct FrameCase {
  const char* name;
  frame::Options options;
  uint8_t addr, cmd, param;
  const char* bytes;
};

// From the cases, the DLE framing is 10 02, address, two length bytes, command, the parameter
// twice, an optional CRC low byte first, then 10 03. The STX framing is 02, address, 00, command,
// two length bytes, the parameter twice, the CRC, then 03. LEN is 3 (command and parameters), or 5
// with a CRC. The high length byte carries 0x40 for CRC and 0x20 for no reply, and RS-485 ends
// with 05 instead of 03.
TEST(ShortFrame, ByteExamples) {
  const FrameCase cases[] = {
      {"status, DLE framing", Opts(0), 0, CmdStatusQuery, 0, "10 02 00 00 03 60 00 00 10 03"},
      {"status, DLE framing, CRC", Opts(0, true), 0, CmdStatusQuery, 0, "10 02 00 40 05 60 00 00 01 1D 10 03"},
      {"status, STX framing, CRC", Opts(1, true), 0, CmdStatusQuery, 0, "02 00 00 60 40 05 00 00 85 C9 03"},
      {"status, DLE framing, RS-485", Opts(0, false, true), 0, CmdStatusQuery, 0, "10 02 00 00 03 60 00 00 10 05"},
      {"status, STX framing, RS-485", Opts(1, false, true), 0, CmdStatusQuery, 0, "02 00 00 60 00 03 00 00 05"},
      {"status, STX framing, RS-485, CRC", Opts(1, true, true), 0, CmdStatusQuery, 0,
       "02 00 00 60 40 05 00 00 85 C9 05"},
      {"no reply", Opts(0, false, false, true), 0, CmdStatusQuery, 0, "10 02 00 20 03 60 00 00 10 03"},
      {"stop display, RS-485", Opts(0, false, true), 3, CmdDisplayRun, 2, "10 02 03 00 03 45 02 02 10 05"},
      {"stop display, STX, RS-485", Opts(1, false, true), 3, CmdDisplayRun, 2, "02 03 00 45 00 03 02 02 05"},
      // With the DLE option only power and clock reading carry the mark; others are plain.
      {"power, DLE option", Opts(0, false, false, false, true), 1, CmdPower, 1, "10 02 01 80 00 41 01 01 10 03"},
      {"read clock, DLE option, STX", Opts(1, false, false, false, true), 1, CmdReadClock, 0,
       "02 01 00 66 80 00 00 00 03"},
      {"stop display, DLE option", Opts(0, false, false, false, true), 1, CmdDisplayRun, 2,
       "10 02 01 00 03 45 02 02 10 03"},
      {"power to address 16, DLE option: stuffed", Opts(0, false, false, false, true), 16, CmdPower, 0x10,
       "10 02 10 10 80 00 41 10 10 10 10 10 03"},
  };
  for (const FrameCase& c : cases) {
    EXPECT_EQ(HexOf(frame::ShortFrame(c.options, c.addr, c.cmd, c.param)), HexOf(Hex(c.bytes))) << c.name;
  }
  // LENH with the no-reply flag and a CRC.
  EXPECT_EQ(static_cast<uint8_t>(frame::ShortFrame(Opts(0, true, false, true), 0, CmdPower, 1)[3]), 0x60);
}

// Under the DLE option, address 16 and the 0x10 in the clock data are doubled and the length bytes
// read 80 00. The board-size frame with the same option stays plain, with LEN 4: the command plus
// three bytes.
TEST(DataFrame, ClockIsTheOnlyStuffedDataFrame) {
  const QByteArray clock = Hex("24 10 16 03 14 05 09");
  const frame::Options dle = Opts(0, false, false, false, true);
  const QByteArray f = frame::DataFrame(dle, 16, CmdSetClock, clock);
  // 10 02 | 10 10 (address 16) | 80 00 | 47 | data with its 0x10 doubled | 10 03
  EXPECT_EQ(HexOf(f), HexOf(Hex("10 02 10 10 80 00 47 24 10 10 16 03 14 05 09 10 03")));
  EXPECT_EQ(f.size(), 7 + 8 + 2);  // LEN + 7, plus one byte for each doubled byte
  // Plain without the option, and for every other command.
  EXPECT_EQ(HexOf(frame::DataFrame(Opts(0), 16, CmdSetClock, clock)),
            HexOf(Hex("10 02 10 00 08 47 24 10 16 03 14 05 09 10 03")));
  EXPECT_EQ(HexOf(frame::DataFrame(dle, 16, CmdBoardSize, Hex("02 06 00"))),
            HexOf(Hex("10 02 10 00 04 4A 02 06 00 10 03")));
}

// The search tries every value of the last two clock bytes until the CRC's low byte is 0x10. It
// then checks that this CRC byte is doubled too, while the high byte is sent once.
TEST(DataFrame, StuffedCrcBytesAreDoubled) {
  // Find a clock payload whose stuffed body has a CRC with a low byte of 0x10.
  const frame::Options o = Opts(0, true, false, false, true);
  for (int v = 0; v < 65536; ++v) {
    const QByteArray data = QByteArray("\x24\x01\x01\x01\x00", 5) + static_cast<char>(v >> 8) + static_cast<char>(v);
    // The CRC is taken over the stuffed body, so the stuffing happens before the sum.
    const QByteArray body = frame::StuffDle(QByteArray("\x00\xC0\x00\x47", 4) + data);
    const uint16_t crc = frame::Crc16(body);
    if ((crc & 0xFF) != 0x10) continue;
    const QByteArray f = frame::DataFrame(o, 0, CmdSetClock, data);
    const QByteArray expected = QByteArray("\x10\x02", 2) + body + QByteArray("\x10\x10", 2) +
                                static_cast<char>(crc >> 8) + QByteArray("\x10\x03", 2);
    ASSERT_EQ(HexOf(f), HexOf(expected));
    EXPECT_EQ(static_cast<uint8_t>(f[3]), 0xC0);  // CRC and stuffed marks, LEN bits 12..8 = 0
    EXPECT_EQ(static_cast<uint8_t>(f[4]), 0x00);
    // One matching payload is enough; the test ends at the first.
    return;
  }
  FAIL() << "no payload gives a CRC low byte of 0x10";
}

// The two numbers come out in reverse argument order: 0, 5 gives 05 00 and 3, 4 gives 04 03. LEN 7
// is the command, the two numbers and four data bytes. In STX framing the single 0x10 data byte is
// not doubled.
TEST(SegmentFrame, CountIndexThenData) {
  const QByteArray f = frame::SegmentFrame(Opts(0), 0, CmdScheduleBlock, 0, 5, Hex("AA BB CC DD"));
  EXPECT_EQ(HexOf(f), HexOf(Hex("10 02 00 00 07 51 05 00 AA BB CC DD 10 03")));
  const QByteArray s = frame::SegmentFrame(Opts(1), 2, CmdDisplayListBlock, 3, 4, Hex("10"));
  EXPECT_EQ(HexOf(s), HexOf(Hex("02 02 00 59 00 04 04 03 10 03")));
}

TEST(FileBlockFrame, NumbersBigEndianAndWholeBlocks) {
  const QByteArray piece(100, '\x7E');
  const QByteArray f = frame::FileBlockFrame(Opts(0), 1, CmdFrameFileBlock, 1, 2, 300, piece);
  ASSERT_EQ(f.size(), 518 + 7);
  // After command 52 come 300 as 01 2C and 2 as 00 02, both big-endian, then the selector 01. LEN
  // 0x206 = 518 is the command, these five bytes and one 512-byte block.
  EXPECT_EQ(HexOf(f.first(11)), HexOf(Hex("10 02 01 02 06 52 01 2C 00 02 01")));
  EXPECT_EQ(f.mid(11, 100), piece);
  EXPECT_EQ(f.mid(111, 412), QByteArray(412, '\0'));  // the last piece is padded to 512 bytes

  // PacketKind 1 makes the block 1024 bytes (LEN 0x406), and a CRC adds 2 to either length; a
  // 2000-byte piece still yields one whole block.
  struct {
    frame::Options o;
    int len;
  } lengths[] = {{Opts(0), 0x0206}, {Opts(0, true), 0x0208}, {Opts(0, false, false, false, false, 1), 0x0406},
                 {Opts(0, true, false, false, false, 1), 0x0408}};
  for (const auto& c : lengths) {
    const QByteArray g = frame::FileBlockFrame(c.o, 0, CmdAnimationBlock, 3, 0, 0, QByteArray(2000, 'x'));
    // LEN is taken from the low five bits of the high length byte plus the low byte, which masks
    // off the flag bits above.
    EXPECT_EQ((static_cast<uint8_t>(g[3]) & 0x1F) * 256 + static_cast<uint8_t>(g[4]), c.len);
    EXPECT_EQ(g.size(), c.len + 7);
  }
  // The CRC covers ADDR through the last block byte, the selector included.
  const QByteArray c = frame::FileBlockFrame(Opts(1, true), 5, CmdFontBlock, 9, 0, 1, QByteArray(512, '\1'));
  // mid(1, size - 4) drops the leading 02 and the trailing two CRC bytes and 03. The STX header
  // takes six bytes, so the selector sits right after the four number bytes, at index 10.
  const uint16_t crc = frame::Crc16(c.mid(1, c.size() - 4));
  EXPECT_EQ(static_cast<uint8_t>(c[c.size() - 3]), crc & 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(c[c.size() - 2]), crc >> 8);
  EXPECT_EQ(static_cast<uint8_t>(c[6 + 4]), 9);
}

TEST(MessageFrame, HeaderColoursDataAndStuffing) {
  std::array<uint8_t, 11> header{};
  for (int i = 0; i < 11; ++i) header[i] = static_cast<uint8_t>(0xA0 + i);
  const QByteArray colours = Hex("01 02 03");
  const QByteArray data = Hex("41 10 42");
  const QByteArray plain = frame::MessageFrame(Opts(1), 4, CmdEmergencyMessage, header, colours, data);
  // 24 bytes: a six-byte STX head, 11 header bytes, three colour bytes and three data bytes, and
  // the 03 end. LEN 18 counts the command, the header and both arrays.
  EXPECT_EQ(plain.size(), 2 * 3 + 18);
  EXPECT_EQ(HexOf(plain.first(6)), HexOf(Hex("02 04 00 54 00 12")));  // LEN 2n + 12
  EXPECT_EQ(plain.mid(6, 11), QByteArray(reinterpret_cast<const char*>(header.data()), 11));
  EXPECT_EQ(plain.mid(17, 6), colours + data);

  const QByteArray stuffed =
      frame::MessageFrame(Opts(1, false, false, false, true), 4, CmdEmergencyMessage, header, colours, data);
  // Under the DLE option the 0x10 in the data is doubled, and the length bytes read 80 00 instead
  // of 00 12.
  EXPECT_EQ(stuffed.size(), plain.size() + 1);
  EXPECT_EQ(static_cast<uint8_t>(stuffed[4]), 0x80);
  EXPECT_EQ(static_cast<uint8_t>(stuffed[5]), 0x00);
  const QByteArray dle = frame::MessageFrame(Opts(0), 4, CmdNormalMessage, header, colours, data);
  // Without the option, the DLE framing adds only its one-byte-longer end marker; the 0x10 in the
  // data is not doubled.
  EXPECT_EQ(dle.size(), 2 * 3 + 19);
}

TEST(MeasurementFrame, LeadFirstMiddleSecond) {
  const QByteArray f = frame::MeasurementFrame(Opts(0), 0, QByteArray(8, '\1'), "AB", QByteArray(3, '\2'), "XYZ");
  // LEN 0x11 = 17 counts the command, 8 lead bytes, "AB", 3 middle bytes and "XYZ", sent in
  // argument order.
  EXPECT_EQ(HexOf(f), HexOf(Hex("10 02 00 00 11 55 01 01 01 01 01 01 01 01 41 42 02 02 02 58 59 5A 10 03")));
}

// Both protocol kinds give the DLE framing. The 106 bytes are 10 02, the address, LEN 0x63 = 99
// (the command, the number 0x0102 big-endian and the 96-byte form), the command, the number, the
// form and 10 03. A CRC adds 2 to both LEN and size.
TEST(ColorFormFrame, AlwaysTheDleFraming) {
  std::array<uint8_t, 96> form{};
  form.fill(0x33);
  for (int kind : {0, 1}) {
    const QByteArray f = frame::ColorFormFrame(Opts(kind), 2, CmdDisplayForm, 0x0102,
                                               QByteArrayView(form.data(), form.size()));
    ASSERT_EQ(f.size(), 106);
    EXPECT_EQ(HexOf(f.first(8)), HexOf(Hex("10 02 02 00 63 56 01 02")));
    EXPECT_EQ(HexOf(f.last(2)), "10 03");
  }
  const QByteArray c = frame::ColorFormFrame(Opts(1, true), 2, CmdDisplayForm, 0, QByteArrayView(form.data(), 96));
  EXPECT_EQ(c.size(), 108);
  EXPECT_EQ(static_cast<uint8_t>(c[4]), 101);
}

// The length field holds 13 bits, so 8191 is the most it can hold. The command plus 8190 data
// bytes fits; 8191 bytes do not. With a CRC, 8189 bytes plus 3 already goes past the limit, and a
// refused frame comes back empty.
TEST(Frame, RefusesALengthThatDoesNotFit) {
  EXPECT_TRUE(frame::DataFrame(Opts(0), 0, CmdFirmwareBlock, QByteArray(8190, 'x')).size() > 0);
  EXPECT_TRUE(frame::DataFrame(Opts(0), 0, CmdFirmwareBlock, QByteArray(8191, 'x')).isEmpty());
  EXPECT_TRUE(frame::DataFrame(Opts(0, true), 0, CmdFirmwareBlock, QByteArray(8189, 'x')).isEmpty());
}

// 44 of the 256 byte values are accepted reply codes. Every code in kCommandTable and
// ReplyParamBlock are among them; 0x50, which has no name, is not.
TEST(Vocabulary, CodesNamesAndAcceptedReplies) {
  EXPECT_EQ(CommandName(0x41), "CmdPower");
  EXPECT_EQ(CommandName(0x9F), "CmdFirmwareBlock");
  EXPECT_TRUE(CommandName(0x50).empty());
  int accepted = 0;
  for (int c = 0; c < 256; ++c) accepted += IsAcceptedReplyCode(static_cast<uint8_t>(c));
  EXPECT_EQ(accepted, 44);
  for (const CommandInfo& c : kCommandTable) EXPECT_TRUE(IsAcceptedReplyCode(c.code)) << c.name;
  EXPECT_TRUE(IsAcceptedReplyCode(ReplyParamBlock));
  EXPECT_FALSE(IsAcceptedReplyCode(0x50));
}

}  // namespace

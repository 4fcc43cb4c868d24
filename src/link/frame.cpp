/*
 * Builds the bytes of board frames and the hex text that logs them. Each frame-kind writer lays
 * out its own payload and hands it to Build, which writes the address, command and 13-bit length
 * with its option bits in the order of the chosen framing. Build then doubles DLE bytes when
 * asked, appends the CRC-16 and closes with the end byte. Options is read afresh on each call; the
 * only shared state is the CRC table, which is fixed at compile time.
 */
#include "link/frame.h"

#include "link/commands.h"

namespace frame {

namespace {

// Each entry runs one byte value through eight shift steps; when the low bit is set, the shifted
// value is XORed with the reflected polynomial.
constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> t{};
  for (int i = 0; i < 256; ++i) {
    uint16_t v = static_cast<uint16_t>(i);
    for (int bit = 0; bit < 8; ++bit) v = (v & 1) ? static_cast<uint16_t>((v >> 1) ^ 0xA001) : static_cast<uint16_t>(v >> 1);
    t[i] = v;
  }
  return t;
}

const char kHexDigits[] = "0123456789ABCDEF";

// Each byte's two digits are followed by a blank, which lets the dumps simply concatenate bytes.
void AppendHex(QString& out, uint8_t b) {
  out += QLatin1Char(kHexDigits[b >> 4]);
  out += QLatin1Char(kHexDigits[b & 0x0F]);
  out += QLatin1Char(' ');
}

}  // namespace

// constinit forces the table to be filled at compile time, so Crc16 can be called from other
// files' static initialisers without finding it empty.
constinit const std::array<uint16_t, 256> Crc16Table = MakeCrcTable();

// Passing a previous result as crc continues a running CRC across pieces. Each step indexes the
// table with the low byte XOR the input byte, then XORs that with the high byte shifted down.
uint16_t Crc16(const uint8_t* bytes, qsizetype count, uint16_t crc) {
  for (qsizetype i = 0; i < count; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ Crc16Table[(crc ^ bytes[i]) & 0xFF]);
  return crc;
}

// The char is cast to unsigned before comparing, so a signed char is never mistaken for a
// different value.
qsizetype CountDle(QByteArrayView bytes) {
  qsizetype n = 0;
  for (char c : bytes) n += (static_cast<uint8_t>(c) == DLE);
  return n;
}

// The reservation is the exact final length: input size plus one extra byte per DLE.
QByteArray StuffDle(QByteArrayView bytes) {
  QByteArray out;
  out.reserve(bytes.size() + CountDle(bytes));
  for (char c : bytes) {
    out += c;
    if (static_cast<uint8_t>(c) == DLE) out += c;
  }
  return out;
}

QString ByteToHex(uint8_t byte) {
  QString s(2, QChar());
  s[0] = QLatin1Char(kHexDigits[byte >> 4]);
  s[1] = QLatin1Char(kHexDigits[byte & 0x0F]);
  return s;
}

// The result has three characters per byte plus the leading blank, so {0x02, 0x41} gives " 02 41
// ".
QString PacketDump(QByteArrayView frame) {
  QString out;
  out.reserve(1 + 3 * frame.size());
  out += QLatin1Char(' ');
  for (char c : frame) AppendHex(out, static_cast<uint8_t>(c));
  return out;
}

// For a 100-byte frame the dump shows bytes 0 to 20, then "~ ", then bytes 98 and 99.
QString PacketDumpShort(QByteArrayView frame) {
  QString out = PacketDump(frame.first(std::min<qsizetype>(21, frame.size())));
  out += QLatin1String("~ ");
  for (qsizetype i = std::max<qsizetype>(0, frame.size() - 2); i < frame.size(); ++i)
    AppendHex(out, static_cast<uint8_t>(frame[i]));
  return out;
}

QByteArray Fit(QByteArrayView bytes, qsizetype n) {
  QByteArray out = bytes.first(std::min(n, bytes.size())).toByteArray();
  if (out.size() < n) out.append(n - out.size(), '\0');
  return out;
}

// LEN counts the command byte, the payload and the CRC. A short frame with a CRC has LEN 1 + 2 + 2
// = 5, giving LENL 0x05 and LENH 0x40. LEN up to 8191 (0x1FFF) is accepted; anything larger yields
// an empty array that callers receive as is.
QByteArray Build(const Options& o, uint8_t addr, uint8_t cmd, QByteArrayView payload, bool stuff,
                 bool forceDleFraming) {
  const bool dle = forceDleFraming || o.dleFraming();
  const qsizetype len = 1 + payload.size() + (o.Crc ? 2 : 0);
  if (len > kMaxLength) return QByteArray();
  // Only bits 12..8 of LEN go into LENH, leaving its top three bits free for the flags.
  uint8_t lenH = static_cast<uint8_t>((len >> 8) & 0x1F);
  if (o.NoReply) lenH |= kFlagNoReply;
  if (o.Crc) lenH |= kFlagCrc;
  if (stuff) lenH |= kFlagStuffed;
  const uint8_t lenL = stuff ? 0 : static_cast<uint8_t>(len & 0xFF);

  // In STX framing a zero byte follows the address, and the command comes before the length.
  QByteArray body;
  body.reserve(5 + payload.size());
  body += static_cast<char>(addr);
  if (dle) {
    body += static_cast<char>(lenH);
    body += static_cast<char>(lenL);
    body += static_cast<char>(cmd);
  } else {
    body += '\0';
    body += static_cast<char>(cmd);
    body += static_cast<char>(lenH);
    body += static_cast<char>(lenL);
  }
  body += payload;
  // Stuffing covers the address, length, command and payload, but not the opening or closing
  // bytes. The CRC is then taken over the stuffed body, and each CRC byte equal to DLE is doubled
  // on its own.
  if (stuff) body = StuffDle(body);

  QByteArray out;
  out.reserve(body.size() + 8);
  if (dle) out += static_cast<char>(DLE);
  out += static_cast<char>(STX);
  out += body;
  if (o.Crc) {
    const uint16_t crc = Crc16(body);
    for (uint8_t b : {static_cast<uint8_t>(crc & 0xFF), static_cast<uint8_t>(crc >> 8)}) {
      out += static_cast<char>(b);
      if (stuff && b == DLE) out += static_cast<char>(b);
    }
  }
  if (dle) out += static_cast<char>(DLE);
  out += static_cast<char>(o.endByte());
  return out;
}

// This writer checks its own two codes rather than IsStuffedCommand; the stuffing still happens
// only when the Dle option is on.
QByteArray ShortFrame(const Options& o, uint8_t addr, uint8_t cmd, uint8_t param) {
  const char payload[2] = {static_cast<char>(param), static_cast<char>(param)};
  const bool stuff = o.Dle && (cmd == CmdPower || cmd == CmdReadClock);
  return Build(o, addr, cmd, QByteArrayView(payload, 2), stuff);
}

QByteArray DataFrame(const Options& o, uint8_t addr, uint8_t cmd, QByteArrayView data) {
  return Build(o, addr, cmd, data, o.Dle && cmd == CmdSetClock);
}

// Only the low eight bits of count and index are sent, so an index of 256 travels as 0.
QByteArray SegmentFrame(const Options& o, uint8_t addr, uint8_t cmd, int index, int count, QByteArrayView data) {
  QByteArray payload;
  payload.reserve(2 + data.size());
  payload += static_cast<char>(count & 0xFF);
  payload += static_cast<char>(index & 0xFF);
  payload += data;
  return Build(o, addr, cmd, payload);
}

// Numbers above 65535 lose their high bits. With 512-byte blocks a 300-byte block gets 212 zeros,
// making a 517-byte payload and a LEN of 518, or 520 with a CRC.
QByteArray FileBlockFrame(const Options& o, uint8_t addr, uint8_t cmd, int selector, int blockNumber,
                          int packetNumber, QByteArrayView block) {
  QByteArray payload;
  payload.reserve(5 + o.blockSize());
  payload += static_cast<char>((packetNumber >> 8) & 0xFF);
  payload += static_cast<char>(packetNumber & 0xFF);
  payload += static_cast<char>((blockNumber >> 8) & 0xFF);
  payload += static_cast<char>(blockNumber & 0xFF);
  payload += static_cast<char>(selector & 0xFF);
  payload += Fit(block, o.blockSize());
  return Build(o, addr, cmd, payload);
}

// Stuffing follows o.Dle for every command passed in, not only the two message codes.
QByteArray MessageFrame(const Options& o, uint8_t addr, uint8_t cmd, const std::array<uint8_t, 11>& header,
                        QByteArrayView colours, QByteArrayView data) {
  QByteArray payload;
  payload.reserve(11 + colours.size() + data.size());
  payload += QByteArrayView(header.data(), header.size());
  payload += colours;
  payload += data;
  return Build(o, addr, cmd, payload, o.Dle);
}

// Only lead and middle are fitted to a size; the two texts go in at whatever length they have.
QByteArray MeasurementFrame(const Options& o, uint8_t addr, QByteArrayView lead, QByteArrayView first,
                            QByteArrayView middle, QByteArrayView second) {
  QByteArray payload;
  payload += Fit(lead, 8);
  payload += first;
  payload += Fit(middle, 3);
  payload += second;
  return Build(o, addr, CmdMeasurementText, payload);
}

// The frame is never stuffed and always uses DLE framing, whatever ProtocolKind says; the payload
// is always 98 bytes.
QByteArray ColorFormFrame(const Options& o, uint8_t addr, uint8_t cmd, uint16_t value, QByteArrayView form) {
  QByteArray payload;
  payload += static_cast<char>(value >> 8);
  payload += static_cast<char>(value & 0xFF);
  payload += Fit(form, 96);
  return Build(o, addr, cmd, payload, false, true);
}

}  // namespace frame

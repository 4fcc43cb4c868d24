#pragma once
// The board frame: both framings, the 13-bit length with its option bits, the CRC-16/ARC,
// DLE stuffing and the end byte; the seven kinds of frame the program writes; the hex text
// of a frame for the communication log.
//
// DLE framing:  10 02 ADDR LENH LENL CMD payload [CRC lo hi] 10 END
// STX framing:  02 ADDR 00 CMD LENH LENL payload [CRC lo hi] END
// LEN = 1 + payload (+ 2 with a CRC), high part first; LENH carries bits 12..8 of LEN and the
// flags 0x20 (no reply), 0x40 (CRC follows), 0x80 (stuffed body; LENL is then sent as 0).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>

namespace frame {

inline constexpr uint8_t DLE = 0x10;
inline constexpr uint8_t STX = 0x02;
inline constexpr uint8_t ETX = 0x03;
inline constexpr uint8_t ENQ = 0x05;  // end byte of frames the program sends on an RS-485 line

inline constexpr uint8_t kFlagNoReply = 0x20;
inline constexpr uint8_t kFlagCrc = 0x40;
inline constexpr uint8_t kFlagStuffed = 0x80;

// LEN must stay below this; a longer frame could not carry its length.
inline constexpr int kMaxLength = 8191;

// The settings that shape a frame, read when the frame is built.
struct Options {
  int ProtocolKind = 0;   // 0 DLE framing, any other value STX framing
  bool Crc = false;       // FlagCrcPacket
  bool NoReply = false;   // FlagReplyPacket
  bool Dle = false;       // FlagDlePacket
  bool Rs485 = false;     // RS485: end byte 0x05
  int PacketKind = 0;     // 0: 512-byte file blocks, else 1024

  bool dleFraming() const { return ProtocolKind == 0; }
  int blockSize() const { return PacketKind == 0 ? 512 : 1024; }
  uint8_t endByte() const { return Rs485 ? ENQ : ETX; }
};

// CRC-16/ARC (reflected polynomial 0xA001, initial 0, no final XOR), a byte at a time by table.
extern const std::array<uint16_t, 256> Crc16Table;
uint16_t Crc16(const uint8_t* bytes, qsizetype count, uint16_t crc = 0);
inline uint16_t Crc16(QByteArrayView bytes) {
  return Crc16(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Number of 0x10 bytes.
qsizetype CountDle(QByteArrayView bytes);
// A copy with every 0x10 byte doubled; its length is the input's plus CountDle.
QByteArray StuffDle(QByteArrayView bytes);

// Two upper-case hex digits, high digit first ("0A", "F0").
QString ByteToHex(uint8_t byte);

// The log dump of a frame: one blank, then each byte's hex text followed by a blank.
QString PacketDump(QByteArrayView frame);
// The shortened dump of a long frame: the first 21 bytes as above, "~ ", the last two bytes.
QString PacketDumpShort(QByteArrayView frame);

// Builds one frame. cmd and payload as they travel; stuff doubles every 0x10 of the body
// (and of the CRC bytes) and marks LENH with 0x80; forceDleFraming ignores ProtocolKind.
// Returns an empty array when LEN would not fit its 13 bits.
QByteArray Build(const Options& o, uint8_t addr, uint8_t cmd, QByteArrayView payload, bool stuff = false,
                 bool forceDleFraming = false);

// The seven kinds of frame.
// Short: the parameter twice; CmdPower and CmdReadClock are stuffed with the DLE option.
QByteArray ShortFrame(const Options& o, uint8_t addr, uint8_t cmd, uint8_t param);
// Data: the caller's bytes; CmdSetClock is stuffed with the DLE option.
QByteArray DataFrame(const Options& o, uint8_t addr, uint8_t cmd, QByteArrayView data);
// Segment: count, index (low bytes), then the data.
QByteArray SegmentFrame(const Options& o, uint8_t addr, uint8_t cmd, int index, int count, QByteArrayView data);
// File block: packet number and block number (big-endian 16 bits), selector, one whole block
// of o.blockSize() bytes (a shorter block is padded with zeros, a longer one cut).
QByteArray FileBlockFrame(const Options& o, uint8_t addr, uint8_t cmd, int selector, int blockNumber,
                          int packetNumber, QByteArrayView block);
// Message: the 11-byte header, n colour bytes, n data bytes; stuffed with the DLE option.
QByteArray MessageFrame(const Options& o, uint8_t addr, uint8_t cmd, const std::array<uint8_t, 11>& header,
                        QByteArrayView colours, QByteArrayView data);
// Measurement ("U"): 8 lead bytes, q bytes of the first text, 3 middle bytes, p bytes of the second.
QByteArray MeasurementFrame(const Options& o, uint8_t addr, QByteArrayView lead, QByteArrayView first,
                            QByteArrayView middle, QByteArrayView second);
// Colour form: the 16-bit value (high byte first) and the 96-byte form; always the DLE framing.
QByteArray ColorFormFrame(const Options& o, uint8_t addr, uint8_t cmd, uint16_t value, QByteArrayView form);

// Exactly n bytes of the input: cut, or padded with zeros.
QByteArray Fit(QByteArrayView bytes, qsizetype n);

}  // namespace frame

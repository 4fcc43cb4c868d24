/*
 * Parses hexadecimal raw byte groups in code page 949 board text. HexPieceByte reads one
 * ";"-separated piece. ExpandRawByteGroups repeatedly takes the first marker pair, putting blanks
 * into the text and the bytes into the work buffer, so both keep matching positions. RawBytesOf
 * uses a text as its own work buffer.
 */
#include "messages/rawbytegroup.h"

#include <QList>

namespace rawbytes {

namespace {
const QByteArray kOpen = QByteArrayLiteral("^[");
const QByteArray kClose = QByteArrayLiteral("^]");
}  // namespace

std::optional<uint8_t> HexPieceByte(const QByteArray& piece) {
  if (piece.isEmpty()) return std::nullopt;
  uint32_t value = 0;
  int significant = 0;
  for (char c : piece) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    // Leading zeros are not counted, so "000000001FF" is taken: 3 significant digits, value 0x1FF,
    // byte 0xFF.
    if (significant > 0 || digit != 0) ++significant;
    // A number the board's 32-bit reading could not hold is no number.
    if (significant > 8) return std::nullopt;
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  return static_cast<uint8_t>(value & 0xFF);
}

std::optional<Expanded> ExpandRawByteGroups(const QByteArray& text, const QByteArray& work) {
  Expanded out{text, work};
  // A shorter work buffer is padded with blanks so that replacements made at text positions stay
  // inside it.
  if (out.bytes.size() < out.text.size()) out.bytes.append(out.text.size() - out.bytes.size(), ' ');
  for (;;) {
    const qsizetype s = out.text.indexOf(kOpen);
    if (s < 0) break;
    const qsizetype t = out.text.indexOf(kClose, s + kOpen.size());
    if (t < 0) break;  // an opening marker alone is plain text
    const QByteArray inside = out.text.mid(s + kOpen.size(), t - s - kOpen.size());
    QByteArray values;
    if (!inside.isEmpty()) {
      for (const QByteArray& piece : inside.split(';')) {
        const std::optional<uint8_t> b = HexPieceByte(piece);
        if (!b) return std::nullopt;
        values += static_cast<char>(*b);
      }
    }
    // Every pass takes out more characters than it puts in, so the scan ends.
    const qsizetype groupLength = t - s + kClose.size();
    // Example: "A^[41;42^]B" has s 1 and t 8, so the 9-character group becomes two blanks in the
    // text ("A  B") and the bytes 0x41 0x42 in the work buffer ("AABB").
    out.text.replace(s, groupLength, QByteArray(values.size(), ' '));
    out.bytes.replace(s, groupLength, values);
  }
  return out;
}

QByteArray RawBytesOf(const QByteArray& text) {
  const std::optional<Expanded> e = ExpandRawByteGroups(text, text);
  return e ? e->bytes : text;
}

}  // namespace rawbytes

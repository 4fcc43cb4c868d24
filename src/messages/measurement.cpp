/*
 * Turns measurement rows into their wire bytes. Each row's text is trimmed, encoded to code page
 * 949, and cut and padded to the 10-byte field. It is preceded by the low bytes of font, x and y
 * and the wire colour. Payload joins the rows of the given blocks in order and gives nothing at
 * the first text that cannot be encoded.
 */
#include "messages/measurement.h"

#include "platform/ansitext.h"
#include "platform/texttrim.h"

namespace measure {

std::optional<QByteArray> DataField(const QString& text) {
  const std::optional<QByteArray> bytes = AnsiText::encode(TrimRightBlanks(text));
  if (!bytes) return std::nullopt;
  QByteArray field = AnsiText::cut(*bytes, kDataSize);
  // A shorter text is padded with spaces, so "AB" becomes AB followed by eight spaces.
  field.append(kDataSize - field.size(), ' ');
  return field;
}

uint8_t WireColor(int color, bool swapRedGreen) {
  // Only 1 and 2 are exchanged. Every other value, including 0 and 3, passes through as its low
  // byte.
  if (swapRedGreen && color == 1) return 2;
  if (swapRedGreen && color == 2) return 1;
  return static_cast<uint8_t>(color & 0xFF);
}

std::optional<QByteArray> RowBytes(const RowValues& row, bool swapRedGreen) {
  const std::optional<QByteArray> data = DataField(row.text);
  if (!data) return std::nullopt;
  QByteArray out;
  out.reserve(kRowSize);
  out += static_cast<char>(row.font & 0xFF);
  out += static_cast<char>(row.x & 0xFF);
  out += static_cast<char>(row.y & 0xFF);
  out += static_cast<char>(WireColor(row.color, swapRedGreen));
  out += *data;
  return out;
}

std::optional<QByteArray> Payload(const std::vector<Block>& checkedBlocks, bool swapRedGreen, QString* badText) {
  QByteArray out;
  out.reserve(static_cast<qsizetype>(checkedBlocks.size()) * kBlockSize);
  for (const Block& block : checkedBlocks) {
    for (const RowValues& row : block) {
      const std::optional<QByteArray> bytes = RowBytes(row, swapRedGreen);
      if (!bytes) {
        // badText may be null. When it is given, it receives the failing row's text as typed,
        // before trimming.
        if (badText) *badText = row.text;
        return std::nullopt;
      }
      out += *bytes;
    }
  }
  return out;
}

int AnsiByteCount(const QString& text) {
  int count = 0;
  for (QChar c : text) {
    // Each UTF-16 unit at or above 0x80 counts 2, so "가A" counts 3.
    if (c.unicode() < 0x80) {
      ++count;
    } else {
      // Surrogate pairs never have a code page 949 form; each half counts as a wide character.
      count += 2;
    }
  }
  return count;
}

}  // namespace measure

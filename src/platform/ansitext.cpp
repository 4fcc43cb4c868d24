/*
 * Converts between QString and code page 949 bytes through iconv, with fixed-width field helpers
 * and a Johab conversion built on top. Each conversion goes through convert, which opens a new
 * iconv descriptor per call and runs it over the whole input. Text that is pure ASCII skips iconv
 * in both directions. Encoding is strict and fails on any character without a code page 949 form;
 * decoding is lenient and puts U+FFFD for bytes that form no character. cut and charLength keep
 * double-byte characters whole when a field is shortened.
 */
#include "platform/ansitext.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kCodePage = "CP949";

// Runs iconv over the whole input. Returns false on an invalid or unconvertible sequence,
// unless lenient is set, in which case such a byte (or character) is replaced.
bool convert(const char* to, const char* from, const char* in, size_t inLen, std::string& out, bool lenient,
             const char* replacement, size_t replacementLen) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.clear();
  // The buffer is emptied into out after every iconv call, so on E2BIG the loop simply calls iconv
  // again with the whole buffer free.
  std::vector<char> buf(inLen * 4 + 16);
  char* inPtr = const_cast<char*>(in);
  size_t inLeft = inLen;
  bool ok = true;
  while (inLeft > 0) {
    char* outPtr = buf.data();
    size_t outLeft = buf.size();
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // What was converted before an error is kept, so a lenient run loses only the skipped unit.
    out.append(buf.data(), buf.size() - outLeft);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      if (!lenient) {
        ok = false;
        break;
      }
      // EILSEQ or EINVAL: skip one input unit and put the replacement.
      out.append(replacement, replacementLen);
      // UTF-16LE input steps one 16-bit code unit (2 bytes); code page 949 input steps one byte,
      // so a bad pair loses only its first byte and the second is tried again.
      size_t skip = std::strcmp(from, "UTF-16LE") == 0 ? 2 : 1;
      if (skip > inLeft) skip = inLeft;
      inPtr += skip;
      inLeft -= skip;
      // Resets the descriptor's conversion state so the skip leaves nothing half-read behind.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return ok;
}

}  // namespace

namespace AnsiText {

std::optional<QByteArray> encode(const QString& text, QString* error) {
  if (text.isEmpty()) return QByteArray();
  // Pure ASCII is the common case and needs no conversion.
  bool ascii = true;
  for (QChar c : text) {
    if (c.unicode() >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return text.toLatin1();
  std::string out;
  const char* in = reinterpret_cast<const char*>(text.utf16());
  // utf16() gives 16-bit code units, so the byte length is twice the character count.
  if (!convert(kCodePage, "UTF-16LE", in, static_cast<size_t>(text.size()) * 2, out, false, nullptr, 0)) {
    if (error) {
      QString bad;
      for (QChar c : text) {
        // Tests one character at a time to name the first one that cannot be encoded in the
        // message.
        if (!representable(QString(c))) {
          bad = QString(c);
          break;
        }
      }
      *error = QStringLiteral("The text \"%1\" holds a character (%2) that code page 949 cannot represent.")
                   .arg(text, bad.isEmpty() ? QStringLiteral("?") : bad);
    }
    return std::nullopt;
  }
  return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

bool representable(const QString& text) {
  std::string out;
  const char* in = reinterpret_cast<const char*>(text.utf16());
  return convert(kCodePage, "UTF-16LE", in, static_cast<size_t>(text.size()) * 2, out, false, nullptr, 0);
}

QString decode(const char* bytes, int length) {
  if (length <= 0) return QString();
  bool ascii = true;
  for (int i = 0; i < length; ++i) {
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return QString::fromLatin1(bytes, length);
  std::string out;
  static const char kReplacement[] = {'\xFD', '\xFF'};  // U+FFFD in UTF-16LE
  convert("UTF-16LE", kCodePage, bytes, static_cast<size_t>(length), out, true, kReplacement, 2);
  // The output is UTF-16LE bytes, so the QChar count is half the byte count.
  return QString(reinterpret_cast<const QChar*>(out.data()), static_cast<qsizetype>(out.size() / 2));
}

QString decode(const QByteArray& bytes) { return decode(bytes.constData(), static_cast<int>(bytes.size())); }

int charLength(const QByteArray& bytes, int pos) {
  const auto b = static_cast<unsigned char>(bytes.at(pos));
  // 0x81 to 0xFE are lead bytes of a double-byte character. A lead byte that is the last byte
  // counts as 1, so a caller stepping by this length never passes the end.
  if (b >= 0x81 && b <= 0xFE && pos + 1 < bytes.size()) return 2;
  return 1;
}

// Walks whole characters from the start. For example, "A", one double-byte character and "B" (4
// bytes) cut to 2 gives "A", because the double-byte character would end at byte 3.
QByteArray cut(const QByteArray& bytes, int maxBytes) {
  if (maxBytes <= 0) return QByteArray();
  if (bytes.size() <= maxBytes) return bytes;
  int pos = 0;
  while (pos < bytes.size()) {
    int len = charLength(bytes, pos);
    if (pos + len > maxBytes) break;
    pos += len;
  }
  return bytes.left(pos);
}

std::optional<QByteArray> toFixedField(const QString& text, int width, QString* error) {
  auto encoded = encode(text, error);
  if (!encoded) return std::nullopt;
  QByteArray field = cut(*encoded, width);
  // cut never returns more than width bytes, so the fill is zero or positive and the field is
  // exactly width bytes.
  field.append(QByteArray(width - static_cast<int>(field.size()), '\0'));
  return field;
}

// Stops at the first zero byte or after width bytes, whichever comes first, so a field that fills
// its width needs no terminator.
QString fromFixedField(const char* data, int width) {
  int len = 0;
  while (len < width && data[len] != '\0') ++len;
  return decode(data, len);
}

std::optional<QByteArray> wansungToJohab(const QByteArray& bytes) {
  // Empty input gives empty output without opening iconv.
  if (bytes.isEmpty()) return QByteArray();
  std::string out;
  if (!convert("JOHAB", kCodePage, bytes.constData(), static_cast<size_t>(bytes.size()), out, false, nullptr, 0))
    return std::nullopt;
  return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

}  // namespace AnsiText

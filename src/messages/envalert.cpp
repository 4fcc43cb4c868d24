/*
 * Builds the environmental alert payload. The issue time is written as Korean text, encoded to
 * code page 949 and converted to Johab. It is then placed after the kind's digit in a space-filled
 * buffer whose size comes from the board height.
 */
#include "messages/envalert.h"

#include <algorithm>

#include "platform/ansitext.h"

namespace envalert {

QString IssueTimeText(int year, int month, int day, int hour) {
  // Every field is zero-padded, so month 3 appears as 03 and hour 9 as 09.
  return QString::asprintf("%04d", year) + QStringLiteral("년 ") + QString::asprintf("%02d", month) +
         QStringLiteral("월 ") + QString::asprintf("%02d", day) + QStringLiteral("일 ") +
         QString::asprintf("%02d", hour) + QStringLiteral("시 현재");
}

std::optional<QByteArray> IssueTimeJohab(int year, int month, int day, int hour) {
  const std::optional<QByteArray> wansung = AnsiText::encode(IssueTimeText(year, month, day, hour));
  // When the text has no code page 949 form, no Johab text and so no payload is produced.
  if (!wansung) return std::nullopt;
  return AnsiText::wansungToJohab(*wansung);
}

std::optional<QByteArray> Payload(int kind, int year, int month, int day, int hour, int height) {
  const std::optional<QByteArray> text = IssueTimeJohab(year, month, day, hour);
  if (!text) return std::nullopt;
  // Height 10 gives 21 bytes: the digit, then 20 bytes, so the 26-byte text is cut to 20. A
  // negative height gives one byte holding just the digit.
  const qsizetype length = 2 * static_cast<qsizetype>(std::max(height, 0)) + 1;
  QByteArray out(length, ' ');
  // Only the first character of the kind's decimal text is used, so kind 12 puts '1' at byte 0.
  out[0] = QString::number(kind).at(0).toLatin1();
  const qsizetype copied = std::min(text->size(), length - 1);
  std::copy_n(text->constData(), copied, out.begin() + 1);
  return out;
}

}  // namespace envalert

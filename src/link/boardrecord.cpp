/*
 * Converts a BoardRecord to and from its 218-byte file form and reads and writes its fixed-width
 * texts. serialize and parse both walk forEachField, so they share one field order and one set of
 * widths, which must match kFieldWidths in the header. The numeric accessors parse the decoded
 * texts.
 */
#include "link/boardrecord.h"

#include <cstring>

#include "link/boardcommands.h"
#include "platform/ansitext.h"

using boardcmd::TrimRightBlanks;

namespace {

// Walks the record's fields in file order; fn(pointer, width) sees each field's bytes.
template <typename Record, typename Fn>
void forEachField(Record& r, Fn fn) {
  // File order: changing it changes the file format and moves the 84-byte offset of the size texts
  // used in boardgrid.cpp.
  fn(&r.Selected, 1);
  fn(r.BoardName.data(), r.BoardName.size());
  fn(r.GroupName.data(), r.GroupName.size());
  fn(&r.LinkKind, 1);
  fn(&r.Connected, 1);
  fn(r.ComOrIp.data(), r.ComOrIp.size());
  fn(r.BaudOrPort.data(), r.BaudOrPort.size());
  fn(&r.UseDdns, 1);
  fn(r.ModuleWidthText.data(), r.ModuleWidthText.size());
  fn(r.ModuleHeightText.data(), r.ModuleHeightText.size());
  fn(r.Description.data(), r.Description.size());
  fn(r.ScheduleName.data(), r.ScheduleName.size());
  fn(r.GroupScheduleName.data(), r.GroupScheduleName.size());
  fn(r.BoardAddr.data(), r.BoardAddr.size());
}

}  // namespace

QByteArray BoardRecord::serialize() const {
  QByteArray out;
  out.reserve(kSize);
  forEachField(*this, [&out](const auto* data, size_t width) {
    out.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(width));
  });
  return out;
}

std::optional<BoardRecord> BoardRecord::parse(QByteArrayView bytes) {
  // Longer input is allowed; bytes past kSize are not read.
  if (bytes.size() < kSize) return std::nullopt;
  BoardRecord r;
  qsizetype at = 0;
  forEachField(r, [&](auto* data, size_t width) {
    std::memcpy(data, bytes.data() + at, width);
    at += static_cast<qsizetype>(width);
  });
  return r;
}

QString BoardRecord::textOf(const char* data, int width) { return AnsiText::fromFixedField(data, width); }

bool BoardRecord::storeText(char* data, int width, const QString& text, QString* error) {
  const QString shown = textOf(data, width);
  // A field shown as "AB  " keeps its bytes when given "AB" or "AB  ", including any bytes after
  // its first zero.
  if (text == shown || text == TrimRightBlanks(shown)) return true;
  const std::optional<QByteArray> field = AnsiText::toFixedField(text, width, error);
  if (!field) return false;
  // Reached only after a successful conversion, so a failure leaves the field as it was.
  std::memcpy(data, field->constData(), static_cast<size_t>(width));
  return true;
}

// ParseDecimalNumber accepts a sign; width and height use DecimalNumber, which takes digits only.
std::optional<int32_t> BoardRecord::tcpPort() const { return boardcmd::ParseDecimalNumber(baudOrPortText()); }

std::optional<int> BoardRecord::width() const { return DecimalNumber(widthText()); }

std::optional<int> BoardRecord::height() const { return DecimalNumber(heightText()); }

std::optional<uint8_t> BoardRecord::frameAddress() const { return boardcmd::ParseBoardAddress(addressText()); }

QString BoardRecord::logPrefix() const { return boardcmd::BoardLogPrefix(name()); }

std::optional<int32_t> DecimalNumber(const QString& text) {
  // At most nine digits keep 999999999 within int32; "007" gives 7, while "+5" and " 5" give
  // nullopt.
  if (text.isEmpty() || text.size() > 9) return std::nullopt;
  int32_t value = 0;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    value = value * 10 + (c.unicode() - '0');
  }
  return value;
}

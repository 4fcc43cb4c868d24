/*
 * Converts a ScheduleRow and its three EffectZone entries to and from the fixed 278-byte
 * little-endian record, and keeps the content name as zero-padded code page 949 bytes. fromBytes
 * and toBytes visit the same offsets in the same order. Together those offsets cover all 278
 * bytes, so writing out a record that was just read gives back the same bytes. Callers must supply
 * buffers of at least kSize bytes.
 */
#include "schedule/schedulerow.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

#include "platform/ansitext.h"

EffectZone EffectZone::fromBytes(const uint8_t* b) {
  EffectZone z;
  // The signed cast makes a stored 0xFF read back as -1, the "not used" or "none" marker.
  z.Effect = static_cast<int8_t>(b[kEffectAt]);
  z.Direction = static_cast<int8_t>(b[kDirectionAt]);
  // qFromLittleEndian reads through a byte pointer, so unaligned offsets such as 2 and 6 are fine.
  z.Pages = qFromLittleEndian<int32_t>(b + kPagesAt);
  z.Speed = qFromLittleEndian<int32_t>(b + kSpeedAt);
  z.StayTime = qFromLittleEndian<int32_t>(b + kStayTimeAt);
  return z;
}

void EffectZone::toBytes(uint8_t* b) const {
  b[kEffectAt] = static_cast<uint8_t>(Effect);
  b[kDirectionAt] = static_cast<uint8_t>(Direction);
  qToLittleEndian<int32_t>(Pages, b + kPagesAt);
  qToLittleEndian<int32_t>(Speed, b + kSpeedAt);
  qToLittleEndian<int32_t>(StayTime, b + kStayTimeAt);
}

ScheduleRow ScheduleRow::fromBytes(const uint8_t* b) {
  ScheduleRow r;
  r.RowNumber = qFromLittleEndian<int32_t>(b + kRowNumberAt);
  r.StartFrame = qFromLittleEndian<int32_t>(b + kStartFrameAt);
  r.LowerStartFrame = qFromLittleEndian<int32_t>(b + kLowerStartFrameAt);
  r.SendFlag = b[kSendFlagAt];
  r.ContentKind = static_cast<int8_t>(b[kContentKindAt]);
  r.SecondKind = static_cast<int8_t>(b[kSecondKindAt]);
  std::memcpy(r.ContentName.data(), b + kContentNameAt, kNameSize);
  std::memcpy(r.SecondName.data(), b + kSecondNameAt, kNameSize);
  r.PaneCount = qFromLittleEndian<int32_t>(b + kPaneCountAt);
  r.SideWidth = qFromLittleEndian<int32_t>(b + kSideWidthAt);
  // Zone n starts at 223 + 14 * n, which gives 223, 237 and 251.
  for (int n = 0; n < 3; ++n) r.Zones[n] = EffectZone::fromBytes(b + kZonesAt + n * EffectZone::kSize);
  r.SpareValue = qFromLittleEndian<int32_t>(b + kSpareValueAt);
  r.Window.OffDays = b[kOffDaysAt];
  // The month, day, hour and minute bytes are copied as they are, with no range check.
  std::copy_n(b + kWindowStartAt, 4, r.Window.WindowStart.begin());
  std::copy_n(b + kWindowEndAt, 4, r.Window.WindowEnd.begin());
  return r;
}

void ScheduleRow::toBytes(uint8_t* b) const {
  qToLittleEndian<int32_t>(RowNumber, b + kRowNumberAt);
  qToLittleEndian<int32_t>(StartFrame, b + kStartFrameAt);
  qToLittleEndian<int32_t>(LowerStartFrame, b + kLowerStartFrameAt);
  b[kSendFlagAt] = SendFlag;
  b[kContentKindAt] = static_cast<uint8_t>(ContentKind);
  b[kSecondKindAt] = static_cast<uint8_t>(SecondKind);
  std::memcpy(b + kContentNameAt, ContentName.data(), kNameSize);
  std::memcpy(b + kSecondNameAt, SecondName.data(), kNameSize);
  qToLittleEndian<int32_t>(PaneCount, b + kPaneCountAt);
  qToLittleEndian<int32_t>(SideWidth, b + kSideWidthAt);
  for (int n = 0; n < 3; ++n) Zones[n].toBytes(b + kZonesAt + n * EffectZone::kSize);
  qToLittleEndian<int32_t>(SpareValue, b + kSpareValueAt);
  b[kOffDaysAt] = Window.OffDays;
  std::copy(Window.WindowStart.begin(), Window.WindowStart.end(), b + kWindowStartAt);
  std::copy(Window.WindowEnd.begin(), Window.WindowEnd.end(), b + kWindowEndAt);
}

QByteArray ScheduleRow::toBytes() const {
  // The buffer starts zeroed, but toBytes also writes every one of the kSize bytes.
  QByteArray out(kSize, '\0');
  toBytes(reinterpret_cast<uint8_t*>(out.data()));
  return out;
}

QByteArray ScheduleRow::contentNameBytes() const {
  // When there is no zero byte, end is ContentName.end() and all 100 bytes are returned.
  const auto end = std::find(ContentName.begin(), ContentName.end(), '\0');
  return QByteArray(ContentName.data(), static_cast<qsizetype>(end - ContentName.begin()));
}

void ScheduleRow::setContentNameBytes(const QByteArray& bytes) {
  const QByteArray cut = AnsiText::cut(bytes, kNameSize);
  // Zeroing first keeps a shorter name from leaving the old name's tail behind: "ABCDEF" replaced
  // by "XY" becomes "XY" followed by zeros.
  ContentName.fill('\0');
  std::memcpy(ContentName.data(), cut.constData(), cut.size());
}

// Only the bytes before the first zero are decoded, and trailing blanks are then trimmed.
QString ScheduleRow::contentNameText() const { return TrimRightBlanks(AnsiText::decode(contentNameBytes())); }


#pragma once
// One schedule item as it is kept in the schedule table and in schedule files: a 278-byte
// record, little-endian, with three 14-byte effect zones. Read and written field by field.
#include "platform/texttrim.h"
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// Content kinds: an index into FileTypeNames, -1 for a content that no kind matches.
namespace ContentKind {
constexpr int Unknown = -1;
constexpr int TextImage = 0;
constexpr int MiddleText = 1;
constexpr int SmallText = 2;
constexpr int GraphicImage = 3;
constexpr int VideoImage = 4;
constexpr int FirstSpareImage = 5;    // 5 to 19: pictures
constexpr int FirstInformation = 20;  // 20 to 24: items the board fills in
constexpr int FirstMeasurement = 25;  // 25 to 49: measured values
constexpr int FirstMessage = 50;      // 50 to 99: texts the board renders
constexpr int Count = 100;

// Kind 3 and the spare picture kinds: a picture of the image folder, named by its file name.
constexpr bool IsPicture(int k) { return k == GraphicImage || (k >= FirstSpareImage && k < FirstInformation); }
constexpr bool IsInformation(int k) { return k >= FirstInformation && k < FirstMeasurement; }
constexpr bool IsMeasurement(int k) { return k >= FirstMeasurement && k < FirstMessage; }
constexpr bool IsMessage(int k) { return k >= FirstMessage && k < Count; }
}  // namespace ContentKind

struct EffectZone {
  static constexpr int kSize = 14;
  static constexpr int kEffectAt = 0;
  static constexpr int kDirectionAt = 1;
  static constexpr int kPagesAt = 2;
  static constexpr int kSpeedAt = 6;
  static constexpr int kStayTimeAt = 10;

  int8_t Effect = 0;     // EffectKind 0 to 9, -1 zone not used
  int8_t Direction = 0;  // EffectDirection 0 to 24, -1 none
  int32_t Pages = 0;     // zone 1 only
  int32_t Speed = 0;     // zone 1 only: 0 fastest to 250 slowest
  int32_t StayTime = 0;  // zone 1 only: seconds, 0 to 32400

  static EffectZone fromBytes(const uint8_t* bytes);  // reads kSize bytes
  void toBytes(uint8_t* bytes) const;                 // writes kSize bytes
  bool operator==(const EffectZone&) const = default;
};
static_assert(EffectZone::kStayTimeAt + 4 == EffectZone::kSize);

// The display window of a row: start and end as month, day, hour, minute; OffDays bit 0 Monday
// to bit 6 Sunday, a set bit means not shown. All nine bytes zero: no window.
struct DisplayWindow {
  uint8_t OffDays = 0;
  std::array<uint8_t, 4> WindowStart{};
  std::array<uint8_t, 4> WindowEnd{};
  bool operator==(const DisplayWindow&) const = default;
};

struct ScheduleRow {
  static constexpr int kSize = 278;
  static constexpr int kNameSize = 100;
  // Byte offsets.
  static constexpr int kRowNumberAt = 0;
  static constexpr int kStartFrameAt = 4;
  static constexpr int kLowerStartFrameAt = 8;
  static constexpr int kSendFlagAt = 12;
  static constexpr int kContentKindAt = 13;
  static constexpr int kSecondKindAt = 14;
  static constexpr int kContentNameAt = 15;
  static constexpr int kSecondNameAt = 115;
  static constexpr int kPaneCountAt = 215;
  static constexpr int kSideWidthAt = 219;
  static constexpr int kZonesAt = 223;  // zone n at 223 + 14 * (n - 1): 223, 237, 251
  static constexpr int kSpareValueAt = 265;
  static constexpr int kOffDaysAt = 269;
  static constexpr int kWindowStartAt = 270;
  static constexpr int kWindowEndAt = 274;

  int32_t RowNumber = 0;
  int32_t StartFrame = 0;
  int32_t LowerStartFrame = 0;
  uint8_t SendFlag = 0;
  int8_t ContentKind = 0;
  int8_t SecondKind = 0;
  std::array<char, kNameSize> ContentName{};  // code page 949, zero-filled
  std::array<char, kNameSize> SecondName{};
  int32_t PaneCount = 0;
  int32_t SideWidth = 0;
  std::array<EffectZone, 3> Zones{};
  int32_t SpareValue = 0;
  DisplayWindow Window;

  static ScheduleRow fromBytes(const uint8_t* bytes);  // reads kSize bytes
  void toBytes(uint8_t* bytes) const;                 // writes kSize bytes
  QByteArray toBytes() const;

  // ContentName up to its first zero byte (all 100 bytes when it has none).
  QByteArray contentNameBytes() const;
  // Stores code page 949 bytes, cut to 100 bytes on a character boundary, zero-filled.
  void setContentNameBytes(const QByteArray& bytes);
  // The stored name decoded, without trailing blanks and control characters.
  QString contentNameText() const;

  bool operator==(const ScheduleRow&) const = default;
};
static_assert(ScheduleRow::kContentNameAt + ScheduleRow::kNameSize == ScheduleRow::kSecondNameAt);
static_assert(ScheduleRow::kSecondNameAt + ScheduleRow::kNameSize == ScheduleRow::kPaneCountAt);
static_assert(ScheduleRow::kZonesAt + 3 * EffectZone::kSize == ScheduleRow::kSpareValueAt);
static_assert(ScheduleRow::kWindowEndAt + 4 == ScheduleRow::kSize);


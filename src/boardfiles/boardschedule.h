#pragma once
// The board's own schedule: fixed 16-byte entries built from the schedule table, one per row
// with content, one split entry per text image with an upper and a lower zone, and one display
// window per entry. Every writer of the schedule block reads these tables.
#include <array>
#include <cstdint>
#include <vector>

// The board's code of a stay time in seconds: 0, 2, 4, 8, 10, 15, 20, 30, 40, 60, 90, 120 and
// 180 are their own code; 300, 600, 1800, 3600, 10800, 18000 and 32400 are 200 to 206; any
// other stay time is 0.
uint8_t IntervalCodeOf(int32_t stayTime);

// Content classes of the flags byte (bits 5-6), and the animation bit.
inline constexpr uint8_t kEntryAnimationFlag = 0x80;
inline constexpr uint8_t kClassInformation = 0x60;
inline constexpr uint8_t kClassMessage = 0x40;
inline constexpr uint8_t kClassMeasurement = 0x20;
// A byte that names no split entry, and the panes byte's marks.
inline constexpr uint8_t kNoSplitIndex = 240;
inline constexpr uint8_t kPanesTwoOrThree = 0x40;
inline constexpr uint8_t kPanesThree = 0x80;

struct BoardScheduleEntry {
  static constexpr int kSize = 16;
  uint16_t StartPage = 0;    // 0-1, big-endian: first page in the frame file
  uint8_t Pages = 0;         // 2
  uint8_t Flags = 0;         // 3: animation bit, class, animation number bits 8-11
  uint8_t ClassIndex = 0;    // 4: index within the class, or animation number bits 0-7
  uint8_t Panes = 0;         // 5
  uint8_t SecondEffect = 0;  // 6
  uint8_t MainEffect = 0;    // 7
  uint8_t Speed = 0;         // 8
  uint8_t Stay = 0;          // 9: stay-time code
  uint8_t ZoneTop = 0;       // 10: modules
  uint8_t ZoneHeight = 0;    // 11: modules
  uint8_t SplitIndex = 0;    // 12; 13-15 are 0
  std::array<uint8_t, kSize> bytes() const;
  bool operator==(const BoardScheduleEntry&) const = default;
};

// The lower zone of a text image split into an upper and a lower zone.
struct SplitZoneEntry {
  static constexpr int kSize = 16;
  uint16_t StartPage = 0;  // 0-1, big-endian: first page in the lower-zone frame file
  uint8_t Pages = 0;       // 2
  uint8_t Flags = 0;       // 3
  uint8_t ClassIndex = 0;  // 4
  uint8_t Panes = 0;       // 5; 6 is 0
  uint8_t Effect = 0;      // 7
  uint8_t Speed = 0;       // 8
  uint8_t Stay = 0;        // 9
  uint8_t ZoneTop = 0;     // 10
  uint8_t ZoneHeight = 0;  // 11; 12-15 are 0
  std::array<uint8_t, kSize> bytes() const;
  bool operator==(const SplitZoneEntry&) const = default;
};

// A row's display window as the row stores it: the off-day mask (bit 0 Monday .. bit 6
// Sunday, set = not shown), start and end as month, day, hour, minute.
struct TimeWindowEntry {
  static constexpr int kSize = 9;
  uint8_t OffDays = 0;
  std::array<uint8_t, 4> Start{};
  std::array<uint8_t, 4> End{};
  std::array<uint8_t, kSize> bytes() const;
  bool operator==(const TimeWindowEntry&) const = default;
};

// The three tables with their counts. Entry i and window i belong to the same row; the window
// table is empty unless display windows are in use.
struct BoardScheduleTables {
  std::vector<BoardScheduleEntry> BoardScheduleEntries;
  std::vector<SplitZoneEntry> SplitZoneEntries;
  std::vector<TimeWindowEntry> TimeWindowEntries;
  // The split entries in use. The build sets it to the entries it made; the schedule block's scan
  // recounts it but never past the entries that exist.
  int SplitZoneEntryCount = 0;

  int BoardScheduleEntryCount() const { return int(BoardScheduleEntries.size()); }
  void Free() { *this = {}; }
};

/*
 * Turns the board schedule tables' entries into the fixed byte blocks the board reads, and maps
 * stay times to the board's one-byte interval codes. Each bytes() returns the fields in field
 * order, padded with zeros to its size.
 */
#include "boardfiles/boardschedule.h"

#include <utility>

// The lookup is exact: 1800 gives 202, but 1799 matches no row and falls through to 0.
uint8_t IntervalCodeOf(int32_t stayTime) {
  static constexpr std::pair<int32_t, uint8_t> kCodes[] = {
      {0, 0},       {2, 2},       {4, 4},       {8, 8},       {10, 10},     {15, 15},     {20, 20},
      {30, 30},     {40, 40},     {60, 60},     {90, 90},     {120, 120},   {180, 180},   {300, 200},
      {600, 201},   {1800, 202},  {3600, 203},  {10800, 204}, {18000, 205}, {32400, 206},
  };
  for (const auto& [seconds, code] : kCodes)
    if (seconds == stayTime) return code;
  return 0;
}

// StartPage goes high byte first, so page 300 gives bytes 1 and 44.
std::array<uint8_t, BoardScheduleEntry::kSize> BoardScheduleEntry::bytes() const {
  return {uint8_t(StartPage >> 8), uint8_t(StartPage), Pages, Flags, ClassIndex, Panes, SecondEffect, MainEffect,
          Speed, Stay, ZoneTop, ZoneHeight, SplitIndex, 0, 0, 0};
}

// Byte 6 stays 0 because a split entry carries its single effect at byte 7.
std::array<uint8_t, SplitZoneEntry::kSize> SplitZoneEntry::bytes() const {
  return {uint8_t(StartPage >> 8), uint8_t(StartPage), Pages, Flags, ClassIndex, Panes, 0, Effect,
          Speed, Stay, ZoneTop, ZoneHeight, 0, 0, 0, 0};
}

std::array<uint8_t, TimeWindowEntry::kSize> TimeWindowEntry::bytes() const {
  return {OffDays, Start[0], Start[1], Start[2], Start[3], End[0], End[1], End[2], End[3]};
}

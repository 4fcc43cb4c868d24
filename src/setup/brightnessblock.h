#pragma once
// The brightness schedule as the board takes it: the 15 data bytes of the brightness command.
// Bytes 0 to 12 are the parameter block's bytes 7 to 19 (BrightnessScheduleBytes); the red and
// green rates follow.
#include <array>
#include <cstdint>

struct BrightSection;

inline constexpr int kBrightnessBlockSize = 15;
using BrightnessBlock = std::array<uint8_t, kBrightnessBlockSize>;

// Bytes 0-3: the slots' level bytes (below 4 percent: 10); 4-7: their start-hour bytes ("0" is
// sent as 0x24, a text that is not a number as the slot's default hour); 8: 1 automatic, 0
// manual; 9-10: the light-sensor range's low bytes; 11-12: the brightness range scaled to
// 0..255 (no minimum); 13-14: the red and green rates' low bytes.
BrightnessBlock MakeBrightnessBlock(const BrightSection& bright);

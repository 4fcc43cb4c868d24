/*
 * Packs the brightness settings into the 15-byte command payload: the 13 schedule bytes, then the
 * low bytes of the red and green rates (BrightR 0x1234 gives 0x34).
 */
#include "setup/brightnessblock.h"

#include <algorithm>

#include "shell/paramblock.h"
#include "shell/settings.h"

BrightnessBlock MakeBrightnessBlock(const BrightSection& bright) {
  BrightnessBlock block{};
  const std::array<uint8_t, 13> schedule = BrightnessScheduleBytes(bright);
  std::copy(schedule.begin(), schedule.end(), block.begin());
  block[13] = static_cast<uint8_t>(bright.BrightR & 0xFF);
  block[14] = static_cast<uint8_t>(bright.BrightG & 0xFF);
  return block;
}

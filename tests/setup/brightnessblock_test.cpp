// The brightness command's 15 bytes and their agreement with the parameter block.
#include <gtest/gtest.h>

#include <QDate>

#include "link/linkfixture.h"
#include "setup/brightnessblock.h"
#include "shell/paramblock.h"
#include "shell/settings.h"

namespace {

using linktest::Hex;

// All four slots and R and G are at 100 percent, with start hours 6, 10, 18 and 22; the sensor
// limits and the range are the values DefaultSettings checks byte by byte.
BrightSection Defaults() {
  BrightSection b;
  b.Bright1 = b.Bright2 = b.Bright3 = b.Bright4 = 100;
  b.BrightR = b.BrightG = 100;
  b.btTime1 = "6";
  b.btTime2 = "10";
  b.btTime3 = "18";
  b.btTime4 = "22";
  b.CDSMin = 30;
  b.CDSMax = 220;
  b.BrightLow = 12;
  b.BrightHigh = 87;
  b.EffectSpeed = 2;
  return b;
}

// Copies the block's bytes so that whole runs of it can be compared with Hex strings.
QByteArray Bytes(const BrightnessBlock& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), b.size()); }

TEST(BrightnessBlock, DefaultSettings) {
  // Bytes 0 to 3 are the slot levels and 4 to 7 the start hours. Byte 8 is the automatic flag, 9
  // and 10 are CDSMin 30 and CDSMax 220 as 1E DC, 11 and 12 are the 12 and 87 percent range as 1E
  // DD, and 13 and 14 are R and G.
  EXPECT_EQ(Bytes(MakeBrightnessBlock(Defaults())), Hex("FF FF FF FF 06 10 18 22 00 1E DC 1E DD 64 64"));
}

TEST(BrightnessBlock, SlotLevels) {
  // A percent becomes a level of up to 255: 20 gives 50, 50 gives 127. A slot never goes below
  // level 10, so 0 to 4 percent all give 10, while 5 gives 12.
  const std::pair<int, uint8_t> cases[] = {{0, 10},   {3, 10},   {4, 10},   {5, 12},  {20, 50},
                                           {40, 101}, {50, 127}, {80, 203}, {100, 255}};
  for (const auto& [percent, level] : cases) {
    BrightSection b = Defaults();
    b.Bright1 = b.Bright2 = b.Bright3 = b.Bright4 = percent;
    const BrightnessBlock block = MakeBrightnessBlock(b);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(block[i], level) << percent << "% in slot " << i;
  }
}

TEST(BrightnessBlock, StartHours) {
  // The hour is written so that its hex digits read as the decimal hour, so 12 becomes 0x12; 0
  // goes out as 0x24, and a trailing space is accepted.
  const std::pair<const char*, uint8_t> cases[] = {{"0", 0x24}, {"6", 0x06}, {"12", 0x12}, {"23", 0x23}, {"18 ", 0x18}};
  for (const auto& [text, hour] : cases) {
    BrightSection b = Defaults();
    b.btTime1 = b.btTime2 = b.btTime3 = b.btTime4 = text;
    const BrightnessBlock block = MakeBrightnessBlock(b);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(block[i], hour) << '"' << text << "\" in byte " << i;
  }
  // A text that is no number sends each slot's own default hour.
  for (const char* text : {"", "x7", "  "}) {
    BrightSection b = Defaults();
    b.btTime1 = b.btTime2 = b.btTime3 = b.btTime4 = text;
    EXPECT_EQ(Bytes(MakeBrightnessBlock(b)).mid(4, 4), Hex("06 10 18 22")) << '"' << text << '"';
  }
}

TEST(BrightnessBlock, AutomaticModeAndRanges) {
  BrightSection b = Defaults();
  b.BrightnessAuto = 1;
  EXPECT_EQ(Bytes(MakeBrightnessBlock(b)).mid(8, 5), Hex("01 1E DC 1E DD"));
  // The brightness range has no minimum of 10.
  const std::pair<int, uint8_t> ranges[] = {{0, 0}, {20, 50}, {100, 255}};
  for (const auto& [percent, value] : ranges) {
    b.BrightLow = b.BrightHigh = percent;
    const BrightnessBlock block = MakeBrightnessBlock(b);
    EXPECT_EQ(block[11], value) << percent;
    EXPECT_EQ(block[12], value) << percent;
  }
  // R and G go out as given, not scaled to 255: 35 percent becomes 0x23.
  b.BrightR = 35;
  b.BrightG = 0;
  EXPECT_EQ(Bytes(MakeBrightnessBlock(b)).mid(13), Hex("23 00"));
}

TEST(BrightnessBlock, TheParameterBlockHoldsTheSameSchedule) {
  MainSettings s;
  s.Bright = Defaults();
  s.Bright.Bright2 = 80;
  s.Bright.btTime4 = "0";
  s.Bright.BrightnessAuto = 1;
  ParamBytes param{};
  BuildParamBlock(param, s, ParamDate::Today, QDate(2013, 10, 16));
  const BrightnessBlock block = MakeBrightnessBlock(s.Bright);
  // Bytes 0 to 12 of the block, everything except R and G, must match the parameter block from
  // offset 7 onward.
  EXPECT_TRUE(std::equal(block.begin(), block.begin() + 13, param.begin() + 7));
}

}  // namespace

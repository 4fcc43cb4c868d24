// The information-text bytes: token codes, colour codes, the 42-byte records, the 126-byte
// layout, the D-Day date and the token names of the send's log line.
#include <gtest/gtest.h>

#include "messages/infotext.h"
#include "shell/settings.h"

namespace {

// Spaces are removed before decoding, so "7F 04" yields two bytes.
QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Every list at its default: small fonts, clock off, positions 0, all slots "None", "Red", 0.
std::array<InfoLayoutSettings, 3> DefaultPositions() {
  // Value-initialised, so every field is 0 apart from the two fonts set below.
  std::array<InfoLayoutSettings, 3> p{};
  for (InfoLayoutSettings& l : p) {
    l.FirstFont = 1;
    l.SecondFont = 1;
  }
  return p;
}

TEST(InfoText, AllDefaultsGiveThreeIdenticalRecords) {
  // Each record is 14 triples of 01 00 00, which is 42 bytes; three records make the 126-byte
  // layout.
  const QByteArray record = Hex("01 00 00").repeated(14);
  EXPECT_EQ(BuildInfoTextLayout(DefaultPositions(), false).toBytes(), record.repeated(3));
}

TEST(InfoText, TokenCodesByListPosition) {
  const std::pair<int32_t, uint8_t> cases[] = {
      {0, 0x00},  {1, 0x10},  {3, 0x12},  {4, 0x92},  {14, 0x97}, {18, 0x2D}, {19, 0x3A}, {20, 0x1F},
      {21, 0x20}, {22, 0x29}, {26, 0x2A}, {32, 0x1D}, {36, 0x33}, {37, 0x0A}, {42, 0x0F}, {43, 0x19},
      {44, 0x1A}, {45, 0x21}, {46, 0x00}, {-1, 0x00}, {1000, 0x00}};
  // Positions past the list (46, 1000) and -1 give 0x00, the same code as "None".
  for (const auto& [position, code] : cases) EXPECT_EQ(TokenCodeOf(position), code) << position;
  // The one-digit forms are the two-digit codes with bit 7 set.
  for (int32_t two : {3, 5, 7, 9, 11, 13}) EXPECT_EQ(TokenCodeOf(two + 1), TokenCodeOf(two) | 0x80) << two;
}

// The Korean list has 46 entries. The English and Japanese lists have 37 entries, and the English
// list equals the first 37 Korean entries.
TEST(InfoText, TokenListsByLanguage) {
  const QStringList korean = InfoTokenTexts("KOREA");
  ASSERT_EQ(korean.size(), 46);
  EXPECT_EQ(korean.front(), "None");
  EXPECT_EQ(korean.back(), QString::fromUtf8("(일)~(토)"));
  const QStringList english = InfoTokenTexts("english");
  ASSERT_EQ(english.size(), 37);
  EXPECT_EQ(english.back(), "T3");
  EXPECT_EQ(english, korean.first(37));
  EXPECT_EQ(InfoTokenTexts("japan").size(), 37);
}

// The exchange swaps the codes of the first two colours, and -1 (no choice) gives 0 either way.
TEST(InfoText, ColourCodesWithAndWithoutTheExchange) {
  EXPECT_EQ(InfoColorCode(0, false), 1);
  EXPECT_EQ(InfoColorCode(1, false), 2);
  EXPECT_EQ(InfoColorCode(2, false), 3);
  EXPECT_EQ(InfoColorCode(0, true), 2);
  EXPECT_EQ(InfoColorCode(1, true), 1);
  EXPECT_EQ(InfoColorCode(2, true), 3);
  EXPECT_EQ(InfoColorCode(-1, true), 0);
  EXPECT_EQ(InfoColorCode(-1, false), 0);
}

TEST(InfoText, ClockFontAndPositionsLandInTheirBytes) {
  auto p = DefaultPositions();
  p[0].Analog = 1;
  p[0].FirstFont = 0;  // large font
  p[1].Analog = 1;     // small font
  p[0].AnalogXPos = 16;
  p[1].AnalogXPos = 15;
  p[2].AnalogXPos = 3;
  p[2].SecondFont = 0;
  p[2].FirstXPos = 127;
  p[2].FirstYPos = 4;
  p[2].SecondXPos = 9;
  p[2].SecondYPos = 1;
  const InfoTextLayout layout = BuildInfoTextLayout(p, false);
  const QByteArray bytes = layout.toBytes();
  // Byte 0 of each record is Analog << 5 | FirstFont. List 0 (clock, large font) gives 0x20, list
  // 1 (clock, small font) 0x21, and list 2 (no clock) 0x01.
  EXPECT_EQ(uint8_t(bytes[0]), 0x20);
  EXPECT_EQ(uint8_t(bytes[42]), 0x21);
  EXPECT_EQ(uint8_t(bytes[84]), 0x01);
  // Byte 21 holds the clock X in its high nibble and SecondFont in its low nibble.
  EXPECT_EQ(uint8_t(bytes[21]), 0x01);       // clock X 16: only its low four bits, 0
  EXPECT_EQ(uint8_t(bytes[42 + 21]), 0xF1);  // 15
  EXPECT_EQ(uint8_t(bytes[84 + 21]), 0x30);  // 3, large font on line 2
  // Bytes 1–2 hold the first line's X and Y, and bytes 22–23 hold the second line's.
  EXPECT_EQ(bytes.mid(84 + 1, 2), Hex("7F 04"));
  EXPECT_EQ(bytes.mid(84 + 22, 2), Hex("09 01"));
  // fromBytes reads back the same layout, so the 126 bytes round-trip.
  EXPECT_EQ(InfoTextLayout::fromBytes(bytes), layout);
}

TEST(InfoText, SlotsCarryColourTokenAndBlanks) {
  auto p = DefaultPositions();
  p[1].FirstCode = {InfoTokenPos::M, InfoTokenPos::S, InfoTokenPos::Slash, InfoTokenPos::ColonBlink,
                    InfoTokenPos::ColonOn, InfoTokenPos::T3};
  p[1].FirstColor = {0, 1, 2, 0, 1, 2};
  p[1].FirstCount = {0, 1, 2, 3, 4, 10};
  p[1].SecondCode[5] = InfoTokenPos::YYYY;
  p[1].SecondColor[5] = 1;
  p[1].SecondCount[5] = 7;
  const QByteArray reversed = BuildInfoTextLayout(p, true).toBytes();
  // Each slot is three bytes: colour, token, count. First-line slots start at byte 3 of the
  // record. With the exchange, colour 0 becomes 02 and colour 1 becomes 01.
  EXPECT_EQ(reversed.mid(42 + 3, 18), Hex("02 92 00  01 97 01  03 29 02  02 1F 03  01 3A 04  03 33 0A"));
  // Second-line slots start at byte 24, so slot 5 begins at 24 + 15 = 21 + 18.
  EXPECT_EQ(reversed.mid(42 + 21 + 18, 3), Hex("01 10 07"));
  const QByteArray plain = BuildInfoTextLayout(p, false).toBytes();
  EXPECT_EQ(plain.mid(42 + 3, 6), Hex("01 92 00  02 97 01"));
}

TEST(InfoText, ListsWithoutASelectionContributeZero) {
  std::array<InfoLayoutSettings, 3> p{};
  for (InfoLayoutSettings& l : p) {
    l.Analog = l.AnalogXPos = l.FirstFont = l.FirstXPos = l.FirstYPos = -1;
    l.SecondFont = l.SecondXPos = l.SecondYPos = -1;
    l.FirstCode.fill(-1);
    l.FirstColor.fill(-1);
    l.FirstCount.fill(-1);
    l.SecondCode.fill(-1);
    l.SecondColor.fill(-1);
    l.SecondCount.fill(-1);
  }
  // Every field at -1 contributes 0, so all 126 bytes are zero.
  EXPECT_EQ(BuildInfoTextLayout(p, true).toBytes(), QByteArray(126, '\0'));
}

TEST(InfoText, DDayDateFromTexts) {
  struct Case {
    const char *year, *month, *day, *bytes;
  };
  const Case cases[] = {{"2016", "2", "29", "10 02 1D"}, {"ab", "2", "29", "10 02 1D"},
                        {"1999", "x", "3 ", "63 01 01"}, {"2025", " 12", "31", "19 0C 1F"},
                        {"20", "", "", "10 01 01"}};
  // The bytes are year, month and day; "2025", " 12", "31" gives 19 0C 1F. The non-numbers "x" and
  // "3 " give 1 for month and day, and "ab" and "20" give the same year byte as "2016".
  for (const Case& c : cases) EXPECT_EQ(DDayDate::FromTexts(c.year, c.month, c.day).toBytes(), Hex(c.bytes)) << c.year;
}

TEST(InfoText, TokenNamesStopAtTheFirstNoneOfEachLine) {
  const QStringList texts = InfoTokenTexts("english");
  auto p = DefaultPositions();
  EXPECT_EQ(InfoTokenNames(p, texts), "");
  p[0].FirstCode = {InfoTokenPos::YY, InfoTokenPos::Dash, InfoTokenPos::MM, 0, InfoTokenPos::DD, 0};
  EXPECT_EQ(InfoTokenNames(p, texts), "YY'-'MM");
  p[0].SecondCode[0] = InfoTokenPos::FahrenheitValue;
  p[2].SecondCode = {InfoTokenPos::T3, InfoTokenPos::Space, 0, 0, 0, 0};
  p[1].FirstCode = {0, InfoTokenPos::SS, 0, 0, 0, 0};
  // Each line is read only up to its first "None", so DD after a 0 is dropped. List 1's first line
  // starts with 0, so it adds nothing even though SS follows.
  EXPECT_EQ(InfoTokenNames(p, texts), "YY'-'MM'F-XXXT3' ' Space");
}

}  // namespace

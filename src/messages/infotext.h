#pragma once
// Information texts: line layouts of tokens that the board fills in by itself (its clock,
// calendar, D-Day count and sensors). The program sends only the layout: three 42-byte
// records (126 bytes, the data of the 'V' frame and bytes 70..195 of PARAM000.OVL) and the
// 3-byte D-Day date of the 'I' frame. All values are single bytes.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

struct InfoLayoutSettings;

// ---------------------------------------------------------------- tokens

struct InfoToken {
  const char* text;  // the list text (UTF-8)
  uint8_t code;      // the byte the board knows it by
};

// Every token the lists may offer, in list order. Positions 37 to 45 are Korean words and
// signs that only the Korean lists offer.
inline constexpr int kInfoTokenCount = 46;
inline constexpr int kLatinInfoTokenCount = 37;
extern const std::array<InfoToken, kInfoTokenCount> kInfoTokens;

// List positions of the tokens the presets and tests name.
namespace InfoTokenPos {
enum : int32_t {
  None = 0, YYYY = 1, YY = 2, MM = 3, M = 4, DD = 5, D = 6, H24HH = 7, H24H = 8, H12HH = 9, H12H = 10,
  NN = 11, N = 12, SS = 13, S = 14, AmPm = 15, Weekday = 16, MonthName = 17, Dash = 18, ColonOn = 19,
  ColonBlink = 20, Space = 21, Slash = 22, FahrenheitValue = 26, T3 = 36, KoreanYear = 37
};
}

// The token list of a language: all 46 for "korea" (any case), the first 37 otherwise.
QStringList InfoTokenTexts(const QString& language);

// The byte of a token list position; 0 for "None" and every position outside 1..45.
uint8_t TokenCodeOf(int32_t position);

// Colour lists: "Red", "Green", "Yellow" (positions 0..2) go out as 1, 2, 3; with the red and
// green exchange "Red" is 2 and "Green" 1. No selection (-1) gives 0.
inline const QStringList& InfoColorTexts() {
  static const QStringList texts{"Red", "Green", "Yellow"};
  return texts;
}
uint8_t InfoColorCode(int32_t position, bool redGreenReverse);

// Font lists: position 0 the large font, 1 the small one; the position is sent.
inline const QStringList& InfoFontTexts() {
  static const QStringList texts{"32x32 / 16x32", "16x16 /  8x16"};
  return texts;
}

// ---------------------------------------------------------------- records

struct InfoSlot {
  uint8_t Color = 0;   // colour code
  uint8_t Code = 0;    // TokenCode
  uint8_t Blanks = 0;  // blank count 0..10
  bool operator==(const InfoSlot&) const = default;
};

// One information text: two lines of six slots.
struct InfoTextRecord {
  static constexpr int kSize = 42;
  static constexpr int kFirstLineAt = 0;
  static constexpr int kSecondLineAt = 21;
  static constexpr int kSlotsAt = 3;  // within a line; slot k (1..6) at 3k

  // Byte 0: bits 0..3 line 1's font code, bit 5 the analog clock on.
  uint8_t FontAndClock = 0;
  uint8_t FirstX = 0;
  uint8_t FirstY = 0;
  std::array<InfoSlot, 6> FirstSlots{};
  // Byte 21: bits 0..3 line 2's font code, bits 4..7 the low four bits of the clock's X.
  uint8_t FontAndClockX = 0;
  uint8_t SecondX = 0;
  uint8_t SecondY = 0;
  std::array<InfoSlot, 6> SecondSlots{};

  void toBytes(uint8_t* bytes) const;  // writes kSize bytes
  static InfoTextRecord fromBytes(const uint8_t* bytes);  // reads kSize bytes
  bool operator==(const InfoTextRecord&) const = default;
};

// The three information texts, 1 at 0, 2 at 42, 3 at 84.
struct InfoTextLayout {
  static constexpr int kSize = 3 * InfoTextRecord::kSize;
  static constexpr int kParamBlockAt = 70;  // where PARAM000.OVL keeps it
  std::array<InfoTextRecord, 3> Records{};

  QByteArray toBytes() const;
  // Nothing but zeros when fewer than kSize bytes are given.
  static InfoTextLayout fromBytes(const QByteArray& bytes);
  bool operator==(const InfoTextLayout&) const = default;
};
static_assert(InfoTextLayout::kSize == 126);
static_assert(InfoTextRecord::kSecondLineAt + 3 + 6 * 3 == InfoTextRecord::kSize);

// The D-Day date of the 'I' frame: plain numbers, not BCD.
struct DDayDate {
  static constexpr int kSize = 3;
  uint8_t Year = 16;  // within the century
  uint8_t Month = 1;
  uint8_t Day = 1;

  // From the dialog's texts: the third and fourth characters of the year text (16 when they
  // are no number), the month (1) and the day (1).
  static DDayDate FromTexts(const QString& year, const QString& month, const QString& day);
  QByteArray toBytes() const;
  bool operator==(const DDayDate&) const = default;
};

// ---------------------------------------------------------------- building

// The layout from the list positions of the three information texts (the fields of the
// "TimeSet" settings shape, -1 for a list without a selection). A list without a selection
// contributes 0 to every byte it feeds.
InfoTextLayout BuildInfoTextLayout(const std::array<InfoLayoutSettings, 3>& positions, bool redGreenReverse);

// The token names of the send's log line: for information text 1 line 1, 1 line 2, 2 line 1 ..
// 3 line 2, the list texts of the slots from slot 1 on, up to the first "None", without any
// separator. tokenTexts is the list the dialog offers.
QString InfoTokenNames(const std::array<InfoLayoutSettings, 3>& positions, const QStringList& tokenTexts);

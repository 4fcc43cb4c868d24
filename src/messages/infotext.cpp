/*
 * Turns list positions of the information-text dialog into the bytes the board reads, and packs
 * them into a fixed layout. Tokens and colours become codes through the table and InfoColorCode.
 * Each record holds two 21-byte lines, each a three-byte head followed by six three-byte slots.
 * BuildInfoTextLayout fills the records from the settings, and toBytes and fromBytes use the same
 * offsets, so a layout read back from its own bytes is equal to it. The D-Day date is built on its
 * own from the dialog's texts.
 */
#include "messages/infotext.h"

#include "link/boardcommands.h"
#include "shell/settings.h"

// The array index is the list position, so the order here must match the lists and the
// InfoTokenPos values, for example 26 is "'F-XXX".
const std::array<InfoToken, kInfoTokenCount> kInfoTokens{{
    {"None", 0x00},      {"YYYY", 0x10},      {"YY", 0x11},        {"MM", 0x12},        {"M", 0x92},
    {"DD", 0x13},        {"D", 0x93},         {"24H-HH", 0x14},    {"24H-H", 0x94},     {"12H-HH", 0x15},
    {"12H-H", 0x95},     {"NN", 0x16},        {"N", 0x96},         {"SS", 0x17},        {"S", 0x97},
    {"AM/PM", 0x18},     {"SUN~SAT", 0x1B},   {"JAN~DEC", 0x1C},   {"'-'", 0x2D},       {"':' On", 0x3A},
    {"':' Blink", 0x1F}, {"' ' Space", 0x20}, {"/", 0x29},         {"'C-XX", 0x22},     {"'C-XX.X", 0x23},
    {"'C", 0x26},        {"'F-XXX", 0x2A},    {"'F-XXX.X", 0x2B},  {"'F", 0x2C},        {"%-XX", 0x24},
    {"%-XX.X", 0x25},    {"%", 0x27},         {"D-Day-Up", 0x1D},  {"D-Day-Dn", 0x1E},  {"T1", 0x31},
    {"T2", 0x32},        {"T3", 0x33},        {"년", 0x0A},        {"월", 0x0B},        {"일", 0x0C},
    {"시", 0x0D},        {"분", 0x0E},        {"초", 0x0F},        {"오전/오후", 0x19}, {"일~토", 0x1A},
    {"(일)~(토)", 0x21},
}};

QStringList InfoTokenTexts(const QString& language) {
  // The language match ignores case. Any other name gets only the first 37 entries, which leaves
  // out the Korean words.
  const int count = language.toLower() == QLatin1String("korea") ? kInfoTokenCount : kLatinInfoTokenCount;
  QStringList texts;
  for (int i = 0; i < count; ++i) texts << QString::fromUtf8(kInfoTokens[static_cast<size_t>(i)].text);
  return texts;
}

uint8_t TokenCodeOf(int32_t position) {
  // Positions below 1 or past the table give 0, which is also None's own code. For example, 45
  // gives 0x21 and 46 gives 0.
  if (position < 1 || position >= kInfoTokenCount) return 0;
  return kInfoTokens[static_cast<size_t>(position)].code;
}

uint8_t InfoColorCode(int32_t position, bool redGreenReverse) {
  if (position < 0) return 0;
  if (redGreenReverse && position == 0) return 2;
  if (redGreenReverse && position == 1) return 1;
  // Positions past Yellow still send p + 1 in its low byte, so 255 sends 0.
  return static_cast<uint8_t>((position + 1) & 0xFF);
}

// ---------------------------------------------------------------- records

namespace {

// Writes one 21-byte line: head, x and y at 0..2, then each slot's colour, code and blank count at
// 3 + 3k. The last slot (k = 5) fills bytes 18..20.
void putLine(uint8_t* line, uint8_t head, uint8_t x, uint8_t y, const std::array<InfoSlot, 6>& cells) {
  line[0] = head;
  line[1] = x;
  line[2] = y;
  for (size_t k = 0; k < cells.size(); ++k) {
    uint8_t* s = line + InfoTextRecord::kSlotsAt + 3 * k;
    s[0] = cells[k].Color;
    s[1] = cells[k].Code;
    s[2] = cells[k].Blanks;
  }
}

// Mirrors putLine offset for offset, so a line read back gives the values that were written.
void getLine(const uint8_t* line, uint8_t& head, uint8_t& x, uint8_t& y, std::array<InfoSlot, 6>& cells) {
  head = line[0];
  x = line[1];
  y = line[2];
  for (size_t k = 0; k < cells.size(); ++k) {
    const uint8_t* s = line + InfoTextRecord::kSlotsAt + 3 * k;
    cells[k] = {s[0], s[1], s[2]};
  }
}

}  // namespace

// The caller must provide 42 writable bytes. Both lines together overwrite every one of them.
void InfoTextRecord::toBytes(uint8_t* bytes) const {
  putLine(bytes + kFirstLineAt, FontAndClock, FirstX, FirstY, FirstSlots);
  putLine(bytes + kSecondLineAt, FontAndClockX, SecondX, SecondY, SecondSlots);
}

InfoTextRecord InfoTextRecord::fromBytes(const uint8_t* bytes) {
  InfoTextRecord r;
  getLine(bytes + kFirstLineAt, r.FontAndClock, r.FirstX, r.FirstY, r.FirstSlots);
  getLine(bytes + kSecondLineAt, r.FontAndClockX, r.SecondX, r.SecondY, r.SecondSlots);
  return r;
}

QByteArray InfoTextLayout::toBytes() const {
  QByteArray bytes(kSize, '\0');
  auto* out = reinterpret_cast<uint8_t*>(bytes.data());
  for (size_t n = 0; n < Records.size(); ++n) Records[n].toBytes(out + n * InfoTextRecord::kSize);
  return bytes;
}

InfoTextLayout InfoTextLayout::fromBytes(const QByteArray& bytes) {
  InfoTextLayout layout;
  // Shorter input yields the default layout. Longer input is read from its first 126 bytes, and
  // the rest is ignored.
  if (bytes.size() < kSize) return layout;
  const auto* in = reinterpret_cast<const uint8_t*>(bytes.constData());
  for (size_t n = 0; n < layout.Records.size(); ++n)
    layout.Records[n] = InfoTextRecord::fromBytes(in + n * InfoTextRecord::kSize);
  return layout;
}

DDayDate DDayDate::FromTexts(const QString& year, const QString& month, const QString& day) {
  using boardcmd::ParseDecimalNumber;
  // A text that is no number takes the fallback. A number keeps only its low byte, so 300 gives 44
  // and -1 gives 255.
  auto byteOf = [](const QString& text, uint8_t fallback) {
    const std::optional<int32_t> n = ParseDecimalNumber(text);
    return n ? static_cast<uint8_t>(static_cast<uint32_t>(*n) & 0xFF) : fallback;
  };
  // Only the year's third and fourth characters are parsed, so the text "ab34" gives 34.
  return {byteOf(year.mid(2, 2), 16), byteOf(month, 1), byteOf(day, 1)};
}

QByteArray DDayDate::toBytes() const {
  QByteArray bytes(kSize, '\0');
  bytes[0] = static_cast<char>(Year);
  bytes[1] = static_cast<char>(Month);
  bytes[2] = static_cast<char>(Day);
  return bytes;
}

// ---------------------------------------------------------------- building

namespace {

// A list position as the byte it gives: its low byte, 0 for no selection.
uint8_t positionByte(int32_t position) {
  // For example, -1 gives 0 and 260 gives 4.
  return position < 0 ? 0 : static_cast<uint8_t>(static_cast<uint32_t>(position) & 0xFF);
}

// Only the low four bits are kept, because the font shares its byte with the clock bits.
uint8_t fontCode(int32_t position) { return positionByte(position) & 0x0F; }

std::array<InfoSlot, 6> slotsOf(const std::array<int32_t, 6>& colors, const std::array<int32_t, 6>& codes,
                                const std::array<int32_t, 6>& counts, bool reverse) {
  std::array<InfoSlot, 6> cells{};
  // Slot k takes its colour, token code and blank count from index k of the three arrays. A list
  // without a selection gives 0 in each of them.
  for (size_t k = 0; k < cells.size(); ++k)
    cells[k] = {InfoColorCode(colors[k], reverse), TokenCodeOf(codes[k]), positionByte(counts[k])};
  return cells;
}

}  // namespace

InfoTextLayout BuildInfoTextLayout(const std::array<InfoLayoutSettings, 3>& positions, bool reverse) {
  InfoTextLayout layout;
  for (size_t n = 0; n < positions.size(); ++n) {
    const InfoLayoutSettings& p = positions[n];
    InfoTextRecord& r = layout.Records[n];
    // The font fills bits 0..3 first, and the clock bit is OR'ed on top. Analog 1 gives (1 + 1) <<
    // 4 = 0x20.
    r.FontAndClock = fontCode(p.FirstFont);
    // The clock list offers "off" (0) and "on" (1); on sets bit 5.
    if (p.Analog > 0) r.FontAndClock |= static_cast<uint8_t>(((p.Analog + 1) & 0x0F) << 4);
    r.FirstX = positionByte(p.FirstXPos);
    r.FirstY = positionByte(p.FirstYPos);
    r.FirstSlots = slotsOf(p.FirstColor, p.FirstCode, p.FirstCount, reverse);
    r.FontAndClockX = static_cast<uint8_t>(((positionByte(p.AnalogXPos) & 0x0F) << 4) | fontCode(p.SecondFont));
    r.SecondX = positionByte(p.SecondXPos);
    r.SecondY = positionByte(p.SecondYPos);
    r.SecondSlots = slotsOf(p.SecondColor, p.SecondCode, p.SecondCount, reverse);
  }
  return layout;
}

QString InfoTokenNames(const std::array<InfoLayoutSettings, 3>& positions, const QStringList& tokenTexts) {
  QString names;
  // A line's names are read from slot 1 and stop at the first None, so later slots are skipped
  // even when they are set.
  auto addLine = [&](const std::array<int32_t, 6>& codes) {
    for (int32_t p : codes) {
      if (p == InfoTokenPos::None) return;
      names += tokenTexts.value(p);  // a list without a selection shows no text
    }
  };
  for (const InfoLayoutSettings& p : positions) {
    addLine(p.FirstCode);
    addLine(p.SecondCode);
  }
  return names;
}

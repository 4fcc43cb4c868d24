/*
 * Holds the editor rules that need no window: which screen kinds to offer, how a chosen kind sets
 * up the controls and the side-width box, and small conversions for the font-size box, the symbol
 * menu, the Save As name and the font character set. Each function depends only on its arguments
 * and the symbol table.
 */
#include "textimage/texteditorrules.h"

#include <QFontDatabase>

#include <algorithm>
#include <limits>

#include "platform/ansitext.h"
#include "platform/fontmap.h"
#include "textimage/textimagelayout.h"

namespace TextEditorRules {

std::vector<int> OfferedScreenKinds(bool showImageText, int formWidth, int qidrType, int moduleWidth,
                                    int moduleHeight) {
  std::vector<int> kinds{ScreenOnePane};
  if (showImageText) kinds.push_back(ScreenPictureText);
  if (formWidth > 1 && qidrType > 0) {
    kinds.push_back(ScreenTextText);
    // The vertical kinds are nested inside the Text|Text test, so they need its conditions too.
    if (moduleWidth <= 32 && moduleHeight > 1) {
      kinds.push_back(ScreenVertPictureText);
      kinds.push_back(ScreenVertTextText);
    }
  }
  return kinds;
}

KindSetup SetupOf(int kind, int moduleWidth, int divisionHeight) {
  const int W = std::max(1, moduleWidth);
  // Only the low byte of divisionHeight counts, and then at least 1: 0x105 gives 5, while 0x100
  // gives 1.
  const int division = std::max(1, divisionHeight & 0xFF);
  KindSetup s;
  switch (kind) {
    case ScreenPictureText:
      s.sideControls = s.pictureControls = s.clearsPicture = true;
      s.paneCount = 2;
      s.sideMaximum = W - 1;
      break;
    case ScreenTextText:
      s.sideControls = true;
      s.paneCount = 2;
      s.sideMaximum = W - 1;
      break;
    case ScreenTextTextText:
      s.pageControls = false;
      s.sideControls = true;
      s.paneCount = 3;
      // Two side panes share W - 1 modules: W = 7 gives a maximum of 3.
      s.sideMaximum = (W - 1) / 2;
      break;
    case ScreenVertPictureText:
      s.pictureControls = s.clearsPicture = s.sideFromDivision = true;
      s.paneCount = 2;
      s.sideMaximum = division;
      break;
    case ScreenVertTextText:
      s.sideFromDivision = true;
      s.paneCount = 2;
      s.sideMaximum = division;
      break;
    default:
      s.sideMaximum = W;
      break;
  }
  s.sideMaximum = std::max(1, s.sideMaximum);
  // Horizontal kinds start at W div paneCount, kept within the maximum: kind 2 with W = 6 gives
  // maximum 5 and position 3; kind 3 with W = 7 gives maximum 3 and position 2.
  s.sidePosition = s.sideFromDivision ? division : std::clamp(W / s.paneCount, 1, s.sideMaximum);
  // Kind 0 and unknown kinds put the box at the full board width.
  if (kind == ScreenOnePane || kind < 0 || kind >= kScreenKindCount) s.sidePosition = W;
  return s;
}

int LeadingInteger(const QString& text) {
  int i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  long long value = 0;
  bool any = false;
  for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
    any = true;
    // Capping at INT_MAX + 1 keeps the sum from overflowing and still lets "-2147483648" reach
    // INT_MIN; "99999999999" ends as INT_MAX.
    value = std::min<long long>(value * 10 + (text[i].unicode() - '0'), std::numeric_limits<int>::max() + 1LL);
  }
  if (!any) return 0;
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

const std::array<uint16_t, 49> kTextSymbolCodes = {
    0xA2BD, 0xA2BE, 0xA2BF, 0xA2C0, 0xA2C1, 0xA2C2, 0xA2CD, 0xA2CE, 0xA2CF, 0xA2D0, 0xA2D1, 0xA2DB, 0xA2DC,
    0xA2DD, 0xA2DE, 0xA1D8, 0xA1D9, 0xA1DA, 0xA1DB, 0xA1DC, 0xA1DD, 0xA1DE, 0xA1DF, 0xA1E0, 0xA1E1, 0xA1E2,
    0xA1E3, 0xA1E4, 0xA1E5, 0xA2B7, 0xA2B8, 0xA2B9, 0xA2BA, 0xA2BB, 0xA2BC, 0xA2DF, 0xA2E2, 0xA2E3, 0xA2E4,
    0xA2E5, 0xA1E6, 0xA1E7, 0xA1E8, 0xA1E9, 0xA1EA, 0xA2C4, 0xA2C5, 0xA2D2, 0xA1D7};

QString TextSymbol(int index) {
  if (index < 0 || index >= static_cast<int>(kTextSymbolCodes.size())) return QString();
  // The high byte goes first, as a code page 949 double-byte character is stored.
  const char bytes[2] = {static_cast<char>(kTextSymbolCodes[index] >> 8),
                         static_cast<char>(kTextSymbolCodes[index] & 0xFF)};
  return AnsiText::decode(bytes, 2);
}

QString ProposedSaveName(int moduleHeight, int moduleWidth) {
  return QString::number(moduleHeight) + QLatin1Char('x') + QString::number(moduleWidth) + QLatin1Char('-');
}

int CharsetOfFamily(const QString& family) {
  // FontMap's face check comes first; Qt's writing-system data decides for the other families.
  if (FontMap::isKoreanFace(family)) return FontMap::HangulCharset;
  return QFontDatabase::writingSystems(family).contains(QFontDatabase::Korean) ? FontMap::HangulCharset
                                                                             : FontMap::AnsiCharset;
}

}  // namespace TextEditorRules

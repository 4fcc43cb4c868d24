/*
 * Turns the settings into the board parameter block's bytes and moves the block to and from its
 * file. BuildParamBlock fills only the positions that come from the settings, using
 * BrightnessScheduleBytes, BcdByte and the integer-only rounding helpers, and leaves every other
 * byte of the caller's block alone. BuildParamFile builds a copy and stores it in the caller's
 * block only after the atomic write succeeds. ReadParamFile and RewriteParamFile move the block
 * unchanged; RewriteParamFile keeps any bytes that follow it in the file.
 */
#include "shell/paramblock.h"

#include <algorithm>
#include <bit>

#include <QFile>
#include <QFileInfo>

#include "platform/atomicfile.h"
#include "shell/settings.h"

namespace {

// An unsigned 128-bit number, enough for a 64-bit mantissa times a 32-bit integer.
struct U128 {
  uint64_t hi = 0;
  uint64_t lo = 0;
};

// The product is built from four 32x32-bit partial products, each of which fits in 64 bits. mid
// adds three values below 2^32, so it cannot overflow, and its top bits carry into hi. Example:
// 2^32 x 2^32 has aH=bH=1, so hh=1 and every other part is 0, giving {hi=1, lo=0} = 2^64.
U128 multiply(uint64_t a, uint64_t b) {
  const uint64_t aL = a & 0xFFFFFFFFu, aH = a >> 32, bL = b & 0xFFFFFFFFu, bH = b >> 32;
  const uint64_t ll = aL * bL, lh = aL * bH, hl = aH * bL, hh = aH * bH;
  const uint64_t mid = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
  return {hh + (lh >> 32) + (hl >> 32) + (mid >> 32), (mid << 32) | (ll & 0xFFFFFFFFu)};
}

int bitLength(const U128& x) {
  if (x.hi) return 128 - std::countl_zero(x.hi);
  return 64 - std::countl_zero(x.lo);
}

// x rounded to a 64-bit mantissa, ties to even: x ~ mantissa x 2^shift.
struct Rounded {
  uint64_t mantissa;
  int shift;
};

// Keeps the top 64 significant bits, and shift counts the bits dropped. shift 64 is handled apart
// because shifting a 64-bit value by 64 is undefined. Example: {hi=1, lo=3} has 65 bits, so
// shift=1, mantissa=2^63+1 and rest=1 equals half. The odd mantissa rounds up to 2^63+2, while
// {hi=1, lo=1} stays at 2^63.
Rounded roundTo64Bits(const U128& x) {
  const int n = bitLength(x);
  if (n <= 64) return {x.lo, 0};
  int shift = n - 64;  // 1..64
  uint64_t mantissa = shift == 64 ? x.hi : (x.lo >> shift) | (x.hi << (64 - shift));
  const uint64_t rest = shift == 64 ? x.lo : x.lo & ((uint64_t{1} << shift) - 1);
  const uint64_t half = uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (mantissa & 1))) {
    // Rounding all-ones up wraps to 0, so the value is exactly 2^63 with one more shift.
    if (++mantissa == 0) {  // carried out of 64 bits
      mantissa = uint64_t{1} << 63;
      ++shift;
    }
  }
  return {mantissa, shift};
}

// 0.01 with a 64-bit mantissa: kHundredth x 2^-70 (just below 0.01).
constexpr uint64_t kHundredth = 11805916207174113034u;
constexpr int kHundredthExponent = -70;

}  // namespace

// The magnitude is negated in unsigned arithmetic, so INT32_MIN gets one too. The value is then
// rounded twice, once for x 0.01 and once for x 255, and the summed exponent shifts it back to a
// whole number. The right shift drops the fraction. Shifts of 64 or more give 0. Value 0 gives 0.
uint8_t BrightnessScaleByte(int32_t value) {
  const uint64_t magnitude = value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const Rounded first = roundTo64Bits(multiply(magnitude, kHundredth));
  const Rounded second = roundTo64Bits(multiply(first.mantissa, 255));
  const int exponent = kHundredthExponent + first.shift + second.shift;
  uint64_t whole;
  if (exponent >= 0)
    whole = exponent >= 64 ? 0 : second.mantissa << exponent;
  else
    whole = -exponent >= 64 ? 0 : second.mantissa >> -exponent;
  if (value < 0) whole = uint64_t{0} - whole;
  return static_cast<uint8_t>(whole & 0xFF);
}

// Any percent below 4, negatives included, gives 10.
uint8_t BrightnessLevelByte(int32_t percent) { return percent < 4 ? 10 : BrightnessScaleByte(percent); }

// Only trailing characters up to space are cut, so a leading blank fails the digit check and gives
// fallback. At most 8 digits fit in the parse. Examples: "1A5" gives 0xA5; "" or "6h" gives
// fallback.
uint8_t LevelTimeByte(const QString& text, uint8_t fallback) {
  QString t = text;
  while (!t.isEmpty() && t.back().unicode() <= ' ') t.chop(1);  // trailing blanks and control characters
  if (t == QLatin1String("0")) return 0x24;
  const auto isHexDigit = [](QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
  };
  if (t.isEmpty() || t.size() > 8 || !std::all_of(t.begin(), t.end(), isHexDigit)) return fallback;
  return static_cast<uint8_t>(t.toULongLong(nullptr, 16) & 0xFF);
}

// Widened to 64 bits so negating INT32_MIN cannot overflow. Examples: 100 reads as 0x100 and
// stores 0x00; -7 gives 0x07, negated to 0xF9.
uint8_t BcdByte(int32_t value) {
  const int64_t v = value;
  const qulonglong digits = QString::number(v < 0 ? -v : v).toULongLong(nullptr, 16);
  return static_cast<uint8_t>((v < 0 ? 0 - digits : digits) & 0xFF);
}

std::array<uint8_t, 13> BrightnessScheduleBytes(const BrightSection& br) {
  return {BrightnessLevelByte(br.Bright1),
          BrightnessLevelByte(br.Bright2),
          BrightnessLevelByte(br.Bright3),
          BrightnessLevelByte(br.Bright4),
          LevelTimeByte(br.btTime1, kLevelTimeDefaults[0]),
          LevelTimeByte(br.btTime2, kLevelTimeDefaults[1]),
          LevelTimeByte(br.btTime3, kLevelTimeDefaults[2]),
          LevelTimeByte(br.btTime4, kLevelTimeDefaults[3]),
          static_cast<uint8_t>(br.BrightnessAuto ? 1 : 0),
          static_cast<uint8_t>(br.CDSMin & 0xFF),
          static_cast<uint8_t>(br.CDSMax & 0xFF),
          BrightnessScaleByte(br.BrightLow),
          BrightnessScaleByte(br.BrightHigh)};
}

// Writes only bytes 0..2, 7..23, 25 and 40..48. Bytes 42..45 hold the start and end hour and
// minute as BcdByte, so 7:30 becomes 0x07 and 0x30.
void BuildParamBlock(ParamBytes& b, const MainSettings& s, ParamDate date, const QDate& today) {
  b[0] = static_cast<uint8_t>(s.Main.DisplayType & 0xFF);
  b[1] = static_cast<uint8_t>(s.Main.ModuleWidth & 0xFF);
  b[2] = static_cast<uint8_t>(s.Main.ModuleHeight & 0xFF);
  const std::array<uint8_t, 13> bright = BrightnessScheduleBytes(s.Bright);
  std::copy(bright.begin(), bright.end(), b.begin() + 7);
  b[20] = 0;
  b[21] = 0;
  b[22] = 0;
  b[23] = 1;
  b[25] = 3;
  b[40] = 0;
  b[41] = s.Time.Day;
  b[42] = BcdByte(s.Time.StartTime.Hour);
  b[43] = BcdByte(s.Time.StartTime.Minute);
  b[44] = BcdByte(s.Time.EndTime.Hour);
  b[45] = BcdByte(s.Time.EndTime.Minute);
  const uint8_t thisYear = BcdByte(today.year() % 100);
  if (date == ParamDate::Today) {
    b[46] = thisYear;
    b[47] = BcdByte(today.month());
    b[48] = BcdByte(today.day());
  } else {
    // The third and fourth characters of the year's decimal text ("2014" -> 0x14).
    const QString year = QString::number(s.DDay.DDayYear);
    // A D-Day year of 0 (the settings default) is the text "0", shorter than three characters, so
    // this year is used.
    b[46] = year.size() < 3 ? thisYear : static_cast<uint8_t>(year.mid(2, 2).toUInt(nullptr, 16) & 0xFF);
    b[47] = BcdByte(s.DDay.DDayMonth);
    b[48] = BcdByte(s.DDay.DDayDay);
  }
}

// ---------------------------------------------------------------- the file

namespace {

bool failed(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

QByteArray bytesOf(const ParamBytes& block) {
  return QByteArray(reinterpret_cast<const char*>(block.data()), kParamBlockSize);
}

}  // namespace

// Copies only as many bytes as the file yields. On a read error, block is untouched.
bool ReadParamFile(const QString& path, ParamBytes& block, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) return failed(error, file.errorString());
  const QByteArray bytes = file.read(kParamBlockSize);
  if (file.error() != QFileDevice::NoError) return failed(error, file.errorString());
  std::copy(bytes.begin(), bytes.end(), block.begin());
  return true;
}

bool BuildParamFile(const QString& path, ParamBytes& block, const MainSettings& s, ParamDate date,
                    const QDate& today, QString* error) {
  ParamBytes built = block;
  BuildParamBlock(built, s, date, today);
  if (!AtomicFile::write(path, bytesOf(built), error)) return false;
  block = built;
  return true;
}

// The whole old file is read and closed before AtomicFile replaces it. before.mid(kParamBlockSize)
// is empty for a file of 196 bytes or fewer, so such a file ends up exactly 196 bytes long.
bool RewriteParamFile(const QString& path, const ParamBytes& block, QString* error) {
  const QFileInfo info(path);
  if (!info.exists() || info.isDir()) return failed(error, QStringLiteral("The file does not exist"));
  QFile old(path);
  if (!old.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) return failed(error, old.errorString());
  const QByteArray before = old.readAll();
  if (old.error() != QFileDevice::NoError) return failed(error, old.errorString());
  old.close();
  return AtomicFile::write(path, bytesOf(block) + before.mid(kParamBlockSize), error);
}

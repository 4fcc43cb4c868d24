#pragma once
// The board parameter block: the 196 bytes a board keeps its operating parameters in and that
// PARAM000.OVL holds on the memory card. The build sets the bytes that come from the settings
// and leaves every other byte as it is (the CRC mode at 24, the board's own bytes, the
// information-text layout at 70..195).
#include <QDate>
#include <QString>

#include <array>
#include <cstdint>

struct BrightSection;
struct MainSettings;

inline constexpr int kParamBlockSize = 196;
using ParamBytes = std::array<uint8_t, kParamBlockSize>;

// The date put into bytes 46..48: today's, or the D-Day date of the settings.
enum class ParamDate { Today, DDay };

// A brightness percentage as the board's level byte: below 4 gives 10, otherwise
// BrightnessScaleByte(percent).
uint8_t BrightnessLevelByte(int32_t percent);

// value x 0.01 x 255 as the board software has always computed it: 0.01 and both products held
// with a 64-bit mantissa (round to nearest, ties to even), the result cut toward zero; the low
// byte is stored. So 20, 40, 60 and 80 give 50, 101, 152 and 203, 100 gives 255. Computed with
// integers only, the same on every machine.
uint8_t BrightnessScaleByte(int32_t value);

// The start hour of a brightness level: trailing blanks cut, "0" gives 0x24, any other text is
// read as a hexadecimal number ("18" gives 0x18, "00" gives 0); a text that is not one gives
// fallback. The low byte is stored.
uint8_t LevelTimeByte(const QString& text, uint8_t fallback);

// The start-hour byte each of the four brightness slots falls back to (sunrise, day, sunset, night).
inline constexpr std::array<uint8_t, 4> kLevelTimeDefaults{0x06, 0x10, 0x18, 0x22};

// The decimal text of value read as a hexadecimal number, low byte (7 -> 0x07, 23 -> 0x23).
uint8_t BcdByte(int32_t value);

// The brightness schedule's 13 bytes, which the parameter block holds at 7..19 and the
// brightness command sends first: the four slots' level bytes, their start-hour bytes, the
// automatic-mode flag, the light-sensor range's low bytes and the scaled brightness range.
std::array<uint8_t, 13> BrightnessScheduleBytes(const BrightSection& bright);

// Sets the settings-derived bytes of block. today gives the date for ParamDate::Today and the
// year when the D-Day year has fewer than three digits.
void BuildParamBlock(ParamBytes& block, const MainSettings& s, ParamDate date, const QDate& today);

// PARAM000.OVL: exactly the 196 bytes of the block, no header. Each returns false with the
// reason in *error when the file cannot be opened, read or written.

// Reads up to 196 bytes from the start of an existing file into block; a shorter file leaves
// the remaining bytes as they were. The file is opened for reading and writing, as the board
// software always has, so a file that cannot be written is refused too.
bool ReadParamFile(const QString& path, ParamBytes& block, QString* error);

// Builds block and writes it as a whole new file (through a temporary file, so a failed write
// leaves the old file whole). When the file cannot be written, block is left unchanged.
bool BuildParamFile(const QString& path, ParamBytes& block, const MainSettings& s, ParamDate date,
                    const QDate& today, QString* error);

// Writes block over the first 196 bytes of an existing file, keeping anything after them.
// A missing file is never created.
bool RewriteParamFile(const QString& path, const ParamBytes& block, QString* error);

#pragma once
// Measurement texts: up to eight blocks of three short rows that the board shows as measured
// values. Each row is 14 bytes (font, x, y, colour, 10 text bytes), each block 42 bytes; the
// 'U' frame carries the checked blocks back to back, in block order.
#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

struct MeasurementRowSettings;

namespace measure {

constexpr int kRowSize = 14;
constexpr int kDataSize = 10;
constexpr int kRowsPerBlock = 3;
constexpr int kBlockSize = kRowSize * kRowsPerBlock;
constexpr int kBlockCount = 8;
static_assert(kBlockSize == 42, "a measurement block is 42 bytes");

// One row as its controls hold it.
struct RowValues {
  int font = 0;   // 0 "16x16 / 8x16", 1 "32x32 / 16x32"
  int x = 0;      // 0 .. 99
  int y = 0;      // 0 .. 99
  int color = 0;  // 0 black, 1 red, 2 green, 3 yellow (the list index)
  QString text;
};

// The 10-byte text field: code page 949, trailing blanks (code 32 or below) cut, cut to 10
// bytes without splitting a character, filled with spaces. Nothing when a character has no
// code page 949 form.
std::optional<QByteArray> DataField(const QString& text);

// The colour code on the wire: with swapRedGreen red (1) and green (2) change places.
uint8_t WireColor(int color, bool swapRedGreen);

// One row's 14 bytes. Nothing when its text has no code page 949 form.
std::optional<QByteArray> RowBytes(const RowValues& row, bool swapRedGreen);

// The 'U' payload: the 42-byte blocks of the checked blocks in block order. Nothing when a
// text has no code page 949 form (*badText names it).
using Block = std::array<RowValues, kRowsPerBlock>;
std::optional<QByteArray> Payload(const std::vector<Block>& checkedBlocks, bool swapRedGreen,
                                  QString* badText = nullptr);

// The number of code page 949 bytes of a text (a character without a form counts 2).
int AnsiByteCount(const QString& text);

}  // namespace measure

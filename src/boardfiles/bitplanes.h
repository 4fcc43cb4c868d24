#pragma once
// The LED bit planes of a board picture.
//
// A board shows a picture as two one-bit planes, red and green (both lit show yellow). One
// LED picture (an LedFrame) of a region Wm modules wide and Hm modules high is the red plane
// followed by the green plane, each Wm × Hm × 32 bytes, eight LEDs per byte with the first LED
// of each run of eight in bit 0. In row order the LED (x, y) lies in byte y × 2Wm + x/8,
// bit x%8; in column order in byte x × 2Hm + y/8, bit y%8.
//
// The encoder writes into a plain buffer split into two equal slots (red at 0, green at the
// middle), so it does not matter whose buffer it is: the main window's PlaneBuffer or any other.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <span>

class QImage;

inline constexpr int kLedsPerModule = 16;
inline constexpr int kPlaneSlotBytes = 20480;
inline constexpr int kPlaneBufferBytes = 2 * kPlaneSlotBytes;
// The largest region one plane slot holds (32 bytes per module and plane).
inline constexpr int kMaxPlaneModules = kPlaneSlotBytes / 32;
// An element is lit when its colour byte reaches this value.
inline constexpr int kLitThreshold = 150;

// The main window's buffer of the current LED picture: red plane at 0, green plane at 20480.
using PlaneBufferArray = std::array<uint8_t, kPlaneBufferBytes>;

enum class ScanOrder { Rows, Columns };

// The setting Direct chooses the scan order: not 0 is row order, 0 column order.
inline ScanOrder ScanOrderOf(uint8_t direct) { return direct != 0 ? ScanOrder::Rows : ScanOrder::Columns; }

// Bytes of one plane, and of a whole LedFrame, of a region of w × h modules.
inline constexpr int64_t PlaneBytes(int widthModules, int heightModules) {
  return int64_t(widthModules) * heightModules * 32;
}
inline constexpr int64_t LedFrameBytes(int widthModules, int heightModules) {
  return 2 * PlaneBytes(widthModules, heightModules);
}

// Empty when a board or region of w × h modules fits one plane slot; otherwise the message
// that refuses it.
QString BoardSizeProblem(int widthModules, int heightModules);

// Turns the region of (widthModules × 16) × (heightModules × 16) pixels whose top-left pixel is
// (firstColumn, firstRow) into the two planes in `planes`. Both slots are cleared whole first;
// the region fills the start of each slot. Pixels of the region outside the picture light both
// elements. With swapRedGreen the red plane takes the green byte and the green plane the red.
// A region larger than a slot is refused: nothing but the clearing is written and, when
// `refusal` is given, it receives the message. An odd-sized buffer is refused the same way.
bool ImageToBitPlanes(const QImage& picture, int firstColumn, int firstRow, int widthModules, int heightModules,
                      bool swapRedGreen, ScanOrder order, std::span<uint8_t> planes, QString* refusal = nullptr);

// The LedFrame of a region of w × h modules held in `planes` (red bytes, then green bytes), as a
// frame file stores it. Empty when the region does not fit the buffer.
QByteArray LedFrameOf(std::span<const uint8_t> planes, int widthModules, int heightModules);

#pragma once
// The LED picture painter of the simulated board and the glyph drawer of its text items.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>

#include "boardfiles/bitplanes.h"

// Screen colours of a lit LED: red only, green only, both (yellow).
inline constexpr QRgb kLedRed = 0xFFFF0000;
inline constexpr QRgb kLedGreen = 0xFF00FF00;
inline constexpr QRgb kLedYellow = 0xFFFFFF00;

// Screen pixels per LED of a board: 2 for a board of at most 32 modules, else 1.
inline int PixelScaleOf(int moduleWidth, int moduleHeight) {
  return int64_t(moduleWidth) * moduleHeight <= 32 ? 2 : 1;
}

// Paints the LED picture held in `planes` (red slot, then green slot of equal size) as a new
// black picture of widthModules × 16 by heightModules × 16 pixels. mode 4: an animation frame
// whose size was passed doubled for a small board (the walked extent is halved); 101: always
// one pixel per LED; any other: one LED is boardScale pixels. In column order a lit LED is one
// pixel whatever the scale. LEDs beyond the picture are clipped.
QImage BitPlanesToImage(std::span<const uint8_t> planes, int widthModules, int heightModules, int mode,
                        int boardModuleWidth, int boardModuleHeight, ScanOrder order);

// Draws the first character of `text` into `rect` of `target`: bold, unantialiased, 16 pixels
// high when smallFont is nonzero else 32, in `colour`, aligned left (0), right (1) or centred
// (other values). The glyph is OR'd onto the target: black leaves it unchanged.
void DrawGlyph(const QString& text, QImage& target, const QRect& rect, const QString& face, const QColor& colour,
               int smallFont, int align);

// One glyph as a text item draws it: the character (a user-font glyph as "#" and its number),
// its rectangle on the target and its colour.
struct DrawnGlyph {
  QString Text;
  QRect Rect;
  QColor Colour;
};
// Told of every glyph the glyph drawers place, before it is drawn; empty in the program.
extern std::function<void(const DrawnGlyph&)> GlyphObserver;

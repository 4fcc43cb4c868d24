// The LED picture painter and the glyph drawer.
#include "preview/ledpainter.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// Callers skip LEDs with neither bit set, so at least one of red and green is true here.
inline QRgb LedColour(bool red, bool green) {
  if (red && green) return kLedYellow;
  return red ? kLedRed : kLedGreen;
}

}  // namespace

QImage BitPlanesToImage(std::span<const uint8_t> planes, int widthModules, int heightModules, int mode,
                        int boardModuleWidth, int boardModuleHeight, ScanOrder order) {
  const int width = std::max(0, widthModules) * kLedsPerModule;
  const int height = std::max(0, heightModules) * kLedsPerModule;
  // The picture is at least 1×1, so a zero or negative module count still returns a usable black
  // picture.
  QImage picture(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  picture.fill(Qt::black);
  if (width == 0 || height == 0) return picture;

  // s is screen pixels per LED and d divides the walked extent. For example, on a board of 4×8 =
  // 32 modules in mode 4, d = 2 and s = 2, so a 128-pixel-wide picture walks 64 LED columns, each
  // drawn 2 pixels wide. A board of more than 32 modules keeps s = d = 1.
  int s = 1, d = 1;
  if (int64_t(boardModuleWidth) * boardModuleHeight <= 32) {
    d = mode == 4 ? 2 : 1;
    s = mode == 101 ? 1 : 2;
  }
  const int columns = width / d;
  const int rows = height / d;
  // The buffer is split into equal red and green halves. The same index i reads both, and each
  // byte holds 8 LEDs, with bit k being LED x0 + k.
  const size_t slot = planes.size() / 2;
  const uint8_t* red = planes.data();
  const uint8_t* green = planes.data() + slot;
  size_t i = 0;

  if (order == ScanOrder::Rows) {
    for (int y = 0; y < rows; ++y) {
      const int top = y * s;
      for (int x0 = 0; x0 < columns; x0 += 8, ++i) {
        // Running past a slot stops painting and leaves the rest of the picture black.
        if (i >= slot) return picture;
        const uint8_t r = red[i], g = green[i];
        if ((r | g) == 0) continue;
        for (int k = 0; k < 8; ++k) {
          const bool rb = r & (1 << k), gb = g & (1 << k);
          if (!rb && !gb) continue;
          const QRgb colour = LedColour(rb, gb);
          const int left = (x0 + k) * s;
          // Each LED fills an s×s block, clipped at the picture's right and bottom edges.
          for (int dy = 0; dy < s && top + dy < height; ++dy) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(top + dy));
            for (int dx = 0; dx < s && left + dx < width; ++dx) line[left + dx] = colour;
          }
        }
      }
    }
  } else {
    for (int x = 0; x < columns; ++x) {
      const int left = x * s;
      // In column order each byte covers 8 LEDs running down one column.
      for (int y0 = 0; y0 < rows; y0 += 8, ++i) {
        if (i >= slot) return picture;
        const uint8_t r = red[i], g = green[i];
        if ((r | g) == 0 || left >= width) continue;
        for (int k = 0; k < 8; ++k) {
          const bool rb = r & (1 << k), gb = g & (1 << k);
          if (!rb && !gb) continue;
          const int top = (y0 + k) * s;
          if (top < height) reinterpret_cast<QRgb*>(picture.scanLine(top))[left] = LedColour(rb, gb);
        }
      }
    }
  }
  return picture;
}

std::function<void(const DrawnGlyph&)> GlyphObserver;

void DrawGlyph(const QString& text, QImage& target, const QRect& rect, const QString& face, const QColor& colour,
               int smallFont, int align) {
  if (text.isEmpty() || rect.isEmpty()) return;
  // Only the first character is drawn (a surrogate pair counts as one).
  const int length = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
  const QString glyph = text.left(length);
  if (GlyphObserver) GlyphObserver({glyph, rect, colour});
  const bool singleByte = glyph.at(0).unicode() < 0x80;

  QFont font(face);
  font.setPixelSize(smallFont != 0 ? 16 : 32);
  font.setBold(true);
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetrics metrics(font);
  const int measured = metrics.horizontalAdvance(glyph);
  // A single-byte character gets a scratch at least half the font's pixel size wide. Any other
  // character uses the rect's width. drawImage then scales the scratch into rect.
  const int scratchWidth = singleByte ? std::max(font.pixelSize() / 2, measured) : rect.width();
  if (scratchWidth <= 0) return;

  QImage scratch(scratchWidth, rect.height(), QImage::Format_RGB32);
  scratch.fill(Qt::black);
  {
    QPainter p(&scratch);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font);
    p.setPen(colour);
    const Qt::Alignment horizontal = align == 0 ? Qt::AlignLeft : align == 1 ? Qt::AlignRight : Qt::AlignHCenter;
    p.drawText(scratch.rect(), int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), glyph);
  }
  QPainter p(&target);
  // OR composition keeps black scratch pixels from changing the target, and overlapping glyphs mix
  // their colours.
  p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
  p.drawImage(rect, scratch);
}

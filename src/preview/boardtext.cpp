// The board's text engine as the preview imitates it: layout of messages and the user font.
#include "preview/boardtext.h"

#include <QPainter>

#include <algorithm>

#include "platform/ansitext.h"
#include "preview/ledpainter.h"
#include "shell/datehelpers.h"

namespace boardtext {

QByteArray ColourCodesOfText(const QByteArray& colourText) {
  qsizetype n = colourText.size();
  while (n > 0 && uint8_t(colourText.at(n - 1)) <= 32) --n;
  QByteArray codes(n, '\0');
  for (qsizetype i = 0; i < n; ++i) {
    const char c = colourText.at(i);
    codes[i] = c >= '0' && c <= '9' ? char(c - '0') : char(3);
  }
  return codes;
}

uint8_t ColourCodeAt(const QByteArray& codes, int position) {
  if (codes.isEmpty()) return 3;
  // With the codes {1, 2}, position 0 clamps to index 0 (code 1), and position 5 clamps to index 1
  // (code 2).
  const qsizetype at = std::clamp<qsizetype>(position, 1, codes.size()) - 1;
  return uint8_t(codes.at(at));
}

QColor LedColourOfCode(uint8_t code) { return ColorOfValue(LedColorOf(code)); }

LaidOutText LayOut(const MessageText& t) {
  LaidOutText out;
  // The board's width is in LEDs, 16 per module, while cursor counts cells of 8 LEDs.
  const int boardWidth = t.ModuleWidth * 16;
  const int left = t.LeftModules;
  const int top = t.FirstRow * 16;
  int cursor = 0, line = 0, page = 0;
  bool mainAfterLeft = false, leftDone = false;
  const QByteArray& b = t.Bytes;
  for (qsizetype i = 0; i < b.size();) {
    const uint8_t first = uint8_t(b.at(i));
    const bool doubleByte = first >= 0x80;
    // A lead byte at the very end has no second byte: it takes its cell and draws nothing.
    const bool whole = !doubleByte || i + 1 < b.size();
    const int length = doubleByte && whole ? 2 : 1;
    PlacedGlyph g;
    g.Bytes = b.mid(i, length);
    // Example: the bytes E1 05 give 0xE105 − 0xE000 = 261.
    if (doubleByte && whole && IsUserFontByte(first)) g.UserGlyph = ((first << 8) | uint8_t(b.at(i + 1))) - 0xE000;
    if (!whole) g.Bytes.clear();
    // Byte positions count from 1.
    g.ColourCode = ColourCodeAt(t.ColourCodes, int(i + 1));
    int w = 0;
    if (t.Kind == Layout::Simple) {
      w = doubleByte ? 2 : 1;
      // On a 2-module board (32 LEDs, 4 cells), a double-byte character at cursor 3 would end at
      // 40 LEDs, so it moves to the next line.
      if ((cursor + w) * 8 > boardWidth) {
        ++line;
        cursor = 0;
        if (line > t.ModuleHeight - 1) {
          ++page;
          line = 0;
        }
      }
      g.SizeCode = 1;
      g.Rect = QRect(cursor * 8 + page * boardWidth, line * 16, w * 8, 16);
    } else if (left < 1 || leftDone) {
      const int f = t.MainSize;
      const int h = LineHeightOf(f);
      // A large-font line is two rows high, so one extra row counts against the board's height.
      const int tall = f == 0 ? 1 : 0;
      w = CellsOf(first, f);
      g.SizeCode = f;
      if (t.Variable == 1) {
        // After the first page, the left part's width is added back, because the main part's slots
        // are narrower by that width.
        const int right = (cursor + w) * 8 + (mainAfterLeft ? left * 16 : 0);
        if (right > boardWidth) {
          ++line;
          // On the first page a new line starts past the left part, which is 2 cells for each
          // module of it.
          cursor = mainAfterLeft ? 0 : 2 * left;
          if (line + tall > t.ModuleHeight - 1) {
            ++page;
            line = 0;
            if (left > 0) {
              mainAfterLeft = true;
              cursor = 0;
            }
          }
        }
        // After the first page the main part's pages follow each other in the strip, each as
        // wide as the board without its left part.
        const int x = mainAfterLeft ? boardWidth + (t.ModuleWidth - left) * 16 * (page - 1) + cursor * 8
                                    : page * boardWidth + cursor * 8;
        g.Rect = QRect(x, top + line * h, w * 8, h);
      } else {
        // In one row the cursor keeps growing across the strip; the page count rises each time the
        // text passes another board width.
        if ((cursor + w) * 8 - page * boardWidth > boardWidth) ++page;
        g.Rect = QRect(cursor * 8, top, w * 8, h);
      }
    } else {
      const int f = t.LeftSize;
      const int h = LineHeightOf(f);
      const int tall = f == 0 ? 1 : 0;
      w = CellsOf(first, f);
      g.SizeCode = f;
      if (t.Variable == 1) {
        // When the left part's lines run out, leftDone sends the following characters to the main
        // part.
        if ((cursor + w) * 8 > left * 16) {
          ++line;
          if (line + tall > t.ModuleHeight - 1) {
            line = 0;
            leftDone = true;
          } else {
            cursor = 0;
          }
        }
        g.Rect = QRect(cursor * 8, top + line * h, w * 8, h);
        // A glyph that reaches both the last line and the right edge of the left part ends that
        // part.
        if (line + tall >= t.ModuleHeight - 1 && (cursor + w) * 8 >= left * 16) {
          line = 0;
          leftDone = true;
        }
      } else {
        g.Rect = QRect(cursor * 8, top, w * 8, h);
        if ((cursor + w) * 8 >= left * 16) leftDone = true;
      }
    }
    out.Glyphs.push_back(g);
    cursor += w;
    i += length;
  }
  // Pages is the last slot reached, plus one.
  out.Pages = page + 1;
  return out;
}

std::vector<PageRegion> PageRegions(const MessageText& t, int page) {
  const int width = std::max(0, t.ModuleWidth * 16);
  const int height = std::max(0, t.ModuleHeight * 16);
  // Page 0 keeps its left part in place, so its whole slot is copied as it is.
  if (t.Kind == Layout::Simple || t.LeftModules < 1 || page == 0)
    return {{QRect(page * width, 0, width, height), QPoint(0, 0)}};
  const int side = std::min(width, t.LeftModules * 16);
  const int share = width - side;
  // Example: with a 4-module board and 1 left module, side is 16 and share is 48. Page 2 takes
  // strip x 112..160 to page x 16, which matches where LayOut places the main part's second slot
  // after the first page.
  return {{QRect(0, 0, side, height), QPoint(0, 0)}, {QRect(side + page * share, 0, share, height), QPoint(side, 0)}};
}

void DrawPage(QImage& target, const MessageText& text, const LaidOutText& layout, int page, const QString& face,
              const QByteArray& userFont) {
  for (const PageRegion& region : PageRegions(text, page)) {
    // The source is empty when the left part takes the whole width and the share is 0.
    if (region.Source.isEmpty()) continue;
    const QPoint shift = region.Target - region.Source.topLeft();
    // Each region is drawn on a layer of its own, so that a glyph that crosses its edge is cut
    // there as the board cuts it.
    QImage layer(target.size(), QImage::Format_RGB32);
    layer.fill(Qt::black);
    for (const PlacedGlyph& g : layout.Glyphs) {
      // An empty Bytes is a lone lead byte, which takes its cell but draws nothing.
      if (g.Bytes.isEmpty() || !g.Rect.intersects(region.Source)) continue;
      const QRect at = g.Rect.translated(shift);
      const QColor colour = LedColourOfCode(g.ColourCode);
      if (g.UserGlyph >= 0)
        DrawUserFontGlyph(layer, userFont, g.UserGlyph, at.left(), at.top(), colour, g.SizeCode);
      else
        DrawGlyph(AnsiText::decode(g.Bytes), layer, at, face, colour, g.SizeCode != 0 ? 1 : 0, 2);
    }
    const QRect placed(region.Target, region.Source.size());
    QPainter p(&target);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Source composition copies the layer only inside placed, so its black background replaces
    // what was there and regions never blend.
    p.drawImage(placed, layer, placed);
  }
}

void DrawUserFontGlyph(QImage& picture, const QByteArray& fontFile, int glyph, int left, int top,
                       const QColor& colour, int sizeCode) {
  constexpr int kHeader = 16, kGlyphBytes = 32;
  if (glyph < 0) return;
  // Example: glyph 261 starts at 16 + 32 × 261 = 8368, so the file needs at least 8400 bytes.
  const int64_t at = kHeader + int64_t(kGlyphBytes) * glyph;
  if (at + kGlyphBytes > fontFile.size()) return;
  const int width = IsWideSize(sizeCode) ? 32 : 16;
  const int height = sizeCode == 0 ? 32 : 16;
  if (GlyphObserver) GlyphObserver({QStringLiteral("#%1").arg(glyph), QRect(left, top, width, height), colour});
  const QRgb rgb = colour.rgb();
  const QRect inside = picture.rect();
  for (int row = 0; row < 16; ++row) {
    for (int half = 0; half < 2; ++half) {
      // Each row is two bytes, the left half first.
      const uint8_t bits = uint8_t(fontFile.at(at + 2 * row + half));
      for (int bit = 0; bit < 8; ++bit) {
        if (!(bits & (0x80 >> bit))) continue;
        const QPoint pixel(left + half * 8 + bit, top + row);
        if (inside.contains(pixel)) picture.setPixel(pixel, rgb);
      }
    }
  }
  if (width == 16 && height == 16) return;
  // The 16 × 16 cell is drawn first and then copied and scaled in place to the wide or large size.
  const QImage cell = picture.copy(left, top, 16, 16);
  QPainter p(&picture);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(QPoint(left, top), cell.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

}  // namespace boardtext

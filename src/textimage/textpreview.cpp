/*
 * Draws the text-image editor's preview on black RGB32 bitmaps, counting every size in 16-pixel
 * modules. PreviewSize gives the bitmap's size, PaintPreviewBackground fills it with the pane
 * colours, and DrawShiftedPreview lays the rendered image over such a bitmap shifted by the text
 * offset. Each block copy goes through CopyBlock, which clips to both images. FitChosenPicture
 * separately cuts or pads a loaded picture to the picture pane and gives the side width that
 * follows from it. Module width, module height and pages below 1 count as 1.
 */
#include "textimage/textpreview.h"

#include <QPainter>

#include <algorithm>

namespace TextPreview {

namespace {

// The pixel size of one module; module counts such as sideWidth are multiplied by it.
constexpr int kModule = 16;

// A rectangle given by its edges (left, top, right, bottom), right and bottom excluded.
QRect edges(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }

// Paints only the part of the area inside the image; an area with no width or height (edges whose
// right is not past left) paints nothing, so callers may pass strips that collapse to nothing.
void fill(QImage& image, const QRect& area, const QColor& colour) {
  const QRect r = area.normalized() & image.rect();
  if (area.width() <= 0 || area.height() <= 0 || r.isEmpty()) return;
  QPainter painter(&image);
  painter.fillRect(r, colour);
}

}  // namespace

// Example: W = 6, d = 1, p = 3 gives (6 - 1) x 16 x 2 + 6 x 16 = 256 pixels wide for kinds 1 and
// 2, and 6 x 16 x 3 = 288 for the others. sideWidth is not clamped, so the width is kept at least
// 1.
QSize PreviewSize(const PreviewShape& s) {
  const int W = std::max(1, s.moduleWidth), H = std::max(1, s.moduleHeight), p = std::max(1, s.pages);
  const int d = s.sideWidth;
  const int width = s.screenKind == 1 || s.screenKind == 2 ? (W - d) * kModule * (p - 1) + W * kModule
                                                           : W * kModule * p;
  return QSize(std::max(1, width), H * kModule);
}

QImage PaintPreviewBackground(const PreviewShape& s) {
  const QSize size = PreviewSize(s);
  QImage b(size, QImage::Format_RGB32);
  b.fill(Qt::black);
  const int bw = b.width(), bh = b.height();
  const int side = s.sideWidth * kModule;
  const auto& c = s.paneColour;
  // With two panes the side width, in pixels, is where pane 1 ends: kind 1 leaves the left strip
  // black and colours only pane 2, kind 4 colours below the top strip, kind 5 splits top and
  // bottom, and the rest split left and right.
  if (s.paneCount == 2) {
    switch (s.screenKind) {
      case 1: fill(b, edges(side, 0, bw, bh), c[1]); break;
      case 4: fill(b, edges(0, side, bw, bh), c[1]); break;
      case 5:
        fill(b, edges(0, 0, bw, side), c[0]);
        fill(b, edges(0, side, bw, bh), c[1]);
        break;
      default:
        fill(b, edges(0, 0, side, bh), c[0]);
        fill(b, edges(side, 0, bw, bh), c[1]);
        break;
    }
  } else if (s.paneCount >= 3) {
    // Three panes: a left and a right strip each `side` wide and the middle between them; when the
    // image is narrower than two strips the middle collapses and paints nothing.
    fill(b, edges(0, 0, side, bh), c[0]);
    fill(b, edges(side, 0, bw - side, bh), c[1]);
    fill(b, edges(bw - side, 0, bw, bh), c[2]);
  } else {
    fill(b, b.rect(), c[0]);
  }
  return b;
}

// Nothing is copied for a non-positive size or a null image. The copy replaces the target's pixels
// (Source composition) rather than blending them.
void CopyBlock(const QImage& source, int sx, int sy, int cx, int cy, QImage& target, int dx, int dy) {
  if (cx <= 0 || cy <= 0 || source.isNull() || target.isNull()) return;
  // Clip to the source, then move the same cut to the target and clip there.
  QRect from = QRect(sx, sy, cx, cy) & source.rect();
  if (from.isEmpty()) return;
  QRect to = from.translated(dx - sx, dy - sy) & target.rect();
  if (to.isEmpty()) return;
  // The twice-clipped target rectangle is moved back, so both rectangles have the same size.
  // Example: a 100-wide block copied 20 to the right into a 100-wide image gives to = 20..99 and
  // from = 0..79.
  from = to.translated(sx - dx, sy - dy);
  QPainter painter(&target);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(to.topLeft(), source, from);
}

void DrawShiftedPreview(const QImage& r, QImage& b, const PreviewShape& s, int x, int y) {
  const int bw = b.width(), bh = b.height();
  // A board one module high has its copies reach 5 rows past the preview's height; CopyBlock clips
  // those rows away.
  const int e = s.moduleHeight == 1 ? 5 : 0;
  const auto& c = s.paneColour;
  const int kind = s.screenKind;
  // Kinds 1, 2, 4, 5 and D-Day mode split the image at a reference pane's edge, leaving the
  // uncovered part of the first block as it was; the others fill before each copy.
  const bool pictureCopy = s.ddayMode || kind == 1 || kind == 2 || kind == 4 || kind == 5;
  if (pictureCopy) {
    // The split follows pane 1 for kinds 2 and 5 and the picture pane otherwise.
    const QSize ref = kind == 2 || kind == 5 ? s.pane1 : s.picturePane;
    const int w0 = ref.width(), h0 = ref.height();
    // Kinds 4 and 5 split across at the reference height h0: the upper block is copied, then the
    // rest below h0 is filled with pane 2's colour and copied shifted by the same offset.
    if (kind == 4 || kind == 5) {
      CopyBlock(r, 0, 0, w0, h0, b, x, y);
      fill(b, edges(0, h0, bw, bh), c[1]);
      CopyBlock(r, 0, h0, bw, bh - h0, b, x, h0 + y);
    } else {
      // The other kinds split down at the reference width w0, copying the full height plus the
      // extra rows.
      CopyBlock(r, 0, 0, w0, bh + e, b, x, y);
      fill(b, edges(w0, 0, bw, bh), c[1]);
      CopyBlock(r, w0, 0, bw - w0, bh + e, b, w0 + x, y);
    }
    return;
  }
  // The pane copy: each pane's strip is filled with its colour and then the matching block of the
  // rendered image is copied in at the shifted place.
  const int w0 = s.pane1.width();
  if (s.paneCount == 2) {
    fill(b, edges(0, 0, w0, bh), c[0]);
    CopyBlock(r, 0, 0, w0, bh + e, b, x, y);
    fill(b, edges(w0 + x, 0, bw, bh), c[1]);
    CopyBlock(r, w0, 0, bw, bh + e, b, w0 + x, y);
  } else if (s.paneCount >= 3) {
    // The middle pane is what lies between two side panes of w0. Example: 288 wide with w0 = 32
    // gives m = 224, copied m - x wide.
    const int m = bw - 2 * w0;
    fill(b, edges(0, 0, w0, bh), c[0]);
    CopyBlock(r, 0, 0, w0, bh + e, b, x, y);
    fill(b, edges(w0, 0, w0 + m, bh), c[1]);
    CopyBlock(r, w0, 0, m - x, bh + e, b, w0 + x, y);
    fill(b, edges(w0 + m, 0, bw, bh), c[2]);
    CopyBlock(r, w0 + m, 0, w0, bh + e, b, w0 + m + x, y);
  } else {
    fill(b, b.rect(), c[0]);
    CopyBlock(r, 0, 0, bw, bh + e, b, x, y);
  }
}

// Example, kind 0, W = 6, H = 2, a 200 x 10 picture: the width is cut to 80, the picture is 80 x
// 32 and the side width 5. Kind 4 with a 50-high picture: the height is cut to 16, the picture is
// 96 x 16, the side width (32 - 16) / 16 = 1.
FittedPicture FitChosenPicture(int kind, int moduleWidth, int moduleHeight, const QImage& loaded) {
  const int W16 = std::max(1, moduleWidth) * kModule, H16 = std::max(1, moduleHeight) * kModule;
  const int w = loaded.isNull() ? 0 : loaded.width(), h = loaded.isNull() ? 0 : loaded.height();
  FittedPicture fitted;
  QSize size;
  if (kind == 4) {
    const int height = std::min(h, H16 - kModule);
    size = QSize(W16, std::max(0, height));
    fitted.sideWidth = (H16 - size.height()) / kModule;
  } else {
    const int width = std::min(w, W16 - kModule);
    size = QSize(std::max(0, width), H16);
    fitted.sideWidth = size.width() / kModule;
  }
  QImage picture(size, QImage::Format_RGB32);
  // A zero width or height (a null picture in kinds other than 4) gives a null image, which is
  // left unfilled.
  if (!picture.isNull()) {
    picture.fill(Qt::black);
    if (!loaded.isNull()) {
      QPainter painter(&picture);
      // Drawn at the top-left, so what passes the fitted size is cut and what it does not cover
      // stays black.
      painter.drawImage(0, 0, loaded);
    }
  }
  fitted.picture = picture;
  return fitted;
}

}  // namespace TextPreview

// The LED picture painter and the glyph drawer.
#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "preview/ledpainter.h"

namespace {

// Returns a zeroed plane buffer. The tests show the red plane starting at byte 0 and the green
// plane at byte kPlaneSlotBytes, with bit i of a byte lighting LED i.
std::vector<uint8_t> Planes() { return std::vector<uint8_t>(kPlaneBufferBytes, 0); }

TEST(BitPlanesToImage, UnlitFrameIsBlackAtTheRequestedSize) {
  const auto planes = Planes();
  // A 6 × 2 module frame on the same board comes out as 96 × 32 pixels, one per LED, and every
  // pixel is opaque black because no bit is set.
  const QImage image = BitPlanesToImage(planes, 6, 2, 0, 6, 2, ScanOrder::Rows);
  EXPECT_EQ(image.size(), QSize(96, 32));
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixel(x, y), 0xFF000000u);
}

TEST(BitPlanesToImage, ColoursAndScaleInRowOrder) {
  auto planes = Planes();
  // An LED with bits in both planes, like LED 1 here, is expected to show as yellow.
  planes[0] = 0b0000'0011;                   // LEDs 0 and 1 red
  planes[kPlaneSlotBytes] = 0b0000'0110;     // LEDs 1 and 2 green
  struct Case {
    int w, h, mode, boardW, boardH, scale;
  };
  // Each case gives the frame size, the mode, the board and the screen pixels per LED the test
  // expects. A 12 × 4 frame in mode 0 on the 6 × 2 board gives 2, and mode 101 keeps 1.
  for (const Case c : {Case{12, 4, 0, 6, 2, 2}, Case{7, 5, 0, 7, 5, 1}, Case{12, 4, 101, 6, 2, 1}}) {
    const QImage image = BitPlanesToImage(planes, c.w, c.h, c.mode, c.boardW, c.boardH, ScanOrder::Rows);
    const int s = c.scale;
    EXPECT_EQ(image.pixel(0, 0), kLedRed) << c.boardW << "x" << c.boardH << " mode " << c.mode;
    EXPECT_EQ(image.pixel(1 * s, 0), kLedYellow);
    // This is the bottom-right pixel of LED 2's square, so it checks that each LED fills all s × s
    // pixels. With s = 2 that is (5, 1).
    EXPECT_EQ(image.pixel(2 * s + s - 1, s - 1), kLedGreen);
    // LED 3 has no bit in either plane.
    EXPECT_EQ(image.pixel(3 * s, 0), 0xFF000000u);
  }
}

TEST(BitPlanesToImage, ColumnOrderLightsOnePixelPerLedAtEvenCoordinates) {
  auto planes = Planes();
  planes[0] = 0b0000'0010;  // column 0, LED 1
  // In column order bit 1 of column 0 lands at (0, 2), not (0, 1). The odd neighbours (1, 2) and
  // (0, 3) stay black.
  const QImage image = BitPlanesToImage(planes, 12, 4, 0, 6, 2, ScanOrder::Columns);
  EXPECT_EQ(image.pixel(0, 2), kLedRed);
  EXPECT_EQ(image.pixel(1, 2), 0xFF000000u);
  EXPECT_EQ(image.pixel(0, 3), 0xFF000000u);
}

TEST(BitPlanesToImage, AnimationModeFillsTheDoubledPictureWithSquares) {
  // A 1 × 1 module frame on a small board is passed as 2 × 2 modules.
  auto planes = Planes();
  // The first 32 bytes of the red plane are fully lit, and both corners of the 32 × 32 picture
  // must show red.
  for (int i = 0; i < 32; ++i) planes[i] = 0xFF;
  const QImage image = BitPlanesToImage(planes, 2, 2, 4, 6, 2, ScanOrder::Rows);
  EXPECT_EQ(image.size(), QSize(32, 32));
  EXPECT_EQ(image.pixel(31, 31), kLedRed);
  EXPECT_EQ(image.pixel(0, 0), kLedRed);
}

TEST(DrawGlyph, DrawsTheFirstCharacterOredOntoTheTarget) {
  QImage target(64, 32, QImage::Format_RGB32);
  target.fill(Qt::black);
  target.setPixel(63, 0, kLedGreen);
  // The target rectangle covers only the left half, so the green pixel at (63, 0) must survive the
  // draw.
  DrawGlyph(QStringLiteral("WX"), target, QRect(0, 0, 32, 32), QStringLiteral("DejaVu Sans"), QColor(255, 0, 0), 0, 2);
  int lit = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      if (target.pixel(x, y) != 0xFF000000u) ++lit;
  // This only proves that some pixels were lit, not which glyph shapes they form.
  EXPECT_GT(lit, 20);
  EXPECT_EQ(target.pixel(63, 0), kLedGreen);  // nothing outside the rectangle changes
  // Drawing onto a lit area never darkens it.
  QImage white(32, 32, QImage::Format_RGB32);
  white.fill(Qt::white);
  // White ORed with red stays white, so the centre pixel is still fully white.
  DrawGlyph(QStringLiteral("한"), white, white.rect(), QStringLiteral("DejaVu Sans"), QColor(255, 0, 0), 1, 2);
  EXPECT_EQ(white.pixel(16, 16), 0xFFFFFFFFu);
}

}  // namespace

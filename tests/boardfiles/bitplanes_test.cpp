#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>

#include <vector>

#include "boardfiles/bitplanes.h"

namespace {

// The encoder written plainly, pixel by pixel through QImage::pixel: the reference for the
// fast one.
void ReferenceBitPlanes(const QImage& img, int col, int row, int wm, int hm, bool swap, ScanOrder order,
                        std::vector<uint8_t>& out) {
  out.assign(kPlaneBufferBytes, 0);
  uint8_t* red = out.data();
  uint8_t* green = out.data() + kPlaneSlotBytes;
  int b = 0;
  auto setBits = [&](int x, int y, int m) {
    int r = 255, g = 255;  // outside the picture both elements light
    if (img.valid(x, y)) {
      const QRgb c = img.pixel(x, y);
      r = qRed(c);
      g = qGreen(c);
    }
    if (swap) std::swap(r, g);
    if (r >= 150) red[b] |= uint8_t(1 << m);
    if (g >= 150) green[b] |= uint8_t(1 << m);
  };
  if (order == ScanOrder::Rows) {
    for (int y = row; y < row + hm * 16; ++y)
      for (int x = col; x <= col + wm * 16 - 8; x += 8, ++b)
        for (int m = 0; m < 8; ++m) setBits(x + m, y, m);
  } else {
    for (int x = col; x < col + wm * 16; ++x)
      for (int y = row; y <= row + hm * 16 - 8; y += 8, ++b)
        for (int m = 0; m < 8; ++m) setBits(x, y + m, m);
  }
}

QImage RandomPicture(int w, int h, QImage::Format format, quint32 seed) {
  QImage img(w, h, QImage::Format_RGB32);
  QRandomGenerator rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Colour bytes around the threshold are the interesting ones.
      auto byte = [&] { return int(rng.bounded(2) ? 140 + rng.bounded(20) : rng.bounded(256)); };
      const int r = byte(), g = byte(), b = byte();
      img.setPixel(x, y, qRgb(r, g, b));
    }
  return img.convertToFormat(format);
}

struct Encoded {
  PlaneBufferArray planes{};
  bool ok = false;
  QString refusal;
  uint8_t red(int i) const { return planes[size_t(i)]; }
  uint8_t green(int i) const { return planes[size_t(kPlaneSlotBytes + i)]; }
};

Encoded Encode(const QImage& img, int col, int row, int wm, int hm, bool swap, ScanOrder order) {
  Encoded e;
  e.ok = ImageToBitPlanes(img, col, row, wm, hm, swap, order, e.planes, &e.refusal);
  return e;
}

TEST(BitPlanes, LightingRuleAndSwap) {
  struct Case {
    QRgb colour;
    bool swap;
    bool red, green;
  } cases[] = {
      {qRgb(150, 149, 255), false, true, false},  // 149 stays dark, blue ignored
      {qRgb(150, 149, 255), true, false, true},
      {qRgb(255, 255, 255), false, true, true},  // white is yellow
      {qRgb(0, 0, 255), false, false, false},    // pure blue lights nothing
      {qRgb(149, 150, 0), false, false, true},
      {qRgb(149, 150, 0), true, true, false},
  };
  for (const Case& c : cases) {
    for (QImage::Format f : {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_ARGB32,
                             QImage::Format_RGB16, QImage::Format_ARGB32_Premultiplied}) {
      QImage img(16, 16, f);
      img.fill(Qt::black);
      img.setPixelColor(0, 0, QColor(c.colour));
      const Encoded e = Encode(img, 0, 0, 1, 1, c.swap, ScanOrder::Rows);
      ASSERT_TRUE(e.ok);
      if (f == QImage::Format_RGB16) {
        // 16-bit pixels lose low bits; only the extremes are exact.
        if (qRed(c.colour) != 255 && qRed(c.colour) != 0) continue;
        if (qGreen(c.colour) != 255 && qGreen(c.colour) != 0) continue;
      }
      EXPECT_EQ(e.red(0), c.red ? 1 : 0) << std::hex << c.colour << " format " << f;
      EXPECT_EQ(e.green(0), c.green ? 1 : 0) << std::hex << c.colour << " format " << f;
    }
  }
}

TEST(BitPlanes, BitAndByteOrderOfOneModule) {
  // One lit pixel at a time: where its bit lands in each scan order.
  struct Case {
    int x, y;
    int rowByte, rowBit;
    int columnByte, columnBit;
  } cases[] = {
      {0, 0, 0, 0, 0, 0},     // LED 0 in bit 0
      {7, 0, 0, 7, 14, 0},    // eighth LED of the top row in bit 7
      {8, 0, 1, 0, 16, 0},    // byte 1 holds LEDs 8 to 15
      {0, 1, 2, 0, 0, 1},     // byte 2 starts the second row; column order: bit 1 of byte 0
      {0, 8, 16, 0, 1, 0},    // column order: byte 1 holds the bottom eight of the left column
      {15, 15, 31, 7, 31, 7},
  };
  for (const Case& c : cases) {
    QImage img(16, 16, QImage::Format_RGB888);
    img.fill(Qt::black);
    img.setPixelColor(c.x, c.y, Qt::red);
    const Encoded rows = Encode(img, 0, 0, 1, 1, false, ScanOrder::Rows);
    const Encoded cols = Encode(img, 0, 0, 1, 1, false, ScanOrder::Columns);
    for (int i = 0; i < 32; ++i) {
      EXPECT_EQ(rows.red(i), i == c.rowByte ? 1 << c.rowBit : 0) << c.x << "," << c.y << " byte " << i;
      EXPECT_EQ(cols.red(i), i == c.columnByte ? 1 << c.columnBit : 0) << c.x << "," << c.y << " byte " << i;
      EXPECT_EQ(rows.green(i), 0);
      EXPECT_EQ(cols.green(i), 0);
    }
  }
}

TEST(BitPlanes, DefaultBoardSizesAndLedFrame) {
  // 6 × 2 modules: planes of 384 bytes, a frame of 768; a row is 12 bytes, a column 4.
  EXPECT_EQ(PlaneBytes(6, 2), 384);
  EXPECT_EQ(LedFrameBytes(6, 2), 768);
  QImage img(96, 32, QImage::Format_RGB888);
  img.fill(Qt::black);
  img.setPixelColor(0, 1, Qt::green);   // second LED row
  img.setPixelColor(1, 0, Qt::yellow);  // second LED column
  const Encoded rows = Encode(img, 0, 0, 6, 2, false, ScanOrder::Rows);
  EXPECT_EQ(rows.green(12), 1);
  EXPECT_EQ(rows.red(0), 2);
  EXPECT_EQ(rows.green(0), 2);
  const Encoded cols = Encode(img, 0, 0, 6, 2, false, ScanOrder::Columns);
  EXPECT_EQ(cols.green(0), 2);
  EXPECT_EQ(cols.red(4), 1);
  EXPECT_EQ(cols.green(4), 1);

  const QByteArray frame = LedFrameOf(rows.planes, 6, 2);
  ASSERT_EQ(frame.size(), 768);
  EXPECT_EQ(uint8_t(frame[0]), 2);
  EXPECT_EQ(uint8_t(frame[384]), 2);
  EXPECT_EQ(uint8_t(frame[384 + 12]), 1);
}

TEST(BitPlanes, ASmallerFrameLeavesNothingOfTheLargerOne) {
  QImage white(96, 32, QImage::Format_RGB32);
  white.fill(Qt::white);
  Encoded e = Encode(white, 0, 0, 6, 2, false, ScanOrder::Rows);
  ASSERT_EQ(e.red(383), 0xFF);
  ASSERT_TRUE(ImageToBitPlanes(white, 0, 0, 6, 1, false, ScanOrder::Rows, e.planes));
  for (int i = 0; i < 384; ++i) {
    EXPECT_EQ(e.red(i), i < 192 ? 0xFF : 0) << i;
    EXPECT_EQ(e.green(i), i < 192 ? 0xFF : 0) << i;
  }
  for (int i = 384; i < kPlaneSlotBytes; ++i) ASSERT_EQ(e.red(i) | e.green(i), 0) << i;
}

TEST(BitPlanes, RegionStartingAtRow32) {
  // Only pixel rows 32 to 47 are lit: a 1-module region from row 32 lights everything, in both
  // orders, and one from row 0 nothing.
  QImage img(16, 64, QImage::Format_RGB888);
  img.fill(Qt::black);
  for (int y = 32; y < 48; ++y)
    for (int x = 0; x < 16; ++x) img.setPixelColor(x, y, Qt::white);
  for (ScanOrder order : {ScanOrder::Rows, ScanOrder::Columns}) {
    const Encoded at32 = Encode(img, 0, 32, 1, 1, false, order);
    const Encoded at0 = Encode(img, 0, 0, 1, 1, false, order);
    for (int i = 0; i < 32; ++i) {
      EXPECT_EQ(at32.red(i), 0xFF);
      EXPECT_EQ(at0.red(i), 0);
    }
  }
}

TEST(BitPlanes, PixelsOutsideThePictureLightBothElements) {
  QImage img(10, 12, QImage::Format_RGB888);  // smaller than one module
  img.fill(Qt::black);
  for (ScanOrder order : {ScanOrder::Rows, ScanOrder::Columns}) {
    const Encoded e = Encode(img, 0, 0, 1, 1, false, order);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const int byte = order == ScanOrder::Rows ? y * 2 + x / 8 : x * 2 + y / 8;
        const int bit = order == ScanOrder::Rows ? x % 8 : y % 8;
        const bool outside = x >= 10 || y >= 12;
        EXPECT_EQ((e.red(byte) >> bit) & 1, outside ? 1 : 0) << x << "," << y;
        EXPECT_EQ((e.green(byte) >> bit) & 1, outside ? 1 : 0) << x << "," << y;
      }
  }
  const Encoded none = Encode(QImage(), 0, 0, 1, 1, false, ScanOrder::Rows);
  EXPECT_EQ(none.red(31), 0xFF);
}

TEST(BitPlanes, MatchesThePixelByPixelReadingEverywhere) {
  // Random pictures, regions inside, across and beyond the edges, both orders, both colour
  // arrangements and the formats read directly and through conversion.
  QRandomGenerator rng(12);
  std::vector<uint8_t> expected;
  for (int round = 0; round < 60; ++round) {
    const QImage::Format formats[] = {QImage::Format_RGB888, QImage::Format_RGB32, QImage::Format_ARGB32,
                                      QImage::Format_BGR888};
    const int w = 8 + int(rng.bounded(120)), h = 8 + int(rng.bounded(70));
    const QImage img = RandomPicture(w, h, formats[round % 4], quint32(round));
    const int wm = 1 + int(rng.bounded(6)), hm = 1 + int(rng.bounded(4));
    const int col = int(rng.bounded(w + 8)) - (round % 5 == 0 ? 20 : 0);
    const int row = int(rng.bounded(h + 8)) - (round % 7 == 0 ? 20 : 0);
    const bool swap = rng.bounded(2);
    for (ScanOrder order : {ScanOrder::Rows, ScanOrder::Columns}) {
      ReferenceBitPlanes(img, col, row, wm, hm, swap, order, expected);
      const Encoded e = Encode(img, col, row, wm, hm, swap, order);
      ASSERT_TRUE(e.ok);
      ASSERT_TRUE(std::equal(expected.begin(), expected.end(), e.planes.begin()))
          << "round " << round << " region " << col << "," << row << " " << wm << "x" << hm;
    }
  }
}

TEST(BitPlanes, BoardsLargerThanAPlaneAreRefused) {
  QImage img(16 * 41, 16 * 16, QImage::Format_RGB888);
  img.fill(Qt::white);
  struct Case {
    int wm, hm;
    bool ok;
  } cases[] = {{40, 16, true}, {640, 1, true}, {41, 16, false}, {1, 641, false}, {-1, 2, false}, {0, 3, true}};
  for (const Case& c : cases) {
    PlaneBufferArray planes;
    planes.fill(0xAA);
    QString why;
    EXPECT_EQ(ImageToBitPlanes(img, 0, 0, c.wm, c.hm, false, ScanOrder::Columns, planes, &why), c.ok)
        << c.wm << "x" << c.hm;
    EXPECT_EQ(why.isEmpty(), c.ok);
    EXPECT_EQ(BoardSizeProblem(c.wm, c.hm).isEmpty(), c.ok);
    if (!c.ok) {
      EXPECT_TRUE(why.contains("640")) << why.toStdString();
      // A refused region leaves cleared planes, never a stale picture.
      EXPECT_TRUE(std::all_of(planes.begin(), planes.end(), [](uint8_t b) { return b == 0; }));
    }
  }
  // A smaller buffer than the main window's limits the region by its own slot size.
  std::vector<uint8_t> small(2 * 32 * 4, 0);
  QString why;
  EXPECT_TRUE(ImageToBitPlanes(img, 0, 0, 2, 2, false, ScanOrder::Rows, small, &why));
  EXPECT_FALSE(ImageToBitPlanes(img, 0, 0, 5, 1, false, ScanOrder::Rows, small, &why));
  EXPECT_FALSE(why.isEmpty());
  EXPECT_TRUE(LedFrameOf(small, 5, 1).isEmpty());
}

// The largest board in both picture formats and both scan orders. (What a frame costs, against
// reading the picture through QImage::pixel, is measured in bench/boardfiles_bench.cpp.)
TEST(BitPlanes, LargestBoardMatchesThePixelByPixelReadingInEveryFormat) {
  const int wm = 40, hm = 16;  // 640 modules
  PlaneBufferArray planes;
  std::vector<uint8_t> reference;
  for (QImage::Format format : {QImage::Format_RGB888, QImage::Format_RGB32})
  for (ScanOrder order : {ScanOrder::Rows, ScanOrder::Columns}) {
    const QImage img = RandomPicture(wm * 16, hm * 16, format, 7);
    ReferenceBitPlanes(img, 0, 0, wm, hm, false, order, reference);
    ASSERT_TRUE(ImageToBitPlanes(img, 0, 0, wm, hm, false, order, planes));
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), planes.begin()))
        << (format == QImage::Format_RGB888 ? "rgb888" : "rgb32") << (order == ScanOrder::Rows ? " rows" : " columns");
  }
}

}  // namespace

/*
 * Checks the BMP encoder and decoder at byte level. The encoder must write a 54-byte header and
 * 24-bit rows stored bottom-up, each padded to four bytes. The decoder must read back what the
 * encoder wrote, read top-down and palette files, and refuse damaged ones with an error text. Save
 * and load round-trip through a path.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QtEndian>

#include "platform/bitmapfile.h"
#include "support/testenv.h"

namespace {

// BMP header fields are little-endian, so raw header fields are read at their fixed offsets with
// these helpers.
quint32 le32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 le16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// Gives each pixel its own mix of channels, so a swapped row, a shifted byte or lost padding
// changes the image.
QImage pattern(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 40 % 256, y * 70 % 256, (x + y) * 13 % 256));
  return image;
}

// A 3-pixel row holds 9 bytes, padded to 12, so the two rows make 24 bytes and the file is 54 + 24
// = 78 bytes.
TEST(BitmapFile, WritesExactHeadersAndBottomUpPaddedRows) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(255, 0, 0));
  image.setPixel(1, 0, qRgb(0, 255, 0));
  image.setPixel(2, 0, qRgb(0, 0, 255));
  image.setPixel(0, 1, qRgb(255, 255, 0));
  image.setPixel(1, 1, qRgb(1, 2, 3));
  image.setPixel(2, 1, qRgb(0, 0, 0));
  const QByteArray bytes = BitmapFile::encode(image);
  const QByteArray header = QByteArray::fromHex(
      "424d"          // "BM"
      "4e000000"      // file size 54 + 2 rows of 12 bytes = 78
      "00000000"      // reserved
      "36000000"      // pixels at 54
      "28000000"      // info header size 40
      "03000000"      // width 3
      "02000000"      // height 2, bottom-up
      "0100" "1800"   // planes 1, 24 bits
      "00000000"      // no compression
      "18000000"      // 24 bytes of pixels
      "00000000" "00000000" "00000000" "00000000");
  const QByteArray rows = QByteArray::fromHex(
      "00ffff" "030201" "000000" "000000"    // bottom row first: yellow, (1,2,3), black, 3 bytes of padding
      "0000ff" "00ff00" "ff0000" "000000");  // top row: red, green, blue in blue-green-red order
  EXPECT_EQ(bytes, header + rows);
}

TEST(BitmapFile, RowStrideRoundsToFourBytes) {
  // Three bytes per pixel, rounded up to a multiple of four: width 3 gives 9, so 12; width 4 gives
  // exactly 12; width 288 gives 864, which needs no padding.
  const int expected[] = {0, 4, 8, 12, 12, 16, 20, 24};
  for (int w = 0; w < 8; ++w) EXPECT_EQ(BitmapFile::rowStride(w), expected[w]) << w;
  EXPECT_EQ(BitmapFile::rowStride(288), 864);
}

TEST(BitmapFile, ReadsWhatItWritesForEveryPadding) {
  // Widths 1 to 5 give rows of 3, 6, 9, 12 and 15 bytes, so the padding takes every value: 1, 2,
  // 3, 0 and 1.
  for (int w = 1; w <= 5; ++w) {
    const QImage image = pattern(w, 3);
    QString error;
    const auto back = BitmapFile::decode(BitmapFile::encode(image), &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(*back, image) << w;
  }
}

TEST(BitmapFile, ReadsTopDownAndOtherDepths) {
  // Top-down: a negative height.
  QByteArray bytes = BitmapFile::encode(pattern(2, 2));
  // Offset 22 holds the height, and a negative value marks top-down order. Each 2-pixel row takes
  // 6 bytes padded to 8, at offsets 54 and 62, and swapping the two rows keeps the same picture.
  qToLittleEndian<qint32>(-2, bytes.data() + 22);
  const QByteArray r0 = bytes.mid(54, 8);
  bytes.replace(54, 8, bytes.mid(62, 8));
  bytes.replace(62, 8, r0);
  const auto topDown = BitmapFile::decode(bytes);
  ASSERT_TRUE(topDown);
  EXPECT_EQ(*topDown, pattern(2, 2));

  // An 8-bit palette bitmap goes through Qt's reader.
  QImage indexed = pattern(5, 4).convertToFormat(QImage::Format_Indexed8);
  QByteArray paletteFile;
  QBuffer buffer(&paletteFile);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(indexed.save(&buffer, "BMP"));
  // Offset 28 holds the bits per pixel. Asserting it is not 24 makes sure this file takes the
  // decoder's other path rather than the one tested above.
  ASSERT_NE(le16(paletteFile, 28), 24);
  const auto fromPalette = BitmapFile::decode(paletteFile);
  ASSERT_TRUE(fromPalette);
  EXPECT_EQ(*fromPalette, indexed.convertToFormat(QImage::Format_RGB32));
}

TEST(BitmapFile, RefusesDamagedFiles) {
  const QByteArray good = BitmapFile::encode(pattern(4, 4));
  QByteArray hugeWidth = good;
  qToLittleEndian<quint32>(0x7fffffff, hugeWidth.data() + 18);
  QByteArray zeroHeight = good;
  qToLittleEndian<quint32>(0, zeroHeight.data() + 22);
  QByteArray badOffset = good;
  qToLittleEndian<quint32>(0xfffffff0, badOffset.data() + 10);
  // Covers the empty input, a bare signature, pixels cut short, one byte missing, a width past any
  // size, a zero height, and a pixel offset past the end. The last case replaces the signature and
  // size with another format's magic.
  const QByteArray cases[] = {QByteArray(), "BM", good.left(60), good.left(good.size() - 1), hugeWidth,
                              zeroHeight,   badOffset, "GIF89a" + good.mid(6)};
  for (const QByteArray& bytes : cases) {
    QString error;
    EXPECT_FALSE(BitmapFile::decode(bytes, &error)) << bytes.size();
    EXPECT_FALSE(error.isEmpty());
  }
  // The stored size matches the real length, so each damaged case above differs from a valid file
  // only in the field it changes.
  EXPECT_EQ(le32(good, 2), static_cast<quint32>(good.size()));
}

class BitmapFileOnDisk : public testenv::ProgramFolderTest {};

TEST_F(BitmapFileOnDisk, SavesThroughATemporaryFile) {
  const QImage image = pattern(7, 5);
  ASSERT_TRUE(BitmapFile::save(path("a.bzp"), image));
  EXPECT_EQ(readFile("a.bzp"), BitmapFile::encode(image));
  const auto back = BitmapFile::load(path("a.bzp"));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, image);
  QString error;
  // Saving into a folder that does not exist must fail and fill the error, and loading a missing
  // file must fail.
  EXPECT_FALSE(BitmapFile::save(path("none/a.bzp"), image, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(BitmapFile::load(path("none.bmp")));
}

}  // namespace

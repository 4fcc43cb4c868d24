// The picture size rule: small files that declare pictures over it, or more pixels than their
// bytes can hold, are refused from their headers; what the readers accept can be written back.
#include <gtest/gtest.h>

#include <QtEndian>

#include "platform/bitmapfile.h"
#include "platform/jpegfile.h"
#include "platform/picturesize.h"
#include "support/testenv.h"
#include "support/picturefixtures.h"

namespace {

TEST(PictureSize, RefusesOversizedAndShortPicturesFromTheirHeaders) {
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* reason;  // a part of the refusal's reason
    bool jpeg = false;
  };
  const Case cases[] = {
      {"1-bit bitmap 9000 x 8000", picturefixtures::OneBitCoreBitmap(9000, 8000), "over the limit"},
      {"1-bit bitmap 2304 x 14194", picturefixtures::OneBitCoreBitmap(2304, 14194), "shorter than its header"},
      {"CMYK JPEG 8001 x 8000", picturefixtures::CmykJpegHeader(8001, 8000), "over the limit", true},
      {"CMYK JPEG 65500 x 1000", picturefixtures::CmykJpegHeader(65500, 1000), "over the limit", true},
      // Within the limit, but no JPEG holds so many pixels in so few bytes.
      {"CMYK JPEG 2048 x 29955", picturefixtures::CmykJpegHeader(2048, 29955), "shorter than its", true},
      {"8-bit run-length bitmap 4 x 54088", picturefixtures::Rle8Bitmap(4, 54088, QByteArray::fromHex("04010001")),
       "shorter than its header"},
      {"24-bit bitmap 65536 x 1", picturefixtures::Bitmap24Header(65536, 1), "over the limit"},
      {"24-bit bitmap 8001 x 8000", picturefixtures::Bitmap24Header(8001, 8000), "over the limit"},
      {"24-bit bitmap 8000 x 8000 without pixels", picturefixtures::Bitmap24Header(8000, 8000), "shorter"},
      {"24-bit bitmap 16 x -2147483648", picturefixtures::Bitmap24Header(16, int(0x80000000u)), "over the limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString error;
    const auto image = c.jpeg ? JpegFile::decode(c.bytes, &error) : BitmapFile::decode(c.bytes, &error);
    EXPECT_FALSE(image);
    EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
  }
  EXPECT_EQ(picturefixtures::OneBitCoreBitmap(2304, 14194).size(), 35);
  EXPECT_EQ(picturefixtures::CmykJpegHeader(2048, 29955).size(), 125);
}

TEST(PictureSize, RunLengthBitmapsWithinTheRuleStillLoad) {
  // Two rows of four: the bottom row index 1 (red), the top row index 2 (blue).
  const QByteArray bytes = picturefixtures::Rle8Bitmap(4, 2, QByteArray::fromHex("04010000" "04020001"));
  QString error;
  const auto image = BitmapFile::decode(bytes, &error);
  ASSERT_TRUE(image) << error.toStdString();
  EXPECT_EQ(image->pixel(0, 1), qRgb(255, 0, 0));
  EXPECT_EQ(image->pixel(3, 0), qRgb(0, 0, 255));
}

TEST(PictureSize, TheWriterKeepsToTheSameRule) {
  EXPECT_TRUE(BitmapFile::encode(QImage(PictureSize::MaxSide + 1, 1, QImage::Format_RGB32)).isEmpty());
  EXPECT_TRUE(BitmapFile::encode(QImage()).isEmpty());
  EXPECT_FALSE(BitmapFile::encode(QImage(PictureSize::MaxSide, 1, QImage::Format_RGB32)).isEmpty());
}

class PictureRoundTrip : public testenv::ProgramFolderTest {};

TEST_F(PictureRoundTrip, TheWidestTextImageIsWrittenAndReadBack) {
  // 255 modules of 16 pixels, 9 pages, one module high.
  QImage image(36720, 16, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 251, y * 16, (x / 251) % 256));
  QString error;
  ASSERT_TRUE(BitmapFile::save(path("wide.bzp"), image, &error)) << error.toStdString();
  const auto back = BitmapFile::load(path("wide.bzp"), &error);
  ASSERT_TRUE(back) << error.toStdString();
  EXPECT_EQ(*back, image);
}

}  // namespace

/*
 * Checks a JPEG decoder against pictures made in memory with libjpeg's own encoder. makeJpeg
 * compresses a packed pixel buffer, halves fills that buffer with two solid colours side by side,
 * and expectNear compares decoded pixels within a tolerance because JPEG is lossy. Grey, RGB and
 * CMYK input must all decode to RGB32, bytes that are no JPEG must be refused with a message, and
 * files must load from disk.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "platform/jpegfile.h"
#include "support/testenv.h"

namespace {

// A JPEG made with libjpeg's own encoder: components 1 (grey), 3 (RGB) or 4 (CMYK, Adobe).
QByteArray makeJpeg(int w, int h, int components, const std::vector<unsigned char>& pixels) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer the library allocates and grows the output itself; buffer and size hold the
  // finished file only after jpeg_finish_compress.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = w;
  info.image_height = h;
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 98, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Rows are packed without padding, so row y starts at y * w * components bytes; for w 32 and
    // RGB, row 2 starts at byte 192.
    JSAMPROW row = const_cast<unsigned char*>(pixels.data()) + info.next_scanline * w * components;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  QByteArray out(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
  // The bytes were copied into the QByteArray on the line above, because the library's buffer is
  // released here.
  std::free(buffer);
  return out;
}

// Left half red, right half blue (RGB) or the grey/CMYK equivalents.
std::vector<unsigned char> halves(int w, int h, std::vector<unsigned char> left, std::vector<unsigned char> right) {
  std::vector<unsigned char> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Columns below w / 2 take the left colour: for w 32, columns 0 to 15 are left and 16 to 31
      // right, so pixels 4 and 28 fall well inside each half.
      const auto& c = x < w / 2 ? left : right;
      px.insert(px.end(), c.begin(), c.end());
    }
  return px;
}

void expectNear(QRgb actual, QRgb expected, const char* what) {
  // Each colour channel may differ by up to 12, but alpha must be exactly opaque.
  EXPECT_NEAR(qRed(actual), qRed(expected), 12) << what;
  EXPECT_NEAR(qGreen(actual), qGreen(expected), 12) << what;
  EXPECT_NEAR(qBlue(actual), qBlue(expected), 12) << what;
  EXPECT_EQ(qAlpha(actual), 255) << what;
}

TEST(JpegFile, DecodesColourGreyAndCmyk) {
  const int w = 32, h = 16;
  struct Case {
    const char* name;
    int components;
    std::vector<unsigned char> left, right;
    QRgb expectLeft, expectRight;
  };
  const Case cases[] = {
      {"rgb", 3, {255, 0, 0}, {0, 0, 255}, qRgb(255, 0, 0), qRgb(0, 0, 255)},
      {"grey", 1, {40}, {220}, qRgb(40, 40, 40), qRgb(220, 220, 220)},
      // Adobe CMYK is stored inverted: 255 means no ink. Left: full yellow ink; right: none.
      {"cmyk", 4, {255, 255, 0, 255}, {255, 255, 255, 255}, qRgb(255, 255, 0), qRgb(255, 255, 255)},
  };
  for (const Case& k : cases) {
    QString error;
    const auto image = JpegFile::decode(makeJpeg(w, h, k.components, halves(w, h, k.left, k.right)), &error);
    ASSERT_TRUE(image) << k.name << ": " << error.toStdString();
    EXPECT_EQ(image->size(), QSize(w, h)) << k.name;
    EXPECT_EQ(image->format(), QImage::Format_RGB32) << k.name;
    expectNear(image->pixel(4, 8), k.expectLeft, k.name);
    expectNear(image->pixel(28, 8), k.expectRight, k.name);
  }
}

TEST(JpegFile, RefusesWhatIsNoJpeg) {
  const QByteArray good = makeJpeg(16, 16, 3, halves(16, 16, {0, 255, 0}, {0, 0, 0}));
  // Keeps the first two bytes of a real JPEG and follows them with filler, so the start looks
  // right but nothing after it does.
  QByteArray garbage = good.left(2) + QByteArray(300, '\x17');
  const QByteArray cases[] = {QByteArray(), "BM\0\0\0\0", good.left(20), garbage};
  for (const QByteArray& bytes : cases) {
    QString error;
    EXPECT_FALSE(JpegFile::decode(bytes, &error)) << bytes.size();
    EXPECT_FALSE(error.isEmpty());
  }
  // A file cut inside its picture data still gives a picture (the library fills the rest).
  for (qsizetype n = good.size() / 2; n < good.size(); n += 37) (void)JpegFile::decode(good.left(n));
}

TEST(JpegFile, RecognisesItsExtensionInAnyCase) {
  EXPECT_TRUE(JpegFile::hasJpegExtension(QStringLiteral("a.jpg")));
  EXPECT_TRUE(JpegFile::hasJpegExtension(QStringLiteral("/x/B.JPG")));
  // Only .jpg counts; .jpeg is not taken.
  EXPECT_FALSE(JpegFile::hasJpegExtension(QStringLiteral("a.jpeg")));
  EXPECT_FALSE(JpegFile::hasJpegExtension(QStringLiteral("a.bmp")));
}

class JpegFileOnDisk : public testenv::ProgramFolderTest {};

TEST_F(JpegFileOnDisk, LoadsFiles) {
  writeFile("p.jpg", makeJpeg(8, 8, 3, halves(8, 8, {255, 255, 0}, {255, 255, 0})));
  const auto image = JpegFile::load(path("p.jpg"));
  ASSERT_TRUE(image);
  expectNear(image->pixel(3, 3), qRgb(255, 255, 0), "yellow");
  QString error;
  // A missing file fails with a message rather than giving an empty picture.
  EXPECT_FALSE(JpegFile::load(path("missing.jpg"), &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace

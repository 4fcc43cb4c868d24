// Parts of pictures: the top-left part a reader gives holds exactly the pixels the whole picture
// has there, for every kind of bitmap and JPEG; the header's size and why a file cannot be read.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "platform/bitmapfile.h"
#include "platform/jpegfile.h"
#include "platform/pictureread.h"
#include "support/picturefixtures.h"
#include "support/picturewriter.h"
#include "support/testenv.h"

namespace {

// Mixes both coordinates into one value and takes its three low bytes as red, green and blue, so
// neighbouring pixels differ and any shifted row or column changes the comparison.
QRgb NoisePixel(int x, int y) {
  const unsigned v = unsigned(x) * 2654435761u ^ unsigned(y) * 40503u ^ 0x9e3779b9u;
  return qRgb(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The same size always gives the same picture, so a decoded picture can be checked against a fresh
// copy.
QImage Noise(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, NoisePixel(x, y));
  return image;
}

// The parts every picture is read in: a pixel, odd sizes inside it, a strip each way, the whole
// picture and more than it.
std::vector<QSize> PartsOf(QSize size) {
  // For 203 x 117 these are 1 x 1, 37 x 11, 202 x 17, 5 x 117, 203 x 3, 203 x 117, 243 x 157 and
  // PictureSize::Whole.
  return {QSize(1, 1),           QSize(37, 11),       QSize(size.width() - 1, 17), QSize(5, size.height()),
          QSize(size.width(), 3), size,                size + QSize(40, 40),        PictureSize::Whole};
}

void ExpectPartsMatch(const QImage& whole, const std::function<std::optional<QImage>(QSize)>& readPart) {
  for (const QSize part : PartsOf(whole.size())) {
    SCOPED_TRACE(testing::Message() << "part " << part.width() << " x " << part.height());
    const std::optional<QImage> read = readPart(part);
    ASSERT_TRUE(read);
    // A request larger than the picture is clamped each way: 243 x 157 on 203 x 117 expects 203 x
    // 117, and the size check requires PictureSize::Whole to yield the whole picture too.
    const QSize expected = part.boundedTo(whole.size());
    ASSERT_EQ(read->size(), expected);
    EXPECT_EQ(read->format(), QImage::Format_RGB32);
    // Compares against the whole picture's top-left rectangle pixel for pixel, so a part may be
    // neither scaled nor shifted.
    EXPECT_EQ(*read, whole.copy(QRect(QPoint(0, 0), expected)));
  }
}

class PicturePartTest : public testenv::ProgramFolderTest {};

TEST_F(PicturePartTest, BitmapPartsHoldTheWholePicturesPixels) {
  const QImage picture = Noise(203, 117);
  // 24-bit bottom-up, as we write them.
  const QByteArray bottomUp = BitmapFile::encode(picture);
  // The same rows top-down: a negative height and the rows in picture order.
  QByteArray topDown = bottomUp;
  // Byte 22 of a bitmap file is the info header's height field, and a negative height marks rows
  // stored top row first.
  qToLittleEndian<qint32>(-117, topDown.data() + 22);
  const int stride = BitmapFile::rowStride(203);
  // Row y of the top-down file takes row 116 - y of the bottom-up one, each row rowStride(203)
  // bytes long and counted from PixelOffset.
  for (int y = 0; y < 117; ++y)
    topDown.replace(BitmapFile::PixelOffset + y * stride, stride, bottomUp.mid(BitmapFile::PixelOffset + (116 - y) * stride, stride));
  // 32 bits and 8 bits (a palette: Qt's reader) as Qt writes them.
  QImage indexed = picture.convertToFormat(QImage::Format_Indexed8);
  const struct {
    const char* what;
    QByteArray bytes;
    QImage whole;
  } cases[] = {
      {"24-bit bottom-up", bottomUp, picture},
      {"24-bit top-down", topDown, picture},
      {"8-bit palette", [&] {
         QByteArray b;
         QBuffer buffer(&b);
         buffer.open(QIODevice::WriteOnly);
         EXPECT_TRUE(indexed.save(&buffer, "BMP"));
         return b;
       }(), indexed.convertToFormat(QImage::Format_RGB32)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole decode must equal the expected picture before its parts are compared with it.
    const std::optional<QImage> whole = BitmapFile::decode(c.bytes);
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, c.whole);
    // Written to disk so loadPart and PictureRead::Part read the same bytes as decodePart.
    writeFile("p.bmp", c.bytes);
    ExpectPartsMatch(*whole, [&](QSize part) { return BitmapFile::decodePart(c.bytes, part); });
    ExpectPartsMatch(*whole, [&](QSize part) { return BitmapFile::loadPart(path("p.bmp"), part); });
    ExpectPartsMatch(*whole, [&](QSize part) { return PictureRead::Part(path("p.bmp"), part); });
    // Size reads only the header and still gives the full 203 x 117.
    EXPECT_EQ(PictureRead::Size(path("p.bmp")), QSize(203, 117));
  }
}

TEST_F(PicturePartTest, JpegPartsHoldTheWholePicturesPixels) {
  using picturewriter::JpegOptions;
  const struct {
    const char* what;
    JpegOptions options;
  } cases[] = {
      {"colour at half size both ways", {}},
      {"colour at half width", {.hSample = 2, .vSample = 1}},
      {"colour at full size", {.hSample = 1, .vSample = 1}},
      {"progressive", {.progressive = true}},
      {"grey", {.grey = true}},
      {"CMYK", {.hSample = 1, .vSample = 1, .cmyk = true}},
      {"CMYK progressive (18 scans)", {.hSample = 1, .vSample = 1, .progressive = true, .cmyk = true}},
      {"grey progressive", {.progressive = true, .grey = true}},
      {"arithmetic-coded", {.arithmetic = true}},
      {"arithmetic-coded progressive", {.progressive = true, .arithmetic = true}},
      {"arithmetic-coded CMYK progressive",
       {.hSample = 1, .vSample = 1, .progressive = true, .cmyk = true, .arithmetic = true}},
  };
  // Each noise value covers a 3 x 3 block of pixels.
  const auto fill = [](int y, QRgb* row) {
    for (int x = 0; x < 203; ++x) row[x] = NoisePixel(x / 3, y / 3);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The upper-case extension must still be taken as JPEG by PictureRead.
    ASSERT_TRUE(picturewriter::WriteJpeg(path("p.JPG"), 203, 117, fill, c.options));
    const QByteArray bytes = readFile("p.JPG");
    QString error;
    // JPEG is lossy, so parts are compared with the decoder's own whole picture rather than with
    // the noise that was written.
    const std::optional<QImage> whole = JpegFile::decode(bytes, &error);
    ASSERT_TRUE(whole) << error.toStdString();
    EXPECT_EQ(whole->size(), QSize(203, 117));
    ExpectPartsMatch(*whole, [&](QSize part) { return JpegFile::decodePart(bytes, part); });
    ExpectPartsMatch(*whole, [&](QSize part) { return JpegFile::loadPart(path("p.JPG"), part); });
    ExpectPartsMatch(*whole, [&](QSize part) { return PictureRead::Part(path("p.JPG"), part); });
    EXPECT_EQ(PictureRead::Size(path("p.JPG")), QSize(203, 117));
  }
}

// Arithmetic coding packs a flat picture into far fewer bytes than Huffman coding can: such a
// file is read, while a Huffman-coded header that declares as many pixels is refused.
TEST_F(PicturePartTest, FlatArithmeticCodedPicturesAreRead) {
  using picturewriter::JpegOptions;
  const struct {
    const char* what;
    int width, height;
    QRgb colour;
    JpegOptions options;
  } cases[] = {
      {"flat grey 640 x 480", 640, 480, qRgb(128, 128, 128), {.grey = true, .arithmetic = true}},
      {"flat colour 1920 x 1080", 1920, 1080, qRgb(200, 40, 40), {.arithmetic = true}},
      {"flat colour 4000 x 3000 at full colour size", 4000, 3000, qRgb(40, 200, 40),
       {.hSample = 1, .vSample = 1, .arithmetic = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row gets the same single colour, so the whole picture is flat.
    const auto fill = [&c](int, QRgb* row) { std::fill_n(row, c.width, c.colour); };
    ASSERT_TRUE(picturewriter::WriteJpeg(path("flat.jpg"), c.width, c.height, fill, c.options));
    const QByteArray bytes = readFile("flat.jpg");
    // Fewer than one byte for each 1024 pixels: 640 x 480 is 307200 pixels, so that file must stay
    // under 300 bytes.
    ASSERT_LT(bytes.size() * 1024, qint64(c.width) * c.height) << bytes.size();  // denser than Huffman allows
    // A Huffman-coded header that declares the same size but carries no picture data, for the
    // refusal checked at the end.
    writeFile("huffman.jpg", picturefixtures::CmykJpegHeader(c.width, c.height));

    PictureFault fault;
    EXPECT_EQ(PictureRead::Size(path("flat.jpg"), &fault), QSize(c.width, c.height)) << fault.reason.toStdString();
    const std::optional<QImage> part = PictureRead::Part(path("flat.jpg"), QSize(96, 32), &fault);
    ASSERT_TRUE(part) << fault.reason.toStdString();
    EXPECT_EQ(part->size(), QSize(96, 32));
    const QRgb shown = part->pixel(50, 20);
    // Only red is checked, within 3; for a grey picture the expected value is the colour's grey
    // level.
    EXPECT_LE(std::abs(qRed(shown) - (c.options.grey ? qGray(c.colour) : qRed(c.colour))), 3);
    QString error;
    const std::optional<QImage> whole = JpegFile::decode(bytes, &error);
    ASSERT_TRUE(whole) << error.toStdString();
    // The bottom-right pixel of the full decode matches the part's pixel, so the picture stays
    // flat to its last pixel.
    EXPECT_EQ(whole->pixel(c.width - 1, c.height - 1), shown);

    // The density bound still holds for Huffman coding.
    EXPECT_FALSE(PictureRead::Part(path("huffman.jpg"), QSize(96, 32), &fault));
    // The same declared size that the arithmetic-coded file carries is refused here as damaged,
    // not too large.
    EXPECT_EQ(fault.kind, PictureFault::Damaged);
    EXPECT_TRUE(fault.reason.contains("shorter than its")) << fault.reason.toStdString();
  }
}

// Every scan costs a pass over the whole picture, however short it is: a file of more scans than
// any encoder writes is refused as damaged wherever a JPEG is decoded (the board's part, the
// whole picture from bytes and from a file), and a file of as many scans as the bound is read.
TEST_F(PicturePartTest, FilesOfMoreScansThanAnyEncoderWritesAreDamaged) {
  using picturewriter::JpegOptions;
  const struct {
    const char* what;
    JpegOptions options;
  } codings[] = {
      {"Huffman-coded grey", {.grey = true, .dcOnly = true}},
      {"arithmetic-coded colour", {.arithmetic = true, .dcOnly = true}},
  };
  const auto fill = [](int y, QRgb* row) {
    for (int x = 0; x < 256; ++x) row[x] = NoisePixel(x / 8, y / 8);
  };
  for (const auto& coding : codings) {
    // A file with a single scan for each coding, the base the copies are made from.
    ASSERT_TRUE(picturewriter::WriteJpeg(path("one.jpg"), 256, 128, fill, coding.options));
    const QByteArray one = readFile("one.jpg");
    for (const int scans : {2, 100, 101, 4000}) {
      SCOPED_TRACE(testing::Message() << coding.what << ", " << scans << " scans");
      // Appends scans - 1 copies of the first scan, so the file holds exactly scans start-of-scan
      // markers, as the next line counts.
      const QByteArray bytes = picturewriter::WithCopiesOfFirstScan(one, scans - 1);
      ASSERT_FALSE(bytes.isEmpty());
      ASSERT_EQ(bytes.count(QByteArray("\xFF\xDA", 2)), scans);
      writeFile("scans.jpg", bytes);
      // The bound is 100 scans: 2 and 100 are read, 101 and 4000 are refused.
      const bool read = scans <= 100;

      PictureFault partFault, bytesFault;
      const std::optional<QImage> part = PictureRead::Part(path("scans.jpg"), QSize(96, 32), &partFault);
      // decodePart with PictureSize::Whole decodes the whole picture from bytes, and load does the
      // same from the file.
      const std::optional<QImage> whole = JpegFile::decodePart(bytes, PictureSize::Whole, &bytesFault);
      QString loadError;
      const std::optional<QImage> loaded = JpegFile::load(path("scans.jpg"), &loadError);
      EXPECT_EQ(bool(part), read) << partFault.reason.toStdString();
      EXPECT_EQ(bool(whole), read) << bytesFault.reason.toStdString();
      EXPECT_EQ(bool(loaded), read) << loadError.toStdString();
      if (read) {
        EXPECT_EQ(part->size(), QSize(96, 32));
        EXPECT_EQ(whole->size(), QSize(256, 128));
        EXPECT_EQ(loaded->size(), QSize(256, 128));
        continue;
      }
      for (const PictureFault& fault : {partFault, bytesFault}) {
        EXPECT_EQ(fault.kind, PictureFault::Damaged);
        EXPECT_EQ(fault.reason, "JPEG file has more than 100 scans");
      }
      // load's message may carry text before the reason, so only its end is compared.
      EXPECT_TRUE(loadError.endsWith("JPEG file has more than 100 scans")) << loadError.toStdString();
      // The header alone still tells the picture's size.
      EXPECT_EQ(PictureRead::Size(path("scans.jpg")), QSize(256, 128));
    }
  }
}

TEST_F(PicturePartTest, WhyAFileCannotBeRead) {
  // Folders named like pictures exist but are not files, so they count as unreadable rather than
  // missing.
  QDir().mkpath(path("folder.bmp"));
  QDir().mkpath(path("folder.jpg"));
  writeFile("text.bmp", "not a bitmap");
  writeFile("text.jpg", "not a JPEG");
  writeFile("short.bmp", picturefixtures::Bitmap24Header(96, 32));
  writeFile("huge.bmp", picturefixtures::Bitmap24Header(9000, 8000));
  writeFile("huge.jpg", picturefixtures::CmykJpegHeader(8001, 8000));
  // 2048 x 29955 is 61347840 pixels, within the limit, but a header-only file is far too short for
  // them, so it is damaged rather than too large.
  writeFile("thin.jpg", picturefixtures::CmykJpegHeader(2048, 29955));
  writeFile("cut.jpg", readFile("thin.jpg").left(30));
  const struct {
    const char* name;
    PictureFault::Kind kind;
    // Width and height stay 0 except in the TooLarge cases, where the fault reports the declared
    // size.
    qint64 width = 0, height = 0;
  } cases[] = {
      {"gone.bmp", PictureFault::Missing},       {"gone.jpg", PictureFault::Missing},
      {"folder.bmp", PictureFault::Unreadable},  {"folder.jpg", PictureFault::Unreadable},
      {"text.bmp", PictureFault::Damaged},       {"text.jpg", PictureFault::Damaged},
      {"short.bmp", PictureFault::Damaged},      {"thin.jpg", PictureFault::Damaged},
      {"cut.jpg", PictureFault::Damaged},        {"huge.bmp", PictureFault::TooLarge, 9000, 8000},
      {"huge.jpg", PictureFault::TooLarge, 8001, 8000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PictureFault sizeFault, partFault;
    EXPECT_FALSE(PictureRead::Part(path(c.name), QSize(96, 32), &partFault));
    EXPECT_EQ(partFault.kind, c.kind);
    EXPECT_EQ(partFault.width, c.width);
    EXPECT_EQ(partFault.height, c.height);
    EXPECT_FALSE(partFault.reason.isEmpty());
    // The header alone tells the same.
    EXPECT_FALSE(PictureRead::Size(path(c.name), &sizeFault));
    EXPECT_EQ(sizeFault.kind, c.kind);
    EXPECT_EQ(sizeFault.width, c.width);
  }
}

TEST(PictureFaultLines, WhatTheUserIsTold) {
  const QString noFile = "No file found.", cantRead = "Can't read file.";
  // Builds a fault of the given kind and size and turns it into the lines shown for "p.jpg".
  const auto lines = [&](PictureFault::Kind kind, bool korean, qint64 width = 0, qint64 height = 0) {
    PictureFault fault;
    fault.kind = kind;
    fault.width = width;
    fault.height = height;
    return PictureRead::FaultLines("p.jpg", fault, korean, noFile, cantRead);
  };
  EXPECT_EQ(lines(PictureFault::Missing, false), QStringList{"p.jpg No file found."});
  EXPECT_EQ(lines(PictureFault::Unreadable, false), QStringList{"p.jpg Can't read file."});
  // Damaged uses the same can't-read line as Unreadable, and the Korean flag does not change the
  // passed-in texts.
  EXPECT_EQ(lines(PictureFault::Damaged, true), QStringList{"p.jpg Can't read file."});
  EXPECT_EQ(lines(PictureFault::TooLarge, false, 9000, 8000),
            (QStringList{"p.jpg: the picture is 9000 x 8000 pixels.",
                         "A picture may have at most 64 million pixels, 65535 a side."}));
  EXPECT_EQ(lines(PictureFault::TooLarge, true, 9000, 8000),
            (QStringList{QString::fromUtf8("p.jpg: 그림 크기가 9000 x 8000 화소입니다."),
                         QString::fromUtf8("그림은 6400만 화소, 한 변 65535 화소까지 쓸 수 있습니다.")}));
  // With no size known, TooLarge says the file is too large instead of giving dimensions.
  EXPECT_EQ(lines(PictureFault::TooLarge, false),
            (QStringList{"p.jpg: the file is too large.", "A picture may have at most 64 million pixels, 65535 a side."}));
}

TEST(PictureSizeRule, CameraPhotosFitAndTheRuleHoldsTheLargestPicture) {
  EXPECT_TRUE(PictureSize::Fits(6000, 4000));
  // 8000 x 8000 is exactly 64 million pixels and fits, while 8001 x 8000 is 64008000 and does not.
  EXPECT_TRUE(PictureSize::Fits(8000, 8000));
  EXPECT_TRUE(PictureSize::Fits(8160, 6120));  // 50 million
  EXPECT_FALSE(PictureSize::Fits(8001, 8000));
  // One row of 65536 pixels is over the 65535 side limit, though its pixel count is tiny.
  EXPECT_FALSE(PictureSize::Fits(65536, 1));
  // The memory bound must hold MaxPixels at 4 bytes each, the size of an RGB32 pixel.
  EXPECT_GE(qint64(PictureSize::MaxImageMegabytes) * 1024 * 1024, PictureSize::MaxPixels * 4);
}

}  // namespace

/*
 * Picks the JPEG or bitmap reader by the file's extension and turns a reading fault into the lines
 * shown to the user. Size and Part only dispatch; FaultLines builds the wording and the size
 * rule's figures.
 */
#include "platform/pictureread.h"

#include "platform/bitmapfile.h"
#include "platform/jpegfile.h"

namespace PictureRead {

std::optional<QSize> Size(const QString& path, PictureFault* fault) {
  return JpegFile::hasJpegExtension(path) ? JpegFile::readSize(path, fault) : BitmapFile::readSize(path, fault);
}

std::optional<QImage> Part(const QString& path, QSize most, PictureFault* fault) {
  return JpegFile::hasJpegExtension(path) ? JpegFile::loadPart(path, most, fault)
                                          : BitmapFile::loadPart(path, most, fault);
}

QStringList FaultLines(const QString& fileName, const PictureFault& fault, bool korean, const QString& noFileText,
                       const QString& cantReadText) {
  // Unreadable and Damaged read alike to the user.
  switch (fault.kind) {
    case PictureFault::None:
      return {};
    case PictureFault::Missing:
      return {fileName + QLatin1Char(' ') + noFileText};
    case PictureFault::Unreadable:
    case PictureFault::Damaged:
      return {fileName + QLatin1Char(' ') + cantReadText};
    case PictureFault::TooLarge:
      break;
  }
  // Whole millions of the pixel limit: 64'000'000 gives 64, which the Korean text shows as 6400 in
  // its unit of ten thousand.
  const qint64 millions = PictureSize::MaxPixels / 1'000'000;
  QString size;
  // A TooLarge fault from a reader that knew the declared size carries it; without both sides the
  // text names only the file.
  if (fault.width > 0 && fault.height > 0)
    size = korean ? QStringLiteral("%1: 그림 크기가 %2 x %3 화소입니다.").arg(fileName).arg(fault.width).arg(fault.height)
                  : QStringLiteral("%1: the picture is %2 x %3 pixels.").arg(fileName).arg(fault.width).arg(fault.height);
  else
    size = korean ? QStringLiteral("%1: 파일이 너무 큽니다.").arg(fileName)
                  : QStringLiteral("%1: the file is too large.").arg(fileName);
  const QString rule =
      korean ? QStringLiteral("그림은 %1만 화소, 한 변 %2 화소까지 쓸 수 있습니다.").arg(millions * 100).arg(PictureSize::MaxSide)
             : QStringLiteral("A picture may have at most %1 million pixels, %2 a side.").arg(millions).arg(PictureSize::MaxSide);
  return {size, rule};
}

}  // namespace PictureRead

#pragma once
// The one size rule of every picture the program reads or writes (bitmaps, JPEG files, the
// pictures of text images): at most 65535 pixels a side, which holds the widest text image
// (255 modules of 16 pixels, 9 pages: 36720 pixels), and at most 16 M pixels in all, far above
// the largest board's nine pages. Readers check it from the header, before any decoding, so a
// small damaged or hostile file cannot cost a large allocation or a long decode; a picture that
// passes it can always be written back.
#include <QtGlobal>

namespace PictureSize {

constexpr qint64 MaxSide = 65535;
constexpr qint64 MaxPixels = 16LL * 1024 * 1024;
// The largest picture of 32-bit pixels within the rule, in the megabytes of
// QImageReader::setAllocationLimit.
constexpr int MaxImageMegabytes = static_cast<int>(MaxPixels * 4 / (1024 * 1024));

constexpr bool Fits(qint64 width, qint64 height) {
  return width > 0 && height > 0 && width <= MaxSide && height <= MaxSide && width * height <= MaxPixels;
}

}  // namespace PictureSize

#pragma once
// The one size rule of every picture the program reads or writes (bitmaps, JPEG files, the
// pictures of text images): at most 65535 pixels a side, which holds the widest text image
// (255 modules of 16 pixels, 9 pages: 36720 pixels), and at most 64 million pixels in all,
// which holds the photos of today's cameras (6000 x 4000 is 24 million, 8000 x 6000 is 48
// million). Readers check it from the header, before any decoding, together with the declared
// size against the file's length, so a small damaged or hostile file cannot cost a large
// allocation or a long decode; a picture that passes it can always be written back. Where only
// the board's part of a picture is used (the board data files, the preview), only that part is
// decoded and kept.
#include <QSize>
#include <QString>
#include <QtGlobal>

namespace PictureSize {

constexpr qint64 MaxSide = 65535;
constexpr qint64 MaxPixels = 64'000'000;
// The largest picture of 32-bit pixels within the rule, in the megabytes of
// QImageReader::setAllocationLimit (rounded up).
constexpr int MaxImageMegabytes = static_cast<int>((MaxPixels * 4 + (1 << 20) - 1) >> 20);
// A part as large as any picture: the whole picture.
constexpr QSize Whole{static_cast<int>(MaxSide), static_cast<int>(MaxSide)};

constexpr bool Fits(qint64 width, qint64 height) {
  return width > 0 && height > 0 && width <= MaxSide && height <= MaxSide && width * height <= MaxPixels;
}

}  // namespace PictureSize

// Why a picture file could not be read.
struct PictureFault {
  enum Kind {
    None,
    Missing,     // there is no such file
    Unreadable,  // the file is there but cannot be opened or read (or no memory for it)
    Damaged,     // not a picture of its type, or its headers disagree with its bytes
    TooLarge,    // over the size rule: width and height say what it declares
  };
  Kind kind = None;
  qint64 width = 0, height = 0;
  QString reason;  // the reader's own words, for the log
};

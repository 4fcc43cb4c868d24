#pragma once
// Windows bitmap files (.bmp, and the .bzp images of text images).
//
// Written always as a 24-bit uncompressed bitmap: a 14-byte file header, a 40-byte info header,
// no colour table, rows bottom-up, blue-green-red, each row padded with zero bytes to a
// multiple of four. Read: 24- and 32-bit uncompressed bitmaps by our own reader, any other
// bitmap (palette, 16-bit, run-length, core header) through Qt's bitmap reader. Both readers
// and the writer keep to the picture size rule (platform/picturesize.h); the reader checks it
// and the declared pixel data against the file's length from the headers, before decoding.
// Our own reader reads a file where it lies, only the rows it needs: a part of a picture costs
// the memory of that part.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

#include "platform/picturesize.h"

namespace BitmapFile {

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr int PixelOffset = FileHeaderSize + InfoHeaderSize;

// Bytes per row of a 24-bit bitmap `width` pixels wide.
int rowStride(int width);

// The whole file of a 24-bit bitmap of the image; empty when the image is null or over the
// picture size rule.
QByteArray encode(const QImage& image);

// The picture of a bitmap file's bytes, as QImage::Format_RGB32; nothing (and a reason in
// *error) when the bytes are no bitmap or are damaged.
std::optional<QImage> decode(const QByteArray& bytes, QString* error = nullptr);

// The top-left part of the picture, at most `most` pixels each way (the whole picture when it
// is no larger), as QImage::Format_RGB32; nothing, and why in *fault, when the bytes are no
// bitmap, are damaged or declare a picture over the size rule.
std::optional<QImage> decodePart(const QByteArray& bytes, QSize most, PictureFault* fault = nullptr);

// Saves through a temporary file and a rename: a failed save leaves the old file whole.
bool save(const QString& path, const QImage& image, QString* error = nullptr);
std::optional<QImage> load(const QString& path, QString* error = nullptr);
// As decodePart, from a file; a file that is not there is Missing, one that cannot be opened or
// read Unreadable.
std::optional<QImage> loadPart(const QString& path, QSize most, PictureFault* fault = nullptr);
// The picture size the file's headers declare, checked as for reading (the size rule, the
// declared pixel data against the file's length); nothing, and why, when it would not read.
std::optional<QSize> readSize(const QString& path, PictureFault* fault = nullptr);

}  // namespace BitmapFile

#pragma once
// Windows bitmap files (.bmp, and the .bzp images of text images).
//
// Written always as a 24-bit uncompressed bitmap: a 14-byte file header, a 40-byte info header,
// no colour table, rows bottom-up, blue-green-red, each row padded with zero bytes to a
// multiple of four. Read: 24- and 32-bit uncompressed bitmaps by our own reader, any other
// bitmap (palette, 16-bit, run-length, core header) through Qt's bitmap reader. Both readers
// and the writer keep to the picture size rule (platform/picturesize.h); the reader checks it
// and the declared pixel data against the file's length from the headers, before decoding.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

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

// Saves through a temporary file and a rename: a failed save leaves the old file whole.
bool save(const QString& path, const QImage& image, QString* error = nullptr);
std::optional<QImage> load(const QString& path, QString* error = nullptr);

}  // namespace BitmapFile

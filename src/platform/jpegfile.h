#pragma once
// JPEG pictures (.jpg), decoded through libjpeg. Each decode is self-contained: there is no
// decoder object to keep between pictures. The size rule (platform/picturesize.h) is checked
// from the header, and so is the declared size against the length of a Huffman-coded file (an
// arithmetic-coded one can be far denser); a file of more scans than any encoder writes is
// refused as damaged before they cost a pass each. A part of a picture is decoded row by row
// down to its last row and no further, so it costs the memory of the part (and, for a
// progressive file, the decoder's coefficients).
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

#include "platform/picturesize.h"

namespace JpegFile {

// The picture as QImage::Format_RGB32 (grey, colour and CMYK files); nothing, with the
// library's reason in *error, when the bytes are no JPEG or are damaged.
std::optional<QImage> decode(const QByteArray& bytes, QString* error = nullptr);
// The top-left part of the picture, at most `most` pixels each way (the whole picture when it
// is no larger): the same pixels as the whole picture has there.
std::optional<QImage> decodePart(const QByteArray& bytes, QSize most, PictureFault* fault = nullptr);
std::optional<QImage> load(const QString& path, QString* error = nullptr);
// As decodePart, read from the file as it goes; a file that is not there is Missing, one that
// cannot be opened or read Unreadable.
std::optional<QImage> loadPart(const QString& path, QSize most, PictureFault* fault = nullptr);
// The picture size the header declares, checked as for reading; nothing, and why, when it
// would not read.
std::optional<QSize> readSize(const QString& path, PictureFault* fault = nullptr);

// True when a file name has the JPEG extension the program recognises (".jpg", any case).
bool hasJpegExtension(const QString& fileName);

}  // namespace JpegFile

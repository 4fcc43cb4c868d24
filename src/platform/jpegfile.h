#pragma once
// JPEG pictures (.jpg), decoded through libjpeg. Each decode is self-contained: there is no
// decoder object to keep between pictures.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace JpegFile {

// The picture as QImage::Format_RGB32 (grey, colour and CMYK files); nothing, with the
// library's reason in *error, when the bytes are no JPEG or are damaged.
std::optional<QImage> decode(const QByteArray& bytes, QString* error = nullptr);
std::optional<QImage> load(const QString& path, QString* error = nullptr);

// True when a file name has the JPEG extension the program recognises (".jpg", any case).
bool hasJpegExtension(const QString& fileName);

}  // namespace JpegFile

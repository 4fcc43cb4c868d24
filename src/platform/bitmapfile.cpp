#include "platform/bitmapfile.h"

#include <QFile>
#include <QtEndian>

#include "platform/atomicfile.h"

namespace {

constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;
constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;
constexpr int kMaxSide = 32768;

void put16(QByteArray& out, int offset, quint16 v) {
  qToLittleEndian<quint16>(v, reinterpret_cast<uchar*>(out.data()) + offset);
}
void put32(QByteArray& out, int offset, quint32 v) {
  qToLittleEndian<quint32>(v, reinterpret_cast<uchar*>(out.data()) + offset);
}
quint16 get16(const QByteArray& in, int offset) {
  return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(in.constData()) + offset);
}
quint32 get32(const QByteArray& in, int offset) {
  return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(in.constData()) + offset);
}

std::optional<QImage> fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return std::nullopt;
}

}  // namespace

namespace BitmapFile {

int rowStride(int width) { return (width * 3 + 3) & ~3; }

QByteArray encode(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  const int width = image.width();
  const int height = image.height();
  const int stride = rowStride(width);
  const quint32 pixelBytes = static_cast<quint32>(stride) * static_cast<quint32>(height);
  QByteArray out(PixelOffset + static_cast<qsizetype>(pixelBytes), '\0');
  // File header.
  out[0] = 'B';
  out[1] = 'M';
  put32(out, 2, PixelOffset + pixelBytes);
  put32(out, 10, PixelOffset);
  // Info header.
  put32(out, 14, InfoHeaderSize);
  put32(out, 18, static_cast<quint32>(width));
  put32(out, 22, static_cast<quint32>(height));  // positive: rows bottom-up
  put16(out, 26, 1);                             // planes
  put16(out, 28, 24);                            // bits per pixel
  put32(out, 30, 0);                             // no compression
  put32(out, 34, pixelBytes);
  // Resolution, colours used and important colours stay 0.
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(height - 1 - y));
    char* row = out.data() + PixelOffset + static_cast<qsizetype>(y) * stride;
    for (int x = 0; x < width; ++x) {
      row[x * 3] = static_cast<char>(qBlue(line[x]));
      row[x * 3 + 1] = static_cast<char>(qGreen(line[x]));
      row[x * 3 + 2] = static_cast<char>(qRed(line[x]));
    }
  }
  return out;
}

std::optional<QImage> decode(const QByteArray& bytes, QString* error) {
  if (bytes.size() < FileHeaderSize + 12 || bytes.at(0) != 'B' || bytes.at(1) != 'M')
    return fail(error, QStringLiteral("not a bitmap file"));
  const quint32 pixelOffset = get32(bytes, 10);
  const quint32 headerSize = get32(bytes, 14);
  if (headerSize >= InfoHeaderSize && bytes.size() >= FileHeaderSize + InfoHeaderSize) {
    const qint32 width = static_cast<qint32>(get32(bytes, 18));
    const qint32 rawHeight = static_cast<qint32>(get32(bytes, 22));
    const quint16 planes = get16(bytes, 26);
    const quint16 bits = get16(bytes, 28);
    const quint32 compression = get32(bytes, 30);
    if ((bits == 24 || bits == 32) && compression == 0) {
      if (planes != 1 || width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN)
        return fail(error, QStringLiteral("damaged bitmap header"));
      const qint64 height = rawHeight < 0 ? -static_cast<qint64>(rawHeight) : rawHeight;
      if (width > kMaxSide || height > kMaxSide || static_cast<qint64>(width) * height > kMaxPixels)
        return fail(error, QStringLiteral("bitmap too large"));
      const int bytesPerPixel = bits / 8;
      const qint64 stride = (static_cast<qint64>(width) * bytesPerPixel + 3) & ~qint64(3);
      if (pixelOffset < static_cast<quint32>(FileHeaderSize) + headerSize ||
          static_cast<qint64>(pixelOffset) + stride * height > bytes.size())
        return fail(error, QStringLiteral("bitmap file is shorter than its header says"));
      QImage image(width, static_cast<int>(height), QImage::Format_RGB32);
      if (image.isNull()) return fail(error, QStringLiteral("out of memory for the bitmap"));
      const bool bottomUp = rawHeight > 0;
      for (qint64 row = 0; row < height; ++row) {
        const auto* src =
            reinterpret_cast<const uchar*>(bytes.constData()) + pixelOffset + static_cast<qsizetype>(row * stride);
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(bottomUp ? height - 1 - row : row)));
        for (int x = 0; x < width; ++x) {
          const uchar* p = src + x * bytesPerPixel;
          dst[x] = qRgb(p[2], p[1], p[0]);
        }
      }
      return image;
    }
  }
  // Palette, 16-bit, run-length and core-header bitmaps.
  QImage image;
  if (!image.loadFromData(bytes, "BMP") || image.isNull())
    return fail(error, QStringLiteral("unreadable bitmap"));
  if (static_cast<qint64>(image.width()) * image.height() > kMaxPixels)
    return fail(error, QStringLiteral("bitmap too large"));
  return image.convertToFormat(QImage::Format_RGB32);
}

bool save(const QString& path, const QImage& image, QString* error) {
  return AtomicFile::write(path, encode(image), error);
}

std::optional<QImage> load(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return fail(error, QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
  if (file.size() > kMaxFileBytes) return fail(error, QStringLiteral("\"%1\" is too large").arg(path));
  const QByteArray bytes = file.readAll();
  QString reason;
  auto image = decode(bytes, &reason);
  if (!image) return fail(error, QStringLiteral("\"%1\": %2").arg(path, reason));
  return image;
}

}  // namespace BitmapFile

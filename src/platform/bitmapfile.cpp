#include "platform/bitmapfile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include "platform/atomicfile.h"
#include "platform/picturesize.h"

#include <algorithm>

namespace {

constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;
constexpr int FileHeaderSizeConst = BitmapFile::FileHeaderSize;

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


QString tooLarge(qint64 width, qint64 height) {
  return QStringLiteral("picture size %1 x %2 is over the limit").arg(width).arg(height);
}

enum Compression : quint32 { Uncompressed = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

// What the headers declare, checked against the rule and the file's length.
struct Header {
  quint32 headerSize = 0;
  qint64 width = 0;
  qint64 height = 0;      // rows, always positive
  bool bottomUp = true;   // a positive height in the file
  quint16 planes = 0;
  quint16 bits = 0;
  quint32 compression = Uncompressed;
  qint64 pixelStart = 0;  // where the pixels begin
};

std::optional<Header> failHeader(QString* error, const QString& reason) {
  if (error) *error = reason;
  return std::nullopt;
}

std::optional<Header> readHeader(const QByteArray& bytes, QString* error) {
  if (bytes.size() < FileHeaderSizeConst + 16 || bytes.at(0) != 'B' || bytes.at(1) != 'M')
    return failHeader(error, QStringLiteral("not a bitmap file"));
  Header h;
  h.headerSize = get32(bytes, 14);
  qint64 rawHeight = 0;
  if (h.headerSize == 12) {  // core header: 16-bit sizes, never compressed
    h.width = get16(bytes, 18);
    rawHeight = get16(bytes, 20);
    h.planes = get16(bytes, 22);
    h.bits = get16(bytes, 24);
  } else if (h.headerSize >= 40 && bytes.size() >= FileHeaderSizeConst + 40) {
    h.width = static_cast<qint32>(get32(bytes, 18));
    rawHeight = static_cast<qint32>(get32(bytes, 22));
    h.planes = get16(bytes, 26);
    h.bits = get16(bytes, 28);
    h.compression = get32(bytes, 30);
  } else {
    return failHeader(error, QStringLiteral("damaged bitmap header"));
  }
  h.bottomUp = rawHeight > 0;
  h.height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (h.width <= 0 || h.height <= 0) return failHeader(error, QStringLiteral("damaged bitmap header"));
  if (!PictureSize::Fits(h.width, h.height)) return failHeader(error, tooLarge(h.width, h.height));

  const qint64 headersEnd = FileHeaderSizeConst + qint64(h.headerSize);
  h.pixelStart = std::max<qint64>(get32(bytes, 10), headersEnd);
  const qint64 available = bytes.size() - h.pixelStart;
  const qint64 pixels = h.width * h.height;
  const QString shortFile = QStringLiteral("bitmap file is shorter than its header says");
  switch (h.compression) {
    case Uncompressed:
    case BitFields:
    case AlphaBitFields: {
      static constexpr quint16 kDepths[] = {1, 4, 8, 16, 24, 32};
      if (std::find(std::begin(kDepths), std::end(kDepths), h.bits) == std::end(kDepths))
        return failHeader(error, QStringLiteral("damaged bitmap header"));
      const qint64 stride = (h.width * h.bits + 31) / 32 * 4;
      if (available < stride * h.height) return failHeader(error, shortFile);
      break;
    }
    case Rle8:
    case Rle4:
      // The longest run is 255 pixels in 2 bytes: data shorter than that for every declared
      // pixel cannot hold the picture.
      if ((h.compression == Rle8 ? h.bits != 8 : h.bits != 4) || h.bottomUp == false)
        return failHeader(error, QStringLiteral("damaged bitmap header"));
      if (available <= 0 || pixels * 2 > available * 255) return failHeader(error, shortFile);
      break;
    default:
      return failHeader(error, QStringLiteral("unsupported bitmap compression %1").arg(h.compression));
  }
  return h;
}

// 24- and 32-bit uncompressed bitmaps, read by hand.
QImage decodeDirect(const QByteArray& bytes, const Header& h) {
  const int bytesPerPixel = h.bits / 8;
  const qint64 stride = (h.width * bytesPerPixel + 3) & ~qint64(3);
  QImage image(static_cast<int>(h.width), static_cast<int>(h.height), QImage::Format_RGB32);
  if (image.isNull()) return image;
  for (qint64 row = 0; row < h.height; ++row) {
    const auto* src = reinterpret_cast<const uchar*>(bytes.constData()) + h.pixelStart + row * stride;
    auto* dst = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(h.bottomUp ? h.height - 1 - row : row)));
    for (qint64 x = 0; x < h.width; ++x) {
      const uchar* p = src + x * bytesPerPixel;
      dst[x] = qRgb(p[2], p[1], p[0]);
    }
  }
  return image;
}

}  // namespace

namespace BitmapFile {

int rowStride(int width) { return (width * 3 + 3) & ~3; }

QByteArray encode(const QImage& source) {
  if (!PictureSize::Fits(source.width(), source.height())) return QByteArray();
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
  const std::optional<Header> header = readHeader(bytes, error);
  if (!header) return std::nullopt;
  if ((header->bits == 24 || header->bits == 32) && header->compression == Uncompressed) {
    if (header->planes != 1) return fail(error, QStringLiteral("damaged bitmap header"));
    QImage image = decodeDirect(bytes, *header);
    if (image.isNull()) return fail(error, QStringLiteral("out of memory for the bitmap"));
    return image;
  }
  // Palette, 16-bit, bit-field, run-length and core-header bitmaps, within the same limit.
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "bmp");
  reader.setAllocationLimit(PictureSize::MaxImageMegabytes);
  QImage image = reader.read();
  if (image.isNull()) return fail(error, QStringLiteral("unreadable bitmap: %1").arg(reader.errorString()));
  if (!PictureSize::Fits(image.width(), image.height())) return fail(error, tooLarge(image.width(), image.height()));
  return image.convertToFormat(QImage::Format_RGB32);
}

bool save(const QString& path, const QImage& image, QString* error) {
  const QByteArray bytes = encode(image);
  if (bytes.isEmpty()) {
    if (error) *error = QStringLiteral("Cannot write \"%1\": %2").arg(path, tooLarge(image.width(), image.height()));
    return false;
  }
  return AtomicFile::write(path, bytes, error);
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

/*
 * Reads and writes BMP files. Writing always produces an uncompressed 24-bit bottom-up bitmap;
 * reading accepts many header forms and returns a 32-bit RGB image. Input comes through a Source,
 * either bytes in memory or a QFile read on demand. readHeader checks the headers against the
 * picture size rule and the data length before any pixel is read. Uncompressed 24- and 32-bit
 * bitmaps are then decoded by hand, reading only the rows of the requested top-left part; every
 * other form is read whole, handed to Qt's BMP reader, then cropped to that part. Failures are
 * reported as a PictureFault, or as text for the calls that report through a QString.
 */
#include "platform/bitmapfile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include "platform/atomicfile.h"
#include "platform/picturesize.h"

#include <algorithm>

namespace {

// Bytes of a file read whole before decoding (the bitmaps Qt's reader decodes): far above the
// largest such bitmap within the size rule.
constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;
// Rows of 24- and 32-bit bitmaps are read from a file in pieces of about this size.
constexpr qint64 kReadPieceBytes = 1LL << 20;
constexpr int FileHeaderSizeConst = BitmapFile::FileHeaderSize;

// The caller must already have sized out to cover offset plus the written bytes.
void put16(QByteArray& out, int offset, quint16 v) {
  qToLittleEndian<quint16>(v, reinterpret_cast<uchar*>(out.data()) + offset);
}
void put32(QByteArray& out, int offset, quint32 v) {
  qToLittleEndian<quint32>(v, reinterpret_cast<uchar*>(out.data()) + offset);
}
// The caller must have checked that in holds the bytes read here.
quint16 get16(const QByteArray& in, int offset) {
  return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(in.constData()) + offset);
}
quint32 get32(const QByteArray& in, int offset) {
  return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(in.constData()) + offset);
}

QString tooLarge(qint64 width, qint64 height) {
  return QStringLiteral("picture size %1 x %2 is over the limit").arg(width).arg(height);
}

// Sets the fault; returns nothing of any optional type.
struct Failed {
  // This conversion lets `return fail(...)` serve in functions returning an optional of Header,
  // QImage or QByteArray alike.
  template <typename T>
  operator std::optional<T>() const {
    return std::nullopt;
  }
};
// width and height are filled in only for size faults. The return value is the Failed placeholder.
Failed fail(PictureFault* fault, PictureFault::Kind kind, const QString& reason, qint64 width = 0, qint64 height = 0) {
  if (fault) *fault = PictureFault{kind, width, height, reason};
  return {};
}
Failed damaged(PictureFault* fault, const QString& reason) { return fail(fault, PictureFault::Damaged, reason); }

enum Compression : quint32 { Uncompressed = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

// The bytes of a bitmap: a file read where it lies, or bytes in memory.
class Source {
 public:
  virtual ~Source() = default;
  virtual qint64 size() const = 0;
  // `length` bytes from `offset`: a pointer valid until the next call, or null (and *fault).
  virtual const char* bytesAt(qint64 offset, qint64 length, PictureFault* fault) = 0;
  // Every byte, for the readers that need them all.
  virtual std::optional<QByteArray> all(PictureFault* fault) = 0;
};

// Holds a reference, so the QByteArray must outlive this source, as it does in decodePart.
class MemorySource : public Source {
 public:
  explicit MemorySource(const QByteArray& bytes) : bytes_(bytes) {}
  qint64 size() const override { return bytes_.size(); }
  const char* bytesAt(qint64 offset, qint64 length, PictureFault* fault) override {
    // Any request that reaches past the end of the bytes is a damaged file, not a read error.
    if (offset < 0 || length < 0 || offset + length > bytes_.size()) {
      damaged(fault, QStringLiteral("bitmap file is shorter than its header says"));
      return nullptr;
    }
    return bytes_.constData() + offset;
  }
  std::optional<QByteArray> all(PictureFault*) override { return bytes_; }

 private:
  const QByteArray& bytes_;
};

class FileSource : public Source {
 public:
  // The size is taken once, when the source is made, and every later check uses that value.
  explicit FileSource(QFile& file) : file_(file), size_(file.size()) {}
  qint64 size() const override { return size_; }
  const char* bytesAt(qint64 offset, qint64 length, PictureFault* fault) override {
    // The buffer grows to the largest request and is reused, so each call overwrites the bytes the
    // previous pointer showed.
    if (buffer_.size() < length) buffer_.resize(length);
    if (!file_.seek(offset) || file_.read(buffer_.data(), length) != length) {
      fail(fault, PictureFault::Unreadable, QStringLiteral("cannot read: %1").arg(file_.errorString()));
      return nullptr;
    }
    return buffer_.constData();
  }
  std::optional<QByteArray> all(PictureFault* fault) override {
    if (size_ > kMaxFileBytes)
      return fail(fault, PictureFault::TooLarge, QStringLiteral("the file is too large (%1 bytes)").arg(size_));
    if (!file_.seek(0)) return fail(fault, PictureFault::Unreadable, file_.errorString());
    QByteArray bytes = file_.readAll();
    // A read that returns fewer bytes than the recorded size counts as unreadable.
    if (bytes.size() != size_)
      return fail(fault, PictureFault::Unreadable, QStringLiteral("cannot read: %1").arg(file_.errorString()));
    return bytes;
  }

 private:
  QFile& file_;
  const qint64 size_;
  QByteArray buffer_;
};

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

std::optional<Header> readHeader(Source& source, PictureFault* fault) {
  const qint64 fileSize = source.size();
  const QString notBitmap = QStringLiteral("not a bitmap file");
  // Too short to hold the file header and the fields of even the smallest info header.
  if (fileSize < FileHeaderSizeConst + 16) return damaged(fault, notBitmap);
  // Reads at most the file header plus a 40-byte info header. Fields of larger info headers beyond
  // those 40 bytes are never looked at.
  const qint64 headLength = std::min<qint64>(fileSize, FileHeaderSizeConst + 40);
  const char* head = source.bytesAt(0, headLength, fault);
  if (!head) return std::nullopt;
  const QByteArray bytes(head, headLength);
  if (bytes.at(0) != 'B' || bytes.at(1) != 'M') return damaged(fault, notBitmap);
  Header h;
  h.headerSize = get32(bytes, 14);
  qint64 rawHeight = 0;
  const QString damagedHeader = QStringLiteral("damaged bitmap header");
  if (h.headerSize == 12) {  // core header: 16-bit sizes, never compressed
    h.width = get16(bytes, 18);
    rawHeight = get16(bytes, 20);
    h.planes = get16(bytes, 22);
    h.bits = get16(bytes, 24);
  } else if (h.headerSize >= 40 && fileSize >= FileHeaderSizeConst + 40) {
    h.width = static_cast<qint32>(get32(bytes, 18));
    rawHeight = static_cast<qint32>(get32(bytes, 22));
    h.planes = get16(bytes, 26);
    h.bits = get16(bytes, 28);
    h.compression = get32(bytes, 30);
  } else {
    return damaged(fault, damagedHeader);
  }
  // A negative height means rows run top-down. For example, -50 gives height 50 and bottomUp
  // false.
  h.bottomUp = rawHeight > 0;
  h.height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (h.width <= 0 || h.height <= 0) return damaged(fault, damagedHeader);
  if (!PictureSize::Fits(h.width, h.height))
    return fail(fault, PictureFault::TooLarge, tooLarge(h.width, h.height), h.width, h.height);

  const qint64 headersEnd = FileHeaderSizeConst + qint64(h.headerSize);
  // The pixel offset from the file header is used unless it points inside the headers.
  h.pixelStart = std::max<qint64>(get32(bytes, 10), headersEnd);
  const qint64 available = fileSize - h.pixelStart;
  const qint64 pixels = h.width * h.height;
  const QString shortFile = QStringLiteral("bitmap file is shorter than its header says");
  switch (h.compression) {
    case Uncompressed:
    case BitFields:
    case AlphaBitFields: {
      static constexpr quint16 kDepths[] = {1, 4, 8, 16, 24, 32};
      if (std::find(std::begin(kDepths), std::end(kDepths), h.bits) == std::end(kDepths))
        return damaged(fault, damagedHeader);
      // Rows are padded to 4 bytes. For example, width 3 at 24 bits is (72 + 31) / 32 * 4 = 12
      // bytes per row.
      const qint64 stride = (h.width * h.bits + 31) / 32 * 4;
      if (available < stride * h.height) return damaged(fault, shortFile);
      break;
    }
    case Rle8:
    case Rle4:
      // The longest run is 255 pixels in 2 bytes: data shorter than that for every declared
      // pixel cannot hold the picture.
      if ((h.compression == Rle8 ? h.bits != 8 : h.bits != 4) || h.bottomUp == false)
        return damaged(fault, damagedHeader);
      // For a 100 x 100 picture, 20000 > available * 255 rejects 78 bytes of data (19890) and
      // accepts 79 (20145).
      if (available <= 0 || pixels * 2 > available * 255) return damaged(fault, shortFile);
      break;
    default:
      return damaged(fault, QStringLiteral("unsupported bitmap compression %1").arg(h.compression));
  }
  return h;
}

// The top-left part of a 24- or 32-bit uncompressed bitmap, read by hand: only the rows of the
// part, in pieces, in the order they lie in the file.
std::optional<QImage> decodeDirect(Source& source, const Header& h, const QSize& part, PictureFault* fault) {
  const int bytesPerPixel = h.bits / 8;
  const qint64 stride = (h.width * bytesPerPixel + 3) & ~qint64(3);
  const int width = static_cast<int>(std::min<qint64>(h.width, part.width()));
  const int height = static_cast<int>(std::min<qint64>(h.height, part.height()));
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return fail(fault, PictureFault::Unreadable, QStringLiteral("out of memory for the bitmap"));
  // The file rows that hold picture rows 0 to height - 1.
  const qint64 firstFileRow = h.bottomUp ? h.height - height : 0;
  // At least one row per piece, even when a single row is larger than the piece size.
  const qint64 rowsPerPiece = std::max<qint64>(1, kReadPieceBytes / stride);
  for (qint64 fileRow = firstFileRow; fileRow < firstFileRow + height;) {
    const qint64 rows = std::min(rowsPerPiece, firstFileRow + height - fileRow);
    const char* piece = source.bytesAt(h.pixelStart + fileRow * stride, rows * stride, fault);
    if (!piece) return std::nullopt;
    for (qint64 r = 0; r < rows; ++r, ++fileRow) {
      const auto* src = reinterpret_cast<const uchar*>(piece) + r * stride;
      // Bottom-up file row 90 of 100 goes to picture row 9, so each piece is written from the
      // bottom of the part upward.
      auto* dst = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(h.bottomUp ? h.height - 1 - fileRow : fileRow)));
      for (int x = 0; x < width; ++x) {
        const uchar* p = src + x * bytesPerPixel;
        // Pixels are stored as blue, green, red; for 32 bits the fourth byte is ignored.
        dst[x] = qRgb(p[2], p[1], p[0]);
      }
    }
  }
  return image;
}

std::optional<QImage> decodeSource(Source& source, const QSize& most, PictureFault* fault) {
  const std::optional<Header> header = readHeader(source, fault);
  if (!header) return std::nullopt;
  // A zero or negative dimension in most becomes 1, so at least one pixel is decoded.
  const QSize part(std::max(1, most.width()), std::max(1, most.height()));
  if ((header->bits == 24 || header->bits == 32) && header->compression == Uncompressed) {
    // The planes field is checked only on this path; for other forms, Qt's reader judges the
    // headers.
    if (header->planes != 1) return damaged(fault, QStringLiteral("damaged bitmap header"));
    return decodeDirect(source, *header, part, fault);
  }
  // Palette, 16-bit, bit-field, run-length and core-header bitmaps, within the same limit.
  const std::optional<QByteArray> bytes = source.all(fault);
  if (!bytes) return std::nullopt;
  QBuffer buffer;
  buffer.setData(*bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "bmp");
  // Caps what Qt's reader may allocate, apart from the header check already made.
  reader.setAllocationLimit(PictureSize::MaxImageMegabytes);
  QImage image = reader.read();
  if (image.isNull()) return damaged(fault, QStringLiteral("unreadable bitmap: %1").arg(reader.errorString()));
  // The decoded image is checked against the size rule as well, not only the header.
  if (!PictureSize::Fits(image.width(), image.height()))
    return fail(fault, PictureFault::TooLarge, tooLarge(image.width(), image.height()), image.width(), image.height());
  // Cropping keeps the top-left part, the same part decodeDirect reads.
  if (image.width() > part.width() || image.height() > part.height())
    image = image.copy(0, 0, std::min(image.width(), part.width()), std::min(image.height(), part.height()));
  return image.convertToFormat(QImage::Format_RGB32);
}

// Opens a bitmap file for reading; a file that is not there is missing, any other refusal
// makes it unreadable.
bool openFile(QFile& file, PictureFault* fault) {
  if (file.open(QIODevice::ReadOnly)) return true;
  // Only a file that is not there is Missing; a file that exists but cannot be opened is
  // Unreadable.
  fail(fault, file.exists() ? PictureFault::Unreadable : PictureFault::Missing, file.errorString());
  return false;
}

// The file's reason as the QString-reporting callers give it.
QString pathReason(const QString& path, const PictureFault& fault) {
  // Open and read failures get the "Cannot open" prefix; header and size faults carry only the
  // path.
  if (fault.kind == PictureFault::Missing || fault.kind == PictureFault::Unreadable)
    return QStringLiteral("Cannot open \"%1\": %2").arg(path, fault.reason);
  return QStringLiteral("\"%1\": %2").arg(path, fault.reason);
}

}  // namespace

namespace BitmapFile {

// Each 24-bit row is rounded up to 4 bytes. For example, width 5 gives 15 + 3 = 18, masked down to
// 16.
int rowStride(int width) { return (width * 3 + 3) & ~3; }

QByteArray encode(const QImage& source) {
  // An empty result is the only signal of an oversized picture; save depends on it.
  if (!PictureSize::Fits(source.width(), source.height())) return QByteArray();
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  const int width = image.width();
  const int height = image.height();
  const int stride = rowStride(width);
  // Row size times row count. This is also the pixel size field and, after the headers, the file
  // size field.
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
    // File row 0 is the bottom image line, matching the positive height written above.
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(height - 1 - y));
    char* row = out.data() + PixelOffset + static_cast<qsizetype>(y) * stride;
    for (int x = 0; x < width; ++x) {
      // Bytes are written in blue, green, red order; each row's padding stays zero from the
      // array's fill.
      row[x * 3] = static_cast<char>(qBlue(line[x]));
      row[x * 3 + 1] = static_cast<char>(qGreen(line[x]));
      row[x * 3 + 2] = static_cast<char>(qRed(line[x]));
    }
  }
  return out;
}

std::optional<QImage> decode(const QByteArray& bytes, QString* error) {
  PictureFault fault;
  // With PictureSize::Whole as the part, and the fault's reason as the text.
  std::optional<QImage> image = decodePart(bytes, PictureSize::Whole, &fault);
  if (!image && error) *error = fault.reason;
  return image;
}

std::optional<QImage> decodePart(const QByteArray& bytes, QSize most, PictureFault* fault) {
  MemorySource source(bytes);
  return decodeSource(source, most, fault);
}

// Reads only the headers, so a large file's size is learned without reading its pixels.
std::optional<QSize> readSize(const QString& path, PictureFault* fault) {
  QFile file(path);
  if (!openFile(file, fault)) return std::nullopt;
  FileSource source(file);
  const std::optional<Header> header = readHeader(source, fault);
  if (!header) return std::nullopt;
  return QSize(static_cast<int>(header->width), static_cast<int>(header->height));
}

std::optional<QImage> loadPart(const QString& path, QSize most, PictureFault* fault) {
  QFile file(path);
  if (!openFile(file, fault)) return std::nullopt;
  FileSource source(file);
  return decodeSource(source, most, fault);
}

bool save(const QString& path, const QImage& image, QString* error) {
  const QByteArray bytes = encode(image);
  // encode returns empty only for a picture outside the size rule, so that is the reason given
  // here.
  if (bytes.isEmpty()) {
    if (error) *error = QStringLiteral("Cannot write \"%1\": %2").arg(path, tooLarge(image.width(), image.height()));
    return false;
  }
  return AtomicFile::write(path, bytes, error);
}

std::optional<QImage> load(const QString& path, QString* error) {
  PictureFault fault;
  std::optional<QImage> image = loadPart(path, PictureSize::Whole, &fault);
  if (!image && error) *error = pathReason(path, fault);
  return image;
}

}  // namespace BitmapFile

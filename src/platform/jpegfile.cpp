#include "platform/jpegfile.h"

#include <QFile>
#include <QFileInfo>

#include "platform/picturesize.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

extern "C" {
#include <jpeglib.h>
}

namespace {

// The decoder's own working memory (a progressive file keeps every coefficient of the picture
// until its last scan): enough for the largest picture within the size rule with four colour
// components; a file that would need more fails instead of allocating it.
constexpr long kMaxDecoderMemory = static_cast<long>(PictureSize::MaxPixels) * 4 * 2 + 16L * 1024 * 1024;
// A Huffman-coded file spends at least one bit on every 8 x 8 block of its brightness, at least
// a byte for every 512 pixels. A Huffman-coded file with less than half of that for the pixels
// it declares ends early or was made to cost a long decode of nothing: it is damaged.
// Arithmetic coding has no such floor (a flat picture of a million pixels fits in a few hundred
// bytes), so an arithmetic-coded file is held only to the picture limit and the decoder's
// memory cap.
constexpr qint64 kMaxPixelsPerByte = 1024;
// Every scan of a multi-scan file costs a pass over every block of the picture, whatever its
// length: a scan cut short is filled in by the decoder. Libjpeg's own progressive script writes
// 10 scans for a colour photo and at most 60 (for the most components a file may have), and
// ordinary encoders stay near that; a file with more scans than this was made to cost a long
// decode, and is refused as damaged as soon as its next scan begins.
constexpr int kMaxScans = 100;
// The byte order of a QImage::Format_RGB32 pixel in memory.
constexpr J_COLOR_SPACE kRgb32Space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onError(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->jump, 1);
}

void onMessage(j_common_ptr, int) {}  // warnings of damaged but readable files stay quiet

// Called by the decoder as it goes: between the rows of each scan it takes in (a multi-scan file
// is taken in whole before the first row comes out), and between the rows it gives out.
void onProgress(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= kMaxScans) return;
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  std::snprintf(manager->message, sizeof manager->message, "JPEG file has more than %d scans", kMaxScans);
  std::longjmp(manager->jump, 1);
}

// What to decode: bytes in memory or an open file, read from its start.
struct Request {
  const unsigned char* data = nullptr;
  FILE* file = nullptr;
  qint64 size = 0;  // the bytes of either
  QSize part = PictureSize::Whole;
  bool headerOnly = false;
};

struct Outcome {
  QImage image;
  QSize declared;
  PictureFault::Kind kind = PictureFault::None;
  char reason[JMSG_LENGTH_MAX + 96] = {};
};

// Decodes the top-left part of the picture into out->image, or (headerOnly) reads its size.
// No object with a destructor lives in this frame between setjmp and a possible longjmp: the
// outcome belongs to the caller and the row buffer to libjpeg's pool. A part ends the decode
// after its last row.
bool decodeInto(const Request& request, Outcome* out) {
  jpeg_decompress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = onError;
  errors.pub.emit_message = onMessage;
  errors.message[0] = '\0';
  jpeg_progress_mgr progress{};
  progress.progress_monitor = onProgress;
  if (setjmp(errors.jump)) {
    std::snprintf(out->reason, sizeof out->reason, "%s", errors.message);
    out->kind = PictureFault::Damaged;
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  if (request.file)
    jpeg_stdio_src(&info, request.file);
  else
    jpeg_mem_src(&info, request.data, static_cast<unsigned long>(request.size));
  info.mem->max_memory_to_use = kMaxDecoderMemory;
  info.progress = &progress;
  jpeg_read_header(&info, TRUE);
  out->declared = QSize(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
  if (!PictureSize::Fits(info.image_width, info.image_height)) {
    std::snprintf(out->reason, sizeof out->reason, "picture size %u x %u is over the limit", info.image_width,
                  info.image_height);
    out->kind = PictureFault::TooLarge;
    jpeg_destroy_decompress(&info);
    return false;
  }
  if (!info.arith_code && qint64(info.image_width) * info.image_height > request.size * kMaxPixelsPerByte) {
    std::snprintf(out->reason, sizeof out->reason, "JPEG file is shorter than its %u x %u pixels need",
                  info.image_width, info.image_height);
    out->kind = PictureFault::Damaged;
    jpeg_destroy_decompress(&info);
    return false;
  }
  if (request.headerOnly) {
    jpeg_destroy_decompress(&info);
    return true;
  }
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : kRgb32Space;
  jpeg_calc_output_dimensions(&info);
  if (!PictureSize::Fits(info.output_width, info.output_height)) {
    std::snprintf(out->reason, sizeof out->reason, "picture size %u x %u is over the limit", info.output_width,
                  info.output_height);
    out->kind = PictureFault::TooLarge;
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  const int width = static_cast<int>(std::min<JDIMENSION>(info.output_width, JDIMENSION(request.part.width())));
  const int height = static_cast<int>(std::min<JDIMENSION>(info.output_height, JDIMENSION(request.part.height())));
  out->image = QImage(width, height, QImage::Format_RGB32);
  if (out->image.isNull()) {
    std::snprintf(out->reason, sizeof out->reason, "out of memory for the picture");
    out->kind = PictureFault::Unreadable;
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Whole rows of colour pixels go straight into the picture; the others through a row of the
  // decoder's width.
  const bool straight = !cmyk && JDIMENSION(width) == info.output_width;
  JSAMPARRAY row = straight ? nullptr
                            : (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                        info.output_width * 4, 1);
  while (info.output_scanline < JDIMENSION(height)) {
    const int y = static_cast<int>(info.output_scanline);
    if (straight) {
      JSAMPROW line = out->image.scanLine(y);
      jpeg_read_scanlines(&info, &line, 1);
      continue;
    }
    jpeg_read_scanlines(&info, row, 1);
    auto* line = reinterpret_cast<QRgb*>(out->image.scanLine(y));
    if (!cmyk) {
      std::memcpy(line, row[0], size_t(width) * 4);
      continue;
    }
    const JSAMPLE* p = row[0];
    for (int x = 0; x < width; ++x, p += 4) {
      // Adobe writes CMYK inverted; plain CMYK is turned around first.
      int c = p[0], m = p[1], ye = p[2], k = p[3];
      if (!info.saw_Adobe_marker) {
        c = 255 - c;
        m = 255 - m;
        ye = 255 - ye;
        k = 255 - k;
      }
      line[x] = qRgb(c * k / 255, m * k / 255, ye * k / 255);
    }
  }
  if (JDIMENSION(height) == info.output_height) jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool run(const Request& request, Outcome* out, PictureFault* fault) {
  if (decodeInto(request, out)) return true;
  if (fault) {
    *fault = PictureFault{out->kind, 0, 0, QString::fromLocal8Bit(out->reason)};
    if (out->kind == PictureFault::TooLarge) {
      fault->width = out->declared.width();
      fault->height = out->declared.height();
    }
  }
  return false;
}

bool startsAsJpeg(const QByteArray& bytes, PictureFault* fault) {
  if (bytes.size() >= 4 && static_cast<unsigned char>(bytes.at(0)) == 0xFF &&
      static_cast<unsigned char>(bytes.at(1)) == 0xD8)
    return true;
  if (fault) *fault = PictureFault{PictureFault::Damaged, 0, 0, QStringLiteral("not a JPEG file")};
  return false;
}

// A JPEG file open for reading, closed with the object.
class JpegInput {
 public:
  JpegInput(const QString& path, PictureFault* fault) {
    file_ = std::fopen(QFile::encodeName(path).constData(), "rb");
    struct stat st {};
    if (!file_ || ::fstat(fileno(file_), &st) != 0) {
      const int code = errno;
      if (fault)
        *fault = PictureFault{code == ENOENT ? PictureFault::Missing : PictureFault::Unreadable, 0, 0,
                              QString::fromLocal8Bit(std::strerror(code))};
      close();
      return;
    }
    if (!S_ISREG(st.st_mode)) {
      if (fault) *fault = PictureFault{PictureFault::Unreadable, 0, 0, QStringLiteral("not a file")};
      close();
      return;
    }
    size_ = st.st_size;
    unsigned char magic[2] = {};
    if (std::fread(magic, 1, 2, file_) != 2 || magic[0] != 0xFF || magic[1] != 0xD8 || std::fseek(file_, 0, SEEK_SET) != 0) {
      if (fault) *fault = PictureFault{PictureFault::Damaged, 0, 0, QStringLiteral("not a JPEG file")};
      close();
    }
  }
  ~JpegInput() { close(); }
  JpegInput(const JpegInput&) = delete;
  JpegInput& operator=(const JpegInput&) = delete;
  FILE* file() const { return file_; }
  qint64 size() const { return size_; }

 private:
  void close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }
  FILE* file_ = nullptr;
  qint64 size_ = 0;
};

QSize partOf(QSize most) { return QSize(std::max(1, most.width()), std::max(1, most.height())); }

// Decodes the part `most` of a file's picture, or (headerOnly) reads its header.
bool runOnFile(const QString& path, QSize most, bool headerOnly, Outcome* out, PictureFault* fault) {
  const JpegInput input(path, fault);
  if (!input.file()) return false;
  Request request;
  request.file = input.file();
  request.size = input.size();
  request.part = partOf(most);
  request.headerOnly = headerOnly;
  return run(request, out, fault);
}

}  // namespace

namespace JpegFile {

std::optional<QImage> decode(const QByteArray& bytes, QString* error) {
  PictureFault fault;
  std::optional<QImage> image = decodePart(bytes, PictureSize::Whole, &fault);
  if (!image && error) *error = fault.reason;
  return image;
}

std::optional<QImage> decodePart(const QByteArray& bytes, QSize most, PictureFault* fault) {
  if (!startsAsJpeg(bytes, fault)) return std::nullopt;
  Request request;
  request.data = reinterpret_cast<const unsigned char*>(bytes.constData());
  request.size = bytes.size();
  request.part = partOf(most);
  Outcome out;
  if (!run(request, &out, fault)) return std::nullopt;
  return std::move(out.image);
}

std::optional<QImage> load(const QString& path, QString* error) {
  PictureFault fault;
  std::optional<QImage> image = loadPart(path, PictureSize::Whole, &fault);
  if (!image && error) {
    const bool opened = fault.kind != PictureFault::Missing && fault.kind != PictureFault::Unreadable;
    *error = opened ? QStringLiteral("\"%1\": %2").arg(path, fault.reason)
                    : QStringLiteral("Cannot open \"%1\": %2").arg(path, fault.reason);
  }
  return image;
}

std::optional<QImage> loadPart(const QString& path, QSize most, PictureFault* fault) {
  Outcome out;
  if (!runOnFile(path, most, false, &out, fault)) return std::nullopt;
  return std::move(out.image);
}

std::optional<QSize> readSize(const QString& path, PictureFault* fault) {
  Outcome out;
  if (!runOnFile(path, QSize(1, 1), true, &out, fault)) return std::nullopt;
  return out.declared;
}

bool hasJpegExtension(const QString& fileName) {
  return QFileInfo(fileName).suffix().toLower() == QLatin1String("jpg");
}

}  // namespace JpegFile

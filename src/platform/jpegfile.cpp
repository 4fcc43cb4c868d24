#include "platform/jpegfile.h"

#include <QFile>
#include <QFileInfo>

#include "platform/picturesize.h"

#include <csetjmp>
#include <cstdio>

extern "C" {
#include <jpeglib.h>
}

namespace {

constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;
// The decoder's own working memory (a progressive file keeps every coefficient of the picture
// until its last scan): enough for the largest picture within the size rule with four colour
// components; a file that would need more fails instead of allocating it.
constexpr long kMaxDecoderMemory = static_cast<long>(PictureSize::MaxPixels) * 4 * 2 + 16L * 1024 * 1024;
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

// Decodes into *out. No object with a destructor lives in this frame between setjmp and a
// possible longjmp: the picture belongs to the caller and the row buffer to libjpeg's pool.
bool decodeInto(const unsigned char* data, unsigned long size, QImage* out, char* reason, size_t reasonSize) {
  jpeg_decompress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = onError;
  errors.pub.emit_message = onMessage;
  errors.message[0] = '\0';
  if (setjmp(errors.jump)) {
    std::snprintf(reason, reasonSize, "%s", errors.message);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, size);
  info.mem->max_memory_to_use = kMaxDecoderMemory;
  jpeg_read_header(&info, TRUE);
  if (!PictureSize::Fits(info.image_width, info.image_height)) {
    std::snprintf(reason, reasonSize, "picture size %u x %u is over the limit", info.image_width, info.image_height);
    jpeg_destroy_decompress(&info);
    return false;
  }
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : kRgb32Space;
  jpeg_calc_output_dimensions(&info);
  if (!PictureSize::Fits(info.output_width, info.output_height)) {
    std::snprintf(reason, reasonSize, "picture size %u x %u is over the limit", info.output_width, info.output_height);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  *out = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB32);
  if (out->isNull()) {
    std::snprintf(reason, reasonSize, "out of memory for the picture");
    jpeg_destroy_decompress(&info);
    return false;
  }
  JSAMPARRAY cmykRow =
      cmyk ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 4, 1)
           : nullptr;
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    if (!cmyk) {
      JSAMPROW row = out->scanLine(y);
      jpeg_read_scanlines(&info, &row, 1);
      continue;
    }
    jpeg_read_scanlines(&info, cmykRow, 1);
    auto* line = reinterpret_cast<QRgb*>(out->scanLine(y));
    const JSAMPLE* p = cmykRow[0];
    for (JDIMENSION x = 0; x < info.output_width; ++x, p += 4) {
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
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

namespace JpegFile {

std::optional<QImage> decode(const QByteArray& bytes, QString* error) {
  if (bytes.size() < 4 || static_cast<unsigned char>(bytes.at(0)) != 0xFF ||
      static_cast<unsigned char>(bytes.at(1)) != 0xD8) {
    if (error) *error = QStringLiteral("not a JPEG file");
    return std::nullopt;
  }
  QImage image;
  char reason[JMSG_LENGTH_MAX + 64] = {};
  if (!decodeInto(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()),
                  &image, reason, sizeof reason)) {
    if (error) *error = QString::fromLocal8Bit(reason);
    return std::nullopt;
  }
  return image;
}

std::optional<QImage> load(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString());
    return std::nullopt;
  }
  if (file.size() > kMaxFileBytes) {
    if (error) *error = QStringLiteral("\"%1\" is too large").arg(path);
    return std::nullopt;
  }
  QString reason;
  auto image = decode(file.readAll(), &reason);
  if (!image && error) *error = QStringLiteral("\"%1\": %2").arg(path, reason);
  return image;
}

bool hasJpegExtension(const QString& fileName) {
  return QFileInfo(fileName).suffix().toLower() == QLatin1String("jpg");
}

}  // namespace JpegFile

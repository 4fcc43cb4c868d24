/*
 * Writes test pictures from a caller's RowFill, asked for one row at a time so that only one row
 * is held. Uncompressed 24-bit bitmaps are built by hand, and JPEG files go through libjpeg with a
 * chosen sampling, colour model, progression and coding. Two helpers reshape an encoded JPEG in
 * memory: one repeats its first scan, the other pads it with comment segments.
 */
#include "support/picturewriter.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace picturewriter {

bool WriteBitmap24(const QString& path, int width, int height, const RowFill& fill) {
  // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to 16.
  const qint64 stride = (qint64(width) * 3 + 3) & ~qint64(3);
  const qint64 pixelBytes = stride * height;
  QByteArray header(54, '\0');
  auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, header.data() + at); };
  auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, header.data() + at); };
  header[0] = 'B';
  header[1] = 'M';
  // Offsets 2 (file size) and 10 (pixel offset) belong to the file header, and those from 14 on to
  // the 40-byte info header; a positive height at 22 means the rows are stored bottom-up.
  put32(2, quint32(54 + pixelBytes));
  put32(10, 54);
  put32(14, 40);
  put32(18, quint32(width));
  put32(22, quint32(height));
  put16(26, 1);
  put16(28, 24);
  put32(34, quint32(pixelBytes));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(header) != header.size()) return false;
  std::vector<QRgb> row(static_cast<size_t>(width));
  QByteArray bytes(stride, '\0');
  // Because storage is bottom-up, y runs from the last row; the padding bytes past 3*width stay
  // zero.
  for (int y = height - 1; y >= 0; --y) {
    fill(y, row.data());
    for (int x = 0; x < width; ++x) {
      // Pixels are stored as blue, green, red.
      bytes[3 * x] = char(qBlue(row[size_t(x)]));
      bytes[3 * x + 1] = char(qGreen(row[size_t(x)]));
      bytes[3 * x + 2] = char(qRed(row[size_t(x)]));
    }
    if (file.write(bytes) != bytes.size()) return false;
  }
  return file.flush();
}

bool WriteJpeg(const QString& path, int width, int height, const RowFill& fill, const JpegOptions& options) {
  FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
  if (!out) return false;
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);  // a fixture that cannot be written ends the test run
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = options.grey ? 1 : options.cmyk ? 4 : 3;
  info.in_color_space = options.grey ? JCS_GRAYSCALE : options.cmyk ? JCS_CMYK : JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so the colour space is set before it, and the sampling
  // factors after it, since it would otherwise reset them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, options.quality, TRUE);
  if (!options.grey) {
    info.comp_info[0].h_samp_factor = options.hSample;
    info.comp_info[0].v_samp_factor = options.vSample;
  }
  if (options.progressive) jpeg_simple_progression(&info);
  // One scan of the DC coefficients of the file's 1, 3 or 4 components.
  static const jpeg_scan_info dcScans[3] = {
      {1, {0}, 0, 0, 0, 0}, {3, {0, 1, 2}, 0, 0, 0, 0}, {4, {0, 1, 2, 3}, 0, 0, 0, 0}};
  if (options.dcOnly) {
    // Replaces any script jpeg_simple_progression set with a single scan whose Ss, Se, Ah and Al
    // are all 0.
    info.scan_info = &dcScans[options.grey ? 0 : options.cmyk ? 2 : 1];
    info.num_scans = 1;
  }
  info.arith_code = options.arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&info, TRUE);
  std::vector<QRgb> row(static_cast<size_t>(width));
  // Four samples per pixel cover every colour model.
  std::vector<JSAMPLE> samples(static_cast<size_t>(width) * 4);
  while (info.next_scanline < info.image_height) {
    fill(int(info.next_scanline), row.data());
    for (int x = 0; x < width; ++x) {
      const QRgb p = row[size_t(x)];
      if (options.grey) {
        samples[size_t(x)] = JSAMPLE(qGray(p));
      } else if (options.cmyk) {
        samples[size_t(x) * 4] = JSAMPLE(qRed(p));
        samples[size_t(x) * 4 + 1] = JSAMPLE(qGreen(p));
        samples[size_t(x) * 4 + 2] = JSAMPLE(qBlue(p));
        // Red, green and blue go in as the first three components, and the inverted brightness as
        // the fourth.
        samples[size_t(x) * 4 + 3] = JSAMPLE(255 - qGray(p));
      } else {
        samples[size_t(x) * 3] = JSAMPLE(qRed(p));
        samples[size_t(x) * 3 + 1] = JSAMPLE(qGreen(p));
        samples[size_t(x) * 3 + 2] = JSAMPLE(qBlue(p));
      }
    }
    JSAMPROW rows[1] = {samples.data()};
    // Each call writes one row and advances next_scanline.
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::fclose(out) == 0;
}

QByteArray WithCopiesOfFirstScan(const QByteArray& jpeg, int copies) {
  const auto byteAt = [&jpeg](qsizetype at) { return static_cast<unsigned char>(jpeg.at(at)); };
  const qsizetype end = jpeg.lastIndexOf(QByteArray("\xFF\xD9", 2));
  // The marker segments up to the first scan's header.
  for (qsizetype at = 2; end > 0 && at + 4 <= end && byteAt(at) == 0xFF;) {
    const qsizetype length = byteAt(at + 2) << 8 | byteAt(at + 3);
    if (byteAt(at + 1) != 0xDA) {
      at += 2 + length;
      continue;
    }
    QByteArray scan = jpeg.mid(at, 2 + length);
    // Takes at most two data bytes after the scan header, stopping at a 0xFF.
    for (qsizetype data = at + 2 + length; data < end && data < at + 4 + length && byteAt(data) != 0xFF; ++data)
      scan += jpeg.at(data);
    // The copies go before the end marker: with a scan header of length 12 (14 bytes with its
    // marker) and two data bytes, each copy adds 16 bytes.
    return jpeg.left(end) + scan.repeated(copies) + jpeg.mid(end);
  }
  return {};
}

QByteArray PaddedWithComments(const QByteArray& jpeg, qint64 size) {
  QByteArray comments;
  while (jpeg.size() + comments.size() < size) {
    // Each comment segment costs 4 bytes of marker and length beyond its text, and the text is
    // capped at 65533 so that the length field (text + 2) fits in 16 bits; with 10 bytes missing
    // the text is 6 bytes and the size comes out exact, but with 2 missing the text is 1 byte and
    // the file overshoots by 3.
    const qint64 text = std::min<qint64>(65533, std::max<qint64>(1, size - jpeg.size() - comments.size() - 4));
    comments += QByteArray("\xFF\xFE", 2);
    comments += char((text + 2) >> 8);
    comments += char((text + 2) & 0xFF);
    comments += QByteArray(text, 'x');
  }
  // The segments go right after the 2-byte start marker.
  return jpeg.left(2) + comments + jpeg.mid(2);
}

}  // namespace picturewriter

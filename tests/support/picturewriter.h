#pragma once
// Large picture files written row by row, so that a test or a benchmark can make a camera-sized
// photo without holding its picture in memory.
#include <QRgb>
#include <QString>

#include <functional>

namespace picturewriter {

// Fills the `width` pixels of picture row y (0 is the top row).
using RowFill = std::function<void(int y, QRgb* row)>;

// A 24-bit uncompressed bitmap, rows bottom-up. False when the file cannot be written.
bool WriteBitmap24(const QString& path, int width, int height, const RowFill& fill);

struct JpegOptions {
  int quality = 90;
  // Sampling factors of the brightness component (2 x 2: colour at half size both ways).
  int hSample = 2;
  int vSample = 2;
  bool progressive = false;
  bool grey = false;
  bool cmyk = false;  // four components with an Adobe marker
  bool arithmetic = false;  // arithmetic entropy coding instead of Huffman tables
};

// A JPEG file through libjpeg. False when the file cannot be written.
bool WriteJpeg(const QString& path, int width, int height, const RowFill& fill, const JpegOptions& options = {});

}  // namespace picturewriter

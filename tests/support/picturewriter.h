#pragma once
// Large picture files written row by row, so that a test or a benchmark can make a camera-sized
// photo without holding its picture in memory.
#include <QByteArray>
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
  // Progressive with one scan only, of the DC coefficients of every component (the rest stay
  // zero): the shortest progressive file of a picture.
  bool dcOnly = false;
};

// A JPEG file through libjpeg. False when the file cannot be written.
bool WriteJpeg(const QString& path, int width, int height, const RowFill& fill, const JpegOptions& options = {});

// The JPEG file `jpeg` with `copies` more scans before its end: copies of its first scan, each
// cut to its header and a byte or two of data (the decoder fills in the rest). Empty when the
// bytes hold no scan.
QByteArray WithCopiesOfFirstScan(const QByteArray& jpeg, int copies);
// The JPEG file `jpeg` made at least `size` bytes long by comment segments after its start.
QByteArray PaddedWithComments(const QByteArray& jpeg, qint64 size);

}  // namespace picturewriter

#pragma once
// Small picture files built byte by byte, shared by the picture tests and the benchmark.
#include <QByteArray>
#include <QtEndian>

namespace picturefixtures {

inline QByteArray le16(quint16 v) {
  QByteArray b(2, '\0');
  qToLittleEndian(v, b.data());
  return b;
}
inline QByteArray le32(quint32 v) {
  QByteArray b(4, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

// 35 bytes: a 1-bit bitmap with the 12-byte core header that declares width x height pixels.
inline QByteArray OneBitCoreBitmap(quint16 width, quint16 height) {
  return "BM" + le32(35) + le32(0) + le32(14 + 12 + 6) +                    // file header
         le32(12) + le16(width) + le16(height) + le16(1) + le16(1) +        // core header
         QByteArray::fromHex("000000" "ffffff") + QByteArray::fromHex("ff00ff");  // palette, 3 pixel bytes
}

inline QByteArray be16(quint16 v) {
  QByteArray b(2, '\0');
  qToBigEndian(v, b.data());
  return b;
}

// 125 bytes: the headers of a CMYK (Adobe) JPEG that declares width x height pixels, up to the
// start of its scan.
inline QByteArray CmykJpegHeader(quint16 width, quint16 height) {
  return QByteArray::fromHex("ffd8") +
         QByteArray::fromHex("ffee000e") + "Adobe" + QByteArray::fromHex("0064" "0000" "0000" "00") +
         QByteArray::fromHex("ffdb004300") + QByteArray(64, '\1') +
         QByteArray::fromHex("ffc0001408") + be16(height) + be16(width) +
         QByteArray::fromHex("04" "011100" "021100" "031100" "041100") +
         QByteArray::fromHex("ffda000e04" "0100" "0200" "0300" "0400" "003f00");
}

// An 8-bit run-length bitmap of the given size and data; palette index 1 is red, 2 blue.
inline QByteArray Rle8Bitmap(int width, int height, const QByteArray& data) {
  QByteArray palette(256 * 4, '\0');
  palette[1 * 4 + 2] = '\xff';
  palette[2 * 4 + 0] = '\xff';
  const quint32 offset = 14 + 40 + 256 * 4;
  return "BM" + le32(offset + static_cast<quint32>(data.size())) + le32(0) + le32(offset) +  //
         le32(40) + le32(static_cast<quint32>(width)) + le32(static_cast<quint32>(height)) + le16(1) + le16(8) +
         le32(1) + le32(static_cast<quint32>(data.size())) + le32(0) + le32(0) + le32(256) + le32(0) +  //
         palette + data;
}

// The 54 bytes of headers of a 24-bit uncompressed bitmap, without its pixels.
inline QByteArray Bitmap24Header(int width, int height) {
  return "BM" + le32(54) + le32(0) + le32(54) +  //
         le32(40) + le32(static_cast<quint32>(width)) + le32(static_cast<quint32>(height)) + le16(1) + le16(24) +
         le32(0) + le32(0) + le32(0) + le32(0) + le32(0) + le32(0);
}

}  // namespace picturefixtures

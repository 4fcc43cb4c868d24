/*
 * Turns a font file into the bytes one upload section carries. SectionBlocks sizes a section in
 * blocks from the file's data length. SectionImage fills a zero image of exactly that many blocks
 * with the data behind the header and reverses every byte's bits.
 */
#include "upload/fontupload.h"

#include <algorithm>

#include "boardfiles/scheduleblock.h"

namespace fontupload {

int SectionBlocks(int section, int64_t fileSize, int packetSize) {
  const int64_t data = std::max<int64_t>(0, fileSize - kHeaderSize);
  switch (section) {
    case 0:
      return 2;
    case 1:
      return 12;
    case 2:
      return int(std::min<int64_t>(8, PacketsOf(data, packetSize)));
    default:
      return int(std::min<int64_t>(kExtensionBytes / packetSize, PacketsOf(data, packetSize)));
  }
}

uint8_t ReverseBits(uint8_t b) {
  b = uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
  b = uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
  return b;
}

QByteArray SectionImage(const QByteArray& file, int blocks, int packetSize) {
  QByteArray image(qsizetype(blocks) * packetSize, '\0');
  // The copied length is the data length, never below zero and never beyond the image: 20 data
  // bytes into a 16-byte image copy 16, and a header-only file copies none.
  const qsizetype n = std::clamp<qsizetype>(file.size() - kHeaderSize, 0, image.size());
  std::copy_n(file.constData() + kHeaderSize, n, image.data());
  for (char& c : image) c = char(ReverseBits(uint8_t(c)));
  return image;
}

}  // namespace fontupload

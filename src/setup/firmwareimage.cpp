/*
 * Works out how a firmware file is split and labelled for sending. The block size comes from the
 * packet kind, and the block count must fit 16 bits. The header texts and type byte are read only
 * from whole headers. WithBlockCount writes the count into a copy of the image, Block frames each
 * slice with the count and its index, and Progress turns an index into a percentage.
 */
#include "setup/firmwareimage.h"

#include "platform/ansitext.h"

namespace firmware {

int BlockSize(int packetKind) { return packetKind != 0 ? 1024 : 512; }

bool TooManyBlocks(qsizetype fileSize, int blockSize) {
  // Ceiling division: 1025 bytes at 1024 per block is 2 blocks. A non-positive block size never
  // counts as too many.
  return blockSize > 0 && (fileSize + blockSize - 1) / blockSize > kMaxBlocks;
}

std::optional<int> BlockCount(qsizetype fileSize, int blockSize) {
  // Checked before dividing, so a zero block size or a file under 295 bytes gives nothing rather
  // than a count.
  if (fileSize < kHeaderSize || blockSize <= 0 || TooManyBlocks(fileSize, blockSize)) return std::nullopt;
  return static_cast<int>((fileSize + blockSize - 1) / blockSize);
}

bool IsSendable(const QByteArray& image, int blockSize) { return BlockCount(image.size(), blockSize).has_value(); }

int TypeOf(const QByteArray& image) {
  return image.size() >= kHeaderSize ? static_cast<uint8_t>(image[kTypeOffset]) : -1;
}

namespace {
// The text at offset: up to its first zero byte, at most width bytes.
QString HeaderText(const QByteArray& image, int offset, int width) {
  QByteArray bytes = image.mid(offset, width);
  const qsizetype zero = bytes.indexOf('\0');
  if (zero >= 0) bytes.truncate(zero);
  return AnsiText::decode(AnsiText::cut(bytes, width));
}
}  // namespace

QString InfoText(const QByteArray& image) {
  if (image.size() < kHeaderSize) return QString();
  return HeaderText(image, 260, 17) + " " + HeaderText(image, 277, 7) + "\r\n" + HeaderText(image, 284, 11);
}

QByteArray WithBlockCount(const QByteArray& image, int count) {
  QByteArray sent = image;
  if (sent.size() >= kHeaderSize) {
    // Same 16-bit little-endian layout as Block's prefix; 300 blocks stores 0x2C then 0x01. A file
    // shorter than the header is returned unchanged.
    sent[kCountOffset] = static_cast<char>(count & 0xFF);
    sent[kCountOffset + 1] = static_cast<char>((count >> 8) & 0xFF);
  }
  return sent;
}

QByteArray Block(const QByteArray& image, int count, int index, int blockSize) {
  QByteArray block;
  block.reserve(4 + blockSize);
  block += static_cast<char>(count & 0xFF);
  block += static_cast<char>((count >> 8) & 0xFF);
  block += static_cast<char>(index & 0xFF);
  block += static_cast<char>((index >> 8) & 0xFF);
  // mid clamps at the image's end, so the last block carries only the remaining bytes.
  block += image.mid(static_cast<qsizetype>(index) * blockSize, blockSize);
  return block;
}

// Counts the finished block: with 4 blocks, index 0 gives 25 and index 3 gives 100. Integer
// division truncates.
int Progress(int index, int count) { return count > 0 ? (index * 100 + 100) / count : 100; }

bool BoardTakes(int boardType, int fileType) {
  switch (boardType) {
    case 11: case 12: case 14: case 17: case 22: case 25: case 26: case 27:
      return fileType == boardType;
    case 240:
      return true;
    default:
      return false;
  }
}

}  // namespace firmware

#pragma once
// A board's firmware file (".bin"): its header texts and type code, the numbered blocks it is
// sent in, and which board types take which files.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace firmware {

// The header: the block count at 256 (16-bit little-endian, written before sending), the type
// code of the board the file is made for at 259, three information texts at 260 (17
// characters), 277 (7) and 284 (11). A file shorter than the header is not firmware.
inline constexpr int kHeaderSize = 295;
inline constexpr int kCountOffset = 256;
inline constexpr int kTypeOffset = 259;
inline constexpr int kMaxBlocks = 65535;

// Bytes per block: 1024, or 512 when PacketKind is 0.
int BlockSize(int packetKind);
// The number of blocks of a file (the last one may be short); nothing when the file has no
// whole header or needs more blocks than the 16-bit count holds.
std::optional<int> BlockCount(qsizetype fileSize, int blockSize);
// True when a file of this size needs more blocks than the 16-bit count holds.
bool TooManyBlocks(qsizetype fileSize, int blockSize);
// True when the file can be sent: a whole header and a block count that fits.
bool IsSendable(const QByteArray& image, int blockSize);

// The type code of byte 259; -1 when the header is not whole.
int TypeOf(const QByteArray& image);
// first text + " " + second text + "\r\n" + third text of the header; empty when it is not whole.
QString InfoText(const QByteArray& image);

// The image as it is sent: a copy with the block count in bytes 256 and 257.
QByteArray WithBlockCount(const QByteArray& image, int count);
// The data of block i of n: n and i (16-bit little-endian each), then the image's bytes
// i * blockSize onwards, blockSize of them or the rest of the image.
QByteArray Block(const QByteArray& image, int count, int index, int blockSize);
// The progress after block i of n: trunc((i * 100 + 100) / n).
int Progress(int index, int count);

// The board types that take a firmware upgrade; 240 takes any file, the others their own type.
bool BoardTakes(int boardType, int fileType);

}  // namespace firmware

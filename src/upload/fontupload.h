#pragma once
// The board font upload: the font files' data (everything behind their 16-byte header), bit
// order reversed, cut into numbered sections of fixed-size blocks and sent with CmdFontBlock.
#include <QByteArray>

#include <cstdint>

namespace fontupload {

inline constexpr int kHeaderSize = 16;
inline constexpr int kSections = 5;
// An extension section (16 x 32 ASCII, 32 x 32 user font) holds at most 128 glyphs of 32 x 32.
inline constexpr int kExtensionBytes = 16384;

// Blocks of section s (0 ASCII, 1 Hangul, 2 user, 3 and 4 the extension fonts) for a font file
// of fileSize bytes (at least the header).
int SectionBlocks(int section, int64_t fileSize, int packetSize);

// bit 0 <-> bit 7, bit 1 <-> bit 6, ...: 0x12 becomes 0x48.
uint8_t ReverseBits(uint8_t byte);

// A section's blocks: the file's bytes behind the header, at most blocks * packetSize of them,
// zeros up to that size, every byte's bit order reversed.
QByteArray SectionImage(const QByteArray& file, int blocks, int packetSize);

}  // namespace fontupload

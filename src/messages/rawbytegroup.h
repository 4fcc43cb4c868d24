#pragma once
// Raw byte groups in board texts: "^[", one or more hexadecimal numbers separated by ";",
// "^]". Each number stands for one byte (its low 8 bits) at the place of the group, so an
// operator can put bytes into a message that no character gives. The live messages and the
// preview of board texts read groups with this one parser.
#include <QByteArray>

#include <optional>

namespace rawbytes {

// The text and a work buffer of the same length after every group was replaced.
struct Expanded {
  QByteArray text;   // the code page 949 text, each group replaced by one blank per byte
  QByteArray bytes;  // the work buffer, each group replaced by its bytes
};

// Replaces the groups of text (code page 949 bytes) in text and in work, which holds the same
// number of bytes position for position (the text itself, or its bytes in another code kind of
// the same length). The scan takes the first "^[" and the first "^]" after it, again and again:
// a group with nothing inside disappears; an "^[" with no "^]" after it is plain text and ends
// the scan (the groups before it stay replaced); a "^]" that closes no group is plain text.
// Nothing (nullopt) when a piece of a group is not a hexadecimal number (empty, or holding a
// blank or any other character): the caller then takes the whole text as plain text.
std::optional<Expanded> ExpandRawByteGroups(const QByteArray& text, const QByteArray& work);

// The bytes of a text whose groups are replaced, or the text as it is when a group holds a
// piece that is not a hexadecimal number.
QByteArray RawBytesOf(const QByteArray& text);

// One piece of a group: hexadecimal digits only, at most 8 of them after leading zeros.
std::optional<uint8_t> HexPieceByte(const QByteArray& piece);

}  // namespace rawbytes

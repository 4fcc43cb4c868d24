#pragma once
// Code page 949 (Korean "ANSI" code page of the original system) <-> Unicode.
// Conversion goes through glibc iconv by explicit name, never through the locale.
#include <QByteArray>
#include <QString>
#include <optional>

namespace AnsiText {

// Unicode -> code page 949. Returns nullopt when a character has no code page 949 form;
// the reason is put in *error when given. Nothing is ever stored as "?".
std::optional<QByteArray> encode(const QString& text, QString* error = nullptr);

// Code page 949 -> Unicode. Bytes that form no character become U+FFFD.
QString decode(const QByteArray& bytes);
QString decode(const char* bytes, int length);

// True when the text can be written in code page 949.
bool representable(const QString& text);

// Length in bytes of the character starting at bytes[pos] (1 or 2).
int charLength(const QByteArray& bytes, int pos);

// The longest prefix of at most maxBytes bytes that does not split a double-byte character.
QByteArray cut(const QByteArray& bytes, int maxBytes);

// Encodes, cuts to width bytes on a character boundary and fills with zero bytes to width.
// Characters without a code page 949 form make it fail (nullopt).
std::optional<QByteArray> toFixedField(const QString& text, int width, QString* error = nullptr);

// Reads a zero-terminated (or full-width) code page 949 field.
QString fromFixedField(const char* data, int width);

// Code page 949 (Wansung) bytes -> the same text in Johab code (two bytes per Hangul syllable,
// ASCII unchanged). nullopt when the bytes are no valid code page 949 text or a character has
// no Johab form.
std::optional<QByteArray> wansungToJohab(const QByteArray& bytes);

}  // namespace AnsiText

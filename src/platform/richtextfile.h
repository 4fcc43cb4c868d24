#pragma once
// The rich-text (RTF) files of text panes, to and from a QTextDocument.
//
// Reads what the Windows rich-edit control writes: the code page (\ansicpg949), the font
// table with its character sets (\fcharset 0, 129, ...), the colour table, sizes (\fs), bold,
// italic, underline and strike-out, paragraph alignment, \par, bytes (\'hh) in the code page of
// the current font's character set, \uN with \ucN fallbacks, and skips ignorable and other
// non-text destinations. Writes the same form, so that our files load back identically and the
// rich-edit control reads them with the same look.
//
// In the document, a run keeps the Windows face name the file gives (drawing maps it to an
// installed face, see FontMap), its size in points, and its font's character set in
// CharsetProperty. Text without a colour (\cf0) keeps no foreground: it is drawn in the pane's
// own text colour.
#include <QByteArray>
#include <QString>
#include <QTextFormat>

class QTextDocument;

namespace RichTextFile {

// Character-format property holding the Windows character set of the run's font (0, 129, ...).
constexpr int CharsetProperty = QTextFormat::UserProperty + 0x49;

// True when the bytes are rich text ("{\rtf" at the start).
bool isRichText(const QByteArray& bytes);

// Replaces the document's content with the file's bytes: rich text, or plain text in code
// page 949 when the bytes are not rich text. Never fails; damaged rich text loads as far as it
// can be understood.
void read(const QByteArray& bytes, QTextDocument* document);

// The document as rich text in the form the rich-edit control writes.
QByteArray write(const QTextDocument& document);

// File forms of the above. load() fails only when the file cannot be read; save() writes a
// temporary file and renames it, so a failed save leaves the old file whole.
bool load(const QString& path, QTextDocument* document, QString* error = nullptr);
bool save(const QString& path, const QTextDocument& document, QString* error = nullptr);

// The Windows code page of a character set; DEFAULT_CHARSET and unknown sets use the
// document's ANSI code page.
int codePageOfCharset(int charset, int ansiCodePage);

}  // namespace RichTextFile

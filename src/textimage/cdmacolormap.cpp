/*
 * Turns kRows text documents into a map of colour digits, one digit per encoded text byte, and
 * writes it atomically under the given path with the extension changed to .rbc. Build joins one
 * row per document, each 2 × moduleWidth digits long, ReadRowColors fills a row and DigitOf
 * chooses each digit.
 */
#include "textimage/cdmacolormap.h"

#include <QTextBlock>
#include <QTextDocument>

#include "platform/ansitext.h"
#include "platform/atomicfile.h"
#include "textimage/filenames.h"

namespace CdmaColorMap {

// Only exact pure red, green and yellow give 1, 2 and 3; alpha is masked off and any other shade
// gives 0.
char DigitOf(const QColor& colour) {
  const QRgb rgb = colour.rgb() & 0xFFFFFF;
  if (rgb == 0xFF0000) return '1';
  if (rgb == 0x00FF00) return '2';
  if (rgb == 0xFFFF00) return '3';
  return '0';
}

QByteArray ReadRowColors(const QTextDocument& row, int moduleWidth, const QColor& rowColour) {
  const int width = 2 * std::max(1, moduleWidth);
  QByteArray digits;
  char last = DigitOf(rowColour);
  for (QTextBlock block = row.begin(); block.isValid() && digits.size() < width; block = block.next()) {
    // A block break takes two digits in the colour of the last fragment read, or of the row colour
    // before any.
    if (block != row.begin()) digits.append(2, last);  // the line break before this block
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QBrush brush = fragment.charFormat().foreground();
      const char digit = DigitOf(brush.style() == Qt::NoBrush ? rowColour : brush.color());
      const QString text = fragment.text();
      for (int i = 0; i < text.size(); ++i) {
        QString one(text[i]);
        if (text[i].isHighSurrogate() && i + 1 < text.size()) one += text[++i];
        const std::optional<QByteArray> bytes = AnsiText::encode(one);
        // An unencodable character still takes one digit: with moduleWidth 3, a red 'A' and a
        // green character encoded as two bytes give 122, padded to 122000.
        digits.append(bytes ? static_cast<int>(bytes->size()) : 1, digit);
      }
      last = digit;
    }
  }
  digits = digits.left(width);
  digits.append(width - digits.size(), '0');
  return digits;
}

QByteArray Build(const std::array<const QTextDocument*, kRows>& rows, int moduleWidth, const QColor& rowColour) {
  QByteArray map;
  for (const QTextDocument* row : rows) {
    if (row)
      map += ReadRowColors(*row, moduleWidth, rowColour);
    else
      map += QByteArray(2 * std::max(1, moduleWidth), '0');
  }
  return map;
}

bool Write(const QString& path, const std::array<const QTextDocument*, kRows>& rows, int moduleWidth,
           const QColor& rowColour, QString* error) {
  return AtomicFile::write(FileNames::ChangeExtension(path, QStringLiteral(".rbc")),
                           Build(rows, moduleWidth, rowColour), error);
}

}  // namespace CdmaColorMap

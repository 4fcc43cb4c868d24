#pragma once
// The colour map of a four-row colour text (B.rbc beside B.cdm): for each of the four rows,
// 2 x ModuleWidth ASCII digits, one per code page 949 byte of the row's text (a double-byte
// character gives two digits of its colour, a line break two): "1" red, "2" lime green,
// "3" yellow, "0" any other colour or no character. No header, no separators.
#include <QByteArray>
#include <QColor>
#include <QString>

#include <array>

class QTextDocument;

namespace CdmaColorMap {

constexpr int kRows = 4;

// The digit of a colour.
char DigitOf(const QColor& colour);

// The digits of one row, cut or padded with "0" to 2 x moduleWidth. Text that names no colour
// has the row's own text colour `rowColour`.
QByteArray ReadRowColors(const QTextDocument& row, int moduleWidth, const QColor& rowColour);

// The whole map of the four rows (8 x moduleWidth bytes).
QByteArray Build(const std::array<const QTextDocument*, kRows>& rows, int moduleWidth, const QColor& rowColour);

// Writes the map of `rows` beside the row-1 file `path` (its extension replaced by ".rbc")
// through a temporary file; false, with the reason, when it cannot be written.
bool Write(const QString& path, const std::array<const QTextDocument*, kRows>& rows, int moduleWidth,
           const QColor& rowColour, QString* error = nullptr);

}  // namespace CdmaColorMap

#pragma once
// Texts from fixed fields, cells and settings end in blanks or control bytes that carry no meaning.
#include <QString>

// The text without its trailing characters of code 32 or below.
inline QString TrimRightBlanks(const QString& text) {
  qsizetype n = text.size();
  while (n > 0 && text.at(n - 1).unicode() <= 32) --n;
  return text.left(n);
}

#pragma once
// A text image's pane file (rich text) of one run of text in the Korean face 굴림, as the text
// editors write it.
#include <QColor>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/richtextfile.h"

namespace testenv {

inline bool WritePaneFile(const QString& file, const QString& text, const QColor& colour, qreal points = 12) {
  QTextDocument doc;
  QTextCharFormat f;
  f.setFontFamilies({QStringLiteral("굴림")});
  f.setProperty(RichTextFile::CharsetProperty, 129);
  f.setFontPointSize(points);
  f.setForeground(colour);
  QTextCursor(&doc).insertText(text, f);
  return RichTextFile::save(file, doc);
}

}  // namespace testenv

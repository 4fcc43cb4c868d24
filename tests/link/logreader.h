#pragma once
// Reading the main window's communication log in tests, and the English texts of the
// language table for windows made without a start-up.
#include <QColor>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <vector>

#include "lang/langtexts.h"
#include "shell/tformmain.h"

namespace linktest {

inline void UseEnglishTexts(TFormMain& form) {
  for (const LangEntry& e : LangEntries()) {
    if (!e.english) continue;
    if (e.isFileType())
      form.Lang.FileTypeNames[size_t(e.fileTypeIndex())] = QString::fromUtf8(e.english);
    else
      form.Lang.LangTable[e.slot] = QString::fromUtf8(e.english);
  }
}

struct LogEntry {
  QString text;  // the line after its time stamp and tab: prefix, blank, text
  QColor colour;
};

// The pane's lines, oldest first.
inline std::vector<LogEntry> LogEntries(const TFormMain& form) {
  std::vector<LogEntry> out;
  const QTextDocument* doc = form.RichEditLog->document();
  if (doc->isEmpty()) return out;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    const QString line = b.text();
    const qsizetype tab = line.indexOf('\t');
    QColor colour;
    if (b.begin() != b.end()) colour = b.begin().fragment().charFormat().foreground().color();
    out.push_back({tab >= 0 ? line.mid(tab + 1) : line, colour});
  }
  return out;
}

inline QStringList LogTexts(const TFormMain& form) {
  QStringList out;
  for (const LogEntry& e : LogEntries(form)) out << e.text;
  return out;
}

}  // namespace linktest

#pragma once
// The communication log: the layout of a line, the pane at the foot of the main window, the
// daily log file Log/YYYYMMDD_n.log (code page 949, CR LF) and the purge of old log files.
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

class QTextEdit;

// A new log file number starts when a write leaves the file's size plus the length of the line
// just written above this.
inline constexpr qint64 LogRollOverSize = 131072;
// A line added while the pane holds more than this many lines empties the pane first.
inline constexpr int kLogPaneLineLimit = 500;

// "[MM/DD hh:nn:ss]" + tab + prefix + " " + text.
QString CommLogLine(const QDateTime& now, const QString& prefix, const QString& text);

// "YYYYMMDD_n.log", n in decimal without leading zeros.
QString CommLogFileName(const QDate& day, int32_t count);

// The text in code page 949. A character that code page 949 has no form for is written as
// "<U+XXXX>" so that the rest of the line still reaches the file.
QByteArray LogTextBytes(const QString& text);

// Adds line as the pane's new last line(s) in colour; a pane holding more than
// kLogPaneLineLimit lines is emptied first. Line breaks in the text make several lines.
// The text is never taken as markup. Scrolls to the bottom.
void AppendLogPaneLine(QTextEdit* pane, const QString& line, const QColor& colour);

// The number of lines the pane holds (0 when it is empty).
int LogPaneLineCount(const QTextEdit* pane);

struct CommLogWrite {
  bool written = false;   // the line reached the file
  bool advanced = false;  // logFileCnt moved on; the settings should be saved
  QString path;
  QString error;
};

// Appends line and CR LF to the day's file in folder (ending with "/"). logFileCnt starts
// again at 1 when oldLogDate is not today; it advances when the file's size after the write
// plus the length of the written bytes exceeds LogRollOverSize. oldLogDate becomes today
// after a successful write; a failed write leaves it as it was.
CommLogWrite AppendCommLogFile(const QString& folder, const QDateTime& now, const QString& line,
                               int32_t& logFileCnt, QString& oldLogDate);

// Deletes the files of folder whose name ends in ".log" (lower case) and whose modification
// time is lifeDays days before now or earlier. Nothing happens for an empty or single-blank
// folder or when lifeDays is 0 or less. Files that cannot be deleted stay. Returns the number
// of files deleted.
int DeleteOldLogFilesIn(const QString& folder, int32_t lifeDays, const QDateTime& now);

// Whole text files of the log viewer: lines joined with CR LF in code page 949.
bool WriteLogTextFile(const QString& path, const QString& text, QString* error);
// Reads a code page 949 text file; false with *error when it cannot be read.
bool ReadLogTextFile(const QString& path, QString* text, QString* error);

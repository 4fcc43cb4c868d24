// The communication log: one time-stamped, coloured line per board exchange or program event,
// in the pane at the foot of the main window and, with LogAutoSave, in the day's log file.
#include "link/commlog.h"
#include "platform/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "platform/ansitext.h"
#include "platform/localclock.h"
#include "shell/tformmain.h"

// The stamp carries month, day and time but no year; a tab follows it, and the blank before text
// is written even when prefix is empty.
QString CommLogLine(const QDateTime& now, const QString& prefix, const QString& text) {
  return "[" + now.toString(QStringLiteral("MM/dd hh:mm:ss")) + "]\t" + prefix + " " + text;
}

// The count is written as a plain decimal, so the twelfth file of a day ends in "_12.log".
QString CommLogFileName(const QDate& day, int32_t count) {
  return day.toString(QStringLiteral("yyyyMMdd")) + "_" + QString::number(count) + ".log";
}

// The whole string is encoded in one call when it can be; only on failure is it walked one
// character at a time, a high surrogate followed by a low one being taken as one unit. A character
// that cannot be encoded becomes at least four upper-case hex digits, so U+1F600 gives
// "<U+1F600>".
QByteArray LogTextBytes(const QString& text) {
  if (auto whole = AnsiText::encode(text)) return *whole;
  QByteArray out;
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype n = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    const QString one = text.mid(i, n);
    if (auto bytes = AnsiText::encode(one))
      out += *bytes;
    else
      out += QStringLiteral("<U+%1>").arg(one.toUcs4().value(0), 4, 16, QLatin1Char('0')).toUpper().toLatin1();
    i += n;
  }
  return out;
}

// An empty QTextDocument still reports one block, so the isEmpty test is what makes an empty pane
// count as 0.
int LogPaneLineCount(const QTextEdit* pane) {
  const QTextDocument* doc = pane->document();
  return doc->isEmpty() ? 0 : doc->blockCount();
}

// The pane is emptied whole, not trimmed, and the test runs before the append, so the line after
// the 501st starts a fresh pane. Each part goes in with insertText, never as markup, and a new
// block is opened only between parts or after existing text. On an empty document no blank first
// line is left. The edit block makes the insertion one undo step.
void AppendLogPaneLine(QTextEdit* pane, const QString& line, const QColor& colour) {
  if (LogPaneLineCount(pane) > kLogPaneLineLimit) pane->clear();
  QTextDocument* doc = pane->document();
  QTextCursor cursor(doc);
  cursor.movePosition(QTextCursor::End);
  QTextCharFormat format;
  format.setForeground(colour);
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  bool first = doc->isEmpty();
  cursor.beginEditBlock();
  for (const QString& part : line.split(lineBreak)) {
    if (!first) cursor.insertBlock(QTextBlockFormat(), format);
    first = false;
    cursor.insertText(part, format);
  }
  cursor.endEditBlock();
  pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
}

// The date is compared as "yyyyMMdd" text, so the first line of a new day resets the count before
// the path is built. The size read after the write already contains the line, and its length is
// added again. A file at 130600 bytes after a 500-byte line gives 131100, which is above 131072,
// so the count advances. That line stays in the old file and the next one goes to the new number.
// On any failure oldLogDate and the count are left as they were.
CommLogWrite AppendCommLogFile(const QString& folder, const QDateTime& now, const QString& line,
                               int32_t& logFileCnt, QString& oldLogDate) {
  CommLogWrite result;
  const QString today = now.toString(QStringLiteral("yyyyMMdd"));
  if (oldLogDate != today) logFileCnt = 1;
  result.path = folder + CommLogFileName(now.date(), logFileCnt);
  const QByteArray bytes = LogTextBytes(line) + "\r\n";
  QFile file(result.path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    result.error = file.errorString();
    return result;
  }
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    result.error = file.errorString();
    return result;
  }
  const qint64 size = file.size();
  file.close();
  result.written = true;
  oldLogDate = today;
  if (size + bytes.size() > LogRollOverSize) {
    ++logFileCnt;
    result.advanced = true;
  }
  return result;
}

// The cutoff is now minus lifeDays, and a file whose modification time equals it is deleted too.
// Hidden and system files are listed, and the suffix test is case-sensitive, so ".LOG" files stay.
// A removal that fails is not counted.
int DeleteOldLogFilesIn(const QString& folder, int32_t lifeDays, const QDateTime& now) {
  if (folder.isEmpty() || folder == QLatin1String(" ") || lifeDays <= 0) return 0;
  const QDateTime cutoff = now.addDays(-lifeDays);
  int deleted = 0;
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    if (entry.isDir() || !entry.fileName().endsWith(QLatin1String(".log"), Qt::CaseSensitive)) continue;
    if (cutoff >= entry.lastModified() && QFile::remove(entry.filePath())) ++deleted;
  }
  return deleted;
}

// An empty text writes no bytes. Each LF-separated line gets CR LF, so "a\n" becomes "a", CR LF,
// CR LF, and ReadLogTextFile turns that back into "a\n".
bool WriteLogTextFile(const QString& path, const QString& text, QString* error) {
  QByteArray bytes;
  if (!text.isEmpty())
    for (const QString& line : text.split(QLatin1Char('\n'))) bytes += LogTextBytes(line) + "\r\n";
  return AtomicFile::write(path, bytes, error);
}

// text must not be null, while error may be; *text is set only on success. CR LF becomes LF and
// one final LF is dropped, so a file written by WriteLogTextFile reads back as the text that was
// written.
bool ReadLogTextFile(const QString& path, QString* text, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = file.errorString();
    return false;
  }
  QString t = AnsiText::decode(bytes);
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
  *text = t;
  return true;
}

// ---------------------------------------------------------------- the main window's log

namespace {
// Set on the main window while the log file cannot be written, so that the failure is shown
// once and not with every line.
constexpr const char* kLogFileFailedProperty = "commLogFileFailed";
}  // namespace

// The pane gets the line whether or not the file does. The count and date are passed by reference
// into Settings, so a roll-over or day change carries over to the next call. The failure property
// limits the red notice to the first failed write; a successful write clears it, so a later
// failure is shown again. Settings are saved only when the count advanced; a changed OldLogDate
// alone is not saved here.
void TFormMain::AddCommLog(const QString& prefix, const QString& text, const QColor& colour) {
  const QDateTime now = LocalClock::Now();
  const QString line = CommLogLine(now, prefix, text);
  if (RichEditLog) AppendLogPaneLine(RichEditLog, line, colour);
  if (!Settings.Main.LogAutoSave) return;
  const CommLogWrite w = AppendCommLogFile(Folders.AppDir + Folders.LogDir + "/", now, line, Settings.Main.LogFileCnt,
                                           Settings.Main.OldLogDate);
  if (!w.written) {
    // The program goes on; the line stays in the pane.
    if (RichEditLog && !property(kLogFileFailedProperty).toBool()) {
      setProperty(kLogFileFailedProperty, true);
      AppendLogPaneLine(RichEditLog, CommLogLine(now, QString(), "Log file " + w.path + " not written: " + w.error + " [FAIL]"),
                        Qt::red);
    }
    return;
  }
  setProperty(kLogFileFailedProperty, false);
  if (w.advanced) SaveSettings();
}

// The number of deleted files is discarded, and the folder is used exactly as the caller passes
// it.
void TFormMain::DeleteOldLogFiles(const QString& folder) {
  DeleteOldLogFilesIn(folder, Settings.Main.LogLife, LocalClock::Now());
}

// Only the pane is emptied; the log file keeps its lines.
void TFormMain::BLogClearClick() {
  if (RichEditLog) RichEditLog->clear();
}

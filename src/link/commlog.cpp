// The communication log: one time-stamped, coloured line per board exchange or program event.
#include <QDateTime>
#include <QTextEdit>

#include "shell/tformmain.h"

void TFormMain::AddCommLog(const QString& prefix, const QString& text, const QColor& colour) {
  if (!RichEditLog) return;
  if (RichEditLog->document()->blockCount() > 500) RichEditLog->clear();
  const QString line =
      "[" + QDateTime::currentDateTime().toString("MM/dd hh:mm:ss") + "]\t" + prefix + " " + text;
  RichEditLog->setTextColor(colour);
  RichEditLog->append(line);
}

void TFormMain::DeleteOldLogFiles(const QString& folder) { Q_UNUSED(folder); }

void TFormMain::BLogClearClick() { RichEditLog->clear(); }

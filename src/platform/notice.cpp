#include "platform/notice.h"

#include <QFile>
#include <QMessageBox>

#include "platform/shutdownsignals.h"

void ShowPlatformNotice(const QString& text, const QString& title) {
  const QString file = qEnvironmentVariable("ORVELKAM_NOTICE_FILE");
  if (!file.isEmpty()) {
    QFile f(file);
    if (f.open(QIODevice::Append)) f.write((title + QLatin1Char('\t') + text + QLatin1Char('\n')).toUtf8());
    return;
  }
  if (ShutdownSignals::Requested()) return;  // the program is being shut down: nobody is there to answer
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
  box.exec();
}

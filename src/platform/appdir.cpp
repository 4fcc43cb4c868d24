#include "platform/appdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProgramFolder {

QString AppDir() {
  QString dir = qEnvironmentVariable("ORVELKAM_HOME");
  if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath();
  dir = QDir(dir).absolutePath();
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir;
}

QString SettingsFilePath() { return AppDir() + QStringLiteral("orvelkam.ini"); }

}  // namespace ProgramFolder

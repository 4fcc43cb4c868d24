#include "platform/appdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace ProgramFolder {

QString AppDir() {
  QString dir = qEnvironmentVariable("ORVELKAM_HOME");
  if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath();
  dir = QDir(dir).absolutePath();
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir;
}

QString SettingsFilePath() { return AppDir() + QStringLiteral("orvelkam.ini"); }

bool Prepare(QString* reason) {
  const QString dir = AppDir();
  // Without the trailing "/": a file named like the folder must be seen as that file.
  const QString bare = dir.size() > 1 ? dir.chopped(1) : dir;
  const std::filesystem::path path(QFile::encodeName(bare).toStdString());
  std::error_code error;
  // Something other than a folder in its place is "not a directory", not "file exists".
  if (std::filesystem::exists(path, error) && !std::filesystem::is_directory(path, error))
    error = std::make_error_code(std::errc::not_a_directory);
  else
    std::filesystem::create_directories(path, error);
  if (error) {
    if (reason) *reason = QString::fromLocal8Bit(error.message().c_str());
    return false;
  }
  // A file made and removed again: a folder on a read-only file system or without write
  // permission fails here, before the program would run without ever saving.
  QByteArray probe = QFile::encodeName(dir) + ".orvelkam-write-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    if (reason) *reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  ::close(fd);
  ::unlink(probe.constData());
  return true;
}

}  // namespace ProgramFolder

#include "platform/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

QString systemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

bool failed(QString* error, const QString& path, const QString& reason) {
  if (error) *error = QStringLiteral("Cannot write \"%1\": %2").arg(path, reason);
  return false;
}

// A new file beside the target, created here and nowhere else (O_EXCL), with the mode of the
// file it replaces or, for a new file, the usual mode under the process's umask.
int createTemporary(const QByteArray& target, QByteArray* tempPath, int* code) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    *tempPath = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
    const int fd = ::open(tempPath->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  *code = errno;
  return -1;
}

bool writeAll(int fd, const char* data, qsizetype size, int* code) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *code = n < 0 ? errno : ENOSPC;
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

void syncFolder(const QByteArray& folder) {
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename has happened; a folder that cannot be synced changes nothing
  ::close(fd);
}

}  // namespace

bool write(const QString& path, const QByteArray& bytes, QString* error) {
  // A link is followed: the file it names is replaced, the link stays.
  QFileInfo info(path);
  const QString target = info.isSymLink() ? info.symLinkTarget() : path;
  info = QFileInfo(target);
  if (info.isDir()) return failed(error, path, QStringLiteral("it is a folder"));
  const QByteArray targetName = QFile::encodeName(target);

  QByteArray tempPath;
  int code = 0;
  const int fd = createTemporary(targetName, &tempPath, &code);
  if (fd < 0) return failed(error, path, systemReason(code));

  bool ok = true;
  // Each step runs only while the ones before it succeeded; the first failure's reason is kept.
  const auto check = [&](bool done) {
    if (ok && !done) {
      ok = false;
      code = errno;
    }
  };
  struct stat old {};
  if (::stat(targetName.constData(), &old) == 0) check(::fchmod(fd, old.st_mode & 07777) == 0);
  if (ok) ok = writeAll(fd, bytes.constData(), bytes.size(), &code);
  if (ok) check(::fsync(fd) == 0);
  check(::close(fd) == 0);
  if (ok) check(::rename(tempPath.constData(), targetName.constData()) == 0);
  if (!ok) {
    ::unlink(tempPath.constData());
    return failed(error, path, systemReason(code));
  }
  syncFolder(QFile::encodeName(info.absolutePath()));
  return true;
}

}  // namespace AtomicFile

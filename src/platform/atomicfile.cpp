#include "platform/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

// How old a temporary file of the target must be before a later save removes it as a leftover.
constexpr time_t kLeftoverAge = 5;

bool failed(QString* error, const QString& path, const QString& reason) {
  if (error) *error = QStringLiteral("Cannot write \"%1\": %2").arg(path, reason);
  return false;
}

// The name of a temporary file of `name`: "<name>.orvelkam-<kRandomLength of 0-9 a-z>.tmp".
// Only this program makes names of this form, so a later save may take one for its own.
constexpr char kMarker[] = ".orvelkam-";
constexpr char kSuffix[] = ".tmp";
constexpr size_t kMarkerLength = sizeof kMarker - 1, kSuffixLength = sizeof kSuffix - 1;
constexpr size_t kRandomLength = 10;
constexpr char kRandomChars[] = "0123456789abcdefghijklmnopqrstuvwxyz";

QByteArray temporaryName(const QByteArray& target) {
  QByteArray random(kRandomLength, Qt::Uninitialized);
  for (char& c : random) c = kRandomChars[QRandomGenerator::global()->bounded(int(sizeof kRandomChars - 1))];
  return target + kMarker + random + kSuffix;
}

bool isTemporaryOf(const char* entry, const QByteArray& name) {
  const size_t length = std::strlen(entry), head = size_t(name.size()) + kMarkerLength;
  if (length != head + kRandomLength + kSuffixLength) return false;
  if (std::memcmp(entry, name.constData(), size_t(name.size())) != 0) return false;
  if (std::memcmp(entry + name.size(), kMarker, kMarkerLength) != 0) return false;
  if (std::memcmp(entry + head + kRandomLength, kSuffix, kSuffixLength) != 0) return false;
  for (size_t i = head; i < head + kRandomLength; ++i)
    if (!std::memchr(kRandomChars, entry[i], sizeof kRandomChars - 1)) return false;
  return true;
}

// A new file beside the target, created here and nowhere else (O_EXCL), with the mode of the
// file it replaces or, for a new file, the usual mode under the process's umask.
int createTemporary(const QByteArray& target, QByteArray* tempPath, int* code) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    *tempPath = temporaryName(target);
    const int fd = ::open(tempPath->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  *code = errno;
  return -1;
}

// True when another open file holds a lock on the file of fd: a flock lock (which a save holds
// on its temporary file) or a record lock of another process or another open file. Otherwise
// the flock lock taken here is kept until fd is closed.
bool lockedElsewhere(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return true;
  struct flock probe {};
  probe.l_type = F_WRLCK;  // conflicts with every lock of another owner, shared or not
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 0;  // the whole file
  // The open-file-description query sees the record locks of every process and every open file;
  // a system without it answers the older query, which sees those of other processes.
  if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) {
    probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &probe) != 0) return true;
  }
  return probe.l_type != F_UNLCK;
}

// Temporary files that earlier saves of the target left beside it when they were killed before
// their rename: files of the exact form temporaryName gives, nothing else. A save still under
// way holds a lock on its temporary file until the rename, so that one is left alone, as is a
// file any other process holds a lock on; a file younger than kLeftoverAge is left alone too,
// because a save takes its lock just after it has created the file.
void removeLeftovers(const QByteArray& folder, const QByteArray& name) {
  const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return;
  }
  const time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    if (!isTemporaryOf(entry->d_name, name)) continue;
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - st.st_mtime < kLeftoverAge) continue;
    const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // The name must still be the file that was judged and is now locked here.
    struct stat opened {}, named {};
    const auto judged = [&](const struct stat& other) {
      return other.st_dev == st.st_dev && other.st_ino == st.st_ino;
    };
    if (!lockedElsewhere(fd) && ::fstat(fd, &opened) == 0 && judged(opened) &&
        ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && judged(named))
      ::unlinkat(dirFd, entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

void syncFolder(const QByteArray& folder) {
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename has happened; a folder that cannot be synced changes nothing
  ::close(fd);
}

}  // namespace

QString systemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

bool writeFully(int fd, const char* data, qsizetype size, int* code) {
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

bool write(const QString& path, const QByteArray& bytes, QString* error) {
  // A link is followed: the file it names is replaced, the link stays.
  QFileInfo info(path);
  const QString target = info.isSymLink() ? info.symLinkTarget() : path;
  info = QFileInfo(target);
  if (info.isDir()) return failed(error, path, QStringLiteral("it is a folder"));
  const QByteArray targetName = QFile::encodeName(target);
  // A file is replaced only where it could be opened for writing: one the user has made
  // read-only stays as it is (the kernel decides for the effective user, so root may).
  if (::faccessat(AT_FDCWD, targetName.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
    return failed(error, path, systemReason(errno));
  removeLeftovers(QFile::encodeName(info.absolutePath()), QFile::encodeName(info.fileName()));

  QByteArray tempPath;
  int code = 0;
  const int fd = createTemporary(targetName, &tempPath, &code);
  if (fd < 0) return failed(error, path, systemReason(code));
  // Held until the rename (by a second descriptor of the same open file, which outlives the
  // checked close): another save of this target sees that this file is not a leftover.
  ::flock(fd, LOCK_EX | LOCK_NB);
  const int lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);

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
  if (ok) ok = writeFully(fd, bytes.constData(), bytes.size(), &code);
  if (ok) check(::fsync(fd) == 0);
  check(::close(fd) == 0);
  if (ok) check(::rename(tempPath.constData(), targetName.constData()) == 0);
  if (!ok) ::unlink(tempPath.constData());
  if (lockFd >= 0) ::close(lockFd);
  if (!ok) return failed(error, path, systemReason(code));
  syncFolder(QFile::encodeName(info.absolutePath()));
  return true;
}

}  // namespace AtomicFile

#include "boardfiles/foldertree.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Deletes the entries of the open folder fd, each by its name relative to fd.
void deleteEntries(int fd);

// Deletes the folder `name` of the open folder parentFd, with its content.
void deleteFolderAt(int parentFd, const char* name) {
  // O_NOFOLLOW: a folder that became a link since it was examined is never entered.
  int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // A folder without read or search permission: give them to the owner and try once more.
    struct stat st {};
    if (fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
        fchmodat(parentFd, name, (st.st_mode & 07777) | S_IRWXU, 0) == 0)
      fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd >= 0) {
    struct stat st {};
    // Entries of a write-protected folder cannot be removed: the owner gets write permission.
    if (fstat(fd, &st) == 0 && (st.st_mode & S_IRWXU) != S_IRWXU) fchmod(fd, (st.st_mode & 07777) | S_IRWXU);
    deleteEntries(fd);  // closes fd
  }
  unlinkat(parentFd, name, AT_REMOVEDIR);
}

void deleteEntries(int fd) {
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return;
  }
  // The names are collected first: deleting while the listing runs may skip entries.
  std::vector<std::string> names;
  while (const dirent* e = readdir(dir)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  const int dirFd = dirfd(dir);
  for (const std::string& n : names) {
    struct stat st {};
    if (fstatat(dirFd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode))
      deleteFolderAt(dirFd, n.c_str());
    else
      unlinkat(dirFd, n.c_str(), 0);  // files, links, anything else: the entry itself
  }
  closedir(dir);
}

}  // namespace

void DeleteFolderTree(const QString& path) {
  if (path.isEmpty() || path == QLatin1String(" ")) return;
  // "tree/" names the folder itself, and of a link "link/" would name its target: the trailing
  // separators go. The root folder is never a folder to delete.
  QString folder = path;
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  if (folder == QLatin1String("/")) return;
  const QByteArray native = QFile::encodeName(folder);
  struct stat st {};
  if (lstat(native.constData(), &st) != 0) return;
  if (S_ISLNK(st.st_mode)) {
    unlink(native.constData());
    return;
  }
  if (!S_ISDIR(st.st_mode)) return;  // not a folder: nothing is deleted
  deleteFolderAt(AT_FDCWD, native.constData());
}

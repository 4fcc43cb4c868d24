/*
 * Checks that DeleteFolderTree removes a folder with everything below it, even entries it may not
 * write or read. It deletes links without following them, handles nesting deeper than any whole
 * path may be written, and touches nothing for an empty or blank path or a file. Each test builds
 * its files with writeFile and path from the program-folder fixture, then checks what is left.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "boardfiles/foldertree.h"
#include "support/testenv.h"

namespace {

class DeleteFolderTreeTest : public testenv::ProgramFolderTest {};

TEST_F(DeleteFolderTreeTest, DeletesEverythingEvenWriteProtected) {
  writeFile("tree/a.txt", "a");
  writeFile("tree/sub/b.txt", "b");
  writeFile("tree/locked/c.txt", "c");
  writeFile("tree/.hidden", "h");
  QFile(path("tree/a.txt")).setPermissions(QFileDevice::ReadOwner);
  // Mode 0500 keeps tree/locked readable and searchable but not writable, so c.txt cannot be
  // unlinked while that mode stands.
  ASSERT_EQ(chmod(QFile::encodeName(path("tree/locked")).constData(), 0500), 0);
  // Mode 0000 makes tree/sub unreadable, so its b.txt cannot even be listed under that mode.
  ASSERT_EQ(chmod(QFile::encodeName(path("tree/sub")).constData(), 0000), 0);
  DeleteFolderTree(path("tree/"));
  EXPECT_FALSE(QFileInfo::exists(path("tree")));
}

TEST_F(DeleteFolderTreeTest, LinksAreDeletedNeverFollowed) {
  writeFile("outside/keep.txt", "keep");
  writeFile("tree/file.txt", "x");
  // Three links sit inside the tree: to a folder, to a file and to a target that does not exist. A
  // fourth, "link", sits outside it; keep.txt must survive all of them.
  ASSERT_TRUE(QFile::link(path("outside"), path("tree/to-folder")));
  ASSERT_TRUE(QFile::link(path("outside/keep.txt"), path("tree/to-file")));
  ASSERT_TRUE(QFile::link(path("nowhere"), path("tree/dangling")));
  ASSERT_TRUE(QFile::link(path("outside"), path("link")));
  DeleteFolderTree(path("tree"));
  EXPECT_FALSE(QFileInfo::exists(path("tree")));
  // The path itself a link: the link goes, with or without a trailing separator.
  DeleteFolderTree(path("link/"));
  EXPECT_FALSE(QFileInfo(path("link")).isSymLink());
  EXPECT_EQ(readFile("outside/keep.txt"), "keep");
}

TEST_F(DeleteFolderTreeTest, DepthAndPathLengthSetNoLimit) {
  // About 12000 characters of path, far past what one path may be.
  const std::string name(120, 'd');
  QDir().mkpath(path("deep"));
  // Each level is made and opened relative to the previous descriptor, so no call needs the full
  // path: 100 levels of 120 characters plus separators come to about 12100 characters.
  int fd = open(QFile::encodeName(path("deep")).constData(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int level = 0; level < 100; ++level) {
    ASSERT_EQ(mkdirat(fd, name.c_str(), 0700), 0);
    const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    ASSERT_GE(next, 0);
    fd = next;
  }
  const int file = openat(fd, "bottom.txt", O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(file, 0);
  close(file);
  close(fd);
  DeleteFolderTree(path("deep"));
  EXPECT_FALSE(QFileInfo::exists(path("deep")));
}

TEST_F(DeleteFolderTreeTest, EmptyOrBlankPathDeletesNothing) {
  writeFile("here/file.txt", "x");
  // The current folder is set to "here" so that treating a blank path as relative would land on
  // the file that must survive.
  QDir::setCurrent(path("here"));
  DeleteFolderTree("");
  DeleteFolderTree(" ");
  DeleteFolderTree(path("here/file.txt"));  // a file is no folder
  EXPECT_EQ(readFile("here/file.txt"), "x");
}

}  // namespace

// Whole-file writes on a file system that is too short for them: a child process under a small
// file-size limit (RLIMIT_FSIZE, with SIGXFSZ ignored so that a write past it fails with EFBIG,
// as on a full disk) runs the writer; it must report the failure and leave the old file whole.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include <functional>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "link/boardlistfile.h"
#include "platform/atomicfile.h"
#include "platform/bitmapfile.h"
#include "platform/inifile.h"
#include "shell/paramblock.h"
#include "shell/settings.h"
#include "support/childprocess.h"
#include "support/testenv.h"

namespace {

using Writer = std::function<bool(const QString& path, QString* error)>;

struct ChildResult {
  bool returned = false;  // what the writer returned
  QString error;
  int status = -1;        // the child's exit status
};

// Runs the writer in a child process after `prepare` has set the child up (exit status 3 when
// it could not).
ChildResult runInChild(const std::function<bool()>& prepare, const Writer& writer, const QString& path) {
  const testenv::ChildRun run = testenv::RunInChild(prepare, [&] {
    QString error;
    const bool ok = writer(path, &error);
    return (ok ? QByteArray("1") : QByteArray("0")) + error.toUtf8();
  });
  ChildResult result;
  result.status = run.status;
  result.returned = run.report.startsWith('1');
  result.error = QString::fromUtf8(run.report.mid(1));
  return result;
}

// Runs the writer in a child process whose files may grow to `limit` bytes at most.
ChildResult runLimited(rlim_t limit, const Writer& writer, const QString& path) {
  return runInChild(testenv::FileSizeLimit(limit), writer, path);
}

Writer bytesOfSize(qsizetype size) {
  return [size](const QString& path, QString* error) { return AtomicFile::write(path, QByteArray(size, 'n'), error); };
}

// The settings file as the program writes it, padded to about `size` bytes.
Writer settingsOfSize(qsizetype size) {
  return [size](const QString& path, QString* error) {
    IniFile ini(path);
    MainSettings settings;
    if (!WriteSettings(ini, settings, error)) return false;
    while (ini.toBytes().size() < size) ini.writeRaw("Pad", "K" + QString::number(ini.toBytes().size()), QByteArray(900, 'p'));
    return ini.save(error);
  };
}

Writer boardListOf(int boards) {
  return [boards](const QString& path, QString* error) {
    BoardGrid grid;
    BoardTableArray table{};
    const SizeUnits units{"W", "H"};
    for (int r = 1; r <= boards; ++r)
      grid.rows.push_back({QString::number(r), "", "Board", "Group1", "DisConnect", "COM1", "115200", "FALSE",
                           SizeCellText("06", "02", units), "01", "Description"});
    const BoardListWriteResult result = WriteBoardListFile(path, grid, table, units);
    if (error) *error = result.error;
    return result.status == BoardListWrite::Written;
  };
}

Writer paramFile(bool rewrite) {
  return [rewrite](const QString& path, QString* error) {
    ParamBytes block{};
    block.fill(0x5A);
    if (rewrite) return RewriteParamFile(path, block, error);
    return BuildParamFile(path, block, MainSettings{}, ParamDate::Today, QDate(2026, 3, 7), error);
  };
}

Writer bitmapOf(int width, int height) {
  return [width, height](const QString& path, QString* error) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    return BitmapFile::save(path, image, error);
  };
}

class ShortFileSystem : public testenv::ProgramFolderTest {};

TEST_F(ShortFileSystem, EveryWholeFileWriterFailsAndKeepsTheOldFile) {
  struct Case {
    const char* what;
    rlim_t limit;
    Writer writer;
  };
  const Case cases[] = {
      {"1 byte", 0, bytesOfSize(1)},
      {"10 bytes", 0, bytesOfSize(10)},
      {"5000 bytes", 4096, bytesOfSize(5000)},
      {"16000 bytes", 8192, bytesOfSize(16000)},
      {"21800 bytes", 327, bytesOfSize(21800)},
      {"21800 bytes, one short", 21799, bytesOfSize(21800)},
      {"settings", 0, settingsOfSize(0)},
      {"settings of 17 KB", 16384, settingsOfSize(17000)},
      {"board list of 1 board", 0, boardListOf(1)},
      {"board list of 100 boards", 327, boardListOf(100)},
      {"parameter file", 0, paramFile(false)},
      {"parameter file, 100 bytes allowed", 100, paramFile(false)},
      {"parameter file rewritten", 195, paramFile(true)},
      {"text-image bitmap 36720 x 16", 16000, bitmapOf(36720, 16)},
  };
  const QByteArray old = QByteArray("old contents, to be kept whole\r\n").repeated(40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("Sys/target", old);
    const ChildResult result = runLimited(c.limit, c.writer, path("Sys/target"));
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.returned);
    EXPECT_TRUE(result.error.contains("File too large")) << result.error.toStdString();
    EXPECT_EQ(readFile("Sys/target"), old);
    EXPECT_EQ(QDir(path("Sys")).entryList(QDir::Files | QDir::Hidden), QStringList{"target"});
  }
  // Without the limit the same writers succeed: the failures above are the limit's.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("Sys/target", old);
    QString error;
    EXPECT_TRUE(c.writer(path("Sys/target"), &error)) << error.toStdString();
  }
}

TEST_F(ShortFileSystem, KeepsTheModeOfTheFileItReplaces) {
  writeFile("Sys/mode", "old");
  QFile::setPermissions(path("Sys/mode"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QFileDevice::Permissions before = QFile::permissions(path("Sys/mode"));
  ASSERT_TRUE(AtomicFile::write(path("Sys/mode"), "new"));
  EXPECT_EQ(readFile("Sys/mode"), "new");
  EXPECT_EQ(QFile::permissions(path("Sys/mode")), before);
}

// ---------------------------------------------------------------- read-only files

// The user the read-only checks write as: the tests' own user, or "nobody" when they run as
// root, because root may write any file and its saves replace read-only files as its writes
// would have overwritten them.
struct WritingUser {
  uid_t uid = ::geteuid();
  gid_t gid = ::getegid();
  bool drop = false;
  WritingUser() {
    if (uid != 0) return;
    const passwd* nobody = ::getpwnam("nobody");
    uid = nobody ? nobody->pw_uid : 65534;
    gid = nobody ? nobody->pw_gid : 65534;
    drop = true;
  }
  bool become() const {
    if (!drop) return true;
    return ::setgroups(0, nullptr) == 0 && ::setresgid(gid, gid, gid) == 0 && ::setresuid(uid, uid, uid) == 0;
  }
};

class SavedFiles : public testenv::ProgramFolderTest {
 protected:
  void SetUp() override {
    testenv::ProgramFolderTest::SetUp();
    QDir().mkpath(path("Shared"));
    if (user_.drop) {
      // The writing user reaches the folder and may create files in it, as in its own folder.
      for (const QString& folder : {QFileInfo(home() + "..").absoluteFilePath(), home()})
        ::chmod(QFile::encodeName(folder).constData(), 0711);
      ::chmod(QFile::encodeName(path("Shared")).constData(), 0777);
    }
  }
  // Shared/<name> with `bytes`, owned by the writing user, with `mode`.
  void sharedFile(const QString& name, const QByteArray& bytes, mode_t mode) {
    writeFile("Shared/" + name, bytes);
    const QByteArray file = QFile::encodeName(path("Shared/" + name));
    if (user_.drop) {
      ASSERT_EQ(::chown(file.constData(), user_.uid, user_.gid), 0);
    }
    ASSERT_EQ(::chmod(file.constData(), mode), 0);
  }
  mode_t modeOf(const QString& name) const {
    struct stat st {};
    ::stat(QFile::encodeName(path("Shared/" + name)).constData(), &st);
    return st.st_mode & 07777;
  }
  ChildResult runAsUser(const Writer& writer, const QString& target) {
    return runInChild([this] { return user_.become(); }, writer, target);
  }
  WritingUser user_;
};

TEST_F(SavedFiles, AFileItsUserMayNotWriteIsNotReplaced) {
  struct Case {
    mode_t mode;
    bool replaced;
  };
  // The owner's bits decide for the owner, whatever the group's and others' bits say.
  const Case cases[] = {{0444, false}, {0400, false}, {0466, false}, {0644, true}, {0600, true}, {0664, true}};
  const QByteArray old = "old contents, to be kept whole";
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::number(c.mode, 8).toStdString());
    sharedFile("target", old, c.mode);
    const ChildResult result = runAsUser(bytesOfSize(10), path("Shared/target"));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.returned, c.replaced) << result.error.toStdString();
    EXPECT_EQ(readFile("Shared/target"), c.replaced ? QByteArray(10, 'n') : old);
    if (!c.replaced) {
      EXPECT_TRUE(result.error.contains("Permission denied")) << result.error.toStdString();
    }
    EXPECT_EQ(modeOf("target"), c.mode);
    EXPECT_EQ(QDir(path("Shared")).entryList(QDir::Files | QDir::Hidden), QStringList{"target"});
    QFile::remove(path("Shared/target"));
  }
}

TEST_F(SavedFiles, EveryWholeFileWriterFailsOnAReadOnlyFile) {
  const std::pair<const char*, Writer> writers[] = {
      {"settings", settingsOfSize(0)},          {"board list", boardListOf(1)},
      {"parameter file", paramFile(false)},     {"parameter file rewritten", paramFile(true)},
      {"text-image bitmap", bitmapOf(16, 16)},
  };
  const QByteArray old = QByteArray("old contents\r\n").repeated(20);
  for (const auto& [what, writer] : writers) {
    SCOPED_TRACE(what);
    sharedFile("target", old, 0444);
    const ChildResult result = runAsUser(writer, path("Shared/target"));
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.returned);
    EXPECT_TRUE(result.error.contains("Permission denied")) << result.error.toStdString();
    EXPECT_EQ(readFile("Shared/target"), old);
    EXPECT_EQ(QDir(path("Shared")).entryList(QDir::Files | QDir::Hidden), QStringList{"target"});
    QFile::remove(path("Shared/target"));
  }
}

TEST_F(SavedFiles, RootReplacesAReadOnlyFileAsItsWriteWouldHave) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may write a read-only file";
  writeFile("Sys/target", "old");
  QFile::setPermissions(path("Sys/target"), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  QString error;
  EXPECT_TRUE(AtomicFile::write(path("Sys/target"), "new", &error)) << error.toStdString();
  EXPECT_EQ(readFile("Sys/target"), "new");
}

// ---------------------------------------------------------------- leftovers of killed saves

std::string names(const QStringList& list) { return list.join(' ').toStdString(); }

void setAge(const QString& file, int seconds) {
  const timespec then{std::time(nullptr) - seconds, 0};
  const timespec times[2] = {then, then};
  ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, AT_SYMLINK_NOFOLLOW);
}

// The one name a save gives its temporary file: the target's name, a fixed marker and ten
// random letters or digits.
const QRegularExpression kTemporaryName(QRegularExpression::anchoredPattern(R"(target\.orvelkam-[0-9a-z]{10}\.tmp)"));

TEST_F(SavedFiles, TheNextSaveRemovesTheTemporaryFilesOfKilledSaves) {
  // A save killed in the middle of its write (by the file-size limit's signal) leaves its
  // temporary file behind.
  writeFile("Sys/target", "old");
  const ChildResult killed = runInChild(testenv::FileSizeLimit(4096, true), bytesOfSize(10000), path("Sys/target"));
  EXPECT_EQ(killed.status, 100 + SIGXFSZ);
  const QStringList left = QDir(path("Sys")).entryList({"target.*"}, QDir::Files | QDir::Hidden);
  ASSERT_EQ(left.size(), 1);
  EXPECT_TRUE(kTemporaryName.match(left[0]).hasMatch()) << left[0].toStdString();
  setAge(path("Sys/" + left[0]), 10);

  // The user's own files, names that only look alike, and a folder and a link of the form are
  // never touched, however old.
  const QStringList others = {
      "target.tmp",        "target..tmp",         "target.ABC.tmp",      "target.abcdefgh.tmp",
      "target.ab-c.tmp",   "target.abc.tmp.bak",  "xtarget.abc.tmp",     "other.abc.tmp",
      "target.abc.TMP",    "target2.abc.tmp",     "keep.txt",            "target.bak.tmp",
      "target.1.tmp",      "target.old.tmp",      "target.z9.tmp",       "target.0123456789.tmp",
      "target.orvelkam-012345678.tmp",            "target.orvelkam-0123456789a.tmp",
      "target.orvelkam-01234567AB.tmp",           "target.orvelkam-0123-56789.tmp",
      "target.orvelkam_0123456789.tmp",           "target.orvelkamx0123456789.tmp",
      "target.Orvelkam-0123456789.tmp",           "target.orvelkam-0123456789.TMP",
      "target.orvelkam-0123456789.tmp.bak",       "target.orvelkam-0123456789tmp",
      "xtarget.orvelkam-0123456789.tmp",          "other.orvelkam-0123456789.tmp",
      "target.orvelkam-.tmp",                     ".target.orvelkam-0123456789.tmp",
  };
  for (const QString& name : others) {
    writeFile("Sys/" + name, "the user's");
    setAge(path("Sys/" + name), 3600);
  }
  QDir().mkpath(path("Sys/target.orvelkam-d1d1d1d1d1.tmp"));
  setAge(path("Sys/target.orvelkam-d1d1d1d1d1.tmp"), 3600);
  ASSERT_TRUE(QFile::link(path("Sys/keep.txt"), path("Sys/target.orvelkam-1111111111.tmp")));
  setAge(path("Sys/target.orvelkam-1111111111.tmp"), 3600);
  // Another leftover; one that a save under way in another process is still writing (it
  // holds its lock); one that a save has only just created.
  writeFile("Sys/target.orvelkam-z9z9z9z9z9.tmp", "left");
  setAge(path("Sys/target.orvelkam-z9z9z9z9z9.tmp"), 3600);
  const QString busyName = "target.orvelkam-busy111111.tmp";
  writeFile("Sys/" + busyName, "being written");
  setAge(path("Sys/" + busyName), 3600);
  const int busy = ::open(QFile::encodeName(path("Sys/" + busyName)).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(::flock(busy, LOCK_EX | LOCK_NB), 0);
  writeFile("Sys/target.orvelkam-new1111111.tmp", "just made");

  ASSERT_TRUE(AtomicFile::write(path("Sys/target"), "new"));
  QStringList expected =
      others + QStringList{"target", busyName, "target.orvelkam-1111111111.tmp", "target.orvelkam-new1111111.tmp"};
  expected.sort();
  EXPECT_EQ(names(QDir(path("Sys")).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)), names(expected));
  EXPECT_TRUE(QFileInfo(path("Sys/target.orvelkam-d1d1d1d1d1.tmp")).isDir());
  EXPECT_EQ(readFile("Sys/target"), "new");
  for (const QString& name : others) EXPECT_EQ(readFile("Sys/" + name), "the user's") << name.toStdString();

  // Once the other save has ended and the new file has aged, the next save removes both.
  ::close(busy);
  setAge(path("Sys/target.orvelkam-new1111111.tmp"), 10);
  ASSERT_TRUE(AtomicFile::write(path("Sys/target"), "newer"));
  expected.removeAll(busyName);
  expected.removeAll("target.orvelkam-new1111111.tmp");
  EXPECT_EQ(names(QDir(path("Sys")).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)), names(expected));
}

// A lock that another process holds on a leftover: the save of that process may still be under
// way (or the file is in use by some other program), so the file stays until the lock is gone.
TEST_F(SavedFiles, ALeftoverLockedByAnotherProcessStays) {
  struct Case {
    const char* what;
    int openMode;
    std::function<bool(int fd)> lock;
  };
  const auto recordLock = [](int command, short type) {
    return [command, type](int fd) {
      struct flock lock {};
      lock.l_type = type;
      lock.l_whence = SEEK_SET;
      lock.l_start = 0;
      lock.l_len = command == F_OFD_SETLK ? 0 : 1;  // a record lock on the first byte is enough
      return ::fcntl(fd, command, &lock) == 0;
    };
  };
  const Case cases[] = {
      {"flock", O_RDONLY, [](int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }},
      {"shared flock", O_RDONLY, [](int fd) { return ::flock(fd, LOCK_SH | LOCK_NB) == 0; }},
      {"fcntl write lock", O_RDWR, recordLock(F_SETLK, F_WRLCK)},
      {"fcntl read lock", O_RDONLY, recordLock(F_SETLK, F_RDLCK)},
      {"open file description lock", O_RDWR, recordLock(F_OFD_SETLK, F_WRLCK)},
  };
  const QString leftover = "t.dat.orvelkam-0a1b2c3d4e.tmp";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("Sys/t.dat", "old");
    writeFile("Sys/" + leftover, "left");
    setAge(path("Sys/" + leftover), 3600);
    const int fd = ::open(QFile::encodeName(path("Sys/" + leftover)).constData(), c.openMode | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(c.lock(fd));
    // The save runs in a process of its own, as a second program would.
    const ChildResult saved = runInChild([] { return true; }, bytesOfSize(10), path("Sys/t.dat"));
    EXPECT_EQ(saved.status, 0);
    EXPECT_TRUE(saved.returned) << saved.error.toStdString();
    EXPECT_EQ(readFile("Sys/" + leftover), "left");
    ::close(fd);  // the lock goes with it
    ASSERT_TRUE(AtomicFile::write(path("Sys/t.dat"), "new"));
    EXPECT_EQ(names(QDir(path("Sys")).entryList(QDir::Files | QDir::Hidden, QDir::Name)), "t.dat");
  }
}

}  // namespace

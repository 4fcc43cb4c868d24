// Whole-file writes on a file system that is too short for them: a child process under a small
// file-size limit (RLIMIT_FSIZE, with SIGXFSZ ignored so that a write past it fails with EFBIG,
// as on a full disk) runs the writer; it must report the failure and leave the old file whole.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QImage>

#include <functional>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "link/boardlistfile.h"
#include "platform/atomicfile.h"
#include "platform/bitmapfile.h"
#include "platform/inifile.h"
#include "shell/paramblock.h"
#include "shell/settings.h"
#include "support/testenv.h"

namespace {

using Writer = std::function<bool(const QString& path, QString* error)>;

struct ChildResult {
  bool returned = false;  // what the writer returned
  QString error;
  int status = -1;        // the child's exit status
};

// Runs the writer in a child process whose files may grow to `limit` bytes at most.
ChildResult runLimited(rlim_t limit, const Writer& writer, const QString& path) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    ::getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = limit;
    if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(3);
    QString error;
    const bool ok = writer(path, &error);
    const QByteArray report = (ok ? QByteArray("1") : QByteArray("0")) + error.toUtf8();
    const bool sent = ::write(fds[1], report.constData(), static_cast<size_t>(report.size())) == report.size();
    ::_exit(sent ? 0 : 4);
  }
  ::close(fds[1]);
  QByteArray report;
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    report.append(buffer, n);
  }
  ::close(fds[0]);
  ChildResult result;
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  result.returned = report.startsWith('1');
  result.error = QString::fromUtf8(report.mid(1));
  return result;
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

}  // namespace

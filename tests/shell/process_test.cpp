// The program as a process: single instance, SIGTERM shutdown, a hand-edited settings file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QTcpServer>

#include <csignal>

#include "platform/tick.h"
#include "support/testenv.h"

using testenv::cp949;

namespace {

class ProgramProcessTest : public testenv::ProgramFolderTest {
 protected:
  // Points the program at the test folder for its home, runtime directory and notice file, and
  // runs Qt offscreen so no display is needed; the tests read notice text from that file.
  void SetUp() override {
    testenv::ProgramFolderTest::SetUp();
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("ORVELKAM_HOME", home());
    env_.insert("ORVELKAM_RUNTIME_DIR", home() + "run");
    env_.insert("ORVELKAM_NOTICE_FILE", home() + "notices.txt");
    env_.insert("QT_QPA_PLATFORM", "offscreen");
  }
  void startProgram(QProcess& p) {
    p.setProcessEnvironment(env_);
    // The child's standard error is passed through to the test's own output.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(ORVELKAM_BINARY, {});
    ASSERT_TRUE(p.waitForStarted(5000));
  }
  // The program is up once the settings saved at start hold their last section.
  bool waitUntilStarted() {
    // Polls every 20 ms for up to 15000 units of Tick::Now.
    const qint64 deadline = Tick::Now() + 15000;
    while (Tick::Now() < deadline) {
      // Both files exist only once start-up has saved its settings and the retry file.
      if (readFile("orvelkam.ini").contains("[MsgInfo]") && QFileInfo::exists(path("Sys/RetryRun.ini"))) return true;
      QThread::msleep(20);
    }
    return false;
  }
  // The text of every communication log file so far.
  QByteArray logText() const {
    QByteArray all;
    // Sorted by name, so logs are joined in a stable order; files that cannot be opened are
    // skipped.
    for (const QFileInfo& f : QDir(path("Log")).entryInfoList({"*.log"}, QDir::Files, QDir::Name)) {
      QFile file(f.filePath());
      if (file.open(QIODevice::ReadOnly)) all += file.readAll();
    }
    return all;
  }
  template <class Condition>
  bool waitFor(Condition condition) {
    const qint64 deadline = Tick::Now() + 15000;
    while (Tick::Now() < deadline) {
      if (condition()) return true;
      QThread::msleep(20);
    }
    return false;
  }
  QProcessEnvironment env_;
};

TEST_F(ProgramProcessTest, SecondCopyShowsTheNoticeAndSigtermClosesTheFirst) {
  QProcess first;
  startProgram(first);
  ASSERT_TRUE(waitUntilStarted());

  QProcess second;
  startProgram(second);
  // The second copy finds the first running, writes one notice line (caption, tab, message) and
  // ends with 0 without waiting.
  ASSERT_TRUE(second.waitForFinished(15000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(readFile("notices.txt")), QString::fromUtf8("확인\t프로그램이 이미 실행중입니다\n"));

  // QProcess::terminate sends SIGTERM on this platform. A normal exit with 0 shows the signal led
  // to an orderly close, which also leaves the folders, group file and settings checked below.
  first.terminate();  // SIGTERM
  ASSERT_TRUE(first.waitForFinished(15000));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);
  for (const char* f : {"Data/Text", "Data/Image", "Data/Sch", "Data/Video", "Sys/Font", "Sys/Skin", "Sys/Backup",
                        "SD_Memory", "Log"})
    EXPECT_TRUE(QDir(path(f)).exists()) << f;
  EXPECT_TRUE(readFile("Sys/group.ini").contains("GroupName10=Group10"));
  EXPECT_EQ(readFile("Sys/RetryRun.ini"), "[Server]\r\nServerCommFail=0\r\n");
  const QByteArray ini = readFile("orvelkam.ini");
  EXPECT_FALSE(ini.contains("[PLC]"));
  EXPECT_TRUE(ini.contains("[TimeSet]\r\nTimeType=0\r\n"));

  // The lock is free again.
  QProcess third;
  startProgram(third);
  // Removing the settings file means the file seen by waitUntilStarted must come from the third
  // copy, so its start proves the lock was released.
  QFile::remove(path("orvelkam.ini"));
  ASSERT_TRUE(waitUntilStarted());
  third.terminate();
  ASSERT_TRUE(third.waitForFinished(15000));
  // Still one line, so the third copy did not report a running program.
  EXPECT_EQ(QString::fromUtf8(readFile("notices.txt")).count('\n'), 1);
}

TEST_F(ProgramProcessTest, HandEditedSettingsSurviveAStartAndAClose) {
  const QByteArray korean = cp949("동관 전광판");
  // Mixed line endings, a comment, lower-case names, spaces around '=', a quoted value, a hex port
  // and CP949 text, all meant to survive a start and a close.
  const QByteArray edited =
      "; written by hand\r\n"
      "[user]\r\n"
      "flagmulticomm = 0\r\n"
      "LimitSchCnt=\"80\"\r\n"
      "[Main]\n"
      "PortUse1=/dev/ttyUSB0\n"
      "IPPort=0x1389\n"
      "LastSignBoardName=" + korean + "\n"
      "ComKind=1\n"
      "[Site]\r\n"
      "Owner=" + korean + "\r\n"
      "Note = keep   spacing  \r\n"
      "[PLC]\r\n"
      "PLCAddr3=12\r\n";
  writeFile("orvelkam.ini", edited);
  QProcess p;
  startProgram(p);
  const qint64 deadline = Tick::Now() + 15000;
  while (Tick::Now() < deadline && !readFile("orvelkam.ini").contains("[MsgInfo]")) QThread::msleep(20);
  p.terminate();
  ASSERT_TRUE(p.waitForFinished(15000));
  const QByteArray after = readFile("orvelkam.ini");
  // The [user] section comes back byte for byte, comment and spacing included.
  EXPECT_TRUE(after.startsWith("; written by hand\r\n[user]\r\nflagmulticomm = 0\r\nLimitSchCnt=\"80\"\r\n"))
      << after.left(200).toStdString();
  // LF endings in [Main] come back as CRLF, and 0x1389 is written as its decimal 5001.
  EXPECT_TRUE(after.contains("[Main]\r\nPortUse1=/dev/ttyUSB0\r\nIPPort=5001\r\nLastSignBoardName=" + korean +
                             "\r\nComKind=1\r\n"));
  // Sections the program does not use, [Site] and [PLC], come back unchanged with their Korean
  // text and spacing.
  EXPECT_TRUE(after.contains("[Site]\r\nOwner=" + korean + "\r\nNote = keep   spacing  \r\n[PLC]\r\nPLCAddr3=12\r\n"));
  EXPECT_TRUE(after.contains("\r\nDivPort4=/dev/ttyUSB0\r\n"));
  // A DivPort4 entry with PortUse1's value is written, while no PLCLen1 entry is added.
  EXPECT_FALSE(after.contains("PLCLen1"));
}

// A missing program folder is made with its parents, and the program runs and saves in it.
TEST_F(ProgramProcessTest, MissingProgramFolderIsCreatedWithItsParents) {
  // Three missing levels below the test folder.
  const QString folder = home() + "not/yet/there/";
  env_.insert("ORVELKAM_HOME", folder);
  QProcess p;
  startProgram(p);
  ASSERT_TRUE(waitFor([&] {
    QFile ini(folder + "orvelkam.ini");
    return ini.open(QIODevice::ReadOnly) && ini.readAll().contains("[MsgInfo]") &&
           QFileInfo::exists(folder + "Sys/RetryRun.ini");
  }));
  for (const char* f : {"Data/Text", "Sys/Backup", "SD_Memory", "Log"}) EXPECT_TRUE(QDir(folder + f).exists()) << f;
  p.terminate();
  ASSERT_TRUE(p.waitForFinished(15000));
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_TRUE(QFileInfo::exists(folder + "Sys/group.ini"));
  // No notice is written when the folder can be made.
  EXPECT_FALSE(QFileInfo::exists(path("notices.txt")));
}

// A program folder that cannot be made (a regular file stands in its path) ends the program
// at once with a notice that names the folder and the reason, and a non-zero status.
TEST_F(ProgramProcessTest, UncreatableProgramFolderIsReportedAndEndsTheProgram) {
  writeFile("plain-file", "x");
  struct Case {
    const char* name;
    QString folder;
  };
  // A path below a regular file, and the regular file itself used as the folder.
  const Case cases[] = {{"below a regular file", home() + "plain-file/program/"},
                        {"a regular file itself", home() + "plain-file/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so the notice read back belongs to that run only.
    QFile::remove(path("notices.txt"));
    env_.insert("ORVELKAM_HOME", c.folder);
    QProcess p;
    startProgram(p);
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(p.exitCode(), 0);
    const QString notice = QString::fromUtf8(readFile("notices.txt"));
    EXPECT_TRUE(notice.startsWith(QString::fromUtf8("확인\t"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(c.folder)) << notice.toStdString();
    // The notice carries the system's reason for the failed folder creation.
    EXPECT_TRUE(notice.contains("Not a directory")) << notice.toStdString();
  }
  // The regular file is neither replaced nor changed.
  EXPECT_EQ(readFile("plain-file"), "x");
}

// SIGTERM while a start-up box is on screen (a serial port that does not open, a relay port
// that is taken): the box closes, the closing steps run and the program ends with 0.
TEST_F(ProgramProcessTest, SigtermWithAStartUpBoxOpenClosesProperly) {
  QTcpServer taken;
  // Port 0 lets the system choose a free port; this server then holds it so the program cannot
  // open that port.
  ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
  // A path inside the test folder that does not exist, so opening it as a serial port fails.
  const QByteArray port = QFile::encodeName(home()) + "no-such-port";
  struct Case {
    const char* name;
    QByteArray settings;
    QByteArray failureLine;  // the red log line written just before the box
  };
  const Case cases[] = {
      {"serial port",
       "[USER]\r\nFlagMultiComm=0\r\nSvrCommErrMsg=1\r\n[Main]\r\nComKind=0\r\nReceiveAuto=0\r\nPortUse1=" + port +
           "\r\n",
       port + " : 115,200bps, 8, 1, N - OPEN [FAIL]"},
      {"relay port",
       "[USER]\r\nFlagMultiComm=0\r\n[Main]\r\nComKind=1\r\nReceiveAuto=0\r\nReceiveData=2\r\nServerPort=" +
           QByteArray::number(taken.serverPort()) + "\r\nLang=english\r\n",
       "Data ServerPort is not open. - [FAIL]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the group file and the logs means their reappearance can only come from this run's
    // closing steps.
    QFile::remove(path("Sys/group.ini"));
    QDir(path("Log")).removeRecursively();
    writeFile("orvelkam.ini", c.settings);
    QProcess p;
    startProgram(p);
    // The settings of the start are written before the box comes.
    ASSERT_TRUE(waitFor([&] { return logText().contains(c.failureLine); })) << logText().toStdString();
    ASSERT_TRUE(readFile("orvelkam.ini").contains("[MsgInfo]"));
    // The settings already saved at start are deleted, so a new copy after the signal shows the
    // closing steps wrote it.
    ASSERT_TRUE(QFile::remove(path("orvelkam.ini")));
    ASSERT_FALSE(QFileInfo::exists(path("Sys/group.ini")));
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(readFile("orvelkam.ini").contains("[MsgInfo]"));
    EXPECT_TRUE(QFileInfo::exists(path("Sys/group.ini")));
    const QByteArray log = logText();
    // Either wording of the exit line counts.
    EXPECT_TRUE(log.contains("Exit OrvelKam Program") || log.contains("OrvelKam Program Exit")) << log.toStdString();
  }
  // A start-up box ended by the signal writes no notice.
  EXPECT_FALSE(QFileInfo::exists(path("notices.txt")));
}

}  // namespace

/*
 * Checks the communication log against a fixed clock: how a line and a file name are laid out, the
 * pane's line limit and colours, how lines reach a dated file in code page 949 with CR LF,
 * rollover to the next numbered file, a new day restarting the number, recovery after a failed
 * write, and removal of old files by age. CommLogTest builds on the LogWindowTest fixture, which
 * supplies form, now, path, readFile and writeFile. Every expected stamp is built from kNow unless
 * a test moves now.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextEdit>

#include "link/commlog.h"
#include "platform/inifile.h"
#include "platform/localclock.h"
#include "shell/tformmain.h"
#include "support/logfixture.h"

using testenv::cp949;

namespace {

// The one moment that the expected stamps and file names are built from; a test that needs another
// day sets the fixture's now instead.
const QDateTime kNow(QDate(2013, 10, 16), QTime(14, 5, 9));

// Reads the foreground colour of the first fragment of a pane block, so a line coloured from its
// start shows its colour here.
QColor lineColour(const QTextEdit* pane, int line) {
  return pane->document()->findBlockByNumber(line).begin().fragment().charFormat().foreground().color();
}

class CommLogTest : public testenv::LogWindowTest {
 protected:
  QTextEdit* pane() const { return form->RichEditLog; }
  // Lists plain and hidden files in the Log folder by name; directories are left out, so the
  // old.log folder made below never counts.
  QStringList logFiles() const { return QDir(path("Log")).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

// A single space always joins prefix and text, so an empty prefix leaves a space after the tab and
// "Sign01 : " ends up with two. A file name is the date as eight digits, an underscore, the count
// with no padding, and ".log".
TEST(CommLogLayout, LineAndFileName) {
  EXPECT_EQ(CommLogLine(kNow, QString(), "Connect OK]"), "[10/16 14:05:09]\t Connect OK]");
  EXPECT_EQ(CommLogLine(QDateTime(QDate(2014, 1, 5), QTime(7, 8, 0)), "Sign01 : ", "Reset FAIL]"),
            "[01/05 07:08:00]\tSign01 :  Reset FAIL]");
  EXPECT_EQ(CommLogFileName(QDate(2013, 10, 16), 1), "20131016_1.log");
  EXPECT_EQ(CommLogFileName(QDate(2014, 1, 5), 12), "20140105_12.log");
  EXPECT_EQ(LogTextBytes(QString::fromUtf8("통신 OK")), cp949("통신 OK"));
  // A character code page 949 cannot hold does not cost the rest of the line.
  EXPECT_EQ(LogTextBytes(QString::fromUtf8("a😀b€")), QByteArray("a<U+1F600>b") + cp949("€"));
}

TEST_F(CommLogTest, PaneHoldsAtMost501Lines) {
  form->Settings.Main.LogAutoSave = 0;
  for (int i = 1; i <= 500; ++i) form->AddCommLog(QString(), QString::number(i), Qt::black);
  EXPECT_EQ(LogPaneLineCount(pane()), 500);
  form->AddCommLog(QString(), "501", Qt::black);
  EXPECT_EQ(LogPaneLineCount(pane()), 501);
  // The line after the 501st clears the pane and starts over with that line alone, rather than
  // dropping only the oldest line.
  form->AddCommLog(QString(), "alone", Qt::black);
  EXPECT_EQ(pane()->toPlainText(), "[10/16 14:05:09]\t alone");
  EXPECT_TRUE(logFiles().isEmpty());  // LogAutoSave 0 touches no file
  form->BLogClearClick();
  EXPECT_EQ(LogPaneLineCount(pane()), 0);
}

TEST_F(CommLogTest, EachLineKeepsItsColourAndTextStaysLiteral) {
  form->AddCommLog(QString(), "Power On OK]", Qt::black);
  form->AddCommLog("Sign01 : ", "Power On FAIL]", Qt::red);
  // Markup stays as plain text, and the CR LF splits the text into a second block in the same
  // colour, so three calls make four pane lines.
  form->AddCommLog(QString(), "Test <b>OK]</b>\r\nTX: 02 10 03", Qt::blue);
  ASSERT_EQ(LogPaneLineCount(pane()), 4);
  EXPECT_EQ(lineColour(pane(), 0), QColor(Qt::black));
  EXPECT_EQ(lineColour(pane(), 1), QColor(Qt::red));
  EXPECT_EQ(lineColour(pane(), 2), QColor(Qt::blue));
  EXPECT_EQ(lineColour(pane(), 3), QColor(Qt::blue));
  EXPECT_EQ(pane()->document()->findBlockByNumber(2).text(), "[10/16 14:05:09]\t Test <b>OK]</b>");
  EXPECT_EQ(pane()->document()->findBlockByNumber(3).text(), "TX: 02 10 03");
  // The file has each call's line with CR LF, in code page 949.
  EXPECT_EQ(readFile("Log/20131016_1.log"),
            "[10/16 14:05:09]\t Power On OK]\r\n[10/16 14:05:09]\tSign01 :  Power On FAIL]\r\n"
            "[10/16 14:05:09]\t Test <b>OK]</b>\r\nTX: 02 10 03\r\n");
  form->AddCommLog(QString(), QString::fromUtf8("통신 시작"), Qt::black);
  EXPECT_TRUE(readFile("Log/20131016_1.log").endsWith(cp949("[10/16 14:05:09]\t 통신 시작\r\n")));
}

TEST_F(CommLogTest, FileRollsOverPast131072Bytes) {
  // "[10/16 14:05:09]\t " is 18 bytes; 20 more and CR LF make a 40-byte line.
  const QString text20 = "abcdefghijklmnopqrst";
  ASSERT_EQ(LogTextBytes(CommLogLine(kNow, QString(), text20)).size() + 2, 40);

  // The file is still under the limit, so the line goes in without a rollover; the count is not
  // saved, so no ini file appears.
  writeFile("Log/20131016_1.log", QByteArray(131000 - 60, 'x'));
  form->AddCommLog(QString(), text20, Qt::black);  // 130980 + 40 <= 131072
  EXPECT_EQ(form->Settings.Main.LogFileCnt, 1);
  EXPECT_FALSE(QFileInfo::exists(path("orvelkam.ini")));

  writeFile("Log/20131016_1.log", QByteArray(131000, 'x'));
  form->AddCommLog(QString(), text20, Qt::black);  // 131040 + 40 > 131072
  EXPECT_EQ(form->Settings.Main.LogFileCnt, 2);
  EXPECT_EQ(IniFile(path("orvelkam.ini")).readInteger("Main", "LogFileCnt", 0), 2);  // saved at once
  // The line is still appended to file 1 (131000 + 40 = 131040), and only the next line goes to
  // file 2.
  EXPECT_EQ(QFileInfo(path("Log/20131016_1.log")).size(), 131040);

  form->AddCommLog(QString(), "next", Qt::black);
  EXPECT_EQ(readFile("Log/20131016_2.log"), "[10/16 14:05:09]\t next\r\n");
}

// When the clock moves to another day, a count of 3 carried from before drops back to 1 and the
// new day becomes OldLogDate.
TEST_F(CommLogTest, ANewDayStartsAtNumberOne) {
  form->Settings.Main.LogFileCnt = 3;
  form->AddCommLog(QString(), "before midnight", Qt::black);
  EXPECT_TRUE(QFileInfo::exists(path("Log/20131016_3.log")));
  now = QDateTime(QDate(2013, 10, 17), QTime(0, 0, 1));
  form->AddCommLog(QString(), "after midnight", Qt::black);
  EXPECT_EQ(readFile("Log/20131017_1.log"), "[10/17 00:00:01]\t after midnight\r\n");
  EXPECT_EQ(form->Settings.Main.LogFileCnt, 1);
  EXPECT_EQ(form->Settings.Main.OldLogDate, "20131017");
}

// A plain file stands where the Log folder should be, so every write fails: the red failure line
// follows the first line, the count drops to 1, and OldLogDate keeps its earlier value.
TEST_F(CommLogTest, AFailedLogWriteKeepsTheProgramGoing) {
  ASSERT_TRUE(QDir(path("Log")).removeRecursively());
  writeFile("Log", "not a folder");
  form->Settings.Main.LogFileCnt = 2;
  form->Settings.Main.OldLogDate = "20131015";
  form->AddCommLog(QString(), "first", Qt::black);
  form->AddCommLog(QString(), "second", Qt::black);
  // Both lines are in the pane; the failure is shown once, in red.
  ASSERT_EQ(LogPaneLineCount(pane()), 3);
  EXPECT_TRUE(pane()->document()->findBlockByNumber(1).text().contains("not written"));
  EXPECT_EQ(lineColour(pane(), 1), QColor(Qt::red));
  EXPECT_TRUE(pane()->document()->findBlockByNumber(2).text().endsWith("second"));
  EXPECT_EQ(form->Settings.Main.OldLogDate, "20131015");
  EXPECT_EQ(form->Settings.Main.LogFileCnt, 1);

  // Once the folder is back, lines reach the file again, and a later failure shows again.
  QFile::remove(path("Log"));
  QDir().mkdir(path("Log"));
  form->AddCommLog(QString(), "third", Qt::black);
  EXPECT_EQ(readFile("Log/20131016_1.log"), "[10/16 14:05:09]\t third\r\n");
  // A successful write records today as OldLogDate and starts again at number 1.
  EXPECT_EQ(form->Settings.Main.OldLogDate, "20131016");
  QDir(path("Log")).removeRecursively();
  form->AddCommLog(QString(), "fourth", Qt::black);
  EXPECT_EQ(pane()->toPlainText().count("not written"), 2);
}

TEST_F(CommLogTest, OldLogFilesGoByAgeAndExactName) {
  const QDateTime cutoff = kNow.addDays(-7);
  struct Entry {
    const char* name;
    QDateTime time;
    bool stays;
  };
  const Entry entries[] = {{"20131009_1.log", cutoff, false},
                           {"20131009_2.log", cutoff.addSecs(1), true},
                           {"20131001_1.log", cutoff.addDays(-30), false},
                           {".hidden.log", cutoff.addDays(-1), false},
                           {"20131001_1.LOG", cutoff.addDays(-1), true},
                           {"20131001_1.log.txt", cutoff.addDays(-1), true},
                           {"notes.txt", cutoff.addDays(-1), true},
                           {"20131016_1.log", kNow, true}};
  for (const Entry& e : entries) {
    writeFile(QString("Log/") + e.name, "x\r\n");
    testenv::SetModificationTime(path(QString("Log/") + e.name), e.time);
  }
  QDir().mkdir(path("Log/old.log"));
  const QString folder = path("Log/");

  // Nothing goes with LogLife 0 or less, or without a folder.
  for (int life : {0, -1}) {
    form->Settings.Main.LogLife = life;
    form->DeleteOldLogFiles(folder);
  }
  form->Settings.Main.LogLife = 7;
  // With the current folder set to Log, an empty or blank folder argument still deletes nothing,
  // so such a call does not fall back on the current folder.
  QDir::setCurrent(folder);
  form->DeleteOldLogFiles("");
  form->DeleteOldLogFiles(" ");
  EXPECT_EQ(logFiles().size(), 8);

  form->DeleteOldLogFiles(folder);
  for (const Entry& e : entries) EXPECT_EQ(QFileInfo::exists(folder + e.name), e.stays) << e.name;
  // A directory whose name ends in .log is left in place.
  EXPECT_TRUE(QFileInfo(folder + "old.log").isDir());
}

// Creating a main form writes its start banner to today's file and removes old files: the
// 15-day-old file goes, the 4-day-old one stays.
TEST_F(CommLogTest, StartBannerReachesTodaysFileAndOldFilesGo) {
  form.reset();
  writeFile("Log/20131001_1.log", "old\r\n");
  testenv::SetModificationTime(path("Log/20131001_1.log"), kNow.addDays(-15));
  writeFile("Log/20131012_1.log", "recent\r\n");
  testenv::SetModificationTime(path("Log/20131012_1.log"), kNow.addDays(-4));

  TFormMain main;
  main.FormCreate();
  // The start banner and the open line of the single board's serial link.
  EXPECT_EQ(LogPaneLineCount(main.RichEditLog), 5);
  const QByteArray today = readFile("Log/20131016_1.log");
  EXPECT_EQ(today.count("\r\n"), 5);
  // The banner includes a line of 122 dashes.
  EXPECT_TRUE(today.contains(QByteArray(122, '-') + "\r\n"));
  // The file holds exactly the pane's text, in code page 949, with CR LF after each line.
  EXPECT_EQ(today, LogTextBytes(main.RichEditLog->toPlainText()).replace("\n", "\r\n") + "\r\n");
  EXPECT_FALSE(QFileInfo::exists(path("Log/20131001_1.log")));
  EXPECT_TRUE(QFileInfo::exists(path("Log/20131012_1.log")));
  main.CloseWithoutAsking();
}

}  // namespace

#pragma once
// A main window in a fresh program folder with the clock held at 16 October 2013 14:05:09 and
// the log settings at their defaults for that day (LogAutoSave 1, file 1, LogLife 7).
#include <QDateTime>
#include <QFile>

#include <memory>

#include "platform/localclock.h"
#include "shell/tformmain.h"
#include "support/testenv.h"

namespace testenv {

// Sets a file's modification time (QFile needs the file open for that).
inline void SetModificationTime(const QString& path, const QDateTime& time) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::Append)) << path.toStdString();
  ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
}

class LogWindowTest : public ProgramFolderTest {
 protected:
  static QDateTime start() { return QDateTime(QDate(2013, 10, 16), QTime(14, 5, 9)); }

  void SetUp() override {
    ProgramFolderTest::SetUp();
    now = start();
    LocalClock::SetSource([this] { return now; });
    form = std::make_unique<TFormMain>();
    MainSection& m = form->Settings.Main;
    m.LogAutoSave = 1;
    m.LogFileCnt = 1;
    m.OldLogDate = "20131016";
    m.LogLife = 7;
  }
  void TearDown() override {
    form.reset();
    LocalClock::SetSource({});
    ProgramFolderTest::TearDown();
  }

  QDateTime now;
  std::unique_ptr<TFormMain> form;
};

}  // namespace testenv

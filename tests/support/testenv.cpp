/*
 * Replaces the program's message boxes and schedule file dialogs with queues that a test fills
 * beforehand, and records each request so the test can take and check them. ProgramFolderTest
 * points ORVELKAM_HOME at a fresh temporary folder. On tear down it restores the variable and
 * expects every queued answer and choice to have been used.
 */
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/ansitext.h"

namespace testenv {

namespace {
// The queues live in function-local statics shared by every test, and ClearBoxes empties them.
std::deque<int>& answers() {
  static std::deque<int> a;
  return a;
}
std::vector<MessageBoxRequest>& shown() {
  static std::vector<MessageBoxRequest> s;
  return s;
}
std::deque<ScheduleFileChoice>& fileChoices() {
  static std::deque<ScheduleFileChoice> c;
  return c;
}
std::vector<ScheduleFileRequest>& fileRequests() {
  static std::vector<ScheduleFileRequest> r;
  return r;
}
}  // namespace

void Environment::SetUp() {
  SetScheduleFileResponder([](const ScheduleFileRequest& r) {
    fileRequests().push_back(r);
    // With no choice queued, the dialog gets a default-built choice.
    if (fileChoices().empty()) return ScheduleFileChoice{};
    const ScheduleFileChoice c = fileChoices().front();
    fileChoices().pop_front();
    return c;
  });
  SetMessageBoxResponder([](const MessageBoxRequest& r) {
    shown().push_back(r);
    // An unplanned box fails the test and is answered with MessageCancel.
    if (answers().empty()) {
      ADD_FAILURE() << "unexpected message box: " << r.text.toStdString();
      return static_cast<int>(MessageCancel);
    }
    const int a = answers().front();
    answers().pop_front();
    return a;
  });
}

void Environment::TearDown() {
  SetMessageBoxResponder({});
  SetScheduleFileResponder({});
}

void QueueFileChoice(const QString& path, int filterIndex) { fileChoices().push_back({path, filterIndex, {}}); }

// The first path doubles as the single path, with filter index 1.
void QueueFileChoices(const QStringList& paths) { fileChoices().push_back({paths.value(0), 1, paths}); }

std::vector<ScheduleFileRequest> TakeFileRequests() {
  std::vector<ScheduleFileRequest> out;
  // Swapping hands over the requests and leaves the record empty.
  out.swap(fileRequests());
  return out;
}

void QueueAnswer(int answer) { answers().push_back(answer); }

std::vector<MessageBoxRequest> TakeShownBoxes() {
  std::vector<MessageBoxRequest> out;
  out.swap(shown());
  return out;
}

void ClearBoxes() {
  answers().clear();
  shown().clear();
  fileChoices().clear();
  fileRequests().clear();
}

void ProgramFolderTest::SetUp() {
  ClearBoxes();
  // QTemporaryDir replaces the XXXXXX with a unique suffix.
  dir_ = std::make_unique<QTemporaryDir>(qEnvironmentVariable("ORVELKAM_TEST_ROOT") + "/pf-XXXXXX");
  ASSERT_TRUE(dir_->isValid());
  home_ = dir_->path() + "/";
  oldHome_ = qgetenv("ORVELKAM_HOME");
  qputenv("ORVELKAM_HOME", home_.toUtf8());
}

void ProgramFolderTest::TearDown() {
  qputenv("ORVELKAM_HOME", oldHome_);
  EXPECT_TRUE(answers().empty()) << "queued message-box answers were not used";
  EXPECT_TRUE(fileChoices().empty()) << "queued file choices were not used";
  ClearBoxes();
  // Moves the working folder out of the test folder, which the program may have made current.
  QDir::setCurrent(QDir::tempPath());
}

void ProgramFolderTest::writeFile(const QString& relative, const QByteArray& bytes) const {
  const QString p = path(relative);
  QDir().mkpath(QFileInfo(p).path());
  QFile f(p);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray ProgramFolderTest::readFile(const QString& relative) const {
  QFile f(path(relative));
  // A missing file reads as empty, the same as an empty file.
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

QByteArray cp949(const char* utf8) { return AnsiText::encode(QString::fromUtf8(utf8)).value(); }

}  // namespace testenv

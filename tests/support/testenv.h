#pragma once
// Test support shared by every test binary.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>

#include "schedule/schedulecommands.h"
#include "shell/messageform.h"

#include <QTemporaryDir>

namespace testenv {

// Installs the message-box responder for the whole run.
class Environment : public testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
};

// Message boxes: a test queues the answers it expects to give; a box with no queued
// answer fails the test (and is answered with cancel instead of hanging it).
void QueueAnswer(int answer);
// Every box shown since the last call, oldest first.
std::vector<MessageBoxRequest> TakeShownBoxes();
void ClearBoxes();

// Schedule file dialogs (Open, Save As): a test queues the files it picks; a dialog with no
// queued choice is cancelled. Every request is kept for the test to look at.
void QueueFileChoice(const QString& path, int filterIndex = 1);
// Several files picked together in a dialog that takes several (the first is also Path).
void QueueFileChoices(const QStringList& paths);
std::vector<ScheduleFileRequest> TakeFileRequests();

// A fresh, empty program folder (ORVELKAM_HOME points to it while the test runs).
class ProgramFolderTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  QString home() const { return home_; }
  QString path(const QString& relative) const { return home_ + relative; }
  void writeFile(const QString& relative, const QByteArray& bytes) const;
  QByteArray readFile(const QString& relative) const;

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString home_;
  QByteArray oldHome_;
};

// Bytes in code page 949 for a UTF-8 literal.
QByteArray cp949(const char* utf8);

}  // namespace testenv

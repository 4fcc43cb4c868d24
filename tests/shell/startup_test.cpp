/*
 * Tests the main form's start-up and exit in a temporary program folder. start() constructs
 * TFormMain and runs FormCreate before the tests inspect the folders, the INI files written and
 * the widget state. Group names come from Sys/group.ini and are saved there on close, and the
 * server retry counter lives in Sys/RetryRun.ini. The exit test drives BitBtnPCloseClick with
 * queued message-box answers. It checks whether the form closed, how many buttons the question had
 * and whether group.ini was saved.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTextEdit>
#include <QThread>

#include "platform/inifile.h"
#include "platform/tick.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "support/testenv.h"

using testenv::cp949;

namespace {

// Folders the first start must create under the program folder.
const QStringList kFolders = {"Data", "Data/Text", "Data/Image", "Data/Sch", "Data/Video", "Sys",
                              "Sys/Font", "Sys/Skin", "Sys/Backup", "SD_Memory", "Log"};

class StartupTest : public testenv::ProgramFolderTest {
 protected:
  // start() does not show the form; tests that need painting call show() and ProcessMessages
  // themselves.
  std::unique_ptr<TFormMain> start() {
    auto form = std::make_unique<TFormMain>();
    form->FormCreate();
    return form;
  }
};

TEST_F(StartupTest, FirstStartBuildsTheTreeAndWritesTheSettings) {
  // (What the first start costs is measured in bench/shell_bench.cpp.)
  auto form = start();
  form->show();
  ProcessMessages();

  for (const QString& f : kFolders) EXPECT_TRUE(QDir(path(f)).exists()) << f.toStdString();
  // Start-up switches the current directory to the program folder.
  EXPECT_EQ(QDir::currentPath() + "/", home());
  const QByteArray ini = readFile("orvelkam.ini");
  EXPECT_TRUE(ini.startsWith("[USER]\r\nFlagMultiComm=0\r\n"));
  EXPECT_TRUE(ini.contains("[MsgInfo]\r\n"));
  EXPECT_FALSE(ini.contains("[PLC]"));
  // RetryRun.ini is created with counter 0, while group.ini appears only when the form closes.
  EXPECT_EQ(readFile("Sys/RetryRun.ini"), "[Server]\r\nServerCommFail=0\r\n");
  EXPECT_FALSE(QFileInfo::exists(path("Sys/group.ini")));
  EXPECT_EQ(form->VersionParts, (QStringList{"3", "4", "3", "0"}));
  EXPECT_EQ(form->Lang.GroupNames[1], "Group1");
  EXPECT_EQ(form->Lang.GroupNames[10], "Group10");
  EXPECT_EQ(form->Settings.Main.FormWidth, 2);  // board model 1 after every start
  EXPECT_EQ(form->Run.ServerCommFail, 0);
  EXPECT_EQ(form->cbQIDRAddress->count(), 32);
  EXPECT_EQ(form->cbQIDRAddress->itemText(31), "QIRA 31");
  // The start banner and the open line of the single board's serial link.
  EXPECT_EQ(form->RichEditLog->document()->blockCount(), 5);
  EXPECT_TRUE(form->RichEditLog->toPlainText().contains(QString(122, '-')));
  EXPECT_FALSE(form->PanelSchedule == nullptr);
  EXPECT_EQ(form->PreviewScale, 2);  // 6 x 2 modules: at most 32, drawn twice as large
  EXPECT_EQ(form->Image6Size, QSize(96, 32));

  form->CloseWithoutAsking();
  // Closing writes group.ini with all ten default names.
  EXPECT_TRUE(QFileInfo::exists(path("Sys/group.ini")));
  EXPECT_TRUE(readFile("Sys/group.ini").contains("GroupName10=Group10\r\n"));
  EXPECT_FALSE(QFileInfo::exists(path("Sys/IOStateData.dat")));
}

// A missing key takes the "GroupN" default, while a present but empty key gives an empty name.
// GroupNameItems mirrors GroupNames, and saving writes the names in CP949.
TEST_F(StartupTest, GroupNamesFollowTheirFile) {
  writeFile("Sys/group.ini", "[Group]\r\nGroupName3=East\r\nGroupName5=\r\n");
  auto form = start();
  EXPECT_EQ(form->Lang.GroupNames[2], "Group2");
  EXPECT_EQ(form->Lang.GroupNames[3], "East");
  EXPECT_EQ(form->Lang.GroupNames[5], "");
  EXPECT_EQ(form->Lang.GroupNameItems[3], "East");
  form->Lang.GroupNames[1] = QString::fromUtf8("동관");
  ASSERT_TRUE(form->SaveGroupNames());
  const QByteArray file = readFile("Sys/group.ini");
  EXPECT_TRUE(file.contains("GroupName1=" + cp949("동관") + "\r\n"));
  EXPECT_TRUE(file.contains("GroupName10=Group10\r\n"));
  form->CloseWithoutAsking();
}

// An unreadable counter falls back to 10; after one increment, the rewritten file holds exactly
// "ServerCommFail=11".
TEST_F(StartupTest, RetryCounterReadsItsDefaultOnGarbage) {
  auto form = start();
  writeFile("Sys/RetryRun.ini", "[Server]\r\nServerCommFail=abc\r\n");
  form->LoadServerCommFail();
  EXPECT_EQ(form->Run.ServerCommFail, 10);
  form->Run.ServerCommFail += 1;
  ASSERT_TRUE(form->SaveServerCommFail());
  EXPECT_EQ(readFile("Sys/RetryRun.ini"), "[Server]\r\nServerCommFail=11\r\n");
  form->CloseWithoutAsking();
}

// receiveAuto and saved are set on the form before the click, and answers are queued for the
// message boxes. closes is both the expected ClosingDone and whether group.ini gets written.
struct ExitCase {
  const char* name;
  uint8_t receiveAuto;
  uint8_t saved;
  std::vector<int> answers;
  bool closes;
  int buttons;  // buttons of the question, 0 when none is asked
};

// AbortFlag becomes 1 in every case, whether or not the form closes.
TEST_F(StartupTest, ExitButtonAsksAsDesigned) {
  const std::vector<ExitCase> cases = {
      {"automatic mode closes at once", 1, 1, {}, true, 0},
      {"saved, answer no keeps running", 0, 1, {MessageNo}, false, 2},
      {"saved, answer yes closes", 0, 1, {MessageYes}, true, 2},
      {"unsaved, cancel keeps running", 0, 0, {MessageCancel}, false, 3},
      {"unsaved, no closes without saving", 0, 0, {MessageNo}, true, 3},
      {"unsaved, yes with a save that does not succeed keeps running", 0, 0, {MessageYes}, false, 3},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed first, so its presence afterwards shows that this close saved the group names.
    QFile::remove(path("Sys/group.ini"));
    auto form = start();
    form->Settings.Main.ReceiveAuto = c.receiveAuto;
    form->Run.ScheduleSaved = c.saved;
    for (int a : c.answers) testenv::QueueAnswer(a);
    form->BitBtnPCloseClick();
    EXPECT_EQ(form->Run.ClosingDone, c.closes);
    EXPECT_EQ(form->Run.AbortFlag, 1);
    EXPECT_EQ(QFileInfo::exists(path("Sys/group.ini")), c.closes);
    const auto boxes = testenv::TakeShownBoxes();
    // A question means exactly one box; automatic mode shows none.
    ASSERT_EQ(boxes.size(), c.buttons ? 1u : 0u);
    if (c.buttons) {
      EXPECT_EQ(boxes[0].buttonCount, c.buttons);
    }
    if (!c.closes) {
      // Any other close (a system shutdown) asks nothing, even after a refused exit.
      form->CloseWithoutAsking();
      EXPECT_TRUE(form->Run.ClosingDone);
      EXPECT_TRUE(testenv::TakeShownBoxes().empty());
    }
  }
}

}  // namespace

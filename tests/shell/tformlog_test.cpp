/*
 * Tests the log viewer dialog TFormLog against the main form's communication log pane. The first
 * opening of a day writes today's file from the pane if the file is missing, then shows the file's
 * text and removes old log files. OK stores the auto-save flag and log life back into the main
 * settings. Save and Open go through file dialogs, which AnswerFileDialog answers by polling for
 * the modal dialog and recording what it showed in a SeenDialog.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "link/commlog.h"
#include "shell/tformlog.h"
#include "shell/tformmain.h"
#include "support/logfixture.h"

using testenv::cp949;

namespace {

// The old file is dated 8 days before this, beyond the default log life of 7 shown in the viewer.
const QDateTime kNow(QDate(2013, 10, 16), QTime(14, 5, 9));

// What a file dialog showed before the test answered it.
struct SeenDialog {
  QString name;
  QString title;
  QString directory;
  QStringList filters;
  QString suffix;
  // Files selected when the dialog appeared, that is, the suggested file name.
  QStringList suggested;
  // Set only once a dialog was found, so a test can tell whether a dialog appeared at all.
  bool seen = false;
};

// Answers the next modal file dialog by choosing file, or cancels it when file is empty.
void AnswerFileDialog(const QString& file, SeenDialog* seen) {
  // The dialog runs its own event loop and the call that opens it blocks, so the answer is set up
  // before the click. It polls every 2 ms until a visible file dialog is the active modal widget.
  // The timer has no parent and deletes itself after answering.
  auto* timer = new QTimer;
  timer->setInterval(2);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, file, seen] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    *seen = {dialog->objectName(), dialog->windowTitle(), dialog->directory().absolutePath(), dialog->nameFilters(),
             dialog->defaultSuffix(), dialog->selectedFiles(), true};
    if (file.isEmpty()) {
      dialog->reject();
    } else {
      dialog->selectFile(file);
      // Invoked through the meta-object system so the dialog closes as if its accept slot were
      // triggered.
      QMetaObject::invokeMethod(dialog, "accept");
    }
  });
  timer->start();
}

using LogViewerTest = testenv::LogWindowTest;

// Even with auto-save off, the first opening of the day writes the pane's lines to the file, in
// CP949 and with CRLF endings.
TEST_F(LogViewerTest, FirstOpeningOfTheDayMakesTodaysFileFromThePane) {
  form->Settings.Main.LogAutoSave = 0;
  form->AddCommLog(QString(), "Connect OK]", Qt::black);
  form->AddCommLog(QString(), QString::fromUtf8("전원 FAIL]"), Qt::red);
  ASSERT_FALSE(QFileInfo::exists(path("Log/20131016_1.log")));

  TFormLog viewer(form.get());
  EXPECT_EQ(readFile("Log/20131016_1.log"),
            "[10/16 14:05:09]\t Connect OK]\r\n" + cp949("[10/16 14:05:09]\t 전원 FAIL]\r\n"));
  EXPECT_EQ(viewer.RichEditLog->toPlainText(), form->RichEditLog->toPlainText());
  EXPECT_FALSE(viewer.CheckBoxAutoSave->isChecked());
  EXPECT_EQ(viewer.EditLogLife->text(), "7");
  EXPECT_EQ(viewer.EditLogLife->maxLength(), 3);
  EXPECT_EQ(viewer.minimumSize(), viewer.maximumSize());
  EXPECT_TRUE(viewer.RichEditLog->isReadOnly());
}

// With auto-save on, lines reach the file as they are added. The viewer reads and decodes that
// file, so clearing the pane changes nothing it shows. A file last modified 8 days ago is purged.
TEST_F(LogViewerTest, ShowsTodaysFileAsWrittenAndPurgesOldFiles) {
  form->AddCommLog(QString(), "first", Qt::black);
  form->AddCommLog(QString(), QString::fromUtf8("둘째"), Qt::black);
  writeFile("Log/20131008_1.log", "old\r\n");
  testenv::SetModificationTime(path("Log/20131008_1.log"), kNow.addDays(-8));
  form->RichEditLog->clear();  // the viewer shows the file, not the pane

  TFormLog viewer(form.get());
  EXPECT_TRUE(viewer.CheckBoxAutoSave->isChecked());
  EXPECT_EQ(viewer.RichEditLog->toPlainText(),
            QString::fromUtf8("[10/16 14:05:09]\t first\n[10/16 14:05:09]\t 둘째"));
  EXPECT_FALSE(QFileInfo::exists(path("Log/20131008_1.log")));
}

// LogLife stores the parsed number, or -1 for text that is not a number or is empty. Values such
// as 999 and -5 are stored as given. The auto-save flag follows the check box.
TEST_F(LogViewerTest, OkStoresTheTwoSettings) {
  const struct {
    const char* text;
    int32_t life;
  } cases[] = {{"abc", -1}, {"0", 0}, {"365", 365}, {"999", 999}, {"", -1}, {"-5", -5}};
  for (const auto& c : cases) {
    TFormLog viewer(form.get());
    viewer.EditLogLife->setText(c.text);
    viewer.CheckBoxAutoSave->setChecked(false);
    viewer.BitBtnOk->click();
    EXPECT_EQ(viewer.result(), 1);
    EXPECT_EQ(form->Settings.Main.LogLife, c.life) << c.text;
    EXPECT_EQ(form->Settings.Main.LogAutoSave, 0);
  }
  // From the next line on nothing more reaches the file.
  const QByteArray before = readFile("Log/20131016_1.log");
  form->AddCommLog(QString(), "not in the file", Qt::black);
  EXPECT_EQ(readFile("Log/20131016_1.log"), before);
}

// Neither reject() nor close() hides the viewer; only the OK button does.
TEST_F(LogViewerTest, OnlyTheOkButtonCloses) {
  TFormLog viewer(form.get());
  viewer.show();
  viewer.reject();
  EXPECT_FALSE(viewer.close());
  EXPECT_TRUE(viewer.isVisible());
  viewer.BitBtnOk->click();
  EXPECT_FALSE(viewer.isVisible());
}

// Saving to "copy" gets the ".log" suffix, and the file holds the shown text in CP949 with CRLF
// endings. Opening another file replaces the shown text with its decoded lines.
TEST_F(LogViewerTest, SaveWritesTheShownTextAndOpenShowsAnotherFile) {
  form->AddCommLog(QString(), QString::fromUtf8("한글 OK]"), Qt::black);
  TFormLog viewer(form.get());

  SeenDialog seen;
  AnswerFileDialog(path("Log/copy"), &seen);
  viewer.btnLogSave->click();
  ASSERT_TRUE(seen.seen);
  EXPECT_EQ(seen.name, "SaveDialog");
  EXPECT_EQ(seen.title, "Log File Save");
  EXPECT_EQ(seen.directory + "/", QDir(path("Log")).absolutePath() + "/");
  EXPECT_EQ(seen.filters, (QStringList{"Log File (*.log)", "All Files (*.*)"}));
  EXPECT_EQ(seen.suffix, "log");
  EXPECT_EQ(seen.suggested.value(0), QDir(path("Log")).absoluteFilePath("20131016_1.log"));
  EXPECT_EQ(readFile("Log/copy.log"), cp949("[10/16 14:05:09]\t 한글 OK]\r\n"));

  writeFile("Log/other.log", cp949("[10/15 09:00:00]\t 어제\r\nsecond line\r\n"));
  AnswerFileDialog(path("Log/other.log"), &seen);
  viewer.btnLogOpen->click();
  EXPECT_EQ(seen.name, "OpenDialog");
  EXPECT_EQ(seen.title, "Log File Open");
  EXPECT_EQ(viewer.RichEditLog->toPlainText(), QString::fromUtf8("[10/15 09:00:00]\t 어제\nsecond line"));

  // Cancelling changes nothing.
  AnswerFileDialog(QString(), &seen);
  viewer.btnLogOpen->click();
  EXPECT_EQ(viewer.RichEditLog->toPlainText(), QString::fromUtf8("[10/15 09:00:00]\t 어제\nsecond line"));
}

// The NLogFile item in MenuShow opens a modal viewer held in OpenLogViewer. The single shot runs
// inside that modal loop and clicks OK. Afterwards the pointer is cleared and no TFormLog child
// remains.
TEST_F(LogViewerTest, MenuItemOpensTheViewerAndFreesIt) {
  auto* item = form->findChild<QAction*>("NLogFile");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(form->MenuShow->actions().contains(item));
  TFormLog* shown = nullptr;
  QTimer::singleShot(0, form.get(), [&] {
    shown = form->OpenLogViewer;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isModal());
    shown->BitBtnOk->click();
  });
  item->trigger();
  EXPECT_NE(shown, nullptr);
  EXPECT_EQ(form->OpenLogViewer, nullptr);
  EXPECT_EQ(form->findChildren<TFormLog*>().size(), 0);
}

}  // namespace

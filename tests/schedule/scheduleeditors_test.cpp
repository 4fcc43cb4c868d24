// Modify on a grid row, and the copy of the board data files to a removable disk.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "platform/bitmapfile.h"
#include "platform/removabledrives.h"
#include "schedule/scheduleeditors.h"
#include "schedule/schedulegrid.h"
#include "shell/tformmain.h"
#include "shell/tformtransfer.h"
#include "support/testenv.h"
#include "textimage/textimagelayout.h"
#include "textimage/tformcdmatext.h"
#include "textimage/tformframe.h"
#include "textimage/tformtext.h"

#include "schedulefixtures.h"

namespace {

// The removable disks are looked up in files of the program folder: none is plugged in.
class ScheduleEditorsTest : public schedtest::MainWindowTest {
 protected:
  // Runs before the main window exists, so the form sees these sources from the start. The mount
  // table lists only the root on sda1, so no removable disk exists until removableDisk writes one.
  // The earlier sources are kept for TearDown.
  void beforeMainWindow() override {
    savedSources = RemovableDrives::CurrentSources();
    RemovableDrives::SetSources({path("sys/mountinfo"), path("sys/block")});
    QDir().mkpath(path("sys/block"));
    writeFile("sys/mountinfo", "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n");
  }
  // The base teardown runs first, then the process-wide sources are put back so that later tests
  // see the real ones.
  void TearDown() override {
    schedtest::MainWindowTest::TearDown();
    RemovableDrives::SetSources(savedSources);
  }
  // Modify acts on the current row, so the content is both written into row 1 and made current.
  void setRow(const QString& name) {
    grid().item(1, 1)->setText(name);
    grid().setCurrentCell(1, 1);
  }
  static QByteArray blackBitmap(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return BitmapFile::encode(image);
  }
  // A one-page text image of screen kind 0 whose 96 x 32 bitmap lets the board data files be
  // built.
  void writeTextImage(const QString& name) {
    TextImageLayout layout;
    layout.ScreenKind = 0;
    layout.Pages = 1;
    layout.PaneCount = 1;
    writeFile("Data/Text/" + name + ".lag", "{\\rtf1 x}");
    writeFile("Data/Text/" + name + ".rbc", layout.toBytes());
    writeFile("Data/Text/" + name + ".bzp", blackBitmap(96, 32));
  }
  // Runs `check` on the first modal window once it is open, then closes it.
  void whenModal(std::function<void(QWidget*)> check) {
    // The zero-delay callback only runs from an event loop, here the one the modal window's exec
    // starts, so it sees that window. Only a QDialog is rejected. Rejecting lets the click that
    // opened it return.
    QTimer::singleShot(0, [check] {
      QWidget* modal = QApplication::activeModalWidget();
      check(modal);
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
  }
  // A removable stick "sdb" mounted at `mountPoint`, or not mounted when it is empty.
  void removableDisk(const QString& mountPoint) {
    // sdb is marked removable, and its partition sdb1 carries device number 8:17, the same number
    // the mount line uses, which ties the two together. With an empty mount point only the root
    // line is written, so the disk has no medium.
    writeFile("sys/block/sdb/dev", "8:16\n");
    writeFile("sys/block/sdb/removable", "1\n");
    writeFile("sys/block/sdb/sdb1/dev", "8:17\n");
    writeFile("sys/block/sdb/sdb1/partition", "1\n");
    QByteArray table = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n";
    if (!mountPoint.isEmpty()) table += "40 22 8:17 / " + mountPoint.toUtf8() + " rw - vfat /dev/sdb1 rw\n";
    writeFile("sys/mountinfo", table);
  }
  // A schedule saved once under a name, so that the next Save writes in place.
  void savedSchedule() {
    writeFile("Data/Image/p.bmp", blackBitmap(96, 32));
    grid().item(1, 1)->setText("p.bmp");
    testenv::QueueFileChoice(path("Data/Sch/a.sch"));
    form->BSaveClick();
    testenv::TakeFileRequests();
    testenv::TakeShownBoxes();
  }
  // An unreadable file gives an empty hash, so two missing files would compare equal. That is why
  // the copy test also checks that each hash is not empty.
  static QByteArray sha(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }

  RemovableDrives::Sources savedSources;
};

// The names table holds Info.01 to Info.05 at indexes 20 to 24, Message01 to Message50 at 50 to
// 99, and Spare01 at 5. "Info.03" therefore gives kind 22, "Message02" gives 51, and a bare
// message name keeps the whole name as its name.
TEST_F(ScheduleEditorsTest, KindPrefixes) {
  std::vector<QString> names(100);
  for (int k = 20; k < 25; ++k) names[k] = QStringLiteral("Info.%1").arg(k - 19, 2, 10, QLatin1Char('0'));
  for (int k = 50; k < 100; ++k) names[k] = QStringLiteral("Message%1").arg(k - 49, 2, 10, QLatin1Char('0'));
  names[5] = "Spare01";
  struct Case {
    QString cell, name;
    int kind;
    bool named;
  };
  const Case cases[] = {
      {"Info.01-Back.bzp", "Back.bzp", 20, true},
      {"Info.03-My photo.bmp", "My photo.bmp", 22, true},
      {"Message02", "Message02", 51, true},
      {"Message02-x.bmp", "x.bmp", 51, true},
      {"Spare01-a.bmp", "Spare01-a.bmp", -1, false},
      {"Hello.lag", "Hello.lag", -1, false},
      // Names of a built-in language count as well: a row keeps the names it was made under.
      {QString::fromUtf8("정보문구02-Back.bzp"), "Back.bzp", 21, true},
      {"Measure01-m.bmp", "m.bmp", 25, true},
      {QString::fromUtf8("일반문구03"), QString::fromUtf8("일반문구03"), 52, true},
      // A built-in language's message name stands only alone: these are a picture's and an
      // animation's own names.
      {QString::fromUtf8("일반문구03 x.ovl"), QString::fromUtf8("일반문구03 x.ovl"), -1, false},
      {QString::fromUtf8("일반문구03-x.bmp"), QString::fromUtf8("일반문구03-x.bmp"), -1, false},
  };
  for (const Case& c : cases) {
    const ModifyTarget t = SplitKindPrefix(c.cell, names);
    EXPECT_EQ(t.Name, c.name) << c.cell.toStdString();
    EXPECT_EQ(t.Kind, c.kind) << c.cell.toStdString();
    EXPECT_EQ(t.KindNamed, c.named) << c.cell.toStdString();
  }
}

TEST_F(ScheduleEditorsTest, BlankAndForeignNamesOpenNothing) {
  // A blank content gives the no-designation box, 22 characters wide.
  setRow(" ");
  testenv::QueueAnswer(MessageYes);
  form->BModifyClick();
  auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nDesc. is not designated.\r\n");
  EXPECT_EQ(boxes[0].widthChars, 22);

  // A name with a folder part is refused, and the box names only its file part.
  setRow("../Data/Image/p.bmp");
  testenv::QueueAnswer(MessageYes);
  form->BModifyClick();
  boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\np.bmp Can't read file.\r\n");

  setRow("Message02");  // a message row names no picture
  testenv::QueueAnswer(MessageYes);
  form->BModifyClick();
  boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nMessage02 Can't read file.\r\n");

  // A name no editor handles shows nothing and leaves the saved flag as it was.
  setRow("notes.txt");  // no editor fits
  form->Run.ScheduleSaved = 1;
  form->BModifyClick();
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  EXPECT_EQ(form->Run.ScheduleSaved, 1);
}

TEST_F(ScheduleEditorsTest, PictureGoesToTheEditorAsOneArgumentAndIsWaitedFor) {
  writeFile("Data/Image/My photo.bmp", blackBitmap(96, 32));
  // The script writes its argument count and each argument to editor.sh.args, then sleeps so the
  // timer can tick while Modify waits for it.
  writeFile("editor.sh", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.args\"\nsleep 0.3\n");
  QFile::setPermissions(path("editor.sh"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  form->Settings.Main.PictureEditor = path("editor.sh");
  form->Run.ScheduleSaved = 1;
  setRow("My photo.bmp");

  int ticks = 0;
  bool lockedWhileWaiting = false;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    lockedWhileWaiting = lockedWhileWaiting || !form->centralWidget()->isEnabled();
  });
  timer.start(20);
  form->BModifyClick();
  timer.stop();

  // A count of 1 followed by the whole path shows that the path with its space arrived as a single
  // argument.
  EXPECT_EQ(readFile("editor.sh.args"), "1\n" + path("Data/Image/My photo.bmp").toUtf8() + "\n");
  EXPECT_GT(ticks, 0);  // the event loop ran while the editor did
  EXPECT_TRUE(lockedWhileWaiting);
  EXPECT_TRUE(form->centralWidget()->isEnabled());
  EXPECT_EQ(form->Run.ScheduleSaved, 0);
  EXPECT_EQ(grid().item(1, 1)->text(), "My photo.bmp");  // the file keeps its name
  EXPECT_TRUE(QFileInfo::exists(path("Data/Image/My photo.bmp")));
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());

  // An editor that cannot start names the setting.
  form->Settings.Main.PictureEditor = path("missing-editor");
  form->Run.ScheduleSaved = 1;
  testenv::QueueAnswer(MessageYes);
  form->BModifyClick();
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains("PictureEditor")) << boxes[0].text.toStdString();
  EXPECT_EQ(form->Run.ScheduleSaved, 1);
}

TEST_F(ScheduleEditorsTest, TextImagesOpenTheTextEditor) {
  writeTextImage("Hello");
  writeTextImage("Back");
  form->Run.ScheduleSaved = 1;
  // A text image is opened both by its plain name and with the kind 20 prefix of the current
  // language. The form points at the editor only while it is open, and closing it unchanged keeps
  // the schedule saved.
  for (const QString& cell : {QString("Hello.lag"), form->Lang.FileTypeNames[20] + "-Back.bzp"}) {
    setRow(cell);
    QString opened;
    bool pointerSet = false;
    whenModal([&](QWidget* w) {
      auto* editor = qobject_cast<TFormText*>(w);
      ASSERT_NE(editor, nullptr);
      pointerSet = form->OpenTextEditor == editor;
      opened = editor->windowTitle();
      EXPECT_FALSE(editor->RichEdit->document()->isModified());
    });
    form->BModifyClick();
    EXPECT_TRUE(pointerSet) << cell.toStdString();
    EXPECT_EQ(form->OpenTextEditor, nullptr);
    EXPECT_EQ(form->Run.ScheduleSaved, 1);
    EXPECT_TRUE(testenv::TakeShownBoxes().empty()) << cell.toStdString();
  }
  // A missing text image: the box names the file.
  setRow("Gone.lag");
  testenv::QueueAnswer(MessageYes);
  form->BModifyClick();
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nGone.lag Can't read file.\r\n");
  EXPECT_EQ(form->OpenTextEditor, nullptr);
}

TEST_F(ScheduleEditorsTest, FrameListsOpenTheFrameEditorAndAnimationsStayUntouched) {
  writeFile("Data/Image/f1.bmp", blackBitmap(96, 32));
  // A frame list is text: a title line, then a tab-indented picture path. The editor shows one
  // node more than the frames, so one frame gives NodeCount 2.
  writeFile("Data/Video/list.ovl", "list\r\n\t" + path("Data/Image/f1.bmp").toUtf8() + "\r\n");
  form->Run.ScheduleSaved = 1;
  setRow("list.ovl");
  int frames = -1;
  whenModal([&](QWidget* w) {
    auto* editor = qobject_cast<TFormFrame*>(w);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(form->OpenFrameEditor, editor);
    frames = editor->NodeCount() - 1;
  });
  form->BModifyClick();
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(form->OpenFrameEditor, nullptr);
  // After the frame editor closes, the schedule counts as unsaved.
  EXPECT_EQ(form->Run.ScheduleSaved, 0);
  testenv::TakeShownBoxes();

  // A binary animation of varied bytes gets a box naming the file. Its bytes must come back
  // unchanged and the schedule stays saved.
  QByteArray animation(96 * 32 * 3, '\0');
  for (int i = 0; i < animation.size(); ++i) animation[i] = static_cast<char>(i * 7);
  writeFile("Data/Video/anim.ovl", animation);
  form->Run.ScheduleSaved = 1;
  setRow("anim.ovl");
  testenv::QueueAnswer(MessageYes);
  form->BModifyClick();
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains("anim.ovl")) << boxes[0].text.toStdString();
  EXPECT_EQ(readFile("Data/Video/anim.ovl"), animation);
  EXPECT_EQ(form->Run.ScheduleSaved, 1);
  EXPECT_EQ(form->OpenFrameEditor, nullptr);
}

// With Sign.cdm3 absent, rows 3 and 4 of the editor are empty even though Sign.cdm4 exists.
// Closing without Apply shows the can't-read box and keeps the schedule saved.
TEST_F(ScheduleEditorsTest, ColourTextRowsAndApply) {
  writeFile("Sign.cdm", "{\\rtf1 one}");
  writeFile("Sign.cdm2", "{\\rtf1 two}");
  writeFile("Sign.cdm4", "{\\rtf1 four}");
  form->Run.ScheduleSaved = 1;
  setRow("Sign.cdm");
  QStringList rows;
  whenModal([&](QWidget* w) {
    auto* editor = qobject_cast<TFormCDMAText*>(w);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(form->OpenCdmaEditor, editor);
    EXPECT_TRUE(editor->ToolButtonApply->isVisible());
    for (int k = 0; k < 4; ++k) rows << editor->Row(k)->toPlainText();
  });
  testenv::QueueAnswer(MessageYes);
  form->BModifyClick();
  EXPECT_EQ(rows, (QStringList{"one", "two", "", ""}));
  auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nSign.cdm Can't read file.\r\n");
  EXPECT_EQ(form->Run.ScheduleSaved, 1);  // closed without Apply
  EXPECT_EQ(form->OpenCdmaEditor, nullptr);

  // With all four files present, Apply writes the name back, resets the effect and direction cells
  // to NoEffect and None, and marks the schedule unsaved without a box.
  writeFile("Sign.cdm3", "{\\rtf1 three}");
  grid().item(1, 2)->setText("x");
  QTimer::singleShot(0, [] {
    auto* editor = qobject_cast<TFormCDMAText*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    editor->ToolButtonApply->click();
  });
  form->BModifyClick();
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  EXPECT_EQ(grid().item(1, 1)->text(), "Sign.cdm");
  EXPECT_EQ(grid().item(1, 2)->text(), "NoEffect");
  EXPECT_EQ(grid().item(1, 3)->text(), "None");
  EXPECT_EQ(form->Run.ScheduleSaved, 0);
}

// No removable disk at all, then a disk without a mounted medium: each gives its own single box.
TEST_F(ScheduleEditorsTest, NoRemovableDiskOrNoMedium) {
  savedSchedule();
  testenv::QueueAnswer(MessageYes);
  form->mmUSBDriveClick();
  auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nThere is no removable disk.\r\n");

  removableDisk(QString());
  testenv::QueueAnswer(MessageYes);
  form->mmUSBDriveClick();
  boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nNot Found Disk in removable disk\r\n");
}

// Only board data files are copied: other.txt stays behind. Every copied file must have its
// source's hash, and the file count must equal the names list, so no temporary is left. The
// progress labels end on "Total : n / n" and 100%, and the transfer window is gone afterwards.
TEST_F(ScheduleEditorsTest, BoardDataFilesArriveWhole) {
  savedSchedule();
  writeFile("SD_Memory/EXTRA.ovl", QByteArray(5000, 'e'));
  writeFile("SD_Memory/other.txt", "not a board file");
  QDir().mkpath(path("medium"));
  removableDisk(path("medium"));

  QStringList counts, percents;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (!form->TransferForm) return;
    counts << form->TransferForm->LabelCount->text();
    percents << form->TransferForm->LabelTotPercent->text();
  });
  timer.start(50);
  form->mmUSBDriveClick();
  timer.stop();
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());

  const QStringList names = BoardDataFileNames(path("SD_Memory"));
  ASSERT_GE(names.size(), 2);
  for (const QString& name : names) {
    EXPECT_EQ(sha(path("medium/" + name)), sha(path("SD_Memory/" + name))) << name.toStdString();
    EXPECT_FALSE(sha(path("medium/" + name)).isEmpty()) << name.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(path("medium/other.txt")));
  EXPECT_EQ(QDir(path("medium")).entryList(QDir::Files | QDir::Hidden).size(), names.size());  // no temporary left
  const QString whole = QStringLiteral("Total : %1 / %1").arg(names.size());
  ASSERT_FALSE(counts.isEmpty());
  EXPECT_EQ(counts.last(), whole);
  EXPECT_EQ(percents.last(), "100%");
  EXPECT_EQ(form->TransferForm, nullptr);
  EXPECT_TRUE(form->centralWidget()->isEnabled());
  EXPECT_TRUE(form->mmUSBDrive->isEnabled());
}

TEST_F(ScheduleEditorsTest, AMediumThatRefusesWritesIsAFailure) {
  savedSchedule();
  QString medium = path("medium");
  QDir().mkpath(medium);
  QFile::setPermissions(medium, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // If a file can still be created in the read-only folder, a folder where nothing can be created
  // is used instead.
  if (QFile probe(medium + "/probe"); probe.open(QIODevice::WriteOnly)) {
    // Permissions do not hold for this user: a folder nobody may create files in stands in.
    probe.remove();
    medium = "/proc/self";
  }
  removableDisk(medium);
  QStringList percents;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (form->TransferForm) percents << form->TransferForm->LabelTotPercent->text();
  });
  timer.start(20);
  testenv::QueueAnswer(MessageYes);
  form->mmUSBDriveClick();
  timer.stop();
  // Write permission is given back so the folder can be removed later.
  QFile::setPermissions(path("medium"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The box says the copy failed and names an .ovl file. Progress never reaches 100%, and the log
  // records the failure.
  EXPECT_TRUE(boxes[0].text.contains("Could not copy")) << boxes[0].text.toStdString();
  EXPECT_TRUE(boxes[0].text.contains(".OVL", Qt::CaseInsensitive));
  EXPECT_FALSE(percents.contains("100%"));
  EXPECT_TRUE(form->RichEditLog->toPlainText().contains("Copy to the removable disk failed"));
}

TEST_F(ScheduleEditorsTest, CancelStopsAfterTheCurrentFile) {
  savedSchedule();
  QDir().mkpath(path("medium"));
  removableDisk(path("medium"));
  const int total = static_cast<int>(BoardDataFileNames(path("SD_Memory")).size());
  ASSERT_GE(total, 2);
  QTimer canceller;
  // The zero-interval timer stops itself at the first sight of the transfer window and presses
  // Cancel. The file being copied still finishes, so exactly one file arrives and the box reports
  // 1 of the total.
  canceller.setInterval(0);
  QObject::connect(&canceller, &QTimer::timeout, [&] {
    if (!form->TransferForm) return;
    canceller.stop();
    form->TransferForm->BCancel->click();
  });
  canceller.start();
  testenv::QueueAnswer(MessageYes);
  form->mmUSBDriveClick();
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("\r\nCopy cancelled: 1 of %1 files copied.\r\n").arg(total));
  EXPECT_EQ(QDir(path("medium")).entryList(QDir::Files).size(), 1);
  EXPECT_TRUE(form->centralWidget()->isEnabled());
}

TEST_F(ScheduleEditorsTest, ARefusedSaveCopiesNothing) {
  savedSchedule();
  QDir().mkpath(path("medium"));
  removableDisk(path("medium"));
  // An added row without content makes the Save that runs before the copy refuse. Its box is the
  // only one shown, and the medium stays empty.
  ASSERT_TRUE(form->AddScheduleRow());  // a row without content: Save refuses
  form->Schedule.SaveCompleted = 1;
  testenv::QueueAnswer(MessageYes);
  form->mmUSBDriveClick();
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains("Desc. is not designated."));
  EXPECT_TRUE(QDir(path("medium")).isEmpty());
}

}  // namespace

namespace {

// The notice over the progress window, grabbed from the screen for a look (run under a display
// with ORVELKAM_SHOTS naming a folder).
TEST(ScheduleEditorsLook, CopyNoticeOverTheProgressWindow) {
  const QString shots = qEnvironmentVariable("ORVELKAM_SHOTS");
  // The test runs only with the shots folder named in the environment and a real display. Under
  // the offscreen platform there is nothing on screen to grab.
  if (shots.isEmpty() || QGuiApplication::platformName() == "offscreen") GTEST_SKIP() << "no display";
  // Each language gets its own temporary home with an ini, a removable disk mounted at home/medium
  // and its own main window. The home variable and the drive sources are restored after each pass.
  for (const QString lang : {"korea", "english"}) {
    QTemporaryDir dir;
    const QString home = dir.path() + "/";
    const QByteArray oldHome = qgetenv("ORVELKAM_HOME");
    qputenv("ORVELKAM_HOME", home.toUtf8());
    QDir().mkpath(home + "medium");
    QFile ini(home + "orvelkam.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Main]\r\nLang=" + lang.toLatin1() + "\r\nModuleWidth=6\r\nModuleHeight=2\r\n");
    ini.close();
    const auto saved = RemovableDrives::CurrentSources();
    QDir().mkpath(home + "sys/block/sdb/sdb1");
    auto put = [&](const QString& rel, const QByteArray& bytes) {
      QFile f(home + rel);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    };
    put("sys/block/sdb/dev", "8:16\n");
    put("sys/block/sdb/removable", "1\n");
    put("sys/block/sdb/sdb1/dev", "8:17\n");
    put("sys/block/sdb/sdb1/partition", "1\n");
    put("sys/mountinfo", "40 22 8:17 / " + (home + "medium").toUtf8() + " rw - vfat /dev/sdb1 rw\n");
    RemovableDrives::SetSources({home + "sys/mountinfo", home + "sys/block"});
    {
      auto form = std::make_unique<TFormMain>();
      form->FormCreate();
      // The boot timer is stopped so that the start-up reopen does not run during the test.
      form->BootTimer->stop();
      form->show();
      testenv::TakeShownBoxes();
      form->StringGrid->item(1, 1)->setText(form->Lang.FileTypeNames[50]);
      testenv::QueueFileChoice(home + "Data/Sch/a.sch");
      form->BSaveClick();
      testenv::TakeFileRequests();
      testenv::TakeShownBoxes();
      bool grabbed = false;
      QTimer timer;
      // The screen is grabbed once, only while the transfer window is visible and shows 100%, so
      // the picture holds the finished copy's notice.
      QObject::connect(&timer, &QTimer::timeout, [&] {
        if (grabbed || !form->TransferForm || !form->TransferForm->isVisible()) return;
        if (form->TransferForm->LabelTotPercent->text() != "100%") return;
        grabbed = true;
        QGuiApplication::primaryScreen()->grabWindow(0).save(shots + "/copy-notice-" + lang + ".png");
      });
      timer.start(30);
      form->mmUSBDriveClick();
      EXPECT_TRUE(grabbed);
      form->CloseWithoutAsking();
    }
    RemovableDrives::SetSources(saved);
    qputenv("ORVELKAM_HOME", oldHome);
  }
}

}  // namespace

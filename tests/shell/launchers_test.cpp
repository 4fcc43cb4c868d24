/*
 * Checks how the main window starts outside programs and modal dialogs. LaunchersTest points
 * LAUNCH_RECORD at a file and writes recorder.sh, which logs its argument count, its arguments and
 * its working folder there. makeForm builds a TFormMain whose ORVELKAM_HOME is a folder below the
 * test's home. Each test points a setting at the recorder or at a missing path, triggers a button
 * or menu item, then checks what the recorder wrote, the red log lines and the message boxes
 * testenv collected. CloseNextDialog waits for the next modal dialog so that a test can read the
 * window's dialog field while the dialog is open, then close it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "link/logreader.h"
#include "messages/tformentset.h"
#include "messages/tformenv.h"
#include "messages/tformmessageinfo.h"
#include "messages/tformtimeset.h"
#include "platform/bitmapfile.h"
#include "platform/tick.h"
#include "servertext/tformgolfdatatime.h"
#include "setup/tformabout.h"
#include "setup/tformcomport.h"
#include "setup/tformcontrol.h"
#include "setup/tformfirmware.h"
#include "setup/tformetcsetting.h"
#include "setup/tformiostate.h"
#include "setup/tformonofftime.h"
#include "setup/tformsignseting.h"
#include "setup/tformtempsetup.h"
#include "shell/launchers.h"
#include "shell/tformlog.h"
#include "shell/tformmain.h"
#include "support/testenv.h"
#include "textimage/tformtext.h"
#include "upload/tformfont.h"
#include "upload/tformqiraimage.h"

namespace {

// A program folder whose path holds a blank, a quote and a semicolon.
const QString kOddFolder = QStringLiteral("pro gram \"q\" 'a';b/");

class LaunchersTest : public testenv::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // The old value is kept so that TearDown can put it back after the test.
    oldRecord_ = qgetenv("LAUNCH_RECORD");
    qputenv("LAUNCH_RECORD", path("record.txt").toUtf8());
    // A stand-in for an outside program: it writes its argument count, its arguments and its
    // working folder, one a line, and renames the file into place when done.
    writeFile("recorder.sh",
              "#!/bin/sh\n"
              "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; pwd -P; } > \"$LAUNCH_RECORD.part\"\n"
              "mv \"$LAUNCH_RECORD.part\" \"$LAUNCH_RECORD\"\n");
    // The script needs its execute bit so that it can be started directly as a program.
    QFile::setPermissions(path("recorder.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void TearDown() override {
    // The window is destroyed before the environment and the base fixture are restored.
    form_.reset();
    qputenv("LAUNCH_RECORD", oldRecord_);
    ProgramFolderTest::TearDown();
  }

  // The main window with its program folder `folder` below the test's home.
  TFormMain& makeForm(const QString& folder = QString()) {
    // The old window goes first, and ORVELKAM_HOME is set before the new window is built. The new
    // TFormMain and its LoadSettings then use the new folder.
    form_.reset();
    const QString appDir = path(folder);
    QDir().mkpath(appDir);
    qputenv("ORVELKAM_HOME", appDir.toUtf8());
    form_ = std::make_unique<TFormMain>();
    form_->LoadSettings();
    // English texts make the message text and button captions comparable, as in the converter test
    // below.
    linktest::UseEnglishTexts(*form_);
    return *form_;
  }

  // The recorder's lines once it has written them (empty when it never ran).
  QStringList recorded() {
    // The program may start asynchronously, so events are processed for up to 5000 ms of Tick
    // time. The script writes a .part file and renames it, so record.txt only appears once
    // complete. Removing it lets the next launch in the same test wait again.
    const qint64 deadline = Tick::Now() + 5000;
    while (!QFile::exists(path("record.txt")) && Tick::Now() < deadline) ProcessMessages();
    const QStringList lines = QString::fromUtf8(readFile("record.txt")).split('\n', Qt::SkipEmptyParts);
    QFile::remove(path("record.txt"));
    return lines;
  }

  // Collects only the log entries drawn in red, the colour failures are checked by.
  static std::vector<linktest::LogEntry> redLines(const TFormMain& form) {
    std::vector<linktest::LogEntry> out;
    for (const linktest::LogEntry& e : linktest::LogEntries(form))
      if (e.colour == QColor(Qt::red)) out.push_back(e);
    return out;
  }

  std::unique_ptr<TFormMain> form_;
  QByteArray oldRecord_;
};

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  // An empty array when the file cannot be opened.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

quint32 Le32(const QByteArray& b, int at) {
  // Each byte is made unsigned before shifting. A signed char such as 0x80 would otherwise spread
  // its sign over the higher bits.
  return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
         quint32(quint8(b[at + 3])) << 24;
}

TEST_F(LaunchersTest, GraphicCommandMakesTheTemplateAndHandsNoTileToThePictureEditor) {
  // The odd folder holds a blank, quotes and a semicolon. An argument count of 1 shows the whole
  // path reaches the editor as one argument.
  for (const QString& folder : {QString("plain/"), kOddFolder}) {
    SCOPED_TRACE(folder.toStdString());
    TFormMain& form = makeForm(folder);
    form.Settings.Main.ModuleWidth = 6;
    form.Settings.Main.ModuleHeight = 2;
    form.Settings.Main.PictureEditor = path("recorder.sh");
    // NoTile.bmp is first filled with a blue 8 x 8 image, so that the check below sees it replaced
    // by the template.
    const QString noTile = form.Folders.AppDir + "Data/Image/NoTile.bmp";
    QImage old(8, 8, QImage::Format_RGB32);
    old.fill(Qt::blue);
    ASSERT_TRUE(BitmapFile::save(noTile, old));

    form.BtnGrapic->click();
    const QStringList lines = recorded();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[1], noTile);
    // pwd -P prints the resolved path, so it is compared with the canonical form of Data/Image,
    // the editor's working folder.
    EXPECT_EQ(lines[2], QDir(form.Folders.AppDir + "Data/Image").canonicalPath());

    // 96 x 32 pixels, 24 bits, all black; NoTile.bmp is a copy of it.
    const QByteArray bmp = ReadAll(form.Folders.AppDir + "Sys/Template.bmp");
    // The 54-byte header, then 96 pixels × 3 bytes = 288 bytes a row, already a multiple of 4 and
    // so unpadded, times 32 rows: 9,270 bytes. Offsets 18, 22 and 28 are the BMP width, height and
    // bit-depth fields.
    ASSERT_EQ(bmp.size(), 54 + 96 * 3 * 32);
    EXPECT_EQ(bmp.left(2), "BM");
    EXPECT_EQ(Le32(bmp, 18), 96u);
    EXPECT_EQ(Le32(bmp, 22), 32u);
    EXPECT_EQ(quint8(bmp[28]), 24);
    EXPECT_EQ(bmp.mid(54), QByteArray(96 * 3 * 32, '\0'));
    EXPECT_EQ(ReadAll(noTile), bmp);
    EXPECT_TRUE(redLines(form).empty());
  }
}

TEST_F(LaunchersTest, PictureEditorThatCannotStartLeavesOneRedLineAndItsMessage) {
  TFormMain& form = makeForm();
  form.Settings.Main.PictureEditor = path("no such editor");
  // The queued answer closes the box that the failed start shows, so trigger returns instead of
  // waiting.
  testenv::QueueAnswer(MessageYes);
  form.mmGraphic->trigger();
  const auto red = redLines(form);
  ASSERT_EQ(red.size(), 1u);
  EXPECT_TRUE(red[0].text.contains("PictureEditor"));
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains("PictureEditor"));
  // The copy was made all the same.
  EXPECT_TRUE(QFileInfo::exists(form.Folders.AppDir + "Data/Image/NoTile.bmp"));
}

TEST_F(LaunchersTest, TemplateThatCannotBeWrittenIsLoggedAndTheEditorStillOpens) {
  TFormMain& form = makeForm();
  form.Settings.Main.PictureEditor = path("recorder.sh");
  // A folder in the template's place: neither the delete nor the write succeeds.
  QDir().mkpath(form.Folders.AppDir + "Sys/Template.bmp");
  form.BtnGrapic->click();
  const QStringList lines = recorded();
  ASSERT_EQ(lines.size(), 3);
  // The failed template write does not stop the launch: the editor still gets NoTile.bmp.
  EXPECT_EQ(lines[1], form.Folders.AppDir + "Data/Image/NoTile.bmp");
  const auto red = redLines(form);
  ASSERT_EQ(red.size(), 1u);
  EXPECT_TRUE(red[0].text.contains("Template.bmp"));
}

TEST_F(LaunchersTest, ConverterGetsTheProgramFolderOrShowsMessage41) {
  for (const QString& folder : {QString("plain/"), kOddFolder}) {
    SCOPED_TRACE(folder.toStdString());
    TFormMain& form = makeForm(folder);
    // The default names Data/Video/Glintrax/Glintrax below the program folder.
    EXPECT_EQ(form.Settings.Main.ConverterProgram, "Data/Video/Glintrax/Glintrax");
    QDir().mkpath(form.Folders.AppDir + "Data/Video/Glintrax");
    ASSERT_TRUE(QFile::copy(path("recorder.sh"), form.Folders.AppDir + "Data/Video/Glintrax/Glintrax"));
    form.BtnFrame->click();
    const QStringList lines = recorded();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "1");
    // The converter's only argument is the program folder, and it runs inside that folder.
    EXPECT_EQ(lines[1], form.Folders.AppDir);
    EXPECT_EQ(lines[2], QDir(form.Folders.AppDir).canonicalPath());
    EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  }
  TFormMain& form = makeForm();
  form.Settings.Main.ConverterProgram = path("missing converter");
  testenv::QueueAnswer(MessageYes);
  form.mmConverter->trigger();
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // A missing converter shows this fixed text in a box with one button captioned Confirm.
  EXPECT_EQ(boxes[0].text, "\r\nDon't run 'analyzer.exe'\r\n");
  EXPECT_EQ(boxes[0].yesCaption, "Confirm");
  EXPECT_EQ(boxes[0].buttonCount, 1);
}

// Label2 is an empty label on PanelEdit. Each left click toggles NEnt's visibility, so two clicks
// restore it. sendEvent delivers press and release at once.
TEST_F(LaunchersTest, TwoClicksOnLabel2LeaveNEntAsItWas) {
  TFormMain& form = makeForm();
  ASSERT_NE(form.Label2, nullptr);
  EXPECT_EQ(form.Label2->parent(), form.PanelEdit);
  EXPECT_TRUE(form.Label2->text().isEmpty());
  const bool before = form.NEnt->isVisible();
  auto click = [&] {
    const QPointF at(2, 1);
    QMouseEvent press(QEvent::MouseButtonPress, at, form.Label2->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, form.Label2->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(form.Label2, &press);
    QApplication::sendEvent(form.Label2, &release);
  };
  click();
  EXPECT_EQ(form.NEnt->isVisible(), !before);
  click();
  EXPECT_EQ(form.NEnt->isVisible(), before);
}

TEST_F(LaunchersTest, CommandsThatOpenNothingChangeNothing) {
  TFormMain& form = makeForm();
  // With the settings file gone, any save would show up as the file appearing again.
  QFile::remove(form.SettingsFilePath());
  form.NPLCSet->trigger();
  form.mmBaseball->trigger();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  EXPECT_FALSE(QFileInfo::exists(form.SettingsFilePath()));
}

// Closes the next modal dialog with `result` once it is shown, noting what was open then.
void CloseNextDialog(int result, const std::function<void(QDialog*)>& whileShown) {
  // A modal dialog's exec blocks the caller, so this parentless timer fires inside the dialog's
  // own event loop every 2 ms. After firing once it stops and deletes itself.
  auto* timer = new QTimer;
  timer->setInterval(2);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, result, whileShown] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Until a visible modal dialog is up, the timer just keeps polling, so it can be started
    // before the command that opens the dialog.
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    // whileShown runs before done(), so it sees the window as it is while the dialog is still
    // open.
    whileShown(dialog);
    dialog->done(result);
  });
  timer->start();
}

TEST_F(LaunchersTest, TheRoutineKeepsTheFieldWhileShownAndSavesAsItsRowSays) {
  TFormMain& form = makeForm();
  // Nothing never saves, even on OK; SaveSettings saves even on Cancel; SaveSettingsOnOk saves
  // only when the dialog is accepted.
  const struct {
    AfterDialog after;
    int result;
    bool saves;
  } rows[] = {{AfterDialog::Nothing, QDialog::Accepted, false},
              {AfterDialog::SaveSettings, QDialog::Rejected, true},
              {AfterDialog::SaveSettingsOnOk, QDialog::Rejected, false},
              {AfterDialog::SaveSettingsOnOk, QDialog::Accepted, true}};
  for (const auto& row : rows) {
    QFile::remove(form.SettingsFilePath());
    // LaunchDialog points the field at the dialog while it is shown and sets it back to null
    // afterwards; seen records it mid-way.
    TFormAbout* field = nullptr;  // any field of the main window's kind
    QPointer<QDialog> shown;
    QDialog* seen = nullptr;
    // The dialog has the form as parent, yet the QPointer is null afterwards, so LaunchDialog
    // itself frees it.
    auto* dialog = new TFormAbout(form, &form);
    CloseNextDialog(row.result, [&](QDialog* d) {
      seen = field;
      shown = d;
    });
    EXPECT_EQ(LaunchDialog(form, field, dialog, row.after), row.result);
    EXPECT_EQ(seen, dialog);
    EXPECT_EQ(field, nullptr);
    EXPECT_TRUE(shown.isNull());  // freed
    EXPECT_EQ(QFileInfo::exists(form.SettingsFilePath()), row.saves) << int(row.after) << " " << row.result;
  }
}

// Each dialog that is built opens through its menu item with its field set while shown.
TEST_F(LaunchersTest, EachMenuItemOpensItsDialogThroughItsField) {
  TFormMain& form = makeForm();
  const QString firmware = path("fw.bin");
  writeFile("fw.bin", QByteArray(64, '\0'));
  // The firmware dialog gets fw.bin without a file picker. The old chooser is put back once the
  // loop ends.
  const auto oldChooser = ChooseFirmwareFile;
  ChooseFirmwareFile = [firmware](QWidget*, const QString&) { return firmware; };
  using Field = std::function<QObject*(TFormMain&)>;
  const struct {
    QAction* item;
    Field field;
    // Only NControl, NBoardTime and NEnt write the settings, even though every dialog here is
    // cancelled.
    bool saves;
  } rows[] = {
      {form.NControl, [](TFormMain& f) -> QObject* { return f.OpenControlDialog; }, true},
      {form.NBoardTime, [](TFormMain& f) -> QObject* { return f.OpenInfoTextDialog; }, true},
      {form.NEnt, [](TFormMain& f) -> QObject* { return f.OpenTextMessageDialog; }, true},
      {form.NMeasure, [](TFormMain& f) -> QObject* { return f.OpenMeasureTextDialog; }, false},
      {form.NEnv, [](TFormMain& f) -> QObject* { return f.OpenEnvDialog; }, false},
      {form.mmIOState, [](TFormMain& f) -> QObject* { return f.OpenIOStateDialog; }, false},
      {form.NAbout, [](TFormMain& f) -> QObject* { return f.OpenAboutBox; }, false},
      {form.NLogFile, [](TFormMain& f) -> QObject* { return f.OpenLogViewer; }, false},
      {form.mmText, [](TFormMain& f) -> QObject* { return f.OpenTextEditor; }, false},
      {form.mmFirmwreUpdate, [](TFormMain& f) -> QObject* { return f.OpenFirmwareDialog; }, false},
      {form.NPort, [](TFormMain& f) -> QObject* { return f.OpenComPortDialog; }, false},
      {form.NEtcSeting, [](TFormMain& f) -> QObject* { return f.OpenEtcSettingDialog; }, false},
      {form.NPowerOnOff, [](TFormMain& f) -> QObject* { return f.OpenPowerTimeDialog; }, false},
      {form.NTempSetup, [](TFormMain& f) -> QObject* { return f.OpenTempDialog; }, false},
      {form.NProgramSeting, [](TFormMain& f) -> QObject* { return f.OpenBoardSizeDialog; }, false},
      {form.mmQIRAImage, [](TFormMain& f) -> QObject* { return f.OpenDisplayListDialog; }, false},
      {form.mmFont, [](TFormMain& f) -> QObject* { return f.OpenBoardFontDialog; }, false},
      {form.NReceiveTime, [](TFormMain& f) -> QObject* { return f.OpenServerTextDialog; }, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.item->objectName().toStdString());
    QFile::remove(form.SettingsFilePath());
    QObject* seen = nullptr;
    QDialog* shown = nullptr;
    CloseNextDialog(QDialog::Rejected, [&](QDialog* d) {
      seen = row.field(form);
      shown = d;
    });
    row.item->trigger();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(seen, shown);
    EXPECT_EQ(row.field(form), nullptr);
    EXPECT_EQ(QFileInfo::exists(form.SettingsFilePath()), row.saves);
  }
  ChooseFirmwareFile = oldChooser;
  // The text editor's mode follows the item: mmQualityText opens the advanced editor.
  CloseNextDialog(QDialog::Rejected, [](QDialog*) {});
  form.mmQualityText->trigger();
  // mmQualityText sets mode 0 and BitBtnText sets mode 1.
  EXPECT_EQ(form.Run.TextEditorMode, 0);
  CloseNextDialog(QDialog::Rejected, [](QDialog*) {});
  form.BitBtnText->click();
  EXPECT_EQ(form.Run.TextEditorMode, 1);
}

}  // namespace

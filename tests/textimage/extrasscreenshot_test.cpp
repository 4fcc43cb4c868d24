// With ORVELKAM_SHOTS set to a folder: the frame-list editor, the colour-text editor with its
// chooser and the text-image editor's D-Day mode with its preview, in Korean and in English,
// saved as PNG files there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTextEdit>

#include <memory>

#include "platform/bitmapfile.h"
#include "platform/richtextfile.h"
#include "platform/tick.h"
#include "shell/tformmain.h"
#include "support/testenv.h"
#include "textimage/tformcdmatext.h"
#include "textimage/tformframe.h"
#include "textimage/tformtext.h"

namespace {

// Each run gets its own empty program folder, so the pictures and texts written below land there
// and nowhere else.
class ExtrasScreenshotTest : public testenv::ProgramFolderTest {};

// Five ProcessMessages calls in a row, used between show() and grab() in each block below.
void settle() {
  for (int i = 0; i < 5; ++i) ProcessMessages();
}

TEST_F(ExtrasScreenshotTest, NewWindows) {
  const QString shots = qEnvironmentVariable("ORVELKAM_SHOTS");
  // Without the variable the test is reported as skipped, so ordinary runs write no PNG files.
  if (shots.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS not set";
  TFormMain form;
  form.FormCreate();
  // 8 x 2 modules of 16 pixels is 128 x 32, the size of the frame picture made next.
  form.Settings.Main.ModuleWidth = 8;
  form.Settings.Main.ModuleHeight = 2;
  QDir().mkpath(path("Data/Image"));
  QImage picture(128, 32, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  const QString frame = path("Data/Image/첫 화면.bmp");
  ASSERT_TRUE(BitmapFile::save(frame, picture));
  QImage dday(48, 32, QImage::Format_RGB32);
  dday.fill(Qt::red);
  // Sys/DDay.bmp and Data/DDay.lag2 are the D-Day picture and text that the text editor opens at
  // the end of each pass.
  ASSERT_TRUE(BitmapFile::save(path("Sys/DDay.bmp"), dday));
  QTextDocument doc;
  QTextCharFormat f;
  f.setForeground(QColor(255, 255, 0));
  QTextCursor(&doc).insertText(QStringLiteral("D-100 수능"), f);
  ASSERT_TRUE(RichTextFile::save(path("Data/DDay.lag2"), doc));

  // The language is loaded before any window of the pass is built, so every grabbed window carries
  // that language's captions.
  for (const char* language : {"korea", "english"}) {
    form.Settings.Main.Lang = QLatin1String(language);
    form.LoadLanguage(form.Settings.Main.Lang);
    const QString suffix = QStringLiteral("-%1.png").arg(QLatin1String(language));
    {
      TFormFrame frames(&form);
      // AskPictures replaces the picture dialog; returning the same file twice adds two frames
      // under the root.
      frames.AskPictures = [&](const QString&) { return QStringList{frame, frame}; };
      frames.sbNewSubFrameClick();
      frames.tvFrameClick();
      frames.show();
      settle();
      EXPECT_TRUE(frames.grab().save(shots + QStringLiteral("/frameeditor") + suffix));
      // The list is marked saved before the window goes out of scope, because an unsaved list is
      // what the editor asks about, and a box with no queued answer fails the test.
      frames.ListSaved = true;
    }
    {
      TFormCDMAText cdma(&form);
      // OpenCdmaEditor points at this block's editor and is reset before cdma is destroyed.
      form.OpenCdmaEditor = &cdma;
      // 8 x 16 + 2 = 130 pixels by 18.
      cdma.SetRowSize(8 * 16 + 2, 18);
      cdma.Row(0)->setFocus();
      // Each character goes in as a key event, through the editor's own key handling.
      for (const QChar c : QStringLiteral("가나 AB")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(cdma.Row(0), &press);
      }
      cdma.show();
      settle();
      EXPECT_TRUE(cdma.grab().save(shots + QStringLiteral("/cdmaeditor") + suffix));
      TForm3Color chooser(&cdma);
      chooser.SetSelectedColor(QColor(255, 255, 0));
      chooser.show();
      settle();
      EXPECT_TRUE(chooser.grab().save(shots + QStringLiteral("/colourchooser") + suffix));
      // The typed row is marked unmodified before the block ends, for the same reason the frame
      // list is marked saved above.
      cdma.Row(0)->document()->setModified(false);
      form.OpenCdmaEditor = nullptr;
    }
    {
      form.Run.TextEditorMode = 0;
      TFormText text(&form);
      // ASSERT ends the test here if the file does not open, so no empty editor is grabbed.
      ASSERT_TRUE(text.OpenTextImage(path("Data/DDay.lag2"), true));
      text.show();
      settle();
      EXPECT_TRUE(text.grab().save(shots + QStringLiteral("/texteditor-dday") + suffix));
    }
  }
  // The main window is closed before it goes out of scope, as the editor fixture's TearDown does.
  form.CloseWithoutAsking();
}

}  // namespace

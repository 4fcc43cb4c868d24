// The text-image editor's preview, its D-Day mode and the picture chooser of the picture pane.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>

#include <memory>

#include "platform/bitmapfile.h"
#include "platform/richtextfile.h"
#include "shell/tformmain.h"
#include "support/testenv.h"
#include "textimage/textimagelayout.h"
#include "textimage/textpreview.h"
#include "textimage/tformtext.h"
#include "textimage/tformtextimage.h"
#include "textimage/updown.h"

#include "editorfixture.h"

namespace {

// Alpha is forced to full, as coloursIn does, so that pixels compare equal to qRgb values.
QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; }

// A rendered image whose column x has the grey x, so that every copy can be traced.
QImage ramp(int width, int height) {
  // Each pixel's grey value names the source column it came from, which holds for widths up to 256
  // because qRgb keeps only the low byte.
  QImage image(width, height, QImage::Format_RGB32);
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) image.setPixel(x, y, qRgb(x, x, x));
  return image;
}

TEST(TextPreviewTest, KindTwoShiftMovesBothPanesAndShowsPaneTwoInTheGap) {
  TextPreview::PreviewShape s;
  s.screenKind = 2;
  s.paneCount = 2;
  s.sideWidth = 3;
  s.pane1 = QSize(48, 32);
  s.paneColour = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 0)};
  QImage b = TextPreview::PaintPreviewBackground(s);
  ASSERT_EQ(b.size(), QSize(96, 32));
  // Pane 1 is the 3-module side, 3 x 16 = 48 pixels wide, in a 96-pixel preview.
  TextPreview::DrawShiftedPreview(ramp(96, 32), b, s, 3, 0);
  EXPECT_EQ(at(b, 3, 5), qRgb(0, 0, 0));     // pane 1's column 0 moved 3 pixels right
  // Moved 3 right, pane 1 is clipped at its right edge 47, so source column 44 is the last one
  // shown there.
  EXPECT_EQ(at(b, 47, 5), qRgb(44, 44, 44));
  // Pane 2 starts at 48. Its first 3 columns show pane 2's background colour (green in
  // paneColour), and its source column 48 lands at 51.
  for (int x = 48; x <= 50; ++x) EXPECT_EQ(at(b, x, 5), qRgb(0, 255, 0)) << x;  // the vacated strip
  EXPECT_EQ(at(b, 51, 5), qRgb(48, 48, 48));  // pane 2's text starts at 51
}

TEST(TextPreviewTest, CopiesAreClippedForAnyOffset) {
  struct Case {
    int kind, panes, x, y;
  };
  // The offsets reach far past the image in every direction. The preview must keep its size of 96
  // x 16 whatever the shift.
  const Case cases[] = {{0, 1, 999, 0}, {0, 1, -999, -999}, {2, 2, -500, 3}, {3, 3, 200, 0}, {3, 3, -200, 0},
                        {4, 2, 0, 999}, {5, 2, 50, -40},    {0, 2, 120, 0}};
  for (const Case& c : cases) {
    TextPreview::PreviewShape s;
    s.screenKind = c.kind;
    s.paneCount = c.panes;
    s.moduleHeight = 1;  // the rendered image has 5 rows more than the preview
    s.sideWidth = 2;
    s.pane1 = QSize(32, 21);
    s.picturePane = QSize(96, 8);
    QImage b = TextPreview::PaintPreviewBackground(s);
    TextPreview::DrawShiftedPreview(ramp(96, 21), b, s, c.x, c.y);
    EXPECT_EQ(b.size(), QSize(96, 16));
  }
  // Nothing copied from outside the source.
  QImage target(10, 10, QImage::Format_RGB32);
  target.fill(Qt::blue);
  // The source has columns 0-3, so from column 2 only columns 2 and 3 exist. Placed at -1, column
  // 2 falls off the left, column 3 lands at 0, and target column 1 keeps its blue.
  TextPreview::CopyBlock(ramp(4, 4), 2, 2, 50, 50, target, -1, 0);
  EXPECT_EQ(at(target, 0, 0), qRgb(3, 3, 3));
  EXPECT_EQ(at(target, 1, 0), qRgb(0, 0, 255));
}

TEST(TextPreviewTest, ChosenPictureIsCutOrPaddedForItsPane) {
  QImage wide(120, 20, QImage::Format_RGB32);
  wide.fill(Qt::red);
  // Kind 1 on a 6 x 2 board: 120 pixels are cut to (6 - 1) x 16 = 80, the 20 rows are padded with
  // black to 32, and the side becomes 5 modules.
  const auto side = TextPreview::FitChosenPicture(1, 6, 2, wide);
  EXPECT_EQ(side.picture.size(), QSize(80, 32));  // (W - 1) x 16, padded to the board's height
  EXPECT_EQ(at(side.picture, 0, 25), qRgb(0, 0, 0));
  EXPECT_EQ(side.sideWidth, 5);
  QImage tall(40, 60, QImage::Format_RGB32);
  tall.fill(Qt::green);
  // Kind 4 on a 6 x 3 board: 40 pixels are padded with black to 96, and 60 rows are cut to (3 - 1)
  // x 16 = 32.
  const auto upper = TextPreview::FitChosenPicture(4, 6, 3, tall);
  EXPECT_EQ(upper.picture.size(), QSize(96, 32));  // board-wide, at most (H - 1) modules high
  EXPECT_EQ(at(upper.picture, 60, 0), qRgb(0, 0, 0));
  EXPECT_EQ(upper.sideWidth, 1);
  EXPECT_EQ(TextPreview::FitChosenPicture(1, 6, 2, QImage()).sideWidth, 0);  // nothing read: 0 wide
}

class EditorExtrasTest : public texttest::TextEditorWindowTest {
 protected:
  void SetUp() override {
    TextEditorWindowTest::SetUp();
    // The mode is set before the editor is built, as the screenshot test also does.
    form->Run.TextEditorMode = 0;
    editor = std::make_unique<TFormText>(form.get());
    // Clears boxes from setup so that each test counts only its own.
    testenv::ClearBoxes();
  }
};

TEST_F(EditorExtrasTest, DDayFileOpenedEditedAndSavedWritesItsFixedFiles) {
  QImage dday(40, 32, QImage::Format_RGB32);
  dday.fill(Qt::red);
  ASSERT_TRUE(BitmapFile::save(path("Sys/DDay.bmp"), dday));
  QTextDocument doc;
  doc.setPlainText(QStringLiteral("D-10"));
  ASSERT_TRUE(RichTextFile::save(path("Data/DDay.lag2"), doc));
  editor->AskOpenFile = [this](const QString&, const QString&) {
    // The chosen file comes back with filter index 2.
    return TFormText::OpenChoice{path("Data/DDay.lag2"), 2};
  };
  editor->NOpenClick();
  ASSERT_TRUE(editor->DDayMode());
  EXPECT_EQ(editor->RichEdit2->toPlainText(), QStringLiteral("D-10"));
  EXPECT_FALSE(editor->RichEdit2->isHidden());
  EXPECT_EQ(editor->DDayImage->size(), QSize(40, 32));
  // The text box sits 42 pixels right of the picture's left edge: the 40-pixel picture plus 2.
  EXPECT_EQ(editor->RichEdit2->x(), editor->DDayImage->x() + 42);
  EXPECT_TRUE(QFile::exists(path("Data/DDay.rbc")));  // made from the editor when missing

  editor->RichEdit2->moveCursor(QTextCursor::End);
  editor->RichEdit2->setFocus();
  QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("!"));
  // One typed character changes the text, so the save below has new content to write.
  QApplication::sendEvent(editor->RichEdit2, &key);
  // The bitmap is removed so that its presence afterwards shows this save wrote it.
  QFile::remove(path("Data/DDay.bzp"));
  ASSERT_TRUE(editor->NSaveClick());
  QTextDocument back;
  ASSERT_TRUE(RichTextFile::load(path("Data/DDay.lag2"), &back));
  EXPECT_EQ(back.toPlainText(), QStringLiteral("D-10!"));
  const QImage bitmap = BitmapFile::load(path("Data/DDay.bzp")).value_or(QImage());
  // 96 x 32 is the 6 x 2 board; the red D-Day picture fills its left part.
  EXPECT_EQ(bitmap.size(), QSize(96, 32));
  EXPECT_EQ(at(bitmap, 0, 0), qRgb(255, 0, 0));  // the D-Day picture at the left
  const QByteArray layout = readFile("Data/DDay.rbc");
  ASSERT_EQ(layout.size(), 128);
  EXPECT_EQ(layout.at(11), 2);  // two panes in D-Day mode
  // No message box appears anywhere on the open, edit and save path.
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());

  // New keeps D-Day mode and asks nothing for a saved text.
  editor->NNewClick();
  EXPECT_TRUE(editor->DDayMode());
  EXPECT_TRUE(editor->RichEdit2->toPlainText().isEmpty());
  EXPECT_FALSE(editor->RichEdit2->isHidden());
}

TEST_F(EditorExtrasTest, ChosenPictureWiderThanTheBoardLeavesAModuleForText) {
  QImage wide(150, 20, QImage::Format_RGB32);
  wide.fill(Qt::red);
  ASSERT_TRUE(BitmapFile::save(path("Data/Image/wide pic.bmp"), wide));
  // The picture-and-text kind is chosen through its item before the picture is picked.
  editor->FormKindItems[ScreenPictureText]->click();
  editor->AskPictureFile = [this](const QString& folder) {
    EXPECT_EQ(folder, path("Data/Image"));
    return path("Data/Image/wide pic.bmp");
  };
  editor->SpeedButtonPathClick();
  // The 150-pixel picture is held to 80 pixels (5 modules) on the 6-module board. The size control
  // and Layout.SideWidth both follow it.
  EXPECT_EQ(editor->Edit5->text(), QStringLiteral("wide pic.bmp"));
  EXPECT_EQ(editor->DDayImage->size(), QSize(80, 32));
  EXPECT_EQ(editor->UpDownSize->position(), 5);
  EXPECT_EQ(editor->Layout.SideWidth, 5);

  // A picture outside the image folder is refused: a message, nothing changes.
  QDir().mkpath(path("elsewhere"));
  ASSERT_TRUE(BitmapFile::save(path("elsewhere/x.bmp"), wide));
  editor->AskPictureFile = [this](const QString&) { return path("elsewhere/x.bmp"); };
  // The answer for the one refusal box.
  testenv::QueueAnswer(MessageYes);
  editor->SpeedButtonPathClick();
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  EXPECT_EQ(editor->Edit5->text(), QStringLiteral("wide pic.bmp"));
}

TEST_F(EditorExtrasTest, PreviewShowsTheRenderedImageShiftedAndKeepsTheScratchFiles) {
  editor->RichEdit->setFocus();
  QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("W"));
  // One typed letter gives the preview something to render.
  QApplication::sendEvent(editor->RichEdit, &key);
  editor->SBPreviewClick();
  const QImage first = editor->ImagePreview->Picture;
  ASSERT_EQ(first.size(), QSize(96, 32));
  // Rendering uses the scratch set in Sys and leaves those files behind, without making a Sys/Temp
  // folder.
  EXPECT_TRUE(QFile::exists(path("Sys/temp.dat")));
  EXPECT_TRUE(QFile::exists(path("Sys/temp.rbc")));
  EXPECT_TRUE(QFile::exists(path("Sys/temp.bzp")));
  EXPECT_FALSE(QDir(path("Sys/Temp")).exists());
  // The preview sits 5 pixels below Panel1.
  EXPECT_EQ(editor->ImagePreview->y(), editor->Panel1->y() + editor->Panel1->height() + 5);
  // A click on UpDownY's arrow renders again, one row lower.
  editor->UpDownY->stepBy(1);
  const QImage moved = editor->ImagePreview->Picture;
  // Each row y of the new render equals row y - 1 of the first; row 0 is not compared.
  for (int y = 1; y < 32; ++y)
    for (int x = 0; x < 96; ++x) ASSERT_EQ(at(moved, x, y), at(first, x, y - 1)) << x << "," << y;
}

}  // namespace

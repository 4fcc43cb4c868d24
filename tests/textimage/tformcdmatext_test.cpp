// The four-row colour text editor: its files, the colour map and its launcher.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include "platform/richtextfile.h"
#include "shell/tformmain.h"
#include "support/testenv.h"
#include "textimage/cdmacolormap.h"
#include "textimage/tformcdmatext.h"

#include "editorfixture.h"

namespace {

// Focus first, then a press and a release per character, so the row receives the keys as typing
// would.
void type(QTextEdit* row, const QString& text) {
  row->setFocus();
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(row, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(row, &release);
  }
}

class CdmaEditorTest : public texttest::EditorWindowTest<TFormCDMAText> {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    editor = std::make_unique<TFormCDMAText>(form.get());
    editor->SetRowSize(98, 18);
    // Each Ask replacement returns the queued name once and leaves an empty string for any later
    // call in the test.
    editor->AskSaveFile = [this](const QString&) { return std::exchange(nextSave, {}); };
    editor->AskOpenFile = [this](const QString&) { return std::exchange(nextOpen, {}); };
    editor->AskColour = [this](const QColor&) { return nextColour; };
    testenv::ClearBoxes();
  }
  // Types `text` into row `row` in `colour`, chosen through the colour command.
  void typeIn(int row, const QString& text, const QColor& colour) {
    // The empty text only focuses the row. Then the colour command takes nextColour, and the text
    // is typed in that colour.
    type(editor->Row(row), QString());
    editor->CurrentRow = row;
    nextColour = colour;
    editor->NFColorClick();
    type(editor->Row(row), text);
  }

  QString nextSave, nextOpen;
  std::optional<QColor> nextColour;
};

TEST_F(CdmaEditorTest, SaveWritesFourRowsAndTheColourMap) {
  typeIn(0, QStringLiteral("A"), Qt::red);
  typeIn(0, QStringLiteral("B"), QColor(255, 255, 0));
  typeIn(1, QStringLiteral("가"), Qt::red);
  typeIn(1, QStringLiteral("A"), QColor(0, 255, 0));
  nextSave = path("X.cdm");
  ASSERT_TRUE(editor->NSaveClick());  // a new text goes through Save As
  // 48 bytes are four rows of 12 ASCII digits, one per byte of text. Row 0 "13" is A red (1) and B
  // yellow (3). Row 1 "112" is the two bytes of 가 in red and A in green (2). Unused places are
  // '0'.
  const QByteArray map = readFile("X.rbc");
  ASSERT_EQ(map.size(), 48);
  EXPECT_EQ(map.left(12), "130000000000");
  EXPECT_EQ(map.mid(12, 12), "112000000000");
  EXPECT_EQ(map.mid(24), QByteArray(24, '0'));
  // The other three rows go to .cdm2-.cdm4 beside X.cdm.
  for (const char* sibling : {"X.cdm2", "X.cdm3", "X.cdm4"}) EXPECT_TRUE(QFile::exists(path(sibling))) << sibling;
  EXPECT_TRUE(editor->windowTitle().endsWith(QStringLiteral(" - X.cdm")));

  // Saved: closing asks nothing; Save writes the same files without a dialog.
  EXPECT_TRUE(editor->ConfirmSaveCdmaText());
  typeIn(2, QStringLiteral("C"), QColor(0, 255, 0));
  ASSERT_TRUE(editor->NSaveClick());
  EXPECT_EQ(readFile("X.rbc").mid(24, 12), "200000000000");
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());

  // A fresh editor opens the four rows again.
  TFormCDMAText other(form.get());
  other.AskOpenFile = [this](const QString&) { return path("X.cdm"); };
  other.NOpenClick();
  EXPECT_EQ(other.Row(1)->toPlainText(), QStringLiteral("가A"));
  EXPECT_EQ(other.SavedCdmaFile, path("X.cdm"));
}

TEST_F(CdmaEditorTest, RowLongerThanTheBoardIsCutAndTypingIsLimited) {
  // Seven Hangul syllables are 14 bytes, and the colour map keeps only the row's first 12.
  typeIn(0, QStringLiteral("가나다라마바사"), Qt::red);  // 14 bytes on a 12-byte row
  EXPECT_EQ(CdmaColorMap::ReadRowColors(*editor->Row(0)->document(), 6, Qt::yellow), QByteArray(12, '1'));
  // The row takes at most 20 characters: of the 30 typed x's only 13 join the 7 syllables already
  // there.
  EXPECT_EQ(editor->RowLimit(0), 20);
  type(editor->Row(0), QString(30, QLatin1Char('x')));
  EXPECT_EQ(editor->Row(0)->toPlainText().size(), 20);
}

TEST_F(CdmaEditorTest, OpenThatFailsLeavesTheEditorAsItWas) {
  typeIn(0, QStringLiteral("keep"), Qt::red);
  nextSave = path("K.cdm");
  ASSERT_TRUE(editor->NSaveAsClick());
  // The missing .cdm3 makes opening K.cdm fail after the unsaved-typing question.
  QFile::remove(path("K.cdm3"));
  typeIn(0, QStringLiteral("!"), Qt::red);
  nextOpen = path("K.cdm");
  testenv::QueueAnswer(MessageNo);  // do not save the typing
  testenv::QueueAnswer(MessageYes);
  editor->NOpenClick();
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  // The second box carries the cannot-read message, and the rows keep the typing.
  EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("파일을 읽을 수 없습니다.")));
  EXPECT_EQ(editor->Row(0)->toPlainText(), QStringLiteral("keep!"));
}

TEST_F(CdmaEditorTest, SaveAsWritesCdmAndAsksBeforeReplacingATextImageLayout) {
  typeIn(0, QStringLiteral("A"), Qt::red);
  // A .lag with a 128-byte .rbc beside it marks the name as a text-image set. Saving B.rtf writes
  // B.cdm and its map to B.rbc, so the editor asks first.
  writeFile("B.lag", "{\\rtf1 }");
  writeFile("B.rbc", QByteArray(128, '\x01'));
  nextSave = path("B.rtf");
  testenv::QueueAnswer(MessageNo);
  // No leaves the 128-byte layout and writes no B.cdm.
  EXPECT_FALSE(editor->NSaveAsClick());
  EXPECT_EQ(readFile("B.rbc"), QByteArray(128, '\x01'));
  EXPECT_FALSE(QFile::exists(path("B.cdm")));
  ASSERT_EQ(testenv::TakeShownBoxes().size(), 1u);
  nextSave = path("B.rtf");
  testenv::QueueAnswer(MessageYes);
  EXPECT_TRUE(editor->NSaveAsClick());
  EXPECT_TRUE(QFile::exists(path("B.cdm")));
  // Yes replaces the layout with the 48-byte colour map.
  EXPECT_EQ(readFile("B.rbc").size(), 48);
}

TEST_F(CdmaEditorTest, MainWindowButtonOpensTheEditorWithoutApply) {
  bool seen = false;
  // The check runs from the event loop entered while the click is handled. reject() ends that
  // editor, and once click returns the main window no longer points at it.
  QTimer::singleShot(0, [&] {
    TFormCDMAText* open = form->OpenCdmaEditor;
    ASSERT_NE(open, nullptr);
    seen = true;
    EXPECT_TRUE(open->ToolButtonApply->isHidden());
    // 98 = 6 x 16 + 2 for this board, the same size the fixture sets by hand.
    EXPECT_EQ(open->Row(0)->width(), 98);
    EXPECT_EQ(open->Row(3)->height(), 18);
    open->reject();
  });
  form->BitBtnCDMA->click();
  EXPECT_TRUE(seen);
  EXPECT_EQ(form->OpenCdmaEditor, nullptr);
}

}  // namespace

// The text-image editor: its screen kinds and layout, the formatting tools, the file commands
// and the files they write, the save question, and its launchers in the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <set>
#include <utility>

#include "platform/bitmapfile.h"
#include "platform/richtextfile.h"
#include "platform/tick.h"
#include "shell/tformmain.h"
#include "support/panefile.h"
#include "support/testenv.h"
#include "textimage/texteditorrules.h"
#include "textimage/textimagelayout.h"
#include "textimage/tformtext.h"
#include "textimage/tformtextimage.h"
#include "textimage/updown.h"

#include "editorfixture.h"
#include "colourprobe.h"

namespace {

// Expected pixel colours in saved bitmaps. qRgb gives opaque values, so pixels read from images
// are OR-ed with 0xFF000000 before they are compared.
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kYellow = qRgb(255, 255, 0);

using texttest::coloursIn;

// Typing through the pane's own key handling, as the user does.
void type(QTextEdit* pane, const QString& text) {
  // Focus goes to the pane first. The tests rely on the last pane typed into being the one the
  // colour tools act on, as the "pane 2 is active" step shows.
  pane->setFocus();
  for (const QChar c : text) {
    // One press per QChar, with key code 0 and the character as the event text, so the pane
    // inserts it as if typed. No release events are sent, and "가" is a single press.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(pane, &press);
  }
}

// The base fixture supplies form, editor, path() and readFile(). Each test builds its editors
// through open(), so the file dialogs are replaced by the fields below.
class TextEditorTest : public texttest::TextEditorWindowTest {
 protected:
  void SetUp() override {
    TextEditorWindowTest::SetUp();
    // Set before any open() call, so every editor a test builds reads the same value.
    form->Settings.Main.DivisionHeight = 1;
  }

  // Destroys any previous editor first, so a reference returned earlier must not be used after the
  // next open(). The mode goes into form->Run.TextEditorMode before construction because the
  // editor takes its simple (1) or advanced (0) form from there, as the toolbar checks show.
  TFormText& open(int mode) {
    editor.reset();
    form->Run.TextEditorMode = mode;
    editor = std::make_unique<TFormText>(form.get());
    // Records the folder and each proposed name, then answers with the queued name under
    // Data/Text. An empty nextSaveName returns an empty string, which the editor treats as a
    // cancelled Save As.
    editor->AskSaveFile = [this](const QString& folder, const QString& proposed) {
      askedFolder = folder;
      proposedNames.push_back(proposed);
      return nextSaveName.isEmpty() ? QString() : path("Data/Text/" + nextSaveName);
    };
    // Returns a default OpenChoice, whose path is empty, unless nextOpenName is set.
    editor->AskOpenFile = [this](const QString&, const QString&) {
      TFormText::OpenChoice choice;
      if (!nextOpenName.isEmpty()) choice.path = path("Data/Text/" + nextOpenName);
      return choice;
    };
    return *editor;
  }

  // A one-page layout record of `kind` with `panes` panes and side panes `side` modules wide.
  static TextImageLayout layoutOf(int kind, int panes, int side) {
    // Only the kind, one page, the pane count and the side width are set. Every other field keeps
    // the record's defaults.
    TextImageLayout record;
    record.ScreenKind = uint8_t(kind);
    record.Pages = 1;
    record.PaneCount = uint8_t(panes);
    record.SideWidth = uint8_t(side);
    return record;
  }
  // NAME.rbc from `record` and a plain-text pane file for each {extension, text}.
  void writeTextImage(const QString& name, const TextImageLayout& record,
                      std::initializer_list<std::pair<const char*, QString>> panes) {
    // ASSERTs inside a void helper only end the helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. A pane file is written only for each listed extension, which lets
    // tests build images with a pane file missing: D lacks .lag2 and G lacks .lag.
    ASSERT_TRUE(WriteTextImageLayout(path("Data/Text/" + name + ".rbc"), record));
    // One document is reused; setPlainText replaces its whole content for each pane file.
    QTextDocument doc;
    for (const auto& [ext, text] : panes) {
      doc.setPlainText(text);
      ASSERT_TRUE(RichTextFile::save(path("Data/Text/" + name) + QLatin1String(ext), doc));
    }
  }

  // The .rbc record is 128 bytes. The tests read byte 124 as the editor mode (1 simple, 0
  // advanced) and, for the picture kind, 100 bytes from offset 24 as the picture name.
  QByteArray layoutBytes(const QString& name) { return readFile("Data/Text/" + name + ".rbc"); }
  QImage bitmap(const QString& name) { return BitmapFile::load(path("Data/Text/" + name + ".bzp")).value_or(QImage()); }
  // Four bytes from offset 9, compared whole against hex strings in the tests.
  QByteArray kindBytes(const QString& name) { return layoutBytes(name).mid(9, 4); }

  // An empty nextSaveName or nextOpenName makes the matching dialog act as cancelled.
  // proposedNames grows once per Save As dialog, so its size counts how often the editor asked for
  // a name.
  QString nextSaveName, nextOpenName, askedFolder;
  QStringList proposedNames;
};

TEST_F(TextEditorTest, SimpleModeNewTextSavesThroughSaveAsAndReopensUnchanged) {
  TFormText& e = open(1);
  EXPECT_TRUE(e.ToolBar3->isHidden());
  EXPECT_FALSE(e.Edit6->isHidden());
  e.NNewClick();
  type(e.RichEdit, QStringLiteral("TEST"));
  nextSaveName = QStringLiteral("A.lag");
  // An untitled document cannot be saved in place, so Save goes through the Save As hook, which is
  // why exactly one name is proposed.
  ASSERT_TRUE(e.NSaveClick());
  EXPECT_EQ(proposedNames, QStringList{QStringLiteral("2x6-")});
  EXPECT_EQ(askedFolder, path("Data/Text"));
  EXPECT_TRUE(readFile("Data/Text/A.lag").startsWith("{\\rtf"));
  const QByteArray layout = layoutBytes("A");
  ASSERT_EQ(layout.size(), 128);
  EXPECT_EQ(kindBytes("A"), QByteArray::fromHex("00010106"));
  EXPECT_EQ(static_cast<uint8_t>(layout.at(124)), 1);  // written by the simple editor
  const QImage image = bitmap("A");
  // One page of the 6-module board is 96 pixels wide, 16 per module, and two modules high gives
  // 32.
  EXPECT_EQ(image.size(), QSize(96, 32));
  // Typed text carries the yellow of a new editor, not the automatic colour that renders black.
  EXPECT_EQ(coloursIn(image, image.rect()), (std::set<QRgb>{kBlack, kYellow}));
  // The title shows only the file name after " - ", not its folder.
  EXPECT_TRUE(e.windowTitle().endsWith(QStringLiteral(" - A.lag")));

  // A second Save asks nothing and writes the same files.
  const QByteArray lag = readFile("Data/Text/A.lag"), bzp = readFile("Data/Text/A.bzp");
  // Typing and undoing restores the saved text, and a named file is saved in place, so
  // proposedNames stays at 1.
  type(e.RichEdit, QStringLiteral("!"));
  e.RichEdit->undo();
  ASSERT_TRUE(e.NSaveClick());
  EXPECT_EQ(proposedNames.size(), 1);

  // Reopened in a fresh editor: the same text, and saving it again writes the same bytes.
  TFormText& again = open(0);
  nextOpenName = QStringLiteral("A.lag");
  again.NOpenClick();
  EXPECT_EQ(again.RichEdit->toPlainText(), QStringLiteral("TEST"));
  EXPECT_EQ(again.EditorMode, 1);
  EXPECT_EQ(form->Run.TextEditorMode, 1);
  EXPECT_EQ(again.CurrentFileName, path("Data/Text/A.lag"));
  // Saving the unchanged reopened image must reproduce all three files byte for byte, which the
  // comparisons below check.
  ASSERT_TRUE(again.NSaveClick());
  EXPECT_EQ(proposedNames.size(), 1);
  EXPECT_EQ(readFile("Data/Text/A.lag"), lag);
  EXPECT_EQ(layoutBytes("A"), layout);
  EXPECT_EQ(readFile("Data/Text/A.bzp"), bzp);
}

TEST_F(TextEditorTest, TextTextImageOfTwoPagesWritesItsLayoutAndWideBitmap) {
  TFormText& e = open(0);
  // Clicking the radio item switches the kind at once; there is no question because no pane holds
  // text.
  e.FormKindItems[ScreenTextText]->click();
  EXPECT_EQ(e.CurrentKind(), ScreenTextText);
  EXPECT_FALSE(e.RichEdit2->isHidden());
  EXPECT_EQ(e.UpDownSize->maximum(), 5);
  // UpDownSize is the side width in modules and UpDownCnt the page count, both 2 here.
  e.UpDownSize->setPosition(2);
  e.UpDownCnt->setPosition(2);
  // Worked widths: a side of 2 modules is 2 x 16 = 32 pixels for pane 1. Pane 2 gets the remaining
  // 4 modules per page, 4 x 16 x 2 pages = 128 pixels. The panes sit 2 pixels apart, hence the
  // offset of 34, and the saved bitmap is 32 + 128 = 160 wide.
  EXPECT_EQ(e.RichEdit->width(), 32);
  EXPECT_EQ(e.RichEdit2->width(), 128);
  EXPECT_EQ(e.RichEdit2->x(), e.RichEdit->x() + 34);
  type(e.RichEdit, QStringLiteral("가"));
  type(e.RichEdit2, QStringLiteral("LED 글자"));
  // laBackClick takes the colour label to apply and applies it to the active pane, so after the
  // reopen the green shows up as PaneBackground[1].
  e.laBackClick(e.laBGreen);  // pane 2 is active
  nextSaveName = QStringLiteral("B.lag");
  ASSERT_TRUE(e.NSaveAsClick());
  EXPECT_EQ(kindBytes("B"), QByteArray::fromHex("02020202"));
  EXPECT_EQ(layoutBytes("B").mid(0, 9), QByteArray::fromHex("00000000ff0000" "0000"));
  EXPECT_EQ(static_cast<uint8_t>(layoutBytes("B").at(124)), 0);
  // A two-pane kind writes pane 2 as NAME.lag2 and writes no .lag3.
  EXPECT_TRUE(QFile::exists(path("Data/Text/B.lag2")));
  EXPECT_FALSE(QFile::exists(path("Data/Text/B.lag3")));
  const QImage image = bitmap("B");
  EXPECT_EQ(image.size(), QSize(160, 32));

  const QByteArray lag = readFile("Data/Text/B.lag"), lag2 = readFile("Data/Text/B.lag2");
  const QByteArray rbc = layoutBytes("B"), bzp = readFile("Data/Text/B.bzp");
  TFormText& again = open(0);
  // The kind, both spins, the pane texts and the pane colours are all restored from the .lag name
  // and its sibling files.
  ASSERT_TRUE(again.OpenTextImage(path("Data/Text/B.lag"), false));
  EXPECT_EQ(again.CurrentKind(), ScreenTextText);
  EXPECT_EQ(again.UpDownSize->position(), 2);
  EXPECT_EQ(again.UpDownCnt->position(), 2);
  EXPECT_EQ(again.RichEdit2->toPlainText(), QStringLiteral("LED 글자"));
  EXPECT_EQ(again.PaneBackground[1], QColor(0, 255, 0));
  ASSERT_TRUE(again.NSaveClick());
  EXPECT_EQ(readFile("Data/Text/B.lag"), lag);
  EXPECT_EQ(readFile("Data/Text/B.lag2"), lag2);
  EXPECT_EQ(layoutBytes("B"), rbc);
  EXPECT_EQ(readFile("Data/Text/B.bzp"), bzp);
}

TEST_F(TextEditorTest, SaveQuestionComesForTypedTextAndNotForBlankPanes) {
  {
    TFormText& e = open(1);
    e.NNewClick();
    // A freshly cleared editor closes without asking.
    EXPECT_TRUE(e.FormCloseQuery());  // nothing typed
    e.RichEdit->moveCursor(QTextCursor::End);  // moving the caret is no edit
    e.laBackClick(e.laBRed);                   // a colour on a blank pane
    // Whitespace alone does not count as typed text either, so still no box is shown.
    type(e.RichEdit, QStringLiteral("  "));
    EXPECT_TRUE(e.FormCloseQuery());
    EXPECT_TRUE(testenv::TakeShownBoxes().empty());
    type(e.RichEdit, QStringLiteral("x"));
    // QueueAnswer supplies the reply for the next message box, and TakeShownBoxes hands back the
    // record of boxes shown and empties it. No closes without saving, so the query returns true.
    testenv::QueueAnswer(MessageNo);
    EXPECT_TRUE(e.FormCloseQuery());
    const auto boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("\r\nWould you like to save the display list?\r\n"));
    EXPECT_EQ(boxes[0].buttonCount, 3);
    // Cancel keeps the editor open.
    testenv::QueueAnswer(MessageCancel);
    EXPECT_FALSE(e.FormCloseQuery());
    // Yes with a cancelled Save As keeps the editor open.
    testenv::QueueAnswer(MessageYes);
    EXPECT_FALSE(e.FormCloseQuery());
    // One proposed name shows that the Save As dialog did open once in this block before its empty
    // answer cancelled it.
    EXPECT_EQ(proposedNames.size(), 1);
  }
  {
    // A pane the kind does not show does not count.
    TFormText& e = open(0);
    e.FormKindItems[ScreenTextText]->click();
    // Text in pane 2 counts while the kind shows that pane, so leaving the kind asks the save
    // question.
    type(e.RichEdit2, QStringLiteral("x"));
    testenv::QueueAnswer(MessageCancel);
    e.FormKindItems[ScreenOnePane]->click();  // cancelled: the old kind, its panes and text stay
    EXPECT_EQ(e.CurrentKind(), ScreenTextText);
    EXPECT_TRUE(e.FormKindItems[ScreenTextText]->isChecked());
    EXPECT_FALSE(e.RichEdit2->isHidden());
    EXPECT_EQ(e.RichEdit2->toPlainText(), QStringLiteral("x"));
    // No discards the text: pane 2 is hidden and emptied, so the later close asks nothing.
    testenv::QueueAnswer(MessageNo);
    e.FormKindItems[ScreenOnePane]->click();
    EXPECT_TRUE(e.RichEdit2->isHidden());
    EXPECT_TRUE(e.RichEdit2->toPlainText().isEmpty());
    EXPECT_TRUE(e.FormCloseQuery());
  }
}

TEST_F(TextEditorTest, FailedSaveNamesTheFileKeepsTheMarksAndTheEditorOpen) {
  TFormText& e = open(1);
  type(e.RichEdit, QStringLiteral("TEST"));
  nextSaveName = QStringLiteral("C.lag");
  QDir().mkpath(path("Data/Text/C.bzp"));  // the bitmap cannot replace a folder
  // The queued Yes answers the error box, the only box this save shows.
  testenv::QueueAnswer(MessageYes);
  EXPECT_FALSE(e.NSaveClick());
  auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The message names the failing file without its folder.
  EXPECT_EQ(boxes[0].text, QStringLiteral("\r\nCan't save file.\r\nC.bzp\r\n"));
  // After a failed save the document stays marked modified and keeps its untitled name, so a later
  // close still asks.
  EXPECT_TRUE(e.RichEdit->document()->isModified());
  EXPECT_EQ(e.CurrentFileName, TFormText::kUntitledName);
  EXPECT_TRUE(QFileInfo(path("Data/Text/C.bzp")).isDir());
  // Closing: Yes, the save fails again, the editor stays.
  testenv::QueueAnswer(MessageYes);
  // Two answers: the first for the save question, the second for the error box that follows the
  // failed save.
  testenv::QueueAnswer(MessageYes);
  EXPECT_FALSE(e.FormCloseQuery());
  boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("C.bzp")));
}

TEST_F(TextEditorTest, FailedOpenLeavesTheEditorAsItWas) {
  // A two-pane image whose second pane file is missing.
  ASSERT_NO_FATAL_FAILURE(writeTextImage("D", layoutOf(ScreenTextText, 2, 2), {{".lag", QStringLiteral("pane 1")}}));

  TFormText& e = open(0);
  type(e.RichEdit, QStringLiteral("mine"));
  // Giving the editor a name and text lets the checks below show that a failed open changes none
  // of its state.
  e.SetCurrentFileName(path("Data/Text/Mine.lag"));
  // Opening needs every pane file the kind uses, so the missing D.lag2 makes it return false with
  // nothing visible changed.
  EXPECT_FALSE(e.OpenTextImage(path("Data/Text/D.lag"), false));
  EXPECT_EQ(e.RichEdit->toPlainText(), QStringLiteral("mine"));
  EXPECT_EQ(e.CurrentKind(), ScreenOnePane);
  EXPECT_TRUE(e.RichEdit2->isHidden());
  EXPECT_EQ(e.CurrentFileName, path("Data/Text/Mine.lag"));

  // Through the Open command the failure is reported.
  nextOpenName = QStringLiteral("D.lag");
  testenv::QueueAnswer(MessageNo);  // the save question for "mine"
  // Answers the read-error box.
  testenv::QueueAnswer(MessageYes);
  e.NOpenClick();
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  // The error names the .lag file that was asked for, not the missing .lag2.
  EXPECT_EQ(boxes[1].text, QStringLiteral("\r\nCan't read file.\r\nD.lag\r\n"));
  EXPECT_EQ(e.RichEdit->toPlainText(), QStringLiteral("mine"));
}

TEST_F(TextEditorTest, OpeningSelectsTheFilesKindAlsoWhenTheListLacksIt) {
  // Three panes with side width 1: panes 1 and 3 are 16 pixels wide each, and pane 2 takes the
  // other 4 modules, 64 pixels.
  TextImageLayout record = layoutOf(ScreenTextTextText, 3, 1);
  // EditorMode 0 is the advanced editor's mark, matching the editor opened with open(0).
  record.EditorMode = 0;
  ASSERT_NO_FATAL_FAILURE(writeTextImage(
      "E", record, {{".lag", QStringLiteral(".lag")}, {".lag2", QStringLiteral(".lag2")}, {".lag3", QStringLiteral(".lag3")}}));
  TFormText& e = open(0);
  EXPECT_TRUE(e.FormKindItems[ScreenTextTextText]->isHidden());  // never offered
  // Opening shows and checks the hidden item for the file's kind rather than rejecting the file.
  ASSERT_TRUE(e.OpenTextImage(path("Data/Text/E.lag"), false));
  EXPECT_TRUE(e.FormKindItems[ScreenTextTextText]->isChecked());
  EXPECT_FALSE(e.FormKindItems[ScreenTextTextText]->isHidden());
  EXPECT_EQ(e.CurrentKind(), ScreenTextTextText);
  EXPECT_EQ(e.RichEdit3->toPlainText(), QStringLiteral(".lag3"));
  EXPECT_EQ(e.RichEdit->width(), 16);
  EXPECT_EQ(e.RichEdit3->width(), 16);
  EXPECT_EQ(e.RichEdit2->width(), 64);
  // The reopened name is saved in place, and the kind survives the save.
  ASSERT_TRUE(e.NSaveClick());
  EXPECT_EQ(kindBytes("E"), QByteArray::fromHex("03010301"));
}

TEST_F(TextEditorTest, PictureNameOverHundredBytesIsCutWithAMessage) {
  TFormText& e = open(0);
  e.FormKindItems[ScreenPictureText]->click();
  // The picture kind enables Edit5, the picture-name field.
  EXPECT_TRUE(e.Edit5->isEnabled());
  type(e.RichEdit2, QStringLiteral("x"));
  // 97 + ".bmp" = 101 characters; two trailing spaces are added in the field.
  const QString name = QString(97, QLatin1Char('p')) + QStringLiteral(".bmp");  // 101 characters
  e.Edit5->setText(name + QStringLiteral("  "));
  nextSaveName = QStringLiteral("F.lag");
  // The queued Yes answers the long-name warning. The save still goes ahead and returns true.
  testenv::QueueAnswer(MessageYes);
  ASSERT_TRUE(e.NSaveClick());
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("\r\nLong size filename.\r\n\r\nwrite filename less than 100 words.\r\n"));
  // The five lines are the blank first line, the warning, the blank line, the advice and the blank
  // line after the last \r\n.
  EXPECT_EQ(boxes[0].lineCount, 5);
  const QByteArray layout = layoutBytes("F");
  // Only the first 100 characters are kept; they fill the field, so no zero byte follows.
  EXPECT_EQ(layout.mid(24, 100), name.left(100).toLatin1());  // no terminating zero
  EXPECT_EQ(kindBytes("F"), QByteArray::fromHex("01010203"));
  EXPECT_EQ(layout.mid(0, 3), QByteArray(3, 0));  // kind 1 keeps pane 2's colour only
  EXPECT_TRUE(QFile::exists(path("Data/Text/F.lag")));  // written for every kind
  EXPECT_EQ(bitmap("F").size(), QSize(96, 32));
}

TEST_F(TextEditorTest, OpeningAPictureImageReadsPaneTwoAndThePicture) {
  // A 40 x 10 red picture is written to Data/Image, where the stored picture name is looked up.
  // The layout keeps only the file name.
  QImage picture(40, 10, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(BitmapFile::save(path("Data/Image/pic.bmp"), picture));
  TextImageLayout record = layoutOf(ScreenPictureText, 2, 2);
  record.setPaneColour(2, 0x00FFFF);  // yellow
  ASSERT_TRUE(record.setPictureName(QStringLiteral("pic.bmp")));
  // No G.lag at all.
  ASSERT_NO_FATAL_FAILURE(writeTextImage("G", record, {{".lag2", QStringLiteral("pane 2")}}));

  TFormText& e = open(0);
  // Pane 1 is the picture, so this kind needs no .lag file.
  ASSERT_TRUE(e.OpenTextImage(path("Data/Text/G.lag"), false));
  EXPECT_EQ(e.CurrentKind(), ScreenPictureText);
  EXPECT_EQ(e.Edit5->text(), QStringLiteral("pic.bmp"));
  // The picture keeps its 40-pixel width and is padded to the 32-pixel board height. Pixels are
  // OR-ed with 0xFF000000 so alpha plays no part in the comparison.
  EXPECT_EQ(e.DDayImage->size(), QSize(40, 32));
  EXPECT_EQ(e.DDayImage->Picture.pixel(0, 0) | 0xFF000000u, qRgb(255, 0, 0));
  EXPECT_EQ(e.DDayImage->Picture.pixel(0, 20) | 0xFF000000u, kBlack);  // padded below
  EXPECT_EQ(e.RichEdit2->toPlainText(), QStringLiteral("pane 2"));
  EXPECT_EQ(e.PaneBackground[1], QColor(255, 255, 0));
  EXPECT_EQ(e.laBYellow->text(), QStringLiteral("B"));
  // After opening, pane 2 (index 1) is active, so the background markers show its yellow.
  EXPECT_EQ(e.ActivePane, 1);
}

TEST_F(TextEditorTest, FontSizeBoxHoldsItsRange) {
  TFormText& e = open(1);
  type(e.RichEdit, QStringLiteral("abc"));
  e.RichEdit->selectAll();
  struct Case {
    const char* typed;
    const char* shown;
    qreal size;
  };
  // The cases run in order on one selection, so a rejected entry keeps the size set by an earlier
  // case. "2000" is clamped to 1638 in both the box and the text, and "-5" to 1. "0" and "word"
  // stay in the box but keep the 12 set by the "12" case.
  const Case cases[] = {{"2000", "1638", 1638}, {"-5", "1", 1}, {"12", "12", 12}, {"0", "0", 12}, {"word", "word", 12}};
  for (const Case& c : cases) {
    e.FontSize->setText(QLatin1String(c.typed));
    EXPECT_EQ(e.FontSize->text(), QLatin1String(c.shown)) << c.typed;
    EXPECT_EQ(e.RichEdit->textCursor().charFormat().fontPointSize(), c.size) << c.typed;
  }
  // While the tools show the selection's attributes, nothing is written back.
  e.ToolsUpdating = true;
  e.FontSize->setText(QStringLiteral("30"));
  e.ToolsUpdating = false;
  // The 30 written while ToolsUpdating was set never reached the text, so the size is still 12.
  EXPECT_EQ(e.RichEdit->textCursor().charFormat().fontPointSize(), 12);
}

TEST_F(TextEditorTest, SymbolGoesInAtTheCaretAndTheClipboardKeepsItsText) {
  // The language is set before open(1) because the symbol button is shown only for Korean, as the
  // English check at the end confirms.
  form->Settings.Main.Lang = QStringLiteral("korea");
  TFormText& e = open(1);
  EXPECT_FALSE(e.ToolButtonSymbol->isHidden());
  EXPECT_EQ(e.ToolButtonSymbol->text(), QStringLiteral("☎"));
  // There are 49 symbols, indexed 0 to 48.
  EXPECT_EQ(e.PopupMenuSymbol->actions().size(), 49);
  EXPECT_EQ(TextEditorRules::TextSymbol(0), QStringLiteral("♡"));
  EXPECT_EQ(TextEditorRules::TextSymbol(48), QStringLiteral("§"));
  QApplication::clipboard()->setText(QStringLiteral("kept"));
  type(e.RichEdit, QStringLiteral("ab"));
  e.RichEdit->moveCursor(QTextCursor::Left);
  // The symbol goes in at the caret, between a and b, without passing through the clipboard, which
  // still holds "kept".
  e.SymbolItemClick(8);
  EXPECT_EQ(e.RichEdit->toPlainText(), QStringLiteral("a☎b"));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
  QTextCursor at(e.RichEdit->document());
  // charFormat at position 2 is the format of the character before it, the inserted symbol, which
  // takes the yellow of new text.
  at.setPosition(2);
  EXPECT_EQ(at.charFormat().foreground().color(), QColor(255, 255, 0));
  e.SymbolItemClick(17);
  // The button then shows the last symbol chosen.
  EXPECT_EQ(e.ToolButtonSymbol->text(), QStringLiteral("★"));

  form->Settings.Main.Lang = QStringLiteral("english");
  EXPECT_TRUE(open(1).ToolButtonSymbol->isHidden());
}

TEST_F(TextEditorTest, StyleButtonsAlternateAndColoursGoWhereTheyBelong) {
  TFormText& e = open(0);
  type(e.RichEdit, QStringLiteral("abc"));
  e.RichEdit->selectAll();
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  // The text is made bold directly, so the button has not yet taken that state.
  e.RichEdit->mergeCurrentCharFormat(bold);
  e.ToolButtonBold->click();  // the first click sets: still bold
  EXPECT_EQ(e.RichEdit->currentCharFormat().fontWeight(), QFont::Bold);
  e.ToolButtonBold->click();  // the second clears
  EXPECT_EQ(e.RichEdit->currentCharFormat().fontWeight(), QFont::Normal);
  e.ToolButtonItalic->click();
  EXPECT_TRUE(e.RichEdit->currentCharFormat().fontItalic());

  e.ToolButtonAlignCenter->click();
  EXPECT_EQ(e.RichEdit->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  e.ToolButtonAlignCenter->click();  // releases the button and still centres
  EXPECT_FALSE(e.ToolButtonAlignCenter->isChecked());
  EXPECT_EQ(e.RichEdit->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

  // The chosen colour's label is marked "F" and the other font labels are cleared. The background
  // labels work the same way with "B".
  e.laFontClick(e.laFGreen);
  EXPECT_EQ(e.RichEdit->currentCharFormat().foreground().color(), QColor(0, 255, 0));
  EXPECT_EQ(e.laFGreen->text(), QStringLiteral("F"));
  EXPECT_TRUE(e.laFYellow->text().isEmpty());
  e.laBackClick(e.laBYellow);
  EXPECT_EQ(e.PaneBackground[0], QColor(255, 255, 0));
  EXPECT_EQ(e.laBYellow->text(), QStringLiteral("B"));
  EXPECT_TRUE(e.laBBlack->text().isEmpty());

  // A Hangul face from the list brings its character set; a typed name changes nothing.
  const int korean = e.FontName->findText(QStringLiteral("Baekmuk Gulim"));
  // The list must hold both faces; ASSERT_GE stops the test when a face is missing from the
  // system.
  ASSERT_GE(korean, 0);
  // ApplyFontName takes a list index, and the item data holds the character set: 129 for the
  // Hangul face and 0 for the western one. An index of -1, a typed name, keeps the character set
  // already set.
  e.ApplyFontName(korean);
  EXPECT_EQ(e.RichEdit->currentCharFormat().intProperty(RichTextFile::CharsetProperty), 129);
  EXPECT_EQ(e.RichEdit->currentCharFormat().fontFamilies().toStringList().value(0), QStringLiteral("Baekmuk Gulim"));
  const int western = e.FontName->findText(QStringLiteral("DejaVu Sans"));
  ASSERT_GE(western, 0);
  EXPECT_EQ(e.FontName->itemData(western).toInt(), 0);
  e.ApplyFontName(-1);
  EXPECT_EQ(e.RichEdit->currentCharFormat().intProperty(RichTextFile::CharsetProperty), 129);
}

TEST_F(TextEditorTest, OfferedKindsFollowTheOptionsAndTheBoard) {
  using TextEditorRules::OfferedScreenKinds;
  // Comparing the first two cases, the first argument alone adds kind 1. Comparing the second and
  // third, raising the second argument from 1 to 2 adds kinds 2, 4 and 5.
  EXPECT_EQ(OfferedScreenKinds(false, 1, 1, 6, 2), (std::vector<int>{0}));
  EXPECT_EQ(OfferedScreenKinds(true, 1, 1, 6, 2), (std::vector<int>{0, 1}));
  EXPECT_EQ(OfferedScreenKinds(true, 2, 1, 6, 2), (std::vector<int>{0, 1, 2, 4, 5}));
  EXPECT_EQ(OfferedScreenKinds(false, 3, 0, 6, 2), (std::vector<int>{0}));
  EXPECT_EQ(OfferedScreenKinds(false, 2, 1, 40, 2), (std::vector<int>{0, 2}));
  EXPECT_EQ(OfferedScreenKinds(false, 2, 1, 6, 1), (std::vector<int>{0, 2}));

  // With these two settings only the basic kind is offered, and it is checked.
  form->Settings.Main.ShowImageText = 0;
  form->Settings.Main.FormWidth = 1;
  TFormText& e = open(0);
  std::vector<QString> shown;
  for (QRadioButton* item : e.FormKindItems)
    if (!item->isHidden()) shown.push_back(item->text());
  EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("BasicDisp.")});
  EXPECT_TRUE(e.FormKindItems[ScreenOnePane]->isChecked());
}

TEST_F(TextEditorTest, ArrangementFollowsKindPagesAndBoard) {
  TFormText& e = open(0);
  // ArrangeEditor(100, 32) lays the editor out directly; the minimum client width it computes is
  // checked as a fixed number.
  e.ArrangeEditor(100, 32);
  EXPECT_EQ(e.MinimumClientWidth, 489);
  // Kind 0: the side spin cannot go below the board width; pages widen pane 1.
  EXPECT_EQ(e.UpDownSize->position(), 6);
  e.UpDownSize->setPosition(3);
  EXPECT_EQ(e.UpDownSize->position(), 6);
  e.UpDownCnt2->setPosition(3);  // the simple mode's spin is ignored in advanced mode
  EXPECT_EQ(e.Layout.Pages, 1);
  // Three pages of 96 pixels make pane 1 288 pixels wide; Panel1 is 4 pixels wider than it.
  e.UpDownCnt->setPosition(3);
  EXPECT_EQ(e.Layout.Pages, 3);
  EXPECT_EQ(e.RichEdit->size(), QSize(288, 32));
  EXPECT_EQ(e.Panel1->width(), 292);
  // Kind 5 on a 6 x 2 board with a lower zone of one module.
  e.FormKindItems[ScreenVertTextText]->click();
  EXPECT_EQ(e.Layout.SideWidth, 1);
  // Kind 5 stacks two full-width panes, each one 16-pixel module high and 2 pixels apart, hence
  // the +18.
  EXPECT_EQ(e.RichEdit->size(), QSize(96, 16));
  EXPECT_EQ(e.RichEdit2->geometry(), QRect(e.RichEdit->x(), e.RichEdit->y() + 18, 96, 16));
  EXPECT_FALSE(e.Label5->isEnabled());
  // Kind 1: picture pane in place of pane 1, the picture controls enabled.
  e.FormKindItems[ScreenPictureText]->click();
  EXPECT_FALSE(e.DDayImage->isHidden());
  EXPECT_TRUE(e.RichEdit->isHidden());
  EXPECT_TRUE(e.Edit5->isEnabled());
  // The picture pane and pane 2 split the 96-pixel board, 48 pixels each.
  EXPECT_EQ(e.DDayImage->size(), QSize(48, 32));
  EXPECT_EQ(e.RichEdit2->width(), 48);
}

TEST_F(TextEditorTest, MainWindowButtonsOpenTheEditorInTheirMode) {
  struct Case {
    std::function<void()> click;
    int mode;
    QString title;
  };
  // The button and the menu item of each launcher pair open the same mode and title.
  const Case cases[] = {
      {[this] { form->BitBtnText->click(); }, 1, QStringLiteral("Text Image Editor - Untitled.rtf")},
      {[this] { form->mmText->trigger(); }, 1, QStringLiteral("Text Image Editor - Untitled.rtf")},
      {[this] { form->BitBtnQualityText->click(); }, 0, QStringLiteral("Advanced Text Image Editor - Untitled.rtf")},
      {[this] { form->mmQualityText->trigger(); }, 0, QStringLiteral("Advanced Text Image Editor - Untitled.rtf")}};
  for (const Case& c : cases) {
    QString seenTitle;
    bool seen = false;
    // The timer fires only once control reaches an event loop. seen being true right after click()
    // returns shows that the launcher runs the editor in its own loop, so the checks and the exit
    // happen while the editor is open.
    QTimer::singleShot(0, form.get(), [&] {
      TFormText* open = form->OpenTextEditor;
      ASSERT_NE(open, nullptr);
      seen = true;
      seenTitle = open->windowTitle();
      // SBExitClick closes the editor, which lets click() return; the main window then clears
      // OpenTextEditor.
      open->SBExitClick();
    });
    c.click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(seenTitle, c.title);
    EXPECT_EQ(form->Run.TextEditorMode, c.mode);
    EXPECT_EQ(form->OpenTextEditor, nullptr);
  }
}

// With ORVELKAM_SHOTS set to a folder: the advanced editor with Korean text in three panes, in
// Korean and in English, saved as PNG files there.
TEST_F(TextEditorTest, ScreenshotOfTheAdvancedEditor) {
  const QString shots = qEnvironmentVariable("ORVELKAM_SHOTS");
  // Without the variable the test is skipped, so normal runs write no files.
  if (shots.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS not set";
  auto& m = form->Settings.Main;
  m.ModuleWidth = 12;
  m.ModuleHeight = 2;
  TextImageLayout record;
  record.ScreenKind = ScreenTextTextText;
  record.Pages = 1;
  record.PaneCount = 3;
  record.SideWidth = 3;
  record.EditorMode = 0;
  // setPaneColour takes the 1-based pane number, as pane 2 shows up as PaneBackground[1] in the
  // picture test.
  record.setPaneColour(1, 0x0000FF);
  record.setPaneColour(2, 0x000000);
  record.setPaneColour(3, 0x00FF00);
  ASSERT_TRUE(WriteTextImageLayout(path("Data/Text/shot.rbc"), record));
  const std::pair<const char*, QColor> panes[] = {
      {".lag", QColor(255, 255, 0)}, {".lag2", QColor(255, 0, 0)}, {".lag3", QColor(0, 0, 0)}};
  const QString words[] = {QStringLiteral("안녕"), QStringLiteral("전광판 한글 LED"), QStringLiteral("서울")};
  for (int k = 0; k < 3; ++k)
    ASSERT_TRUE(testenv::WritePaneFile(path("Data/Text/shot") + QLatin1String(panes[k].first), words[k], panes[k].second));
  for (const char* language : {"korea", "english"}) {
    m.Lang = QLatin1String(language);
    // The language is loaded before open(), so the editor's texts appear in it.
    form->LoadLanguage(m.Lang);
    TFormText& e = open(0);
    ASSERT_TRUE(e.OpenTextImage(path("Data/Text/shot.lag"), false));
    e.show();
    // Several rounds of event processing let the shown window lay out and paint before it is
    // grabbed.
    for (int i = 0; i < 5; ++i) ProcessMessages();
    EXPECT_TRUE(e.grab().save(shots + QStringLiteral("/texteditor-%1.png").arg(QLatin1String(language))));
    e.hide();
    TFormText& simple = open(1);
    simple.show();
    type(simple.RichEdit, QStringLiteral("한글 TEST"));
    for (int i = 0; i < 5; ++i) ProcessMessages();
    EXPECT_TRUE(simple.grab().save(shots + QStringLiteral("/texteditor-simple-%1.png").arg(QLatin1String(language))));
    // Marked unmodified so the typed text does not count as an unsaved edit when the next open()
    // replaces this editor.
    simple.RichEdit->document()->setModified(false);
    simple.hide();
  }
}

}  // namespace

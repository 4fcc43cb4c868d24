/*
 * Drives TFormMain through its language loading. FormCreate reads Lang from orvelkam.ini, writes
 * the default file for that language's set when it is missing, and fills the text table, name
 * arrays, captions and window title. The tests then call LoadLanguage or ApplyLanguageChoice and
 * check LangText, the widgets found by object name, and the message boxes recorded by testenv. The
 * order of starts matters: a first start shows built-in texts, and a later start reads the file
 * that the first one wrote.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "lang/langslots.h"
#include "lang/languageloader.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "support/testenv.h"
#include "printers.h"

using testenv::cp949;

namespace {

// Builds a QString from a UTF-8 literal so that Korean texts can be compared with widget captions.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Each start writes orvelkam.ini with the given Lang before FormCreate runs, because FormCreate
// takes the language from that file.
class LanguageLoaderTest : public testenv::ProgramFolderTest {
 protected:
  std::unique_ptr<TFormMain> start(const char* lang) {
    writeFile("orvelkam.ini", QByteArray("[Main]\r\nLang=") + lang + "\r\n");
    auto form = std::make_unique<TFormMain>();
    form->FormCreate();
    return form;
  }
  // Tries an action, then a button, then a label. "<missing>" makes an absent or differently typed
  // control fail the comparison visibly instead of matching an empty caption.
  static QString caption(QObject* root, const char* name) {
    QObject* o = root->findChild<QObject*>(name);
    if (auto* a = qobject_cast<QAction*>(o)) return a->text();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    return "<missing>";
  }
  bool exists(const QString& relative) const { return QFileInfo::exists(path(relative)); }
};

// FormCreate reads the texts first and writes the file afterwards, so this start shows the
// built-in MenuFormat text while ov_korea.ini now exists.
TEST_F(LanguageLoaderTest, FirstKoreanStartShowsTheBuiltInTextsAndWritesTheFile) {
  auto form = start("korea");
  EXPECT_TRUE(exists("Sys/lang/ov_korea.ini"));
  EXPECT_FALSE(exists("Sys/lang/ov_english.ini"));
  EXPECT_EQ(form->windowTitle(), u("오벨캄 - 3Color - [Ver 3.43]"));
  EXPECT_EQ(form->LangText("MenuFormat"), u("표시문구작성"));  // the reader's text while the file was missing
  EXPECT_EQ(form->MenuFormat->title(), u("표시문구작성"));
  EXPECT_EQ(form->LangText("FormAboutLabel3"), "Program Ver 3.43");
  EXPECT_EQ(form->LangText("LogMessage27"), "QIRA Reset");
  // The name arrays count from 0 while the keys count from 1. EffectType9 is EffectNames[8], and
  // DirType2 and DirType39 are DirectionNames[1] and [38].
  EXPECT_EQ(form->Lang.EffectNames[8], u("스  크  롤"));
  EXPECT_EQ(form->Lang.DirectionNames[1], u("위     로"));
  EXPECT_EQ(form->Lang.DirectionNames[38], u("반전깜빡이기"));
  EXPECT_EQ(form->Lang.FileTypeNames[0], u("텍스트이미지"));
  EXPECT_EQ(form->Lang.FileTypeNames[99], u("일반문구50"));
  EXPECT_EQ(form->BNew->text(), u("신      규"));
  form.reset();

  // The next start reads the written file.
  form = start("korea");
  EXPECT_EQ(form->LangText("MenuFormat"), u("표시파일작성"));
  EXPECT_EQ(form->MenuFormat->title(), u("표시파일작성"));
  EXPECT_EQ(form->LangText("LogMessage27"), "System Reset");
  EXPECT_EQ(form->LangText("FormAboutLabel3"), "Program Ver 3.43");
  EXPECT_EQ(form->Lang.EffectNames[8], u("스  크  롤"));
}

// Japan uses the English set, so the file written is ov_english.ini. Japan itself has no file, so
// it shows the English built-in spelling "Conneted".
TEST_F(LanguageLoaderTest, OtherLanguagesUseTheEnglishTexts) {
  auto form = start("japan");
  EXPECT_TRUE(exists("Sys/lang/ov_english.ini"));
  EXPECT_FALSE(exists("Sys/lang/ov_japan.ini"));
  EXPECT_EQ(form->windowTitle(), "OrvelKam - 3Color - [Ver 3.43]");
  EXPECT_EQ(form->LangText("Message45"), "Conneted");
  form->LoadLanguage("china");  // no file of its own: the English built-in texts again
  EXPECT_EQ(form->LangText("Message45"), "Conneted");
  form->LoadLanguage("english");
  EXPECT_EQ(form->LangText("Message45"), "Connected");

  // A file placed for the language is read; its name's letter case does not matter.
  writeFile("Sys/lang/OV_Japan.ini", "[Message]\r\nMessage45=" + cp949("접속") + "\r\n");
  // "Japan" is lowercased to japan and finds OV_Japan.ini regardless of case. Keys missing from
  // that file fall back to the English built-in texts.
  form->LoadLanguage("Japan");
  EXPECT_EQ(form->LangText("Message45"), u("접속"));
  EXPECT_EQ(form->LangText("Message47"), "Not conneted");  // the English built-in text

  // Korea in capitals is Korean; a name with a folder part is English and stays in Sys/lang.
  form->LoadLanguage("KOREA");
  EXPECT_EQ(form->LangText("MessageButton04"), u("확인"));
  EXPECT_TRUE(exists("Sys/lang/ov_korea.ini"));
  // The name with a folder part becomes english, so ov_english.ini is read and "Confirm" appears.
  // The three files are ov_english, ov_korea and OV_Japan, and nothing is written into the home
  // folder.
  form->LoadLanguage("../../korea");
  EXPECT_EQ(form->LangText("MessageButton04"), "Confirm");
  EXPECT_EQ(QDir(path("Sys/lang")).entryList(QDir::Files).size(), 3);
  EXPECT_EQ(QDir(home()).entryList(QStringList{"ov_*"}), QStringList{});
}

TEST_F(LanguageLoaderTest, LangTextNamesSlotsByKey) {
  auto form = start("english");
  // The written key keeps a trailing blank, and LangText finds the slot with or without it.
  EXPECT_EQ(form->LangText("BtnSpeedButtonSchTransfer "), "QIRA Upload");
  EXPECT_EQ(form->LangText("BtnSpeedButtonSchTransfer"), "QIRA Upload");
  // The Button and RadioButton keys of one board model give the same text, whichever set is
  // loaded.
  EXPECT_EQ(form->LangText("FormQIRATypeButton2"), "QIRA200");
  EXPECT_EQ(form->LangText("FormQIRATypeRadioButton2"), "QIRA200");
  EXPECT_EQ(form->LangText("NoSuchKey"), "");
  EXPECT_EQ(form->LangText("FileType1"), "");  // content-kind names own no slot
  EXPECT_EQ(form->Lang.FileTypeNames[0], "Text Image");
  for (int slot : {11, 363, 563, 600, 612}) EXPECT_TRUE(form->Lang.LangTable[slot].isEmpty()) << slot;
  // Indexing LangTable by a LangSlot constant and calling LangText with the key name reach the
  // same slot.
  EXPECT_EQ(form->Lang.LangTable[LangSlot::Message02], form->LangText("Message02"));
}

// Controls that the main window gains later are captioned by their design names.
TEST_F(LanguageLoaderTest, CaptionsFollowTheDesignNames) {
  // The controls are created before FormCreate and have only their design names. The captions are
  // set by finding them by object name.
  writeFile("orvelkam.ini", "[Main]\r\nLang=english\r\n");
  TFormMain form;
  auto* toolbar = new QWidget(&form);
  for (const char* name : {"NHelp", "NFile", "NOption"}) (new QToolButton(toolbar))->setObjectName(name);
  auto* popup = new QMenu(&form);
  for (const char* name : {"NAbout", "mmUSBDrive", "mmTransfer", "NProgramSeting", "mmSaveAs", "mmCopy"})
    popup->addAction(QString())->setObjectName(name);
  (new QPushButton(&form))->setObjectName("BtnInfor");
  (new QLabel(&form))->setObjectName("Panel10");
  (new QLabel(&form))->setObjectName("Panel16");
  auto* dialog = new QDialog(&form);  // another window's controls are its own
  (new QPushButton(dialog))->setObjectName("BNew");
  form.FormCreate();

  // A second LoadLanguage must produce the same captions, so the trailing blanks that are added to
  // the menu texts are not added again.
  for (int pass = 0; pass < 2; ++pass) {  // no blanks pile up on a second load
    EXPECT_EQ(caption(&form, "NHelp"), "About");
    EXPECT_EQ(caption(&form, "NFile"), "File");
    EXPECT_EQ(caption(&form, "NOption"), "System");
    EXPECT_EQ(caption(&form, "NAbout"), "About    ");
    EXPECT_EQ(caption(&form, "mmUSBDrive"), "Save at Removable Storage     ");
    EXPECT_EQ(caption(&form, "mmTransfer"), "QIRA Upload    ");
    EXPECT_EQ(caption(&form, "mmSaveAs"), "SaveAs..    ");
    EXPECT_EQ(caption(&form, "mmCopy"), "Dupe");
    EXPECT_EQ(caption(&form, "NProgramSeting"), "Screen Size    ");
    EXPECT_EQ(caption(&form, "BtnInfor"), "Info. Text Format");
    EXPECT_EQ(caption(&form, "Panel10"), "Program");
    EXPECT_EQ(caption(&form, "BLogClear"), "Clear Log");
    EXPECT_EQ(caption(&form, "BitBtnPClose"), "Exit");
    EXPECT_EQ(caption(&form, "SpeedButtonSchTransfer"), "QIRA Upload");
    EXPECT_EQ(caption(&form, "PanelShowName"), "Preview Playlist - 2 x 6");
    EXPECT_EQ(form.MenuSetup->title(), "System");
    EXPECT_EQ(form.MenuOption->title(), "Option");
    EXPECT_EQ(form.MenuHelp->title(), "About");
    // BNew belongs to a child QDialog, which is a separate window. Only the main window's own BNew
    // gets the caption, so this one stays empty.
    EXPECT_EQ(dialog->findChild<QPushButton*>("BNew")->text(), "");
    form.LoadLanguage("english");
  }
  // The NProgramSeting caption depends on FlagMultiComm, and the width shown in PanelShowName
  // comes from ModuleWidth. Both are applied again on the next load.
  form.Settings.User.FlagMultiComm = 2;
  form.Settings.Main.ModuleWidth = 12;
  form.LoadLanguage("english");
  EXPECT_EQ(caption(&form, "NProgramSeting"), "Setup Div.SigeSize    ");
  EXPECT_EQ(caption(&form, "PanelShowName"), "Preview Playlist - 2 x 12");

  // Panel10 gets one background color, and Panel16, PanelShowName and PanelSchName share the
  // other.
  const QColor dark(0x41, 0x56, 0x55), light(0x7D, 0x9A, 0x9E);
  EXPECT_EQ(form.findChild<QLabel*>("Panel10")->palette().color(QPalette::Window), dark);
  EXPECT_EQ(form.findChild<QLabel*>("Panel16")->palette().color(QPalette::Window), light);
  EXPECT_EQ(form.PanelShowName->palette().color(QPalette::Window), light);
  EXPECT_EQ(form.PanelSchName->palette().color(QPalette::Window), light);
}

// The board-list window is found by its object name, not as a child of the form. A load without it
// does nothing to it, and a load while it exists replaces its title and captions.
TEST_F(LanguageLoaderTest, TheBoardListWindowIsCaptionedWhileItExists) {
  auto form = start("english");  // no board-list window yet: nothing fails
  QWidget boardList;
  boardList.setObjectName(kBoardListWindowName);
  boardList.setWindowTitle("FormUserSet - default.ssf");
  for (const char* name : {"btnConnect", "BConnect", "BDisconnect", "btnCancel", "btnOpen", "BGroupModify"})
    (new QPushButton(&boardList))->setObjectName(name);
  (new QCheckBox(&boardList))->setObjectName("cbSelect");
  form->LoadLanguage("korea");
  EXPECT_EQ(boardList.windowTitle(), u("QIRA 통신 목록 창"));
  EXPECT_EQ(caption(&boardList, "cbSelect"), u("체크 선택 박스"));
  EXPECT_EQ(caption(&boardList, "btnConnect"), u("QIRA연결"));
  EXPECT_EQ(caption(&boardList, "BConnect"), u("접속하기"));
  EXPECT_EQ(caption(&boardList, "BDisconnect"), u("접속끊기"));
  EXPECT_EQ(caption(&boardList, "btnCancel"), u("닫기"));
  EXPECT_EQ(caption(&boardList, "btnOpen"), u("열    기"));
  EXPECT_EQ(caption(&boardList, "BGroupModify"), u("그룹 이름 수정"));
}

// LoadLanguage itself asks nothing, even with an unsaved schedule. It clears the grid to a header
// row and one new row, and it sets SkipSavePrompt back to 0.
TEST_F(LanguageLoaderTest, EveryLoadStartsANewScheduleWithoutAsking) {
  auto form = start("english");
  form->StringGrid->setRowCount(5);
  form->Run.ScheduleSaved = 0;
  form->LoadLanguage("korea");  // an unexpected question would fail the test
  EXPECT_EQ(form->Run.SkipSavePrompt, 0);
  EXPECT_EQ(form->StringGrid->rowCount(), 2);  // the header and the new schedule's row
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

// ApplyLanguageChoice asks before switching while the schedule is unsaved. Cancel, or a save that
// fails, returns false and keeps both the stored Lang and the loaded texts.
TEST_F(LanguageLoaderTest, AChosenLanguageAsksAboutAnUnsavedSchedule) {
  auto form = start("english");
  writeFile("Sys/group.ini", "[Group]\r\nGroupName2=East\r\n");
  form->Run.ScheduleSaved = 0;

  testenv::QueueAnswer(MessageCancel);
  EXPECT_FALSE(ApplyLanguageChoice(*form, "korea"));
  EXPECT_EQ(form->Settings.Main.Lang, "english");
  EXPECT_EQ(form->LangText("MessageButton04"), "Confirm");
  auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nWould you like to save the display list?\r\n");
  EXPECT_EQ(boxes[0].buttonCount, 3);

  testenv::QueueAnswer(MessageYes);  // the save does not succeed: the language stays
  EXPECT_FALSE(ApplyLanguageChoice(*form, "korea"));
  EXPECT_EQ(form->LangText("MessageButton04"), "Confirm");

  testenv::QueueAnswer(MessageNo);
  // No switches without saving: Lang is stored and the Korean texts load. The group names are read
  // again from Sys/group.ini, so GroupName2 lands in GroupNameItems[2].
  EXPECT_TRUE(ApplyLanguageChoice(*form, "korea"));
  EXPECT_EQ(form->Settings.Main.Lang, "korea");
  EXPECT_EQ(form->LangText("MessageButton04"), u("확인"));
  EXPECT_EQ(form->Lang.GroupNameItems[2], "East");

  form->Run.ScheduleSaved = 1;  // a saved schedule: nothing is asked
  EXPECT_TRUE(ApplyLanguageChoice(*form, "english"));
  // Any boxes shown by this switch are taken and dropped, so no later check sees them.
  testenv::TakeShownBoxes();
  EXPECT_EQ(form->LangText("MessageButton04"), "Confirm");
}

}  // namespace

// The other settings dialog: the display type to a group and the parameter file, the system
// information send and read, the framing options at Close, the kept list values, the language
// apply and the hidden address command.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "lang/langtexts.h"
#include "setup/setupdialogkit.h"
#include "setup/tformetcsetting.h"
#include "setupfixture.h"
#include "shots.h"
#include "shell/messageform.h"

namespace {

using setuptest::Hex;
using setuptest::LogTexts;
using testenv::BoardEmulator;

using EtcSettingTestBase = setuptest::DialogTest<TFormEtcSetting, &TFormMain::OpenEtcSettingDialog>;

// Fixture built on the shared dialog template for TFormEtcSetting, which the main window tracks
// through OpenEtcSettingDialog. It adds a reader for the parameter file.
class EtcSettingTest : public EtcSettingTestBase {
 protected:
  // Whole parameter file, or empty when it cannot be opened.
  QByteArray paramFile() const {
    QFile f(form_->Folders.AppDir + "SD_Memory/PARAM000.OVL");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

// With group G1 chosen, type 08D_GP goes to both members as 09 09 and the third board is never
// connected. The stored type becomes 3, the 196-byte file holds it at byte 0, and the main chooser
// moves to G1.
TEST_F(EtcSettingTest, DisplayTypeToAGroupOfTwo) {
  useBoardList("North");
  TFormEtcSetting& d = open();
  EXPECT_FALSE(d.CBDisplay2->isHidden());
  d.CBDisplay2->setCurrentIndex(d.CBDisplay2->findText("G1"));
  d.cbDispType->setCurrentIndex(d.cbDispType->findText("08D_GP"));
  d.BtnDispType->click();
  for (int i : {0, 1}) {
    ASSERT_EQ(boards_[i]->frames().size(), 1u) << i;
    EXPECT_EQ(boards_[i]->frames()[0].command, CmdDisplayType);
    EXPECT_EQ(boards_[i]->frames()[0].payload, Hex("09 09"));
  }
  EXPECT_EQ(boards_[2]->connectionCount(), 0);
  EXPECT_EQ(commandLines(), (QStringList{"North :  Setting LED Module Display Type [OK]",
                                         "South :  Setting LED Module Display Type [OK]"}));
  EXPECT_EQ(form().Settings.Main.DisplayType, 3);
  ASSERT_EQ(paramFile().size(), 196);
  EXPECT_EQ(paramFile().at(0), 3);
  EXPECT_EQ(form().cbSign->currentText(), "G1");
  EXPECT_TRUE(d.isEnabled());
  EXPECT_TRUE(d.BtnDispType->isEnabled());
}

TEST_F(EtcSettingTest, DisplayTypeCodesAndAStoredTypeOutsideTheList) {
  const std::pair<int, uint8_t> codes[] = {{0, 16}, {1, 15}, {2, 11}, {3, 9}, {4, 6}, {5, 4}, {6, 9}, {15, 9}, {-1, 9}};
  // List indices 0 to 5 map to their own codes. The indices tried outside the list (6, 15 and -1)
  // give 9, the same as index 3.
  for (const auto& [index, code] : codes) EXPECT_EQ(DisplayTypeCode(index), code) << index;

  BoardEmulator& board = useSinglePty(6);
  form().Settings.Main.DisplayType = 15;  // the settings default: no entry shown
  TFormEtcSetting& d = open();
  // A stored 15 selects no entry, yet the send uses code 9, and neither the send nor OK changes
  // the stored value.
  EXPECT_EQ(d.cbDispType->currentIndex(), -1);
  d.BtnDispType->click();
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].address, 6);
  EXPECT_EQ(board.frames()[0].payload, Hex("09 09"));
  EXPECT_EQ(form().Settings.Main.DisplayType, 15);
  d.BitBtnOk->click();
  EXPECT_EQ(form().Settings.Main.DisplayType, 15);

  // A board that refuses: FAIL, and the parameter file is rewritten all the same.
  QFile::remove(form_->Folders.AppDir + "SD_Memory/PARAM000.OVL");
  // The file was removed first, so its byte 0 proves that the refused send rewrote it.
  board.setReply(CmdDisplayType, Hex("15"));
  TFormEtcSetting& e = open();
  e.cbDispType->setCurrentIndex(0);
  e.BtnDispType->click();
  EXPECT_EQ(commandLines().last(), " Setting LED Module Display Type [FAIL]");
  EXPECT_EQ(form().Settings.Main.DisplayType, 0);
  EXPECT_EQ(paramFile().at(0), 0);
}

// The system information group is hidden. A send uses payload 00 plus the choice, and a read uses
// 01 00. A read reply of 01 shows None and a reply of 00 shows Display.
TEST_F(EtcSettingTest, SystemInformationSendReadAndItsLabel) {
  useSingleTcp(0, 5);
  TFormEtcSetting& d = open();
  EXPECT_TRUE(d.gbCRC->isHidden());
  d.BtnCRC->click();
  d.BtnReadCRC->click();
  ASSERT_EQ(boards_[0]->frames().size(), 2u);
  EXPECT_EQ(boards_[0]->frames()[0].command, CmdCrcMode);
  EXPECT_EQ(boards_[0]->frames()[0].payload, Hex("00 00"));
  EXPECT_EQ(boards_[0]->frames()[1].payload, Hex("01 00"));
  EXPECT_EQ(commandLines(), (QStringList{" Display System Information [OK]", " Display System Information [OK]"}));

  boards_[0]->setReply(CmdCrcMode, Hex("01"));
  d.BtnReadCRC->click();
  EXPECT_EQ(d.laCRC->text(), "None");
  boards_[0]->setReply(CmdCrcMode, Hex("00"));
  d.BtnReadCRC->click();
  EXPECT_EQ(d.laCRC->text(), "Display");

  // The choice goes to byte 24 of the parameter file.
  d.cbCRC->setCurrentIndex(1);
  // Choice 1 sends 00 01 and sets parameter byte 24 to 1.
  d.BtnCRC->click();
  EXPECT_EQ(boards_[0]->frames().back().payload, Hex("00 01"));
  EXPECT_EQ(paramFile().at(24), 1);
}

// OK with the choice unchanged leaves both framing flags alone. Choosing index 1 sets
// CrcModeIndex, which the next dialog shows, and leaves the flags. Going back to 0 clears
// FlagCrcPacket.
TEST_F(EtcSettingTest, CloseChangesTheFramingOnlyWhenTheChoiceChanged) {
  UserSection& u = form().Settings.User;
  u.FlagCrcPacket = 1;
  u.FlagDlePacket = 0;
  open().BitBtnOk->click();
  EXPECT_EQ(u.FlagCrcPacket, 1);
  EXPECT_EQ(u.FlagDlePacket, 0);

  TFormEtcSetting& d = open();
  d.cbCRC->setCurrentIndex(1);
  d.BitBtnOk->click();
  EXPECT_EQ(form().CrcModeIndex, 1);
  EXPECT_EQ(u.FlagCrcPacket, 1);
  EXPECT_EQ(u.FlagDlePacket, 0);
  TFormEtcSetting& e = open();
  EXPECT_EQ(e.cbCRC->currentIndex(), 1);
  e.cbCRC->setCurrentIndex(0);
  e.BitBtnOk->click();
  EXPECT_EQ(u.FlagCrcPacket, 0);
  EXPECT_EQ(u.FlagDlePacket, 0);
}

TEST_F(EtcSettingTest, LanguageListKeepsItsValue) {
  const std::pair<const char*, int> cases[] = {{"korea", 0}, {"English", 1}, {"japan", 2}, {"CHINA", 3},
                                               {"arap", 4},  {"klingon", 1}};
  // klingon, which is not in the list, gives 1.
  for (const auto& [name, index] : cases) EXPECT_EQ(LanguageIndexOfName(name), index) << name;
  for (const char* name : {"japan", "arap", "korea"}) {
    form().Settings.Main.Lang = name;
    TFormEtcSetting& d = open();
    if (QString(name) == "japan") {
      EXPECT_EQ(d.cbLanguage->currentText(), "Japanese");
    }
    if (QString(name) == "arap") {
      EXPECT_EQ(d.cbLanguage->currentIndex(), -1);
    }
    // Closing keeps the stored name, even arap with no entry selected. Picking entry 1 stores
    // "english" in lower case.
    d.BitBtnOk->click();
    EXPECT_EQ(form().Settings.Main.Lang, name);
  }
  TFormEtcSetting& d = open();
  d.cbLanguage->setCurrentIndex(1);
  d.BitBtnOk->click();
  EXPECT_EQ(form().Settings.Main.Lang, "english");
}

// An unsaved schedule row makes the language apply ask about saving. Cancel keeps the language and
// the captions.
TEST_F(EtcSettingTest, ApplyingKoreanRecaptionsTheDialogAndTheMainWindow) {
  // An unsaved schedule with one row.
  QTableWidget& grid = *form().StringGrid;
  grid.setRowCount(2);
  for (int c = 0; c < grid.columnCount(); ++c) grid.setItem(1, c, new QTableWidgetItem("x"));
  form().Run.ScheduleSaved = 0;
  TFormEtcSetting& d = open();
  d.cbLanguage->setCurrentIndex(0);
  // Cancel at the save question keeps the language.
  testenv::QueueAnswer(MessageCancel);
  d.BtnLangType->click();
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  EXPECT_EQ(d.windowTitle(), "Other Set");
  EXPECT_NE(form().Settings.Main.Lang, "korea");

  testenv::QueueAnswer(MessageNo);
  // No still applies Korean, which recaptions the dialog, its list items and the main window's
  // menu.
  d.BtnLangType->click();
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  EXPECT_EQ(form().Settings.Main.Lang, "korea");
  EXPECT_EQ(d.windowTitle(), QStringLiteral("기타 설정 창"));
  EXPECT_EQ(d.BtnLangType->text(), QStringLiteral("적용"));
  EXPECT_EQ(d.cbCRC->itemText(1), QStringLiteral("표시안함"));
  // The menu text is compared with its ampersand removed.
  EXPECT_EQ(form().NPort->text().remove('&'), QStringLiteral("통신설정"));
}

// One or two hex digits go twice in the payload to the board's address 3, so 1F gives 1F 1F. A
// refusal logs FAIL. Each invalid or empty text shows a notice and sends nothing, which leaves two
// frames.
TEST_F(EtcSettingTest, AddressCommandTakesOneOrTwoHexDigits) {
  useSingleTcp(0, 3);
  TFormEtcSetting& d = open();
  d.eSignAddr->setText("1F");
  d.BtnSignAddr->click();
  ASSERT_EQ(boards_[0]->frames().size(), 1u);
  EXPECT_EQ(boards_[0]->frames()[0].address, 3);
  EXPECT_EQ(boards_[0]->frames()[0].command, CmdSetAddress);
  EXPECT_EQ(boards_[0]->frames()[0].payload, Hex("1F 1F"));
  EXPECT_EQ(commandLines(), QStringList{" QIRA Address [OK]"});
  boards_[0]->setReply(CmdSetAddress, Hex("15"));
  d.eSignAddr->setText("7");
  d.BtnSignAddr->click();
  EXPECT_EQ(commandLines().last(), " QIRA Address [FAIL]");
  for (const char* text : {"G", "", "-1", "1G"}) {
    d.eSignAddr->setText(text);
    testenv::QueueAnswer(MessageYes);
    d.BtnSignAddr->click();
    EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u) << text;
  }
  EXPECT_EQ(boards_[0]->frames().size(), 2u);
}

// With FlagMultiComm 1 and an empty main chooser, the dialog's chooser has no selection. Neither
// send logs anything, and the dialog stays enabled.
TEST_F(EtcSettingTest, AnEmptyBoardListSendsNothingAndEnablesTheDialog) {
  form().Settings.User.FlagMultiComm = 1;
  form().cbSign->clear();
  TFormEtcSetting& d = open();
  EXPECT_EQ(d.CBDisplay2->currentIndex(), -1);
  d.BtnDispType->click();
  d.BtnCRC->click();
  EXPECT_TRUE(LogTexts(form()).filter("[").filter("Display").isEmpty());
  EXPECT_TRUE(d.isEnabled());
  EXPECT_TRUE(d.BtnCRC->isEnabled());
}

TEST_F(EtcSettingTest, TheMenuItemOpensIt) {
  TFormEtcSetting* seen = nullptr;
  // trigger returns only after the dialog closes, so the zero timer clicks OK on the registered
  // dialog. The pointer is cleared afterwards.
  QTimer::singleShot(0, form_.get(), [&] {
    seen = form().OpenEtcSettingDialog;
    if (seen) seen->BitBtnOk->click();
  });
  form().NEtcSeting->trigger();
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(form().OpenEtcSettingDialog, nullptr);
}

// Pictures of the dialog in both languages when ORVELKAM_SHOTS names a folder.
TEST_F(EtcSettingTest, Screenshots) {
  const QString folder = setuptest::ShotFolder();
  if (folder.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS is not set";
  useBoardList("G1");
  for (LangSet set : {LangSet::Korean, LangSet::English}) {
    setuptest::UseBuiltInTexts(form(), set);
    const QString tag = set == LangSet::Korean ? "ko" : "en";
    TFormEtcSetting& d = open();
    d.show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(folder + "/etc-" + tag + ".png"));
    // The hidden groups, as they would look.
    d.setFixedSize(440, 440);
    d.gbSignAddr->show();
    d.gbCRC->show();
    d.laCRC->show();
    d.laCRC->setText(form().LangText("FormEtcSetingItem2"));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(folder + "/etc-hidden-" + tag + ".png"));
    d.hide();
  }
}

}  // namespace

// The message dialog: filling from the settings, the preview area, storing, the preview
// button, the symbol menu, the send button and the menu item that opens it.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "link/boardrecord.h"
#include "link/logreader.h"
#include "messages/tformentset.h"
#include "shell/tformmain.h"
#include "support/boardemulator.h"
#include "support/testenv.h"

namespace {

using namespace textmsg;

// Each test gets a fresh main form with settings loaded from the test program folder, English
// texts and a 6 x 2 module board.
class MessageDialogTest : public testenv::ProgramFolderTest {
 protected:
  void SetUp() override {
    testenv::ProgramFolderTest::SetUp();
    form_ = std::make_unique<TFormMain>();
    form_->LoadSettings();
    linktest::UseEnglishTexts(*form_);
    form_->Settings.Main.ModuleWidth = 6;
    form_->Settings.Main.ModuleHeight = 2;
    // An empty handler drops the first port's notices.
    form_->Link.ComPort1.onNotice = [](const QString&) {};
  }
  void TearDown() override {
    form_.reset();
    testenv::ProgramFolderTest::TearDown();
  }
  EntInfoSection& ent() { return form_->Settings.EntInfo; }
  // FormCreate is called by hand after construction, so each call builds a dialog from the
  // settings as they stand at that moment. The test owns the result through the unique_ptr.
  std::unique_ptr<TFormEntSet> open() {
    auto d = std::make_unique<TFormEntSet>(form_.get());
    d->FormCreate();
    return d;
  }
  static QStringList items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
  }
  std::unique_ptr<TFormMain> form_;
};

TEST_F(MessageDialogTest, PagesAndListsFollowTheSettings) {
  // TabKind 0 shows the tsEnv page. Both 1 and the out-of-range 5 select tsNomarl.
  const std::pair<int, const char*> tabs[] = {{0, "tsEnv"}, {1, "tsNomarl"}, {5, "tsNomarl"}};
  for (const auto& [tab, page] : tabs) {
    ent().TabKind = tab;
    EXPECT_EQ(open()->pcMessage->currentWidget()->objectName(), page) << tab;
  }

  // Each value below is one its list cannot hold as given: a padded repeat count, zero stored
  // messages, a background index past its list, a negative module count and a speed text the list
  // lacks.
  ent().DisplayCnt = "240 ";
  form_->Settings.User.FileTypeCount[2] = 0;  // MessageCount
  ent().YStartNum = 5;
  ent().BGImage = 40;
  ent().LModuleCnt = -3;
  ent().FrameSpeed = "33";
  ent().FrameDelay = "4";
  ent().FrameMEffect = 13;
  auto d = open();
  // "240 " with its trailing space still selects the last entry, index 12 of 13, which reads
  // "Unlimited".
  EXPECT_EQ(d->cbRepeatCnt->currentIndex(), 12);
  EXPECT_EQ(d->cbRepeatCnt->currentText(), "Unlimited");
  // With zero stored messages the position list still offers a single "0".
  EXPECT_EQ(items(d->cbYScreenPos2), QStringList{"0"});
  EXPECT_EQ(d->cbModulePos->currentIndex(), 0);
  // A board two modules high gives positions 0 and 1.
  EXPECT_EQ(items(d->cbModulePos), (QStringList{"0", "1"}));
  EXPECT_EQ(d->cbBGImage->currentIndex(), -1);
  // The negative count lands on index 0, "Don't use".
  EXPECT_EQ(d->cbLModuleCnt->currentIndex(), 0);
  EXPECT_EQ(items(d->cbLModuleCnt), (QStringList{"Don't use", "1", "2", "3", "4", "5"}));
  // "33" is no entry of the speed list, so nothing is selected, while "4" is found in the delay
  // list.
  EXPECT_EQ(d->cbSpeed->currentIndex(), -1);
  EXPECT_EQ(d->cbDelay->currentText(), "4");
  EXPECT_EQ(d->cbMainEffect->currentText(), "ReverseBlink");
  EXPECT_EQ(d->cbMainEffect->count(), kEffectCount);
  EXPECT_EQ(d->cbBGImage2->count(), 63);
  EXPECT_EQ(d->cbRepeatCnt->count(), 13);
  EXPECT_FALSE(d->cbCodeKind->isEnabled());
  EXPECT_FALSE(d->cbFlahSave2->isEnabled());
  EXPECT_FALSE(d->RGSaveControl->isVisibleTo(d.get()));
  EXPECT_FALSE(d->CBDisplay->isVisibleTo(d.get()));
  EXPECT_EQ(d->RGSaveControl->title(), form_->LangText("Message14"));
  // The hidden controls exist by their names.
  for (const char* name : {"cbLREffect", "cbDEffect2", "cbFontSize3", "cbLModuleCnt", "eUserFont", "eTimeCheck",
                           "eFNDData", "bTimeCheck", "bFNDSend", "FormSend", "EMButtonSymbol", "NMButtonSymbol"}) {
    auto* w = d->findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_FALSE(w->isVisibleTo(d.get())) << name;
  }
  EXPECT_EQ(d->eTimeCheck->text(), "10");
  EXPECT_EQ(d->eFNDData->maxLength(), 4);
  EXPECT_TRUE(d->rbClear->isChecked());

  // A stored index the list cannot show is written back as it was.
  d->pcMessage->setCurrentWidget(d->tsEnv);
  // Storing the environment page keeps the background index 40 though the list showed nothing. It
  // writes the repeat count trimmed, the module count from the list's index 0 and the unmatched
  // speed as empty.
  d->StoreVisiblePage();
  EXPECT_EQ(ent().BGImage, 40);
  EXPECT_EQ(ent().DisplayCnt, "240");
  EXPECT_EQ(ent().LModuleCnt, 0);
  EXPECT_EQ(ent().FrameSpeed, "");

  // Three stored messages give three positions, and SaveControl 1 makes the save-control group
  // visible.
  form_->Settings.User.FileTypeCount[2] = 3;
  ent().SaveControl = 1;
  d = open();
  EXPECT_EQ(items(d->cbYScreenPos2), (QStringList{"0", "1", "2"}));
  EXPECT_TRUE(d->RGSaveControl->isVisibleTo(d.get()));
}

TEST_F(MessageDialogTest, PreviewAreaAndWindowSize) {
  struct Case {
    int w, h, pixels;
  };
  // Each case pairs a board size with the pixels per module the dialog picks. For example, 8 x 4
  // modules at 32 pixels gives a 256 x 128 board panel inside a 261 x 133 side frame, while 40 x
  // 16 drops to 16 pixels for 640 x 256.
  for (const Case& c : {Case{8, 4, 32}, Case{11, 3, 16}, Case{6, 2, 32}, Case{40, 16, 16}}) {
    form_->Settings.Main.ModuleWidth = c.w;
    form_->Settings.Main.ModuleHeight = c.h;
    auto d = open();
    EXPECT_EQ(d->ModulePixels, c.pixels) << c.w << "x" << c.h;
    EXPECT_EQ(d->PanelBoard->size(), QSize(c.w * c.pixels, c.h * c.pixels));
    EXPECT_EQ(d->PanelPreMain->size(), d->PanelBoard->size());
    // The side frame is 5 pixels larger than the board each way, and the window leaves at least 10
    // pixels right of it.
    EXPECT_EQ(d->PBoardSide->size(), d->PanelBoard->size() + QSize(5, 5));
    EXPECT_GE(d->width(), d->PBoardSide->geometry().right() + 10);
    EXPECT_GT(d->height(), d->PBoardSide->geometry().bottom());
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(d->minimumSize(), d->maximumSize());
    EXPECT_FALSE(d->PanelMidBoard->isVisibleTo(d.get()));
    EXPECT_FALSE(d->PanelSmlBoard->isVisibleTo(d.get()));
  }
}

// Ok writes the shown page as TabKind and the two block flags, but not the speed chosen on the
// page: FrameSpeed keeps the "20" it already held.
TEST_F(MessageDialogTest, OkStoresOnlyTheBlockFlagsAndThePage) {
  ent().TabKind = 1;
  auto d = open();
  d->pcMessage->setCurrentWidget(d->tsEnv);
  d->cbSpeed->setCurrentText("8");
  d->cbBlockAdd->setChecked(true);
  d->cbBlockAdd2->setChecked(true);
  d->BitBtnOk->click();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(ent().TabKind, 0);
  EXPECT_EQ(ent().Block, 1);
  EXPECT_EQ(ent().Block2, 1);
  EXPECT_EQ(ent().FrameSpeed, "20");

  // The preview button stores the page first.
  d = open();
  d->pcMessage->setCurrentWidget(d->tsEnv);
  d->cbSpeed->setCurrentText("8");
  d->SpeedButtonPreview->click();
  EXPECT_EQ(ent().FrameSpeed, "8");
}

// On the normal page one click turns the preview on, checks the button and counts one click. It
// also stores that page's speed as FrameSpeed2 before the preview is built.
TEST_F(MessageDialogTest, PreviewButtonTogglesOnceAndCloseStopsIt) {
  ent().TabKind = 1;
  ent().FrameMEffect = 13;
  auto d = open();
  d->cbSpeed2->setCurrentText("8");
  d->SpeedButtonPreview->click();
  EXPECT_EQ(d->PreviewOn, 1);
  EXPECT_TRUE(d->SpeedButtonPreview->isChecked());
  EXPECT_EQ(d->PreviewClickSeen, 1);
  EXPECT_EQ(ent().FrameSpeed2, "8");
  EXPECT_EQ(form_->Run.PreviewRepeatIndex, 1);
  const QString unlimited = form_->LangText("FormEntSetLabel30");
  // The item built from the stored settings for the normal page has ContentKind 50. For the
  // environment page it is 100, where effect 13 maps to code 24.
  EXPECT_EQ(BuildMessagePreviewItem(ent(), false, unlimited).ContentKind, 50);
  // A release never toggles: the click that follows it does.
  d->SpeedButtonPreviewMouseUp(Qt::LeftButton);
  EXPECT_EQ(d->PreviewOn, 1);
  d->SpeedButtonPreview->click();
  EXPECT_EQ(d->PreviewOn, 0);
  EXPECT_FALSE(d->SpeedButtonPreview->isChecked());

  d->pcMessage->setCurrentWidget(d->tsEnv);
  d->SpeedButtonPreview->click();
  EXPECT_EQ(d->PreviewOn, 1);
  EXPECT_EQ(BuildMessagePreviewItem(ent(), true, unlimited).ContentKind, 100);
  EXPECT_EQ(PreviewMainEffectCode(ent(), true), 24);
  // Rejecting the dialog turns a running preview off and unchecks the button.
  d->reject();
  EXPECT_EQ(d->PreviewOn, 0);
  EXPECT_FALSE(d->SpeedButtonPreview->isChecked());
}

TEST_F(MessageDialogTest, SymbolsGoToTheCaretAndTheClipboardKeepsItsText) {
  // The clipboard gets a marker text so the end of the test can show that inserting symbols never
  // touches it.
  QGuiApplication::clipboard()->setText("keep");
  auto d = open();
  // The menu holds 49 symbols; entry 8 is the one the button shows at start.
  ASSERT_EQ(d->PopupMenuSymbol->actions().size(), 49);
  EXPECT_EQ(d->PopupMenuSymbol->actions()[0]->text(), QString::fromUtf8("♡"));
  EXPECT_EQ(d->PopupMenuSymbol->actions()[48]->text(), QString::fromUtf8("§"));
  EXPECT_EQ(d->NMButtonSymbol->text(), QString::fromUtf8("☎"));

  d->eData2->setText("abcd");
  d->eData2->setCursorPosition(2);
  // Clicking the normal page's symbol button sets SymbolTarget 1, the eData2 field. The menu is
  // hidden again so the test can trigger its entries directly.
  d->ButtonSymbolClick(d->NMButtonSymbol);
  d->PopupMenuSymbol->hide();
  EXPECT_EQ(d->SymbolTarget, 1);
  d->PopupMenuSymbol->actions()[8]->trigger();
  // The symbol goes in at caret 2 of "abcd", giving "ab☎cd".
  EXPECT_EQ(d->eData2->text(), QString::fromUtf8("ab☎cd"));
  // A selection is replaced.
  d->eData2->setSelection(3, 2);
  d->PopupMenuSymbol->actions()[0]->trigger();
  EXPECT_EQ(d->eData2->text(), QString::fromUtf8("ab☎♡"));
  // The button then shows the last symbol chosen.
  EXPECT_EQ(d->NMButtonSymbol->text(), QString::fromUtf8("♡"));
  // Only the target field changes: eData still holds the stored text.
  EXPECT_EQ(d->eData->text(), ent().EntData);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "keep");

  d->SymbolItemClick(d->eData2);  // not a menu item
  EXPECT_EQ(d->eData2->text(), QString::fromUtf8("ab☎♡"));
}

// ApplyFallbackValues overwrites the stored text with fixed sample strings, sets the display
// effect to index 0 and clears the left-division box, whatever the settings held.
TEST_F(MessageDialogTest, FallbackValues) {
  ent().EntData = "mine";
  ent().DisEffect = 1;
  auto d = open();
  d->cbLeftDiv->setChecked(true);
  d->ApplyFallbackValues();
  EXPECT_EQ(d->eData->text(), "123456789012345678901234");
  EXPECT_EQ(d->eColor->text(), "333333333333333333333333");
  EXPECT_EQ(d->eUserFont->text(), "e000e001e002e003");
  EXPECT_EQ(d->cbDispEffect->currentIndex(), 0);
  EXPECT_FALSE(d->cbLeftDiv->isChecked());
}

TEST_F(MessageDialogTest, SendInBoardListModeServesTheDialogsChoice) {
  auto& u = form_->Settings.User;
  u.CommWaitingTime = 3000;
  u.SvrCommOpenDly = 3000;
  // The emulator listens on a local TCP port. The single LAN board record (LinkKind 1) points
  // there with address "09", so the frame must arrive at address 9.
  testenv::BoardEmulator board(form_->Link.FrameOptions());
  ASSERT_TRUE(board.listenTcp());
  u.FlagMultiComm = 1;
  form_->Run.BoardCount = 1;
  BoardRecord& r = form_->BoardTable[0];
  ASSERT_TRUE(BoardRecord::setText(r.BoardName, "Gate") && BoardRecord::setText(r.GroupName, "All") &&
              BoardRecord::setText(r.ComOrIp, "127.0.0.1") &&
              BoardRecord::setText(r.BaudOrPort, QString::number(board.tcpPort())) &&
              BoardRecord::setText(r.BoardAddr, "09") && BoardRecord::setText(r.ModuleWidthText, "06") &&
              BoardRecord::setText(r.ModuleHeightText, "02"));
  r.LinkKind = 1;
  // The main form's sign list is filled so the dialog can copy it into CBDisplay, which shows only
  // in board-list mode.
  form_->cbSign->clear();
  form_->cbSign->addItems({"Gate", "All"});
  form_->cbSign->setCurrentIndex(0);

  ent().TabKind = 0;
  auto d = open();
  EXPECT_TRUE(d->CBDisplay->isVisibleTo(d.get()));
  EXPECT_TRUE(d->Label20->isVisibleTo(d.get()));
  EXPECT_EQ(items(d->CBDisplay), (QStringList{"Gate", "All"}));
  EXPECT_EQ(d->CBDisplay->currentIndex(), 0);
  // The choice made in the dialog is written back to the main form's list on send.
  d->CBDisplay->setCurrentIndex(1);
  d->eData->setText("HI");
  d->eColor->setText("2");
  // The trailing spaces of the user-font text are trimmed when stored, giving "e001".
  d->eUserFont->setText("e001  ");
  d->DataSend->click();
  EXPECT_EQ(form_->cbSign->currentIndex(), 1);
  // Exactly one frame reaches the board, and its payload ends with the typed "HI".
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].address, 9);
  EXPECT_EQ(board.frames()[0].payload.right(4), QByteArray("\x02\x02HI"));
  EXPECT_EQ(ent().EntData, "HI");
  EXPECT_EQ(ent().EntUserFont, "e001");
  // Both send buttons are enabled again once the send has finished.
  EXPECT_TRUE(d->DataSend->isEnabled());
  EXPECT_TRUE(d->SendSaveControl->isEnabled());
  const QStringList lines = linktest::LogTexts(*form_);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const QString& l) { return l.startsWith("Gate :  Emergency Message [OK]"); }))
      << lines.join('\n').toStdString();
}

TEST_F(MessageDialogTest, MenuItemOpensTheDialogAndSavesAfterwards) {
  // The NEnt item must sit in the quality menu. Sys is created so the save after closing can write
  // group.ini there.
  ASSERT_TRUE(form_->MenuQuality->actions().contains(form_->NEnt));
  ASSERT_TRUE(QDir().mkpath(path("Sys")));
  ent().TabKind = 1;
  TFormEntSet* shown = nullptr;
  // The zero-delay timer fires inside the modal loop that trigger starts. It reaches the open
  // dialog through OpenTextMessageDialog, picks the environment page and presses Ok.
  QTimer::singleShot(0, form_.get(), [&] {
    shown = form_->OpenTextMessageDialog;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isModal());
    shown->pcMessage->setCurrentWidget(shown->tsEnv);
    shown->BitBtnOk->click();
  });
  // trigger returns only after the dialog has closed.
  form_->NEnt->trigger();
  EXPECT_NE(shown, nullptr);
  // After closing, the pointer is cleared, no dialog child remains, and the settings reach
  // orvelkam.ini with TabKind 0.
  EXPECT_EQ(form_->OpenTextMessageDialog, nullptr);
  EXPECT_TRUE(form_->findChildren<TFormEntSet*>().isEmpty());
  EXPECT_EQ(ent().TabKind, 0);
  EXPECT_TRUE(readFile("orvelkam.ini").contains("TabKind=0"));
  EXPECT_TRUE(QFile::exists(path("Sys/group.ini")));
}

}  // namespace

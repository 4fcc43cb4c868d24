// The progress window: cancel and Escape, stale windows, fixed size, usable while the main
// window is disabled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/tick.h"
#include "shell/tformmain.h"
#include "shell/tformtransfer.h"
#include "support/testenv.h"

namespace {

// Shows a main form for each test. TearDown frees the transfer window before the main form that
// refers to it.
class TransferTest : public testenv::ProgramFolderTest {
 protected:
  void SetUp() override {
    testenv::ProgramFolderTest::SetUp();
    form = std::make_unique<TFormMain>();
    form->show();
  }
  void TearDown() override {
    CloseTransferForm();
    form.reset();
    testenv::ProgramFolderTest::TearDown();
  }
  std::unique_ptr<TFormMain> form;
};

// Both ways set AbortFlag and hide the window without freeing it; it stays in TransferForm until
// CloseTransferForm.
TEST_F(TransferTest, CancelAndEscapeSetAbortFlagAndHideTheWindow) {
  for (const bool byKey : {false, true}) {
    form->Run.AbortFlag = 0;
    TFormTransfer* t = OpenTransferForm();
    ASSERT_NE(t, nullptr);
    t->StartShowing();
    EXPECT_TRUE(t->isVisible());
    EXPECT_FALSE(t->isModal());
    EXPECT_TRUE(t->AnimateTransfer->Active());
    if (byKey) {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(t, &esc);
    } else {
      t->BCancel->click();
    }
    EXPECT_EQ(form->Run.AbortFlag, 1) << byKey;
    EXPECT_FALSE(t->isVisible()) << byKey;
    EXPECT_EQ(form->TransferForm, t);  // the driver frees it
    CloseTransferForm();
    EXPECT_TRUE(form->TransferForm.isNull());
  }
}

// Opening another transfer deletes the earlier window, so the QPointer to it becomes null.
TEST_F(TransferTest, ANewTransferFreesTheStaleWindow) {
  QPointer<TFormTransfer> stale = OpenTransferForm();
  stale->StartShowing();
  TFormTransfer* fresh = OpenTransferForm();
  EXPECT_TRUE(stale.isNull());
  EXPECT_EQ(form->TransferForm, fresh);
}

TEST_F(TransferTest, WindowKeepsItsDesignSizeAndStartValues) {
  TFormTransfer* t = OpenTransferForm();
  EXPECT_EQ(t->size(), QSize(473, 225));
  EXPECT_EQ(t->minimumSize(), t->maximumSize());
  EXPECT_EQ(t->LabelTotPercent->text(), "0%");
  EXPECT_EQ(t->LabelTotalPacket->text(), "0%");
  EXPECT_TRUE(t->LabelSign->isHidden());
  EXPECT_TRUE(t->LabelCount->isHidden());
  EXPECT_EQ(t->ProgressBar->maximum(), 100);
}

// Percentages are cut to whole numbers (37.9 shows 37) and the board name is trimmed. After a
// cancel, a further update shows the window again.
TEST_F(TransferTest, DriverUpdatesShowWholePercentagesAndComeBackAfterACancel) {
  TFormTransfer* t = OpenTransferForm();
  t->ShowBoardName("  East gate  ");
  EXPECT_TRUE(t->LabelSign->text().endsWith(" East gate"));
  t->SetFileCount(2, 5);
  EXPECT_EQ(t->LabelCount->text(), "Total : 2 / 5");
  t->SetFilePercent(37.9);
  EXPECT_EQ(t->ProgressBar1->value(), 37);
  EXPECT_EQ(t->LabelTotalPacket->text(), "37%");
  t->SetOverallPercent(100.0);
  EXPECT_EQ(t->ProgressBar->value(), 100);
  EXPECT_EQ(t->LabelTotPercent->text(), "100%");
  t->BCancel->click();
  EXPECT_FALSE(t->isVisible());
  t->SetFilePercent(50);  // one more update before the driver sees AbortFlag
  EXPECT_TRUE(t->isVisible());
}

// The transfer window stays enabled while the main form is disabled, so Cancel still sets
// AbortFlag.
TEST_F(TransferTest, StaysUsableWhileTheMainWindowIsDisabled) {
  TFormTransfer* t = OpenTransferForm();
  t->StartShowing();
  form->setEnabled(false);
  EXPECT_TRUE(t->isEnabled());
  EXPECT_TRUE(t->BCancel->isEnabled());
  form->Run.AbortFlag = 0;
  t->BCancel->click();
  EXPECT_EQ(form->Run.AbortFlag, 1);
  form->setEnabled(true);
  EXPECT_TRUE(t->isEnabled());
}

}  // namespace

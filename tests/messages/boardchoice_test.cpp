// The dialogs that send to a board of the list of their own choosing move the main window's
// board choice with them: the main window then holds that board's size and schedule, never the
// size and schedule of the board it showed before.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>


#include "link/boardrecord.h"
#include "link/commands.h"
#include "link/twoboardsfixture.h"
#include "messages/tformentset.h"
#include "messages/tformmessageinfo.h"
#include "messages/tformtimeset.h"
#include "servertext/tformgolfdatatime.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

namespace {

const linktest::DialogBoardSend kSends[] = {
    {"message", [](TFormMain& f, int choice) {
       TFormEntSet d(&f);
       d.FormCreate();
       d.pcMessage->setCurrentWidget(d.tsEnv);
       d.CBDisplay->setCurrentIndex(choice);
       d.eData->setText("HI");
       d.eColor->setText("3");
       d.cbBlockAdd->setChecked(true);
       d.DataSend->click();
       EXPECT_TRUE(d.DataSend->isEnabled());
       EXPECT_TRUE(d.SendSaveControl->isEnabled());
     }},
    {"information text", [](TFormMain& f, int choice) {
       TFormTimeSet d(f, &f);
       d.CBDisplay->setCurrentIndex(choice);
       d.DataSend->click();
       EXPECT_TRUE(d.isEnabled());
       EXPECT_TRUE(d.DataSend->isEnabled());
     }},
    {"measurement", [](TFormMain& f, int choice) {
       f.Settings.MsgInfo.Row[0].MICheck = 1;
       TFormMessageInfo d(&f);
       d.FormCreate();
       d.ComboBox1->setCurrentIndex(choice);
       d.btnCon->click();
       EXPECT_TRUE(d.btnCon->isEnabled());
     }},
    {"server text", [](TFormMain& f, int choice) {
       TFormGolfDataTime d(&f);
       d.FormCreate();
       d.CBDisplay->setCurrentIndex(choice);
       d.BitBtnOkClick();
       EXPECT_TRUE(d.BitBtnOk->isEnabled());
       EXPECT_TRUE(d.BtnSend->isEnabled());
     }},
};

class DialogBoardChoiceTest : public linktest::TwoBoardsTest {};

TEST_F(DialogBoardChoiceTest, AMessageToTheOtherBoardIsMadeForItsSize) {
  kSends[0].send(form(), 1);
  ASSERT_EQ(boards_[1]->frames().size(), 1u);
  const testenv::BoardFrame& frame = boards_[1]->frames()[0];
  EXPECT_EQ(frame.command, CmdEmergencyMessage);
  // n = 2 + 2 x 10: the text and one empty block of board B; 11 header bytes, n colours, n data.
  EXPECT_EQ(frame.payload.size(), 11 + 2 * 22);
  EXPECT_EQ(frame.payload.right(22), QByteArray("HI") + QByteArray(20, ' '));
  EXPECT_TRUE(boards_[0]->frames().empty());
  EXPECT_TRUE(holds("B", 10, "b.sch"));
  EXPECT_EQ(form().Settings.Main.LastSignBoardName, "B");
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(DialogBoardChoiceTest, EverySendLeavesTheMainWindowHoldingTheBoardItServed) {
  for (const linktest::DialogBoardSend& s : kSends) {
    SCOPED_TRACE(s.name);
    ASSERT_NO_FATAL_FAILURE(expectServesTheOtherBoard(s));
  }
}

TEST_F(DialogBoardChoiceTest, UnsavedEditsAskFirstAndCancelSendsNothing) {
  for (const linktest::DialogBoardSend& s : kSends) {
    SCOPED_TRACE(s.name);
    ASSERT_NO_FATAL_FAILURE(expectCancelSendsNothing(s));
  }
}

TEST_F(DialogBoardChoiceTest, ABoardWhoseSizeCannotBeShownIsNotServed) {
  setBoard(1, "B", "99", "b.sch");
  ASSERT_TRUE(BoardRecord::setText(form().BoardTable[1].ModuleHeightText, "99"));
  for (const linktest::DialogBoardSend& s : kSends) {
    SCOPED_TRACE(s.name);
    testenv::QueueAnswer(MessageYes);
    s.send(form(), 1);
    const std::vector<MessageBoxRequest> boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "\r\nWrong signboard setup format.\r\n");
    EXPECT_TRUE(boards_[1]->frames().empty());
    EXPECT_TRUE(holds("A", 6, "a.sch"));
  }
}

}  // namespace

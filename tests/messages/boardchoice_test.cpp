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
     },
     true, linktest::SizeUse::OwnSize},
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
     },
     true, linktest::SizeUse::OwnSize},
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

class DialogBoardSizeTest : public linktest::BoardSizeTest {};

// Each send to a board of 10 x 2, of 40 x 20, of no size, and to the group that 40 x 20 board
// leads, chosen in the dialog or in the main window first. The information text and the
// measurement texts make nothing of the size; the message and the server text are made at each
// board's own size, which a blank size does not give.
TEST_F(DialogBoardSizeTest, EachSendServesTheBoardsItCanBeMadeFor) {
  for (const linktest::DialogBoardSend& s : kSends) ASSERT_NO_FATAL_FAILURE(expectSizeTable(s));
}

// The message is made for the width of each board it goes to: its empty block is 2 blanks a
// module, never of the width of the board the main window holds.
TEST_F(DialogBoardSizeTest, AMessageIsMadeForTheWidthOfEachBoard) {
  auto dataOf = [](const testenv::BoardEmulator& b) {
    EXPECT_EQ(b.frames().size(), 1u);
    return b.frames().empty() ? QByteArray() : b.frames()[0].payload.mid(11);
  };
  const QByteArray forty = "HI" + QByteArray(80, ' ');
  for (const linktest::ChosenIn where : {linktest::ChosenIn::Dialog, linktest::ChosenIn::MainWindow}) {
    SCOPED_TRACE(where == linktest::ChosenIn::Dialog ? "chosen in the dialog" : "chosen in the main window first");
    for (const linktest::SizeCase c : {linktest::SizeCase::Large, linktest::SizeCase::GroupWithLarge}) {
      SCOPED_TRACE(linktest::SizeCaseName(c));
      ASSERT_NO_FATAL_FAILURE(useSize(c));
      const int target = c == linktest::SizeCase::Large ? 0 : 2;
      // The notice of the size the main window cannot show, when it takes the board.
      testenv::QueueAnswer(MessageYes);
      if (where == linktest::ChosenIn::MainWindow) {
        form().cbSign->setCurrentIndex(target);
        form().cbSignClick();
      }
      kSends[0].send(form(), target);
      EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
      // 11 header bytes, then n colour bytes and n data bytes.
      EXPECT_EQ(dataOf(boardB()).right(82), forty);
      EXPECT_EQ(dataOf(boardB()).size(), 2 * 82);
      if (c == linktest::SizeCase::GroupWithLarge) {
        EXPECT_EQ(dataOf(boardA()).right(14), "HI" + QByteArray(12, ' '));
      }
      EXPECT_EQ(form().Settings.Main.ModuleWidth, 6);
    }
  }
}

}  // namespace

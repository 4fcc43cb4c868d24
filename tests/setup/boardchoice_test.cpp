// The setup and upload dialogs that serve a board of the list of their own choosing move the
// main window's board choice with them: the main window then holds that board's size and
// schedule, and a cancelled save question stops the command before anything is sent.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "link/commands.h"
#include "link/twoboardsfixture.h"
#include "setup/tformcontrol.h"
#include "setup/tformetcsetting.h"
#include "setup/tformtempsetup.h"
#include "shell/tformmain.h"
#include "upload/tformfont.h"
#include "upload/tformqiraimage.h"

namespace {

void SendDisplayListTo(TFormMain& f, int choice) {
  TFormQIRAImage d(f, &f);
  d.CBDisplay->setCurrentIndex(choice);
  d.BtnSend->click();
  EXPECT_TRUE(d.isEnabled());
  EXPECT_TRUE(d.BtnSend->isEnabled());
}

const linktest::DialogBoardSend kCommands[] = {
    {"temperature correction", [](TFormMain& f, int choice) {
       TFormTempSetup d(f, &f);
       d.CBDisplay->setCurrentIndex(choice);
       d.BtnTCSend->click();
       EXPECT_TRUE(d.BtnTCSend->isEnabled());
       EXPECT_TRUE(d.BtnTCRead->isEnabled());
     }},
    {"temperature read", [](TFormMain& f, int choice) {
       TFormTempSetup d(f, &f);
       d.CBDisplay->setCurrentIndex(choice);
       d.BtnTempSend->click();
       EXPECT_TRUE(d.BtnTempSend->isEnabled());
     }},
    {"display type", [](TFormMain& f, int choice) {
       TFormEtcSetting d(f, &f);
       d.CBDisplay2->setCurrentIndex(choice);
       d.BtnDispType->click();
       EXPECT_TRUE(d.isEnabled());
       EXPECT_TRUE(d.BtnDispType->isEnabled());
     }},
    {"board address", [](TFormMain& f, int choice) {
       TFormEtcSetting d(f, &f);
       d.CBDisplay3->setCurrentIndex(choice);
       d.eSignAddr->setText("05");
       d.BtnSignAddr->click();
       EXPECT_TRUE(d.BtnSignAddr->isEnabled());
     }},
    {"system information", [](TFormMain& f, int choice) {
       TFormEtcSetting d(f, &f);
       d.CBDisplay2->setCurrentIndex(choice);
       d.BtnCRC->click();
       EXPECT_TRUE(d.BtnCRC->isEnabled());
     }},
    {"display test", [](TFormMain& f, int choice) {
       TFormControl d(f, &f);
       d.CBDisplay->setCurrentIndex(choice);
       d.BClearCon->click();
       EXPECT_TRUE(d.isEnabled());
       EXPECT_TRUE(d.BClearCon->isEnabled());
     }},
    {"font upload", [](TFormMain& f, int choice) {
       TFormFont d(f, &f);
       d.CBDisplay->setCurrentIndex(choice);
       d.BtnSend->click();
       EXPECT_TRUE(d.isEnabled());
       EXPECT_TRUE(d.BtnSend->isEnabled());
     }},
    {"display list upload", SendDisplayListTo, false},
};

// The two boards, with the font files and the display list (one picture row) the upload
// dialogs send.
class SetupBoardChoiceTest : public linktest::TwoBoardsTest {
 protected:
  void SetUp() override {
    TwoBoardsTest::SetUp();
    for (const char* name : {"A.fnt", "K.fnt", "U.fnt"}) writeFile(QString("Sys/Font/") + name, QByteArray(16 + 32, 'f'));
    form().Settings.Main.ASCIIFontFileName = {"A.fnt", "K.fnt", "U.fnt", "", ""};
    ScheduleRow picture;
    picture.RowNumber = 1;
    picture.SendFlag = 1;
    picture.ContentKind = 3;
    picture.setContentNameBytes("p.bmp");
    picture.Zones[0] = {3, 5, 1, 20, 4};
    picture.Zones[1] = {-1, -1, 0, 0, 0};
    writeFile("Data/Sch/BlockImg.ov1", picture.toBytes());
    form().Settings.Main.BlockImageFileName[0] = "BlockImg.ov1";
  }
};

TEST_F(SetupBoardChoiceTest, EveryCommandLeavesTheMainWindowHoldingTheBoardItServed) {
  for (const linktest::DialogBoardSend& c : kCommands) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(expectServesTheOtherBoard(c));
  }
}

TEST_F(SetupBoardChoiceTest, UnsavedEditsAskFirstAndCancelSendsNothing) {
  for (const linktest::DialogBoardSend& c : kCommands) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(expectCancelSendsNothing(c));
  }
}

// The display list's frame file is made for the board it goes to: one frame of that board's
// modules (64 bytes each) for the picture row.
TEST_F(SetupBoardChoiceTest, TheDisplayListIsBuiltForTheChosenBoardsSize) {
  struct Case {
    int choice;
    int width;
  };
  for (const Case& c : {Case{0, 6}, Case{1, 10}, Case{0, 6}}) {
    SCOPED_TRACE(c.width);
    for (auto& b : boards_) b->clearFrames();
    SendDisplayListTo(form(), c.choice);
    QFile frames(path("SD_Memory/BLOCK000.OVL"));
    ASSERT_TRUE(frames.open(QIODevice::ReadOnly));
    const QByteArray file = frames.readAll();
    EXPECT_EQ(file.size(), c.width * 2 * 64);
    QByteArray sent;
    for (const testenv::BoardFrame& f : boards_[static_cast<size_t>(c.choice)]->frames())
      if (f.command == CmdBlockFileBlock && static_cast<uint8_t>(f.payload[4]) == 0) sent += f.payload.mid(5);
    EXPECT_EQ(sent.left(file.size()), file);
    EXPECT_EQ(form().Settings.Main.ModuleWidth, c.width);
    EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  }
}

}  // namespace

// The setup and upload dialogs that serve a board of the list of their own choosing move the
// main window's board choice with them: the main window then holds that board's size and
// schedule, and a cancelled save question stops the command before anything is sent.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "link/commands.h"
#include "link/twoboardsfixture.h"
#include "setup/tformcontrol.h"
#include "setup/tformetcsetting.h"
#include "setup/tformtempsetup.h"
#include "setup/tformtotsetup.h"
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
    {"display list upload", SendDisplayListTo, false, linktest::SizeUse::BuiltFiles},
};

// The board data files of the schedule a.sch, sent by the setup hub to its choice.
void SendHubScheduleTo(TFormMain& f, int choice) {
  TFormTotSetup hub(f, &f);
  f.OpenSetupHub = &hub;
  hub.CBDisplay->setCurrentIndex(choice);
  hub.eSchPath->setText(f.Folders.AppDir + f.Folders.SchDir + "/a.sch");
  hub.BSchSend->click();
  f.OpenSetupHub = nullptr;
  EXPECT_TRUE(hub.isEnabled());
  EXPECT_TRUE(hub.BSchSend->isEnabled());
}

// The main window's schedule upload: its board data files go to the main window's choice.
void UploadScheduleTo(TFormMain& f, int) {
  f.SpeedButtonSchTransfer->click();
  EXPECT_FALSE(f.SpeedButtonSchTransfer->isChecked());
  EXPECT_TRUE(f.SpeedButtonSchTransfer->isEnabled());
}

// The commands of the size table that no test above covers.
const linktest::DialogBoardSend kUploads[] = {
    {"hub schedule upload", SendHubScheduleTo, false, linktest::SizeUse::BuiltFiles},
    {"main window schedule upload", UploadScheduleTo, true, linktest::SizeUse::BuiltFiles, true},
};

// The boards of Base, with the font files and the display list (one picture row) the upload
// dialogs send.
template <typename Base>
class WithUploadFiles : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    for (const char* name : {"A.fnt", "K.fnt", "U.fnt"})
      this->writeFile(QString("Sys/Font/") + name, QByteArray(16 + 32, 'f'));
    this->form().Settings.Main.ASCIIFontFileName = {"A.fnt", "K.fnt", "U.fnt", "", ""};
    ScheduleRow picture;
    picture.RowNumber = 1;
    picture.SendFlag = 1;
    picture.ContentKind = 3;
    picture.setContentNameBytes("p.bmp");
    picture.Zones[0] = {3, 5, 1, 20, 4};
    picture.Zones[1] = {-1, -1, 0, 0, 0};
    this->writeFile("Data/Sch/BlockImg.ov1", picture.toBytes());
    this->form().Settings.Main.BlockImageFileName[0] = "BlockImg.ov1";
  }
};

class SetupBoardChoiceTest : public WithUploadFiles<linktest::TwoBoardsTest> {};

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

class SetupBoardSizeTest : public WithUploadFiles<linktest::BoardSizeTest> {};

// Each command to a board of 10 x 2, of 40 x 20, of no size, and to the group that 40 x 20
// board leads, chosen in the dialog or in the main window first. The setup commands and the
// font upload make nothing of the size and go out; the board data files of the display list
// and of the schedule uploads are built at the size the main window holds and go only to a
// board of that size.
TEST_F(SetupBoardSizeTest, EachCommandServesTheBoardsItCanBeMadeFor) {
  for (const linktest::DialogBoardSend& c : kCommands) ASSERT_NO_FATAL_FAILURE(expectSizeTable(c));
  for (const linktest::DialogBoardSend& c : kUploads) ASSERT_NO_FATAL_FAILURE(expectSizeTable(c));
}

// The group's display list is built at the size the main window kept, A's, and only A gets it.
TEST_F(SetupBoardSizeTest, AGroupsDisplayListIsBuiltAtTheSizeTheMainWindowHolds) {
  ASSERT_NO_FATAL_FAILURE(useSize(linktest::SizeCase::GroupWithLarge));
  testenv::QueueAnswer(MessageYes);
  SendDisplayListTo(form(), 2);
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  EXPECT_EQ(readFile("SD_Memory/BLOCK000.OVL").size(), 6 * 2 * 64);
  EXPECT_TRUE(boardB().frames().empty());
  EXPECT_FALSE(boardA().frames().empty());
  EXPECT_TRUE(logTexts().contains("B :  Block Schedule List Wrong signboard setup format."))
      << logTexts().join('\n').toStdString();
}

}  // namespace

// The board list on a real display: its commands driven by clicks, and what the user sees
// while they run.
#include <QLabel>
#include <QPushButton>

#include "link/commands.h"
#include "link/tformuserset.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "support/boardemulator.h"
#include "support/testenv.h"
#include "xcb/xcbfixture.h"

namespace {

using testenv::BoardEmulator;

class WalkBoardList : public testenv::ProgramFolderTest {
 protected:
  void SetUp() override {
    if (!xcbtest::OnDisplay()) GTEST_SKIP() << "needs a real display (QT_QPA_PLATFORM=xcb)";
    ProgramFolderTest::SetUp();
  }
  void TearDown() override {
    if (form) {
      form->Link.ClientSocket1.close();
      form->Link.ComPort1.close();
    }
    form.reset();
    board.reset();
    if (!IsSkipped()) ProgramFolderTest::TearDown();
  }
  // Board-list mode with one LAN board on loopback, English texts and short waits; the list shown.
  TFormUserSet& start() {
    board = std::make_unique<BoardEmulator>(frame::Options{});
    EXPECT_TRUE(board->listenTcp());
    BoardRecord r;
    BoardRecord::setText(r.BoardName, "Gate");
    BoardRecord::setText(r.GroupName, "Group1");
    BoardRecord::setText(r.ComOrIp, "127.0.0.1");
    BoardRecord::setText(r.BaudOrPort, QString::number(board->tcpPort()));
    BoardRecord::setText(r.ModuleWidthText, "08");
    BoardRecord::setText(r.ModuleHeightText, "02");
    BoardRecord::setText(r.BoardAddr, "01");
    r.LinkKind = BoardRecord::LinkLan;
    writeFile("Sys/default.ssf", r.serialize());
    writeFile("orvelkam.ini",
              "[USER]\r\nFlagMultiComm=1\r\nCommWaitingTime=400\r\nSvrCommOpenDly=3000\r\n"
              "[Main]\r\nLang=english\r\nLogAutoSave=0\r\n");
    form = std::make_unique<TFormMain>();
    form->FormCreate();
    form->Link.ComPort1.onNotice = [](const QString&) {};
    auto* list = new TFormUserSet(form.get());
    list->FormCreate();
    board->setOptions(form->Link.FrameOptions());
    EXPECT_TRUE(xcbtest::ShowActive(*list));
    return *list;
  }

  std::unique_ptr<TFormMain> form;
  std::unique_ptr<BoardEmulator> board;
};

// "Connect QIRA" greys the list while it tests the boards; its wait notice stays readable
// (not greyed with it) and the list comes back usable and active.
TEST_F(WalkBoardList, TheConnectionTestsNoticeIsNotGreyedWithTheList) {
  TFormUserSet& list = start();
  bool seen = false, listEnabled = true, noticeEnabled = false, noticeShown = false;
  board->onFrame = [&](const testenv::BoardFrame& f) {
    if (f.command != CmdConnectTest || !list.WaitBox) return;
    seen = true;
    listEnabled = list.isEnabled();
    noticeShown = list.WaitBox->isVisible();
    noticeEnabled = list.WaitBox->isEnabled() && list.WaitBox->laMessage->isEnabled();
  };
  xcbtest::MouseAt(list.btnConnect);
  ASSERT_TRUE(seen);
  EXPECT_FALSE(listEnabled);
  EXPECT_TRUE(noticeShown);
  EXPECT_TRUE(noticeEnabled);
  EXPECT_FALSE(list.WaitBox);
  EXPECT_TRUE(list.isEnabled());
  EXPECT_TRUE(xcbtest::WaitFor([&] { return list.isActiveWindow(); }));
}

}  // namespace

// Keys a desktop user relies on, on a real display: Enter on a focused button presses that
// button, in the program's boxes and dialogs.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "link/linkfixture.h"
#include "link/logreader.h"
#include "setup/tformgroupname.h"
#include "shell/messageform.h"
#include "xcb/xcbfixture.h"

namespace {

class WalkKeys : public linktest::LinkTest {
 protected:
  void SetUp() override {
    if (!xcbtest::OnDisplay()) GTEST_SKIP() << "needs a real display (QT_QPA_PLATFORM=xcb)";
    linktest::LinkTest::SetUp();
    linktest::UseEnglishTexts(form());
    saved_ = CurrentMessageBoxResponder();
    SetMessageBoxResponder({});  // real boxes
  }
  void TearDown() override {
    if (IsSkipped()) return;
    SetMessageBoxResponder(saved_);
    linktest::LinkTest::TearDown();
  }
  // The box on the screen, once it is up and has the keyboard.
  static TFormMessage* activeBox() {
    TFormMessage* box = nullptr;
    xcbtest::WaitFor([&box] {
      box = qobject_cast<TFormMessage*>(QApplication::activeModalWidget());
      return box && box->isActiveWindow();
    });
    return box;
  }

  MessageBoxResponder saved_;
};

// A question with three buttons: Enter answers with the button that has the focus, Tab moves
// it; untouched, Enter answers with the default (Yes).
TEST_F(WalkKeys, EnterInABoxPressesTheFocusedButton) {
  form_->show();
  ASSERT_TRUE(xcbtest::ShowActive(*form_));
  const std::pair<int, int> cases[] = {{0, MessageYes}, {1, MessageNo}, {2, MessageCancel}};
  for (const auto& [tabs, answer] : cases) {
    bool reached = false;
    QTimer::singleShot(0, [&, tabs = tabs] {
      TFormMessage* box = activeBox();
      ASSERT_NE(box, nullptr);
      reached = true;
      for (int i = 0; i < tabs; ++i) xcbtest::Key(Qt::Key_Tab);
      xcbtest::Key(Qt::Key_Return);
      if (box->isVisible()) box->done(MessageClosed);  // never leave the test waiting
    });
    EXPECT_EQ(ShowMessageForm("\r\nSave the list?\r\n", "Yes", "No", "Cancel", 14, 3, 3, Qt::black), answer)
        << tabs << " tabs";
    EXPECT_TRUE(reached);
  }
}

// The group-rename dialog's default button is Modify: Enter in the edit renames. With the focus
// on Exit, Enter leaves the dialog and renames nothing.
TEST_F(WalkKeys, EnterOnExitLeavesTheRenameDialog) {
  TFormGroupName d(form(), nullptr);
  ASSERT_TRUE(xcbtest::ShowActive(d));
  d.eModify->setFocus();
  ASSERT_TRUE(xcbtest::WaitFor([&] { return d.eModify->hasFocus(); }));
  xcbtest::Type("North");
  xcbtest::Key(Qt::Key_Return);
  EXPECT_EQ(d.cbGroupName->itemText(0), "North");
  EXPECT_TRUE(d.isVisible());

  d.eModify->clear();
  xcbtest::Type("South");
  xcbtest::Key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), d.BNameModify);
  xcbtest::Key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), d.BExit);
  xcbtest::Key(Qt::Key_Return);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(d.cbGroupName->itemText(0), "North");
}

}  // namespace

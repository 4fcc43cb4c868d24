// The message box: its designed geometry, its answers and nested boxes; the notice without buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "platform/tick.h"
#include "shell/messageform.h"
#include "support/testenv.h"

namespace {

// Shows real boxes for the length of a test; the shared responder comes back afterwards.
class RealBoxes : public testing::Test {
 protected:
  // Saves the responder in place and installs an empty one, so ShowMessageForm builds a real box;
  // TearDown puts the saved one back even after a failed test.
  void SetUp() override {
    saved_ = CurrentMessageBoxResponder();
    SetMessageBoxResponder({});
  }
  void TearDown() override { SetMessageBoxResponder(saved_); }

  // The topmost open box, once it is up.
  static TFormMessage* openBox(int depth = 1) {
    // Polls until at least depth boxes are visible, letting queued events run between tries; gives
    // up after 3000 units of Tick::Now and returns nullptr.
    const qint64 deadline = Tick::Now() + 3000;
    while (Tick::Now() < deadline) {
      QList<TFormMessage*> boxes;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<TFormMessage*>(w); b && b->isVisible()) boxes.append(b);
      if (boxes.size() >= depth) {
        for (TFormMessage* b : boxes)
          if (QApplication::activeModalWidget() == b) return b;
        return boxes.back();
      }
      ProcessMessages();
    }
    return nullptr;
  }

 private:
  MessageBoxResponder saved_;
};

struct WidthCase {
  int chars, width;
};

TEST(MessageBoxGeometry, WidthFollowsTheCharacterEstimate) {
  // Widths clamp to 300 at 13 characters or fewer, negatives included, and to 598 from 25 upward.
  // Between those they grow by 24 per character from 350 at 14, e.g. 20 gives 350 + 6 × 24 = 494.
  // The label is always 18 narrower than the window.
  const WidthCase cases[] = {{-4, 300}, {0, 300}, {13, 300}, {14, 350}, {20, 494}, {24, 590}, {25, 598}, {100, 598},
                             {1 << 30, 598}};
  for (const WidthCase& c : cases) {
    const MessageBoxGeometry g = MessageBoxGeometryFor(c.chars, 3, 1);
    EXPECT_EQ(g.window.width(), c.width) << c.chars;
    EXPECT_EQ(g.label.width(), c.width - 18) << c.chars;
  }
}

TEST(MessageBoxGeometry, HeightAndButtonsFollowLinesAndButtonCount) {
  // Each extra line adds 13 to the label and the window: 3 lines give 57 and 167, 5 lines give 83
  // and 193. Buttons sit 12 below the label's bottom (18 + 57 + 12 = 87). They are centred in the
  // window width less 10, e.g. (300 − 10 − 82) / 2 = 104 for one button.
  MessageBoxGeometry g = MessageBoxGeometryFor(10, 3, 1);
  EXPECT_EQ(g.label, QRect(0, 18, 282, 57));
  EXPECT_EQ(g.window, QSize(300, 167));
  EXPECT_EQ(g.yes, QRect(104, 87, 82, 29));
  EXPECT_TRUE(g.no.isEmpty());
  EXPECT_TRUE(g.cancel.isEmpty());

  g = MessageBoxGeometryFor(10, 5, 2);
  EXPECT_EQ(g.label.height(), 83);
  EXPECT_EQ(g.window.height(), 193);
  EXPECT_EQ(g.yes, QRect(58, 113, 82, 29));  // yes and no centred as a pair
  EXPECT_EQ(g.no, QRect(150, 113, 82, 29));
  EXPECT_TRUE(g.cancel.isEmpty());

  g = MessageBoxGeometryFor(30, 3, 3);
  // Three buttons take 3 × 82 + 2 × 10 = 266, so (598 − 10 − 266) / 2 = 161, written here as (598
  // − 276) / 2.
  EXPECT_EQ(g.yes.left(), (598 - 276) / 2);
  EXPECT_EQ(g.no.left(), g.yes.right() + 1 + 10);
  EXPECT_EQ(g.cancel.left(), g.no.right() + 1 + 10);
}

TEST_F(RealBoxes, EachButtonGivesItsAnswer) {
  // The object name of each button and the answer ShowMessageForm returns when it is clicked.
  const std::pair<const char*, int> cases[] = {{"btnYes", 6}, {"btnNo", 7}, {"btnCancel", 2}};
  for (const auto& [button, answer] : cases) {
    // A zero-delay timer fires only once an event loop runs, which is the wait inside
    // ShowMessageForm, so the box is already up when the lambda looks for it. The copy of the name
    // keeps the lambda independent of the loop variable.
    QTimer::singleShot(0, [name = button] {
      TFormMessage* box = openBox();
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->size(), QSize(350, 167));
      EXPECT_EQ(box->minimumSize(), box->maximumSize());
      // The CRLF pairs of the text arrive as plain newlines in the label.
      EXPECT_EQ(box->laMessage->text(), "\nQuestion?\n");
      EXPECT_EQ(box->btnCancel->text(), "C");
      box->findChild<QPushButton*>(name)->click();
    });
    // 14 characters give the 350 width checked above; 3 lines and 3 buttons.
    EXPECT_EQ(ShowMessageForm("\r\nQuestion?\r\n", "Y", "N", "C", 14, 3, 3, Qt::black), answer) << button;
  }
}

TEST_F(RealBoxes, ClosedWithoutAButtonIsZeroAndANoticeShowsOneButton) {
  QTimer::singleShot(0, [] {
    TFormMessage* box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->btnYes->isVisible());
    EXPECT_FALSE(box->btnNo->isVisible());
    EXPECT_FALSE(box->btnCancel->isVisible());
    EXPECT_EQ(box->btnYes->geometry(), QRect(104, 87, 82, 29));
    // Escape closes the box without a button, and the test expects 0 as the answer.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &esc);
  });
  EXPECT_EQ(ShowMessageForm("\r\nDone\r\n", "OK", "", "", 2, 3, 1, Qt::black), 0);
}

TEST_F(RealBoxes, NestedBoxesReturnTheirOwnAnswers) {
  int inner = -1;
  // The inner box is opened from the outer box's wait; its own zero-delay timer then runs inside
  // the inner wait. openBox(2) holds off until both boxes are visible.
  QTimer::singleShot(0, [&inner] {
    TFormMessage* outer = openBox(1);
    ASSERT_NE(outer, nullptr);
    // An event opens a second box while the first waits.
    QTimer::singleShot(0, [] {
      TFormMessage* second = openBox(2);
      ASSERT_NE(second, nullptr);
      second->btnYes->click();
    });
    // Returns 6 from the inner box while the outer one stays open, then No on the outer box gives
    // 7 to the outermost call.
    inner = ShowMessageForm("\r\nInner\r\n", "Y", "N", "", 3, 3, 2, Qt::black);
    EXPECT_TRUE(outer->isVisible());
    outer->btnNo->click();
  });
  EXPECT_EQ(ShowMessageForm("\r\nOuter\r\n", "Y", "N", "C", 3, 3, 3, Qt::black), 7);
  EXPECT_EQ(inner, 6);
}

TEST(MessageNotice, ShowsWithoutButtonsAndWithoutWaiting) {
  // Created without a parent, so the test deletes it itself.
  auto* notice = new TFormMessage(nullptr);
  // Returns at once without a modal wait, at the size it is given rather than one computed from
  // the text.
  notice->ShowAsNotice("Copy", "\r\nCopying...\r\n", QSize(320, 120));
  EXPECT_TRUE(notice->isVisible());
  EXPECT_FALSE(notice->isModal());
  EXPECT_EQ(notice->size(), QSize(320, 120));
  for (QPushButton* b : {notice->btnYes, notice->btnNo, notice->btnCancel}) EXPECT_FALSE(b->isVisible());
  EXPECT_EQ(notice->windowTitle(), "Copy");
  delete notice;
}

// A window that disables itself while it works keeps its own notice readable: the notice is
// a window of its own, not one of the owner's controls (its text would be greyed out).
TEST(MessageNotice, StaysEnabledWhileItsOwnerIsDisabled) {
  QDialog owner;
  owner.show();
  auto* notice = new TFormMessage(&owner);
  notice->ShowAsNotice("Wait", "\r\nConnecting\r\n", QSize(320, 120));
  // Disabling the owner does not reach the notice or its label, and enabling the owner again
  // leaves them enabled.
  owner.setEnabled(false);
  EXPECT_TRUE(notice->isEnabled());
  EXPECT_TRUE(notice->laMessage->isEnabled());
  owner.setEnabled(true);
  EXPECT_TRUE(notice->laMessage->isEnabled());
  // A box disabled on purpose stays disabled.
  notice->setEnabled(false);
  owner.setEnabled(false);
  owner.setEnabled(true);
  EXPECT_FALSE(notice->isEnabled());
  delete notice;
}

TEST(MessageResponder, AnswersInsteadOfABox) {
  // No fixture here, so the shared responder is saved and restored by hand. EXPECT failures do not
  // stop the test, so the restore still runs.
  const MessageBoxResponder saved = CurrentMessageBoxResponder();
  MessageBoxRequest seen;
  SetMessageBoxResponder([&seen](const MessageBoxRequest& r) {
    seen = r;
    return 7;
  });
  // The responder's return value becomes the answer, and it receives the line count, button count
  // and colour passed to the call.
  EXPECT_EQ(ShowMessageForm("t", "y", "n", "c", 5, 5, 2, Qt::red), 7);
  EXPECT_EQ(seen.buttonCount, 2);
  EXPECT_EQ(seen.lineCount, 5);
  EXPECT_EQ(seen.colour, QColor(Qt::red));
  SetMessageBoxResponder(saved);
}

}  // namespace

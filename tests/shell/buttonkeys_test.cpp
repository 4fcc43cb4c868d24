// Enter on a focused push button presses that button; the window's default button keeps Enter
// everywhere else.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>

#include "shell/buttonkeys.h"
#include "shell/messageform.h"

namespace {

// Sends a synthetic Return press straight to the receiver and handles it before returning, so the
// result can be checked at once.
void PressEnter(QWidget* receiver, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, modifiers);
  QApplication::sendEvent(receiver, &press);
}

TEST(ButtonEnterKey, PressesTheButtonThatGetsIt) {
  QObject owner;
  // The Enter handling lives only as long as owner; the next test shows it stops once owner is
  // deleted.
  InstallButtonEnterKey(&owner);
  MessageBoxRequest r{"\r\nSave?\r\n", "Yes", "No", "Cancel", 10, 3, 3, Qt::black};
  const std::pair<const char*, int> cases[] = {{"btnYes", MessageYes}, {"btnNo", MessageNo}, {"btnCancel", MessageCancel}};
  for (const auto& [name, answer] : cases) {
    // A fresh box for each case, because pressing a button closes it.
    TFormMessage box(r);
    box.show();
    PressEnter(box.findChild<QPushButton*>(name));
    EXPECT_EQ(box.result(), answer) << name;
    EXPECT_FALSE(box.isVisible()) << name;
  }

  // Ctrl+Enter presses nothing.
  TFormMessage box(r);
  box.show();
  PressEnter(box.btnNo, Qt::ControlModifier);
  EXPECT_TRUE(box.isVisible());
  // Result 0 means no button gave an answer.
  EXPECT_EQ(box.result(), 0);
}

TEST(ButtonEnterKey, GoneWithItsOwner) {
  auto* owner = new QObject;
  InstallButtonEnterKey(owner);
  // With the owner deleted, Enter falls back to Qt's default-button behaviour.
  delete owner;
  MessageBoxRequest r{"\r\nSave?\r\n", "Yes", "No", "Cancel", 10, 3, 3, Qt::black};
  TFormMessage box(r);
  box.show();
  PressEnter(box.btnNo);  // Qt's own handling: the dialog's default button
  // Yes is expected because it is the default button, even though the event went to No.
  EXPECT_EQ(box.result(), MessageYes);
}

}  // namespace

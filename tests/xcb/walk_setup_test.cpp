// The setup dialogs on a real display, driven by keys and clicks as a user drives them.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include "setup/setupfixture.h"
#include "setup/tformcontrol.h"
#include "xcb/walk_support.h"

namespace {

class WalkSetupDialogs : public setuptest::SetupTest {
 protected:
  void SetUp() override {
    if (!walk::IsXcb()) GTEST_SKIP() << "needs a real display (QT_QPA_PLATFORM=xcb)";
    setuptest::SetupTest::SetUp();
  }
};

// Tab moves from the hour list over the bar into the brightness edit, which selects its value;
// the digits typed then replace it, also though the Tab's release arrives at the edit.
TEST_F(WalkSetupDialogs, BrightnessTypedOverTheValueTabSelected) {
  TFormControl d(form(), form_.get());
  form().OpenControlDialog = &d;
  ASSERT_TRUE(walk::ShowActive(&d));
  d.cbTime[0]->setFocus();
  ASSERT_TRUE(walk::WaitFor([&] { return d.cbTime[0]->hasFocus(); }));
  walk::Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), d.TrackBarR[0]);
  walk::Key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), d.eBrightR[0]);
  walk::Type("55");
  EXPECT_EQ(d.eBrightR[0]->text(), "55");
  EXPECT_EQ(d.TrackBarR[0]->value(), 55);
  walk::Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), d.cbTime[1]);
  walk::Key(Qt::Key_Tab);
  walk::Key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), d.eBrightR[1]);
  walk::Type("7");
  EXPECT_EQ(d.TrackBarR[1]->value(), 7);
  form().OpenControlDialog = nullptr;
}

}  // namespace

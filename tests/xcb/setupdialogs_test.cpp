// The setup dialogs on a real display, driven by keys and clicks as a user drives them.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include "setup/setupfixture.h"
#include "setup/tformcontrol.h"
#include "xcb/xcbfixture.h"

namespace {

class WalkSetupDialogs : public setuptest::SetupTest {
 protected:
  void SetUp() override {
    if (!xcbtest::OnDisplay()) GTEST_SKIP() << "needs a real display (QT_QPA_PLATFORM=xcb)";
    setuptest::SetupTest::SetUp();
  }
};

// Tab moves from the hour list over the bar into the brightness edit, which selects its value;
// the digits typed then replace it, also though the Tab's release arrives at the edit.
TEST_F(WalkSetupDialogs, BrightnessTypedOverTheValueTabSelected) {
  TFormControl d(form(), form_.get());
  form().OpenControlDialog = &d;
  ASSERT_TRUE(xcbtest::ShowActive(d));
  d.cbTime[0]->setFocus();
  ASSERT_TRUE(xcbtest::WaitFor([&] { return d.cbTime[0]->hasFocus(); }));
  xcbtest::Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), d.TrackBarR[0]);
  xcbtest::Key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), d.eBrightR[0]);
  xcbtest::Type("55");
  EXPECT_EQ(d.eBrightR[0]->text(), "55");
  EXPECT_EQ(d.TrackBarR[0]->value(), 55);
  xcbtest::Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), d.cbTime[1]);
  xcbtest::Key(Qt::Key_Tab);
  xcbtest::Key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), d.eBrightR[1]);
  xcbtest::Type("7");
  EXPECT_EQ(d.TrackBarR[1]->value(), 7);
  form().OpenControlDialog = nullptr;
}

}  // namespace

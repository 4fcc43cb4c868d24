// The resend choice: which rows it lists, what All, None and Send write, and its two ways out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <functional>

#include "lang/langtexts.h"
#include "upload/tformtransferoption.h"
#include "uploadfixture.h"

namespace {

// The six rows set up here cover both sides of the list rule: rows 1, 3 and 5 are animations still
// marked to send, while rows 0 and 2 are not animations and row 4 is an animation already cleared.
// So any test can check that only listed rows change.
class TransferOptionTest : public uploadtest::UploadTest {
 protected:
  // Rows: text image, animation a, picture, animation a again, animation b (already sent), animation c.
  void SetUp() override {
    UploadTest::SetUp();
    addRow(0, "text.lag");
    addRow(4, "a.ovl");
    addRow(3, "pic.bmp");
    addRow(4, "a.ovl");
    // addRow returns the row itself, so clearing SendFlag here keeps b.ovl out of the dialog's
    // list.
    addRow(4, "b.ovl").SendFlag = 0;
    addRow(4, "c.ovl");
  }
  // Runs the dialog modally; `act` runs once it is shown. Returns its result.
  int run(const std::function<void(TFormTransferOption&)>& act, int count = -1) {
    // SetEntries gets a pointer straight into the form's ScheduleTable, so a Send writes the new
    // flags into the form's rows, and flags() reads them there afterwards. A negative count means
    // the whole table; 0 gives the empty case.
    TFormTransferOption dialog(&form());
    dialog.SetEntries(form().Schedule.ScheduleTable.data(), count < 0 ? form().Schedule.ScheduleRowCount : count);
    dialog.SetScheduleName("Week.sch");
    // A zero-delay shot on the dialog fires only once exec() has started its event loop, so act
    // sees a shown dialog. act must close the dialog, or exec() never returns.
    QTimer::singleShot(0, &dialog, [&] { act(dialog); });
    return dialog.exec();
  }
  // Reads SendFlag of every row in table order, for comparing against the expected six values.
  std::vector<int> flags() const {
    std::vector<int> out;
    for (int i = 0; i < form_->Schedule.ScheduleRowCount; ++i) out.push_back(form_->Schedule.ScheduleTable[size_t(i)].SendFlag);
    return out;
  }
};

TEST_F(TransferOptionTest, ListsTheAnimationRowsStillMarkedAndShowsNothingTicked) {
  int result = run([](TFormTransferOption& d) {
    EXPECT_EQ(d.LabelSchedule->text(), "Week.sch");
    ASSERT_EQ(d.CheckListBoxFile->count(), 3);
    EXPECT_EQ(d.CheckListBoxFile->item(0)->text(), "a.ovl");
    EXPECT_EQ(d.CheckListBoxFile->item(1)->text(), "a.ovl");  // the same file twice, twice listed
    EXPECT_EQ(d.CheckListBoxFile->item(2)->text(), "c.ovl");
    // Maps each list position to its table row, so a tick on item i writes back to row
    // EntryMap()[i].
    EXPECT_EQ(d.EntryMap(), (std::vector<int>{1, 3, 5}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.CheckListBoxFile->item(i)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(d.CheckListBoxFile->isEnabled());
    EXPECT_TRUE(d.RadioButtonUnselectAll->isChecked());
    EXPECT_TRUE(d.BitBtnOk->isEnabled());
    EXPECT_FALSE(d.Label3->isVisible());
    d.BCancel->click();
  });
  EXPECT_EQ(result, TFormTransferOption::kCancel);
  EXPECT_EQ(flags(), (std::vector<int>{1, 1, 1, 1, 0, 1}));  // a cancel writes nothing
}

TEST_F(TransferOptionTest, SendWritesTheChoiceIntoTheListedRowsOnly) {
  struct Case {
    const char* clicks;  // A: All Check, N: None
    std::vector<int> flags;
  };
  // With nothing ticked, Send clears rows 1, 3 and 5 and leaves rows 0 and 2 at 1. "AN" shows that
  // None after All ends the same as no click.
  const Case cases[] = {
      {"", {1, 0, 1, 0, 0, 0}},
      {"A", {1, 1, 1, 1, 0, 1}},
      {"AN", {1, 0, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Each case starts from the fixture's flags again, because the previous case's Send wrote into
    // the same rows.
    for (int i = 0; i < 6; ++i) form().Schedule.ScheduleTable[size_t(i)].SendFlag = i == 4 ? 0 : 1;
    const int result = run([&](TFormTransferOption& d) {
      // Each letter clicks one radio button, in string order.
      for (const char* k = c.clicks; *k; ++k) (*k == 'A' ? d.RadioButtonSelectAll : d.RadioButtonUnselectAll)->click();
      d.BitBtnOk->click();
    });
    EXPECT_EQ(result, TFormTransferOption::kSend) << c.clicks;
    EXPECT_EQ(flags(), c.flags) << c.clicks;
  }
}

TEST_F(TransferOptionTest, EscapeCancelsAndAnEmptyTableClosesAtOnce) {
  // reject() is called through QDialog, which is the path Escape takes; the result must still be
  // kCancel.
  EXPECT_EQ(run([](TFormTransferOption& d) { static_cast<QDialog&>(d).reject(); }), TFormTransferOption::kCancel);
  // With a count of 0, act does nothing, so this passes only if the dialog closes itself with
  // kCancel.
  EXPECT_EQ(run([](TFormTransferOption&) {}, 0), TFormTransferOption::kCancel);
}

TEST_F(TransferOptionTest, FixedSizeAndUsableWhileTheMainWindowIsDisabled) {
  TFormTransferOption d(&form());
  EXPECT_EQ(d.size(), QSize(453, 191));
  EXPECT_EQ(d.minimumSize(), d.maximumSize());
  EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
  // A disabled parent disables its child widgets but not child windows, so this checks that the
  // dialog is a window of its own.
  form().setEnabled(false);
  EXPECT_TRUE(d.isEnabled());
  form().setEnabled(true);
}

// Pictures of the dialog in both languages when ORVELKAM_SHOTS names a folder.
TEST_F(TransferOptionTest, Screenshots) {
  const QString folder = QString::fromLocal8Bit(qgetenv("ORVELKAM_SHOTS"));
  if (folder.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS is not set";
  form().show();
  for (LangSet set : {LangSet::Korean, LangSet::English}) {
    // Copies every built-in text of the language except file-type entries into LangTable before
    // run() builds the dialog, so the picture shows that language.
    for (const LangEntry& e : LangEntries())
      if (!e.isFileType() && e.builtIn(set)) form().Lang.LangTable[e.slot] = QString::fromUtf8(e.builtIn(set));
    run([&](TFormTransferOption& d) {
      d.RadioButtonSelectAll->click();
      // Lets the click's repaint be processed before the grab.
      for (int i = 0; i < 20; ++i) QApplication::processEvents();
      // The offscreen platform has no screen to grab from, so there the widget renders itself
      // instead.
      const bool display = QGuiApplication::platformName() != QLatin1String("offscreen");
      const QPixmap shot = display ? d.screen()->grabWindow(0, d.frameGeometry().x(), d.frameGeometry().y(),
                                                             d.frameGeometry().width(), d.frameGeometry().height())
                                   : d.grab();
      EXPECT_TRUE(shot.save(folder + (set == LangSet::Korean ? "/transferoption-ko.png" : "/transferoption-en.png")));
      d.BCancel->click();
    });
  }
}

}  // namespace

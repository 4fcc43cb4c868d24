// The group-rename dialog: several names changed before it closes, names kept as typed, blank
// names refused; pictures in both languages.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "lang/langtexts.h"
#include "setup/tformgroupname.h"
#include "setupfixture.h"
#include "shell/messageform.h"
#include "shots.h"
#include "support/testenv.h"

namespace {

class GroupNameDialogTest : public setuptest::SetupTest {
 protected:
  void SetUp() override {
    setuptest::SetupTest::SetUp();
    // Names go into indices 1 to 10, so combo entry 0 shows Group1 and entry 2 shows Group3.
    for (int n = 1; n <= 10; ++n) form().Lang.GroupNameItems[static_cast<size_t>(n)] = QString("Group%1").arg(n);
  }
};

TEST_F(GroupNameDialogTest, RenamesSeveralEntriesAsTyped) {
  TFormGroupName d(form(), form_.get());
  // Equal minimum and maximum sizes keep the dialog from being resized.
  EXPECT_EQ(d.minimumSize(), d.maximumSize());
  struct Case {
    int entry;
    QString typed;
    QString stored;  // the entry afterwards
  } cases[] = {{0, "East  ", "East  "}, {4, QString::fromUtf8("동관"), QString::fromUtf8("동관")}, {2, "   ", "Group3"},
               {3, "", "Group4"}};
  for (const Case& c : cases) {
    d.cbGroupName->setCurrentIndex(c.entry);
    d.eModify->setText(c.typed);
    // A name that is blank after trimming is refused with a box, answered here with Yes, and the
    // entry keeps its old name. Other names are stored as typed, spaces included.
    const bool refused = c.typed.trimmed().isEmpty();
    if (refused) testenv::QueueAnswer(MessageYes);
    d.BNameModify->click();
    EXPECT_EQ(testenv::TakeShownBoxes().size(), refused ? 1u : 0u) << c.entry;
    EXPECT_EQ(d.GroupNames().at(c.entry), c.stored);
    EXPECT_EQ(d.cbGroupName->currentText(), c.stored);
  }
  // All ten names remain, and untouched entries such as the tenth keep their names.
  EXPECT_EQ(d.GroupNames().size(), 10);
  EXPECT_EQ(d.GroupNames().at(9), "Group10");
}

TEST_F(GroupNameDialogTest, Shots) {
  const QString folder = setuptest::ShotFolder();
  if (folder.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS names no folder";
  for (LangSet set : {LangSet::Korean, LangSet::English}) {
    setuptest::UseBuiltInTexts(form(), set);
    TFormGroupName d(form(), form_.get());
    d.cbGroupName->setCurrentIndex(0);
    EXPECT_TRUE(setuptest::SaveShot(d, folder, QString("groupname-") + setuptest::LangTag(set)));
  }
}

}  // namespace

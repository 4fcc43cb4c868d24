// One upload of board data files names one schedule: the one the boards got, the file the files
// were built from, which is also the name their records keep. The resend question, every line of
// the schedule block's segments and the line that closes the upload name it, on every road to
// the boards and in every outcome.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include "lang/langtexts.h"
#include "setup/setupfixture.h"
#include "setup/shots.h"
#include "setup/tformtotsetup.h"
#include "shell/messageform.h"
#include "shell/tformtransfer.h"
#include "support/picturewriter.h"
#include "upload/resendchoice.h"

namespace {

using testenv::BoardEmulator;

// How the boards are reached.
enum class Target { Single, RefusingSingle, Divided, OneOfTheList, Group };
// Who sends what: the window's schedule a.sch, saved or unsaved (answered No, so that the rows
// go as Default.sch), by the schedule or the animation upload; or the setup hub with b.sch.
enum class Sender { WindowSaved, WindowUnsavedNo, AnimationUnsavedNo, HubWithB };
// The field of the board records that keeps the name.
enum class Record { None, Schedule, GroupSchedule };

struct Road {
  const char* name;
  Target target;
  Sender sender;
  QString sent;             // the schedule the boards got: the question and every line name it
  std::vector<int> boards;  // the board records that name it; one closing line each
  Record record;
  bool korean = false;
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

const Road kRoads[] = {
    {"window saved", Target::Single, Sender::WindowSaved, "a.sch", {0}, Record::Schedule},
    {"window unsaved", Target::Single, Sender::WindowUnsavedNo, "Default.sch", {0}, Record::Schedule},
    {"window unsaved in Korean", Target::Single, Sender::WindowUnsavedNo, "Default.sch", {0}, Record::Schedule, true},
    {"animations unsaved", Target::Single, Sender::AnimationUnsavedNo, "Default.sch", {}, Record::None},
    {"window unsaved divided", Target::Divided, Sender::WindowUnsavedNo, "Default.sch", {0}, Record::Schedule},
    {"window unsaved one board", Target::OneOfTheList, Sender::WindowUnsavedNo, "Default.sch", {2}, Record::Schedule},
    {"window unsaved group", Target::Group, Sender::WindowUnsavedNo, "Default.sch", {0, 1}, Record::GroupSchedule},
    {"window unsaved will not stop", Target::RefusingSingle, Sender::WindowUnsavedNo, "Default.sch", {0},
     Record::Schedule},
    {"hub", Target::Single, Sender::HubWithB, "b.sch", {0}, Record::Schedule},
    {"hub in Korean", Target::Single, Sender::HubWithB, "b.sch", {0}, Record::Schedule, true},
    {"hub one board", Target::OneOfTheList, Sender::HubWithB, "b.sch", {2}, Record::Schedule},
    {"hub group", Target::Group, Sender::HubWithB, "b.sch", {0, 1}, Record::GroupSchedule},
    {"hub will not stop", Target::RefusingSingle, Sender::HubWithB, "b.sch", {0}, Record::Schedule},
};

// The window and the setup hub, with board emulators on loopback TCP.
class ClosingLineRoad : public setuptest::SetupTest, public testing::WithParamInterface<Road> {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    linktest::UseOneModuleBoard(form());
    form().Settings.User.CommWaitingTime = 300;
    form().show();
  }
  void TearDown() override {
    CloseTransferForm();
    form().OpenSetupHub = nullptr;
    SetupTest::TearDown();
  }

  // The window holds a.sch, as Open leaves it; `saved` false is an edit not saved since.
  void holdWindowSchedule(bool saved) {
    ASSERT_TRUE(form().OpenScheduleFile(writeSchedule("a.sch", 1)));
    ASSERT_EQ(form().Run.ScheduleSaved, 1);
    if (!saved) form().Run.ScheduleSaved = 0;
  }

  // The setup hub sends b.sch from its path field to the choice it follows.
  void hubSendsB() {
    const QString file = writeSchedule("b.sch", 2);
    TFormTotSetup hub(form(), &form());
    form().OpenSetupHub = &hub;
    hub.eSchPath->setText(file);
    hub.BSchSend->click();
    form().OpenSetupHub = nullptr;
  }

  // A schedule file of Data/Sch: an animation row, then `pictures` rows of one red picture.
  QString writeSchedule(const QString& name, int pictures) {
    EXPECT_TRUE(picturewriter::WriteBitmap24(path("Data/Image/p.bmp"), 16, 16,
                                             [](int, QRgb* row) { std::fill_n(row, 16, qRgb(255, 0, 0)); }));
    QByteArray animation(1500, '\0');
    animation[0] = 3;
    writeFile("Data/Video/a.ovl", animation);
    QByteArray file;
    auto add = [&file](int kind, const QByteArray& content) {
      ScheduleRow row;
      row.ContentKind = int8_t(kind);
      row.SendFlag = 1;
      row.setContentNameBytes(content);
      row.Zones[0] = {3, 5, 1, 20, 4};
      row.Zones[1] = {-1, -1, 0, 0, 0};
      file += row.toBytes();
    };
    add(4, "a.ovl");
    for (int i = 0; i < pictures; ++i) add(3, "p.bmp");
    writeFile("Data/Sch/" + name, file);
    return path("Data/Sch/" + name);
  }

  // The schedule names of every line that names one: the schedule block's segments and the
  // closing lines, in order.
  QStringList namedSchedules() {
    const QRegularExpression named(QRegularExpression::escape(form().LangText("Message43")) + " \\(([^)]*)\\) ");
    QStringList names;
    for (const QString& line : linktest::LogTexts(form()))
      if (const QRegularExpressionMatch m = named.match(line); m.hasMatch()) names << m.captured(1);
    return names;
  }

  // The schedule names of the lines that close an upload, in order.
  QStringList closingNames() {
    const auto t = [this](const char* key) { return QRegularExpression::escape(form().LangText(key)); };
    const QRegularExpression closing(t("Message43") + " \\((.*)\\) (?:" + t("Message42") + "|" + t("Message44") +
                                     "|" + t("LogMessage05") + ") \\[");
    QStringList names;
    for (const QString& line : linktest::LogTexts(form()))
      if (const QRegularExpressionMatch m = closing.match(line); m.hasMatch()) names << m.captured(1);
    return names;
  }

  // The link settings or board list of the target.
  void reach(Target target) {
    switch (target) {
      case Target::Single:
      case Target::RefusingSingle:
        useSingleTcp(0, 1);
        if (target == Target::RefusingSingle) boards_[0]->setMode(BoardEmulator::Mode::Refuse);
        break;
      case Target::Divided:
        useSingleTcp(0, 1);
        form().Settings.User.FlagMultiComm = 2;
        form().Settings.Main.DivPort1[0] = "127.0.0.1";
        form().Settings.Main.DivCount = 1;
        break;
      case Target::OneOfTheList:
        useBoardList("West");
        break;
      case Target::Group:
        useBoardList("G1");
        break;
    }
  }
  // The upload, with the answers to the questions and boxes it brings.
  void send(Sender sender, bool refused) {
    holdWindowSchedule(sender == Sender::WindowSaved || sender == Sender::HubWithB);
    if (sender == Sender::WindowUnsavedNo || sender == Sender::AnimationUnsavedNo) testenv::QueueAnswer(MessageNo);
    if (refused) testenv::QueueAnswer(MessageYes);  // the failure box
    switch (sender) {
      case Sender::WindowSaved:
      case Sender::WindowUnsavedNo:
        form().SpeedButtonSchTransfer->click();
        break;
      case Sender::AnimationUnsavedNo:
        form().SpeedButtonFileTransfer->show();
        form().SpeedButtonFileTransfer->click();
        break;
      case Sender::HubWithB:
        hubSendsB();
        break;
    }
  }

  // The schedules hold an animation row: every upload asks which animations go again, and
  // each question names a schedule.
  QStringList asked_;
  const uploadtest::AnswerResendChoice resend_{TFormTransferOption::kSend, nullptr, &asked_};
};

TEST_P(ClosingLineRoad, NamesOnlyTheScheduleTheBoardsGot) {
  const Road& road = GetParam();
  if (road.korean) setuptest::UseBuiltInTexts(form(), LangSet::Korean);
  reach(road.target);
  send(road.sender, road.target == Target::RefusingSingle);
  testenv::TakeShownBoxes();
  const QStringList expected(qsizetype(std::max<size_t>(1, road.boards.size())), road.sent);
  EXPECT_EQ(closingNames().join(" | ").toStdString(), expected.join(" | ").toStdString())
      << linktest::LogTexts(form()).join("\n").toStdString();
  for (int i : road.boards) {
    const BoardRecord& r = form().BoardTable[size_t(i)];
    const QString kept = road.record == Record::GroupSchedule ? r.groupScheduleName() : r.scheduleName();
    EXPECT_EQ(kept.toStdString(), road.sent.toStdString()) << "board " << i;
  }
  EXPECT_EQ(asked_.join(" | ").toStdString(), road.sent.toStdString());
  // A board that would not stop gets no segment; every other one its schedule block.
  const QStringList named = namedSchedules();
  if (road.target != Target::RefusingSingle) {
    EXPECT_GT(named.size(), closingNames().size());
  }
  for (const QString& name : named) EXPECT_EQ(name.toStdString(), road.sent.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Roads, ClosingLineRoad, testing::ValuesIn(kRoads), [](const auto& info) {
  QString name = QString::fromUtf8(info.param.name);
  name.replace(' ', '_');
  return name.toStdString();
});

}  // namespace

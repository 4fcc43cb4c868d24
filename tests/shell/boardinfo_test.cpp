// The board-information text and the board chosen in the board list.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

#include "platform/ansitext.h"
#include "shell/boardinfo.h"
#include "shell/tformmain.h"
#include "support/testenv.h"

namespace {

struct CapacityCase {
  int width, height;
  int64_t basic, sd;
};

TEST(BoardInfo, CapacitiesOfTheBoardSize) {
  const CapacityCase cases[] = {{6, 2, 416, 2796202}, {8, 2, 312, 2097152}, {31, 99, 1, 10933},
                                {100, 51, 0, 6579},   {0, 2, 0, 0},         {6, 0, 0, 0},
                                {-6, 2, 0, 0},        {65536, 65536, 0, 0}};
  for (const CapacityCase& c : cases) {
    EXPECT_EQ(BasicImageCapacity(c.width, c.height), c.basic) << c.width << "x" << c.height;
    EXPECT_EQ(SdImageCapacity(c.width, c.height), c.sd) << c.width << "x" << c.height;
  }
}

TEST(BoardInfo, SevenLinesWithGroupedRightAlignedNumbers) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  EXPECT_EQ(FormatCount(2796202, english), " 2,796,202");
  EXPECT_EQ(FormatCount(0, english), "         0");
  EXPECT_EQ(FormatCount(12345678901LL, english), "12,345,678,901");  // a longer number is written whole

  const auto keys = [](const QString& key) { return "<" + key + ">"; };
  const QStringList lines = BoardInfoText({8, 2, 0, 0}, keys, english).split("\r\n");
  ASSERT_EQ(lines.size(), 7);
  EXPECT_EQ(lines[0], "<FormMainLabel1> 2 <FormUserSetGrid12> 8 <FormUserSetGrid13>");  // height first
  EXPECT_EQ(lines[1], "<FormMainLabel2>");
  EXPECT_EQ(lines[2], "<FormMainLabel3>        312");
  EXPECT_EQ(lines[3], "<FormMainLabel4>  2,097,152");
  EXPECT_EQ(lines[4], "<FormMainLabel5>");
  EXPECT_EQ(lines[5], "<FormMainLabel6>          0");
  EXPECT_EQ(lines[6], "<FormMainLabel7>          0");
}

class BoardInfoWindowTest : public testenv::ProgramFolderTest {};

TEST_F(BoardInfoWindowTest, DefaultBoardShowsItsCapacities) {
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  {
    TFormMain form;
    form.FormCreate();
    ASSERT_EQ(form.Settings.Main.ModuleWidth, 6);
    ASSERT_EQ(form.Settings.Main.ModuleHeight, 2);
    form.ShowBoardInfo();
    const QStringList lines = form.laQIRAInfor->text().split("\r\n");
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[2].endsWith("       416"));
    EXPECT_TRUE(lines[3].endsWith(" 2,796,202"));

    // No board list yet: nothing chosen is -1, any group names no board.
    EXPECT_EQ(form.GetSelectedBoardIndex(), -1);
    form.cbSign->addItem("Group1");
    form.cbSign->setCurrentIndex(0);
    EXPECT_EQ(form.GetSelectedBoardIndex(), form.Run.BoardCount);
    form.CloseWithoutAsking();
  }
  QLocale::setDefault(saved);
}

QByteArray field(const char* text, char fill = ' ') {
  QByteArray f(text);
  f = f.leftJustified(20, fill, true);
  return f;
}

TEST(SelectedBoard, BoardsGroupsAndNoBoard) {
  const QList<QByteArray> groups = {field("North"), field("South"), field("East"), field("West"), field("East")};
  struct Case {
    int index;
    const char* text;
    int expected;
  } cases[] = {
      {3, "West", 3},          // a board of the list
      {-1, "", -1},            // nothing chosen
      {5, "East", 2},          // the first board of the group
      {6, "East   ", 2},       // typed with trailing blanks
      {6, "east", 5},          // case counts
      {7, "Nowhere", 5},       // a group without boards
  };
  for (const Case& c : cases) EXPECT_EQ(SelectedBoardIndex(c.index, c.text, 5, groups), c.expected) << c.text;
}

TEST(SelectedBoard, ReadsOnlyTheGroupFieldsThatExist) {
  // A zero byte ends the name; only the first 20 bytes count; a short table is never overrun.
  QByteArray zeroEnded = QByteArray("Yard\0junk", 9).leftJustified(20, '\0');
  QByteArray longField = field("ABCDEFGHIJKLMNOPQRST") + "UV";
  const QList<QByteArray> groups = {zeroEnded, longField};
  EXPECT_EQ(SelectedBoardIndex(10, "Yard", 10, groups), 0);
  EXPECT_EQ(SelectedBoardIndex(10, "ABCDEFGHIJKLMNOPQRST", 10, groups), 1);
  EXPECT_EQ(SelectedBoardIndex(10, "Nowhere", 10, groups), 10);
  // Korean group names compare in code page 949.
  const QList<QByteArray> korean = {AnsiText::encode(QString::fromUtf8("동관")).value().leftJustified(20, ' ')};
  EXPECT_EQ(SelectedBoardIndex(1, QString::fromUtf8("동관"), 1, korean), 0);
}

}  // namespace

// The I/O state survey: the survey of ticked boards against emulators over TCP and a
// pseudo-terminal, the table's file, the grid's marks and ticks, and the menu item.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "setup/iostate.h"
#include "setup/tformiostate.h"
#include "setupfixture.h"
#include "shots.h"

namespace {

using setuptest::LogEntries;
using testenv::BoardEmulator;

// 27 payload bytes: fans 1-5, five kept bytes, doors 1-5, one kept byte, power 1-4, two kept
// bytes, a 5-character temperature.
QByteArray StatePayload(const char* fans, const char* doors, const char* power, const QByteArray& temp) {
  QByteArray p;
  p += QByteArray(fans, 5);
  p += "abcde";
  p += QByteArray(doors, 5);
  p += "f";
  p += QByteArray(power, 4);
  p += "gh";
  p += temp;
  EXPECT_EQ(p.size(), 27);
  return p;
}

class IOStateTest : public setuptest::SetupTest {
 protected:
  void SetUp() override {
    setuptest::SetupTest::SetUp();
    form().Settings.User.CommWaitingTime = 400;
    linktest::RegisterBoards(form(), records_);
  }
  void TearDown() override {
    form().OpenIOStateDialog = nullptr;
    dialog_.reset();
    setuptest::SetupTest::TearDown();
  }
  TFormIOState& open() {
    form().OpenIOStateDialog = nullptr;
    dialog_ = std::make_unique<TFormIOState>(form(), form_.get());
    form().OpenIOStateDialog = dialog_.get();
    return *dialog_;
  }
  QString cell(int row, int column) const { return dialog_->UserGrid->item(row - 1, column)->text(); }
  QStringList stateCells(int row) const {
    QStringList out;
    for (int c = iostate::kColFirstState; c <= iostate::kColTemp; ++c) out << cell(row, c);
    return out;
  }
  QByteArray recordBytes(int index) const {
    const auto& r = form_->Link.IOStateTable[static_cast<size_t>(index)];
    return QByteArray(reinterpret_cast<const char*>(r.data()), iostate::kRecordSize);
  }
  void tick(std::initializer_list<int> rows) {
    for (int r : rows) form().Link.IOStateTable[static_cast<size_t>(r - 1)][0] = 1;
  }
  QString dataFile() const { return path("Sys/IOStateData.dat"); }

  std::unique_ptr<TFormIOState> dialog_;
};

TEST_F(IOStateTest, SurveyOfThreeTickedBoardsTheSecondSilent) {
  const QByteArray first = StatePayload("00100", "01000", "0001", QByteArray("25.5 "));
  const QByteArray third = StatePayload("00000", "00000", "0000", QByteArray("-3\0\0\0", 5));
  boards_[0]->setReply(CmdReadIOState, first);
  boards_[1]->setMode(BoardEmulator::Mode::Silent);
  boards_[2]->setReply(CmdReadIOState, third);
  // Earlier answers of the silent board stay in its record.
  form().Link.IOStateTable[1][5] = '0';
  tick({1, 2, 3});
  TFormIOState& d = open();
  d.btnConnect->click();

  ASSERT_EQ(boards_[0]->frames().size(), 1u);
  EXPECT_EQ(boards_[0]->frames()[0].address, 5);
  EXPECT_EQ(boards_[0]->frames()[0].command, CmdReadIOState);
  EXPECT_EQ(boards_[0]->frames()[0].payload, QByteArray(1, '\0'));
  EXPECT_EQ(boards_[2]->frames()[0].address, 12);

  EXPECT_EQ(recordBytes(0), QByteArray(1, '\1') + first);  // record bytes 1-27 are the payload
  EXPECT_EQ(stateCells(1), (QStringList{"O", "O", "X", "O", "O", "O", "X", "O", "O", "O", "O", "O", "O", "X", "25.5"}));
  EXPECT_EQ(stateCells(2), QStringList(15, QString()));
  EXPECT_EQ(form().Link.IOStateTable[1][5], '0');
  EXPECT_EQ(stateCells(3).last(), "-3");
  EXPECT_EQ(commandLines(), (QStringList{"North :  IO State [OK]", "South :  IO State [FAIL]", "West :  IO State [OK]"}));
  const auto colours = commandColours();
  EXPECT_EQ(colours, (std::vector<QColor>{Qt::black, Qt::red, Qt::black}));
  EXPECT_EQ(form().Link.PreviewRowIndex, -1);
  EXPECT_TRUE(d.isEnabled());
  EXPECT_TRUE(d.WaitNotice.isNull());

  // The close button writes the table; the next opening loads it back.
  d.btnCancel->click();
  ASSERT_EQ(QFileInfo(dataFile()).size(), iostate::kFileSize);
  const QByteArray file = readFile("Sys/IOStateData.dat");
  EXPECT_EQ(file.mid(0, 28), recordBytes(0));
  form().Link.IOStateTable.assign(iostate::kRows, iostate::Record{});
  open();
  EXPECT_EQ(recordBytes(0), QByteArray(1, '\1') + first);
  EXPECT_EQ(cell(1, 4), "O");
  EXPECT_EQ(cell(1, 5), "X");
  EXPECT_EQ(cell(2, 7), "O");  // the silent board's kept answer, from the file
  EXPECT_EQ(cell(3, 17), "-3");
}

TEST_F(IOStateTest, SurveyOfASerialBoardOverAPseudoTerminal) {
  BoardEmulator& board = useSinglePty(0);
  const QByteArray state = StatePayload("11111", "00000", "1010", QByteArray("99.9\0", 5));
  board.setReply(CmdReadIOState, state);
  // The port field holds 30 bytes: the device itself stands in for the pair's longer link name.
  const QString device = QFileInfo(pty_.programEnd()).symLinkTarget();
  ASSERT_LE(device.size(), 30);
  records_ = {{"Serial", "G1", 0, device, "9600", false, "QIRA 03"}};
  linktest::RegisterBoards(form(), records_);
  tick({1});
  TFormIOState& d = open();
  d.btnConnect->click();
  ASSERT_EQ(board.frames().size(), 1u);
  EXPECT_EQ(board.frames()[0].address, 3);
  EXPECT_EQ(recordBytes(0).mid(1), state);
  EXPECT_EQ(stateCells(1),
            (QStringList{"X", "X", "X", "X", "X", "O", "O", "O", "O", "O", "X", "O", "X", "O", "99.9"}));
  EXPECT_EQ(commandLines(), QStringList{"Serial :  IO State [OK]"});
}

TEST_F(IOStateTest, UntickedRowsAndBadBoardTexts) {
  records_[0].BoardAddr = "QIRA xx";
  records_[1].BaudOrPort = "port";
  linktest::RegisterBoards(form(), records_);
  tick({1, 2});
  TFormIOState& d = open();
  d.btnConnect->click();
  // Boards with texts that are no numbers get a red line each; the survey goes on; the
  // unticked third board is passed over silently.
  EXPECT_EQ(commandLines(), (QStringList{"North :  Wrong signboard setup format. [FAIL]",
                                         "South :  Wrong signboard setup format. [FAIL]"}));
  for (const auto& b : boards_) EXPECT_TRUE(b->frames().empty());

  // Nothing ticked: the notice comes and goes, nothing is sent or logged.
  form().Link.IOStateTable.assign(iostate::kRows, iostate::Record{});
  form().RichEditLog->clear();
  d.btnConnect->click();
  EXPECT_TRUE(LogEntries(form()).empty());
}

TEST_F(IOStateTest, AReplyOutsideASurveyChangesNothing) {
  const auto before = form().Link.IOStateTable;
  parse(frame::Build(options(), 0, CmdReadIOState, StatePayload("00000", "00000", "0000", "12345")));
  EXPECT_EQ(form().Link.ReplyReceived, 1);
  EXPECT_EQ(form().Link.IOStateTable, before);
}

TEST_F(IOStateTest, FileLoadsWholeOrInPart) {
  TFormIOState& d = open();
  // Missing: nothing changes.
  tick({2});
  EXPECT_FALSE(d.LoadIOStateData(dataFile()));
  EXPECT_EQ(form().Link.IOStateTable[1][0], 1);
  EXPECT_EQ(cell(2, 3), "");
  writeFile("Sys/IOStateData.dat", QByteArray());
  EXPECT_FALSE(d.LoadIOStateData(dataFile()));
  EXPECT_EQ(form().Link.IOStateTable[1][0], 1);

  // A shorter file: the first record whole, the second cut after its fans.
  QByteArray bytes = QByteArray(1, '\1') + StatePayload("00000", "00000", "0000", "-12.3");
  bytes += QByteArray(1, '\0') + QByteArray("0X0", 3);
  writeFile("Sys/IOStateData.dat", bytes);
  EXPECT_TRUE(d.LoadIOStateData(dataFile()));
  EXPECT_EQ(form().Link.IOStateTable[0][0], 1);
  EXPECT_EQ(form().Link.IOStateTable[1][0], 0);  // the check flag came from the file
  EXPECT_EQ(stateCells(1), (QStringList(14, "O") << "-12.3"));
  EXPECT_EQ(stateCells(2), (QStringList{"O", "X", "O"} + QStringList(11, "X") << ""));
  EXPECT_EQ(stateCells(3), (QStringList(14, "X") << ""));  // a record that never answered

  // A longer file is read up to the table's size.
  writeFile("Sys/IOStateData.dat", QByteArray(iostate::kFileSize + 100, '0'));
  EXPECT_TRUE(d.LoadIOStateData(dataFile()));
  EXPECT_EQ(form().Link.IOStateTable[255][27], '0');
}

TEST_F(IOStateTest, SaveGoesThroughATemporaryFile) {
  form().Link.IOStateTable[255][27] = 7;
  ASSERT_TRUE(form().SaveIOStateData(dataFile()));
  const QByteArray file = readFile("Sys/IOStateData.dat");
  ASSERT_EQ(file.size(), 7168);
  EXPECT_EQ(file[7167], 7);
  // A folder that does not exist: the save fails and reports it.
  EXPECT_FALSE(form().SaveIOStateData(path("NoSuchFolder/IOStateData.dat")));
}

TEST_F(IOStateTest, TicksByCellAndAllCheck) {
  TFormIOState& d = open();
  d.UserGridSelectCell(2, 1);
  EXPECT_EQ(form().Link.IOStateTable[1][0], 1);
  d.UserGridSelectCell(2, 2);  // another column leaves the tick
  EXPECT_EQ(form().Link.IOStateTable[1][0], 1);
  d.UserGridSelectCell(2, 1);
  EXPECT_EQ(form().Link.IOStateTable[1][0], 0);
  // The keyboard moving onto a check cell toggles it once.
  d.UserGrid->setCurrentCell(2, 1);
  EXPECT_EQ(form().Link.IOStateTable[2][0], 1);

  d.cbSelect->click();
  for (int r = 0; r < 3; ++r) EXPECT_EQ(form().Link.IOStateTable[static_cast<size_t>(r)][0], 1) << r;
  EXPECT_EQ(form().Link.IOStateTable[3][0], 0);  // rows without a board stay as they are
  d.cbSelect->click();
  for (int r = 0; r < 3; ++r) EXPECT_EQ(form().Link.IOStateTable[static_cast<size_t>(r)][0], 0) << r;
}

TEST_F(IOStateTest, OpensWithItsCaptionsAndOneRowPerBoard) {
  TFormIOState& d = open();
  EXPECT_EQ(d.windowTitle(), "IO STATE");
  EXPECT_EQ(d.btnConnect->text(), "Connect QIRA");
  EXPECT_EQ(d.btnCancel->text(), "Close");
  EXPECT_EQ(d.cbSelect->text(), "All Check");
  ASSERT_EQ(d.UserGrid->columnCount(), 18);
  EXPECT_EQ(d.UserGrid->horizontalHeaderItem(2)->text(), "QIRA");
  EXPECT_EQ(d.UserGrid->horizontalHeaderItem(17)->text(), "Temp");
  ASSERT_EQ(d.UserGrid->rowCount(), 3);
  EXPECT_EQ(cell(3, 0), "3");
  EXPECT_EQ(cell(3, 2), "West");

  form().Run.BoardCount = 0;
  TFormIOState& empty = open();
  EXPECT_EQ(empty.UserGrid->rowCount(), 0);
  empty.btnConnect->click();
  for (const auto& b : boards_) EXPECT_TRUE(b->frames().empty());
}

TEST_F(IOStateTest, TheMenuItemOpensItAndItsCloseSavesTheTable) {
  tick({1});
  TFormIOState* seen = nullptr;
  QTimer::singleShot(0, form_.get(), [&] {
    seen = form().OpenIOStateDialog;
    if (seen) seen->btnCancel->click();
  });
  form().mmIOState->trigger();
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(form().OpenIOStateDialog, nullptr);
  EXPECT_EQ(readFile("Sys/IOStateData.dat").size(), 7168);
  EXPECT_EQ(readFile("Sys/IOStateData.dat")[0], 1);
}

// Pictures of the dialog in both languages when ORVELKAM_SHOTS names a folder.
TEST_F(IOStateTest, Screenshots) {
  const QString folder = setuptest::ShotFolder();
  if (folder.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS is not set";
  QByteArray bytes;
  bytes += QByteArray(1, '\1') + StatePayload("00100", "01000", "0001", "25.5 ");
  bytes += QByteArray(1, '\0') + QByteArray(27, '\0');
  bytes += QByteArray(1, '\1') + StatePayload("00000", "00000", "0000", "-3.5 ");
  writeFile("Sys/IOStateData.dat", bytes);
  for (LangSet set : {LangSet::Korean, LangSet::English}) {
    setuptest::UseBuiltInTexts(form(), set);
    TFormIOState& d = open();
    d.UserGrid->setCurrentCell(0, 5);
    EXPECT_TRUE(setuptest::SaveShot(d, folder, QStringLiteral("iostate-") + setuptest::LangTag(set)));
  }
}

}  // namespace

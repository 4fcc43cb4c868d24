// The server path file and its grid: the file's bytes against files built by hand, loading
// short and long files, the refused saves, the row commands, the view chooser and the slot
// count, on real files in the temporary program folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtEndian>

#include "lang/langtexts.h"
#include "link/linkfixture.h"
#include "link/logreader.h"
#include "platform/localclock.h"
#include "servertext/serverpathfile.h"
#include "servertext/serverpathpanel.h"

namespace {

// Fixed instant that SetUp installs as the local clock, so every stamp a save writes can be
// predicted; the saved-file test expects the 14-character stamp string of this instant.
const QDateTime kNow(QDate(2013, 10, 16), QTime(14, 5, 9));

// Overwrites four bytes in place, lowest byte first, starting at offset at; it writes through
// data() and never grows the array, so the buffer must already hold at least at + 4 bytes.
void PutInt(QByteArray& bytes, int at, int32_t value) {
  qToLittleEndian<int32_t>(value, reinterpret_cast<uchar*>(bytes.data()) + at);
}

// One record written field by field at its offsets.
void PutRecord(QByteArray& file, int record, const QByteArray& key, const QByteArray& path, int32_t effect,
               int32_t speed, int32_t time, const QByteArray& stamp) {
  // The file is an 8-byte header followed by 336-byte records, so record 999 starts at 8 + 999 *
  // 336 = 335672. Within a record the key sits at 0, the path at 6, the effect, speed and time at
  // 308, 312 and 316, and the stamp at 320.
  const int at = 8 + record * 336;
  // Each replace puts n bytes in place of n bytes, so the file keeps its length; a key longer than
  // 6 bytes or a path longer than 302 bytes would spill into the next field.
  file.replace(at, key.size(), key);
  file.replace(at + 6, path.size(), path);
  PutInt(file, at + 308, effect);
  PutInt(file, at + 312, speed);
  PutInt(file, at + 316, time);
  file.replace(at + 320, stamp.size(), stamp);
}

// Starts each test with a fixed clock, the English texts, two slots per board and no message boxes
// left over, then builds the panel only when a test calls open().
class ServerPathTest : public linktest::LinkTest {
 protected:
  void SetUp() override {
    linktest::LinkTest::SetUp();
    LocalClock::SetSource([] { return kNow; });
    form().LoadSettings();
    linktest::UseEnglishTexts(form());
    // Copies the 39 direction texts from the language table, because the effect column's names are
    // taken from DirectionNames and not read from the table directly.
    for (int i = 0; i < 39; ++i) form().Lang.DirectionNames[i] = form().Lang.LangTable[LangSlot::DirType1 + i];
    // Two slots per board, which is why a single-board grid opens with the rows 01-01 and 01-02.
    form().Settings.User.SvrMsgMaxCnt = 2;
    // Drops queued answers and recorded boxes from earlier tests, so each test counts only its own
    // boxes.
    testenv::ClearBoxes();
  }
  void TearDown() override {
    // The panel works on form(), so it is destroyed before the clock and the base fixture are torn
    // down.
    panel_.reset();
    LocalClock::SetSource({});
    linktest::LinkTest::TearDown();
  }
  // Each call builds a new panel in place of the last one; SetUpPathGrid reads LastPathFile and
  // the slot count at that moment, so tests set these before calling open().
  ServerPathPanel& open() {
    panel_ = std::make_unique<ServerPathPanel>(form(), nullptr);
    panel_->SetUpPathGrid();
    return *panel_;
  }
  QTableWidget& grid() { return *panel_->UserGrid; }
  // A cell that holds no item reads as an empty string, so a cleared cell and a cell never filled
  // compare equal.
  QString cell(int row, int column) { return grid().item(row, column) ? grid().item(row, column)->text() : QString(); }
  // The grid takes ownership of the new item and deletes any item the cell held before.
  void setCell(int row, int column, const QString& text) { grid().setItem(row, column, new QTableWidgetItem(text)); }
  QStringList column(int c) {
    QStringList out;
    for (int r = 0; r < grid().rowCount(); ++r) out << cell(r, c);
    return out;
  }
  // Registers one board for each name and group, with the other fields the same, and sets
  // FlagMultiComm to 1 so the grid shows a block of SvrMsgMaxCnt rows per board.
  void useBoards(const std::vector<std::pair<QString, QString>>& namesAndGroups) {
    std::vector<BoardLinkRecord> boards;
    for (const auto& [name, group] : namesAndGroups) boards.push_back({name, group, 1, "127.0.0.1", "5000", false, "01"});
    linktest::RegisterBoards(form(), boards);
    form().Settings.User.FlagMultiComm = 1;
  }

  std::unique_ptr<ServerPathPanel> panel_;
};

TEST(ServerPathFileTest, KeysAndRecordLayout) {
  EXPECT_EQ(ServerSlotKey(1, 2), "01-02");
  EXPECT_EQ(ServerSlotKey(10, 20), "10-20");
  EXPECT_EQ(ServerSlotKey(100, 1), "10-01");  // boards 10 and 100 share their key
  ServerPathFile table;
  table.SlotsPerBoard = 3;
  // Record 999 is the last one: 336008 bytes is the 8-byte header plus 1000 records of 336 bytes.
  table.Records[999].setSlotKey("99-99");
  table.Records[999].EffectIndex = -1;
  const QByteArray bytes = table.serialize();
  ASSERT_EQ(bytes.size(), 336008);
  // Bytes 4 to 7 of the header hold SlotsPerBoard as a little-endian 32-bit value.
  EXPECT_EQ(bytes.mid(4, 4), QByteArray::fromHex("03000000"));
  EXPECT_EQ(bytes.mid(8 + 999 * 336, 6), QByteArray("99-99\0", 6));
  // An EffectIndex of -1 is stored as its two's-complement form, four 0xff bytes.
  EXPECT_EQ(bytes.mid(8 + 999 * 336 + 308, 4), QByteArray::fromHex("ffffffff"));
  ServerPathFile back;
  // Overlaying the bytes onto a fresh table and serializing it again gives the same bytes, so no
  // field is lost or reordered on a read.
  back.overlay(bytes);
  EXPECT_EQ(back.serialize(), bytes);
}

TEST(ServerPathFileTest, EffectNamesAreTheServerDirectionTexts) {
  // The inputs are named d0 to d38, so each result shows which of the 39 positions it came from.
  std::vector<QString> directions(39);
  for (int i = 0; i < 39; ++i) directions[i] = QString("d%1").arg(i);
  const QStringList names = ServerEffectNamesOf(directions);
  // The 14 names are positions 25 to 38 in order, so the index of a name is its position minus 25.
  ASSERT_EQ(names.size(), 14);
  EXPECT_EQ(names.first(), "d25");
  EXPECT_EQ(names.last(), "d38");
  // The name d30 is at position 30, and 30 - 25 = 5.
  EXPECT_EQ(EffectIndexOf(names, "d30"), 5);
  // Matching is exact and case-sensitive: a name in other case and a prefix ("d3") both give -1.
  EXPECT_EQ(EffectIndexOf(names, "D30"), -1);
  EXPECT_EQ(EffectIndexOf(names, "d3"), -1);
}

TEST_F(ServerPathTest, OpeningWithoutAFileClearsTheTableAndShowsDefaultRows) {
  // A leftover path in record 7 shows that opening with no file clears the whole table, not only
  // the rows on screen.
  form().ServerText.ServerPathTable.Records[7].setDataPath("/old");
  form().Settings.Main.LastPathFile = path("Sys/missing.spf");
  ServerPathPanel& p = open();
  EXPECT_EQ(form().ServerText.ServerPathTable.Records[7].dataPathText(), "");
  // SlotCount comes from SvrMsgMaxCnt, which SetUp sets to 2.
  EXPECT_EQ(p.SlotCount, 2);
  EXPECT_EQ(p.cbFileCnt->currentText(), "2");
  EXPECT_EQ(column(0), (QStringList{"01-01", "01-02"}));
  // New rows get the effect ClearNone, the speed 20 and the time 10.
  EXPECT_EQ(column(2), (QStringList{"ClearNone", "ClearNone"}));
  EXPECT_EQ(column(3), (QStringList{"20", "20"}));
  EXPECT_EQ(column(4), (QStringList{"10", "10"}));
  // The label shows only the file's name, without its folder.
  EXPECT_EQ(p.Label5->text(), "Server File Path : missing.spf");
}

TEST_F(ServerPathTest, SavedFileEqualsOneBuiltByHandAndKeepsItsStamps) {
  form().Run.BoardCount = 3;  // written as the board total, never read back
  form().Settings.Main.LastPathFile = path("Sys/default.spf");
  ServerPathPanel& p = open();
  // A path of exactly 300 characters still saves; the overlong-path test shows that 301 characters
  // are refused.
  const QString longPath = "/" + QString(299, 'p');
  setCell(0, 1, longPath);
  setCell(0, 2, "NoSuchEffect");  // a name not among the 14
  setCell(0, 3, "fast");          // not a number
  setCell(0, 4, "");              // empty
  ASSERT_TRUE(p.btnSaveClick(p.btnSave));

  QByteArray expected(336008, '\0');
  PutInt(expected, 0, 3);
  PutInt(expected, 4, 2);
  // Row 0 is saved with effect -1 for the unknown name, speed 20 for the text "fast" and time 1
  // for the empty cell. Row 1 keeps its defaults, and its ClearNone is stored as index 5. Both
  // rows carry the stamp of kNow.
  PutRecord(expected, 0, "01-01", longPath.toLatin1(), -1, 20, 1, "20131016140509");
  // Record 1 has an empty path, so only its key, numbers and stamp are nonzero.
  PutRecord(expected, 1, "01-02", "", 5, 20, 10, "20131016140509");
  EXPECT_EQ(readFile("Sys/default.spf"), expected);
  // LastPathServerFile is set to the folder part of the saved path, with its trailing slash; here
  // the long path's folder is "/".
  EXPECT_EQ(form().Settings.Main.LastPathServerFile, "/");

  // A second save one day later writes the same bytes, so the stamps of unchanged records are kept
  // and not renewed.
  LocalClock::SetSource([] { return kNow.addDays(1); });
  ASSERT_TRUE(p.btnSaveClick(p.btnSave));
  EXPECT_EQ(readFile("Sys/default.spf"), expected);
  // Neither save showed a box.
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(ServerPathTest, ShortLongEmptyAndMissingFilesLoadAsDesigned) {
  ServerPathFile& table = form().ServerText.ServerPathTable;
  table.Records[0].setDataPath("/kept");
  // A file of the 8-byte header alone is valid: the slot count at offset 4 is read, the value at
  // offset 0 is not checked, and the records keep what they held ("/kept").
  QByteArray header(8, '\0');
  PutInt(header, 0, 9);
  PutInt(header, 4, 3);
  writeFile("Sys/short.spf", header);
  ASSERT_TRUE(form().LoadServerPathFile(path("Sys/short.spf")));
  EXPECT_EQ(form().Settings.User.SvrMsgMaxCnt, 3);
  EXPECT_EQ(table.Records[0].dataPathText(), "/kept");

  // A file longer than 336008 bytes loads its first 336008 bytes and ignores the tail ("XXXX").
  // The whole record area is replaced, which clears record 0.
  QByteArray big(336100, '\0');
  PutInt(big, 4, 4);
  PutRecord(big, 999, "10-04", "/last", 2, 30, 4, "20200101000000");
  big.replace(336008, 4, "XXXX");
  writeFile("Sys/big.spf", big);
  ASSERT_TRUE(form().LoadServerPathFile(path("Sys/big.spf")));
  EXPECT_EQ(table.serialize(), big.left(336008));
  EXPECT_EQ(table.Records[0].dataPathText(), "");
  EXPECT_EQ(form().Settings.User.SvrMsgMaxCnt, 4);

  // An empty file and a missing file both return false and leave the table as it was, so record
  // 999 still holds the path loaded from the long file.
  writeFile("Sys/empty.spf", "");
  EXPECT_FALSE(form().LoadServerPathFile(path("Sys/empty.spf")));
  EXPECT_FALSE(form().LoadServerPathFile(path("Sys/none.spf")));
  EXPECT_EQ(table.Records[999].dataPathText(), "/last");

  // Counts the grid cannot offer are brought into 1..20.
  for (const auto& [stored, used] : {std::pair{0, 1}, {-5, 1}, {21, 20}, {7, 7}}) {
    PutInt(header, 4, stored);
    writeFile("Sys/count.spf", header);
    ASSERT_TRUE(form().LoadServerPathFile(path("Sys/count.spf")));
    EXPECT_EQ(form().Settings.User.SvrMsgMaxCnt, used) << stored;
  }
}

TEST_F(ServerPathTest, AnOverlongPathLeavesTheFileAndTableAsTheyWere) {
  form().Settings.Main.LastPathFile = path("Sys/default.spf");
  ServerPathPanel& p = open();
  setCell(0, 1, "/short");
  // The first save gives the reference bytes that the refused save must leave unchanged.
  ASSERT_TRUE(p.btnSaveClick(p.btnSave));
  const QByteArray before = readFile("Sys/default.spf");
  setCell(0, 1, "/changed");
  // A path of 301 characters is one over the 300 that the earlier save accepted.
  setCell(1, 1, "/" + QString(300, 'q'));
  // Answers the box that the refused save shows, so the test does not wait on a dialog.
  testenv::QueueAnswer(MessageYes);
  EXPECT_FALSE(p.btnSaveClick(p.btnSave));
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\n" + form().LangText("Message38") + "\r\n");
  // Neither the file nor the table changes: row 0's new "/changed" is not taken either, so the
  // refusal happens before any row is written.
  EXPECT_EQ(readFile("Sys/default.spf"), before);
  EXPECT_EQ(form().ServerText.ServerPathTable.Records[0].dataPathText(), "/short");
}

TEST_F(ServerPathTest, ASaveThatCannotBeWrittenSaysSo) {
  // The folder does not exist, so the write fails and Message32 is shown.
  form().Settings.Main.LastPathFile = path("Sys/nofolder/x.spf");
  ServerPathPanel& p = open();
  testenv::QueueAnswer(MessageYes);
  EXPECT_FALSE(p.btnSaveClick(p.btnSave));
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\n" + form().LangText("Message32") + "\r\n");
}

TEST_F(ServerPathTest, MoreBoardsAndSlotsThanTheTableHoldsAreNotSaved) {
  std::vector<std::pair<QString, QString>> boards;
  for (int i = 0; i < 51; ++i) boards.push_back({QString("B%1").arg(i), "G"});
  useBoards(boards);
  form().Settings.User.SvrMsgMaxCnt = 20;
  form().Settings.Main.LastPathFile = path("Sys/default.spf");
  ServerPathPanel& p = open();
  // 51 boards with 20 slots each make 51 * 20 = 1020 rows, more than the 1000 records the file
  // holds.
  EXPECT_EQ(grid().rowCount(), 1020);
  testenv::QueueAnswer(MessageYes);
  EXPECT_FALSE(p.btnSaveClick(p.btnSave));
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  // The refused save shows one box and creates no file.
  EXPECT_FALSE(QFile::exists(path("Sys/default.spf")));
}

TEST_F(ServerPathTest, DupeFirstListFillsTheBlockOfTheCurrentRow) {
  // Three boards of one group with three slots each give nine rows, three per board.
  useBoards({{"A", "G1"}, {"B", "G1"}, {"C", "G1"}});
  form().Settings.User.SvrMsgMaxCnt = 3;
  ServerPathPanel& p = open();
  for (int r = 0; r < 3; ++r) setCell(r, 1, QString("/f%1").arg(r + 1));
  // The current row belongs to board 1, so copying board 1's block onto itself changes nothing.
  grid().setCurrentCell(2, 1);  // row 3: board 1's own rows
  p.btnDupeClick();
  EXPECT_EQ(column(1), (QStringList{"/f1", "/f2", "/f3", "", "", "", "", "", ""}));
  // With row 6, in board 2's block, selected, board 1's paths are copied into board 2's rows;
  // board 3 stays empty.
  grid().setCurrentCell(5, 1);  // row 6
  p.btnDupeClick();
  EXPECT_EQ(column(1), (QStringList{"/f1", "/f2", "/f3", "/f1", "/f2", "/f3", "", "", ""}));
  // The copy moves paths only: the key column keeps board 2's own keys.
  EXPECT_EQ(column(0).mid(3, 3), (QStringList{"02-01", "02-02", "02-03"}));
}

TEST_F(ServerPathTest, DupeGroupCopiesToLaterBoardsOfTheSameGroupOnly) {
  // With two slots per board the rows are A at 0-1, B at 2-3 and C at 4-5; A and C share group G1.
  useBoards({{"A", "G1"}, {"B", "G2"}, {"C", "G1"}});
  ServerPathPanel& p = open();
  setCell(0, 1, "/a1");
  setCell(1, 1, "/a2");
  grid().setCurrentCell(4, 2);  // row 5: board C
  p.btnDupeGroupClick();
  // Board A's paths reach board C of the same group, while board B of group G2 stays empty.
  EXPECT_EQ(column(1), (QStringList{"/a1", "/a2", "", "", "/a1", "/a2"}));
}

TEST_F(ServerPathTest, UpAndDownMoveEverythingButTheKey) {
  ServerPathPanel& p = open();
  // The trailing spaces are gone after the moves, so moving a row trims the path it carries.
  setCell(0, 1, "/first  ");
  setCell(1, 1, "/second");
  setCell(1, 3, "50");
  grid().setCurrentCell(1, 1);
  // Up swaps every column but the key with the row above, and the current row follows the moved
  // content.
  p.btnUpClick();
  EXPECT_EQ(column(0), (QStringList{"01-01", "01-02"}));
  EXPECT_EQ(column(1), (QStringList{"/second", "/first"}));
  EXPECT_EQ(column(3), (QStringList{"50", "20"}));
  EXPECT_EQ(grid().currentRow(), 0);
  p.btnUpClick();  // no row above
  EXPECT_EQ(column(1), (QStringList{"/second", "/first"}));
  p.btnDownClick();
  EXPECT_EQ(column(1), (QStringList{"/first", "/second"}));
  EXPECT_EQ(grid().currentRow(), 1);
  // After Down the current row is 1, and Del empties its path cell.
  p.btnDelClick();
  EXPECT_EQ(column(1), (QStringList{"/first", ""}));
}

TEST_F(ServerPathTest, TheInPlaceListWritesTheChosenValue) {
  ServerPathPanel& p = open();
  grid().setCurrentCell(1, 2);
  // On the effect column Modify opens an in-place list of the 14 effect names, with the cell's
  // text selected.
  p.btnModifyClick();
  ASSERT_TRUE(p.CellCombo);
  EXPECT_EQ(p.CellCombo->count(), 14);
  EXPECT_EQ(p.CellCombo->currentText(), "ClearNone");
  // Index 12 is position 25 + 12 = 37 of the direction texts, which in the English texts reads
  // BlinkGreen.
  p.CellCombo->setCurrentIndex(12);
  // SELENDOK writes the chosen text into the cell, and CLOSEUP hides the list.
  p.WMCommand(ServerPathPanel::CBN_SELENDOK);
  p.WMCommand(ServerPathPanel::CBN_CLOSEUP);
  EXPECT_TRUE(p.CellCombo->isHidden());
  EXPECT_EQ(cell(1, 2), "BlinkGreen");

  grid().setCurrentCell(0, 4);
  p.btnModifyClick();
  ASSERT_TRUE(p.CellCombo);
  // The time column offers 15 values, starting at the cell's "10".
  EXPECT_EQ(p.CellCombo->count(), 15);
  EXPECT_EQ(p.CellCombo->currentText(), "10");
  p.CellCombo->setCurrentIndex(p.CellCombo->findText("120"));
  p.WMCommand(ServerPathPanel::CBN_SELENDOK);
  // SELENDOK alone writes the value; the list need not be closed first.
  EXPECT_EQ(cell(0, 4), "120");

  form().Settings.Main.LastPathFile = path("Sys/default.spf");
  // Saving turns the chosen texts into numbers: effect 12 and time 120.
  ASSERT_TRUE(p.SaveServerPathFile(path("Sys/default.spf")));
  EXPECT_EQ(form().ServerText.ServerPathTable.Records[1].EffectIndex, 12);
  EXPECT_EQ(form().ServerText.ServerPathTable.Records[0].DisplayTime, 120);
}

TEST_F(ServerPathTest, ThePathChooserWritesTheRecordOfTheRow) {
  ServerPathPanel& p = open();
  // The stamp is set beforehand to show that choosing a new path empties it.
  form().ServerText.ServerPathTable.Records[1].setStamp("20120101000000");
  writeFile("Data/feed.txt", "x");
  std::vector<PathFileRequest> asked;
  QString answer = path("Data/feed.txt");
  // Replaces the file dialog, records each request and returns answer, which the test changes
  // between clicks.
  p.AskFile = [&](const PathFileRequest& r) {
    asked.push_back(r);
    return answer;
  };
  grid().setCurrentCell(1, 1);
  p.btnModifyClick();
  ASSERT_EQ(asked.size(), 1u);
  // On the path column the dialog asks with the suffix dat and offers a filter for all files.
  EXPECT_EQ(asked[0].defaultSuffix, "dat");
  EXPECT_TRUE(asked[0].filters.contains("All files (*)"));
  // The chosen path goes into the cell and into the table's record at once, before any save, and
  // the record's stamp is emptied.
  EXPECT_EQ(cell(1, 1), path("Data/feed.txt"));
  const ServerPathRecord& rec = form().ServerText.ServerPathTable.Records[1];
  EXPECT_EQ(rec.dataPathText(), path("Data/feed.txt"));
  EXPECT_TRUE(rec.stampIsEmpty());

  // A 301-character answer is refused with one box, and the cell keeps its earlier path.
  answer = "/" + QString(300, 'z');
  testenv::QueueAnswer(MessageYes);
  p.btnModifyClick();
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  EXPECT_EQ(cell(1, 1), path("Data/feed.txt"));
}

TEST_F(ServerPathTest, ASingleBoardViewSavesIntoThatBoardsRecords) {
  useBoards({{"A", "G1"}, {"B", "G2"}});
  form().Settings.Main.LastPathFile = path("Sys/default.spf");
  ServerPathPanel& p = open();
  // The board chooser is shown only in board-list mode, which useBoards turns on.
  EXPECT_TRUE(p.cbSelect->isVisibleTo(&p));
  setCell(0, 1, "/a1");
  p.cbSelect->setCurrentIndex(2);  // board B; the all-boards grid is saved first
  p.cbSelectChange();
  // Index 2 shows only board B's two rows; the keys 02-01 and 02-02 map them to records 2 and 3.
  EXPECT_EQ(column(0), (QStringList{"02-01", "02-02"}));
  setCell(1, 1, "/b2");
  grid().setCurrentCell(0, 1);
  p.AskFile = [this](const PathFileRequest&) { return path("Sys/b1.txt"); };
  p.btnModifyClick();
  // The save writes B's rows into records 2 and 3 and leaves records 0 and 1 as they were saved
  // when the view switched.
  ASSERT_TRUE(p.btnSaveClick(p.btnSave));
  const auto& records = form().ServerText.ServerPathTable.Records;
  EXPECT_EQ(records[0].dataPathText(), "/a1");
  EXPECT_EQ(records[1].dataPathText(), "");
  EXPECT_EQ(records[2].dataPathText(), path("Sys/b1.txt"));
  EXPECT_EQ(records[3].dataPathText(), "/b2");
  EXPECT_EQ(records[2].slotKeyText(), "02-01");
  // Index 0 rebuilds all four rows from the table.
  p.cbSelect->setCurrentIndex(0);
  p.cbSelectChange();
  EXPECT_EQ(column(1), (QStringList{"/a1", "", path("Sys/b1.txt"), "/b2"}));
}

TEST_F(ServerPathTest, SlotCountChangeAsksFirst) {
  form().Settings.Main.LastPathFile = path("Sys/default.spf");
  ServerPathPanel& p = open();
  // Cancel undoes the change: the slot count and the list both go back to 2.
  testenv::QueueAnswer(MessageCancel);
  p.cbFileCnt->setCurrentIndex(p.cbFileCnt->findText("3"));
  p.cbFileCntChange();
  EXPECT_EQ(p.SlotCount, 2);
  EXPECT_EQ(p.cbFileCnt->currentText(), "2");
  auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The question offers three buttons, matching the yes, no and cancel answers used here.
  EXPECT_EQ(boxes[0].buttonCount, 3);
  EXPECT_EQ(boxes[0].text, "\r\nSave Server File Path?\r\n");

  setCell(0, 1, "/x");
  // No changes the count without saving: the grid is rebuilt with three empty paths, "/x" is
  // dropped and no file is written.
  testenv::QueueAnswer(MessageNo);
  p.cbFileCnt->setCurrentIndex(p.cbFileCnt->findText("3"));
  p.cbFileCntChange();
  EXPECT_EQ(p.SlotCount, 3);
  EXPECT_EQ(column(1), (QStringList{"", "", ""}));
  EXPECT_FALSE(QFile::exists(path("Sys/default.spf")));
}

TEST_F(ServerPathTest, OpenLoadsTheChosenFileAndSaveAsNamesIt) {
  ServerPathPanel& p = open();
  QByteArray file(336008, '\0');
  // One slot per board, and record 0 carries effect 3, speed 75, time 4 and an old stamp.
  PutInt(file, 4, 1);
  PutRecord(file, 0, "01-01", "/from/file.txt", 3, 75, 4, "20120101000000");
  writeFile("Sys/other.spf", file);
  // Save requests get copy.spf and open requests get other.spf, and both must ask with the suffix
  // spf.
  p.AskFile = [this](const PathFileRequest& r) {
    EXPECT_EQ(r.defaultSuffix, "spf");
    return r.save ? path("Sys/copy.spf") : path("Sys/other.spf");
  };
  p.btnOpenClick();
  EXPECT_EQ(column(1), (QStringList{"/from/file.txt"}));
  // Effect 3 is position 28 of the direction texts, shown as ShiftUp in the English texts.
  EXPECT_EQ(column(2), (QStringList{"ShiftUp"}));
  EXPECT_EQ(column(3), (QStringList{"75"}));
  EXPECT_EQ(form().Settings.Main.LastPathFile, path("Sys/other.spf"));
  EXPECT_EQ(p.Label5->text(), "Server File Path : other.spf");
  ASSERT_TRUE(p.btnSaveClick(p.btnSaveAs));
  // Save As writes the same bytes back, old stamp included, because no row changed.
  EXPECT_EQ(readFile("Sys/copy.spf"), file);
  EXPECT_EQ(form().Settings.Main.LastPathFile, path("Sys/copy.spf"));
  // The folder part of the record's path becomes LastPathServerFile.
  EXPECT_EQ(form().Settings.Main.LastPathServerFile, "/from/");

  writeFile("Sys/empty.spf", "");
  p.AskFile = [this](const PathFileRequest&) { return path("Sys/empty.spf"); };
  testenv::QueueAnswer(MessageYes);
  // An empty file shows one box and leaves the grid as it was, but LastPathFile already names the
  // empty file.
  p.btnOpenClick();
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  EXPECT_EQ(column(1), (QStringList{"/from/file.txt"}));
  EXPECT_EQ(form().Settings.Main.LastPathFile, path("Sys/empty.spf"));

  // A file name of 101 characters is refused on Save As with a box of five lines.
  p.AskFile = [this](const PathFileRequest&) { return path("Sys/" + QString(101, 'n')); };
  testenv::QueueAnswer(MessageYes);
  EXPECT_FALSE(p.btnSaveClick(p.btnSaveAs));
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].lineCount, 5);
}

// Pictures of the panel in both languages when ORVELKAM_SHOTS names a folder.
TEST_F(ServerPathTest, Screenshots) {
  // The test runs only when the shots environment variable names a folder to write pictures into.
  const QString folder = QString::fromLocal8Bit(qgetenv("ORVELKAM_SHOTS"));
  if (folder.isEmpty()) GTEST_SKIP() << "ORVELKAM_SHOTS is not set";
  useBoards({{"A", "G1"}, {"B", "G2"}, {"C", "G1"}});
  for (LangSet set : {LangSet::Korean, LangSet::English}) {
    // Loads each built-in text of this language except the file-type entries, then rebuilds the
    // direction names from the loaded texts.
    for (const LangEntry& e : LangEntries())
      if (!e.isFileType() && e.builtIn(set)) form().Lang.LangTable[e.slot] = QString::fromUtf8(e.builtIn(set));
    for (int i = 0; i < 39; ++i) form().Lang.DirectionNames[i] = form().Lang.LangTable[LangSlot::DirType1 + i];
    ServerPathPanel& p = open();
    setCell(0, 1, "/home/operator/server/text.txt");
    p.show();
    grid().setCurrentCell(1, 2);
    // Opens the effect list on row 1 so the picture shows it.
    p.btnModifyClick();
    // Lets the events run so the panel and the list are painted before the grab.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    const QString name = set == LangSet::Korean ? "/serverpath-ko.png" : "/serverpath-en.png";
    EXPECT_TRUE(p.grab().save(folder + name));
    // Closes the list's popup so it does not stay open over the next language's panel.
    if (p.CellCombo) p.CellCombo->hidePopup();
    p.hide();
  }
}

}  // namespace

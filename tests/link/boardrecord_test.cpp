// The board record's bytes, the board-list file and the row commands, without a window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstring>

#include "link/boardgrid.h"
#include "link/boardlistfile.h"
#include "link/boardrecord.h"
#include "support/testenv.h"

using testenv::cp949;

namespace {

// Unit words for the size cell, as in "12W 03H" or "12열 03단".
const SizeUnits kEnglish{"W", "H"};
const SizeUnits kKorean{QString::fromUtf8("열"), QString::fromUtf8("단")};

// Pads the text with zero bytes to the field width, so field("B.sch", 30) is five letters and 25
// zeros.
QByteArray field(const char* text, int width) {
  QByteArray b(text);
  b.append(QByteArray(width - b.size(), '\0'));
  return b;
}

// A record whose every byte is distinct from its neighbours' fields.
BoardRecord sampleRecord() {
  BoardRecord r;
  r.Selected = 0x11;
  r.LinkKind = 0x22;
  r.Connected = 0x33;
  r.UseDdns = 0x44;
  // A generic lambda lets one fill call serve fixed arrays of every width.
  auto fill = [](auto& f, char c) { f.fill(c); };
  fill(r.BoardName, 'a');
  fill(r.GroupName, 'b');
  fill(r.ComOrIp, 'c');
  fill(r.BaudOrPort, 'd');
  fill(r.ModuleWidthText, 'e');
  fill(r.ModuleHeightText, 'f');
  fill(r.Description, 'g');
  fill(r.ScheduleName, 'h');
  fill(r.GroupScheduleName, 'i');
  fill(r.BoardAddr, 'j');
  return r;
}

// The widths are 1+20+20+1+1+30+10+1+2+2+50+30+30+20, which sums to 218. Width text starts at 84,
// height at 86 and the board address at 198.
TEST(BoardRecord, FieldsLieAtTheirOffsets) {
  const QByteArray b = sampleRecord().serialize();
  ASSERT_EQ(b.size(), 218);
  const QByteArray expected = QByteArray(1, 0x11) + QByteArray(20, 'a') + QByteArray(20, 'b') + QByteArray(1, 0x22) +
                              QByteArray(1, 0x33) + QByteArray(30, 'c') + QByteArray(10, 'd') + QByteArray(1, 0x44) +
                              QByteArray(2, 'e') + QByteArray(2, 'f') + QByteArray(50, 'g') + QByteArray(30, 'h') +
                              QByteArray(30, 'i') + QByteArray(20, 'j');
  EXPECT_EQ(b, expected);
  EXPECT_EQ(b.mid(84, 4), "eeff");
  EXPECT_EQ(b.mid(198), QByteArray(20, 'j'));

  const std::optional<BoardRecord> back = BoardRecord::parse(b);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->serialize(), b);
  // Parsing needs one full record, so one byte short gives no record.
  EXPECT_FALSE(BoardRecord::parse(b.left(217)));
}

TEST(BoardRecord, TextsAreCodePage949CutOnCharacterBoundaries) {
  BoardRecord r;
  // Eleven Hangul syllables are 22 bytes: ten fit the 20-byte name, with no terminator.
  const QString eleven = QString::fromUtf8("가나다라마바사아자차카");
  ASSERT_TRUE(BoardRecord::setText(r.BoardName, eleven));
  EXPECT_EQ(QByteArray(r.BoardName.data(), 20), cp949("가나다라마바사아자차"));
  // With all 20 bytes used and no zero, name() still stops at the field's end and gives the ten
  // syllables.
  EXPECT_EQ(r.name(), eleven.left(10));
  // Nine and a half characters' room: 19 bytes hold nine syllables and a zero.
  ASSERT_TRUE(BoardRecord::setText(r.BoardName, QString::fromUtf8("a가나다라마바사아자차")));
  // "a" takes 1 byte and nine syllables take 18. A tenth syllable would need bytes 20 and 21, so
  // it is dropped and byte 20 is left zero.
  EXPECT_EQ(QByteArray(r.BoardName.data(), 20), cp949("a가나다라마바사아자") + QByteArray(1, '\0'));

  // A text code page 949 cannot hold is refused and the field keeps its bytes.
  ASSERT_TRUE(BoardRecord::setText(r.GroupName, QString::fromUtf8("동관")));
  QString error;
  // The emoji has no code page 949 form, so setText returns false and fills the error text.
  EXPECT_FALSE(BoardRecord::setText(r.GroupName, QString::fromUtf8("동관😀"), &error));
  EXPECT_FALSE(error.isEmpty());
  // The field still holds the four bytes of "동관" and zeros after them.
  EXPECT_EQ(QByteArray(r.GroupName.data(), 20), field("", 20).replace(0, 4, cp949("동관")));

  // Storing the text a field already shows keeps its bytes, even those after the zero.
  r.ScheduleName.fill('\0');
  // Ten bytes are copied, including the zero inside the literal, so "junk" lies after the
  // terminator.
  std::memcpy(r.ScheduleName.data(), "A.sch\0junk", 10);
  ASSERT_TRUE(BoardRecord::setText(r.ScheduleName, "A.sch"));
  EXPECT_EQ(QByteArray(r.ScheduleName.data(), 10), QByteArray("A.sch\0junk", 10));
  // A different text rewrites the whole 30-byte field, zero-padded, and clears the bytes that
  // followed the old zero.
  ASSERT_TRUE(BoardRecord::setText(r.ScheduleName, "B.sch"));
  EXPECT_EQ(QByteArray(r.ScheduleName.data(), 30), field("B.sch", 30));
}

TEST(BoardRecord, AddressPortAndSizeNumbers) {
  struct Case {
    const char* text;
    int address;  // -1: none
  } cases[] = {{"01", 1}, {"QIRA 05", 5}, {"7", 7}, {"123", 23}, {"05   ", 5}, {"", -1}, {"ab", -1}, {"1a", -1},
               {"99", 99}};
  for (const Case& c : cases) {
    BoardRecord r;
    BoardRecord::setText(r.BoardAddr, c.text);
    const std::optional<uint8_t> a = r.frameAddress();
    EXPECT_EQ(a ? int(*a) : -1, c.address) << c.text;
  }
  BoardRecord r;
  BoardRecord::setText(r.BaudOrPort, "5000");
  BoardRecord::setText(r.ModuleWidthText, "08");
  BoardRecord::setText(r.ModuleHeightText, "x2");
  BoardRecord::setText(r.BoardName, "Sign 01  ");
  EXPECT_EQ(r.tcpPort(), 5000);
  EXPECT_EQ(r.width(), 8);
  EXPECT_FALSE(r.height());
  // Trailing spaces of the name are trimmed before " : " is appended.
  EXPECT_EQ(r.logPrefix(), "Sign 01 : ");
  BoardRecord::setText(r.BaudOrPort, "50 00");
  // A space inside the number makes the port text invalid, so no port is returned.
  EXPECT_FALSE(r.tcpPort());
  EXPECT_EQ(DecimalNumber("12"), 12);
  // A sign or an empty text is not a decimal number.
  EXPECT_FALSE(DecimalNumber("-1"));
  EXPECT_FALSE(DecimalNumber(""));
}

// ---------------------------------------------------------------- files

class BoardListFileTest : public testenv::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // The list files in these tests live under Sys, which must exist before writeFile puts a file
    // there.
    QDir().mkpath(path("Sys"));
  }
  // Builds one serial-link record with fixed COM2, 9600 and a 12 by 03 size, and varies only name,
  // group and address.
  QByteArray recordBytes(const char* name, const char* group, const char* addr) {
    BoardRecord r;
    BoardRecord::setText(r.BoardName, name);
    BoardRecord::setText(r.GroupName, group);
    BoardRecord::setText(r.ComOrIp, "COM2");
    BoardRecord::setText(r.BaudOrPort, "9600");
    BoardRecord::setText(r.ModuleWidthText, "12");
    BoardRecord::setText(r.ModuleHeightText, "03");
    BoardRecord::setText(r.BoardAddr, addr);
    return r.serialize();
  }
  BoardGrid grid;
  BoardTableArray table{};
};

TEST_F(BoardListFileTest, RecordCountIsSizeDiv218) {
  const QByteArray three = recordBytes("A", "G", "01") + recordBytes("B", "G", "02") + recordBytes("C", "H", "03");
  struct Case {
    QByteArray bytes;
    bool loaded;
    int count;
  } cases[] = {{three, true, 3},
               {three + QByteArray(46, 'z'), true, 3},
               {QByteArray(100, 'x'), true, 0},
               {QByteArray(), false, 0}};
  for (const Case& c : cases) {
    writeFile("Sys/list.ssf", c.bytes);
    grid = {};
    // Row 6's record lies past every case's records, so it is set again on each pass to show that
    // loading never clears it.
    table[5].Selected = 9;  // a record beyond the file keeps its content
    const BoardListLoad load = ReadBoardListFile(path("Sys/list.ssf"), grid, table, kEnglish);
    EXPECT_EQ(load.loaded, c.loaded) << c.bytes.size();
    EXPECT_EQ(load.count, c.count) << c.bytes.size();
    EXPECT_EQ(grid.boardRows(), c.count) << c.bytes.size();
    EXPECT_FALSE(load.truncated());
    EXPECT_EQ(table[5].Selected, 9);
  }
  // A missing file and a folder at the path both fail to load.
  EXPECT_FALSE(ReadBoardListFile(path("Sys/none.ssf"), grid, table, kEnglish).loaded);
  EXPECT_FALSE(ReadBoardListFile(path("Sys"), grid, table, kEnglish).loaded);
}

TEST_F(BoardListFileTest, LoadTicksEveryRowAndFillsTheCells) {
  BoardRecord r = *BoardRecord::parse(recordBytes("QIRA05", "East", "05  "));
  // The record is stored unticked, yet loading ticks it, as table[0].Selected shows next.
  r.Selected = 0;
  r.Connected = 1;
  r.UseDdns = 1;
  BoardRecord::setText(r.Description, "Gate  ");
  writeFile("Sys/list.ssf", r.serialize());
  ASSERT_TRUE(ReadBoardListFile(path("Sys/list.ssf"), grid, table, kEnglish).loaded);
  EXPECT_EQ(table[0].Selected, 1);
  // Connected=1 shows as "Connect" and UseDdns=1 shows as "TRUE". The size is joined with the
  // English units, and trailing spaces are trimmed from the address "05  " and the description
  // "Gate  ".
  EXPECT_EQ(grid.row(1), (BoardCells{"1", "", "QIRA05", "East", "Connect", "COM2", "9600", "TRUE", "12W 03H", "05",
                                     "Gate"}));
  EXPECT_EQ(grid.current, 1);
}

TEST_F(BoardListFileTest, MoreThan100RecordsLoadTheFirst100) {
  QByteArray bytes;
  for (int i = 0; i < 101; ++i) bytes += recordBytes(QByteArray::number(i).constData(), "G", "01");
  // There are 101 whole records and 5 stray bytes. fileRecords counts whole records only, while
  // the grid stops at 100, whose last row holds the record named "99".
  writeFile("Sys/big.ssf", bytes + QByteArray(5, 'z'));
  const BoardListLoad load = ReadBoardListFile(path("Sys/big.ssf"), grid, table, kEnglish);
  EXPECT_TRUE(load.loaded);
  EXPECT_EQ(load.count, 100);
  EXPECT_EQ(load.fileRecords, 101);
  EXPECT_TRUE(load.truncated());
  EXPECT_EQ(grid.cell(100, ColName), "99");
}

TEST_F(BoardListFileTest, SaveReloadEditKeepsTheUntouchedBytes) {
  // Three boards with Korean names and groups, schedule names with bytes after their zeros.
  QByteArray original;
  const char* names[] = {"동관 전광판", "서관", "QIRA02"};
  const char* groups[] = {"동관", "서관", "Group1"};
  for (int i = 0; i < 3; ++i) {
    BoardRecord r = *BoardRecord::parse(recordBytes("", "", "0"));
    BoardRecord::setText(r.BoardName, QString::fromUtf8(names[i]));
    BoardRecord::setText(r.GroupName, QString::fromUtf8(groups[i]));
    BoardRecord::setText(r.BoardAddr, QString::number(i + 1));
    r.Selected = 1;
    r.LinkKind = static_cast<uint8_t>(i);
    std::memcpy(r.ScheduleName.data(), "Day.sch\0old", 11);
    std::memcpy(r.GroupScheduleName.data(), "Group.sch", 9);
    BoardRecord::setText(r.Description, QString::fromUtf8("설명 ") + QString::number(i));
    original += r.serialize();
  }
  writeFile("Sys/three.ssf", original);
  ASSERT_TRUE(ReadBoardListFile(path("Sys/three.ssf"), grid, table, kKorean).loaded);
  EXPECT_EQ(grid.cell(1, ColName), QString::fromUtf8("동관 전광판"));
  EXPECT_EQ(grid.cell(2, ColGroup), QString::fromUtf8("서관"));
  EXPECT_EQ(grid.cell(1, ColSize), QString::fromUtf8("12열 03단"));

  // Saving unchanged cells writes back the original bytes exactly, including "old" after each
  // schedule name's zero, because setText keeps a field whose text is unchanged.
  ASSERT_EQ(WriteBoardListFile(path("Sys/three.ssf"), grid, table, kKorean).status, BoardListWrite::Written);
  EXPECT_EQ(readFile("Sys/three.ssf"), original);

  grid = {};
  table = {};
  ASSERT_TRUE(ReadBoardListFile(path("Sys/three.ssf"), grid, table, kKorean).loaded);
  grid.row(2)[ColName] = QString::fromUtf8("서관 새이름");
  grid.row(3)[ColSize] = QString::fromUtf8("08열 02단");
  ASSERT_EQ(WriteBoardListFile(path("Sys/three.ssf"), grid, table, kKorean).status, BoardListWrite::Written);
  const QByteArray edited = readFile("Sys/three.ssf");
  // Three records of 218 bytes.
  ASSERT_EQ(edited.size(), 654);
  QByteArray expected = original;
  // Record 2 starts at 218 and its name sits at offset 1. "서관 새이름" is five syllables and a space,
  // which is 11 bytes in code page 949.
  expected.replace(218 + 1, 20, field("", 20).replace(0, 11, cp949("서관 새이름")));
  // Record 3 starts at 436, and its width and height texts sit at offset 84.
  expected.replace(436 + 84, 4, "0802");
  EXPECT_EQ(edited, expected);
}

TEST_F(BoardListFileTest, RefusedOrFailedSavesLeaveTheOldFileWhole) {
  const QByteArray old = recordBytes("A", "G", "01");
  writeFile("Sys/list.ssf", old);
  ASSERT_TRUE(ReadBoardListFile(path("Sys/list.ssf"), grid, table, kEnglish).loaded);
  const QByteArray recordBefore = table[0].serialize();

  // An empty address and a single-space address both count as an empty cell, and the refused save
  // reports row 1.
  for (const char* blank : {"", " "}) {
    BoardGrid g = grid;
    g.row(1)[ColAddr] = blank;
    g.row(1)[ColName] = "Changed";
    const BoardListWriteResult w = WriteBoardListFile(path("Sys/list.ssf"), g, table, kEnglish);
    EXPECT_EQ(w.status, BoardListWrite::EmptyCell);
    EXPECT_EQ(w.row, 1);
  }
  BoardGrid g = grid;
  g.row(1)[ColDescription] = "";  // the description may be empty
  g.row(1)[ColGroup] = QString::fromUtf8("東😀");
  // One unrepresentable cell refuses the whole save. The file and the in-memory record then stay
  // as they were, although other cells in g were changed.
  EXPECT_EQ(WriteBoardListFile(path("Sys/list.ssf"), g, table, kEnglish).status, BoardListWrite::Unrepresentable);
  EXPECT_EQ(readFile("Sys/list.ssf"), old);
  EXPECT_EQ(table[0].serialize(), recordBefore);

  // A folder where the file should be: the write fails and says why.
  QDir().mkpath(path("Sys/taken.ssf"));
  const BoardListWriteResult w = WriteBoardListFile(path("Sys/taken.ssf"), grid, table, kEnglish);
  EXPECT_EQ(w.status, BoardListWrite::FileError);
  EXPECT_FALSE(w.error.isEmpty());
  // With the description empty the list saves.
  g.row(1)[ColGroup] = "G";
  // g keeps its empty description and now has a representable group.
  EXPECT_EQ(WriteBoardListFile(path("Sys/list.ssf"), g, table, kEnglish).status, BoardListWrite::Written);
}

TEST_F(BoardListFileTest, SizeCellsAndFlagsSurviveASaveAndALoad) {
  writeFile("Sys/list.ssf", recordBytes("A", "G", "01"));
  ASSERT_TRUE(ReadBoardListFile(path("Sys/list.ssf"), grid, table, kEnglish).loaded);
  grid.row(1)[ColConnected] = "Connect";
  grid.row(1)[ColDdns] = "TRUE";
  grid.row(1)[ColSize] = "12W 03H";
  ASSERT_EQ(WriteBoardListFile(path("Sys/list.ssf"), grid, table, kEnglish).status, BoardListWrite::Written);
  // The save writes the size cell's two numbers back into the record's width and height texts.
  EXPECT_EQ(table[0].widthText(), "12");
  EXPECT_EQ(table[0].heightText(), "03");
  BoardGrid again;
  ASSERT_TRUE(ReadBoardListFile(path("Sys/list.ssf"), again, table, kEnglish).loaded);
  EXPECT_EQ(again.cell(1, ColConnected), "Connect");
  EXPECT_EQ(again.cell(1, ColDdns), "TRUE");
  EXPECT_EQ(again.cell(1, ColSize), "12W 03H");
}

// ---------------------------------------------------------------- row commands

class BoardRowsTest : public testing::Test {
 protected:
  // New rows take group "Group1", start address 1 and the English size units.
  NewRowDefaults defaults{"Group1", 1, kEnglish};
  BoardGrid grid;
  BoardTableArray table{};
};

TEST_F(BoardRowsTest, AddStartsFromTheDefaults) {
  ASSERT_TRUE(AddBoardRow(grid, table, defaults));
  EXPECT_EQ(grid.row(1), (BoardCells{"1", "", "QIRA00", "Group1", "DisConnect", "COM1", "115200", "FALSE", "06W 02H",
                                     "01", "QIRA Board"}));
  EXPECT_EQ(grid.current, 1);
  EXPECT_EQ(table[0].Selected, 1);
  EXPECT_EQ(table[0].name(), "QIRA00");
  EXPECT_EQ(table[0].addressText(), "01");
  EXPECT_EQ(table[0].widthText(), "");  // written by the next save
  for (int i = 2; i <= 11; ++i) AddBoardRow(grid, table, defaults);
  // Default names are "QIRA" and the row number minus one in two digits, so row 10 is QIRA09 and
  // row 11 is QIRA10.
  EXPECT_EQ(grid.cell(10, ColName), "QIRA09");
  EXPECT_EQ(grid.cell(11, ColName), "QIRA10");
  EXPECT_EQ(grid.cell(11, ColNumber), "11");
  EXPECT_EQ(grid.cell(11, ColAddr), "01");  // every added row gets the start address

  while (grid.boardRows() < 99) ASSERT_TRUE(AddBoardRow(grid, table, defaults));
  EXPECT_FALSE(AddBoardRow(grid, table, defaults));
  EXPECT_FALSE(DuplicateBoardRow(grid, table));
  EXPECT_EQ(grid.boardRows(), 99);
}

TEST_F(BoardRowsTest, AddAfterALanRowRaisesItsLastNumber) {
  struct Case {
    uint8_t kind;
    const char* previous;
    const char* port;
    const char* baud;
  } cases[] = {{BoardRecord::LinkLan, "192.168.0.10", "192.168.0.11", "5000"},
               {BoardRecord::LinkLan, "10.0.0.255", "10.0.0.256", "5000"},
               {BoardRecord::LinkLan, "board.example.org", "board.example.org", "5000"},
               {BoardRecord::LinkLan, "1.2.3.x", "1.2.3.x", "5000"},
               {BoardRecord::LinkCdma, "10.0.0.1", "COM1", "115200"},
               {BoardRecord::LinkSerial, "COM3", "COM1", "115200"}};
  for (const Case& c : cases) {
    grid = {};
    table = {};
    AddBoardRow(grid, table, defaults);
    grid.row(1)[ColComOrIp] = c.previous;
    table[0].LinkKind = c.kind;
    AddBoardRow(grid, table, defaults);
    EXPECT_EQ(grid.cell(2, ColComOrIp), c.port) << c.previous;
    EXPECT_EQ(grid.cell(2, ColBaudOrPort), c.baud) << c.previous;
    EXPECT_EQ(table[1].LinkKind, c.kind) << c.previous;
  }
}

TEST_F(BoardRowsTest, DuplicateAndDeleteMoveRowsWithTheirRecords) {
  for (int i = 0; i < 3; ++i) AddBoardRow(grid, table, defaults);
  for (int i = 0; i < 3; ++i) {
    grid.row(i + 1)[ColDescription] = QString("row %1").arg(i + 1);
    // Rows 1 to 3 map to table[0] to table[2], and each record gets schedule name "S1", "S2" or
    // "S3".
    std::memcpy(table[size_t(i)].ScheduleName.data(), "S", 1);
    table[size_t(i)].ScheduleName[1] = char('1' + i);
    table[size_t(i)].LinkKind = uint8_t(i);
  }
  grid.current = 1;
  // The copy goes right after the current row and becomes current. The rows after it are
  // renumbered, and their records shift one place down the table with them.
  ASSERT_TRUE(DuplicateBoardRow(grid, table));
  ASSERT_EQ(grid.boardRows(), 4);
  EXPECT_EQ(grid.current, 2);
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(grid.cell(r, ColNumber), QString::number(r));
  EXPECT_EQ(grid.cell(2, ColDescription), "row 1");
  EXPECT_EQ(grid.cell(3, ColDescription), "row 2");
  EXPECT_EQ(table[1].serialize(), table[0].serialize());
  EXPECT_EQ(table[2].scheduleName(), "S2");
  EXPECT_EQ(table[3].scheduleName(), "S3");

  grid.current = 4;  // duplicating the last row appends the copy
  ASSERT_TRUE(DuplicateBoardRow(grid, table));
  EXPECT_EQ(grid.cell(5, ColNumber), "5");
  EXPECT_EQ(grid.cell(5, ColDescription), "row 3");

  grid.current = 1;
  // Before this delete, the rows read "row 1", "row 1", "row 2", "row 3", "row 3". Removing row 1
  // moves every later row and its record up by one place.
  ASSERT_TRUE(DeleteBoardRow(grid, table));
  ASSERT_EQ(grid.boardRows(), 4);
  EXPECT_EQ(grid.cell(1, ColNumber), "1");
  EXPECT_EQ(grid.cell(1, ColDescription), "row 1");
  EXPECT_EQ(grid.cell(2, ColDescription), "row 2");
  EXPECT_EQ(table[1].scheduleName(), "S2");
  EXPECT_EQ(table[4].scheduleName(), "S3");  // the deleted last row's record stays in place
  grid.current = 4;
  ASSERT_TRUE(DeleteBoardRow(grid, table));
  // Deleting the last row moves the current row to the new last row.
  EXPECT_EQ(grid.current, 3);

  BoardGrid empty;
  // With no board rows there is nothing to delete or duplicate.
  EXPECT_FALSE(DeleteBoardRow(empty, table));
  EXPECT_FALSE(DuplicateBoardRow(empty, table));
}

TEST_F(BoardRowsTest, TicksFlipOneRowOrSetThemAll) {
  for (int i = 0; i < 3; ++i) AddBoardRow(grid, table, defaults);
  // Added rows start ticked. The row number is 1-based, so row 2 flips table[1].
  ToggleBoardTick(table, 2);
  EXPECT_EQ(table[1].Selected, 0);
  // Any nonzero value counts as ticked, so 7 flips to 0, and 0 flips back to 1.
  table[2].Selected = 7;
  ToggleBoardTick(table, 3);
  EXPECT_EQ(table[2].Selected, 0);
  ToggleBoardTick(table, 3);
  EXPECT_EQ(table[2].Selected, 1);
  SetAllBoardTicks(grid, table, false);
  EXPECT_EQ(table[0].Selected + table[1].Selected + table[2].Selected, 0);
  SetAllBoardTicks(grid, table, true);
  EXPECT_EQ(table[0].Selected + table[1].Selected + table[2].Selected, 3);
  // Only records behind grid rows are set, so table[3] stays 0.
  EXPECT_EQ(table[3].Selected, 0);
}

TEST(BoardSizeCell, WidthAndHeightCharacters) {
  EXPECT_EQ(SizeCellText("06", "02", kKorean), QString::fromUtf8("06열 02단"));
  EXPECT_EQ(SizeCellWidth("12W 03H"), "12");
  EXPECT_EQ(SizeCellHeight("12W 03H", kEnglish), "03");
  EXPECT_EQ(SizeCellHeight(QString::fromUtf8("08열 02단"), kKorean), "02");
  // Without the width unit the height cannot be cut out, and the text comes back unchanged.
  EXPECT_EQ(SizeCellHeight("1H", kEnglish), "1H");
  EXPECT_EQ(TwoDigits(5), "05");
  // TwoDigits pads to two digits but never cuts a longer number.
  EXPECT_EQ(TwoDigits(123), "123");
}

}  // namespace

// Schedule files: reading, the backup, and saving the grid.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTableWidget>

#include <random>

#include "platform/ansitext.h"
#include "schedule/schedulefile.h"
#include "schedule/schedulegrid.h"
#include "schedule/schedulesave.h"
#include "shell/tformmain.h"
#include "support/testenv.h"
#include "textimage/textimagelayout.h"
#include "schedulefixtures.h"

using schedtest::EnglishVocabulary;

namespace {

// Builds the exact bytes of a file holding these rows in order. The damaged-file test shows that
// each record is 278 bytes, so three rows give 834 bytes.
QByteArray records(const std::vector<ScheduleRow>& rows) {
  QByteArray out;
  for (const ScheduleRow& r : rows) out += r.toBytes();
  return out;
}

// Gives each n a distinct row number and content name, so equality checks can tell the rows apart.
ScheduleRow numbered(int n) {
  ScheduleRow r;
  r.RowNumber = n;
  r.setContentNameBytes(QByteArray("row") + QByteArray::number(n));
  return r;
}

class ScheduleFileTest : public testenv::ProgramFolderTest {};

TEST_F(ScheduleFileTest, WholeRecordsAreRead) {
  // The 100 trailing bytes are less than one record and are ignored.
  writeFile("a.sch", records({numbered(1), numbered(2), numbered(3)}) + QByteArray(100, 'x'));
  ScheduleState state;
  // Sets an entry beyond the rows the file holds, so the check below proves the table is cleared
  // before the load.
  state.ScheduleTable[5].RowNumber = 99;
  ASSERT_EQ(LoadScheduleRecords(state, path("a.sch")), 1);
  EXPECT_EQ(state.ScheduleRowCount, 3);
  EXPECT_EQ(state.ScheduleTable[2], numbered(3));
  EXPECT_EQ(state.ScheduleTable[5], ScheduleRow{});  // the whole table is cleared first
  EXPECT_EQ(state.ScheduleTable.size(), 1024u);
}

TEST_F(ScheduleFileTest, EmptyMissingAndUnreadableFiles) {
  ScheduleState state;
  state.ScheduleTable[0] = numbered(7);
  state.ScheduleRowCount = 1;
  QString note;
  // A missing file returns 0 and leaves no note. A folder also returns 0 but gives a note. In both
  // cases the state keeps its earlier row.
  EXPECT_EQ(LoadScheduleRecords(state, path("none.sch"), &note), 0);
  EXPECT_TRUE(note.isEmpty());
  QDir().mkpath(path("folder.sch"));  // exists, cannot be read as a file
  EXPECT_EQ(LoadScheduleRecords(state, path("folder.sch"), &note), 0);
  EXPECT_FALSE(note.isEmpty());
  EXPECT_EQ(state.ScheduleRowCount, 1);
  EXPECT_EQ(state.ScheduleTable[0], numbered(7));

  // This is one byte short of a record. The read still succeeds, clears the table and loads zero
  // rows.
  writeFile("small.sch", QByteArray(277, '\x01'));
  EXPECT_EQ(LoadScheduleRecords(state, path("small.sch")), 1);
  EXPECT_EQ(state.ScheduleRowCount, 0);
  EXPECT_EQ(state.ScheduleTable[0], ScheduleRow{});
}

TEST_F(ScheduleFileTest, MoreRecordsThanTheTableLoadsTheFirst1024AndSaysSo) {
  std::vector<ScheduleRow> rows;
  for (int n = 1; n <= 1030; ++n) rows.push_back(numbered(n));
  // The file holds 1030 records plus a partial tail. Only the first 1024 fit the table, and the
  // note reports both counts.
  writeFile("big.sch", records(rows) + "tail");
  ScheduleState state;
  QString note;
  ASSERT_EQ(LoadScheduleRecords(state, path("big.sch"), &note), 1);
  EXPECT_EQ(state.ScheduleRowCount, 1024);
  EXPECT_EQ(state.ScheduleTable[1023], numbered(1024));
  EXPECT_TRUE(note.contains("1030")) << note.toStdString();
  EXPECT_TRUE(note.contains("1024"));

  const ScheduleFileContents c = ReadScheduleFile(path("big.sch"));
  EXPECT_TRUE(c.truncated());
  EXPECT_EQ(c.RecordsInFile, 1030);
}

TEST_F(ScheduleFileTest, BackupNames) {
  // The '~' goes after the last dot of the file name. A name with no dot gets '~' appended, even
  // when a folder in the path has a dot.
  EXPECT_EQ(ScheduleBackupPath("/p/Data/Sch/a.sch"), "/p/Data/Sch/a.~sch");
  EXPECT_EQ(ScheduleBackupPath("/p/list.ov1"), "/p/list.~ov1");
  EXPECT_EQ(ScheduleBackupPath("/p/noext"), "/p/noext~");
  EXPECT_EQ(ScheduleBackupPath("/p.d/noext"), "/p.d/noext~");
  EXPECT_EQ(ScheduleBackupPath("/p/a.b.sch"), "/p/a.b.~sch");
}

TEST_F(ScheduleFileTest, WritingKeepsThePreviousFileAsBackup) {
  writeFile("Data/Sch/a.~sch", "older backup");
  writeFile("Data/Sch/a.sch", records({numbered(1)}));
  // The file already on disk becomes the backup, replacing the older backup.
  ASSERT_TRUE(WriteScheduleFile(path("Data/Sch/a.sch"), {numbered(2), numbered(3)}));
  EXPECT_EQ(readFile("Data/Sch/a.sch"), records({numbered(2), numbered(3)}));
  EXPECT_EQ(readFile("Data/Sch/a.~sch"), records({numbered(1)}));

  // A write that cannot be made leaves the file as it was.
  writeFile("Data/Sch/blocker", "x");
  QString error;
  EXPECT_FALSE(WriteScheduleFile(path("Data/Sch/blocker/b.sch"), {numbered(1)}, &error));
  EXPECT_FALSE(error.isEmpty());
  // An empty row list still creates the file, with size zero.
  ASSERT_TRUE(WriteScheduleFile(path("Data/Sch/empty.sch"), {}));
  EXPECT_TRUE(QFileInfo::exists(path("Data/Sch/empty.sch")));
  EXPECT_EQ(QFileInfo(path("Data/Sch/empty.sch")).size(), 0);
}

// A fixed corpus of damaged files: every one is read without a crash, never past the table,
// and the records it yields are the whole records at its front.
TEST_F(ScheduleFileTest, DamagedFilesNeverBreakTheReader) {
  // The fixed seed makes the corpus the same on every run.
  std::mt19937 gen(20240611);
  QByteArray valid = records({numbered(1), numbered(2)});
  for (int n = 0; n < 120; ++n) {
    QByteArray bytes;
    switch (n % 3) {
      // Case 0 is a prefix of a valid file, from 0 bytes up to its full length.
      case 0: bytes = valid.left(static_cast<int>(gen() % (valid.size() + 1))); break;
      case 1:
        // Case 1 is 0 to 1999 random bytes. Case 2 is a valid file with 20 random bytes
        // overwritten.
        bytes.resize(static_cast<qsizetype>(gen() % 2000));
        for (char& c : bytes) c = static_cast<char>(gen() & 0xFF);
        break;
      case 2:
        bytes = valid;
        for (int k = 0; k < 20; ++k) bytes[static_cast<qsizetype>(gen() % bytes.size())] = static_cast<char>(gen());
        break;
    }
    writeFile("f.sch", bytes);
    ScheduleState state;
    ASSERT_EQ(LoadScheduleRecords(state, path("f.sch")), 1);
    // Only whole records count, so 600 bytes give 2 rows and the 44-byte remainder is dropped.
    ASSERT_EQ(state.ScheduleRowCount, bytes.size() / 278);
    // Each loaded row converts back to exactly its own 278 bytes of the file.
    for (int r = 0; r < state.ScheduleRowCount; ++r) ASSERT_EQ(state.ScheduleTable[r].toBytes(), bytes.mid(r * 278, 278));
  }
}

// Saving: a grid in the temporary program folder, English names, a board 6 x 2 modules.
class ScheduleSaveTest : public testenv::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    QDir().mkpath(path("Data/Text"));
    QDir().mkpath(path("Data/Video"));
    QDir().mkpath(path("Data/Sch"));
    // This is two zones with the display-time column.
    useLayout(2, true);
  }

  // Rebuilds the columns for the layout and keeps only row 0. Row 0 never becomes a record: a grid
  // with just that row saves no rows.
  void useLayout(int formWidth, bool viewTime) {
    ctx.Layout = ScheduleGridLayout::For(formWidth, viewTime);
    ctx.Vocabulary = vocab;
    ctx.TextFolder = path("Data/Text");
    ctx.VideoFolder = path("Data/Video");
    ctx.ModuleWidth = 6;
    ctx.ModuleHeight = 2;
    grid.setColumnCount(ctx.Layout.columnCount());
    grid.setRowCount(1);
  }

  // Appends a row as the new-row command makes it, with the given content.
  int addRow(const QString& content) {
    // Data rows start at 1 because row 0 is already there. The speed "20" and stay "2" passed here
    // are the zone-0 values the tests expect.
    const int row = grid.rowCount();
    grid.setRowCount(row + 1);
    WriteGridRow(grid, row, NewRowCells(ctx.Layout, vocab, row, content, "20", "2"));
    return row;
  }

  void setCell(int row, ColumnRole role, const GridCell& cell, int zone = 0) {
    // Maps the role and zone to a column through the layout, so one test body works across
    // layouts.
    SetGridCell(grid, row, ctx.Layout.columnOf(role, zone), cell);
  }

  // Content named t.lag, back.bzp or m.mid takes its page count and panes from the .rbc file with
  // the same base name.
  void writeLayout(const QString& name, int kind, int pages, int panes, int side) {
    TextImageLayout l;
    l.ScreenKind = static_cast<uint8_t>(kind);
    l.Pages = static_cast<uint8_t>(pages);
    l.PaneCount = static_cast<uint8_t>(panes);
    l.SideWidth = static_cast<uint8_t>(side);
    ASSERT_TRUE(WriteTextImageLayout(path("Data/Text/" + name), l));
  }

  ScheduleSaveResult build() { return BuildScheduleRecords(grid, ctx); }

  ScheduleVocabulary vocab = EnglishVocabulary();
  ScheduleSaveContext ctx;
  QTableWidget grid;
};

TEST_F(ScheduleSaveTest, EmptyGridGivesAnEmptyFile) {
  const ScheduleSaveResult r = build();
  ASSERT_TRUE(r.Ok);
  EXPECT_TRUE(r.Rows.empty());
  EXPECT_EQ(r.PageTotal, 0);
  EXPECT_EQ(r.VideoFrameTotal, 0);
}

TEST_F(ScheduleSaveTest, NewScheduleRow) {
  addRow(NewScheduleContentText(vocab));
  // This is the first info name followed by '-'.
  EXPECT_EQ(GridCellAt(grid, 1, 1).Text, "Info.01-");
  const ScheduleSaveResult r = build();
  ASSERT_TRUE(r.Ok) << r.Error.toStdString();
  ASSERT_EQ(r.Rows.size(), 1u);
  const ScheduleRow& row = r.Rows[0];
  EXPECT_EQ(row.RowNumber, 1);
  EXPECT_EQ(row.SendFlag, 1);
  // 20 is the position of "Info.01" in the file-type names.
  EXPECT_EQ(row.ContentKind, 20);
  EXPECT_EQ(row.contentNameBytes(), "Info.01-");
  // The fields are effect, direction, pages, speed and stay: effect 0, direction 23, one page,
  // speed 20 and stay 2.
  EXPECT_EQ(row.Zones[0], (EffectZone{0, 23, 1, 20, 2}));
  EXPECT_EQ(row.Zones[1], (EffectZone{-1, -1, 0, 0, 0}));
  EXPECT_EQ(row.Zones[2], (EffectZone{-1, -1, 0, 0, 0}));  // the two-zone layout: zone 3 not in use
  EXPECT_EQ(row.SpareValue, 1);
  EXPECT_EQ(row.Window, DisplayWindow{});
  EXPECT_EQ(row.StartFrame, 0);
  EXPECT_EQ(r.PageTotal, 1);
  // Each pair is a table index and the content kind derived for it.
  EXPECT_EQ(r.DerivedKinds, (std::vector<std::pair<int, int8_t>>{{0, 20}}));
}

TEST_F(ScheduleSaveTest, UnusedZonesByLayout) {
  for (int formWidth : {0, 1, 2, 3, 7}) {
    for (bool viewTime : {false, true}) {
      useLayout(formWidth, viewTime);
      // Width 0 or 1 gives one zone, and width 7 is capped at three. So width 7 with the time
      // column gives 4 + 6 + 1 = 11 columns.
      const int zones = formWidth <= 1 ? 1 : std::min(formWidth, 3);
      EXPECT_EQ(ctx.Layout.columnCount(), 4 + 2 * zones + (viewTime ? 1 : 0));  // 7, 9 or 11 with the time
      addRow("a.bmp");
      const ScheduleSaveResult r = build();
      ASSERT_TRUE(r.Ok);
      const ScheduleRow& row = r.Rows.at(0);
      EXPECT_EQ(row.Zones[0].Effect, 0);
      EXPECT_EQ(row.Zones[0].Direction, 23);
      EXPECT_EQ(row.Zones[0].Speed, 20);
      EXPECT_EQ(row.Zones[0].StayTime, 2);
      // One zone: zone 2 is (-1, -1) and zone 3 (0, 0); two zones: zone 3 is (-1, -1).
      EXPECT_EQ(row.Zones[1].Effect, -1);
      EXPECT_EQ(row.Zones[1].Direction, -1);
      EXPECT_EQ(row.Zones[2].Effect, zones == 1 ? 0 : -1);
      EXPECT_EQ(row.Zones[2].Direction, zones == 1 ? 0 : -1);
    }
  }
}

TEST_F(ScheduleSaveTest, GridColumnsOfEachLayout) {
  const auto roles = [](const ScheduleGridLayout& l) {
    QStringList keys;
    for (const GridColumn& c : l.Columns) keys << c.HeaderKey;
    return keys.join(',');
  };
  // Grid4 to Grid7 are the effect and direction columns of zones 2 and 3, so they appear only in
  // layouts that have those zones. Grid10 is the display-time column.
  EXPECT_EQ(roles(ScheduleGridLayout::For(1, true)),
            "FormMainGrid11,FormMainGrid1,FormMainGrid2,FormMainGrid3,FormMainGrid8,FormMainGrid9,FormMainGrid10");
  EXPECT_EQ(roles(ScheduleGridLayout::For(2, false)),
            "FormMainGrid11,FormMainGrid1,FormMainGrid2,FormMainGrid3,FormMainGrid4,FormMainGrid5,FormMainGrid8,"
            "FormMainGrid9");
  const ScheduleGridLayout three = ScheduleGridLayout::For(3, true);
  EXPECT_EQ(roles(three),
            "FormMainGrid11,FormMainGrid1,FormMainGrid2,FormMainGrid3,FormMainGrid4,FormMainGrid5,FormMainGrid6,"
            "FormMainGrid7,FormMainGrid8,FormMainGrid9,FormMainGrid10");
  // With three zones, zone index 2's direction is column 7. That puts speed at 8 and display time
  // last, at 10.
  EXPECT_EQ(three.columnOf(ColumnRole::Direction, 2), 7);
  EXPECT_EQ(three.columnOf(ColumnRole::Speed), 8);
  EXPECT_EQ(three.columnOf(ColumnRole::DisplayTime), 10);
  EXPECT_EQ(ScheduleGridLayout::For(1, false).columnOf(ColumnRole::DisplayTime), -1);
}

TEST_F(ScheduleSaveTest, PagesOfTextImagesAndPictures) {
  // A text image whose layout has 3 pages takes main pages 0 to 2. The picture after it therefore
  // starts at 3, and the total is 4.
  writeLayout("t.rbc", 2, 3, 2, 2);
  addRow("t.lag");
  addRow("p.bmp");
  const ScheduleSaveResult r = build();
  ASSERT_TRUE(r.Ok);
  EXPECT_EQ(r.Rows[0].ContentKind, 0);
  EXPECT_EQ(r.Rows[0].StartFrame, 0);
  EXPECT_EQ(r.Rows[0].Zones[0].Pages, 3);
  EXPECT_EQ(r.Rows[0].PaneCount, 2);
  EXPECT_EQ(r.Rows[0].SideWidth, 2);
  EXPECT_EQ(r.Rows[1].ContentKind, 3);
  EXPECT_EQ(r.Rows[1].StartFrame, 3);
  EXPECT_EQ(r.Rows[1].Zones[0].Pages, 1);
  EXPECT_EQ(r.PageTotal, 4);
}

TEST_F(ScheduleSaveTest, UpperAndLowerZoneImagesTakeOneMainPage) {
  // Layouts of kind 4 or 5 take a single main page, whatever their page count. Their pages run in
  // a separate lower-zone sequence instead.
  writeLayout("v.rbc", 4, 2, 2, 1);
  addRow("a.bmp");
  addRow("v.lag");
  addRow("b.jpg");
  const ScheduleSaveResult r = build();
  ASSERT_TRUE(r.Ok);
  EXPECT_EQ(r.Rows[0].StartFrame, 0);
  EXPECT_EQ(r.Rows[1].StartFrame, 1);
  EXPECT_EQ(r.Rows[2].StartFrame, 2);
  EXPECT_EQ(r.Rows[1].LowerStartFrame, 0);
  // The row keeps its own page count of 2 even though it advanced the main sequence by only 1.
  EXPECT_EQ(r.Rows[1].Zones[0].Pages, 2);
  EXPECT_EQ(r.Rows[0].LowerStartFrame, 0);
  EXPECT_EQ(r.Rows[2].LowerStartFrame, 0);
  EXPECT_EQ(r.PageTotal, 3);

  // The lower-zone sequence runs on: a second such image starts its lower zone at 2.
  writeLayout("w.rbc", 5, 3, 2, 1);
  addRow("w.lag");
  const ScheduleSaveResult r2 = build();
  EXPECT_EQ(r2.Rows[3].StartFrame, 3);
  // w.lag's lower zone starts at 2 because v.lag's two lower pages came before it.
  EXPECT_EQ(r2.Rows[3].LowerStartFrame, 2);
  EXPECT_EQ(r2.PageTotal, 4);
}

TEST_F(ScheduleSaveTest, AnimationsMiddleTextsMeasurementsAndMessages) {
  // Two animations of 10 and 25 frames on a board of 6 x 2 modules (768 bytes a frame).
  writeFile("Data/Video/a.ovl", QByteArray(768 * 10 + 5, '\0'));
  writeFile("Data/Video/b.orvel", QByteArray(768 * 25, '\0'));
  writeLayout("m.rbc", 0, 2, 1, 6);
  addRow("a.ovl");
  addRow("m.mid");
  addRow("b.orvel");
  addRow("Measure01-x.bmp");
  addRow("Message01");
  addRow("p.bmp");
  const ScheduleSaveResult r = build();
  ASSERT_TRUE(r.Ok);
  EXPECT_EQ(r.Rows[0].ContentKind, 4);
  EXPECT_EQ(r.Rows[0].StartFrame, 0);
  // Animations are numbered in their own sequence, so the second animation starts at 1, not at a
  // frame count.
  EXPECT_EQ(r.Rows[2].StartFrame, 1);
  EXPECT_EQ(r.Rows[1].ContentKind, 1);
  // Middle text also does not advance the main page count.
  EXPECT_EQ(r.Rows[1].StartFrame, 0);
  EXPECT_EQ(r.Rows[1].Zones[0].Pages, 2);
  EXPECT_EQ(r.Rows[3].ContentKind, 25);
  EXPECT_EQ(r.Rows[3].StartFrame, 0);
  EXPECT_EQ(r.Rows[3].Zones[0].Pages, 1);
  EXPECT_EQ(r.Rows[4].ContentKind, 50);
  EXPECT_EQ(r.Rows[4].StartFrame, 0);
  EXPECT_EQ(r.Rows[4].Zones[0].Pages, 1);
  EXPECT_EQ(r.Rows[5].StartFrame, 1);  // the measurement took page 0, the message none
  EXPECT_EQ(r.PageTotal, 2);
  // This is 10 + 25 frames.
  EXPECT_EQ(r.VideoFrameTotal, 35);
  // Measurement and message kinds stay out of the table's derived kinds.
  EXPECT_EQ(r.DerivedKinds, (std::vector<std::pair<int, int8_t>>{{0, 4}, {1, 1}, {2, 4}, {5, 3}}));
}

TEST_F(ScheduleSaveTest, MissingAnimationsAndLayouts) {
  writeFile("Data/Video/b.ovl", QByteArray(768 * 4, '\0'));
  addRow("missing.ovl");
  addRow("b.ovl");
  addRow("nolayout.lag");
  addRow("../Text/escape.lag");
  const ScheduleSaveResult r = build();
  ASSERT_TRUE(r.Ok);
  // Only b.ovl's 4 frames count, and missing.ovl adds none.
  EXPECT_EQ(r.VideoFrameTotal, 4);  // a missing animation does not hide the ones after it
  EXPECT_EQ(r.Rows[2].Zones[0].Pages, 1);
  // With no layout file, the row falls back to one page, no panes and no side width.
  EXPECT_EQ(r.Rows[2].PaneCount, 0);
  EXPECT_EQ(r.Rows[2].SideWidth, 0);
  EXPECT_EQ(r.Rows[3].Zones[0].Pages, 1);  // a name with a folder part counts as missing
  EXPECT_EQ(r.Rows[3].contentNameBytes(), "../Text/escape.lag");
  // Each .lag row adds one page, and the animations add none.
  EXPECT_EQ(r.PageTotal, 2);
}

TEST_F(ScheduleSaveTest, InformationRowWithTextImageBackground) {
  writeLayout("back.rbc", 1, 4, 2, 3);
  addRow("Info.02-back.bzp");
  addRow("Info.01-pic.bmp");
  writeFile("Data/Text/short.rbc", QByteArray("\0\0\0\0\0\0\0\0\0\x05\x02", 11));  // ends before its side width
  addRow("Info.03-short.bzp");
  const ScheduleSaveResult r = build();
  ASSERT_TRUE(r.Ok);
  // 21 is the position of "Info.02" in the file-type names. The page and pane values come from
  // back.rbc, found through the name after the '-'.
  EXPECT_EQ(r.Rows[0].ContentKind, 21);
  EXPECT_EQ(r.Rows[0].Zones[0].Pages, 4);
  EXPECT_EQ(r.Rows[0].PaneCount, 2);
  EXPECT_EQ(r.Rows[0].SideWidth, 3);
  EXPECT_EQ(r.Rows[0].contentNameBytes(), "Info.02-back.bzp");
  EXPECT_EQ(r.Rows[1].ContentKind, 20);
  EXPECT_EQ(r.Rows[1].StartFrame, 4);
  EXPECT_EQ(r.Rows[2].StartFrame, 5);
  EXPECT_EQ(r.Rows[2].LowerStartFrame, 0);
  // The truncated layout still yields 2 pages but no pane count. Its row adds only one main page:
  // 4 + 1 + 1 = 6.
  EXPECT_EQ(r.Rows[2].Zones[0].Pages, 2);
  EXPECT_EQ(r.Rows[2].PaneCount, 0);
  EXPECT_EQ(r.PageTotal, 6);
}

TEST_F(ScheduleSaveTest, EffectAndDirectionValuesAreKeptBesideTheirTexts) {
  const int row = addRow("a.bmp");
  // Zone 2 not in use shows "None", which is also the name of direction 23 in English.
  EXPECT_EQ(GridCellAt(grid, row, ctx.Layout.columnOf(ColumnRole::Direction, 1)).Text, "None");
  // Stored values outside their lists show "XXXX" and survive the save.
  setCell(row, ColumnRole::Effect, EffectCell(vocab, 12));
  setCell(row, ColumnRole::Direction, DirectionCell(vocab, 30));
  setCell(row, ColumnRole::Speed, SpeedCell(vocab, 300));
  setCell(row, ColumnRole::StayTime, StayTimeCell(5));  // no offered text: an empty cell
  EXPECT_EQ(GridCellAt(grid, row, ctx.Layout.columnOf(ColumnRole::StayTime)).Text, "");
  ScheduleSaveResult r = build();
  ASSERT_TRUE(r.Ok) << r.Error.toStdString();
  EXPECT_EQ(r.Rows[0].Zones[0], (EffectZone{12, 30, 1, 300, 5}));
  EXPECT_EQ(r.Rows[0].Zones[1].Direction, -1);

  // A cell written as text only is read from its text.
  grid.item(row, ctx.Layout.columnOf(ColumnRole::Direction, 1))->setData(kCellValueRole, QVariant());
  // 3 is Wipe's position in the effect names.
  grid.item(row, ctx.Layout.columnOf(ColumnRole::Effect))->setText("Wipe");
  r = build();
  EXPECT_EQ(r.Rows[0].Zones[1].Direction, 23);
  EXPECT_EQ(r.Rows[0].Zones[0].Effect, 3);

  // A text that no longer shows its kept value wins over it.
  grid.item(row, ctx.Layout.columnOf(ColumnRole::Speed))->setText("Min(250)");
  grid.item(row, ctx.Layout.columnOf(ColumnRole::StayTime))->setText("120(2Min)");
  r = build();
  EXPECT_EQ(r.Rows[0].Zones[0].Speed, 250);
  EXPECT_EQ(r.Rows[0].Zones[0].StayTime, 120);
}

TEST_F(ScheduleSaveTest, KoreanNoEffectTextIsNoDirection) {
  vocab = schedtest::KoreanVocabulary();
  useLayout(2, false);
  const int row = addRow("a.bmp");
  // Both zone-2 cells now rely on their text alone. Here that text is the Korean no-effect text,
  // which is not a direction name.
  grid.item(row, ctx.Layout.columnOf(ColumnRole::Direction, 1))->setData(kCellValueRole, QVariant());
  grid.item(row, ctx.Layout.columnOf(ColumnRole::Effect, 1))->setData(kCellValueRole, QVariant());
  const ScheduleSaveResult r = build();
  ASSERT_TRUE(r.Ok);
  EXPECT_EQ(r.Rows[0].Zones[1].Effect, -1);
  EXPECT_EQ(r.Rows[0].Zones[1].Direction, -1);
}

TEST_F(ScheduleSaveTest, CellsThatAreNoNumberStopTheSave) {
  addRow("a.bmp");
  const int row = addRow("b.bmp");
  // The text is not a number and there is no kept value to fall back on, so the save fails. The
  // error names grid row 2 and the bad text.
  grid.item(row, ctx.Layout.columnOf(ColumnRole::Speed))->setText("XXXX");
  grid.item(row, ctx.Layout.columnOf(ColumnRole::Speed))->setData(kCellValueRole, QVariant());
  ScheduleSaveResult r = build();
  EXPECT_FALSE(r.Ok);
  EXPECT_TRUE(r.Error.contains("Row 2")) << r.Error.toStdString();
  EXPECT_TRUE(r.Error.contains("XXXX"));

  SetGridCell(grid, row, ctx.Layout.columnOf(ColumnRole::Speed), SpeedCell(vocab, 20));
  // A row-number cell that is not a number also fails the save.
  grid.item(row, 0)->setText("two");
  EXPECT_FALSE(build().Ok);
  grid.item(row, 0)->setText("2");
  // The content name must have a code page 949 form, or the save fails.
  grid.item(row, 1)->setText(QString::fromUtf8("\u263A.bmp"));  // no code page 949 form
  r = build();
  EXPECT_FALSE(r.Ok);
  EXPECT_FALSE(r.Error.isEmpty());
}

TEST_F(ScheduleSaveTest, DisplayWindowCells) {
  const int row = addRow("a.bmp");
  const int col = ctx.Layout.columnOf(ColumnRole::DisplayTime);
  // The text runs as month/day-hour:minute for the start, " ~ ", the same for the end, then "_"
  // and a number. That number goes into the window's first field, here 96.
  grid.item(row, col)->setText("12/24-18:30 ~ 12/25-06:00_096");
  ScheduleSaveResult r = build();
  EXPECT_EQ(r.Rows[0].Window, (DisplayWindow{96, {12, 24, 18, 30}, {12, 25, 6, 0}}));
  // A trailing number of 0 gives the default window, whatever times it shows.
  grid.item(row, col)->setText("3/1-9:00 ~ 3/31-18:00_000");
  r = build();
  EXPECT_EQ(r.Rows[0].Window, DisplayWindow{});
  // A stored window whose text cannot carry it (month 200) is kept as it was.
  SetGridCell(grid, row, col, DisplayWindowCell({1, {200, 1, 2, 3}, {4, 5, 6, 7}}));
  r = build();
  EXPECT_EQ(r.Rows[0].Window, (DisplayWindow{1, {200, 1, 2, 3}, {4, 5, 6, 7}}));
}

TEST_F(ScheduleSaveTest, LongNamesAreCutOnACharacterBoundary) {
  // The name is 99 bytes, and then a character that takes two bytes in code page 949.
  const QString name = QString(99, 'a') + QString::fromUtf8("가.bmp");
  addRow(name);
  const ScheduleSaveResult r = build();
  ASSERT_TRUE(r.Ok);
  // The two-byte character that does not fit whole is dropped, not split. The kind still comes
  // from the full name's .bmp ending.
  EXPECT_EQ(r.Rows[0].contentNameBytes(), QByteArray(99, 'a'));
  EXPECT_EQ(r.Rows[0].ContentKind, 3);
}

// The grid of a loaded file, as the loader fills it: every cell from the record, the content
// from the stored name.
void fillGridFromRecords(QTableWidget& grid, const ScheduleSaveContext& ctx, const ScheduleState& state) {
  // Row 0 stays as it is, and record i goes into grid row i+1, as addRow numbers rows.
  grid.setRowCount(1 + state.ScheduleRowCount);
  for (int i = 0; i < state.ScheduleRowCount; ++i) {
    const ScheduleRow& rec = state.ScheduleTable[i];
    WriteGridRow(grid, i + 1, RecordCells(rec, ctx.Layout, ctx.Vocabulary, rec.contentNameText()));
  }
}

TEST_F(ScheduleSaveTest, SavedReloadedAndSavedAgainIsByteIdentical) {
  useLayout(3, true);
  writeLayout("t.rbc", 2, 3, 2, 2);
  writeLayout("v.rbc", 4, 2, 2, 1);
  writeLayout("back.rbc", 0, 2, 1, 6);
  writeFile("Data/Video/a.ovl", QByteArray(768 * 3, '\0'));
  for (const char* content : {"t.lag", "a.bmp", "v.lag", "a.ovl", "Info.01-back.bzp", "Measure02-m.bmp", "Message03",
                              "odd.xyz", "Info.01-"}) {
    addRow(QString::fromLatin1(content));
  }
  // This is the v.lag row, given non-default effects in zones 0 and 2, speed 0, a long stay and a
  // display window.
  const int row = 3;
  setCell(row, ColumnRole::Effect, EffectCell(vocab, 2), 0);
  setCell(row, ColumnRole::Direction, DirectionCell(vocab, 7), 0);
  setCell(row, ColumnRole::Effect, EffectCell(vocab, 5), 2);
  setCell(row, ColumnRole::Direction, DirectionCell(vocab, 10), 2);
  setCell(row, ColumnRole::Speed, SpeedCell(vocab, 0));
  setCell(row, ColumnRole::StayTime, StayTimeCell(32400));
  setCell(row, ColumnRole::DisplayTime, DisplayWindowCell({96, {12, 24, 18, 30}, {12, 25, 6, 0}}));
  // Row 5 is the Info.01-back.bzp row. It gets a direction of -1.
  setCell(5, ColumnRole::StayTime, StayTimeCell(7));
  setCell(5, ColumnRole::Direction, DirectionCell(vocab, -1));

  const QString file = path("Data/Sch/a.sch");
  writeFile("Data/Sch/a.sch", "the schedule before");
  const ScheduleSaveResult first = build();
  ASSERT_TRUE(first.Ok) << first.Error.toStdString();
  ASSERT_TRUE(WriteScheduleFile(file, first.Rows));
  EXPECT_EQ(readFile("Data/Sch/a.~sch"), "the schedule before");
  const QByteArray saved = readFile("Data/Sch/a.sch");
  // All nine rows are written, including the unknown and empty-named ones.
  ASSERT_EQ(saved.size(), 9 * 278);

  ScheduleState state;
  ASSERT_EQ(LoadScheduleRecords(state, file), 1);
  QTableWidget reloaded(1, ctx.Layout.columnCount());
  fillGridFromRecords(reloaded, ctx, state);
  const ScheduleSaveResult second = BuildScheduleRecords(reloaded, ctx);
  ASSERT_TRUE(second.Ok) << second.Error.toStdString();
  ASSERT_TRUE(WriteScheduleFile(file, second.Rows));
  EXPECT_EQ(readFile("Data/Sch/a.sch"), saved);
  // The second write's backup is the first save, so both files hold the same bytes.
  EXPECT_EQ(readFile("Data/Sch/a.~sch"), saved);
  EXPECT_EQ(second.PageTotal, first.PageTotal);
  EXPECT_EQ(second.VideoFrameTotal, 3);
}

// The main window's save and load: its grid, settings and tables.
class MainScheduleTest : public testenv::ProgramFolderTest {};

TEST_F(MainScheduleTest, SaveAndLoadThroughTheMainWindow) {
  // The window is built without FormCreate. The test sets the language lists and board settings it
  // needs by hand.
  TFormMain form;
  const ScheduleVocabulary v = EnglishVocabulary();
  form.Lang.FileTypeNames = v.FileTypeNames;
  form.Lang.EffectNames = v.EffectNames;
  form.Lang.DirectionNames = v.DirectionNames;
  form.Settings.Main.FormWidth = 1;
  form.Settings.User.FlagViewSchTime = 0;
  form.Settings.Main.ModuleWidth = 6;
  form.Settings.Main.ModuleHeight = 2;
  const ScheduleSaveContext ctx = MainScheduleSaveContext();
  // One zone with no time column gives 4 + 2 = 6 columns.
  EXPECT_EQ(ctx.Layout.columnCount(), 6);
  EXPECT_EQ(ctx.TextFolder, home() + "Data/Text");

  QTableWidget& grid = *form.StringGrid;
  grid.setColumnCount(6);
  grid.setRowCount(3);
  WriteGridRow(grid, 1, NewRowCells(ctx.Layout, ctx.Vocabulary, 1, "x.ovl", "20", "2"));
  WriteGridRow(grid, 2, NewRowCells(ctx.Layout, ctx.Vocabulary, 2, "p.bmp", "20", "2"));
  writeFile("Data/Video/x.ovl", QByteArray(768 * 2, '\0'));
  // Preset so the check below shows the save rewriting the schedule table from the grid.
  form.Schedule.ScheduleTable[1].ContentKind = 50;
  const QString file = home() + "Data/Sch/m.sch";
  ASSERT_TRUE(SaveScheduleFile(file));
  EXPECT_EQ(form.Schedule.ScheduleRowCount, 2);
  EXPECT_EQ(form.Schedule.ScheduleTable[0].ContentKind, 4);
  EXPECT_EQ(form.Schedule.ScheduleTable[1].ContentKind, 3);
  // Only p.bmp takes a main page, and x.ovl adds its 2 frames.
  EXPECT_EQ(form.Run.SchedulePageTotal, 1);
  EXPECT_EQ(form.Run.VideoFrameTotal, 2);
  // 4 is Blind's position in the effect names.
  EXPECT_EQ(LookupVocabularyIndex("Blind", 2), 4);

  // A failed save changes nothing.
  grid.item(2, 0)->setText("");
  QString error;
  EXPECT_FALSE(SaveScheduleFile(file, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(QFileInfo(file).size(), 2 * 278);
  EXPECT_EQ(form.Run.VideoFrameTotal, 2);

  // Loading a file of more rows than the table says so.
  std::vector<ScheduleRow> rows(1025);
  writeFile("Data/Sch/big.sch", records(rows));
  // Queues the answer for the box that the over-long load shows.
  testenv::QueueAnswer(MessageYes);
  EXPECT_EQ(LoadScheduleRecords(home() + "Data/Sch/big.sch"), 1);
  EXPECT_EQ(form.Schedule.ScheduleRowCount, 1024);
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains("1025"));
  // The second load shows no box. The missing file returns 0 and leaves the 1024 loaded rows in
  // place.
  form.Settings.Main.ReceiveAuto = 1;  // unattended: no box
  EXPECT_EQ(LoadScheduleRecords(home() + "Data/Sch/big.sch"), 1);
  EXPECT_EQ(LoadScheduleRecords(home() + "Data/Sch/none.sch"), 0);
  EXPECT_EQ(form.Schedule.ScheduleRowCount, 1024);
}

}  // namespace

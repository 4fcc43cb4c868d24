/*
 * Tests the board schedule builder, the stay-time interval codes and the lookup of a row's layout
 * file. Rows are built in memory by Row, and each row's layout comes either from a name-keyed map
 * (Layouts) or from layout files written to a temporary folder (LayoutFiles). Built entries are
 * compared byte for byte with hex strings through Bytes and Hex. The options braces passed to
 * BuildBoardScheduleTables give the form width, whether display windows are built, and the board
 * height in modules, as the tests' own comments use them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <map>

#include "boardfiles/boardschedulebuild.h"
#include "boardfiles/effectcodes.h"
#include "platform/ansitext.h"
#include "textimage/textimagelayout.h"

namespace {

using K = EffectKind;
using D = EffectDirection;

// QByteArray::fromHex skips characters that are not hex digits, so the spaces in the expected
// strings only group bytes.
QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

template <size_t N>
QByteArray Bytes(const std::array<uint8_t, N>& a) {
  // Copies exactly N bytes of an entry's raw form so it can be compared with a Hex string.
  return QByteArray(reinterpret_cast<const char*>(a.data()), int(N));
}

// Zone 0 is a Wipe/ClearUp effect with 1 page, speed 20 and stay time 4, which show up as bytes
// 07, 14 and 04 in the expected entries. Effect and direction -1 mark zones 1 and 2 as unused.
ScheduleRow Row(int kind, const char* name = "") {
  ScheduleRow row;
  row.ContentKind = int8_t(kind);
  row.setContentNameBytes(name);
  row.Zones[0] = {int8_t(K::Wipe), int8_t(D::ClearUp), 1, 20, 4};
  row.Zones[1] = {-1, -1, 0, 0, 0};
  row.Zones[2] = {-1, -1, 0, 0, 0};
  return row;
}

// Layouts by content name, for tests that need no files.
RowLayoutReader Layouts(std::map<QString, RowLayout> byName) {
  // The map is captured by value, and any name not listed yields a default RowLayout, so
  // Layouts({}) gives every row the default layout.
  return [byName](const ScheduleRow& row) {
    auto it = byName.find(row.contentNameText());
    return it == byName.end() ? RowLayout{} : it->second;
  };
}

// Listed second counts up to 180 map to themselves, and 300 through 32400 map to codes 200 through
// 206. Any other value gives 0, including 5, negatives, 200 and 206, even though 200 and 206 are
// themselves codes.
TEST(BoardSchedule, IntervalCodes) {
  struct Case {
    int seconds, code;
  } cases[] = {{0, 0},     {2, 2},     {4, 4},       {8, 8},       {10, 10},     {15, 15},     {20, 20},
               {30, 30},   {40, 40},   {60, 60},     {90, 90},     {120, 120},   {180, 180},   {300, 200},
               {600, 201}, {1800, 202}, {3600, 203}, {10800, 204}, {18000, 205}, {32400, 206}, {5, 0},
               {1, 0},     {-2, 0},    {200, 0},     {32401, 0},   {206, 0}};
  for (const Case& c : cases) EXPECT_EQ(IntervalCodeOf(c.seconds), c.code) << c.seconds;
}

TEST(BoardSchedule, OnePaneTextImageEntry) {
  ScheduleRow row = Row(0, "hello.lag");
  row.StartFrame = 3;
  row.Zones[0].Pages = 2;
  const auto t = BuildBoardScheduleTables(std::span(&row, 1), {2, false, 2}, Layouts({}));
  ASSERT_EQ(t.BoardScheduleEntryCount(), 1);
  // Byte 1 holds StartFrame 3, byte 2 the 2 pages, and byte 11 the board height of 2.
  EXPECT_EQ(Bytes(t.BoardScheduleEntries[0].bytes()), Hex("00 03 02 00 00 00 F0 07 14 04 00 02 F0 00 00 00"));
  EXPECT_TRUE(t.SplitZoneEntries.empty());
  EXPECT_TRUE(t.TimeWindowEntries.empty());
  EXPECT_EQ(t.SplitZoneEntryCount, 0);
}

// Rows of kind -1 build no entry, so four rows give three entries, and entry 1 is movie.ovl.
TEST(BoardSchedule, RowsWithoutContentAndAnimations) {
  std::vector<ScheduleRow> rows = {Row(0, "a.lag"), Row(-1), Row(4, "movie.ovl"), Row(4, "big.ovl")};
  rows[2].StartFrame = 0;
  rows[2].Zones[0].Speed = 7;
  rows[2].Zones[0].StayTime = 600;
  rows[3].StartFrame = 300;  // the 301st animation: 0x12C in 12 bits
  rows[2].Window = {0x41, {12, 25, 8, 5}, {1, 2, 23, 59}};
  auto t = BuildBoardScheduleTables(rows, {2, false, 2}, Layouts({}));
  ASSERT_EQ(t.BoardScheduleEntryCount(), 3);
  // Speed 7 lands in byte 8, and the stay time of 600 seconds becomes interval code 201 (C9) in
  // byte 9.
  EXPECT_EQ(Bytes(t.BoardScheduleEntries[1].bytes()), Hex("00 00 00 80 00 00 F0 00 07 C9 00 02 F0 00 00 00"));
  EXPECT_EQ(t.BoardScheduleEntries[2].Flags, 0x81);
  // StartFrame 300 is 0x12C. Its top four bits (1) join flag 0x80 as 0x81, and its low byte (0x2C)
  // goes into ClassIndex.
  EXPECT_EQ(t.BoardScheduleEntries[2].ClassIndex, 0x2C);
  EXPECT_TRUE(t.TimeWindowEntries.empty());

  // With display windows every entry, animations too, has its window.
  t = BuildBoardScheduleTables(rows, {2, true, 2}, Layouts({}));
  ASSERT_EQ(t.TimeWindowEntries.size(), 3u);
  // The window bytes appear in the same order they are set on the row.
  EXPECT_EQ(Bytes(t.TimeWindowEntries[1].bytes()), Hex("41 0C 19 08 05 01 02 17 3B"));
  // Row 0 set no window, so its entry equals a default-constructed one.
  EXPECT_EQ(t.TimeWindowEntries[0], TimeWindowEntry{});

  // Nothing with content: nothing built.
  std::vector<ScheduleRow> empty = {Row(-1), Row(-1)};
  t = BuildBoardScheduleTables(empty, {2, true, 2}, Layouts({}));
  EXPECT_EQ(t.BoardScheduleEntryCount(), 0);
  EXPECT_TRUE(t.TimeWindowEntries.empty());
}

// Kinds 20 and up map to flag and class-index pairs, and kind 3 leaves everything zero. The pane
// byte stays 0 for zero or one pane. Both two panes with side width 1 (0x42) and three panes with
// side width 5 (0xCA, against 0x4A for two) show that it depends on both values.
TEST(BoardSchedule, ContentClassesAndPanes) {
  struct Case {
    int kind;
    int paneCount, sideWidth;
    int flags, index, panes;
  } cases[] = {
      {27, 0, 0, 0x20, 2, 0},  {22, 0, 0, 0x60, 2, 0},    {55, 0, 0, 0x40, 5, 0},  {99, 0, 0, 0x40, 49, 0},
      {20, 0, 0, 0x60, 0, 0},  {49, 0, 0, 0x20, 24, 0},   {3, 0, 0, 0, 0, 0},      {0, 3, 5, 0, 0, 0xCA},
      {0, 2, 5, 0, 0, 0x4A},   {0, 1, 5, 0, 0, 0},        {0, 2, 40, 0, 0, 0x50},  {1, 2, 1, 0, 0, 0x42},
  };
  for (const Case& c : cases) {
    ScheduleRow row = Row(c.kind, "x.bmp");
    row.PaneCount = c.paneCount;
    row.SideWidth = c.sideWidth;
    const auto t = BuildBoardScheduleTables(std::span(&row, 1), {2, false, 2}, Layouts({}));
    ASSERT_EQ(t.BoardScheduleEntryCount(), 1);
    EXPECT_EQ(t.BoardScheduleEntries[0].Flags, c.flags) << c.kind;
    EXPECT_EQ(t.BoardScheduleEntries[0].ClassIndex, c.index) << c.kind;
    EXPECT_EQ(t.BoardScheduleEntries[0].Panes, c.panes) << c.kind << " panes " << c.paneCount;
  }
}

TEST(BoardSchedule, EffectsOfBothZonesAndFormWidth) {
  ScheduleRow row = Row(0, "a.lag");
  row.Zones[0].Effect = int8_t(K::Shift);
  row.Zones[0].Direction = int8_t(D::Up);
  row.Zones[1].Effect = int8_t(K::Shift);
  row.Zones[1].Direction = int8_t(D::Up);
  auto t = BuildBoardScheduleTables(std::span(&row, 1), {2, false, 2}, Layouts({}));
  EXPECT_EQ(t.BoardScheduleEntries[0].MainEffect, 131);
  EXPECT_EQ(t.BoardScheduleEntries[0].SecondEffect, 131);
  // A form width of 1 or less makes the second effect 240 even though zone 1 holds an effect.
  for (int width : {1, 0, -3}) {
    t = BuildBoardScheduleTables(std::span(&row, 1), {width, false, 2}, Layouts({}));
    EXPECT_EQ(t.BoardScheduleEntries[0].SecondEffect, 240) << width;
  }
}

// For split.lag (side height 1) on a 3-high board, the main entry keeps StartFrame 1, 1 page and a
// zone height of 2, that is 3 minus 1. Split entry 0 carries LowerStartFrame 0, the row's 3 pages
// and the side height 1 in byte 11.
TEST(BoardSchedule, SplitRows) {
  // A vertically split text image (side height 1) on a board 3 modules high, between two
  // ordinary rows.
  std::vector<ScheduleRow> rows = {Row(0, "a.lag"), Row(0, "split.lag"), Row(0, "split2.lag")};
  rows[1].StartFrame = 1;
  rows[1].LowerStartFrame = 0;
  rows[1].Zones[0].Pages = 3;
  rows[1].PaneCount = 2;
  rows[1].SideWidth = 1;
  rows[1].Zones[1].Effect = int8_t(K::Blind);
  rows[1].Zones[1].Direction = int8_t(D::Down);
  rows[2].StartFrame = 2;
  rows[2].LowerStartFrame = 3;
  const auto layouts = Layouts({{"split.lag", {RowLayout::Split, 1}}, {"split2.lag", {RowLayout::Split, 2}}});
  auto t = BuildBoardScheduleTables(rows, {2, false, 3}, layouts);
  ASSERT_EQ(t.BoardScheduleEntryCount(), 3);
  ASSERT_EQ(t.SplitZoneEntries.size(), 2u);
  EXPECT_EQ(t.SplitZoneEntryCount, 2);
  EXPECT_EQ(Bytes(t.BoardScheduleEntries[0].bytes()), Hex("00 00 01 00 00 00 F0 07 14 04 00 03 F0 00 00 00"));
  EXPECT_EQ(Bytes(t.BoardScheduleEntries[1].bytes()), Hex("00 01 01 00 00 00 F0 07 14 04 00 02 00 00 00 00"));
  EXPECT_EQ(Bytes(t.SplitZoneEntries[0].bytes()), Hex("00 00 03 00 00 00 00 90 14 04 02 01 00 00 00 00"));
  // The third row's main entry points at split entry 1, and its zone height is 3 minus its side
  // height of 2.
  EXPECT_EQ(t.BoardScheduleEntries[2].SplitIndex, 1);
  EXPECT_EQ(t.BoardScheduleEntries[2].ZoneHeight, 1);
  EXPECT_EQ(Bytes(t.SplitZoneEntries[1].bytes()), Hex("00 03 01 00 00 00 00 F0 14 04 01 02 00 00 00 00"));

  // One zone in use: the split entry's effect is 240 too.
  t = BuildBoardScheduleTables(rows, {1, false, 3}, layouts);
  EXPECT_EQ(t.SplitZoneEntries[0].Effect, 240);
  EXPECT_EQ(t.BoardScheduleEntries[1].SecondEffect, 240);

  // An information row over a split text image keeps its class in the split entry.
  ScheduleRow info = Row(22, "Date-clock.bzp");
  const auto infoTables =
      BuildBoardScheduleTables(std::span(&info, 1), {2, false, 3}, Layouts({{"Date-clock.bzp", {RowLayout::Split, 1}}}));
  // The information kind's flags and class index, 0x60 and 2 as in the unsplit table, move into
  // the split entry.
  EXPECT_EQ(infoTables.SplitZoneEntries[0].Flags, 0x60);
  EXPECT_EQ(infoTables.SplitZoneEntries[0].ClassIndex, 2);

  // An unreadable layout is an ordinary row.
  t = BuildBoardScheduleTables(rows, {2, false, 3}, Layouts({{"split.lag", {RowLayout::Unreadable}}}));
  EXPECT_TRUE(t.SplitZoneEntries.empty());
  // Without a split the row keeps its 3 pages and gets pane byte 0x42, as an unsplit row with two
  // panes and side width 1 does.
  EXPECT_EQ(t.BoardScheduleEntries[1].Pages, 3);
  EXPECT_EQ(t.BoardScheduleEntries[1].Panes, 0x42);
}

// The temporary folder stands in for the program folder. The names vector is indexed by content
// kind, with only kinds 20, 21, 22 and 24 given a name.
class LayoutFiles : public testing::Test {
 protected:
  QTemporaryDir dir;
  std::vector<QString> names = std::vector<QString>(100);
  void SetUp() override {
    names[20] = "Time";
    names[21] = "Date";
    names[22] = "Date-Time";  // a kind name with a hyphen of its own
    names[24] = "Temp";
  }
  void writeLayout(const QString& file, int screenKind, int sideWidth) {
    TextImageLayout layout;
    layout.ScreenKind = uint8_t(screenKind);
    layout.SideWidth = uint8_t(sideWidth);
    ASSERT_TRUE(WriteTextImageLayout(dir.path() + "/" + file, layout));
  }
};

// LayoutFileOf returns no value when a row has no layout file. It returns an empty path when the
// name would reach outside the folder, and otherwise the folder plus the stripped base name with
// ".rbc". Trailing spaces are dropped, a kind prefix is removed, and ".BZP" matches in any case.
TEST_F(LayoutFiles, LayoutFileOfEachKind) {
  const QString t = dir.path();
  struct Case {
    int kind;
    const char* name;
    const char* layout;  // nullptr: no layout file; "": one that does not exist
  } cases[] = {
      {0, "hello.lag", "hello.rbc"},
      {0, "hello.lag   ", "hello.rbc"},
      {0, "noext", "noext.rbc"},
      {20, "Time-clock.bzp", "clock.rbc"},
      {20, "Time-clock.BZP", "clock.rbc"},
      {21, "Date-clock.bzp", "clock.rbc"},
      {21, "Date-clock.lag", nullptr},  // information item without a ".bzp"
      {21, "clock.bzp", nullptr},       // no kind prefix
      {22, "Date-Time-x.bzp", "Time-x.rbc"},  // the first matching prefix wins: "Date-"
      {23, "Time-a.bzp", "a.rbc"},      // any of the five prefixes, whatever the row's kind
      {3, "pic.bmp", nullptr},
      {4, "movie.ovl", nullptr},
      {50, "msg.lag", nullptr},
      {0, "../evil.lag", ""},
      {20, "Time-sub/x.bzp", ""},
      // The built-in kind names of either language, whatever the language in use.
      {20, "Info.01-clock.bzp", "clock.rbc"},
      {23, "정보문구05-sky.bzp", "sky.rbc"},
      {25, "Measure01-m.bzp", nullptr},  // a measurement item has no layout
  };
  for (const Case& c : cases) {
    ScheduleRow row = Row(c.kind);
    // The name is stored in ANSI encoding, and value() assumes every test name can be encoded.
    row.setContentNameBytes(AnsiText::encode(QString::fromUtf8(c.name)).value());
    const auto path = LayoutFileOf(row, names, t);
    if (!c.layout) {
      EXPECT_FALSE(path.has_value()) << c.name;
    } else if (!*c.layout) {
      ASSERT_TRUE(path.has_value()) << c.name;
      EXPECT_TRUE(path->isEmpty()) << c.name;
      // An empty path still counts as a layout, but reading it reports Unreadable.
      EXPECT_EQ(ReadRowLayout(row, names, t).state, RowLayout::Unreadable) << c.name;
    } else {
      ASSERT_TRUE(path.has_value()) << c.name;
      EXPECT_EQ(*path, t + "/" + c.layout) << c.name;
    }
  }
}

// Screen kinds 4 and 5 read as Split with the file's side width as side height, and kind 0 reads
// as Whole. A missing file is Unreadable.
TEST_F(LayoutFiles, SplitByScreenKind) {
  writeLayout("one.rbc", 0, 3);
  writeLayout("vert4.rbc", 4, 1);
  writeLayout("vert5.rbc", 5, 2);
  QFile shortFile(dir.path() + "/short.rbc");  // shorter than a layout: the rest reads as zero
  ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
  // Ten bytes of 05 give screen kind 5 while the side width reads as zero, hence Split with side
  // height 0.
  shortFile.write(QByteArray(10, '\x05'));
  shortFile.close();
  struct Case {
    const char* name;
    RowLayout::State state;
    int side;
  } cases[] = {{"one.lag", RowLayout::Whole, 0},     {"vert4.lag", RowLayout::Split, 1},
               {"vert5.lag", RowLayout::Split, 2},   {"missing.lag", RowLayout::Unreadable, 0},
               {"short.lag", RowLayout::Split, 0}};
  for (const Case& c : cases) {
    const RowLayout layout = ReadRowLayout(Row(0, c.name), names, dir.path());
    EXPECT_EQ(layout.state, c.state) << c.name;
    EXPECT_EQ(layout.sideHeight, c.side) << c.name;
  }
  // An information row of kind 21 without ".bzp" is never split, whatever lies in the folder.
  writeLayout("info.rbc", 5, 1);
  EXPECT_EQ(ReadRowLayout(Row(21, "Date-info.lag"), names, dir.path()).state, RowLayout::NoLayout);
  EXPECT_EQ(ReadRowLayout(Row(21, "Date-info.bzp"), names, dir.path()).state, RowLayout::Split);
}

}  // namespace

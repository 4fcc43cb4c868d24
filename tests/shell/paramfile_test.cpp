/*
 * Checks how the 196-byte parameter block is built from settings and how
 * TFormMain::AccessParamFile moves it between memory and a file. The first group calls the byte
 * encoders and BuildParamBlock directly: the brightness level and scale bytes, the hexadecimal
 * level times, BCD, and which bytes a build writes and which it leaves alone. The second group
 * uses a program-folder fixture with the local clock pinned to kToday, so the date bytes always
 * read 13 10 16. It drives the file modes shown by the tests: 0 (and any mode without its own
 * case) reads, 1 builds and writes, 2 rebuilds over the block it was given, and 3 writes the
 * current block into an existing file only.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextEdit>

#include <limits>

#include "platform/inifile.h"
#include "platform/localclock.h"
#include "shell/paramblock.h"
#include "shell/settings.h"
#include "shell/tformmain.h"
#include "support/testenv.h"

namespace {

// Date bytes are BCD of the year modulo 100, the month and the day, so this date gives 13 10 16.
const QDate kToday(2013, 10, 16);

MainSettings defaultSettings() {
  MainSettings s;
  // An IniFile built with no path, so every field takes its default; the clock time fixes the
  // dates.
  ReadSettings(IniFile(QString()), s, "/opt/ok/", SystemLanguage{"korea", 129},
               QDateTime(kToday, QTime(14, 5, 9)));
  return s;
}

// Copies the block into a QByteArray so slices can be compared as hex text.
QByteArray bytesOf(const ParamBytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), b.size()); }

// The rule the board software's levels follow: v x 255 div 100, except that the four
// multiples of 20 below 100 come out one lower.
int expectedLevel(int v) {
  // Values below 4 are raised to 10, and 4 itself gives 1020 / 100 = 10 as well. For 50: 12750 /
  // 100 = 127 (0x7F). For 20: 5100 / 100 = 51, and the special case lowers it to 50.
  if (v < 4) return 10;
  const int plain = v * 255 / 100;
  return (v == 20 || v == 40 || v == 60 || v == 80) ? plain - 1 : plain;
}

TEST(ParamBlock, BrightnessLevelsFollowTheRuleOverTheWholeRange) {
  for (int v = 0; v <= 100; ++v) EXPECT_EQ(BrightnessLevelByte(v), expectedLevel(v)) << "percent " << v;
  EXPECT_EQ(BrightnessLevelByte(20), 50);
  EXPECT_EQ(BrightnessLevelByte(40), 101);
  EXPECT_EQ(BrightnessLevelByte(60), 152);
  EXPECT_EQ(BrightnessLevelByte(80), 203);
  EXPECT_EQ(BrightnessLevelByte(50), 0x7F);
  EXPECT_EQ(BrightnessLevelByte(-7), 10);
  // Bytes 18 and 19 have no lower limit, and negative values are cut toward zero.
  EXPECT_EQ(BrightnessScaleByte(12), 30);
  EXPECT_EQ(BrightnessScaleByte(87), 221);
  EXPECT_EQ(BrightnessScaleByte(3), 7);
  EXPECT_EQ(BrightnessScaleByte(0), 0);
  EXPECT_EQ(BrightnessScaleByte(-5), 0xF4);  // -12.75 -> -12
  EXPECT_EQ(BrightnessScaleByte(200), 0xFE);  // 510, low byte
}

// Where the compiler's long double is the 80-bit extended type, it computes the original
// expression directly: the integer emulation must agree with it everywhere.
TEST(ParamBlock, BrightnessAgreesWithExtendedPrecision) {
  // 64 mantissa digits identify the 80-bit extended format. Elsewhere the test is skipped rather
  // than compared with a wider or narrower type.
  if constexpr (std::numeric_limits<long double>::digits != 64) {
    GTEST_SKIP() << "long double is not the 80-bit extended type here";
  } else {
    auto extended = [](int32_t v) {
      // volatile stores each step as a long double, so the compiler cannot fold the constants or
      // merge the two multiplications into one exact product.
      volatile long double hundredth = 0.01L;
      volatile long double first = static_cast<long double>(v) * hundredth;
      volatile long double second = first * 255.0L;
      return static_cast<uint8_t>(static_cast<int64_t>(second) & 0xFF);
    };
    // ASSERT stops at the first mismatch over the dense range instead of reporting thousands. The
    // extremes below then check behaviour at the edges of int32_t.
    for (int32_t v = -20000; v <= 20000; ++v) ASSERT_EQ(BrightnessScaleByte(v), extended(v)) << v;
    for (int32_t v : {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 1 << 30, 123456789,
                      -987654321, 40000000, 2000000})
      EXPECT_EQ(BrightnessScaleByte(v), extended(v)) << v;
  }
}

TEST(ParamBlock, LevelTimesAreReadAsHexadecimal) {
  struct Case {
    const char* text;
    uint8_t fallback;
    uint8_t expected;
  };
  // A lone "0", trailing spaces allowed, becomes 0x24, while "00" gives 0. A leading space, a
  // sign, a non-hex letter, an empty string or "123456789" gives the fallback. "123" keeps only
  // its low byte, 0x23.
  const Case cases[] = {{"0", 0x06, 0x24},  {"0  ", 0x06, 0x24}, {"00", 0x06, 0x00}, {"7", 0x06, 0x07},
                        {"x", 0x06, 0x06},  {"18", 0x18, 0x18},  {"22", 0x22, 0x22}, {"1a", 0x10, 0x1A},
                        {"", 0x10, 0x10},   {" 7", 0x06, 0x06},  {"123", 0x06, 0x23}, {"-6", 0x06, 0x06},
                        {"6h", 0x10, 0x10}, {"123456789", 0x22, 0x22}};
  for (const Case& c : cases)
    EXPECT_EQ(LevelTimeByte(QString::fromLatin1(c.text), c.fallback), c.expected) << '"' << c.text << '"';
  // BCD puts each decimal digit in its own nibble: 23 gives 0x23.
  EXPECT_EQ(BcdByte(7), 0x07);
  EXPECT_EQ(BcdByte(23), 0x23);
  EXPECT_EQ(BcdByte(59), 0x59);
  EXPECT_EQ(BcdByte(0), 0x00);
}

TEST(ParamBlock, DefaultSettingsOnTheSixteenthOfOctober2013) {
  // Zero-initialised, so every byte the build does not write must stay 0 outside 0..25 and 46..48.
  ParamBytes block{};
  BuildParamBlock(block, defaultSettings(), ParamDate::Today, kToday);
  const QByteArray expected = QByteArray::fromHex("0F0602000000 00FFFFFFFF06101822001EDC1EDD00000001 0003");
  EXPECT_EQ(bytesOf(block).left(26).toHex(' '), expected.toHex(' '));
  EXPECT_EQ(bytesOf(block).mid(46, 3).toHex(' '), QByteArray("13 10 16"));
  for (int i = 26; i < kParamBlockSize; ++i)
    if (i < 46 || i > 48) {
      EXPECT_EQ(block[i], 0) << "byte " << i;
    }
}

// The block is pre-filled with 0xAB, so any byte still 0xAB afterwards was left alone by the
// build.
TEST(ParamBlock, BuildKeepsEveryByteItDoesNotOwn) {
  MainSettings s = defaultSettings();
  s.Time.Day = 0x41;
  s.Time.StartTime.Hour = 7;
  s.Time.StartTime.Minute = 30;
  s.Time.EndTime.Hour = 23;
  s.Time.EndTime.Minute = 5;
  s.Bright.BrightnessAuto = 1;
  s.Bright.Bright1 = 3;
  s.Bright.Bright2 = 4;
  s.Bright.Bright3 = 50;
  s.Bright.Bright4 = 20;
  s.Bright.btTime1 = "0";
  s.Main.ModuleWidth = 0x1234;
  ParamBytes block;
  block.fill(0xAB);
  BuildParamBlock(block, s, ParamDate::Today, kToday);
  const QByteArray b = bytesOf(block);
  // Only the low byte of ModuleWidth 0x1234 lands in byte 1.
  EXPECT_EQ(b.mid(0, 3).toHex(' '), QByteArray("0f 34 02"));
  // Brightness levels 3, 4, 50 and 20 give 0a 0a 7f 32 (3 and 4 hit the floor of 10), and btTime1
  // "0" gives 0x24.
  EXPECT_EQ(b.mid(7, 8).toHex(' '), QByteArray("0a 0a 7f 32 24 10 18 22"));
  EXPECT_EQ(static_cast<uint8_t>(b[15]), 1);
  // Byte 41 is the day value as is; the start and end times are BCD (7:30 gives 07 30), followed
  // by today's date.
  EXPECT_EQ(b.mid(40, 9).toHex(' '), QByteArray("00 41 07 30 23 05 13 10 16"));
  // Kept: 3..6, 24, 26..39, 49..195.
  std::vector<int> kept = {3, 4, 5, 6, 24};
  for (int i = 26; i <= 39; ++i) kept.push_back(i);
  for (int i = 49; i < kParamBlockSize; ++i) kept.push_back(i);
  for (int i : kept) EXPECT_EQ(block[i], 0xAB) << "byte " << i;
  EXPECT_EQ(b.mid(20, 4).toHex(' '), QByteArray("00 00 00 01"));
  EXPECT_EQ(static_cast<uint8_t>(b[25]), 3);
}

TEST(ParamBlock, DDayDateForModeTwo) {
  MainSettings s = defaultSettings();
  struct Case {
    int32_t year, month, day;
    const char* expected;
  } cases[] = {{2014, 1, 5, "14 01 05"}, {0, 12, 31, "13 12 31"}, {99, 2, 3, "13 02 03"}, {100, 1, 1, "00 01 01"},
               {1999, 10, 9, "99 10 09"}};
  for (const Case& c : cases) {
    s.DDay.DDayYear = c.year;
    s.DDay.DDayMonth = c.month;
    s.DDay.DDayDay = c.day;
    ParamBytes block{};
    BuildParamBlock(block, s, ParamDate::DDay, kToday);
    EXPECT_EQ(bytesOf(block).mid(46, 3).toHex(' '), QByteArray(c.expected)) << c.year;
  }
}

// ---------------------------------------------------------------- the file through the main window

class ParamFileTest : public testenv::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // The pinned clock makes the date bytes of every build 13 10 16.
    LocalClock::SetSource([] { return QDateTime(kToday, QTime(14, 5, 9)); });
    form = std::make_unique<TFormMain>();
    form->Settings = defaultSettings();
    form->Settings.Main.LogAutoSave = 0;
    file = path("SD_Memory/PARAM000.OVL");
  }
  void TearDown() override {
    // The form goes before the clock source is cleared, so its teardown still sees the pinned
    // clock.
    form.reset();
    LocalClock::SetSource({});
    ProgramFolderTest::TearDown();
  }
  QString paneText() const { return form->RichEditLog->toPlainText(); }

  std::unique_ptr<TFormMain> form;
  QString file;
};

TEST_F(ParamFileTest, ModeOneWritesTheWholeBlockAndModeZeroReadsItBack) {
  ASSERT_FALSE(QFile::exists(file));
  // Mode 1 on a missing file creates it and returns 1; the file equals the in-memory block byte
  // for byte.
  EXPECT_EQ(form->AccessParamFile(file, 1), 1);
  const QByteArray written = readFile("SD_Memory/PARAM000.OVL");
  ASSERT_EQ(written.size(), 196);
  EXPECT_EQ(written.left(26).toHex(' '),
            QByteArray("0f 06 02 00 00 00 00 ff ff ff ff 06 10 18 22 00 1e dc 1e dd 00 00 00 01 00 03"));
  EXPECT_EQ(written.mid(46, 3).toHex(' '), QByteArray("13 10 16"));
  EXPECT_EQ(written, bytesOf(form->ParamBlock));
  EXPECT_EQ(QDir(path("SD_Memory")).entryList(QDir::Files), QStringList{"PARAM000.OVL"});  // no temporary left

  // Zeroing first proves that mode 0 refills the block from the file.
  form->ParamBlock.fill(0);
  EXPECT_EQ(form->AccessParamFile(file, 0), 1);
  EXPECT_EQ(bytesOf(form->ParamBlock), written);
  EXPECT_EQ(form->AccessParamFile(file, 7), 1);  // any other mode reads
  // Successful calls add nothing to the log.
  EXPECT_TRUE(paneText().isEmpty());
}

TEST_F(ParamFileTest, ReadingAShortFileLeavesTheRestOfTheBlock) {
  // A 100-byte file still counts as a success, but only the first 100 bytes of the block change.
  writeFile("SD_Memory/PARAM000.OVL", QByteArray(100, '\x11'));
  form->ParamBlock.fill(0x22);
  EXPECT_EQ(form->AccessParamFile(file, 0), 1);
  for (int i = 0; i < 196; ++i) ASSERT_EQ(form->ParamBlock[i], i < 100 ? 0x11 : 0x22) << i;
}

TEST_F(ParamFileTest, ModeThreeNeverCreatesAMissingFile) {
  form->ParamBlock.fill(0x5A);
  // Mode 3 and mode 0 both fail on a missing file, return 0 and leave the block as it was.
  EXPECT_EQ(form->AccessParamFile(file, 3), 0);
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(form->AccessParamFile(file, 0), 0);
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(form->ParamBlock[0], 0x5A);
  // Both failures are in the log, in red.
  EXPECT_EQ(paneText().count("[FAIL]"), 2);
  // The first fragment of the first log line carries the red foreground.
  EXPECT_EQ(form->RichEditLog->document()->firstBlock().begin().fragment().charFormat().foreground().color(),
            QColor(Qt::red));
}

TEST_F(ParamFileTest, BoardBlockSurvivesADialogRefresh) {
  // The board sends its block: it replaces ours and the file.
  ASSERT_EQ(form->AccessParamFile(file, 1), 1);
  ParamBytes board;
  // A pattern that differs from anything the build produces, so kept bytes can be traced back to
  // it.
  for (int i = 0; i < 196; ++i) board[i] = static_cast<uint8_t>(0x80 + i % 64);
  form->ParamBlock = board;
  ASSERT_EQ(form->AccessParamFile(file, 3), 1);
  EXPECT_EQ(readFile("SD_Memory/PARAM000.OVL"), bytesOf(board));

  // A dialog refreshes the file: read, then rebuild with the D-Day date.
  form->Settings.DDay.DDayYear = 2014;
  form->Settings.DDay.DDayMonth = 1;
  form->Settings.DDay.DDayDay = 5;
  form->Settings.Bright.Bright1 = 40;
  form->ParamBlock.fill(0);
  // Reading first loads the board's bytes, and mode 2 then writes only its own bytes over them,
  // with the D-Day date and Bright1 40 giving level 101.
  ASSERT_EQ(form->AccessParamFile(file, 0), 1);
  ASSERT_EQ(form->AccessParamFile(file, 2), 1);
  const QByteArray after = readFile("SD_Memory/PARAM000.OVL");
  ASSERT_EQ(after.size(), 196);
  for (int i : {3, 4, 5, 6, 24}) EXPECT_EQ(static_cast<uint8_t>(after[i]), board[i]) << i;
  for (int i = 26; i <= 39; ++i) EXPECT_EQ(static_cast<uint8_t>(after[i]), board[i]) << i;
  for (int i = 49; i < 196; ++i) EXPECT_EQ(static_cast<uint8_t>(after[i]), board[i]) << i;
  EXPECT_EQ(static_cast<uint8_t>(after[7]), 101);
  EXPECT_EQ(after.mid(46, 3).toHex(' '), QByteArray("14 01 05"));
}

TEST_F(ParamFileTest, ModeThreeKeepsWhatFollowsTheBlock) {
  // Mode 3 overwrites only the first 196 bytes of a 200-byte file; the 4 trailing 0x01 bytes stay.
  writeFile("SD_Memory/PARAM000.OVL", QByteArray(200, '\x01'));
  form->ParamBlock.fill(0x02);
  EXPECT_EQ(form->AccessParamFile(file, 3), 1);
  EXPECT_EQ(readFile("SD_Memory/PARAM000.OVL"), QByteArray(196, '\x02') + QByteArray(4, '\x01'));
}

TEST_F(ParamFileTest, AFailedBuildChangesNothingAndIsReported) {
  // The folder is gone: nothing can be created there.
  ASSERT_TRUE(QDir(path("SD_Memory")).removeRecursively());
  form->ParamBlock.fill(0x33);
  EXPECT_EQ(form->AccessParamFile(file, 1), 0);
  EXPECT_EQ(form->AccessParamFile(file, 2), 0);
  for (uint8_t b : form->ParamBlock) ASSERT_EQ(b, 0x33);
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(paneText().count("not written"), 2);

  // A folder in the file's place: the build fails and the folder stays.
  QDir().mkpath(file);
  EXPECT_EQ(form->AccessParamFile(file, 1), 0);
  EXPECT_EQ(form->AccessParamFile(file, 3), 0);
  EXPECT_TRUE(QFileInfo(file).isDir());
}

TEST_F(ParamFileTest, StartUpCreatesTheFileOrReadsIt) {
  // Drops the fixture's form so that only one main window exists at a time; the inner scope ends
  // the first before the second is made.
  form.reset();
  {
    TFormMain first;
    // With no file present, FormCreate builds the block for today and writes it.
    first.FormCreate();
    const QByteArray made = readFile("SD_Memory/PARAM000.OVL");
    ASSERT_EQ(made.size(), 196);
    EXPECT_EQ(made.mid(46, 3).toHex(' '), QByteArray("13 10 16"));
    first.CloseWithoutAsking();
  }
  QByteArray board(196, '\x44');
  writeFile("SD_Memory/PARAM000.OVL", board);
  TFormMain second;
  // With a 196-byte file present, FormCreate loads it as the block and leaves the file unchanged.
  second.FormCreate();
  EXPECT_EQ(bytesOf(second.ParamBlock), board);
  EXPECT_EQ(readFile("SD_Memory/PARAM000.OVL"), board);
  second.CloseWithoutAsking();
}

}  // namespace

// The server data file's conversion: the text rules on a 6 x 2 board, the headers, the empty
// message, the measurement records, the backup copies and the refusals, with real data files in
// the temporary program folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "link/commands.h"
#include "link/linkfixture.h"
#include "link/logreader.h"
#include "platform/inifile.h"
#include "servertext/serverconvert.h"

namespace {

using linktest::Hex;
using namespace servertext;

QByteArray Spaces(int n) { return QByteArray(n, ' '); }
// Turns digit characters into the byte values the colours are compared against: "1122" gives bytes
// 1, 1, 2, 2.
QByteArray Digits(const char* digits) {
  QByteArray out;
  for (const char* c = digits; *c; ++c) out += static_cast<char>(*c - '0');
  return out;
}

// Expected results are given without their tails; the loop adds blanks and 3s up to whole 24-byte
// pages.
struct TextCase {
  const char* name;
  QByteArray text;
  QByteArray data;     // before the padding blanks of the last page
  QByteArray colours;  // before the 3s that complete the message
};

TEST(ServerConvertTest, TextRulesOnASixByTwoBoard) {
  const QByteArray x23(23, 'x'), x24(24, 'x');
  // "fill after P-1" needs one blank to reach byte 24; "yellow first" gives colour 3 to the text
  // before the first colour sequence; the unknown "/X" leaves the later "/R" as text.
  const TextCase cases[] = {
      {"page fill", "ABC/ND", "ABC" + Spaces(21) + "D", ""},
      {"fill first", "/NA", Spaces(24) + "A", ""},
      {"fill after P-1", x23 + "/NB", x23 + " B", ""},
      {"fill after P", x24 + "/NB", x24 + Spaces(24) + "B", ""},
      {"lower case fill", "A/nB", "A" + Spaces(23) + "B", ""},
      {"slash", "AB//CD", "AB/CD", ""},
      {"bar", "A|B", "A/B", ""},
      {"colours", "/RAB/GCD", "ABCD", Digits("1122")},
      {"yellow first", "AB/RCD", "ABCD", Digits("3311")},
      {"unknown sequence", "AB/XCD/RE", "AB/XCD/RE", ""},
      {"line break", "AB\r\nCD", "ABCD", ""},
      {"line break counted", "A\r\n/NB", "A" + Spaces(21) + "B", ""},
      {"double CR", "A\r\r\nB", "AB", ""},
      {"lone CR stays", "A\rB", "A\rB", ""},
      {"trailing blanks", "AB   \r\n", "AB", ""},
  };
  for (const TextCase& c : cases) {
    // Trailing bytes are cut before converting, which is what turns "AB   \r\n" into "AB".
    const ConvertedText out = ConvertServerText(TrimRightControls(c.text), 24);
    // Rounds the expected data up to whole pages: 25 bytes give 48, none gives 0.
    const int n = static_cast<int>((c.data.size() + 23) / 24 * 24);
    EXPECT_EQ(out.n, n) << c.name;
    EXPECT_EQ(out.data, c.data + Spaces(n - static_cast<int>(c.data.size()))) << c.name;
    EXPECT_EQ(out.colours, c.colours + QByteArray(n - c.colours.size(), '\3')) << c.name;
  }
  // "ABC/ND": 48 bytes, the D at the start of the second page.
  EXPECT_EQ(ConvertServerText("ABC/ND", 24).n, 48);
  // A text of only a colour sequence leaves a message without data.
  const ConvertedText only = ConvertServerText("/R", 24);
  EXPECT_EQ(only.n, 0);
  EXPECT_TRUE(only.data.isEmpty());
}

TEST(ServerConvertTest, NamesStampsAndFiles) {
  // The outputs are the two arguments plus one, each as two digits, except that 9 and 99 both give
  // 10 as the first number.
  EXPECT_EQ(BackupFileName(0, 0), "BackupData01_01.dat");
  EXPECT_EQ(BackupFileName(98, 19), "BackupData99_20.dat");
  EXPECT_EQ(BackupFileName(99, 0), "BackupData10_01.dat");
  EXPECT_EQ(BackupFileName(9, 0), "BackupData10_01.dat");
  // The previous copy keeps the folder and name and takes a "~dat" extension.
  EXPECT_EQ(PreviousCopyName("/a/Sys/Backup/BackupData01_01.dat"), "/a/Sys/Backup/BackupData01_01.~dat");
  const QDateTime local(QDate(2013, 10, 16), QTime(14, 5, 9));
  // A UTC time comes back as local-time digits, year to second.
  EXPECT_EQ(FileTimeToStamp(local.toUTC()), "20131016140509");
  // A file that cannot be read gives an empty text, not an error.
  EXPECT_EQ(ReadTextFile("/nonexistent/orvelkam/text.txt"), QByteArray());
}

class BuildServerTest : public linktest::LinkTest {
 protected:
  // A 6 x 2 board, automatic receive off, the data file in the temporary Sys folder and one
  // message per board; the entry settings and the first server path record are fixed so that the
  // expected header bytes stay the same.
  void SetUp() override {
    linktest::LinkTest::SetUp();
    form().LoadSettings();
    linktest::UseEnglishTexts(form());
    auto& m = form().Settings.Main;
    m.ModuleWidth = 6;
    m.ModuleHeight = 2;
    m.ReceiveAuto = 0;
    m.DataFile = path("Sys/text.txt");
    form().Settings.User.SvrMsgMaxCnt = 1;
    auto& e = form().Settings.EntInfo;
    e.YScreen = 0;
    e.BGImage = 0;
    e.DisplayCnt = "3";
    e.FontSize1 = 1;
    e.FontSize2 = 1;
    e.DispKind = 1;
    e.Vriable = 0;
    e.LModuleCnt = 0;
    e.CodeIndex = 0;
    e.FrameMEffect = 6;
    e.FrameSpeed = "20";
    e.FrameDelay = "2";
    e.YStartNum = 0;
    e.BGImage2 = e.LModuleCnt2 = e.CodeIndex2 = e.YStartNum2 = 0;
    ServerPathRecord& r = form().ServerText.ServerPathTable.Records[0];
    r.EffectIndex = 5;
    r.SlotSpeed = 20;
    r.DisplayTime = 10;
  }
  QByteArray header(const MessageSendRecord& area) {
    // The first 11 header bytes, compared as hex.
    return QByteArray(reinterpret_cast<const char*>(area.Header.data()), 11);
  }
  // Red log lines are the errors; tests count them to check that each refusal adds one.
  std::vector<linktest::LogEntry> redLines() {
    std::vector<linktest::LogEntry> out;
    for (const auto& e : linktest::LogEntries(form()))
      if (e.colour == QColor(0xFF, 0, 0)) out.push_back(e);
    return out;
  }
};

// Kind 0 fills the emergency message with command 0x54; the page fill gives the 48 bytes worked
// out in the rules test.
TEST_F(BuildServerTest, EmergencyMessageWithTheDefaultHeader) {
  writeFile("Sys/text.txt", "ABC/ND");
  ASSERT_TRUE(form().BuildServerMessages(0, 0, 0));
  const MessageSendRecord& t = form().Link.EmergencyMessage;
  EXPECT_EQ(t.Command, 0x54);
  EXPECT_EQ(header(t), Hex("00 00 03 27 00 00 F0 01 14 02 00"));
  EXPECT_EQ(form().ServerText.ServerMessageLength, 48);
  EXPECT_EQ(t.Data, "ABC" + Spaces(21) + "D" + Spaces(23));
  EXPECT_EQ(t.Colors, QByteArray(48, '\3'));
  // Board 0, slot 0 backs up to 01_01, a copy of the file exactly as read.
  EXPECT_EQ(readFile("Sys/Backup/BackupData01_01.dat"), "ABC/ND");
}

// Kind 1 fills the normal message with command 0x53; the trailing line breaks are trimmed, so one
// page of 24 bytes remains.
TEST_F(BuildServerTest, NormalMessageTakesTheSlotRecord) {
  writeFile("Sys/text.txt", "/RAB/GCD\r\n\r\n");
  ASSERT_TRUE(form().BuildServerMessages(1, 0, 0));
  const MessageSendRecord& s = form().Link.NormalMessage;
  EXPECT_EQ(s.Command, 0x53);
  EXPECT_EQ(header(s), Hex("00 00 01 57 00 00 F0 00 14 0A 00"));
  EXPECT_EQ(s.Colors, Digits("1122") + QByteArray(20, '\3'));
  EXPECT_EQ(s.Data, "ABCD" + Spaces(20));
}

TEST_F(BuildServerTest, EmptyFilesInAndOutOfAutomaticMode) {
  // A file of only blanks and line breaks.
  writeFile("Sys/text.txt", " \r\n  \r\n");
  form().Settings.Main.ReceiveAuto = 1;
  // In automatic mode all three kinds refuse the empty file.
  for (int kind : {0, 1, 2}) EXPECT_FALSE(form().BuildServerMessages(kind, 0, 0)) << kind;

  form().Settings.Main.ReceiveAuto = 0;
  // Outside it, the message is one blank with colour byte 0 and length 1.
  ASSERT_TRUE(form().BuildServerMessages(1, 0, 0));
  const MessageSendRecord& s = form().Link.NormalMessage;
  EXPECT_EQ(header(s), Hex("00 3F 00 07 00 00 F0 80 00 00 00"));
  EXPECT_EQ(s.Colors, QByteArray(1, '\0'));
  EXPECT_EQ(s.Data, " ");
  EXPECT_EQ(form().ServerText.ServerMessageLength, 1);

  // With DisEffect at 2, kinds 0 and 2 both build the emergency message and leave no measurement
  // records.
  form().Settings.EntInfo.DisEffect = 2;
  for (int kind : {0, 2}) {
    form().Link.EmergencyMessage = {};
    ASSERT_TRUE(form().BuildServerMessages(kind, 0, 0));
    const MessageSendRecord& t = form().Link.EmergencyMessage;
    EXPECT_EQ(t.Command, 0x54);
    EXPECT_EQ(header(t), Hex("00 F2 00 17 00 00 F0 80 00 00 00")) << kind;
    EXPECT_EQ(t.Data, " ");
    EXPECT_EQ(form().ServerText.ServerRecordCount, 0);
  }
}

// Each line becomes a 42-byte record: the four setting values of its row's first field, then 10
// data bytes right-aligned with blanks, then 28 zero bytes.
TEST_F(BuildServerTest, MeasurementLinesBecomeRecords) {
  auto& rows = form().Settings.MsgInfo.Row;
  for (int b = 0; b < 8; ++b) rows[b].Field[0] = {b + 1, 10 + b, 20 + b, 1, "old"};
  writeFile("Sys/text.txt", "12.5\r\n3\r\nABCDEFGHIJKL\r\n\r\nE\r\n");
  ASSERT_TRUE(form().BuildServerMessages(2, 0, 0));
  EXPECT_EQ(form().ServerText.ServerRecordCount, 5);
  const QByteArray buffer = form().ServerText.ServerMessageBuffer;
  ASSERT_EQ(buffer.size(), 5 * 42);
  EXPECT_EQ(buffer.left(42), Hex("01 0A 14 01") + Spaces(6) + "12.5" + QByteArray(28, '\0'));
  EXPECT_EQ(buffer.mid(42 + 4, 10), Spaces(9) + "3");
  // A line longer than 10 bytes is cut in the record, but the row's copy keeps the whole line.
  EXPECT_EQ(buffer.mid(84 + 4, 10), "ABCDEFGHIJ");
  EXPECT_EQ(buffer.mid(126 + 4, 10), Spaces(10));
  EXPECT_EQ(rows[0].Field[0].Data, "      12.5");
  EXPECT_EQ(rows[2].Field[0].Data, "ABCDEFGHIJKL");
  EXPECT_EQ(rows[3].Field[0].Data, Spaces(10));
  EXPECT_EQ(rows[4].Field[0].Data, Spaces(9) + "E");  // the trailing line break was cut
  // Rows past the file's lines keep their old data; the trailing CR LF after "E" makes no sixth
  // record.
  EXPECT_EQ(rows[5].Field[0].Data, "old");

  // Lines 8 to 10 take block 8's settings; an eleventh line is ignored.
  QByteArray many;
  for (int i = 1; i <= 11; ++i) many += QByteArray::number(i) + "\r\n";
  writeFile("Sys/text.txt", many);
  ASSERT_TRUE(form().BuildServerMessages(2, 0, 0));
  EXPECT_EQ(form().ServerText.ServerRecordCount, 10);
  const QByteArray ten = form().ServerText.ServerMessageBuffer;
  // The tenth record carries block 8's values {8, 17, 27, 1}, and "10" right-aligned.
  EXPECT_EQ(ten.mid(9 * 42, 14), Hex("08 11 1B 01") + Spaces(8) + "10");
  EXPECT_EQ(rows[7].Field[0].Data, Spaces(9) + "8");
}

// The measurement records carry each line's first 10 bytes as the file holds them, whatever
// those bytes are: no code page 949 text is needed, nothing is decoded or cut at a character.
TEST_F(BuildServerTest, MeasurementRecordsCarryTheLinesBytesAsStored) {
  struct Case {
    const char* name;
    QByteArray file;
    std::vector<QByteArray> data;  // the 10 data bytes of each record
  };
  // Lines end only at CR LF, so a tab, an extra CR before CR LF, a trailing blank and a character
  // cut at byte 10 all stay as data.
  const Case cases[] = {
      {"tab and line breaks",
       Hex("31 32 0D 0A 61 62 09 0D 0A 33"),
       {Spaces(8) + "12", Hex("20 20 20 20 20 20 20 61 62 09"), Spaces(9) + "3"}},
      {"UTF-8 degree sign", "21.5\xE2\x84\x83", {Spaces(3) + "21.5\xE2\x84\x83"}},
      {"lone high byte", "12\x80" "34\r\n5", {Spaces(5) + "12\x80" "34", Spaces(9) + "5"}},
      {"data bytes", Hex("80 41"), {Spaces(8) + Hex("80 41")}},
      {"character split at byte 10", "123456789\xB0\xA1", {"123456789\xB0"}},
      {"CR of a CR CR LF ending", "ab\r\r\n3", {Spaces(7) + "ab\r", Spaces(9) + "3"}},
      {"trailing blank kept inside", "1 \r\n2", {Spaces(8) + "1 ", Spaces(9) + "2"}},
      {"Korean text", "\xB0\xA1\xB3\xAA 7", {Spaces(4) + "\xB0\xA1\xB3\xAA 7"}},
  };
  auto& rows = form().Settings.MsgInfo.Row;
  for (const Case& c : cases) {
    writeFile("Sys/text.txt", c.file);
    ASSERT_TRUE(form().BuildServerMessages(2, 0, 0)) << c.name;
    // The dialog's copy of the lines stays a text the settings file can hold.
    EXPECT_TRUE(form().SaveSettings()) << c.name;
    ASSERT_EQ(form().ServerText.ServerRecordCount, static_cast<int>(c.data.size())) << c.name;
    const QByteArray buffer = form().ServerText.ServerMessageBuffer;
    ASSERT_EQ(buffer.size(), static_cast<qsizetype>(c.data.size()) * 42) << c.name;
    for (size_t i = 0; i < c.data.size(); ++i) {
      // Each record's 10 data bytes match the stored line, and the 28 bytes after them stay zero.
      EXPECT_EQ(buffer.mid(static_cast<qsizetype>(i) * 42 + 4, 10), c.data[i]) << c.name << " record " << i + 1;
      EXPECT_EQ(buffer.mid(static_cast<qsizetype>(i) * 42 + 14, 28), QByteArray(28, '\0')) << c.name;
    }
  }
  // No case logs an error, however odd its bytes.
  EXPECT_TRUE(redLines().empty());
  // The row keeps the last case's line as decoded text, padded on the left to 10 characters.
  EXPECT_EQ(rows[0].Field[0].Data, QString::fromUtf8("    \xEA\xB0\x80\xEB\x82\x98 7"));

  // A byte that forms no character, or a lone line feed, is a blank in the dialog's copy, and
  // the settings file keeps the line on its own line.
  writeFile("Sys/text.txt", "12\x80" "34\r\n5\n6");
  ASSERT_TRUE(form().BuildServerMessages(2, 0, 0));
  // A lone LF does not end a line, so "5\n6" is one record.
  EXPECT_EQ(form().ServerText.ServerMessageBuffer.mid(42 + 4, 10), Spaces(7) + "5\n6");
  EXPECT_EQ(rows[0].Field[0].Data, "     12 34");
  EXPECT_EQ(rows[1].Field[0].Data, "       5 6");
  ASSERT_TRUE(form().SaveSettings());
  const IniFile saved(form().SettingsFilePath());
  EXPECT_EQ(saved.readString("MsgInfo", "MI1Data1", ""), "12 34");  // blanks around values are trimmed on read
  EXPECT_EQ(saved.readString("MsgInfo", "MI2Data1", ""), "5 6");
}

// The second build moves the first backup to ~dat before writing the new one.
TEST_F(BuildServerTest, BackupRotationAndMissingDataFile) {
  writeFile("Sys/text.txt", "first");
  ASSERT_TRUE(form().BuildServerMessages(0, 0, 0));
  writeFile("Sys/text.txt", "second");
  ASSERT_TRUE(form().BuildServerMessages(0, 0, 0));
  EXPECT_EQ(readFile("Sys/Backup/BackupData01_01.dat"), "second");
  EXPECT_EQ(readFile("Sys/Backup/BackupData01_01.~dat"), "first");

  QFile::remove(path("Sys/text.txt"));
  EXPECT_FALSE(form().BuildServerMessages(0, 0, 0));
  // The rotation happens even when the data file is missing: the old .dat becomes ~dat and no new
  // .dat is written.
  EXPECT_FALSE(QFile::exists(path("Sys/Backup/BackupData01_01.dat")));
  EXPECT_EQ(readFile("Sys/Backup/BackupData01_01.~dat"), "second");
  const auto red = redLines();
  ASSERT_EQ(red.size(), 1u);
  EXPECT_TRUE(red[0].text.endsWith("text.txt No file found.")) << red[0].text.toStdString();

  // A data file name of one blank is refused without adding a red line.
  form().Settings.Main.DataFile = " ";
  EXPECT_FALSE(form().BuildServerMessages(0, 0, 0));
  EXPECT_EQ(redLines().size(), 1u);
}

TEST_F(BuildServerTest, BoardListSizesAndRecordIndexes) {
  // One hundred boards, so the last board's index is 99.
  std::vector<BoardLinkRecord> boards(100, BoardLinkRecord{"B", "G", 1, "127.0.0.1", "5000", false, "01"});
  linktest::RegisterBoards(form(), boards);
  form().Settings.User.FlagMultiComm = 1;
  for (BoardRecord& b : form().BoardTable) {
    BoardRecord::setText(b.ModuleWidthText, "06");
    BoardRecord::setText(b.ModuleHeightText, "02");
  }
  writeFile("Sys/text.txt", "ABC/ND");
  // Board 99, slot 0 writes backup 10_01, the name BackupFileName(99, 0) gives.
  ASSERT_TRUE(form().BuildServerMessages(1, 99, 0));
  EXPECT_TRUE(QFile::exists(path("Sys/Backup/BackupData10_01.dat")));
  EXPECT_EQ(form().ServerText.ServerMessageLength, 48);

  form().Settings.User.SvrMsgMaxCnt = 20;  // board 50's slot 0 would be record 1000
  EXPECT_FALSE(form().BuildServerMessages(1, 50, 0));

  form().Settings.User.SvrMsgMaxCnt = 1;
  // A size of "00", a non-digit or a trailing blank each refuses the build and logs one red line,
  // three in all.
  for (const char* size : {"00", "x6", "6 "}) {
    BoardRecord::setText(form().BoardTable[3].ModuleWidthText, size);
    EXPECT_FALSE(form().BuildServerMessages(1, 3, 0)) << size;
  }
  EXPECT_EQ(redLines().size(), 3u);
}

// With 2048-byte pages, any second page makes 4096 bytes, more than a frame carries; trailing line
// breaks and blank pages are trimmed first, so they never add a page.
TEST_F(BuildServerTest, ATextTooLongForOneFrameIsRefused) {
  form().Settings.Main.ModuleWidth = 64;
  form().Settings.Main.ModuleHeight = 16;  // pages of 2048 bytes; a frame carries 4089
  QByteArray fills;
  for (int i = 0; i < 20000; ++i) fills += "/N";
  const struct {
    const char* name;
    QByteArray text;
    int n;  // 0: refused
  } cases[] = {
      {"3000 characters", QByteArray(3000, 'A'), 0},
      {"a second page", "A/NB", 0},
      {"a second page after line breaks", "A/N\r\n\r\nB\r\n", 0},
      {"2000 characters", QByteArray(2000, 'A'), 2048},
      {"blank pages at the end", "A" + fills + "\r\n", 2048},
  };
  int refused = 0;
  for (const auto& c : cases) {
    writeFile("Sys/text.txt", c.text);
    EXPECT_EQ(form().BuildServerMessages(0, 0, 0), c.n != 0) << c.name;
    if (c.n == 0) {
      const auto red = redLines();
      // The count of red lines must grow by exactly one with each refused case.
      ASSERT_EQ(red.size(), static_cast<size_t>(++refused)) << c.name;
      EXPECT_TRUE(red.back().text.endsWith("Emergency The message is too long (at most 4089 bytes)."))
          << red.back().text.toStdString();
    } else {
      EXPECT_EQ(form().ServerText.ServerMessageLength, c.n) << c.name;
      EXPECT_EQ(form().Link.EmergencyMessage.Data.size(), c.n) << c.name;
    }
  }
}

TEST_F(BuildServerTest, KindLabels) {
  // Each label ends with a blank, as it appears before the error text in the log line.
  EXPECT_EQ(form().ServerKindLabel(0), "Emergency ");
  EXPECT_EQ(form().ServerKindLabel(1), "Normal ");
  EXPECT_EQ(form().ServerKindLabel(2), "Measurement ");
}

}  // namespace

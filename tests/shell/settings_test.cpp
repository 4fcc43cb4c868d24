/*
 * Tests reading and writing the main settings INI file. Each test writes INI text into a temporary
 * program folder and loads it with ReadSettings, using a fixed home path, system language and
 * clock, then checks the MainSettings fields. write() saves settings back through WriteSettings
 * and returns the saved bytes, and value() picks one key's text out of them. Together the tests
 * cover defaults on an empty file, how odd or out-of-range values are read, the writer's section
 * and key order, the keeping of read-only and unknown keys, and refusal of text that has no
 * code-page form.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "platform/inifile.h"
#include "shell/settings.h"
#include "support/testenv.h"

namespace {

// Fixed clock, so clock-derived defaults are predictable: DataTime[6] becomes "20261214093005" and
// OldLogDate becomes "20261214".
const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 30, 5));
// System language handed to ReadSettings; Lang takes its name when the file has no Lang key.
const SystemLanguage kKorean{"korea", 129};

class SettingsTest : public testenv::ProgramFolderTest {
 protected:
  // Reads with home "/opt/ok/", so path defaults come out as "/opt/ok/Data/Sch/Orvel.sch" and
  // similar.
  MainSettings read(const QByteArray& file, const SystemLanguage& lang = kKorean) {
    writeFile("orvelkam.ini", file);
    MainSettings s;
    ReadSettings(IniFile(path("orvelkam.ini")), s, "/opt/ok/", lang, kNow);
    return s;
  }
  // `before` seeds out.ini so a test can see what WriteSettings keeps of existing content.
  // Failures are checked with EXPECT rather than ASSERT, so the bytes still come back for the
  // remaining checks.
  QByteArray write(const MainSettings& s, const QByteArray& before = QByteArray()) {
    writeFile("out.ini", before);
    IniFile ini(path("out.ini"));
    EXPECT_TRUE(WriteSettings(ini, s));
    EXPECT_TRUE(ini.save());
    return readFile("out.ini");
  }
  // Takes the first line in any section that starts with "key=" and trims it, which also drops the
  // "\r". Because "=" must follow the key directly, "DTR1" never matches "DTR10=". Returns
  // "<absent>" when no line matches.
  static QString value(const QByteArray& file, const char* key) {
    for (const QByteArray& line : file.split('\n')) {
      if (line.startsWith(QByteArray(key) + "=")) return QString::fromLatin1(line.mid(qstrlen(key) + 1)).trimmed();
    }
    return "<absent>";
  }
};

// With no keys at all, every field gets its default, including the home-relative paths and the
// clock-derived dates.
TEST_F(SettingsTest, EmptyFileGivesEveryDefault) {
  const MainSettings s = read("");
  EXPECT_EQ(s.User.FlagMultiComm, 0);
  EXPECT_EQ(s.User.ShowQiraView, 1);
  EXPECT_EQ(s.User.LimitSchCnt, 60);
  EXPECT_EQ(s.User.SvrCommOpenDly, 25000);
  EXPECT_EQ(s.User.FileTypeCount, (std::array<int32_t, 4>{5, 0, 1, 3}));
  EXPECT_EQ(s.Main.PortUse1, "COM1");
  EXPECT_EQ(s.Main.BaudRate1, 6);
  EXPECT_EQ(s.Main.LastSchName, "/opt/ok/Data/Sch/Orvel.sch");
  EXPECT_EQ(s.Main.LastMultiFile, "/opt/ok/Sys/default.ssf");
  EXPECT_EQ(s.Main.ASCIIFontFileName[4], "/opt/ok/Sys/Font/ZMV-USER32x32-NUM.fnt");
  EXPECT_EQ(s.Main.DataTime[6], "20261214093005");
  EXPECT_EQ(s.Main.OldLogDate, "20261214");
  // The DivPort1 entries default to the same "COM1" as PortUse1.
  EXPECT_EQ(s.Main.DivPort1[3], "COM1");
  EXPECT_EQ(s.Main.DivHeight1[0], 4);
  EXPECT_EQ(s.Main.QIDRType, 1);
  EXPECT_EQ(s.Main.Lang, "korea");
  EXPECT_EQ(s.Main.SvrCommReset, 216000);
  EXPECT_EQ(s.EntInfo.EntData, "123456789012345678901234");
  EXPECT_EQ(s.EntInfo.EntColor, "333333333333333333333333");
  EXPECT_EQ(s.EntInfo.EntUserFont, "e000e001e002e003");
  EXPECT_EQ(s.PLC.Values[4], "00");
  EXPECT_EQ(s.Bright.btTime3, "18");
  EXPECT_EQ(s.Time.PowerBoot, 1);
  // Measurement rows: rows 1-4 carry a sample first text, rows 5-7 none, row 8 "0".
  EXPECT_EQ(s.MsgInfo.Row[0].Field[0].Data, "1234567890");
  EXPECT_EQ(s.MsgInfo.Row[0].Field[0].XPos, 6);
  EXPECT_EQ(s.MsgInfo.Row[5].Field[0].Data, "");
  EXPECT_EQ(s.MsgInfo.Row[7].Field[0].Data, "0");
  EXPECT_EQ(s.MsgInfo.Row[7].Field[2].Font, 2);
  // Every TimeSet layout entry gets the same defaults.
  for (const auto& l : s.TimeSet.Layout) {
    EXPECT_EQ(l.FirstLine, 1);
    EXPECT_EQ(l.SecondLine, 1);
    EXPECT_EQ(l.FirstFont, 1);
    EXPECT_EQ(l.SecondFont, 1);
    EXPECT_EQ(l.SecondCount[5], 0);
  }
}

// Covers each read rule. Out-of-range values fall back to their default: BaudRate1=262 gives 6,
// ComKind=2 gives 1, Direct=7 gives 1, QIDRType=2 gives 1. DTR1=255 and Option=255 read as -1, as
// a signed byte would, while Day keeps 255. Hex forms "0x1388" and "$1F" read as 5000 and 31,
// "abc" gives the default 5000, and StartTime.Hour=65537 wraps to 1.
TEST_F(SettingsTest, ValueKindsReadAsDesigned) {
  const MainSettings s = read(
      "[USER]\r\nShowQiraAddress=1\r\n"
      "[Main]\r\nBaudRate1=262\r\nDTR1=255\r\nComKind=2\r\nDirect=7\r\nIPPort=0x1388\r\nServerPort=abc\r\n"
      "ReceiveKind=-1\r\nPortUse1=COM4\r\nQIDRType=2\r\nQiraAddress=$1F\r\nLang=english\r\nLastSchName=\r\n"
      "[Time]\r\nOption=255\r\nDay=255\r\nStartTime.Hour=65537\r\n"
      "[MsgInfo]\r\nMaxValue1=12.5\r\nMinValue1=abc\r\nMaxValue5=7\r\n");
  EXPECT_EQ(s.Main.BaudRate1, 6);
  EXPECT_EQ(s.Main.DTR1, -1);
  EXPECT_EQ(s.Main.ComKind, 1);
  EXPECT_EQ(s.Main.Direct, 1);
  EXPECT_EQ(s.Main.IPPort, 5000);
  EXPECT_EQ(s.Main.ServerPort, 5000);
  EXPECT_EQ(s.Main.ReceiveKind, -1);
  // PortUse1 from the file also lands in DivPort1[2].
  EXPECT_EQ(s.Main.DivPort1[2], "COM4");
  EXPECT_EQ(s.Main.QIDRType, 1);
  EXPECT_EQ(s.Main.QiraAddress, 31);
  EXPECT_EQ(s.Main.Lang, "english");
  EXPECT_EQ(s.Main.LastSchName, "");  // present but empty: an empty text
  EXPECT_EQ(s.Time.Option, -1);
  EXPECT_EQ(s.Time.Day, 255);
  EXPECT_EQ(s.Time.StartTime.Hour, 1);
  // MaxValue1=12.5 fills FloatLimit[0], and an unreadable MinValue1 gives 0.0. MaxValue5 fills
  // IntLimit[0].
  EXPECT_FLOAT_EQ(s.MsgInfo.FloatLimit[0], 12.5f);
  EXPECT_FLOAT_EQ(s.MsgInfo.FloatLimit[1], 0.0f);
  EXPECT_EQ(s.MsgInfo.IntLimit[0], 7);

  // The values normalised while reading are written back in that form. MaxValue1 is read but never
  // written.
  const QByteArray out = write(s);
  EXPECT_EQ(value(out, "DTR1"), "-1");
  EXPECT_EQ(value(out, "ComKind"), "1");
  EXPECT_EQ(value(out, "Direct"), "1");
  EXPECT_EQ(value(out, "Option"), "-1");
  EXPECT_EQ(value(out, "Day"), "255");
  EXPECT_EQ(value(out, "QIDRType"), "1");
  EXPECT_EQ(value(out, "MaxValue1"), "<absent>");
}

// When ShowQiraAddress=0, QiraAddress reads as 0 whatever the file holds, and is written as 0.
TEST_F(SettingsTest, HiddenAddressBoxStartsAtAddressZero) {
  const MainSettings s = read("[USER]\r\nShowQiraAddress=0\r\n[Main]\r\nQiraAddress=5\r\n");
  EXPECT_EQ(s.Main.QiraAddress, 0);
  EXPECT_EQ(value(write(s), "QiraAddress"), "0");
}

// An explicit Lang key overrides the system language. SystemDefaultLanguage follows LC_ALL: a
// Korean locale gives "korea" with charset 129, and any other locale, here German, gives
// "english".
TEST_F(SettingsTest, LanguageDefaultFollowsTheSystem) {
  EXPECT_EQ(read("", {"english", 1}).Main.Lang, "english");
  EXPECT_EQ(read("[Main]\r\nLang=english\r\n", kKorean).Main.Lang, "english");
  qputenv("LC_ALL", "ko_KR.UTF-8");
  EXPECT_EQ(SystemDefaultLanguage().name, "korea");
  EXPECT_EQ(SystemDefaultLanguage().charset, 129);
  qputenv("LC_ALL", "de_DE.UTF-8");
  EXPECT_EQ(SystemDefaultLanguage().name, "english");
  // Unset again so later tests see the real environment.
  qunsetenv("LC_ALL");
}

// Trailing spaces and tabs are trimmed only in the written text; the in-memory value keeps them.
TEST_F(SettingsTest, WriterOrderAndTrailingBlanks) {
  MainSettings s = read("");
  s.EntInfo.EntData = "AB   ";
  s.EntInfo.EntColor2 = "12\t";
  const QByteArray out = write(s);
  EXPECT_EQ(value(out, "EntData"), "AB");
  EXPECT_EQ(s.EntInfo.EntData, "AB   ");
  EXPECT_EQ(value(out, "EntColor2"), "12");
  // Sections in order, PLC never written.
  QList<QByteArray> headers;
  for (const QByteArray& line : out.split('\n'))
    if (line.startsWith('[')) headers << line.trimmed();
  EXPECT_EQ(headers, (QList<QByteArray>{"[USER]", "[Main]", "[D-Day]", "[Time]", "[TimeSet]", "[Bright]", "[EntInfo]",
                                        "[MsgInfo]"}));
  // Lang goes before DivPort1 on write; QIDRType between OFFValue2 and GPS.
  EXPECT_LT(out.indexOf("\nLang="), out.indexOf("\nDivPort1="));
  EXPECT_LT(out.indexOf("\nAddrStartNo="), out.indexOf("\nLang="));
  EXPECT_LT(out.indexOf("\nOFFValue2="), out.indexOf("\nQIDRType="));
  EXPECT_LT(out.indexOf("\nQIDRType="), out.indexOf("\nGPS="));
  EXPECT_LT(out.indexOf("\nMeasFileCount="), out.indexOf("\nShowIOState="));
  EXPECT_LT(out.indexOf("\nInfoFileCount="), out.indexOf("\nMeasFileCount="));
  // Every written line ends in CRLF, and zero-valued fields such as SecondCount36 are still
  // written.
  EXPECT_TRUE(out.contains("\r\nSecondCount36=0\r\n"));
  EXPECT_TRUE(out.contains("\r\nStartTime.WeekDay=0\r\n"));
  // Read-only keys are not written.
  for (const char* key : {"LastTotSchName", "SendInforImage", "HomePage", "Email", "SvrCommReset", "EntUserFont",
                          "MaxValue6", "PLCAddr1"})
    EXPECT_EQ(value(out, key), "<absent>") << key;
  // The picture editor comes after the designed keys of Main.
  EXPECT_LT(out.indexOf("\nDivCount="), out.indexOf("\nPictureEditor=\r\n"));
  EXPECT_LT(out.indexOf("\nPictureEditor="), out.indexOf("[D-Day]"));
  // Every written key: 30 + 85 + 21 + 13 + 139 + 16 + 45 + 128 lines plus 8 headers.
  EXPECT_EQ(out.count("\r\n"), 477 + 8);
}

// Keys that WriteSettings does not own keep their place and text. Keys it does write follow the
// existing ones in their section, as PortUse1 follows MyOwnKey. [Extra] is kept byte for byte,
// spaces and quotes included.
TEST_F(SettingsTest, ReadOnlyKeysAndUnknownPartsSurviveASave) {
  const QByteArray before =
      "[PLC]\r\nPLCAddr3=12\r\n"
      "[Main]\r\nHomePage=http://example.invalid/\r\nSvrCommReset=99\r\nMyOwnKey=stay\r\n"
      "[Extra]\r\nthing = \"quoted\"\r\n";
  writeFile("orvelkam.ini", before);
  MainSettings s;
  ReadSettings(IniFile(path("orvelkam.ini")), s, "/x/", kKorean, kNow);
  // The PLC value is read from the file even though the PLC section is never written; no PLCLen1
  // key is added to it.
  EXPECT_EQ(s.PLC.Values[4], "12");
  EXPECT_EQ(s.Main.SvrCommReset, 99);
  IniFile ini(path("orvelkam.ini"));
  ASSERT_TRUE(WriteSettings(ini, s));
  ASSERT_TRUE(ini.save());
  const QByteArray after = readFile("orvelkam.ini");
  EXPECT_TRUE(after.startsWith("[PLC]\r\nPLCAddr3=12\r\n[Main]\r\nHomePage=http://example.invalid/\r\n"
                               "SvrCommReset=99\r\nMyOwnKey=stay\r\nPortUse1=COM1\r\n"));
  EXPECT_TRUE(after.contains("[Extra]\r\nthing = \"quoted\"\r\n"));
  EXPECT_FALSE(after.contains("PLCLen1"));
}

// A path holding an emoji makes WriteSettings return false, and the error text names the key that
// could not be written.
TEST_F(SettingsTest, TextWithoutCodePageFormIsRefused) {
  MainSettings s = read("");
  s.Main.DataFile = QString::fromUtf8("/tmp/😀.txt");
  writeFile("out.ini", "");
  IniFile ini(path("out.ini"));
  QString error;
  EXPECT_FALSE(WriteSettings(ini, s, &error));
  EXPECT_TRUE(error.contains("DataFile")) << error.toStdString();
}

}  // namespace

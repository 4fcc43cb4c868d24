// The message bytes: header, colour bytes and data bytes from the message settings.
#include <gtest/gtest.h>

#include "link/commands.h"
#include "messages/textmessage.h"
#include "platform/inifile.h"
#include "shell/settings.h"

namespace {

using namespace textmsg;

QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }
// Copies the header array into a QByteArray so it can be compared with Hex strings.
QByteArray Bytes(const MessageHeader& h) { return QByteArray(reinterpret_cast<const char*>(h.data()), h.size()); }

// The message settings as a fresh settings file gives them.
EntInfoSection DefaultEntInfo() {
  MainSettings s;
  const IniFile empty(QStringLiteral("/nonexistent/orvelkam.ini"));
  // The file does not exist, so ReadSettings gives the defaults. Language and date are fixed so
  // that the result never depends on the clock.
  ReadSettings(empty, s, "/nowhere/", {"korea", 129}, QDateTime(QDate(2013, 10, 16), QTime(9, 0)));
  return s.EntInfo;
}

MessageSource Emergency(const QString& text, const QString& colours, int codeIndex) {
  MessageSource src;
  src.emergency = true;
  src.settings = DefaultEntInfo();
  src.settings.EntData = text;
  src.settings.EntColor = colours;
  src.settings.CodeIndex = codeIndex;
  src.blockText = "0";
  src.modulePosText = "0";
  src.unlimitedText = QString::fromUtf8("무한반복");
  src.moduleWidth = 6;
  return src;
}

MessageSource Normal(const QString& text, const QString& colours, int codeIndex) {
  // Starts from the emergency source with empty first-message fields, then fills the
  // second-message fields.
  MessageSource src = Emergency(QString(), QString(), 0);
  src.emergency = false;
  src.settings.EntData2 = text;
  src.settings.EntColor2 = colours;
  src.settings.CodeIndex2 = codeIndex;
  return src;
}

// The limit used here is the one without CRC, 4089.
BuiltMessage Build(const MessageSource& src) { return BuildTextMessage(src, MaxMessageCount(false)); }

TEST(MessageEffectCodes, EveryListEntryAndNoChoice) {
  // List entries 0–4 map to 0x80–0x84 and 5–9 map to 0x00–0x04. No choice (-1) gives 0x7F.
  const std::pair<int, int> cases[] = {{0, 0x80}, {1, 0x81}, {4, 0x84},  {5, 0x00},  {6, 0x01}, {9, 0x04},
                                       {10, 0x17}, {11, 0x15}, {12, 0x16}, {13, 0x18}, {-1, 0x7F}, {14, 9}};
  for (const auto& [e, code] : cases) EXPECT_EQ(MessageEffectCode(e), code) << e;
}

TEST(TextMessages, UnicodeAndWansungForms) {
  BuiltMessage m = Build(Emergency(QString::fromUtf8("A가"), "111", kUnicode));
  ASSERT_EQ(m.error, BuildError::None);
  EXPECT_EQ(m.record.Command, CmdEmergencyMessage);
  // Header byte 5 carries the code kind: 01 for Unicode here and 00 for Wansung below.
  EXPECT_EQ(Bytes(m.record.Header), Hex("00 01 03 17 00 01 01 01 14 02 00"));
  EXPECT_EQ(m.count, 3);
  // The Unicode form sets 0x80 in the colour bytes, so "111" gives 81 01 01, while Wansung gives
  // 01 01 01.
  EXPECT_EQ(m.record.Colors, Hex("81 01 01"));
  EXPECT_EQ(m.record.Data, Hex("41 AC 00"));

  m = Build(Emergency(QString::fromUtf8("A가"), "111", kWansung));
  EXPECT_EQ(Bytes(m.record.Header), Hex("00 01 03 17 00 00 01 01 14 02 00"));
  EXPECT_EQ(m.record.Colors, Hex("01 01 01"));
  EXPECT_EQ(m.record.Data, Hex("41 B0 A1"));

  // A double-byte character whose UTF-16 unit has a high byte below 0x80: two single-byte
  // characters as far as the flag goes.
  m = Build(Emergency(QString::fromUtf8("ㄱ"), "12", kUnicode));
  EXPECT_EQ(m.record.Data, Hex("31 31"));
  EXPECT_EQ(m.record.Colors, Hex("81 82"));

  // A group byte of 0x80 or above begins a two-byte character.
  m = Build(Emergency("^[B0;41^]A", "3", kUnicode));
  EXPECT_EQ(m.record.Data, Hex("B0 41 41"));
  EXPECT_EQ(m.record.Colors, Hex("03 03 83"));

  // A group that is not all numbers: the plain code page 949 bytes, without the Unicode form.
  m = Build(Emergency(QString::fromUtf8("가^[zz^]"), "1", kUnicode));
  EXPECT_EQ(m.record.Data, Hex("B0 A1") + "^[zz^]");
}

TEST(TextMessages, EmptyTextAndEmptyBlock) {
  MessageSource src = Emergency(QString(), QString(), kWansung);
  BuiltMessage m = Build(src);
  EXPECT_EQ(m.error, BuildError::None);
  // An empty text builds without error and counts 0 bytes.
  EXPECT_EQ(m.count, 0);
  EXPECT_TRUE(m.record.Data.isEmpty());

  src.settings.Block = 1;
  m = Build(src);
  // The empty block adds 2 × moduleWidth blanks, so width 6 gives 12. Their colour is the default
  // 03, or 83 in the Unicode form.
  EXPECT_EQ(m.count, 12);
  EXPECT_EQ(m.record.Data, QByteArray(12, ' '));
  EXPECT_EQ(m.record.Colors, QByteArray(12, '\x03'));
  src.settings.CodeIndex = kUnicode;
  EXPECT_EQ(Build(src).record.Colors, QByteArray(12, '\x83'));

  // Trailing blanks and control characters of the text are not sent; the block follows the rest.
  src = Normal("AB \t ", "1", kWansung);
  src.settings.Block2 = 1;
  src.moduleWidth = 2;
  m = Build(src);
  EXPECT_EQ(m.record.Command, CmdNormalMessage);
  // "AB" keeps its place and the block adds 2 × 2 = 4 blanks, all in the last colour 01.
  EXPECT_EQ(m.record.Data, "AB    ");
  EXPECT_EQ(m.record.Colors, Hex("01 01 01 01 01 01"));
}

TEST(TextMessages, ColourDigits) {
  struct Case {
    const char* colours;
    bool reverse;
    const char* bytes;
  };
  // Each character takes its own digit, and the last digit repeats for the rest, so "12" over four
  // characters gives 01 02 02 02. A non-digit or an empty text gives 03 from there on, and digits
  // past the text are ignored. With the swap, 1 and 2 trade places but 9 and 3 stay.
  const Case cases[] = {
      {"12", false, "01 02 02 02"},      {"12", true, "02 01 01 01"},  {"1x", false, "01 03 03 03"},
      {"123456", false, "01 02 03 04"},  {"93", true, "09 03 03 03"},  {"", false, "03 03 03 03"},
  };
  for (const Case& c : cases) {
    MessageSource src = Emergency("ABCD", c.colours, kWansung);
    src.redGreenReverse = c.reverse;
    EXPECT_EQ(Build(src).record.Colors, Hex(c.bytes)) << c.colours << ' ' << c.reverse;
  }
}

TEST(TextMessages, HeaderFieldsOfBothKinds) {
  MessageSource t = Emergency("A", "1", kWansung);
  EntInfoSection& e = t.settings;
  t.blockText = "17";
  t.modulePosText = "1";
  e.DisEffect = 0x11;
  e.BGImage = 5;
  e.FontSize1 = 0;
  e.FontSize2 = 3;
  e.DispKind = 2;
  e.Vriable = 1;
  e.LModuleCnt = 0x13;
  e.CodeIndex = 6;
  e.FrameLREffect = 10;
  e.FrameMEffect = -1;
  e.FrameSpeed = " 300";
  e.FrameDelay = "4x";
  // block 17 AND 0x0F; style 5<<4 | 1; flags: split font, always bit 2, display 2, method 1
  EXPECT_EQ(Bytes(BuildMessageHeader(t)), Hex("01 51 03 66 03 02 17 7F 2C 02 01"));

  // Only "240" or the unlimited text gives 240, and "100" gives 100. Anything else, including "240
  // " with a trailing blank, falls back to 5.
  const std::pair<const char*, int> repeats[] = {{"240", 240}, {"무한반복", 240}, {"abc", 5}, {"240 ", 5}, {"", 5}, {"100", 100}};
  for (const auto& [text, count] : repeats) {
    t.settings.DisplayCnt = QString::fromUtf8(text);
    EXPECT_EQ(BuildMessageHeader(t)[HdrRepeatOrStore], count) << text;
  }

  MessageSource s = Normal("A", "1", kWansung);
  s.blockText = "17";
  s.settings.BGImage2 = 62;
  s.settings.FlahSave2 = 1;
  s.settings.DispKind2 = 2;
  s.settings.FrameDEffect2 = 11;
  s.settings.FrameMEffect2 = 5;
  s.settings.FrameSpeed2 = "nope";
  s.settings.FrameDelay2 = "255";
  EXPECT_EQ(Bytes(BuildMessageHeader(s)), Hex("11 3E 01 27 00 00 15 00 14 FF 00"));
}

TEST(TextMessages, RawByteGroupsAndRefusals) {
  EXPECT_EQ(Build(Emergency("A^[41;1B^]B", "1", kWansung)).record.Data, Hex("41 41 1B 42"));
  EXPECT_EQ(Build(Emergency("^[141^]", "1", kWansung)).record.Data, Hex("41"));
  EXPECT_EQ(Build(Emergency("A^[zz^]", "1", kWansung)).record.Data, "A^[zz^]");
  EXPECT_EQ(Build(Emergency("A^[41", "1", kWansung)).record.Data, "A^[41");

  // With CRC the limit is one byte smaller.
  EXPECT_EQ(MaxMessageCount(false), 4089);
  EXPECT_EQ(MaxMessageCount(true), 4088);
  const QString longest(4089, 'x');
  EXPECT_EQ(Build(Emergency(longest, "1", kWansung)).count, 4089);
  EXPECT_EQ(BuildTextMessage(Emergency(longest, "1", kWansung), MaxMessageCount(true)).error, BuildError::TooLong);
  EXPECT_EQ(Build(Emergency(longest + "x", "1", kWansung)).error, BuildError::TooLong);
  // The empty block counts too.
  MessageSource src = Emergency(QString(4080, 'x'), "1", kWansung);
  src.settings.Block = 1;
  src.moduleWidth = 5;
  EXPECT_EQ(Build(src).error, BuildError::TooLong);

  EXPECT_EQ(Build(Emergency(QString::fromUtf8("A\u0E01"), "1", kWansung)).error, BuildError::NotRepresentable);
  // An unrepresentable character in the colour text is refused just as one in the message text.
  EXPECT_EQ(Build(Emergency("A", QString::fromUtf8("\u0E01"), kWansung)).error, BuildError::NotRepresentable);
}

TEST(MessagePreviewItems, KindRepeatsSpeedAndHold) {
  EntInfoSection e = DefaultEntInfo();
  const QString unlimited = QString::fromUtf8("무한반복");
  e.FrameMEffect = 13;
  e.FrameSpeed = "8";
  e.FrameDelay = "4";
  e.DisplayCnt = "240";
  ScheduleRow row = BuildMessagePreviewItem(e, true, unlimited);
  // An emergency preview row has kind 100 and a normal one 50. SpareValue holds the repeat count:
  // 240, or 1 for the normal message.
  EXPECT_EQ(row.ContentKind, 100);
  EXPECT_EQ(row.SpareValue, 240);
  EXPECT_EQ(row.Zones[0].Speed, 8);
  EXPECT_EQ(row.Zones[0].StayTime, 4);
  EXPECT_EQ(row.Zones[0].Effect, 0);
  EXPECT_EQ(row.Zones[0].Pages, 0);
  EXPECT_EQ(PreviewMainEffectCode(e, true), 24);

  e.DisplayCnt = "often";
  e.FrameSpeed = "fast";
  e.FrameDelay = "";
  row = BuildMessagePreviewItem(e, true, unlimited);
  // The unreadable texts "often", "fast" and "" fall back to 3 repeats, speed 20 and hold 2.
  EXPECT_EQ(row.SpareValue, 3);
  EXPECT_EQ(row.Zones[0].Speed, 20);
  EXPECT_EQ(row.Zones[0].StayTime, 2);

  e.FrameMEffect2 = 5;
  row = BuildMessagePreviewItem(e, false, unlimited);
  EXPECT_EQ(row.ContentKind, 50);
  EXPECT_EQ(row.SpareValue, 1);
  EXPECT_EQ(PreviewMainEffectCode(e, false), 0);
  // Everything else of the 278 bytes is zero.
  ScheduleRow bare = row;
  bare.ContentKind = 0;
  bare.SpareValue = 0;
  bare.Zones[0] = EffectZone{};
  // Once the fields set above are cleared, every byte of the 278-byte row is zero.
  EXPECT_EQ(bare.toBytes(), QByteArray(ScheduleRow::kSize, '\0'));
}

}  // namespace

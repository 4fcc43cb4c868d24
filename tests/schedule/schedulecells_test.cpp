// Records, cell texts, their parse and the content-kind rule.
#include <gtest/gtest.h>

#include <random>

#include "platform/ansitext.h"
#include "schedule/schedulecells.h"
#include "schedule/schedulerow.h"
#include "support/testenv.h"
#include "schedulefixtures.h"

using schedtest::EnglishVocabulary;
using schedtest::KoreanVocabulary;

namespace {

// The cast to an unsigned byte makes a stored 0xFF compare equal to 255 rather than to -1,
// whatever the signedness of char.
uint8_t byteAt(const QByteArray& b, int at) { return static_cast<uint8_t>(b.at(at)); }
// Builds a little-endian 32-bit value from four bytes. The top byte is widened to unsigned before
// the 24-bit shift so it cannot overflow a signed int, and the final cast turns FF FF FF FE into
// -2.
int32_t le32(const QByteArray& b, int at) {
  return static_cast<int32_t>(byteAt(b, at) | (byteAt(b, at + 1) << 8) | (byteAt(b, at + 2) << 16) |
                              (static_cast<uint32_t>(byteAt(b, at + 3)) << 24));
}

// Checks the whole 278-byte layout. Offsets 0, 4 and 8 hold three 32-bit numbers, and 12 to 14
// hold single bytes. 15 starts a 100-byte name field and 115 the next 100-byte one. 215 and 219
// hold two 32-bit counts, 223 starts three 14-byte zones, 265 holds the spare value and 269 starts
// the nine window bytes.
TEST(ScheduleRowTest, FieldsSitAtTheirOffsets) {
  ScheduleRow r;
  r.RowNumber = 7;
  r.StartFrame = 0x01020304;
  r.LowerStartFrame = -2;
  r.SendFlag = 1;
  r.ContentKind = -1;
  r.SecondKind = 2;
  r.setContentNameBytes("a.lag");
  r.SecondName[0] = 'S';
  r.PaneCount = 3;
  r.SideWidth = 2;
  // Each zone is two bytes and three 32-bit values, 14 bytes in all, so the zones start at 223,
  // 237 and 251 and end at 265.
  r.Zones[0] = {5, 8, 3, 250, 32400};
  r.Zones[1] = {-1, -1, 0, 0, 0};
  r.Zones[2] = {9, 24, 0, 0, 0};
  r.SpareValue = 1;
  r.Window = {96, {12, 24, 18, 30}, {12, 25, 6, 0}};
  const QByteArray b = r.toBytes();
  ASSERT_EQ(b.size(), 278);
  EXPECT_EQ(le32(b, 0), 7);
  EXPECT_EQ(le32(b, 4), 0x01020304);
  EXPECT_EQ(le32(b, 8), -2);
  EXPECT_EQ(byteAt(b, 12), 1);
  // A ContentKind of -1 is stored as the single byte 0xFF.
  EXPECT_EQ(byteAt(b, 13), 0xFF);
  EXPECT_EQ(byteAt(b, 14), 2);
  EXPECT_EQ(b.mid(15, 6), QByteArray("a.lag\0", 6));
  EXPECT_EQ(byteAt(b, 115), 'S');
  EXPECT_EQ(le32(b, 215), 3);
  EXPECT_EQ(le32(b, 219), 2);
  EXPECT_EQ(byteAt(b, 223), 5);
  EXPECT_EQ(byteAt(b, 224), 8);
  EXPECT_EQ(le32(b, 225), 3);
  EXPECT_EQ(le32(b, 229), 250);
  EXPECT_EQ(le32(b, 233), 32400);
  // The -1 in each of the second zone's first two fields is kept only as its low byte, 0xFF.
  EXPECT_EQ(byteAt(b, 237), 0xFF);
  EXPECT_EQ(byteAt(b, 238), 0xFF);
  EXPECT_EQ(b.mid(239, 12), QByteArray(12, '\0'));
  EXPECT_EQ(byteAt(b, 251), 9);
  EXPECT_EQ(byteAt(b, 252), 24);
  EXPECT_EQ(b.mid(253, 12), QByteArray(12, '\0'));
  EXPECT_EQ(le32(b, 265), 1);
  EXPECT_EQ(b.mid(269, 9), QByteArray("\x60\x0C\x18\x12\x1E\x0C\x19\x06\x00", 9));
  // Reading the bytes back must give a record equal to the one written, so the layout is
  // symmetric.
  EXPECT_EQ(ScheduleRow::fromBytes(reinterpret_cast<const uint8_t*>(b.constData())), r);
}

// A fixed seed keeps the 200 random records the same on every run. Every one of the 278 bytes must
// survive a read and a write, including bytes after a name's terminator and values no editor would
// produce.
TEST(ScheduleRowTest, AnyRecordReadsAndWritesBackUnchanged) {
  std::mt19937 gen(1234);
  for (int n = 0; n < 200; ++n) {
    QByteArray b(278, '\0');
    for (char& c : b) c = static_cast<char>(gen() & 0xFF);
    const ScheduleRow r = ScheduleRow::fromBytes(reinterpret_cast<const uint8_t*>(b.constData()));
    ASSERT_EQ(r.toBytes(), b);
  }
}

TEST(ScheduleRowTest, ContentNameIsCutToHundredBytesOnACharacterBoundary) {
  ScheduleRow r;
  const QByteArray exact(100, 'n');
  r.setContentNameBytes(exact);
  // A 100-byte name fills its field exactly, so the field holds no terminator of its own.
  EXPECT_EQ(r.contentNameBytes(), exact);  // no terminator inside the field
  EXPECT_EQ(r.toBytes().at(115), '\0');    // the next field ends it

  // This text is 99 single-byte letters and two double-byte characters, 103 bytes in all. Keeping
  // 100 bytes would leave half of the first Korean character at byte 99, so only 99 bytes are kept
  // and the field's byte at 15 + 99 is zero.
  const QByteArray korean = QByteArray(99, 'a') + testenv::cp949("가나");
  r.setContentNameBytes(korean);
  EXPECT_EQ(r.contentNameBytes(), QByteArray(99, 'a'));  // the double-byte character is not split
  EXPECT_EQ(r.toBytes().at(15 + 99), '\0');

  // With 98 letters, the first double-byte character fits exactly into bytes 98 and 99, so it is
  // kept.
  r.setContentNameBytes(QByteArray(98, 'a') + testenv::cp949("가나"));
  EXPECT_EQ(r.contentNameBytes(), QByteArray(98, 'a') + testenv::cp949("가"));

  // The name bytes are stored as given, but the text form drops trailing spaces and tabs.
  r.setContentNameBytes("pic.bmp  \t");
  EXPECT_EQ(r.contentNameText(), "pic.bmp");
}

// The third argument picks one of the vocabulary's lists, and only 1, 2 and 3 are accepted: 0 and
// 4 give -1. A name is found only in its own list and only with the exact letter case; "None" is
// index 23 of list 3 but absent from list 2.
TEST(ScheduleCellsTest, LookupVocabularyIndex) {
  const ScheduleVocabulary v = EnglishVocabulary();
  EXPECT_EQ(LookupVocabularyIndex(v, "Random", 1), -1);
  EXPECT_EQ(LookupVocabularyIndex(v, "Random", 2), 1);
  EXPECT_EQ(LookupVocabularyIndex(v, "ShiftLeft", 3), -1);  // DirType27: beyond the schedule's directions
  EXPECT_EQ(LookupVocabularyIndex(v, "ClearNone", 3), 24);
  EXPECT_EQ(LookupVocabularyIndex(v, "Random", 4), -1);
  EXPECT_EQ(LookupVocabularyIndex(v, "Random", 0), -1);
  EXPECT_EQ(LookupVocabularyIndex(v, "Info.01", 1), 20);
  EXPECT_EQ(LookupVocabularyIndex(v, "Message50", 1), 99);
  EXPECT_EQ(LookupVocabularyIndex(v, "random", 2), -1);  // case matters
  EXPECT_EQ(LookupVocabularyIndex(v, "None", 3), 23);
  EXPECT_EQ(LookupVocabularyIndex(v, "None", 2), -1);
  EXPECT_EQ(LookupVocabularyIndex(v, "XXXX", 2), -1);

  // A default vocabulary has no names, and an empty text must not match an empty name.
  ScheduleVocabulary empty;  // names not loaded yet: an empty cell matches nothing
  EXPECT_EQ(LookupVocabularyIndex(empty, "", 2), -1);
  EXPECT_EQ(LookupVocabularyIndex(empty, "", 3), -1);
}

// Effects 0 to 9 and directions 0 to 24 have names, and values past those show "XXXX". A stored -1
// shows the vocabulary's own "not used" text, which differs between the two built-in languages.
TEST(ScheduleCellsTest, DisplayTextsOfStoredValues) {
  const ScheduleVocabulary v = EnglishVocabulary();
  const ScheduleVocabulary k = KoreanVocabulary();
  EXPECT_EQ(EffectText(v, 0), "NoEffect");
  EXPECT_EQ(EffectText(v, 9), "Test");
  EXPECT_EQ(EffectText(v, 10), "XXXX");
  EXPECT_EQ(EffectText(v, 127), "XXXX");
  EXPECT_EQ(EffectText(v, -1), "None");
  EXPECT_EQ(EffectText(k, -1), QString::fromUtf8("사용 안함"));
  EXPECT_EQ(DirectionText(v, 24), "ClearNone");
  EXPECT_EQ(DirectionText(v, 25), "XXXX");
  EXPECT_EQ(DirectionText(v, -1), "None");
  // Only 0 and 250 carry the Max or Min label with the number in parentheses. Other values up to
  // 255 show as plain numbers, and anything outside 0..255 shows "XXXX".
  EXPECT_EQ(SpeedText(v, 0), "Max(0)");
  EXPECT_EQ(SpeedText(v, 250), "Min(250)");
  EXPECT_EQ(SpeedText(k, 0), QString::fromUtf8("가장빠름(0)"));
  EXPECT_EQ(SpeedText(v, 251), "251");
  EXPECT_EQ(SpeedText(v, 1), "1");
  EXPECT_EQ(SpeedText(v, 256), "XXXX");
  EXPECT_EQ(SpeedText(v, -1), "XXXX");

  // Interval and stay-time texts come from one fixed list of seconds. From 120 up, the minutes or
  // hours are added in parentheses, and a value missing from the list, such as 5 or 32399, gives
  // an empty text.
  const std::vector<std::pair<int32_t, QString>> interval = {
      {0, "0"}, {2, "2"}, {4, "4"}, {8, "8"}, {10, "10"}, {15, "15"}, {20, "20"}, {30, "30"}, {40, "40"},
      {60, "60"}, {90, "90"}, {120, "120(2Min)"}, {180, "180(3Min)"}, {300, "300(5Min)"}, {600, "600(10Min)"},
      {1800, "1800(30Min)"}, {3600, "3600(1Hour)"}, {10800, "10800(3Hour)"}, {18000, "18000(5Hour)"},
      {32400, "32400(9Hour)"}, {5, ""}, {1, ""}, {32399, ""}};
  for (const auto& [seconds, text] : interval) {
    EXPECT_EQ(IntervalText(seconds), text) << seconds;
    EXPECT_EQ(StayTimeText(seconds), text) << seconds;
  }
  // Unlike the interval text, the stay time marks values outside 0..32400 with "XXXX" instead of
  // an empty text.
  EXPECT_EQ(StayTimeText(32401), "XXXX");
  EXPECT_EQ(StayTimeText(-1), "XXXX");

  // Month, day, hour and minute are printed as two digits and the trailing number as three. A
  // month of 200 therefore widens the text by one character past kDisplayWindowTextLength.
  EXPECT_EQ(DisplayWindowText({}), "00/00-00:00 ~ 00/00-00:00_000");
  const QString text = DisplayWindowText({96, {12, 24, 18, 30}, {12, 25, 6, 0}});
  EXPECT_EQ(text, "12/24-18:30 ~ 12/25-06:00_096");
  EXPECT_EQ(text.size(), kDisplayWindowTextLength);
  EXPECT_EQ(DisplayWindowText({255, {200, 1, 2, 3}, {0, 0, 0, 0}}), "200/01-02:03 ~ 00/00-00:00_255");
}

TEST(ScheduleCellsTest, CellTextsParseBack) {
  const ScheduleVocabulary v = EnglishVocabulary();
  struct Case {
    QString text;
    std::optional<int32_t> speed;
    std::optional<int32_t> stay;
  };
  // Speed accepts its Max and Min labels in any letter case, while stay time rejects them but
  // accepts a listed interval label such as "120(2Min)". Stay time also reads a number that stands
  // before "(" followed by junk, as in " 30 (x". Negative numbers parse, and a value past the
  // 32-bit range fails both.
  const std::vector<Case> cases = {
      {"Max(0)", 0, std::nullopt},
      {"MAX(0)", 0, std::nullopt},
      {"Min(250)", 250, std::nullopt},
      {" 15 ", 15, 15},
      {"120(2Min)", std::nullopt, 120},
      {"2", 2, 2},
      {"none", 0, 0},  // the NoEffect text in any letter case counts as 0
      {"XXXX", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"abc(2Min)", std::nullopt, std::nullopt},
      {" 30 (x", std::nullopt, 30},
      {"-3", -3, -3},
      {"2147483648", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseSpeedText(v, c.text), c.speed) << c.text.toStdString();
    EXPECT_EQ(ParseStayTimeText(v, c.text), c.stay) << c.text.toStdString();
  }
  // A language file that leaves the Max and Min texts empty does not make every speed 0.
  ScheduleVocabulary bare = v;
  // With empty labels, an empty Max text must not be taken as a prefix of every cell, which would
  // make each speed 0.
  bare.MaxSpeedText.clear();
  bare.MinSpeedText.clear();
  EXPECT_EQ(ParseSpeedText(bare, "15"), 15);
}

TEST(ScheduleCellsTest, DisplayWindowParse) {
  EXPECT_EQ(ParseDisplayWindowText("00/00-00:00 ~ 00/00-00:00_000"), DisplayWindow{});
  // The parsed window is written into a record to check that it produces the same nine bytes the
  // layout test expects.
  const DisplayWindow w = ParseDisplayWindowText("12/24-18:30 ~ 12/25-06:00_096");
  EXPECT_EQ(w, (DisplayWindow{96, {12, 24, 18, 30}, {12, 25, 6, 0}}));
  ScheduleRow r;
  r.Window = w;
  EXPECT_EQ(r.toBytes().mid(269, 9), QByteArray("\x60\x0C\x18\x12\x1E\x0C\x19\x06\x00", 9));
  // One-digit fields fail the parse: nine zero bytes.
  EXPECT_EQ(ParseDisplayWindowText("3/1-9:00 ~ 3/31-18:00_000"), DisplayWindow{});
  EXPECT_EQ(ParseDisplayWindowText(""), DisplayWindow{});
  EXPECT_EQ(ParseDisplayWindowText("12/24-18:30 ~ 12/25-06:00_0x6"), DisplayWindow{});
  // Text that is not in the fixed two-digit form, including non-ASCII text, yields an all-zero
  // window instead of a partial one.
  EXPECT_EQ(ParseDisplayWindowText(QString::fromUtf8("가")), DisplayWindow{});
  // Values are stored as their low byte.
  EXPECT_EQ(ParseDisplayWindowText("12/24-18:30 ~ 12/25-06:00_300").OffDays, 300 & 0xFF);
}

// The kind names give kinds 20 to 24 for information, 25 to 49 for measures and 50 to 99 for
// messages. Other names fall back to the file extension: bmp and jpg give 3, lag 0, mid 1, ovl and
// orvel 4, and anything else or no extension -1. Extensions ignore letter case.
TEST(ScheduleCellsTest, ContentKindRule) {
  const ContentKindRecognizer rule(EnglishVocabulary());
  const std::vector<std::pair<QString, int>> cases = {
      {"Info.01-", 20},
      {"Info.05-back.bzp", 24},
      {"Info.01-x.lag", 20},  // the kind-name prefix wins over the extension
      {"Measure01-x.bmp", 25},
      {"Measure25-", 49},
      {"Message01", 50},
      {"message01", 50},  // message names ignore letter case
      {"MESSAGE50 extra", 99},
      {"Info.01", -1},  // information needs its "-"
      {"info.01-x.bmp", 3},  // and its exact case
      {"a.bmp", 3},
      {"A.JPG", 3},
      {"t.lag", 0},
      {"t.Mid", 1},
      {"v.ovl", 4},
      {"v.ORVEL", 4},
      {"s.sml", -1},
      {"Spare01-p.bmp", 3},  // spare kinds are found by their extension
      {"noext", -1},
      {"dir.x/name", -1},
      {" ", -1},
      {"", -1},
  };
  for (const auto& [text, kind] : cases) EXPECT_EQ(rule.kindOf(text), kind) << text.toStdString();

  // For a prefixed name, recognize also returns the file name that follows the "-".
  const auto match = rule.recognize("Info.02-back.bzp");
  EXPECT_EQ(match.Kind, 21);
  EXPECT_EQ(match.FileAfterPrefix, "back.bzp");

  const ContentKindRecognizer korean(KoreanVocabulary());
  EXPECT_EQ(korean.kindOf(QString::fromUtf8("정보문구01-")), 20);
  EXPECT_EQ(korean.kindOf(QString::fromUtf8("일반문구02")), 51);
  EXPECT_EQ(korean.kindOf(QString::fromUtf8("그림.bmp")), 3);
}

// A schedule keeps the kind names of the language it was made in: the kinds are known by the
// names of the language in use and by those of both built-in languages, in that order.
TEST(ScheduleCellsTest, ContentKindRuleInEveryLanguage) {
  // A user's language file can rename kinds; the names of the language in use are tried before
  // those of both built-in languages.
  ScheduleVocabulary own = KoreanVocabulary();  // a user's language file with names of its own
  own.FileTypeNames[20] = QString::fromUtf8("시각");
  // Giving kind 21 the English name of kind 20 makes "Info.01-" resolve to 21, because the
  // language in use is checked first.
  own.FileTypeNames[21] = "Info.01";  // the language in use decides where its names match
  own.FileTypeNames[25] = "Temp";
  own.FileTypeNames[50] = "Notice";
  struct Case {
    const char* vocabulary;
    ScheduleVocabulary words;
    const char* text;
    int kind;
    const char* file;  // FileAfterPrefix
  };
  // FileAfterPrefix is filled only by the information and measure prefixes; message matches and
  // extension matches leave it empty.
  const Case cases[] = {
      {"Korean", KoreanVocabulary(), "Info.01-", 20, ""},
      {"Korean", KoreanVocabulary(), "Info.02-clock.bmp", 21, "clock.bmp"},
      {"Korean", KoreanVocabulary(), "Info.05-sky.bzp", 24, "sky.bzp"},
      {"Korean", KoreanVocabulary(), "Measure01-m.jpg", 25, "m.jpg"},
      {"Korean", KoreanVocabulary(), "Measure25-", 49, ""},
      {"Korean", KoreanVocabulary(), "Message01", 50, ""},
      {"Korean", KoreanVocabulary(), "message50", 99, ""},
      {"Korean", KoreanVocabulary(), "Info.01", -1, ""},  // information needs its "-"
      {"Korean", KoreanVocabulary(), "info.01-x.bmp", 3, ""},  // and its exact case
      {"Korean", KoreanVocabulary(), "Spare01-p.bmp", 3, ""},
      {"Korean", KoreanVocabulary(), "Time-", -1, ""},
      {"English", EnglishVocabulary(), "정보문구01-", 20, ""},
      {"English", EnglishVocabulary(), "정보문구03-back.bzp", 22, "back.bzp"},
      {"English", EnglishVocabulary(), "측정문구02-온도.bmp", 26, "온도.bmp"},
      {"English", EnglishVocabulary(), "일반문구05", 54, ""},
      {"English", EnglishVocabulary(), "정보문구01", -1, ""},
      {"English", EnglishVocabulary(), "그림.bmp", 3, ""},
      // A built-in language not in use names a message kind only by the whole text (letter
      // case and trailing blanks aside); the language in use by a prefix.
      {"Korean", KoreanVocabulary(), "Message05 sale.bmp", 3, ""},
      {"Korean", KoreanVocabulary(), "message12.bmp", 3, ""},
      {"Korean", KoreanVocabulary(), "MESSAGE12  ", 61, ""},
      {"Korean", KoreanVocabulary(), "Message05-x.jpg", 3, ""},
      {"Korean", KoreanVocabulary(), "일반문구03 배너.bmp", 52, ""},
      {"English", EnglishVocabulary(), "일반문구03 배너.bmp", 3, ""},
      {"English", EnglishVocabulary(), "일반문구03 ", 52, ""},
      {"English", EnglishVocabulary(), "message12.bmp", 61, ""},
      {"own", own, "시각-", 20, ""},
      {"own", own, "시각-p.bmp", 20, "p.bmp"},
      {"own", own, "정보문구01-", 20, ""},
      {"own", own, "Info.01-", 21, ""},  // the user's name of kind 21, not the English name of 20
      {"own", own, "Info.02-", 21, ""},
      {"own", own, "Temp-t.bmp", 25, "t.bmp"},
      {"own", own, "Measure01-t.bmp", 25, "t.bmp"},
      {"own", own, "notice", 50, ""},
      {"own", own, "Message01", 50, ""},
      {"own", own, "일반문구01", 50, ""},
      {"own", own, "Notice board.bmp", 50, ""},
      {"own", own, "일반문구01 x.bmp", 3, ""},
      {"own", own, "Message01 x.bmp", 3, ""},
      // The information names keep their prefix in every language.
      {"own", own, "Info.03-p.bmp", 22, "p.bmp"},
  };
  for (const Case& c : cases) {
    const ContentKindRecognizer rule(c.words);
    // Each text goes through the platform's ANSI encoding first, the same form a stored name has.
    const auto match = rule.recognize(AnsiText::encode(QString::fromUtf8(c.text)).value());
    EXPECT_EQ(match.Kind, c.kind) << c.vocabulary << " " << c.text;
    EXPECT_EQ(match.FileAfterPrefix, QString::fromUtf8(c.file)) << c.vocabulary << " " << c.text;
  }
}

// A kind name left empty must not turn a bare "-" into an information prefix, so "-x.bmp" still
// falls back to its extension.
TEST(ScheduleCellsTest, EmptyOrBlankPaddedKindNames) {
  ScheduleVocabulary v = EnglishVocabulary();
  v.FileTypeNames[20] = "";   // a language file that leaves a kind name empty
  v.FileTypeNames[50] = "";
  // Trailing blanks in a kind name are dropped both for matching and in the displayed name.
  v.FileTypeNames[21] = "Info.02  ";  // cells show kind names without trailing blanks
  const ContentKindRecognizer rule(v);
  EXPECT_EQ(rule.kindOf("-x.bmp"), 3);
  EXPECT_EQ(rule.kindOf("pic.bmp"), 3);
  EXPECT_EQ(rule.kindOf("Info.02-"), 21);
  EXPECT_EQ(KindNameText(v, 21), "Info.02");
}

}  // namespace

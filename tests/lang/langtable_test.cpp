// Walks the whole text table: sections, slots, keys, texts.
#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include <map>

#include "lang/langtexts.h"
#include "platform/ansitext.h"
#include "printers.h"

namespace {

// One section's expected shape: the span of slots its keys own and the number of distinct keys.
struct SectionShape {
  const char* name;
  int firstSlot;
  int lastSlot;
  int keys;
};

// The sections in reading order, with their slots and their number of keys.
const SectionShape kSections[] = {
    {"MainMenu", 0, 37, 37},
    {"MainButton", 38, 83, 46},
    {"FormComport", 84, 108, 25},
    {"FormControl", 109, 132, 24},
    {"FormDDaySeting", 133, 136, 4},
    {"FormEntSet", 137, 208, 72},
    {"FormPLCSet", 209, 216, 8},
    {"FormServerDataTime", 217, 229, 13},
    {"FormLog", 230, 235, 6},
    {"FormMessageInfo", 236, 252, 17},
    {"FormOnOffTime", 253, 267, 15},
    {"FormSignSeting", 268, 272, 5},
    {"FormEtcSeting", 273, 286, 14},
    {"FormSignInput", 287, 295, 9},
    {"FormText", 296, 324, 29},
    {"FormTransfer", 325, 329, 5},
    {"FormTransferOption", 330, 334, 5},
    {"FormUserSet", 335, 360, 26},
    {"FormAbout", 361, 380, 19},
    {"FormTimeSet", 381, 397, 17},
    {"QIRAImage", 398, 401, 4},
    {"FormGroupName", 402, 406, 5},
    {"FormFont", 407, 414, 8},
    {"FormQIRASetup", 415, 423, 9},
    {"FormTempSetup", 424, 433, 10},
    {"FormQIRAType", 434, 441, 8},
    {"Message", 442, 712, 221},
    {"MainGrid", 713, 732, 20},
    {"FileType", FileTypeEntry(1), FileTypeEntry(100), 100},
    {"Effect", 733, 793, 61},
    {"Hint", 794, 822, 29},
};

// The keys whose default-file text differs from the reader's built-in text.
struct Difference {
  // One known difference between the built-in text and the text written to the default file, for
  // one set and key.
  LangSet set;
  const char* key;
  const char* builtIn;
  const char* written;
};
const Difference kDifferences[] = {
    {LangSet::Korean, "MenuFormat", "표시문구작성", "표시파일작성"},
    {LangSet::Korean, "FormEntSetLabel23", "6.2. 문자코드", "6.2.문구글자코드"},
    {LangSet::Korean, "FormMessageLabel15", "세번째 문구데이터", "세번째 문구"},
    {LangSet::Korean, "FormTextLabel5", "화면종류", "화면종류 :"},
    {LangSet::Korean, "FormTransferOptionCaption", "전송 파일 선택 창", "전송 옵션 창"},
    {LangSet::Korean, "Message67", "QIRA 표시목록 및 이미지 전송 [수신: OK]", "Schedule List"},
    {LangSet::Korean, "LogMessage26", "QIRA Screen Size Setting", "Sign Board Size Setting"},
    {LangSet::Korean, "LogMessage27", "QIRA Reset", "System Reset"},
    {LangSet::Korean, "FormMainGrid13", "서버파일 경로", "서버파일 저장경로"},
    {LangSet::English, "MenuMultiSet", "Setup Board", "Board Setup"},
    {LangSet::English, "MenuSignMulti", "Setup QIRA", "QIRA Setu"},
    {LangSet::English, "MenuQIRAImage", "QIRA book list", "Trans.QIRAImage"},
    {LangSet::English, "CBSignBoard", "QIRA Select :", "Sign Select :"},
    {LangSet::English, "FormEntSetLabel6", "4.2.Display Control", "4.2.Displays Control"},
    {LangSet::English, "FormEntSetLabel15", "10.Display Time", "10.Dsplay Time"},
    {LangSet::English, "FormSignSetingcbProgram", "Only Set Program", "Only Setup Program"},
    {LangSet::English, "FormEtcSetingInforCaption", "Setup Display System Infor.", "Setup Display System Info."},
    {LangSet::English, "FormTimeSetCaption", "Information Text Format Set - Time, D-Day, Temperature, Humidity",
     "Information Text Forma Set - Time, D-Day, Temperature, Humidity"},
    {LangSet::English, "FormTimeSetLabel10", "Analog Clock :", "Analog Clock Type :"},
    {LangSet::English, "Message45", "Conneted", "Connected"},
    {LangSet::English, "Message47", "Not conneted", "Not connected"},
    {LangSet::English, "LogMessage20", "Brightness Manual Mode", "Brightness Menual Mode"},
    {LangSet::English, "LogMessage26", "Setting  QIRA Screen Size", "Setting Sign Board Size"},
    {LangSet::English, "LogMessage27", "Reset QIRA", "Reset System"},
};

// Only entries with a built-in text in the given set count, in table order; Korean has none for
// FormPLCSet.
std::vector<const LangEntry*> rowsOf(LangSet set) {
  std::vector<const LangEntry*> rows;
  for (const LangEntry& e : LangEntries())
    if (e.builtIn(set)) rows.push_back(&e);
  return rows;
}

const char* setName(LangSet set) { return set == LangSet::Korean ? "Korean" : "English"; }

// Each test runs once per set, named by setName.
class LangTableTest : public testing::TestWithParam<LangSet> {};

TEST_P(LangTableTest, SectionsSlotsAndKeys) {
  const LangSet set = GetParam();
  const auto rows = rowsOf(set);

  // Sections follow each other in reading order, each in one run.
  QStringList order;
  // A section is added again whenever it follows a different one, so a section split into two runs
  // would appear twice and fail the comparison.
  for (const LangEntry* e : rows)
    if (order.isEmpty() || order.last() != e->section) order << e->section;
  QStringList expected;
  for (const SectionShape& s : kSections)
    if (set == LangSet::English || QLatin1String(s.name) != "FormPLCSet") expected << s.name;
  EXPECT_EQ(order, expected);

  for (const SectionShape& s : kSections) {
    if (set == LangSet::Korean && QLatin1String(s.name) == "FormPLCSet") continue;
    QSet<QString> keys;
    QSet<int> owned;
    for (const LangEntry* e : rows) {
      if (QLatin1String(e->section) != s.name) continue;
      keys.insert(QString::fromLatin1(e->key));
      owned.insert(e->slot);
    }
    EXPECT_EQ(keys.size(), s.keys) << s.name;
    // The lowest and highest owned slots must match the table. Inside that span, a slot may lack
    // an owner only if LangSlot::IsUnowned says so; MainMenu, for example, spans 38 slots with 37
    // keys.
    EXPECT_EQ(*std::min_element(owned.begin(), owned.end()), s.firstSlot) << s.name;
    EXPECT_EQ(*std::max_element(owned.begin(), owned.end()), s.lastSlot) << s.name;
    for (int slot = s.firstSlot; slot <= s.lastSlot; ++slot)
      EXPECT_EQ(owned.contains(slot), !LangSlot::IsUnowned(slot)) << s.name << " slot " << slot;
  }
  // 863 entries in the Korean set, 871 in the English one, each over 763 or 771 owned.
  QSet<int> owned;
  // File-type entries are left out; the 8 more owned slots in English match FormPLCSet's 8 keys.
  for (const LangEntry* e : rows)
    if (!e->isFileType()) owned.insert(e->slot);
  EXPECT_EQ(owned.size(), set == LangSet::Korean ? 763 : 771);
}

TEST_P(LangTableTest, KeysAreUniqueExceptTheRepeatedOne) {
  const LangSet set = GetParam();
  std::map<QString, std::vector<const LangEntry*>> byKey;
  // Keys are trimmed and lowered first, so two keys that differ only in case or spacing count as
  // one repeated key.
  for (const LangEntry* e : rowsOf(set)) byKey[QString::fromLatin1(e->key).trimmed().toLower()].push_back(e);
  for (const auto& [key, entries] : byKey) {
    // The one allowed repeat in Korean: two adjacent entries with equal Korean text.
    if (set == LangSet::Korean && key == "formtimesetcbline1") {
      ASSERT_EQ(entries.size(), 2u);
      EXPECT_STREQ(entries[0]->korean, entries[1]->korean);
      EXPECT_EQ(entries[0] + 1, entries[1]);  // written twice in a row
    } else {
      EXPECT_EQ(entries.size(), 1u) << key.toStdString();
    }
  }
  // The distinct keys number 863 in Korean and 871 in English.
  EXPECT_EQ(byKey.size(), set == LangSet::Korean ? 863u : 871u);

  // Every key names its slot; the board-model keys belong to one set each.
  for (const LangEntry* e : rowsOf(set))
    EXPECT_EQ(LangSlotOf(QString::fromLatin1(e->key)), e->isFileType() ? -1 : e->slot) << e->key;
  const char* boardModelKey = set == LangSet::Korean ? "FormQIRATypeButton1" : "FormQIRATypeRadioButton1";
  EXPECT_TRUE(byKey.count(QString(boardModelKey).toLower()));
}

TEST_P(LangTableTest, WritesOfTheDefaultFile) {
  const LangSet set = GetParam();
  int writes = 0;
  for (const LangEntry* e : rowsOf(set)) {
    // Only FileType and FormPLCSet entries may be left out of the default file.
    if (!e->isWritten()) {
      EXPECT_TRUE(QLatin1String(e->section) == "FileType" || QLatin1String(e->section) == "FormPLCSet");
      continue;
    }
    ++writes;
    const QString builtIn = QString::fromUtf8(e->builtIn(set));
    const QString written = QString::fromUtf8(e->written(set));
    // Equal texts need no listing; any other must match a row of kDifferences exactly.
    if (builtIn == written) continue;
    const auto d = std::find_if(std::begin(kDifferences), std::end(kDifferences), [&](const Difference& x) {
      return x.set == set && QLatin1String(x.key) == e->key;
    });
    ASSERT_NE(d, std::end(kDifferences)) << setName(set) << " " << e->key << " differs";
    EXPECT_EQ(builtIn, QString::fromUtf8(d->builtIn));
    EXPECT_EQ(written, QString::fromUtf8(d->written));
  }
  EXPECT_EQ(writes, set == LangSet::Korean ? 764 : 763);
  // The reverse check ensures every listed difference still exists in the table with both texts as
  // listed.
  for (const Difference& d : kDifferences) {
    if (d.set != set) continue;
    const int slot = LangSlotOf(d.key);
    const auto row = std::find_if(LangEntries().begin(), LangEntries().end(),
                                  [&](const LangEntry& e) { return e.slot == slot && e.builtIn(set); });
    ASSERT_NE(row, LangEntries().end()) << d.key;
    EXPECT_STREQ(row->builtIn(set), d.builtIn);
    EXPECT_STREQ(row->written(set), d.written);
  }
}

TEST_P(LangTableTest, EveryTextFitsCodePage949) {
  const LangSet set = GetParam();
  for (const LangEntry* e : rowsOf(set)) {
    for (const char* text : {e->builtIn(set), e->written(set)}) {
      const QString s = QString::fromUtf8(text);
      // Each text must be representable in the ANSI code page, decode back unchanged, and encode
      // to at most 2047 bytes.
      EXPECT_TRUE(AnsiText::representable(s)) << e->key;
      EXPECT_EQ(AnsiText::decode(AnsiText::encode(s).value_or(QByteArray())), s) << e->key;
      EXPECT_LE(AnsiText::encode(s).value_or(QByteArray()).size(), 2047) << e->key;
      // English texts must be pure ASCII, with Message94 the one exception.
      if (set == LangSet::English && QLatin1String(e->key) != "Message94") {
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; })) << e->key;
      }
    }
  }
}

TEST_P(LangTableTest, ScreenKindNamesDiffer) {
  const LangSet set = GetParam();
  QSet<QString> names;
  for (int k = 1; k <= 6; ++k) {
    // The six screen-kind names must all differ in the written text.
    const int slot = LangSlotOf(QStringLiteral("FormTextFormItem%1").arg(k));
    for (const LangEntry* e : rowsOf(set))
      if (e->slot == slot) names.insert(QString::fromUtf8(e->written(set)));
  }
  EXPECT_EQ(names.size(), 6);
}

// The name function gives each instance a readable suffix, Korean or English.
INSTANTIATE_TEST_SUITE_P(BothSets, LangTableTest, testing::Values(LangSet::Korean, LangSet::English),
                         [](const testing::TestParamInfo<LangSet>& info) { return setName(info.param); });

// The keys listed here must have empty texts, built-in and written, in both sets, and every other
// text must be non-empty.
TEST(LangTable, EmptyKeysOfBothSets) {
  QStringList keys;
  for (int n = 31; n <= 41; ++n) keys << QStringLiteral("FormEntSetLabel%1").arg(n);
  for (int n = 8; n <= 10; ++n) keys << QStringLiteral("FormAbouttsFolderLabel%1").arg(n);
  for (int n = 17; n <= 20; ++n) keys << QStringLiteral("MessageButton%1").arg(n);
  for (int n = 84; n <= 92; ++n) keys << QStringLiteral("Message%1").arg(n);
  for (int n = 95; n <= 100; ++n) keys << QStringLiteral("Message%1").arg(n);
  for (int n = 71; n <= 100; ++n) keys << QStringLiteral("LogMessage%1").arg(n);
  for (int n = 17; n <= 20; ++n) keys << QStringLiteral("FormMainGrid%1").arg(n);
  for (int n = 11; n <= 20; ++n) keys << QStringLiteral("EffectType%1").arg(n);
  keys << "DirType40";
  QSet<int> emptySlots;
  for (const QString& k : keys) emptySlots.insert(LangSlotOf(k));
  // Every listed key must resolve to a slot; -1 would mean a key the table does not know.
  EXPECT_FALSE(emptySlots.contains(-1));
  for (const LangEntry& e : LangEntries()) {
    const bool empty = emptySlots.contains(e.slot);
    for (LangSet set : {LangSet::Korean, LangSet::English}) {
      if (!e.builtIn(set)) continue;
      // FormTransferOptionLabel2 is empty only in the English set.
      const bool englishOnlyEmpty = set == LangSet::English && QLatin1String(e.key) == "FormTransferOptionLabel2";
      EXPECT_EQ(QByteArray(e.builtIn(set)).isEmpty(), empty || englishOnlyEmpty) << setName(set) << " " << e.key;
      EXPECT_EQ(QByteArray(e.written(set)).isEmpty(), empty || englishOnlyEmpty) << setName(set) << " " << e.key;
    }
  }
}

}  // namespace

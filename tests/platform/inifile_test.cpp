/*
 * Checks an INI reader and writer that follows profile-file rules: section and key names match
 * without case and are trimmed, the first of duplicate sections and keys wins, one pair of
 * matching quotes is stripped, values are capped in bytes and text is held in code page 949. Each
 * fixture test writes bytes into the program folder and builds an IniFile from that path, then
 * reads it or changes it in memory. Changes reach disk only through save, and toBytes shows what
 * save writes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/inifile.h"
#include "support/testenv.h"

using testenv::cp949;

namespace {

class IniFileTest : public testenv::ProgramFolderTest {
 protected:
  // The file is written before the IniFile is built, so readRaw needs no other call first.
  IniFile load(const QByteArray& bytes) {
    writeFile("t.ini", bytes);
    return IniFile(path("t.ini"));
  }
};

struct ReadCase {
  const char* name;
  QByteArray file;
  const char* section;
  const char* key;
  // std::nullopt means the key is absent; an empty QByteArray means the key is present with no
  // value.
  std::optional<QByteArray> expected;
};

TEST_F(IniFileTest, ReadsByProfileRules) {
  const QByteArray file =
      "; comment\r\n"
      "[Main]\r\n"
      "  PortUse1 =  COM4  \r\n"
      "Quoted=\"  spaced  \"\r\n"
      "Single='x'\r\n"
      "Half=\"open\r\n"
      "Empty=\r\n"
      "Dup=first\r\n"
      "dup=second\n"
      "NoEquals\r\n"
      "[main]\r\n"
      "Later=ignored because the first section wins\r\n"
      "[ Other ]\n"
      "Key=v\n";
  IniFile ini = load(file);
  const std::vector<ReadCase> cases = {
      {"case-insensitive section and key, trimmed", {}, "MAIN", "portuse1", QByteArray("COM4")},
      {"one pair of quotes removed", {}, "Main", "Quoted", QByteArray("  spaced  ")},
      {"single quotes too", {}, "Main", "Single", QByteArray("x")},
      {"unbalanced quote kept", {}, "Main", "Half", QByteArray("\"open")},
      {"empty value is present", {}, "Main", "Empty", QByteArray("")},
      {"first duplicate key wins", {}, "Main", "DUP", QByteArray("first")},
      {"line without = is no key", {}, "Main", "NoEquals", std::nullopt},
      {"duplicate section: first wins", {}, "Main", "Later", std::nullopt},
      {"blanks inside brackets trimmed", {}, "other", "key", QByteArray("v")},
      {"absent section", {}, "None", "Key", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ini.readRaw(c.section, c.key), c.expected) << c.name;
  }
  // The asked section and key are trimmed too, so " Main " and "PortUse1 " still find the entry.
  EXPECT_EQ(ini.readString(" Main ", "PortUse1 ", "def"), "COM4") << "asked names are trimmed too";
  EXPECT_EQ(ini.readString("Main", "Missing", "def"), "def");
  // A present empty value wins over the default, unlike the missing key on the line above.
  EXPECT_EQ(ini.readString("Main", "Empty", "def"), "");
}

TEST(IniFileParse, IntegersAsTheProfileReaderTakesThem) {
  // Hex comes as 0x, 0X or $ and wraps in 32 bits, so $FFFFFFFF gives -1, while decimal beyond the
  // int range such as 2147483648 is refused. Blanks around the text are trimmed, but trailing
  // letters, a bare 0x or a decimal point make it no integer.
  const std::vector<std::pair<const char*, std::optional<int>>> cases = {
      {"5000", 5000},       {"-1", -1},        {"+7", 7},           {"0x1388", 5000}, {"0X1388", 5000},
      {"$1388", 5000},      {"$FFFFFFFF", -1}, {"-$10", -16},       {"", std::nullopt}, {"abc", std::nullopt},
      {"12abc", std::nullopt}, {"0x", std::nullopt}, {"2147483647", 2147483647}, {"2147483648", std::nullopt},
      {"-2147483648", INT32_MIN}, {"  42 ", 42},  {"1.5", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(IniFile::parseInteger(text), expected) << text;
}

TEST_F(IniFileTest, RewriteKeepsLinesAndOrderAndAppendsNewKeys) {
  IniFile ini = load(
      "[USER]\r\n"
      "flagmulticomm = 1\r\n"
      "Unknown=keep me\r\n"
      "\r\n"
      "[Custom]\n"
      "x=1\n");
  // A rewritten line loses the blanks around the equals sign, so "flagmulticomm = 1" becomes
  // "flagmulticomm=2".
  ini.writeInteger("User", "FlagMultiComm", 2);   // rewritten in place, file spelling kept
  ini.writeInteger("USER", "Unknown", 0);         // any key can be rewritten in place
  // The new key goes before the blank line that ends the section, not after it.
  ini.writeInteger("USER", "NewKey", 3);          // appended after the last non-blank line
  ini.writeRaw("Main", "PortUse1", "COM1");       // new section at the end
  ini.writeInteger("Custom", "x", 1);             // unchanged value keeps its bytes
  // Every line comes out ending in CRLF, including the [Custom] lines that were read with bare LF.
  EXPECT_EQ(ini.toBytes(),
            "[USER]\r\n"
            "flagmulticomm=2\r\n"
            "Unknown=0\r\n"
            "NewKey=3\r\n"
            "\r\n"
            "[Custom]\r\n"
            "x=1\r\n"
            "[Main]\r\n"
            "PortUse1=COM1\r\n");
}

TEST_F(IniFileTest, UnchangedQuotedValueKeepsItsBytes) {
  IniFile ini = load("[Main]\r\nIPAddress = \"10.0.0.1\"\r\n");
  // Writing the value that reading yields, without its quotes, counts as no change, so the blanks
  // and quotes stay.
  ini.writeString("Main", "IPAddress", "10.0.0.1");
  EXPECT_EQ(ini.toBytes(), "[Main]\r\nIPAddress = \"10.0.0.1\"\r\n");
}

TEST_F(IniFileTest, ValuesAreCappedAt2047BytesOnACharacterBoundary) {
  // 2046 ASCII bytes followed by a two-byte Hangul character: the character would cross the cap.
  const QByteArray value = QByteArray(2046, 'a') + cp949("한") + "tail";
  IniFile ini = load("[S]\r\nK=" + value + "\r\n");
  // 2046 bytes plus the two-byte character would be 2048, one over the cap, so the whole character
  // and everything after it is dropped.
  EXPECT_EQ(ini.readRaw("S", "K")->size(), 2046);
  IniFile fresh(path("new.ini"));
  fresh.writeRaw("S", "K", QByteArray(3000, 'b'));
  // Writes are capped the same way: 3000 single-byte characters are stored as exactly
  // kMaxValueBytes.
  EXPECT_EQ(fresh.readRaw("S", "K")->size(), IniFile::kMaxValueBytes);
}

TEST_F(IniFileTest, TextIsCodePage949) {
  IniFile ini(path("k.ini"));
  ASSERT_TRUE(ini.writeString("Group", "GroupName1", QString::fromUtf8("동관")));
  ASSERT_TRUE(ini.save());
  // Saving to a path with no file creates it, holding the section header and key with CRLF
  // endings.
  EXPECT_EQ(readFile("k.ini"), "[Group]\r\nGroupName1=" + cp949("동관") + "\r\n");
  EXPECT_EQ(IniFile(path("k.ini")).readString("group", "groupname1", ""), QString::fromUtf8("동관"));
  QString error;
  // A character with no code page 949 form makes writeString fail with a message and leaves the
  // key unwritten.
  EXPECT_FALSE(ini.writeString("Group", "GroupName2", QString::fromUtf8("emoji 😀"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(ini.keyExists("Group", "GroupName2"));
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFileWhole) {
  writeFile("ro/t.ini", "[A]\r\nk=old\r\n");
  IniFile ini(path("ro/t.ini"));
  ini.writeRaw("A", "k", "new");
  // With owner read and execute only, the folder can be listed but no file can be created in it.
  QFile::setPermissions(path("ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  QString error;
  const bool saved = ini.save(&error);
  // Permissions are put back before any skip or check, so the temporary folder can still be
  // removed.
  QFile::setPermissions(path("ro"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (saved) GTEST_SKIP() << "running with permissions that ignore a read-only folder";
  EXPECT_TRUE(error.contains("Unable to write to")) << error.toStdString();
  EXPECT_EQ(readFile("ro/t.ini"), "[A]\r\nk=old\r\n");
}

TEST_F(IniFileTest, CreateEmptyFileIfMissing) {
  CreateEmptyFileIfMissing(path("e.ini"));
  EXPECT_TRUE(QFileInfo::exists(path("e.ini")));
  EXPECT_EQ(QFileInfo(path("e.ini")).size(), 0);
  writeFile("f.ini", "x");
  CreateEmptyFileIfMissing(path("f.ini"));
  // A file that already exists keeps its contents.
  EXPECT_EQ(readFile("f.ini"), "x");
}

}  // namespace

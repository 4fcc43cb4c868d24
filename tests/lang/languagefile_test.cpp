/*
 * Checks the default language files that WriteDefaultLanguageFile produces and how
 * ReadLanguageTexts fills the text table and the file-type names. LanguageFileTest runs in a fresh
 * program folder where only Sys exists, so each test sees the writer create Sys/lang and the
 * ov_<name>.ini file itself. The writing tests compare the bytes of the written files against
 * fixed lines, section order and key counts. LanguageReadTest writes an ini file, reads it through
 * IniFile, and then checks slots in a table that keeps its contents from one read to the next
 * within a test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "lang/languagefile.h"
#include "platform/ansitext.h"
#include "platform/inifile.h"
#include "support/testenv.h"
#include "printers.h"

using testenv::cp949;

namespace {

// The 29 section names in the order both default files must write them. sectionsOf output is
// compared against this list as a whole, so any added, missing or reordered section fails.
const QStringList kSectionOrder = {
    "MainMenu",      "MainButton",  "FormComport",    "FormControl",        "FormDDaySeting", "FormEntSet",
    "FormServerDataTime", "FormLog", "FormMessageInfo", "FormOnOffTime",    "FormSignSeting", "FormEtcSeting",
    "FormSignInput", "FormText",    "FormTransfer",   "FormTransferOption", "FormUserSet",    "FormAbout",
    "FormTimeSet",   "QIRAImage",   "FormGroupName",  "FormFont",           "FormQIRASetup",  "FormTempSetup",
    "FormQIRAType",  "Message",     "MainGrid",       "Effect",             "Hint"};

// One expected key=value line. The key is raw ASCII and can keep a trailing blank; the text is
// encoded to CP949 before it is compared with the file bytes.
struct FileLine {
  const char* key;
  const char* text;  // UTF-8
};

// Lines of the default files as the program's texts fix them: blanks, padding and spelling.
const FileLine kKoreanLines[] = {
    {"MenuOption", "환경설정"},
    {"MenuShow", "보    기"},
    {"MenuFormat", "표시파일작성"},
    {"MenuAbout", "오벨캄 정보"},
    {"MenuQIRADownload", "QIRA펌웨어업그레이드"},
    {"BtnSpeedButtonSchTransfer ", "QIRA 업로드"},
    {"CBSignBoard", "전광판 선택 :"},
    {"FormMainCaption", "오벨캄 - 3Color"},
    {"FormMainLabel3", " - 기  본  형       :"},
    {"FormMainLabel4", " - SD메모리      :"},
    {"FormMainLabel7", " - OVL파일        :"},
    {"MessageCaption", "메세지 창"},
    {"MessageButton04", "확인"},
    {"MessageButton17", ""},
    {"Message01", "표시목록을 저장하겠습니까?"},
    {"Message51", "올바른 값을 입력하십시오.(1 ~ 365)"},
    {"Message60", "QIRA 사양 요청 [수신:"},
    {"Message67", "Schedule List"},
    {"Message84", ""},
    {"LogMessage07", "Power On [OK]"},
    {"LogMessage26", "Sign Board Size Setting"},
    {"LogMessage27", "System Reset"},
    {"LogMessage42", "QIRA Schedule List Read ["},
    {"LogMessage45", "["},
    {"LogMessage69", "Transmission Fail Count :"},
    {"LogMessage100", ""},
    {"FormMainGrid13", "서버파일 저장경로"},
    {"FormMainGrid20", ""},
    {"NoEffect", "사용 안함"},
    {"EffectType9", "스  크  롤"},
    {"EffectType20", ""},
    {"DirType2", "위     로"},
    {"DirType3", "아 래 로"},
    {"DirType24", "효과 없음"},
    {"DirType39", "반전깜빡이기"},
    {"DirType40", ""},
    // dialogs
    {"FormComportLabel1", "통신 포트 설정   :"},
    {"FormComportLabel6", "Port             :"},
    {"FormComportDivLabel6", "분할 화면 주소1  : QIRA0"},
    {"FormControlrgCDSR", "CDS(조도센서)측정값"},
    {"FormEntSetLabel19", "UserFont(Hex)"},
    {"FormEntSetLabel23", "6.2.문구글자코드"},
    {"FormEntSetLabel31", ""},
    {"FormEntSetLabel41", ""},
    {"FormEntEffect24", "세로|가로방향"},
    {"FormServerDataTimeLabel2", "화면선택:"},
    {"FormLogLabel2", "일간..."},
    {"FormMessageInfocbInfo", "번 정보"},
    {"FormMessageLabel15", "세번째 문구"},
    {"FormSignSetinggbDispType", "LED모듈표시방식(QIRA110만적용됨)"},
    {"FormSignInputLabel2", "전광판 주소      :"},
    {"FormSignInputLabel4", "전광판 내용   :"},
    {"FormTextMenuFile", "파 일"},
    {"FormTextLabel5", "화면종류 :"},
    {"FormTextFormItem4", "글자|글자|글자"},
    {"FormTransferOptionCaption", "전송 옵션 창"},
    {"FormTransferOptionLabel2", "이미 전송된 파일 목록 - 선택하면 다시 재전송됩니다."},
    {"FormUserSetbtnOpen", "열    기"},
    {"FormUserSetGrid2", "선  택"},
    {"FormAboutLabel1", "오벨캄(Orvelkam)"},
    {"FormAboutLabel3", "Program Ver"},
    {"FormAbouttsFolderLabel1", "표시목록      :"},
    {"FormAbouttsFolderLabel6", "SD메모리     :"},
    {"FormAbouttsFolderLabel8", ""},
    {"FormTimeSetcbLine1", "1번째줄"},
    {"FormQRIAImageLabel2", "Ani 예약표시목록 (.ov2)"},
    {"FormFontLabel5", "ASCII  16x32 폰트"},
    {"FormQIRASetupLabel3", "x 500ms"},
    {"FormTempSetupLabel2", "- 보정값"},
    {"FormQIRATypeCaption", "QIRA Type 설정 창"},
    {"TextBSaveAsHint", "다른이름으로 저장하기"},
    {"TextPreviewHint", "미리보기 이미지"},
};

// The English counterpart of kKoreanLines. Its texts keep the misspellings and trailing blanks of
// the written file byte for byte, so they must not be corrected here.
const FileLine kEnglishLines[] = {
    {"MenuOption", "System"},
    {"MenuMultiSet", "Board Setup"},
    {"MenuSignMulti", "QIRA Setu"},
    {"MenuQIRAImage", "Trans.QIRAImage"},
    {"MenuCopyUSBDrive", "Save at Removable Storage"},
    {"BtnSpeedButtonSchTransfer ", "QIRA Upload"},
    {"CBSignBoard", "Sign Select :"},
    {"FormMainCaption", "OrvelKam - 3Color"},
    {"FormMainLabel3", " - Basic             :"},
    {"FormMainLabel4", " - SD Memory   :"},
    {"Message45", "Connected"},
    {"Message47", "Not connected"},
    {"Message60", "Upload Board Version. [Receive:"},
    {"Message94", "This file is of the previous version than the current QIRA’s firmware."},
    {"LogMessage20", "Brightness Menual Mode"},
    {"LogMessage26", "Setting Sign Board Size"},
    {"LogMessage27", "Reset System"},
    {"LogMessage42", "Read QIRA Schedule List ["},
    {"FormMainGrid13", "Saved Path ServerFile"},
    {"NoEffect", "None"},
    {"EffectType1", "NoEffect"},
    {"DirType24", "None"},
    {"DirType39", "BlinkReverce"},
    // dialogs
    {"FormComportLabel2", "BuadRate   :"},
    {"FormComportLabel6", "Port             :"},
    {"FormComportDivLabel6", "Div.Display Addr.1: QIRA0"},
    {"FormComportButton4", "Disconnected"},
    {"FormEntSetLabel6", "4.2.Displays Control"},
    {"FormEntSetLabel15", "10.Dsplay Time"},
    {"FormEntEffect15", "Don't use"},
    {"FormEntEffect24", "Verti.|Horiz."},
    {"FormMessageInfocbInfo", "th Infomation"},
    {"FormSignSetingcbProgram", "Only Setup Program"},
    {"FormEtcSetingInforCaption", "Setup Display System Info."},
    {"FormSignSetinggbDispType", "Display Type of LED Module(Olny QIRA110)"},
    {"FormSignInputLabel2", "Board Addr    :"},
    {"FormSignInputLabel4", "Board Notice  :"},
    {"FormTextMenuFile", " File"},
    {"FormTextMenuEdit", " Edit"},
    {"FormTextFormItem6", "Vert.(Text|Text)"},
    {"FormTransferCaption3", "Transfering..."},
    {"FormTransferOptionLabel2", ""},
    {"FormAbouttsFolderLabel4", "Video Folder        :"},
    {"FormTimeSetCaption", "Information Text Forma Set - Time, D-Day, Temperature, Humidity"},
    {"FormTimeSetLabel10", "Analog Clock Type :"},
    {"FormQRIAImageLabel2", "Animation File Schedule (.ov2)"},
    {"FormFontCaption", "QIRA Font Transfer "},
    {"FormFontLabel5", "ASCII  16x32 Font"},
    {"FormQIRATypeCaption", "Setup QIRA Type Window"},
    {"TextBImageHint", "Side Image File"},
};

// A CRLF on both sides makes a match a whole line. A key that is only a prefix of another key, or
// a value that is cut short, cannot match. Every key line follows a section header or another
// line, so the leading CRLF is always present.
QByteArray lineOf(const FileLine& l) { return QByteArray("\r\n") + l.key + "=" + cp949(l.text) + "\r\n"; }

// Lists the section names in file order. Splitting on '\n' leaves the '\r' at the end of each
// line, and taking only the text between '[' and ']' drops it. For example, "[Hint]\r" has ']' at
// index 5, so mid(1, 4) gives "Hint".
QStringList sectionsOf(const QByteArray& file) {
  QStringList out;
  for (const QByteArray& line : file.split('\n')) {
    if (line.startsWith('[')) out << QString::fromLatin1(line.mid(1, line.indexOf(']') - 1));
  }
  return out;
}

// Counts every line that holds an '='. Section headers and blank lines have none, so in a written
// default file the count equals the number of keys.
int keyLines(const QByteArray& file) {
  int n = 0;
  for (const QByteArray& line : file.split('\n')) n += line.contains('=') ? 1 : 0;
  return n;
}

// SetUp creates only Sys. KoreanDefaultFile can then assert that Sys/lang does not exist before
// the first write.
class LanguageFileTest : public testenv::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    QDir().mkpath(path("Sys"));
  }
  QString folder() const { return path("Sys/lang"); }
  // Expects success and prints the writer's error text if it fails. The file is read back under
  // the lowercase name ov_<name>.ini that the writer uses when no file exists yet.
  QByteArray writeDefault(const QString& name) {
    QString error;
    EXPECT_TRUE(WriteDefaultLanguageFile(folder(), name, &error)) << error.toStdString();
    return readFile("Sys/lang/ov_" + name + ".ini");
  }
};

// The first assertion shows that the writer creates the lang folder itself when it is missing.
TEST_F(LanguageFileTest, KoreanDefaultFile) {
  ASSERT_FALSE(QFileInfo::exists(folder()));
  const QByteArray file = writeDefault("korea");
  EXPECT_TRUE(file.startsWith("[MainMenu]\r\nMenuOption=" + cp949("환경설정") + "\r\n"));  // no byte-order mark
  // Equal counts mean that every '\n' is preceded by '\r', so the file has no bare LF line ends.
  EXPECT_EQ(file.count("\n"), file.count("\r\n"));
  EXPECT_EQ(sectionsOf(file), kSectionOrder);
  // The 29 section totals in SectionsHoldTheirKeys add up to this 763.
  EXPECT_EQ(keyLines(file), 763);
  for (const FileLine& l : kKoreanLines) EXPECT_TRUE(file.contains(lineOf(l))) << l.key;
  // A key that appears in more than one place of the texts is still written only once.
  EXPECT_EQ(file.count("\r\nFormTimeSetcbLine1="), 1);
  // The Korean file names the board-model buttons with the Button keys; the English file uses
  // RadioButton keys instead.
  EXPECT_TRUE(file.contains("\r\nFormQIRATypeButton1=QIRA100\r\nFormQIRATypeButton2=QIRA200\r\n"));
  EXPECT_FALSE(file.contains("RadioButton"));
  EXPECT_LT(file.indexOf("FormUserSetbtnGroupName="), file.indexOf("FormUserSetbtnConnect="));
  EXPECT_LT(file.indexOf("MenuIOState="), file.indexOf("MenuSchShow="));
  EXPECT_LT(file.indexOf("BtnLogDelete="), file.indexOf("BtnDupe="));
  // The FormPLCSet texts and the FileType names are read but never written into a default file.
  EXPECT_FALSE(file.contains("FormPLCSet"));
  EXPECT_FALSE(file.contains("FileType"));
  // The bytes on disk must equal the in-memory default exactly, so a caller can build the file
  // without touching the disk.
  EXPECT_EQ(file, DefaultLanguageFileBytes(LangSet::Korean));
}

TEST_F(LanguageFileTest, EnglishDefaultFile) {
  const QByteArray file = writeDefault("english");
  EXPECT_TRUE(file.startsWith("[MainMenu]\r\nMenuOption=System\r\n"));
  EXPECT_EQ(file.count("\n"), file.count("\r\n"));
  EXPECT_EQ(sectionsOf(file), kSectionOrder);
  EXPECT_EQ(keyLines(file), 763);
  for (const FileLine& l : kEnglishLines) EXPECT_TRUE(file.contains(lineOf(l))) << l.key;
  // The non-ASCII byte pair in this value is written as raw bytes here and is not passed through
  // cp949().
  EXPECT_TRUE(file.contains("\r\nMessage94=This file is of the previous version than the current QIRA\xA1\xAF"
                            "s firmware.\r\n"));
  EXPECT_TRUE(file.contains("\r\nFormQIRATypeRadioButton1=QIRA100\r\n"));
  EXPECT_FALSE(file.contains("FormQIRATypeButton"));
  EXPECT_LT(file.indexOf("FormUserSetbtnConnect="), file.indexOf("FormUserSetbtnGroupName="));
  EXPECT_EQ(file.count("\r\nFormTimeSetcbLine1="), 1);
  // Every byte but the quotation mark of Message94 is ASCII.
  EXPECT_EQ(std::count_if(file.begin(), file.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }), 2);
}

// Key lines per section of a written file.
std::vector<int> keysPerSection(const QByteArray& file) {
  // Assumes that a section header comes before any key line, as in the written files, which both
  // start with "[MainMenu]". Each header opens a new count, and each later '=' line adds to the
  // newest count.
  std::vector<int> counts;
  for (const QByteArray& line : file.split('\n')) {
    if (line.startsWith('[')) {
      counts.push_back(0);
    } else if (line.contains('=')) {
      ++counts.back();
    }
  }
  return counts;
}

TEST_F(LanguageFileTest, SectionsHoldTheirKeys) {
  // One count per section of kSectionOrder, in the same order; they sum to 763. For example,
  // MainMenu has 37 keys and Message has 221.
  const std::vector<int> expected = {37, 46, 25, 24, 4, 72, 13, 6, 17, 15, 5, 14, 9, 29, 5,
                                     5,  26, 19, 17, 4, 5, 8,  9,  10, 8, 221, 20, 61, 29};
  EXPECT_EQ(keysPerSection(writeDefault("korea")), expected);
  // Both languages have the same keys per section, even where the key names differ, such as Button
  // against RadioButton.
  EXPECT_EQ(keysPerSection(writeDefault("english")), expected);
}

// The existing file is found even though its name is in capitals. The call reports success,
// creates no lowercase second file and leaves the old bytes in place.
TEST_F(LanguageFileTest, AnExistingFileIsNeverRewritten) {
  writeFile("Sys/lang/OV_KOREA.ini", "[MainMenu]\r\nMenuOption=Mine\r\n");
  EXPECT_TRUE(WriteDefaultLanguageFile(folder(), "korea"));
  EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{"OV_KOREA.ini"});
  EXPECT_EQ(readFile("Sys/lang/OV_KOREA.ini"), "[MainMenu]\r\nMenuOption=Mine\r\n");
}

// Sys is removed, so the call fails with an error message and creates no folders at all. The
// writer therefore builds only the last folder of the path, not the whole chain.
TEST_F(LanguageFileTest, AFailedWriteLeavesNoFile) {
  QDir(path("Sys")).removeRecursively();
  QString error;
  EXPECT_FALSE(WriteDefaultLanguageFile(folder(), "korea", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(folder()));

  // A file where the folder should be.
  writeFile("Sys/lang", "x");
  // The path of the folder is taken by a plain file. The write fails, the file keeps its byte, and
  // listing hidden entries shows that no temporary file is left in Sys.
  EXPECT_FALSE(WriteDefaultLanguageFile(folder(), "english"));
  EXPECT_EQ(readFile("Sys/lang"), "x");
  EXPECT_EQ(QDir(path("Sys")).entryList(QDir::Files | QDir::Hidden), QStringList{"lang"});
}

// In these cases, letters are lowercased and letters, digits, '_' and '-' pass. Any name that is
// empty or holds a dot, slash, backslash, blank or non-ASCII letter becomes "english", so a name
// can never leave the lang folder.
TEST_F(LanguageFileTest, LanguageNamesAreBareNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"korea", "korea"},   {"Korea", "korea"},       {"KOREA", "korea"},       {"japan", "japan"},
      {"zh_TW-2", "zh_tw-2"}, {"", "english"},        {"../korea", "english"},  {"a/b", "english"},
      {"..", "english"},    {"korea ", "english"},    {"ko rea", "english"},    {"한국", "english"},
      {"c:\\x", "english"},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(NormalizeLanguageName(QString::fromUtf8(name)), expected) << name;
  // Only "korea" selects the Korean set; every other name, including one with no file, such as
  // japan, gets the English set.
  EXPECT_EQ(LangSetOf("korea"), LangSet::Korean);
  EXPECT_EQ(LangSetOf("english"), LangSet::English);
  EXPECT_EQ(LangSetOf("japan"), LangSet::English);
}

// With no file, the path is the lowercase default name. Once a file matches case-insensitively,
// the path uses that file's actual spelling, so "Ov_Japan.INI" is returned as it is.
TEST_F(LanguageFileTest, FilesAreFoundWithoutRegardToCase) {
  EXPECT_EQ(LanguageFilePath(folder(), "japan"), folder() + "/ov_japan.ini");
  EXPECT_FALSE(LanguageFileExists(folder(), "japan"));
  writeFile("Sys/lang/Ov_Japan.INI", "");
  EXPECT_EQ(LanguageFilePath(folder(), "japan"), folder() + "/Ov_Japan.INI");
  EXPECT_TRUE(LanguageFileExists(folder(), "japan"));
}

// Reading ------------------------------------------------------------------------------------

class LanguageReadTest : public LanguageFileTest {
 protected:
  // Writes the bytes under a fixed name and reads them into the shared table and fileTypes.
  // Earlier reads in the same test stay in any slot that this read does not fill.
  void read(const QByteArray& file, LangSet set) {
    writeFile("Sys/lang/ov_x.ini", file);
    ReadLanguageTexts(IniFile(path("Sys/lang/ov_x.ini")), set, table, fileTypes);
  }
  QString text(int slot) const { return table[slot]; }
  // One QString per slot, sized so that any LangSlot index, up to but not including Count, is
  // valid.
  std::vector<QString> table = std::vector<QString>(LangSlot::Count);
  // The content-kind names are kept as raw bytes, so the tests compare them against CP949 bytes
  // instead of QStrings.
  std::vector<QByteArray> fileTypes = std::vector<QByteArray>(kFileTypeCount);
};

// The built-in texts are not the texts of the written file. Here MenuFormat, LogMessage26 and
// FormMainGrid13 differ from the lines in kKoreanLines, which is how the tests can tell the two
// sources apart.
TEST_F(LanguageReadTest, MissingFileGivesTheBuiltInTexts) {
  ReadLanguageTexts(IniFile(path("Sys/lang/none.ini")), LangSet::Korean, table, fileTypes);
  EXPECT_EQ(text(LangSlot::MenuFormat), QString::fromUtf8("표시문구작성"));
  EXPECT_EQ(text(LangSlot::FormMainLabel3), QString::fromUtf8(" - 기  본  형       :"));  // leading blank kept
  EXPECT_EQ(text(LangSlot::LogMessage26), "QIRA Screen Size Setting");
  EXPECT_EQ(text(LangSlot::FormMainGrid13), QString::fromUtf8("서버파일 경로"));
  EXPECT_EQ(text(LangSlot::FormQIRATypeButton1), "QIRA100");
  EXPECT_TRUE(text(LangSlot::FormPLCSetCaption).isEmpty());  // the Korean set does not read it
  EXPECT_EQ(fileTypes[0], cp949("텍스트이미지"));
  EXPECT_EQ(fileTypes[1], "MiddleText");
  // Index 99 is valid, so kFileTypeCount is at least 100.
  EXPECT_EQ(fileTypes[99], cp949("일반문구50"));

  ReadLanguageTexts(IniFile(path("Sys/lang/none.ini")), LangSet::English, table, fileTypes);
  EXPECT_EQ(text(LangSlot::Message45), "Conneted");
  EXPECT_EQ(text(LangSlot::LogMessage26), "Setting  QIRA Screen Size");
  EXPECT_EQ(text(LangSlot::MenuSignMulti), "Setup QIRA");
  EXPECT_EQ(text(LangSlot::FormFontCaption), "QIRA Font Transfer");  // a default loses its trailing blank
  EXPECT_FALSE(text(LangSlot::FormPLCSetCaption).isEmpty());
  EXPECT_EQ(fileTypes[20], "Info.01");
  EXPECT_EQ(fileTypes[50], "Message01");
  // Unowned slots belong to neither set, so no load may ever fill them.
  for (int slot = 0; slot < LangSlot::Count; ++slot) {
    if (LangSlot::IsUnowned(slot)) {
      EXPECT_TRUE(text(slot).isEmpty()) << slot;
    }
  }

  // A Korean load afterwards keeps the English FormPLCSet texts.
  ReadLanguageTexts(IniFile(path("Sys/lang/none.ini")), LangSet::Korean, table, fileTypes);
  // The Korean load replaces Message45 but leaves the English-only FormPLCSet slots untouched.
  EXPECT_EQ(text(LangSlot::Message45), QString::fromUtf8("연결 됐습니다."));
  EXPECT_FALSE(text(LangSlot::FormPLCSetCaption).isEmpty());
}

TEST_F(LanguageReadTest, FileTextsFollowTheProfileRules) {
  // The section "[message]" and the key "MESSAGE02" differ in case from the names the reader asks
  // for. They are still found, so the lookup ignores case.
  read("[message]\r\n"
       "MESSAGE02=\r\n"
       "Message03=  \"  quoted  \"  \r\n"
       "Message04=  " +
           cp949("두 칸  띄움") +
           "   \r\n"
           "[MainButton]\r\n"
           "BtnSpeedButtonSchTransfer=" +
           cp949("올리기") +
           "\r\n"
           "[FileType]\r\n"
           "FileType3=" +
           cp949("작은글") +
           "\r\n"
           "[FormPLCSet]\r\nFormPLCSetCaption=PLC\r\n",
       LangSet::Korean);
  EXPECT_EQ(text(LangSlot::Message02), "");  // present and empty: empty, not the built-in text
  // The outer blanks are trimmed first; then the quotes are removed, and the blanks inside them
  // are kept.
  EXPECT_EQ(text(LangSlot::Message03), "  quoted  ");
  EXPECT_EQ(text(LangSlot::Message04), QString::fromUtf8("두 칸  띄움"));
  // The file key has no trailing blank, unlike the written key, and it still fills this slot.
  EXPECT_EQ(text(LangSlot::BtnSpeedButtonSchTransfer), QString::fromUtf8("올리기"));
  EXPECT_EQ(text(LangSlot::Message01), QString::fromUtf8("표시목록을 저장하겠습니까?"));
  // The key FileType3 fills index 2: keys count from 1, and the vector counts from 0. Index 1 has
  // no key in the file and keeps its built-in name.
  EXPECT_EQ(fileTypes[2], cp949("작은글"));
  EXPECT_EQ(fileTypes[1], "MiddleText");
  // The Korean set ignores the FormPLCSet section even when the file provides it.
  EXPECT_TRUE(text(LangSlot::FormPLCSetCaption).isEmpty());
}

// Each set reads only its own board-model key: English reads RadioButton1 and ignores Button1, and
// Korean reads Button1.
TEST_F(LanguageReadTest, BoardModelKeysBelongToTheirSet) {
  const QByteArray file = "[FormQIRAType]\r\nFormQIRATypeButton1=K1\r\nFormQIRATypeRadioButton1=E1\r\n";
  read(file, LangSet::English);
  EXPECT_EQ(text(LangSlot::FormQIRATypeRadioButton1), "E1");
  read("[FormQIRAType]\r\nFormQIRATypeButton1=K1\r\n", LangSet::English);
  // Button1=K1 is not read for English, so the slot keeps the built-in "QIRA100".
  EXPECT_EQ(text(LangSlot::FormQIRATypeButton1), "QIRA100");
  read(file, LangSet::Korean);
  EXPECT_EQ(text(LangSlot::FormQIRATypeButton1), "K1");
}

TEST_F(LanguageReadTest, WrittenFilesReadBackWithTheWrittenTexts) {
  writeDefault("korea");
  ReadLanguageTexts(IniFile(path("Sys/lang/ov_korea.ini")), LangSet::Korean, table, fileTypes);
  EXPECT_EQ(text(LangSlot::MenuFormat), QString::fromUtf8("표시파일작성"));
  EXPECT_EQ(text(LangSlot::LogMessage26), "Sign Board Size Setting");
  EXPECT_EQ(text(LangSlot::EffectType9), QString::fromUtf8("스  크  롤"));
  EXPECT_EQ(text(LangSlot::BtnSpeedButtonSchTransfer), QString::fromUtf8("QIRA 업로드"));
  // The profile reader trims values: a leading blank of a written text does not come back.
  EXPECT_EQ(text(LangSlot::FormMainLabel3), QString::fromUtf8("- 기  본  형       :"));

  writeDefault("english");
  ReadLanguageTexts(IniFile(path("Sys/lang/ov_english.ini")), LangSet::English, table, fileTypes);
  EXPECT_EQ(text(LangSlot::Message45), "Connected");
  // The CP949 bytes of the written quotation mark come back as the same character in the UTF-8
  // source.
  EXPECT_EQ(text(LangSlot::Message94), QString::fromUtf8("This file is of the previous version than the current "
                                                          "QIRA’s firmware."));
  // A key written with an empty value reads back as empty, not as the built-in text.
  EXPECT_EQ(text(LangSlot::FormTransferOptionLabel2), "");
}

}  // namespace

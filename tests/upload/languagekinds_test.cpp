// A schedule outlives a change of language: rows made under the kind names of one language are
// saved, uploaded and previewed with their kinds in the other, and a row of no kind is named.
#include <gtest/gtest.h>

#include <QImage>
#include <QTableWidget>
#include <QToolButton>

#include <memory>

#include "boardfiles/scheduleblock.h"
#include "link/commands.h"
#include "link/logreader.h"
#include "platform/ansitext.h"
#include "preview/ledpainter.h"
#include "preview/previewmessages.h"
#include "preview/previewtimer.h"
#include "preview/tformpreview.h"
#include "schedule/contentimport.h"
#include "schedule/schedulefile.h"
#include "schedule/schedulegrid.h"
#include "shell/tformmain.h"
#include "uploadfixture.h"

namespace {

using uploadtest::BoardFrame;

// A main window started as the program starts (English first), linked to a board emulator.
class LanguageKindsTest : public uploadtest::UploadTest {
 protected:
  void SetUp() override {
    linktest::LinkTest::SetUp();
    writeFile("orvelkam.ini", "[Main]\r\nLang=english\r\nModuleWidth=1\r\nModuleHeight=1\r\n");
    form().FormCreate();
    form().BootTimer->stop();
    form().NowTimer->stop();
    testenv::TakeShownBoxes();
    ASSERT_NO_FATAL_FAILURE(linkToEmulator());
    for (const char* name : {"back.bmp", "m.bmp", "p.bmp"}) {
      QImage red(16, 16, QImage::Format_RGB32);
      red.fill(Qt::red);
      ASSERT_TRUE(red.save(path(QString("Data/Image/") + name), "BMP"));
    }
  }
  void TearDown() override {
    testenv::ClearBoxes();
    UploadTest::TearDown();
  }

  void useLanguage(const QString& language) {
    form().Settings.Main.Lang = language;
    form().LoadLanguage(language);
  }
  QString kindName(int kind) const { return form_->Lang.FileTypeNames[size_t(kind)]; }
  // Writes grid row r as the content import does: its cells, its record's kind and name.
  void setRow(int r, int kind, const QString& content) {
    QTableWidget& grid = *form().StringGrid;
    if (grid.rowCount() <= r) grid.setRowCount(r + 1);
    WriteGridRow(grid, r, NewRowCells(MainScheduleGridLayout(), MainScheduleVocabulary(), r, content, "20", "2"));
    SetImportedContent(form().Schedule.ScheduleTable[size_t(r - 1)], kind, content);
  }
  // The schedule of the five kinds under the names of the language in use.
  void fiveKinds() {
    setRow(1, 20, kindName(20) + "-");
    setRow(2, 21, kindName(21) + "-back.bmp");
    setRow(3, 25, kindName(25) + "-m.bmp");
    setRow(4, 50, kindName(50));
    setRow(5, 3, "p.bmp");
  }
  void saveAs(const QString& file) {
    form().Settings.Main.LastSchName = form().Schedule.CurrentScheduleFile = path("Data/Sch/" + file);
    form().BSaveClick();
    ASSERT_TRUE(form().Run.ScheduleSaved);
  }
  void open(const QString& file) {
    testenv::QueueFileChoice(path("Data/Sch/" + file));
    form().BOpenClick();
    testenv::TakeFileRequests();
  }
  std::vector<ScheduleRow> fileRows(const QString& file) const {
    const QByteArray bytes = readFile("Data/Sch/" + file);
    std::vector<ScheduleRow> rows;
    for (int at = 0; at + ScheduleRow::kSize <= bytes.size(); at += ScheduleRow::kSize)
      rows.push_back(ScheduleRow::fromBytes(reinterpret_cast<const uint8_t*>(bytes.constData()) + at));
    return rows;
  }
  static std::vector<int> kindsOf(const std::vector<ScheduleRow>& rows) {
    std::vector<int> kinds;
    for (const ScheduleRow& r : rows) kinds.push_back(r.ContentKind);
    return kinds;
  }
  // The class bits of each record of the schedule block the board got.
  std::vector<int> uploadedClasses() const {
    QByteArray block;
    for (const BoardFrame& f : framesOf(CmdScheduleBlock)) block += f.payload.mid(2);
    std::vector<int> classes;
    if (block.size() < kScheduleBlockHeaderSize) return classes;
    const int splitsAt = uint8_t(block[7]) << 8 | uint8_t(block[8]);
    for (int at = kScheduleBlockHeaderSize; at + kScheduleRecordSize <= splitsAt; at += kScheduleRecordSize)
      classes.push_back(uint8_t(block[at + 3]) & 0x60);
    return classes;
  }
  QStringList redLinesNaming(const QString& text) const {
    QStringList lines;
    for (const linktest::LogEntry& e : linktest::LogEntries(*form_))
      if (e.text.contains(text) && e.colour == QColor(Qt::red)) lines << e.text;
    return lines;
  }
};

struct Languages {
  const char* made;
  const char* opened;
};

class AcrossLanguages : public LanguageKindsTest, public testing::WithParamInterface<Languages> {};

TEST_P(AcrossLanguages, SaveUploadAndPreviewKeepEveryRow) {
  const Languages l = GetParam();
  useLanguage(l.made);
  fiveKinds();
  ASSERT_NO_FATAL_FAILURE(saveAs("made.sch"));
  const std::vector<ScheduleRow> made = fileRows("made.sch");
  const std::vector<int> kinds = {20, 21, 25, 50, 3};
  ASSERT_EQ(kindsOf(made), kinds);

  useLanguage(l.opened);
  ASSERT_NE(kindName(20), QString(made[0].contentNameText()).chopped(1));  // the names differ
  testenv::QueueAnswer(MessageNo);  // the new schedule of the language switch is not saved
  open("made.sch");
  EXPECT_EQ(testenv::TakeShownBoxes().size(), 1u);
  for (int r = 1; r <= 5; ++r)
    EXPECT_EQ(form().StringGrid->item(r, 1)->text(), made[size_t(r - 1)].contentNameText()) << r;

  // The preview takes each row's kind from its cell; the information item plays its background.
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(PreviewRowOfGrid(form(), r).ContentKind, kinds[size_t(r - 1)]) << r;
  for (int r : {2, 3}) {
    VirtualClock clock;
    auto* preview = new TFormPreview(form(), &form());
    preview->SendToMain = [](uint32_t, intptr_t, intptr_t) {};
    preview->SetItemParams(1, PreviewRowOfGrid(form(), r));
    preview->ShowItem(1, 0, 0);
    EXPECT_EQ(preview->ItemKind, kinds[size_t(r - 1)]);
    EXPECT_TRUE(preview->ImageTimer->enabled()) << r;
    // The red background lies under the item's fields.
    int red = 0;
    const QImage& stage = preview->StageImage;
    for (int y = 0; y < stage.height(); ++y)
      for (int x = 0; x < stage.width(); ++x) red += stage.pixel(x, y) == kLedRed;
    EXPECT_GT(red, stage.width() * stage.height() / 4) << r;
    delete preview;
  }

  // The save keeps every kind and every stored name.
  form().Run.ScheduleSaved = 0;
  ASSERT_NO_FATAL_FAILURE(saveAs("made.sch"));
  const std::vector<ScheduleRow> saved = fileRows("made.sch");
  ASSERT_EQ(kindsOf(saved), kinds);
  for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(saved[i].ContentName, made[i].ContentName) << i;
  // The board's frames: the first information item black, the pictures of rows 2, 3 and 5 red.
  const QByteArray frames = readFile("SD_Memory/IMAGE000.OVL");
  ASSERT_EQ(frames.size(), 4 * 64);
  EXPECT_EQ(frames.left(64), QByteArray(64, '\0'));
  EXPECT_NE(frames.mid(192), QByteArray(64, '\0'));
  EXPECT_EQ(frames.mid(64, 64), frames.mid(192));
  EXPECT_EQ(frames.mid(128, 64), frames.mid(192));

  // The upload carries all five rows with their classes.
  form().SpeedButtonSchTransfer->click();
  EXPECT_EQ(uploadedClasses(), (std::vector<int>{0x60, 0x60, 0x20, 0x40, 0x00}));
  EXPECT_TRUE(redLinesNaming("made.sch").isEmpty()) << redLinesNaming("made.sch").join('\n').toStdString();

  // Opened again, every row shows its content.
  open("made.sch");
  for (int r = 1; r <= 5; ++r)
    EXPECT_EQ(form().StringGrid->item(r, 1)->text(), made[size_t(r - 1)].contentNameText()) << r;
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Both, AcrossLanguages,
                         testing::Values(Languages{"english", "korea"}, Languages{"korea", "english"}),
                         [](const auto& info) { return std::string(info.param.made) + "To" + info.param.opened; });

// A user's language file names the kinds its own way: its names count, and so do the built-in ones.
TEST_F(LanguageKindsTest, AUsersKindNamesCountBesideTheBuiltInOnes) {
  writeFile("Sys/lang/ov_korea.ini", QByteArray("[FileType]\r\nFileType21=") + AnsiText::encode("시각").value() +
                                         "\r\nFileType51=Notice\r\n");
  useLanguage("korea");
  ASSERT_EQ(kindName(20), QString::fromUtf8("시각"));
  setRow(1, 20, QString::fromUtf8("시각-"));
  setRow(2, 20, "Info.01-back.bmp");
  setRow(3, 20, QString::fromUtf8("정보문구01-"));
  setRow(4, 50, "Notice");
  setRow(5, 50, "Message01");
  ASSERT_NO_FATAL_FAILURE(saveAs("own.sch"));
  EXPECT_EQ(kindsOf(fileRows("own.sch")), (std::vector<int>{20, 20, 20, 50, 50}));
  form().SpeedButtonSchTransfer->click();
  EXPECT_EQ(uploadedClasses(), (std::vector<int>{0x60, 0x60, 0x60, 0x40, 0x40}));
}

// A picture whose name begins like a message kind of the other built-in language stays a
// picture: it is saved, previewed and uploaded as a picture; a message row made under that
// language's names (its kind name alone) keeps its kind.
TEST_F(LanguageKindsTest, PicturesNamedLikeTheOtherLanguagesMessagesStayPictures) {
  struct Case {
    const char* language;
    const char* picture;
    const char* message;  // a message row made under the other language
    int messageKind;
  };
  const Case cases[] = {
      {"korea", "Message05 sale.bmp", "Message05", 54},
      {"korea", "message12.bmp", "MESSAGE12", 61},
      {"english", "일반문구03 배너.bmp", "일반문구03", 52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    useLanguage(c.language);
    const QString picture = QString::fromUtf8(c.picture);
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path("Data/Image/" + picture), "BMP"));
    setRow(1, 3, picture);
    setRow(2, c.messageKind, QString::fromUtf8(c.message));
    ASSERT_NO_FATAL_FAILURE(saveAs("pictures.sch"));
    EXPECT_EQ(kindsOf(fileRows("pictures.sch")), (std::vector<int>{3, c.messageKind}));
    EXPECT_EQ(fileRows("pictures.sch")[0].contentNameText(), picture);
    // The board gets the picture's red frame.
    const QByteArray frames = readFile("SD_Memory/IMAGE000.OVL");
    EXPECT_EQ(frames.size(), 64);
    EXPECT_NE(frames, QByteArray(64, '\0'));

    open("pictures.sch");
    EXPECT_EQ(form().StringGrid->item(1, 1)->text(), picture);
    EXPECT_EQ(PreviewRowOfGrid(form(), 1).ContentKind, 3);
    EXPECT_EQ(PreviewRowOfGrid(form(), 2).ContentKind, c.messageKind);
    form().Run.ScheduleSaved = 0;
    ASSERT_NO_FATAL_FAILURE(saveAs("pictures.sch"));
    EXPECT_EQ(kindsOf(fileRows("pictures.sch")), (std::vector<int>{3, c.messageKind}));
    EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  }
}

// The preview plays every row as the kind the save stores and the board gets: the language in
// use names a message kind at the start of the Contents Name in any letter case, a built-in
// language's message name counts only alone.
TEST_F(LanguageKindsTest, ThePreviewPlaysEveryRowAsTheSavedKind) {
  const struct {
    const char* language;
    const char* content;
    int kind;
  } cases[] = {
      {"english", "message12.bmp", 61},
      {"english", "MESSAGE07.bmp", 56},
      {"english", "Message05 sale.bmp", 54},
      {"english", "일반문구03 배너.bmp", 3},
      {"english", "p.bmp", 3},
      {"korea", "Message05 sale.bmp", 3},
      {"korea", "Message05", 54},
      {"korea", "일반문구03 배너.bmp", 52},
      {"korea", "p.bmp", 3},
  };
  for (const auto& c : cases) {
    const QString content = QString::fromUtf8(c.content);
    SCOPED_TRACE(testing::Message() << c.language << ": " << c.content);
    useLanguage(c.language);
    if (content.endsWith(".bmp")) {
      QImage red(16, 16, QImage::Format_RGB32);
      red.fill(Qt::red);
      ASSERT_TRUE(red.save(path("Data/Image/" + content), "BMP"));
    }
    setRow(1, c.kind, content);
    ASSERT_NO_FATAL_FAILURE(saveAs("kinds.sch"));
    EXPECT_EQ(kindsOf(fileRows("kinds.sch")), std::vector<int>{c.kind});
    EXPECT_EQ(PreviewRowOfGrid(form(), 1).ContentKind, c.kind);
    // The board gets a picture's frame, and a message row none.
    board_->clearFrames();
    form().SpeedButtonSchTransfer->click();
    EXPECT_EQ(uploadedClasses(), std::vector<int>{c.kind == 3 ? 0x00 : 0x40});
    EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  }
}

// A row that no kind matches is named in a red line at the save and again at the upload, and
// the board gets the other rows.
TEST_F(LanguageKindsTest, ARowOfNoKindIsNamedAtTheSaveAndTheUpload) {
  useLanguage("english");
  setRow(1, 20, "Info.01-");
  setRow(2, 20, "Clock-");  // a kind name of no language
  setRow(3, 3, "p.bmp");
  ASSERT_NO_FATAL_FAILURE(saveAs("odd.sch"));
  EXPECT_EQ(kindsOf(fileRows("odd.sch")), (std::vector<int>{20, -1, 3}));
  const QString line =
      "odd.sch row 2: \"Clock-\" This file is not supported. It is left out of the board's schedule. [FAIL]";
  EXPECT_EQ(redLinesNaming("odd.sch row"), QStringList{" " + line});

  form().SpeedButtonSchTransfer->click();
  EXPECT_EQ(uploadedClasses(), (std::vector<int>{0x60, 0x00}));
  EXPECT_EQ(redLinesNaming("odd.sch row"), QStringList({" " + line, " " + line}));
}

}  // namespace

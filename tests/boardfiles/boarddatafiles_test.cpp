#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextEdit>

#include <memory>
#include <random>

#include "boardfiles/bitplanes.h"
#include "boardfiles/boarddatafiles.h"
#include "boardformfixture.h"
#include "lang/langslots.h"
#include "link/logreader.h"
#include "platform/ansitext.h"
#include "platform/bitmapfile.h"
#include "schedule/schedulefile.h"
#include "shell/tformmain.h"
#include "platform/jpegfile.h"
#include "support/childprocess.h"
#include "support/picturefixtures.h"
#include "support/picturewriter.h"
#include "support/testenv.h"
#include "textimage/textimagelayout.h"

namespace {

// A picture whose every pixel is red, green, yellow or black at random: any misplaced column
// or row changes the frame.
QImage Noise(int width, int height, unsigned seed) {
  std::mt19937 rng(seed);
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned v = rng();
      image.setPixel(x, y, qRgb(v & 1 ? 255 : 0, v & 2 ? 255 : 0, 0));
    }
  return image;
}

QImage Filled(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// The frame a picture of exactly the region's size gives (the encoder is checked on its own).
QByteArray FrameOf(const QImage& picture, int widthModules, int heightModules, ScanOrder order = ScanOrder::Rows) {
  PlaneBufferArray planes{};
  EXPECT_TRUE(ImageToBitPlanes(picture, 0, 0, widthModules, heightModules, false, order, planes));
  return LedFrameOf(planes, widthModules, heightModules);
}

// Columns [from, from + width) of a picture, pasted next to each other.
QImage Columns(const QImage& source, std::initializer_list<std::pair<int, int>> parts) {
  int width = 0;
  for (const auto& p : parts) width += p.second;
  QImage out(width, source.height(), QImage::Format_RGB32);
  out.fill(Qt::black);
  int at = 0;
  for (const auto& [from, w] : parts) {
    for (int y = 0; y < source.height(); ++y)
      for (int x = 0; x < w; ++x)
        if (from + x < source.width()) out.setPixel(at + x, y, source.pixel(from + x, y));
    at += w;
  }
  return out;
}

class BoardDataFilesTest : public boardtest::BoardFormTest {
 protected:
  void SetUp() override {
    BoardFormTest::SetUp();
    form->Settings.Main.Direct = 1;
    form->Settings.Main.Lang = "english";
    form->Lang.LangTable[LangSlot::Message06] = "No file found.";
    form->Lang.LangTable[LangSlot::Message31] = "Can't read file.";
    form->Lang.LangTable[LangSlot::MessageButton04] = "OK";
  }

  // Saves the rows in memory as a schedule file and forgets them: the build must load them.
  QString saveSchedule(const QString& name = "test.sch") {
    const QString file = path("Data/Sch/" + name);
    std::vector<ScheduleRow> rows(form->Schedule.ScheduleTable.begin(),
                                  form->Schedule.ScheduleTable.begin() + form->Schedule.ScheduleRowCount);
    EXPECT_TRUE(WriteScheduleFile(file, rows));
    form->Schedule.ScheduleRowCount = 0;
    return file;
  }
  void writePicture(const QString& relative, const QImage& image) {
    QDir().mkpath(QFileInfo(path(relative)).path());
    ASSERT_TRUE(BitmapFile::save(path(relative), image));
  }
  // A text image NAME.bzp with its layout NAME.rbc in the text folder.
  void writeTextImage(const QString& name, const QImage& bitmap, int screenKind, int side) {
    writePicture("Data/Text/" + name + ".bzp", bitmap);
    TextImageLayout layout;
    layout.ScreenKind = uint8_t(screenKind);
    layout.SideWidth = uint8_t(side);
    ASSERT_TRUE(WriteTextImageLayout(path("Data/Text/" + name + ".rbc"), layout));
  }
  QByteArray animation(const QString& file, int frames, int size) {
    QByteArray bytes(size, '\0');
    for (int i = 2; i < size; ++i) bytes[i] = char(i * 7);
    bytes[0] = char(frames);
    writeFile("Data/Video/" + file, bytes);
    return bytes;
  }
  QByteArray sd(const QString& name) const { return readFile("SD_Memory/" + name); }
  QStringList sdEntries() const {
    return QDir(path("SD_Memory")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Name);
  }
  // Every entry of SD_Memory with its bytes.
  std::map<QString, QByteArray> sdSnapshot() const {
    std::map<QString, QByteArray> m;
    for (const QString& n : sdEntries()) m[n] = sd(n);
    return m;
  }
  QStringList programFolderEntries() const {
    return QDir(home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }
};

TEST_F(BoardDataFilesTest, AnimationPictureAnimation) {
  const QByteArray first = animation("one.ovl", 3, 3000), second = animation("two.ovl", 5, 1500);
  writePicture("Data/Image/pic.bmp", Noise(96, 32, 1));
  addRow(4, "one.ovl");
  addRow(3, "pic.bmp", 4);  // a picture gives one frame whatever its page count
  addRow(4, "two.ovl");
  // Left by an earlier, larger schedule.
  writeFile("SD_Memory/MOVIE005.OVL", "old");
  writeFile("SD_Memory/stray/deeper/file.txt", "old");
  const QString schedule = saveSchedule();
  const QStringList before = programFolderEntries();

  ASSERT_TRUE(form->MakeBoardDataFiles(schedule));
  EXPECT_EQ(form->Schedule.ScheduleRowCount, 3);  // loaded from the file
  EXPECT_EQ(sdEntries(), QStringList({"IMAGE000.OVL", "IMAGE001.OVL", "MOVIE000.OVL", "MOVIE001.OVL", "PARAM000.OVL",
                                      "SCHED000.OVL"}));
  EXPECT_EQ(sd("IMAGE000.OVL"), FrameOf(Noise(96, 32, 1), 6, 2));
  EXPECT_EQ(sd("IMAGE000.OVL").size(), 768);
  EXPECT_EQ(sd("IMAGE001.OVL").size(), 0);
  EXPECT_EQ(sd("MOVIE000.OVL"), first);
  EXPECT_EQ(sd("MOVIE001.OVL"), second);
  EXPECT_EQ(sd("PARAM000.OVL").size(), 196);
  // 3 rows, 1 page of 768 bytes, 3 + 2 animation packets of 1024 bytes.
  EXPECT_EQ(sd("SCHED000.OVL").left(15), QByteArray::fromHex("00 0001 03 0000 00 0036 0000 0005 0036"));
  EXPECT_EQ(programFolderEntries(), before);  // no working folder is left beside SD_Memory
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(BoardDataFilesTest, BlockImageListUsesBlockNames) {
  const QByteArray first = animation("one.ovl", 3, 100), second = animation("two.ovl", 5, 200);
  writePicture("Data/Image/pic.bmp", Noise(96, 32, 2));
  addRow(4, "one.ovl");
  addRow(3, "pic.bmp");
  addRow(4, "two.ovl");
  writeFile("SD_Memory/IMAGE000.OVL", "from a normal build");
  ASSERT_TRUE(form->MakeBoardDataFiles(saveSchedule("BLOCKIMG.OV1")));
  EXPECT_EQ(sdEntries(), QStringList({"BLOCK000.OVL", "BLOCK001.OVL", "BLOCK002.OVL", "IMAGE001.OVL", "PARAM000.OVL",
                                      "SCHED001.OVL"}));
  EXPECT_EQ(sd("BLOCK000.OVL"), FrameOf(Noise(96, 32, 2), 6, 2));
  EXPECT_EQ(sd("BLOCK001.OVL"), first);
  EXPECT_EQ(sd("BLOCK002.OVL"), second);
  EXPECT_EQ(sd("SCHED001.OVL").mid(9, 2), QByteArray::fromHex("1234"));
}

TEST_F(BoardDataFilesTest, EmptyAndMissingSchedules) {
  ASSERT_TRUE(form->MakeBoardDataFiles(saveSchedule()));
  EXPECT_EQ(sdEntries(), QStringList({"IMAGE000.OVL", "IMAGE001.OVL", "PARAM000.OVL", "SCHED000.OVL"}));
  EXPECT_EQ(sd("IMAGE000.OVL").size(), 0);
  EXPECT_EQ(sd("SCHED000.OVL").size(), 15);

  // No file: the rows in memory are built; messages and empty rows add nothing.
  addRow(50, "message");
  addRow(-1, "");
  addRow(3, "nowhere.bmp");
  ASSERT_TRUE(form->MakeBoardDataFiles(path("Data/Sch/none.sch")));
  EXPECT_EQ(sd("IMAGE000.OVL"), QByteArray(768, '\0'));
  EXPECT_EQ(uint8_t(sd("SCHED000.OVL")[3]), 3);
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

// A display list is built from its own file only: a list that is missing, or cannot be read,
// is named in the file-not-found box and nothing is built from the rows in memory.
TEST_F(BoardDataFilesTest, ADisplayListThatCannotBeReadIsNotBuiltFromTheRowsInMemory) {
  writePicture("Data/Image/pic.bmp", Noise(96, 32, 4));
  writeFile("SD_Memory/IMAGE000.OVL", "from a normal build");
  ASSERT_TRUE(QDir().mkpath(path("Data/Sch/Folder.ov1")));
  const std::map<QString, QByteArray> before = sdSnapshot();
  for (const char* name : {"BlockImg.ov1", "Folder.ov1"}) {
    SCOPED_TRACE(name);
    form->Schedule.ScheduleRowCount = 0;
    addRow(3, "pic.bmp");
    testenv::QueueAnswer(MessageYes);
    EXPECT_FALSE(form->MakeBoardDataFiles(path("Data/Sch/") + name));
    const auto boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "\r\n" + QString(name) + " No file found.\r\n");
    EXPECT_EQ(sdSnapshot(), before);
    EXPECT_EQ(form->Schedule.ScheduleRowCount, 1);
  }
}

TEST_F(BoardDataFilesTest, SmallPictureIsPaddedDarkAndLargeOneCut) {
  writePicture("Data/Image/small.bmp", Filled(64, 16, qRgb(255, 255, 255)));
  const QImage large = Noise(200, 50, 3);
  writePicture("Data/Image/large.bmp", large);
  QImage jpeg = Filled(96, 32, qRgb(255, 0, 0));
  QDir().mkpath(path("Data/Image"));
  ASSERT_TRUE(jpeg.save(path("Data/Image/PHOTO.JPG"), "JPEG", 100));
  addRow(3, "small.bmp");
  addRow(5, "large.bmp");
  addRow(3, "PHOTO.JPG");
  ASSERT_TRUE(form->MakeBoardDataFiles(saveSchedule()));
  const QByteArray frames = sd("IMAGE000.OVL");
  ASSERT_EQ(frames.size(), 3 * 768);
  // Row order: LED (x, y) is byte 12y + x/8, bit x%8 of each plane.
  for (int plane = 0; plane < 2; ++plane)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 96; ++x) {
        const bool on = (uint8_t(frames[plane * 384 + y * 12 + x / 8]) >> (x % 8)) & 1;
        ASSERT_EQ(on, x < 64 && y < 16) << "plane " << plane << " LED " << x << "," << y;
      }
  EXPECT_EQ(frames.mid(768, 768), FrameOf(large.copy(0, 0, 96, 32), 6, 2));
  // The JPEG: the red plane lit, the green one dark.
  EXPECT_EQ(frames.mid(1536, 384), QByteArray(384, char(0xFF)));
  EXPECT_EQ(frames.mid(1920, 384), QByteArray(384, '\0'));
}

// A camera photo: blocks of 8 x 8 pixels of red, green, yellow or black.
QRgb PhotoPixel(int x, int y) {
  const unsigned v = (unsigned(x / 8) * 2654435761u) ^ (unsigned(y / 8) * 40503u);
  return qRgb(v & 0x100 ? 255 : 0, v & 0x200 ? 255 : 0, 0);
}
void PhotoRow(int y, QRgb* row, int width) {
  for (int x = 0; x < width; ++x) row[x] = PhotoPixel(x, y);
}

TEST_F(BoardDataFilesTest, CameraPhotosAreBuiltFromTheirTopLeftBoardArea) {
  // 6000 x 4000: 24 million pixels, as a 24-bit bitmap (72 MB) and as a JPEG.
  constexpr int kWidth = 6000, kHeight = 4000;
  const auto fill = [](int y, QRgb* row) { PhotoRow(y, row, kWidth); };
  QDir().mkpath(path("Data/Image"));
  ASSERT_TRUE(picturewriter::WriteBitmap24(path("Data/Image/camera.bmp"), kWidth, kHeight, fill));
  ASSERT_TRUE(picturewriter::WriteJpeg(path("Data/Image/camera.jpg"), kWidth, kHeight, fill));
  addRow(3, "camera.bmp");
  addRow(3, "camera.jpg");
  ASSERT_TRUE(form->MakeBoardDataFiles(saveSchedule()));
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
  const QByteArray frames = sd("IMAGE000.OVL");
  ASSERT_EQ(frames.size(), 2 * 768);

  QImage corner(96, 32, QImage::Format_RGB32);
  for (int y = 0; y < corner.height(); ++y) PhotoRow(y, reinterpret_cast<QRgb*>(corner.scanLine(y)), corner.width());
  EXPECT_EQ(frames.left(768), FrameOf(corner, 6, 2));
  // The JPEG's corner as the whole picture decodes it.
  QString error;
  const auto whole = JpegFile::load(path("Data/Image/camera.jpg"), &error);
  ASSERT_TRUE(whole) << error.toStdString();
  ASSERT_EQ(whole->size(), QSize(kWidth, kHeight));
  EXPECT_EQ(frames.mid(768), FrameOf(whole->copy(0, 0, 96, 32), 6, 2));
}

TEST_F(BoardDataFilesTest, SplitLayoutGivesUpperFrameAndLowerZonePages) {
  // Three pages of 96 × 32; the lower zone is the bottom module row.
  const QImage bitmap = Noise(3 * 96, 32, 4);
  writeTextImage("split", bitmap, ScreenVertTextText, 1);
  addRow(0, "split.lag", 3);
  ASSERT_TRUE(form->MakeBoardDataFiles(saveSchedule()));
  QImage upper = bitmap.copy(0, 0, 96, 32);
  for (int y = 16; y < 32; ++y)
    for (int x = 0; x < 96; ++x) upper.setPixel(x, y, qRgb(0, 0, 0));
  EXPECT_EQ(sd("IMAGE000.OVL"), FrameOf(upper, 6, 2));
  const QByteArray lower = sd("IMAGE001.OVL");
  ASSERT_EQ(lower.size(), 3 * 2 * 6 * 32);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(lower.mid(j * 384, 384), FrameOf(bitmap.copy(96 * j, 16, 96, 16), 6, 1)) << j;
}

TEST_F(BoardDataFilesTest, SplitLayoutInColumnOrderPacksTheUpperZone) {
  form->Settings.Main.Direct = 0;
  writeTextImage("split", Filled(96, 32, qRgb(255, 255, 255)), ScreenVertPictureText, 1);
  addRow(0, "split.lag", 0);  // no pages: the upper zone is still written
  ASSERT_TRUE(form->MakeBoardDataFiles(saveSchedule()));
  // Each LED column of the upper zone is 2 bytes, the 96 columns back to back, zeros after them.
  const QByteArray plane = QByteArray(192, char(0xFF)) + QByteArray(192, '\0');
  EXPECT_EQ(sd("IMAGE000.OVL"), plane + plane);
  EXPECT_EQ(sd("IMAGE001.OVL").size(), 0);
}

TEST_F(BoardDataFilesTest, SidePaneStaysAndPagesMoveNextToIt) {
  // Kind 2, W 6, S 2, three pages: 32 + 3 × 64 = 224 columns. A fourth page lies past the bitmap.
  const QImage bitmap = Noise(224, 32, 5);
  writeTextImage("side", bitmap, ScreenTextText, 2);
  addRow(0, "side.lag", 4);
  // A whole-board layout, two pages: the second frame is columns 96 to 191.
  const QImage plain = Noise(192, 32, 6);
  writeTextImage("plain", plain, ScreenOnePane, 0);
  addRow(1, "plain.lag", 2);
  ASSERT_TRUE(form->MakeBoardDataFiles(saveSchedule()));
  const QByteArray frames = sd("IMAGE000.OVL");
  ASSERT_EQ(frames.size(), 6 * 768);
  for (int j = 0; j < 3; ++j)
    EXPECT_EQ(frames.mid(j * 768, 768), FrameOf(Columns(bitmap, {{0, 32}, {32 + 64 * j, 64}}), 6, 2)) << j;
  EXPECT_EQ(frames.mid(3 * 768, 768), FrameOf(Columns(bitmap, {{0, 32}, {1000, 64}}), 6, 2));  // page part black
  EXPECT_EQ(frames.mid(5 * 768, 768), FrameOf(plain.copy(96, 0, 96, 32), 6, 2));
}

TEST_F(BoardDataFilesTest, DividedDisplayWritesDivisionFrames) {
  form->Settings.Main.ModuleHeight = 4;
  form->Settings.User.FlagMultiComm = 2;
  form->Settings.Main.DivCount = 3;
  form->Settings.Main.DivHeight1 = {1, 1, 2, 0};
  const QImage picture = Noise(96, 64, 7);
  writePicture("Data/Image/pic.bmp", picture);
  addRow(3, "pic.bmp");
  addRow(3, "missing.bmp");
  writeFile("SD_Memory/IMAGE000_4.OVL", "a division no longer in use");
  ASSERT_TRUE(form->MakeBoardDataFiles(saveSchedule()));
  EXPECT_EQ(sdEntries(), QStringList({"IMAGE000.OVL", "IMAGE000_1.OVL", "IMAGE000_2.OVL", "IMAGE000_3.OVL",
                                      "IMAGE001.OVL", "PARAM000.OVL", "SCHED000.OVL"}));
  EXPECT_EQ(sd("IMAGE000.OVL").size(), 0);
  EXPECT_EQ(sd("IMAGE000_1.OVL"), FrameOf(picture.copy(0, 0, 96, 16), 6, 1) + QByteArray(384, '\0'));
  EXPECT_EQ(sd("IMAGE000_2.OVL"), FrameOf(picture.copy(0, 16, 96, 16), 6, 1) + QByteArray(384, '\0'));
  EXPECT_EQ(sd("IMAGE000_3.OVL"), FrameOf(picture.copy(0, 32, 96, 32), 6, 2) + QByteArray(768, '\0'));

  // No divisions: the first division file is still made, and no frame goes anywhere.
  form->Settings.Main.DivCount = 0;
  addRow(3, "pic.bmp");
  ASSERT_TRUE(form->MakeBoardDataFiles(saveSchedule()));
  EXPECT_EQ(sdEntries(), QStringList({"IMAGE000.OVL", "IMAGE000_1.OVL", "IMAGE001.OVL", "PARAM000.OVL", "SCHED000.OVL"}));
  EXPECT_EQ(sd("IMAGE000_1.OVL").size(), 0);
  EXPECT_EQ(sd("IMAGE000.OVL").size(), 0);
}

TEST_F(BoardDataFilesTest, SplitLayoutInDividedModeIsLoggedOnce) {
  form->Settings.User.FlagMultiComm = 2;
  form->Settings.Main.DivCount = 2;
  form->Settings.Main.DivHeight1 = {1, 1, 0, 0};
  writeTextImage("split", Noise(96, 32, 8), ScreenVertTextText, 1);
  addRow(0, "split.lag", 1);
  addRow(0, "split.lag", 1);
  ASSERT_TRUE(form->MakeBoardDataFiles(saveSchedule()));
  EXPECT_EQ(sd("IMAGE000.OVL").size(), 2 * 768);
  EXPECT_EQ(sd("IMAGE001.OVL").size(), 2 * 384);
  EXPECT_EQ(sd("IMAGE000_1.OVL").size(), 0);
  EXPECT_EQ(form->RichEditLog->toPlainText().count("division files"), 1);
}

TEST_F(BoardDataFilesTest, InformationKindsNameTheirFileAfterTheKindName) {
  form->Lang.FileTypeNames[21] = QString::fromUtf8("정보");
  writePicture("Data/Image/clock.bmp", Filled(96, 32, qRgb(0, 255, 0)));
  writePicture("Data/Image/보clock.bmp", Filled(96, 32, qRgb(255, 0, 0)));
  addRow(21, testenv::cp949("정보-clock.bmp"));
  addRow(21, testenv::cp949("정보"));           // only the kind's name: no file
  addRow(21, testenv::cp949("정보clock.bmp"));  // no separator: no file, never "보clock.bmp"
  addRow(20, "Time-clock.bmp");
  ASSERT_TRUE(form->MakeBoardDataFiles(saveSchedule()));
  const QByteArray green = QByteArray(384, '\0') + QByteArray(384, char(0xFF));
  EXPECT_EQ(sd("IMAGE000.OVL"), green + QByteArray(768, '\0') + QByteArray(768, '\0') + green);
  EXPECT_TRUE(testenv::TakeShownBoxes().empty());
}

TEST_F(BoardDataFilesTest, PicturesThatAreNotThereOrDoNotDecodeAreNeverPassedOverInSilence) {
  form->Lang.FileTypeNames[7] = "Spare03";
  form->Lang.FileTypeNames[25] = "Measure01";
  writeFile("Data/Image/bad.bmp", "not a bitmap");
  writeFile("Data/Image/short.bmp", picturefixtures::Bitmap24Header(96, 32));
  // A progressive picture of 4000 scans, each but the first a short copy of the first.
  const auto grey = [](int, QRgb* row) { std::fill_n(row, 512, qRgb(90, 90, 90)); };
  ASSERT_TRUE(picturewriter::WriteJpeg(path("Data/Image/scans.jpg"), 512, 512, grey, {.grey = true, .dcOnly = true}));
  writeFile("Data/Image/scans.jpg", picturewriter::WithCopiesOfFirstScan(readFile("Data/Image/scans.jpg"), 3999));
  writeFile("Data/Image/huge.bmp", picturefixtures::Bitmap24Header(9000, 8000));
  writeFile("Data/Image/huge.jpg", picturefixtures::CmykJpegHeader(8001, 8000));
  writeFile("Data/Image/wide.bmp", picturefixtures::Bitmap24Header(70000, 1));
  const QString limit = "\r\nA picture may have at most 64 million pixels, 65535 a side.\r\n";
  struct Case {
    int kind;
    QByteArray name;
    QString logged;  // the log line about the picture; none when empty
    QString box;     // the file message of a failed build; none when empty
  };
  const QString dark = " No file found. A dark frame stands in its place.";
  const Case cases[] = {
      // Not there: the row keeps its dark frame, and the log names the file.
      {3, "gone.bmp", "gone.bmp" + dark, ""},
      {7, "gone.bmp", "gone.bmp" + dark, ""},
      {7, "Spare03-gone.bmp", "Spare03-gone.bmp" + dark, ""},
      {25, "Measure01-gone.jpg", "gone.jpg" + dark, ""},
      {20, "Time-gone.bmp", "gone.bmp" + dark, ""},
      // An information item without a picture names none.
      {20, "Time-", "", ""},
      // There but damaged: the build fails and says the file cannot be read, whatever the kind.
      {3, "bad.bmp", "", "\r\nbad.bmp Can't read file.\r\n"},
      {7, "bad.bmp", "", "\r\nbad.bmp Can't read file.\r\n"},
      {3, "short.bmp", "", "\r\nshort.bmp Can't read file.\r\n"},
      {25, "Measure01-scans.jpg", "", "\r\nscans.jpg Can't read file.\r\n"},
      // There but over the picture limit: its size and the limit.
      {3, "huge.bmp", "", "\r\nhuge.bmp: the picture is 9000 x 8000 pixels." + limit},
      {3, "huge.jpg", "", "\r\nhuge.jpg: the picture is 8001 x 8000 pixels." + limit},
      {25, "Measure01-wide.bmp", "", "\r\nwide.bmp: the picture is 70000 x 1 pixels." + limit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    form->Schedule.ScheduleRowCount = 0;
    form->RichEditLog->clear();
    addRow(c.kind, c.name);
    if (!c.box.isEmpty()) testenv::QueueAnswer(MessageYes);
    EXPECT_EQ(form->MakeBoardDataFiles(saveSchedule()), c.box.isEmpty());
    const auto boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), c.box.isEmpty() ? 0u : 1u);
    if (!c.box.isEmpty()) {
      EXPECT_EQ(boxes[0].text, c.box);
      EXPECT_EQ(boxes[0].lineCount, int(c.box.count("\r\n")) + 1);
      EXPECT_TRUE(form->BoardFiles.PictureFaultShown);
      continue;
    }
    EXPECT_FALSE(form->BoardFiles.PictureFaultShown);
    EXPECT_EQ(sd("IMAGE000.OVL"), QByteArray(768, '\0'));
    const QString log = form->RichEditLog->toPlainText();
    if (c.logged.isEmpty())
      EXPECT_TRUE(log.isEmpty()) << log.toStdString();
    else
      EXPECT_TRUE(log.contains(c.logged)) << log.toStdString();
  }

  // In Korean; the log names the reader's reason.
  form->Settings.Main.Lang = "korea";
  form->Lang.LangTable[LangSlot::Message31] = QString::fromUtf8("파일을 읽을 수 없습니다.");
  for (const char* name : {"huge.bmp", "bad.bmp"}) {
    form->Schedule.ScheduleRowCount = 0;
    form->RichEditLog->clear();
    addRow(3, name);
    testenv::QueueAnswer(MessageYes);
    EXPECT_FALSE(form->MakeBoardDataFiles(saveSchedule()));
    const auto boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const QString log = form->RichEditLog->toPlainText();
    if (QByteArray(name) == "huge.bmp") {
      EXPECT_EQ(boxes[0].text, QString::fromUtf8("\r\nhuge.bmp: 그림 크기가 9000 x 8000 화소입니다.\r\n"
                                                 "그림은 6400만 화소, 한 변 65535 화소까지 쓸 수 있습니다.\r\n"));
      EXPECT_TRUE(log.contains("huge.bmp: picture size 9000 x 8000 is over the limit")) << log.toStdString();
    } else {
      EXPECT_EQ(boxes[0].text, QString::fromUtf8("\r\nbad.bmp 파일을 읽을 수 없습니다.\r\n"));
      EXPECT_TRUE(log.contains("bad.bmp: not a bitmap file")) << log.toStdString();
    }
  }
}

// A row whose content matches no kind has no place in the board's schedule: the build names
// it in a red line, in the language of the texts, and goes on with the other rows.
TEST_F(BoardDataFilesTest, RowsOfNoKindAreNamedInRedLines) {
  form->Lang.LangTable[LangSlot::Message29] = "This file is not supported.";
  struct Case {
    const char* language;
    QStringList lines;
  };
  const Case cases[] = {
      {"english",
       {"test.sch row 2: \"Foo-\" This file is not supported. It is left out of the board's schedule. [FAIL]",
        "test.sch row 4: \"\" This file is not supported. It is left out of the board's schedule. [FAIL]"}},
      {"korea",
       {QString::fromUtf8("test.sch 2행: \"Foo-\" This file is not supported. 전광판 표시목록에서 빠졌습니다. [FAIL]"),
        QString::fromUtf8("test.sch 4행: \"\" This file is not supported. 전광판 표시목록에서 빠졌습니다. [FAIL]")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    form->Settings.Main.Lang = c.language;
    form->Schedule.ScheduleRowCount = 0;
    form->RichEditLog->clear();
    addRow(3, "a.bmp");
    addRow(-1, "Foo-");
    addRow(50, "Message01");
    addRow(-1, "");
    ASSERT_TRUE(form->MakeBoardDataFiles(saveSchedule()));
    QStringList named;
    for (const linktest::LogEntry& e : linktest::LogEntries(*form)) {
      if (!e.text.contains("test.sch")) continue;
      named << e.text.trimmed();
      EXPECT_EQ(e.colour, QColor(Qt::red));
    }
    EXPECT_EQ(named, c.lines);
    // The other rows are built: the picture's frame and two entries of the schedule.
    EXPECT_EQ(sd("IMAGE000.OVL").size(), 768);
    EXPECT_EQ(form->BoardFiles.Tables.BoardScheduleEntries.size(), 2u);
  }
}

TEST_F(BoardDataFilesTest, FailedBuildKeepsThePreviousSet) {
  writePicture("Data/Image/pic.bmp", Noise(96, 32, 9));
  animation("one.ovl", 1, 50);
  addRow(3, "pic.bmp");
  addRow(4, "one.ovl");
  ASSERT_TRUE(form->MakeBoardDataFiles(saveSchedule()));
  const auto previous = sdSnapshot();
  const QStringList folders = programFolderEntries();

  const QString refused = ": a content name with a folder part cannot be used.";
  struct Case {
    int kind;
    QByteArray name;
    QString message;
  };
  const Case cases[] = {
      {0, "gone.lag", "\r\ngone.lag No file found.\r\n"},  // a text image's bitmap is missing
      {4, "gone.ovl", "\r\ngone.ovl No file found.\r\n"},
      {4, "../Video/one.ovl", "../Video/one.ovl" + refused},
      {3, "..", ".." + refused},
      {0, "sub/x.lag", "sub/x.lag" + refused},
  };
  for (const Case& c : cases) {
    form->Schedule.ScheduleRowCount = 0;  // the failed build loaded the previous case's rows
    // A picture that has changed since: a set that were put in place would differ.
    writePicture("Data/Image/pic.bmp", Noise(96, 32, 10));
    addRow(3, "pic.bmp");
    addRow(4, "one.ovl");
    addRow(c.kind, c.name);
    testenv::QueueAnswer(MessageYes);
    EXPECT_FALSE(form->MakeBoardDataFiles(saveSchedule())) << c.name.toStdString();
    const auto boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.name.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(c.message)) << boxes[0].text.toStdString();
    EXPECT_EQ(sdSnapshot(), previous) << c.name.toStdString();
    EXPECT_EQ(programFolderEntries(), folders);
  }
}

TEST_F(BoardDataFilesTest, UnreadableTextImageFilesFailAndSayWhy) {
  writeFile("Data/Text/nolayout.bzp", BitmapFile::encode(Noise(96, 32, 11)));
  writeTextImage("broken", Noise(96, 32, 12), 0, 0);
  writeFile("Data/Text/broken.bzp", "not a bitmap");
  struct Case {
    QByteArray name;
    QString shown;
    QString message;
  } cases[] = {{"nolayout.lag", "nolayout.rbc", " No file found.\r\n"},
               {"broken.lag", "broken.bzp", " Can't read file.\r\n"}};
  for (const Case& c : cases) {
    form->Schedule.ScheduleRowCount = 0;
    addRow(0, c.name);
    testenv::QueueAnswer(MessageYes);
    EXPECT_FALSE(form->MakeBoardDataFiles(saveSchedule()));
    const auto boxes = testenv::TakeShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "\r\n" + c.shown + c.message);
  }
  // An information item whose ".bzp" is missing is a black frame, but the schedule block needs
  // its layout: the build fails and names the layout file.
  form->Schedule.ScheduleRowCount = 0;
  addRow(20, "Time-clock.bzp");
  testenv::QueueAnswer(MessageYes);
  EXPECT_FALSE(form->MakeBoardDataFiles(saveSchedule()));
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\nclock.rbc No file found.\r\n");
}

TEST_F(BoardDataFilesTest, TooManyAnimationRowsAreRefused) {
  animation("one.ovl", 1, 10);
  for (int i = 0; i < 1000; ++i) addRow(4, "one.ovl");
  // 1000 copies fit MOVIE000 to MOVIE999, not BLOCK001 to BLOCK999.
  const QString list = saveSchedule("list.ov1");
  testenv::QueueAnswer(MessageYes);
  EXPECT_FALSE(form->MakeBoardDataFiles(list));
  const auto boxes = testenv::TakeShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains("999"));
  addRow(4, "one.ovl");
  testenv::QueueAnswer(MessageYes);
  EXPECT_FALSE(form->MakeBoardDataFiles(path("Data/Sch/none.sch")));
  EXPECT_TRUE(testenv::TakeShownBoxes()[0].text.contains("1000"));
  EXPECT_TRUE(sdEntries().isEmpty());
}

// A disk that fills up during the build (a file-size limit in a child process, whose writes
// then fail as on a full disk): the log names the file and the system's reason.
TEST_F(BoardDataFilesTest, AFullDiskIsReportedWithTheSystemsReason) {
  writePicture("Data/Image/pic.bmp", Noise(96, 32, 15));
  animation("big.ovl", 1, 100000);
  struct Case {
    const char* what;
    int kind;
    QByteArray name;
    rlim_t limit;
    QString file;
  };
  const Case cases[] = {
      {"animation copy, cut short", 4, "big.ovl", 65536, "MOVIE000.OVL"},
      {"animation copy, nothing written", 4, "big.ovl", 0, "MOVIE000.OVL"},
      {"frame file, cut short", 3, "pic.bmp", 500, "IMAGE000.OVL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form->Schedule.ScheduleRowCount = 0;
    addRow(c.kind, c.name);
    const QString schedule = saveSchedule();
    const testenv::ChildRun run = testenv::RunInChild(testenv::FileSizeLimit(c.limit), [&] {
      const bool built = form->MakeBoardDataFiles(schedule);
      return QByteArray(built ? "1" : "0") + form->RichEditLog->toPlainText().toUtf8();
    });
    ASSERT_EQ(run.status, 0);
    const QString log = QString::fromUtf8(run.report.mid(1));
    EXPECT_TRUE(run.report.startsWith('0'));
    EXPECT_TRUE(log.contains(c.file + "\": File too large [FAIL]")) << log.toStdString();
    EXPECT_FALSE(log.contains("Unknown error")) << log.toStdString();
  }
}

TEST_F(BoardDataFilesTest, NoTemporaryCopiesInUserFolders) {
  writeFile("Data/Image/Temp/mine.txt", "the user's");
  writeFile("Data/Text/Temp/mine.txt", "the user's");
  writeTextImage("one", Noise(96, 32, 13), 0, 0);
  writeTextImage("two", Noise(96, 32, 14), 0, 0);
  addRow(0, "one.lag");
  addRow(20, "Time-two.bzp");
  ASSERT_TRUE(form->MakeBoardDataFiles(saveSchedule()));
  EXPECT_EQ(sd("IMAGE000.OVL"), FrameOf(Noise(96, 32, 13), 6, 2) + FrameOf(Noise(96, 32, 14), 6, 2));
  EXPECT_EQ(QDir(path("Data/Image/Temp")).entryList(QDir::Files), QStringList({"mine.txt"}));
  EXPECT_EQ(QDir(path("Data/Text/Temp")).entryList(QDir::Files), QStringList({"mine.txt"}));
}

TEST_F(BoardDataFilesTest, SymbolicLinkedMemoryFolderIsFilledInPlace) {
  // SD_Memory may be a link to a folder elsewhere (a card): the link stays a link.
  QDir().rename(path("SD_Memory"), path("card"));
  ASSERT_TRUE(QFile::link(path("card"), path("SD_Memory")));
  writeFile("card/old.txt", "old");
  ASSERT_TRUE(form->MakeBoardDataFiles(saveSchedule()));
  EXPECT_TRUE(QFileInfo(path("SD_Memory")).isSymLink());
  EXPECT_EQ(QDir(path("card")).entryList(QDir::Files, QDir::Name),
            QStringList({"IMAGE000.OVL", "IMAGE001.OVL", "PARAM000.OVL", "SCHED000.OVL"}));
}

TEST(BoardRowSource, KindsAndNames) {
  ProgramFolders folders;
  folders.AppDir = "/p/";
  std::vector<QString> names(100);
  names[22] = "Info";
  auto source = [&](int kind, const char* name) {
    ScheduleRow row;
    row.ContentKind = int8_t(kind);
    row.setContentNameBytes(name);
    return BoardRowSourceOf(row, names, folders);
  };
  EXPECT_EQ(source(-1, "a.bmp").kind, BoardRowSource::Nothing);
  EXPECT_EQ(source(77, "a.bmp").kind, BoardRowSource::Nothing);
  EXPECT_EQ(source(4, "a.ovl  ").path, "/p/Data/Video/a.ovl");
  EXPECT_EQ(source(19, "a.BZP").kind, BoardRowSource::PictureBitmap);
  EXPECT_EQ(source(19, "a.BZP").path, "/p/Data/Text/a.BZP");
  EXPECT_EQ(source(22, "Info-a.jpg").path, "/p/Data/Image/a.jpg");
  EXPECT_EQ(source(22, "Info-a.jpg").shownName, "a.jpg");
  EXPECT_EQ(source(2, "t.lag").path, "/p/Data/Text/t.bzp");
  EXPECT_EQ(source(2, "t.lag").shownName, "t.lag");
  EXPECT_EQ(source(110, "t.lag").kind, BoardRowSource::TextImage);
  EXPECT_EQ(source(-5, "t").path, "/p/Data/Text/t.bzp");
  EXPECT_EQ(source(22, "Info-../a.bmp").kind, BoardRowSource::RefusedName);
  EXPECT_EQ(source(22, "Info-C:a.bmp").kind, BoardRowSource::RefusedName);
  EXPECT_EQ(source(0, "..\\x.lag").kind, BoardRowSource::RefusedName);
}

// A row keeps the kind name of the language it was made in: its file is found under the kind's
// name in the language in use and in both built-in languages.
TEST(BoardRowSource, KindNamesOfEveryLanguage) {
  ProgramFolders folders;
  folders.AppDir = "/p/";
  std::vector<QString> names(100);
  names[20] = "Time";  // a user's language file with names of its own
  names[25] = "Temp";
  struct Case {
    int kind;
    const char* name;
    BoardRowSource::Kind source;
    const char* path;
  };
  const Case cases[] = {
      {20, "Time-a.bmp", BoardRowSource::Picture, "/p/Data/Image/a.bmp"},
      {20, "Info.01-a.bmp", BoardRowSource::Picture, "/p/Data/Image/a.bmp"},
      {20, "정보문구01-a.jpg", BoardRowSource::Picture, "/p/Data/Image/a.jpg"},
      {21, "Info.02-back.bzp", BoardRowSource::PictureBitmap, "/p/Data/Text/back.bzp"},
      {21, "정보문구02-", BoardRowSource::Picture, ""},
      {25, "Measure01-m.bmp", BoardRowSource::Picture, "/p/Data/Image/m.bmp"},
      {25, "측정문구01-m.bmp", BoardRowSource::Picture, "/p/Data/Image/m.bmp"},
      {26, "Measure01-m.bmp", BoardRowSource::Picture, ""},  // another kind's name names no file
      {21, "Info.01-a.bmp", BoardRowSource::Picture, ""},
  };
  for (const Case& c : cases) {
    ScheduleRow row;
    row.ContentKind = int8_t(c.kind);
    row.setContentNameBytes(AnsiText::encode(QString::fromUtf8(c.name)).value());
    const BoardRowSource source = BoardRowSourceOf(row, names, folders);
    EXPECT_EQ(source.kind, c.source) << c.name;
    EXPECT_EQ(source.path, QString::fromUtf8(c.path)) << c.name;
  }
}

TEST(BoardRowSource, AnimationCopyNames) {
  EXPECT_EQ(AnimationCopyName(false, 0), "MOVIE000.OVL");
  EXPECT_EQ(AnimationCopyName(false, 999), "MOVIE999.OVL");
  EXPECT_EQ(AnimationCopyName(true, 1), "BLOCK001.OVL");
}

}  // namespace

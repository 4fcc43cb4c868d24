// Time items on the preview: their fields, backgrounds, analog clock and the pages of text
// images, on a virtual clock and with a fixed local time.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <memory>
#include <vector>

#include "boardfiles/bitplanes.h"
#include "preview/ledpainter.h"
#include "preview/previewtimer.h"
#include "preview/tformpreview.h"
#include "schedule/schedulefile.h"
#include "shell/messagemap.h"
#include "shell/tformmain.h"
#include "support/picturewriter.h"
#include "previewfixture.h"

namespace {

constexpr QRgb kBlack = 0xFF000000u;

class TimeItemTest : public previewtest::PreviewFolderTest {
 protected:
  void SetUp() override {
    PreviewFolderTest::SetUp();
    makeFolders({main_->Folders.TextDir, main_->Folders.ImageDir, main_->Folders.SchDir, main_->Folders.VideoDir});
    smallBoard();
    main_->Settings.Main.Lang = QStringLiteral("english");
    for (int k = 20; k <= 24; ++k) main_->Lang.FileTypeNames[k] = QStringLiteral("Info.0%1").arg(k - 19);
    preview_ = new TFormPreview(*main_, main_.get());
    preview_->SendToMain = [this](uint32_t m, intptr_t w, intptr_t) {
      if (m == WM_PREVIEWDONE) done_.push_back(clock_->Now());
      if (m == WM_PREVIEWSHOW) preview_->ShowItem(uint8_t(w), 0, 0);
    };
    now_ = QDateTime(QDate(2026, 12, 14), QTime(0, 5, 0));
    preview_->LocalClock = [this] { return now_.addMSecs(clock_->Now()); };
    GlyphObserver = [this](const DrawnGlyph& g) { glyphs_.push_back(g); };
  }
  void TearDown() override {
    GlyphObserver = nullptr;
    delete preview_;
    PreviewFolderTest::TearDown();
  }

  InfoLayoutSettings& layout(int n) { return main_->Settings.TimeSet.Layout[n - 1]; }

  ScheduleRow row(int kind, const QByteArray& name, int stay, int pages = 1) {
    ScheduleRow r;
    r.ContentKind = int8_t(kind);
    r.setContentNameBytes(name);
    r.Zones[0].Effect = 0;
    r.Zones[0].Direction = 23;
    r.Zones[0].Speed = 0;
    r.Zones[0].StayTime = stay;
    r.Zones[0].Pages = pages;
    return r;
  }
  void start(const ScheduleRow& r) {
    glyphs_.clear();
    preview_->SetItemParams(1, r);
    preview_->ShowItem(1, 0, 0);
  }

  // A text image of `pages` pages side by side (96 × 32 LEDs each): page k in colours[k].
  void textImage(const QString& name, const std::vector<QColor>& colours, int screenKind = 0, int sideWidth = 0,
                 bool withLayout = true) {
    QImage image(96 * int(colours.size()), 32, QImage::Format_RGB32);
    for (size_t k = 0; k < colours.size(); ++k)
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 96; ++x) image.setPixel(96 * int(k) + x, y, colours[k].rgb());
    saveTextImage(name, image, screenKind, sideWidth, withLayout);
  }
  // A text image's bitmap and, with withLayout, its layout of the screen kind and side width.
  void saveTextImage(const QString& name, const QImage& image, int screenKind, int sideWidth, bool withLayout = true) {
    ASSERT_TRUE(image.save(path("Data/Text/" + name + ".bzp"), "BMP"));
    if (!withLayout) return;
    QByteArray layoutBytes(128, '\0');
    layoutBytes[9] = char(screenKind);
    layoutBytes[12] = char(sideWidth);
    writeFile("Data/Text/" + name + ".rbc", layoutBytes);
  }

  // The stage's LED (x, y) on a board drawn at 2 pixels per LED.
  QRgb led(int x, int y) const { return preview_->StageImage.pixel(2 * x, 2 * y); }

  QString texts() const {
    QString all;
    for (const DrawnGlyph& g : glyphs_) all += g.Text;
    return all;
  }

  TFormPreview* preview_ = nullptr;
  QDateTime now_;
  std::vector<DrawnGlyph> glyphs_;
  std::vector<int64_t> done_;
};

TEST_F(TimeItemTest, FieldTextsAndCursorAdvance) {
  struct Case {
    int hour, minute, code, font;
    const char* text;
    int advance;
  };
  // 14 December 2026 is a Monday.
  const Case cases[] = {
      {0, 5, 9, 1, "12", 2},   {0, 5, 10, 1, "12", 2},   {0, 5, 7, 1, "00", 2},     {0, 5, 8, 1, "0", 1},
      {13, 5, 9, 1, "01", 2},  {13, 5, 10, 1, "1", 1},   {22, 0, 10, 1, "10", 2},   {12, 0, 9, 1, "12", 2},
      {0, 5, 1, 1, "2026", 4}, {0, 5, 2, 1, "26", 2},    {0, 5, 4, 1, "12", 2},     {0, 5, 6, 1, "14", 2},
      {0, 5, 12, 1, "5", 1},   {0, 5, 11, 0, "05", 4},   {0, 5, 15, 1, "AM", 2},    {13, 5, 15, 2, "PM", 4},
      {0, 5, 16, 1, "MON", 3}, {0, 5, 17, 1, "DEC", 3},  {0, 5, 20, 1, ":", 1},     {0, 5, 21, 1, " ", 1},
      {0, 5, 23, 1, "23", 2},  {0, 5, 24, 1, "23.0", 4}, {0, 5, 27, 1, "100.4", 5}, {0, 5, 30, 0, "50.0", 8},
      {0, 5, 31, 1, "%", 1},   {0, 5, 0, 1, "", 2},      {0, 5, 35, 1, "", 2},      {0, 5, 77, 0, "", 4},
  };
  QImage image(256, 64, QImage::Format_RGB32);
  for (const Case& c : cases) {
    now_ = QDateTime(QDate(2026, 12, 14), QTime(c.hour, c.minute, 7));
    glyphs_.clear();
    preview_->CursorX = 3;
    preview_->DrawTimeField(image, Qt::red, 0, 0, c.code, 0, c.font);
    EXPECT_EQ(texts(), QString::fromUtf8(c.text)) << "code " << c.code << " at " << c.hour << ":" << c.minute;
    EXPECT_EQ(preview_->CursorX, 3 + c.advance) << "code " << c.code;
  }
  // The second line moves its own cursor.
  preview_->CursorX = 0;
  preview_->CursorX2 = 0;
  preview_->DrawTimeField(image, Qt::red, 0, 0, 3, 1, 1);
  EXPECT_EQ(preview_->CursorX, 0);
  EXPECT_EQ(preview_->CursorX2, 2);
}

TEST_F(TimeItemTest, KoreanFieldsAndCells) {
  main_->Settings.Main.Lang = QStringLiteral("Korea");
  now_ = QDateTime(QDate(2026, 12, 14), QTime(13, 5, 0));
  QImage image(256, 64, QImage::Format_RGB32);
  struct Case {
    int code, font;
    const char* text;
    std::vector<int> widths;
    int advance;
  };
  const Case cases[] = {{25, 1, "℃", {16}, 2},          {28, 0, "℉", {32}, 4},           {37, 1, "년", {16}, 2},
                        {42, 1, "초", {16}, 2},         {43, 1, "오후", {16, 16}, 4},    {44, 1, "월", {16}, 2},
                        {45, 1, "(월)", {8, 16, 8}, 4}, {45, 2, "(월)", {16, 32, 16}, 8}};
  for (const Case& c : cases) {
    glyphs_.clear();
    preview_->CursorX = 0;
    preview_->DrawTimeField(image, Qt::green, 40, 16, c.code, 0, c.font);
    EXPECT_EQ(texts(), QString::fromUtf8(c.text)) << "code " << c.code;
    ASSERT_EQ(glyphs_.size(), c.widths.size()) << "code " << c.code;
    int x = 40;
    for (size_t i = 0; i < glyphs_.size(); ++i) {
      EXPECT_EQ(glyphs_[i].Rect, QRect(x, 16, c.widths[i], c.font == 0 ? 32 : 16)) << "code " << c.code << " " << i;
      x += c.widths[i];
    }
    EXPECT_EQ(preview_->CursorX, c.advance) << "code " << c.code;
  }
  // Other languages write the degree sign as two single cells.
  main_->Settings.Main.Lang = QStringLiteral("english");
  glyphs_.clear();
  preview_->DrawTimeField(image, Qt::green, 0, 0, 25, 0, 1);
  ASSERT_EQ(glyphs_.size(), 2u);
  EXPECT_EQ(glyphs_[0].Text, "'");
  EXPECT_EQ(glyphs_[1].Text, "C");
  EXPECT_EQ(glyphs_[1].Rect, QRect(8, 0, 8, 16));
}

TEST_F(TimeItemTest, DDayCountsWholeDays) {
  main_->Settings.DDay.DDayYear = 2026;
  main_->Settings.DDay.DDayMonth = 12;
  main_->Settings.DDay.DDayDay = 24;
  QImage image(256, 64, QImage::Format_RGB32);
  struct Case {
    QDate today;
    int code;
    const char* text;
  };
  for (const Case c :
       {Case{{2026, 12, 24}, 32, "  0"}, Case{{2026, 12, 24}, 33, "  0"}, Case{{2026, 12, 14}, 33, " 10"},
        Case{{2026, 12, 14}, 32, "-10"}, Case{{2027, 1, 3}, 32, " 10"}, Case{{2024, 2, 29}, 33, "1029"}}) {
    now_ = QDateTime(c.today, QTime(9, 0));
    glyphs_.clear();
    preview_->CursorX = 0;
    preview_->DrawTimeField(image, Qt::red, 0, 0, c.code, 0, 2);
    EXPECT_EQ(texts(), QString::fromUtf8(c.text)) << c.today.toString().toStdString();
    // Characters sit in single cells; the cursor moves two cells each.
    EXPECT_EQ(preview_->CursorX, 2 * 2 * int(glyphs_.size()));
    EXPECT_EQ(glyphs_.back().Rect.left(), 16 * (int(glyphs_.size()) - 1));
  }
}

TEST_F(TimeItemTest, LargeFontYearBlankMonthPutsTheMonthSeventyTwoPixelsRight) {
  InfoLayoutSettings& l = layout(1);
  l.FirstFont = 0;
  l.FirstCode = {1, 3, 0, 0, 0, 0};
  l.FirstCount = {1, 0, 0, 0, 0, 0};
  l.FirstColor = {0, 1, 0, 0, 0, 0};
  start(row(20, "Info.01-", 1));
  ASSERT_TRUE(preview_->ImageTimer->enabled());
  ASSERT_EQ(texts(), "202612");
  const std::vector<int> lefts = {0, 16, 32, 48, 72, 88};
  for (size_t i = 0; i < glyphs_.size(); ++i) {
    EXPECT_EQ(glyphs_[i].Rect, QRect(lefts[i], 0, 16, 32)) << i;
    EXPECT_EQ(glyphs_[i].Colour, i < 4 ? QColor(255, 0, 0) : QColor(0, 255, 0)) << i;
  }
  EXPECT_EQ(preview_->CursorX, 9 + 4);
  // The LED look: the glyphs come out as whole red and green LEDs on the black background.
  int red = 0, green = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 96; ++x) {
      red += led(x, y) == kLedRed;
      green += led(x, y) == kLedGreen;
    }
  EXPECT_GT(red, 20);
  EXPECT_GT(green, 10);
}

TEST_F(TimeItemTest, LinesFollowTheirLayout) {
  // Kind 23 takes layout 1: slot 3 ends line 1 whatever follows; the first line is drawn
  // whatever FirstLine says; a second line not shown is not drawn.
  InfoLayoutSettings& l1 = layout(1);
  l1.FirstLine = 0;
  l1.FirstFont = 1;
  l1.FirstXPos = 2;
  l1.FirstYPos = 1;
  l1.FirstCode = {7, 19, 0, 11, 11, 11};
  l1.FirstCount = {0, 0, 0, 0, 0, 0};
  l1.SecondLine = 0;
  l1.SecondCode = {1, 0, 0, 0, 0, 0};
  start(row(23, "Info.04-", 1));
  EXPECT_EQ(texts(), "00:");
  ASSERT_EQ(glyphs_.size(), 3u);
  EXPECT_EQ(glyphs_[0].Rect, QRect(16, 16, 8, 16));
  EXPECT_EQ(glyphs_[2].Rect, QRect(32, 16, 8, 16));

  // Kind 21 takes layout 2, its second line at its own place and colour.
  InfoLayoutSettings& l2 = layout(2);
  l2.FirstCode = {21, 0, 0, 0, 0, 0};
  l2.SecondLine = 1;
  l2.SecondFont = 1;
  l2.SecondXPos = 4;
  l2.SecondYPos = 1;
  l2.SecondCode = {5, 22, 3, 0, 0, 0};
  l2.SecondCount = {1, 1, 0, 0, 0, 0};
  l2.SecondColor = {2, 7, 1, 0, 0, 0};
  start(row(21, "Info.02-", 1));
  ASSERT_EQ(texts(), " 14/12");
  EXPECT_EQ(glyphs_[1].Rect.topLeft(), QPoint(32, 16));
  EXPECT_EQ(glyphs_[3].Rect.topLeft(), QPoint(56, 16));  // two cells and a blank column
  EXPECT_EQ(glyphs_[4].Rect.topLeft(), QPoint(72, 16));
  EXPECT_EQ(glyphs_[1].Colour, QColor(255, 255, 0));
  EXPECT_EQ(glyphs_[3].Colour, QColor(255, 255, 0));  // a colour beyond the list is yellow
  EXPECT_EQ(glyphs_[4].Colour, QColor(0, 255, 0));
  EXPECT_EQ(preview_->CursorX2, 4 + 2 + 1 + 1 + 1 + 2);
}

// A hand animation of `frames` frames, w × h modules: frame k lights red byte k % P and
// green byte 7k % P of its planes.
QByteArray Hands(int frames, int w, int h) {
  const int p = w * h * 32;
  QByteArray bytes(30, '\0');
  bytes[0] = char(frames & 0xFF), bytes[1] = char(frames >> 8), bytes[2] = char(w), bytes[4] = char(h);
  for (int k = 0; k < frames; ++k) {
    QByteArray planes(2 * p, '\0');
    planes[k % p] = char(0xFF);
    planes[p + (7 * k) % p] = char(0x0F);
    bytes.append(char(1)).append('\0').append(planes);
  }
  return bytes;
}

TEST_F(TimeItemTest, AnalogClockIsTheOrOfItsThreeHandFrames) {
  main_->Settings.Main.BlockImageFileName[0] = main_->Folders.AppDir + "Data/Sch/BlockImg.ov1";
  ScheduleRow listRow;
  listRow.setContentNameBytes("hands.ovl  ");
  ASSERT_TRUE(WriteScheduleFile(path("Data/Sch/BlockImg.ov1"), {listRow}));
  main_->Schedule.ScheduleRowCount = 2;
  main_->Schedule.ScheduleTable[0].setContentNameBytes("mine.bzp");
  const QByteArray hands = Hands(180, 2, 2);
  writeFile("Data/Video/hands.ovl", hands);
  InfoLayoutSettings& l = layout(1);
  l.Analog = 1;
  l.AnalogXPos = 4;
  now_ = QDateTime(QDate(2026, 12, 14), QTime(12, 30, 15));
  start(row(20, "Info.01-", 1));
  ASSERT_TRUE(preview_->ImageTimer->enabled());

  // Hour 12 counts as 0: hour frame 0 × 5 + 30 / 12 = 2, minute frame 90, second frame 135.
  const MainSection& m = main_->Settings.Main;
  QImage expected(32, 32, QImage::Format_RGB32);
  expected.fill(Qt::black);
  for (const int frame : {2, 90, 135}) {
    std::vector<uint8_t> planes(kPlaneBufferBytes, 0);
    const int at = 30 + frame * (2 + 2 * 128) + 2;
    std::copy_n(hands.constData() + at, 128, planes.begin());
    std::copy_n(hands.constData() + at + 128, 128, planes.begin() + kPlaneSlotBytes);
    const QImage hand = BitPlanesToImage(planes, 2, 2, 101, m.ModuleWidth, m.ModuleHeight, ScanOrder::Rows);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) expected.setPixel(x, y, expected.pixel(x, y) | hand.pixel(x, y));
  }
  int lit = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 96; ++x) {
      const QRgb want = x >= 32 && x < 64 ? expected.pixel(x - 32, y) : kBlack;
      ASSERT_EQ(led(x, y), want) << x << "," << y;
      lit += want != kBlack;
    }
  EXPECT_GT(lit, 10);
  // The schedule in memory is not touched.
  EXPECT_EQ(main_->Schedule.ScheduleRowCount, 2);
  EXPECT_EQ(main_->Schedule.ScheduleTable[0].contentNameText(), "mine.bzp");

  // Hands of another size are left out.
  writeFile("Data/Video/hands.ovl", Hands(180, 4, 2));
  start(row(20, "Info.01-", 1));
  ASSERT_TRUE(preview_->ImageTimer->enabled());
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 96; ++x) ASSERT_EQ(led(x, y), kBlack) << x << "," << y;
}

TEST_F(TimeItemTest, Backgrounds) {
  // A text image: read where it lies, its layout read, the name made bare for its pages.
  textImage("sky", {Qt::green}, 3, 1);
  start(row(24, "Info.05-sky.bzp", 1));
  ASSERT_TRUE(preview_->ImageTimer->enabled());
  EXPECT_EQ(preview_->ContentFile, "sky.bzp");
  EXPECT_EQ(preview_->ItemScreenKind, 3);
  EXPECT_EQ(preview_->ItemSideWidth, 1);
  EXPECT_EQ(led(50, 20), kLedGreen);
  EXPECT_FALSE(QDir(path("Data/Text/Temp")).exists());

  // A picture: no layout of its own.
  QImage picture(40, 10, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(path("Data/Image/p.bmp"), "BMP"));
  start(row(22, "Info.03-p.bmp", 1));
  ASSERT_TRUE(preview_->ImageTimer->enabled());
  EXPECT_EQ(preview_->ItemScreenKind, 0);
  EXPECT_EQ(led(39, 9), kLedRed);
  EXPECT_EQ(led(40, 9), kBlack);

  // No file part, or a missing file: black, and the item plays.
  for (const char* name : {"Info.01-", "Info.02-gone.jpg", "Info.02-../p.bmp"}) {
    start(row(21, name, 1));
    EXPECT_TRUE(preview_->ImageTimer->enabled()) << name;
    EXPECT_EQ(led(10, 5), kBlack) << name;
  }

  // A text image without its layout, or a picture that does not decode: not started.
  textImage("bare", {Qt::red}, 0, 0, false);
  writeFile("Data/Image/bad.jpg", "not a picture");
  for (const char* name : {"Info.02-bare.bzp", "Info.02-bad.jpg"}) {
    preview_->ShowItem(0, 0, 0);
    start(row(21, name, 1));
    EXPECT_FALSE(preview_->ImageTimer->enabled()) << name;
    clock_->Advance(3000);
    EXPECT_TRUE(done_.empty()) << name;
  }
}

TEST_F(TimeItemTest, ShortLayoutsAndUndecodableBitmaps) {
  // A layout file cut short reads as zeros past its end.
  textImage("short", {Qt::green});
  writeFile("Data/Text/short.rbc", QByteArray(10, '\x04'));
  start(row(0, "short.bzp", 1));
  EXPECT_TRUE(preview_->ImageTimer->enabled());
  EXPECT_EQ(preview_->ItemScreenKind, 4);
  EXPECT_EQ(preview_->ItemSideWidth, 0);
  EXPECT_EQ(led(10, 5), kLedGreen);

  // A bitmap that does not decode: a text image plays black, a time item does not start.
  writeFile("Data/Text/junk.bzp", QByteArray("BM\x01\x02", 4));
  writeFile("Data/Text/junk.rbc", QByteArray());
  preview_->ShowItem(0, 0, 0);
  start(row(0, "junk.bzp", 1));
  EXPECT_TRUE(preview_->ImageTimer->enabled());
  EXPECT_EQ(preview_->ItemScreenKind, 0);
  EXPECT_EQ(led(10, 5), kBlack);
  preview_->ShowItem(0, 0, 0);
  start(row(21, "Info.02-junk.bzp", 1));
  EXPECT_FALSE(preview_->ImageTimer->enabled());
}

// A text image's bitmap is read as the Windows bitmap the program writes, never as whatever
// picture the file holds: a JPEG or PNG placed there plays as a bitmap that does not decode, on
// the first page and on every later one.
TEST_F(TimeItemTest, TextImageBitmapsAreReadOnlyAsBitmaps) {
  const auto green = [](int, QRgb* row) { std::fill_n(row, 3 * 96, qRgb(0, 255, 0)); };
  ASSERT_TRUE(picturewriter::WriteJpeg(path("Data/Text/green.jpg"), 3 * 96, 32, green));
  QImage png(3 * 96, 32, QImage::Format_RGB32);
  png.fill(Qt::green);
  ASSERT_TRUE(png.save(path("Data/Text/green.png"), "PNG"));
  for (const char* format : {"jpg", "png"}) {
    SCOPED_TRACE(format);
    const QByteArray other = readFile(QString("Data/Text/green.") + format);
    writeFile("Data/Text/other.bzp", other);
    writeFile("Data/Text/other.rbc", QByteArray(128, '\0'));
    // A text image plays black; a time item does not start.
    preview_->ShowItem(0, 0, 0);
    start(row(0, "other.bzp", 1));
    EXPECT_TRUE(preview_->ImageTimer->enabled());
    EXPECT_EQ(led(10, 5), kBlack);
    preview_->ShowItem(0, 0, 0);
    start(row(21, "Info.02-other.bzp", 1));
    EXPECT_FALSE(preview_->ImageTimer->enabled());

    // A later page: the item stops on the page it shows, as for a bitmap that has gone.
    preview_->ShowItem(0, 0, 0);
    textImage("turn", {Qt::red, Qt::red, Qt::red});
    start(row(0, "turn.bzp", 0, 3));
    ASSERT_EQ(led(10, 10), kLedRed);
    writeFile("Data/Text/turn.bzp", other);
    clock_->Advance(20000);
    EXPECT_FALSE(preview_->ImageTimer->enabled());
    EXPECT_EQ(preview_->ReplayArmed, 1);
    EXPECT_EQ(led(10, 10), kLedRed);
  }
}

// The times of the stage's colour changes at LED (x, y), and of the reports.
struct Timeline {
  std::vector<std::pair<int64_t, QRgb>> Changes;
};

class TextPageTest : public TimeItemTest, public testing::WithParamInterface<int> {
 protected:
  Timeline play(int untilMs, int x, int y) {
    Timeline t;
    QRgb last = led(x, y);
    while (clock_->Now() < untilMs) {
      clock_->Advance(1);
      if (preview_->StageImage.isNull()) continue;
      const QRgb now = led(x, y);
      if (now != last) t.Changes.push_back({clock_->Now(), now});
      last = now;
    }
    return t;
  }
};

TEST_P(TextPageTest, ThreePagesWithAStayOfFiveSeconds) {
  const int kind = GetParam();
  textImage("three", {Qt::red, Qt::green, Qt::yellow});
  InfoLayoutSettings& l = layout(1);
  l.FirstFont = 1;
  l.FirstXPos = 8;
  l.FirstCode = {13, 0, 0, 0, 0, 0};  // seconds
  start(row(kind, kind == 0 ? "three.bzp" : "Info.01-three.bzp", 5, 3));
  const Timeline t = play(16000, 2, 2);
  ASSERT_EQ(t.Changes.size(), 2u);
  EXPECT_EQ(t.Changes[0].second, kLedGreen);
  EXPECT_GE(t.Changes[0].first, 5000);
  EXPECT_LT(t.Changes[0].first, 5200);
  EXPECT_EQ(t.Changes[1].second, kLedYellow);
  EXPECT_GE(t.Changes[1].first, 10000);
  EXPECT_LT(t.Changes[1].first, 10400);
  ASSERT_FALSE(done_.empty());
  EXPECT_GE(done_[0], 15000);
  EXPECT_LT(done_[0], 15600);
  if (kind == 20) {
    // Each page shows the time at which it was made.
    EXPECT_EQ(texts(), "000510");
  }
}

INSTANTIATE_TEST_SUITE_P(TextImageAndTimeItem, TextPageTest, testing::Values(0, 20));

TEST_F(TimeItemTest, SplitScreenLowerPagesShiftInWithoutHolds) {
  // Upper zone rows 0..15, lower zone (one module high) rows 16..31; three pages.
  QImage image(3 * 96, 32, QImage::Format_RGB32);
  image.fill(Qt::red);
  const QColor lower[3] = {Qt::red, Qt::green, Qt::yellow};
  for (int k = 0; k < 3; ++k)
    for (int y = 16; y < 32; ++y)
      for (int x = 0; x < 96; ++x) image.setPixel(96 * k + x, y, lower[k].rgb());
  saveTextImage("split", image, 4, 1);

  ScheduleRow r = row(20, "Info.01-split.bzp", 5, 3);
  r.PaneCount = 2;
  r.SideWidth = 1;
  r.Zones[1].Effect = 0;
  r.Zones[1].Direction = 0;
  start(r);
  ASSERT_TRUE(preview_->ImageTimer->enabled());
  EXPECT_EQ(preview_->HoldTime, 0);
  EXPECT_EQ(preview_->LowerHoldTime, 5);
  EXPECT_EQ(preview_->DisplayTimer->interval(), 10);

  std::vector<std::pair<int64_t, QRgb>> changes;
  QRgb last = led(10, 20);
  bool held = false;
  while (clock_->Now() < 20000 && done_.empty()) {
    clock_->Advance(1);
    held = held || preview_->PageHoldActive;
    const QRgb now = led(10, 20);
    if (now != last) {
      changes.push_back({clock_->Now(), now});
      EXPECT_EQ(preview_->ItemRow.Zones[1].Effect, 2);
      EXPECT_EQ(preview_->ItemRow.Zones[1].Direction, 3);
      EXPECT_EQ(led(10, 5), kLedRed);  // the upper zone stays
    }
    last = now;
  }
  EXPECT_FALSE(held);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].second, kLedGreen);
  EXPECT_EQ(changes[1].second, kLedYellow);
  // No hold between the lower pages; one stay after the last.
  EXPECT_LT(changes[1].first - changes[0].first, 4000);
  EXPECT_EQ(preview_->DisplayTimer->interval(), 5000);
  ASSERT_EQ(done_.size(), 1u);
  EXPECT_GE(done_[0] - changes[1].first, 5000);
  EXPECT_LT(done_[0] - changes[1].first, 9000);
}

TEST_F(TimeItemTest, ABitmapDeletedWhilePlayingStopsOnTheLastFrame) {
  textImage("gone", {Qt::red, Qt::green, Qt::yellow});
  start(row(0, "gone.bzp", 0, 3));
  ASSERT_TRUE(QFile::remove(path("Data/Text/gone.bzp")));
  clock_->Advance(20000);
  EXPECT_FALSE(preview_->ImageTimer->enabled());
  EXPECT_FALSE(preview_->DisplayTimer->enabled());
  EXPECT_EQ(preview_->ReplayArmed, 1);
  EXPECT_TRUE(done_.empty());
  EXPECT_EQ(led(10, 10), kLedRed);
  EXPECT_EQ(preview_->PaintBox->Picture.pixel(20, 20), kLedRed);
}


TEST_F(TimeItemTest, SidePaneStaysWhileTheMainPaneTurnsPages) {
  // Side pane (one module) first, then the main parts of three pages, 80 LEDs each.
  QImage image(16 + 3 * 80, 32, QImage::Format_RGB32);
  image.fill(Qt::yellow);
  const QColor main[3] = {Qt::red, Qt::green, Qt::red};
  for (int k = 0; k < 3; ++k)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 80; ++x) image.setPixel(16 + 80 * k + x, y, main[k].rgb());
  saveTextImage("side", image, 2, 1);
  ScheduleRow r = row(0, "side.bzp", 0, 3);
  r.PaneCount = 2;
  r.SideWidth = 1;
  r.Zones[1].Effect = 2;
  r.Zones[1].Direction = 1;
  start(r);
  std::vector<QRgb> seen;
  while (clock_->Now() < 5000 && done_.empty()) {
    clock_->Advance(1);
    if (seen.empty() || seen.back() != led(50, 5)) {
      seen.push_back(led(50, 5));
      EXPECT_EQ(led(5, 5), kLedYellow);
    }
  }
  EXPECT_EQ(seen, (std::vector<QRgb>{kLedRed, kLedGreen, kLedRed}));
  EXPECT_EQ(preview_->ItemRow.Zones[1].Effect, 0);
  EXPECT_EQ(done_.size(), 1u);
}

}  // namespace

// Texts the board renders itself on the preview: messages, measurement blocks, the user font
// and their later pages.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>

#include <limits>
#include <memory>
#include <vector>

#include "messages/textmessage.h"
#include "preview/boardtext.h"
#include "preview/ledpainter.h"
#include "preview/previewtimer.h"
#include "preview/tformpreview.h"
#include "shell/messagemap.h"
#include "shell/tformmain.h"
#include "previewfixture.h"

namespace {

// One drawing reported through GlyphObserver: the text drawn, its cell rectangle and its colour
// reduced to a QRgb for plain comparison.
struct Glyph {
  QString text;
  QRect rect;
  QRgb colour;
};

// These are opaque colours, compared both with the recorded glyph colours and with stage pixels.
constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kYellow = 0xFFFFFF00, kBlack = 0xFF000000;

class InfoItemTest : public previewtest::PreviewFolderTest {
 protected:
  void SetUp() override {
    PreviewFolderTest::SetUp();
    makeFolders({main_->Folders.ImageDir, main_->Folders.FontDir, main_->Folders.SysDir});
    smallBoard();
    main_->Settings.Main.Lang = "eng";
    // This setting points at the same file that userFont writes, so user-font glyphs resolve to
    // the test's font.
    main_->Settings.Main.ASCIIFontFileName[2] = main_->Folders.AppDir + "Sys/Font/user.fnt";
    EntInfoSection& e = main_->Settings.EntInfo;
    e.FrameMEffect = e.FrameLREffect = e.FrameMEffect2 = e.FrameDEffect2 = 5;  // no effect
    // Speeds and delays are held as text. The tests below feed it non-numbers, huge values and
    // negative values.
    e.FrameSpeed = e.FrameSpeed2 = "20";
    e.FrameDelay = e.FrameDelay2 = "0";
    e.FontSize1 = e.FontSize2 = e.FontSize21 = e.FontSize22 = 1;
    e.Vriable = e.Vriable2 = 1;
    // main_ is passed as the parent. TearDown deletes the preview before the fixture resets main_,
    // so the preview is gone before its parent.
    preview_ = new TFormPreview(*main_, main_.get());
    // Only WM_PREVIEWDONE is kept, stamped with the virtual clock's time. Every other message to
    // the main window is dropped.
    preview_->SendToMain = [this](uint32_t m, intptr_t, intptr_t) {
      if (m == WM_PREVIEWDONE) done_.push_back(clock_->Now());
    };
    // Every glyph the preview draws is appended here. TearDown clears the hook before deleting the
    // preview, so no call reaches a destroyed fixture.
    GlyphObserver = [this](const DrawnGlyph& g) { glyphs_.push_back({g.Text, g.Rect, g.Colour.rgb()}); };
  }
  void TearDown() override {
    GlyphObserver = nullptr;
    delete preview_;
    PreviewFolderTest::TearDown();
  }
  // A user font whose glyph g has its top row's outer pixels and its whole bottom row lit.
  void userFont(int glyphCount) {
    // The file is a 16-byte header, then 32 bytes per glyph: 16 rows of two bytes, with the high
    // bit leftmost. Byte 0 set to 0x80 lights pixel (0, 0), byte 1 set to 0x01 lights (15, 0), and
    // bytes 30 and 31 light row 15.
    QByteArray font(16 + 32 * glyphCount, '\0');
    for (int g = 0; g < glyphCount; ++g) {
      font[16 + 32 * g] = char(0x80);
      font[16 + 32 * g + 1] = char(0x01);
      font[16 + 32 * g + 30] = char(0xFF);
      font[16 + 32 * g + 31] = char(0xFF);
    }
    QFile f(main_->Folders.AppDir + "Sys/Font/user.fnt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(font);
  }
  // Builds a one-zone schedule row with a fixed speed, stay and page count. The recorded glyphs
  // are cleared first, so after ShowItem they hold exactly the first page.
  void start(int kind, uint8_t fromMain = 0, const char* name = "x", int pages = 1) {
    ScheduleRow r;
    r.ContentKind = int8_t(kind);
    r.setContentNameBytes(name);
    r.Zones[0].Speed = 20;
    r.Zones[0].StayTime = 2;
    r.Zones[0].Pages = pages;
    r.PaneCount = 1;
    glyphs_.clear();
    preview_->SetItemParams(fromMain, r);
    preview_->ShowItem(1, 0, 0);
  }
  // Steps the item to its end; the glyphs of each page built on the way.
  std::vector<std::vector<Glyph>> laterPages() {
    std::vector<std::vector<Glyph>> pages;
    // The 1000-step bound stops a timer that never switches off. Only steps that drew something
    // count as a new page.
    for (int tick = 0; tick < 1000 && preview_->ImageTimer->enabled(); ++tick) {
      glyphs_.clear();
      preview_->StepFrame();
      if (!glyphs_.empty()) pages.push_back(glyphs_);
    }
    return pages;
  }
  // The LED at (x, y) of the quantised stage (2 × 2 screen pixels per LED on small boards).
  QRgb led(int x, int y) const {
    // On the 6 × 2 board, 12 modules ≤ 32 gives 2 stage pixels per LED. So LED (95, 31) is read at
    // pixel (190, 62).
    const int s = main_->Settings.Main.ModuleWidth * main_->Settings.Main.ModuleHeight <= 32 ? 2 : 1;
    return preview_->StageImage.pixel(x * s, y * s);
  }

  TFormPreview* preview_ = nullptr;
  std::vector<Glyph> glyphs_;
  std::vector<int64_t> done_;
};

std::vector<QRect> RectsOf(const std::vector<Glyph>& glyphs) {
  std::vector<QRect> rects;
  for (const Glyph& g : glyphs) rects.push_back(g.rect);
  return rects;
}

QString TextOf(const std::vector<Glyph>& glyphs) {
  QString text;
  for (const Glyph& g : glyphs) text += g.text;
  return text;
}

// Cells of 8 LEDs from x0 on one line: count rectangles w wide and h high.
std::vector<QRect> Row(int x0, int y, int count, int w = 8, int h = 16) {
  std::vector<QRect> rects;
  for (int i = 0; i < count; ++i) rects.emplace_back(x0 + i * w, y, w, h);
  return rects;
}

std::vector<QRect> Join(std::initializer_list<std::vector<QRect>> parts) {
  std::vector<QRect> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Colour digit 1 gives red and 2 gives green. The space and the positions past "12 " add no digit,
// so glyphs 1 to 4 keep green. The trailing spaces of the text draw no glyphs.
TEST_F(InfoItemTest, EmergencyMessageTakesItsColoursByPosition) {
  main_->Settings.EntInfo.EntData = "HELLO   ";
  main_->Settings.EntInfo.EntColor = "12 ";
  start(100);
  ASSERT_EQ(glyphs_.size(), 5u);
  EXPECT_EQ(TextOf(glyphs_), "HELLO");
  EXPECT_EQ(RectsOf(glyphs_), Row(0, 0, 5));
  EXPECT_EQ(glyphs_[0].colour, kRed);
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(glyphs_[i].colour, kGreen) << i;
  EXPECT_EQ(preview_->ItemRow.Zones[0].Pages, 1);
  // The glyphs reach the LEDs: something red in H's cell, nothing beyond the text.
  bool red = false;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) red |= led(x, y) == kRed;
  EXPECT_TRUE(red);
  // Five 8-wide cells end at x 40, and every LED from x 48 to 95 on every row must stay black.
  for (int y = 0; y < 32; ++y)
    for (int x = 48; x < 96; ++x) ASSERT_EQ(led(x, y), kBlack) << x << "," << y;
}

TEST_F(InfoItemTest, ColourTextsThatGiveNoDigitAreYellow) {
  // With no digit before it, a position is yellow. In "x1" the x gives yellow for A, and the 1
  // gives red for B.
  for (const char* colours : {"", "   ", "x1"}) {
    main_->Settings.EntInfo.EntData = "AB";
    main_->Settings.EntInfo.EntColor = colours;
    start(100);
    ASSERT_EQ(glyphs_.size(), 2u);
    EXPECT_EQ(glyphs_[0].colour, kYellow) << colours;
    EXPECT_EQ(glyphs_[1].colour, QString(colours) == "x1" ? kRed : kYellow) << colours;
  }
}

TEST_F(InfoItemTest, LargeFontTakesDoubleCellsAndEveryLineBreakIsAPageBreak) {
  main_->Settings.EntInfo.EntData = "HELLO";
  main_->Settings.EntInfo.FontSize1 = 0;
  start(100);
  // The large font uses 16 × 32 cells. Five of them on one line still make a single page.
  EXPECT_EQ(RectsOf(glyphs_), Row(0, 0, 5, 16, 32));
  EXPECT_EQ(preview_->ItemRow.Zones[0].Pages, 1);

  main_->Settings.EntInfo.EntData = "ABCDEFGHIJKLMN";  // 14 cells of 16: 6 fit a line of 96
  start(100);
  // One 32-high line of 16-wide cells holds 6 glyphs, so 14 glyphs make pages of 6, 6 and 2.
  EXPECT_EQ(preview_->ItemRow.Zones[0].Pages, 3);
  const auto pages = laterPages();
  // The first page was drawn by start, so laterPages returns only pages 2 and 3.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(TextOf(pages[0]), "GHIJKL");
  EXPECT_EQ(RectsOf(pages[0]), Row(0, 0, 6, 16, 32));
  EXPECT_EQ(TextOf(pages[1]), "MN");
}

TEST_F(InfoItemTest, SizeTwoStretchesNormalGlyphsToDoubleCells) {
  main_->Settings.EntInfo.EntData = "AB";
  main_->Settings.EntInfo.FontSize1 = 2;
  start(100);
  // Size 2 doubles the width only: the cells are 16 × 16.
  EXPECT_EQ(RectsOf(glyphs_), Row(0, 0, 2, 16, 16));
}

TEST_F(InfoItemTest, LeftPartStaysOnEveryPageWhileTheRestPagesThrough) {
  board(6, 2);
  EntInfoSection& e = main_->Settings.EntInfo;
  e.EntData = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghij";
  // Two left modules make a 32-wide left part: four 8-wide cells per line, eight glyphs in all.
  // That leaves 64 LEDs, or 8 cells, per line for the main part.
  e.LModuleCnt = 2;
  start(100);
  EXPECT_EQ(preview_->ItemRow.PaneCount, 2);
  EXPECT_EQ(preview_->ItemRow.SideWidth, 2);
  // The 46 glyphs, minus the left part's 8, leave 38 for pages of 16, 16 and 6.
  EXPECT_EQ(preview_->ItemRow.Zones[0].Pages, 3);
  // Four cells of the left part on two lines, then the main part from x 32 on both lines.
  const auto left = Join({Row(0, 0, 4), Row(0, 16, 4)});
  EXPECT_EQ(TextOf(glyphs_), "ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(RectsOf(glyphs_), Join({left, Row(32, 0, 8), Row(32, 16, 8)}));
  const auto pages = laterPages();
  ASSERT_EQ(pages.size(), 2u);
  // Each later page redraws the left part's ABCDEFGH before its own main-part glyphs.
  EXPECT_EQ(TextOf(pages[0]), "ABCDEFGHYZ012345" "6789abcd");
  EXPECT_EQ(RectsOf(pages[0]), Join({left, Row(32, 0, 8), Row(32, 16, 8)}));
  EXPECT_EQ(TextOf(pages[1]), "ABCDEFGHefghij");
  EXPECT_EQ(RectsOf(pages[1]), Join({left, Row(32, 0, 6)}));
  EXPECT_EQ(preview_->ZoneDone[1], 1);
}

TEST_F(InfoItemTest, OneRowRunsAcrossThePages) {
  EntInfoSection& e = main_->Settings.EntInfo;
  e.EntData = QString(30, 'x');
  e.Vriable = 0;
  // With Vriable 0 only one line is used, starting at y 16. At 12 cells per page, 30 glyphs give
  // pages of 12, 12 and 6.
  e.YStartNum = 1;
  start(100);
  EXPECT_EQ(preview_->ItemRow.Zones[0].Pages, 3);
  EXPECT_EQ(RectsOf(glyphs_), Row(0, 16, 12));
  const auto pages = laterPages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(RectsOf(pages[0]), Row(0, 16, 12));
  EXPECT_EQ(RectsOf(pages[1]), Row(0, 16, 6));
}

TEST_F(InfoItemTest, RawByteGroupsBecomeBytesAndUserFontGlyphs) {
  userFont(8);
  main_->Settings.EntInfo.EntData = "AB^[e0;01^]CD";
  start(100);
  // The group ^[e0;01^] becomes the bytes E0 01. These draw user-font glyph 1, recorded as "#1" in
  // a 16 × 16 cell, so C starts at x 32.
  EXPECT_EQ(preview_->PageText.Bytes, QByteArray::fromHex("4142E0014344"));
  EXPECT_EQ(TextOf(glyphs_), "AB#1CD");
  EXPECT_EQ(RectsOf(glyphs_), Join({Row(0, 0, 2), {QRect(16, 0, 16, 16)}, Row(32, 0, 2)}));

  // One piece that is no number leaves every group as its own characters.
  main_->Settings.EntInfo.EntData = "A^[e0;01^]B^[zz^]";
  start(100);
  // The zz group is no number, so the text is drawn exactly as written, groups and all.
  EXPECT_EQ(TextOf(glyphs_), "A^[e0;01^]B^[zz^]");
}

TEST_F(InfoItemTest, UserFontGlyphLightsItsLeds) {
  userFont(6);
  main_->Settings.EntInfo.EntData = "^[e0;05^]";
  main_->Settings.EntInfo.EntColor = "1";
  start(100);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 96; ++x) {
      // These are the pixels userFont lights, drawn in red at 1:1 from the top-left corner. Every
      // other LED must be black.
      const bool lit = (y == 0 && (x == 0 || x == 15)) || (y == 15 && x < 16);
      ASSERT_EQ(led(x, y), lit ? kRed : kBlack) << x << "," << y;
    }
}

TEST_F(InfoItemTest, MissingUserFontOrGlyphDrawsNothingAndTheCursorMovesOn) {
  userFont(2);
  // A missing glyph still advances the cursor by a 16-wide cell, so A lands at x 16.
  main_->Settings.EntInfo.EntData = "^[e0;05^]A";  // glyph 5 lies past the end of the file
  start(100);
  EXPECT_EQ(TextOf(glyphs_), "A");
  EXPECT_EQ(RectsOf(glyphs_), Row(16, 0, 1));
  QFile::remove(main_->Folders.AppDir + "Sys/Font/user.fnt");
  main_->Settings.EntInfo.EntData = "^[e0;00^]A";
  start(100);
  EXPECT_EQ(RectsOf(glyphs_), Row(16, 0, 1));
  // A setting with a folder part names a file of the font folder only by its name.
  userFont(2);
  // Only the file name user.fnt is taken from this setting, so the font written into the font
  // folder is found and glyph 0 draws as "#0".
  main_->Settings.Main.ASCIIFontFileName[2] = "/elsewhere/../user.fnt";
  start(100);
  EXPECT_EQ(TextOf(glyphs_), "#0A");
}

TEST(UserFontGlyph, SizeCodesStretchTheGlyph) {
  // All bits set, so every pixel of the stretched glyph must be lit and nothing outside it.
  QByteArray font(16 + 32, char(0xFF));
  // Size code 0 gives 32 × 32, code 2 gives 32 × 16 and code 1 gives 16 × 16, each placed at (4,
  // 8).
  for (const auto& [code, w, h] : {std::tuple{0, 32, 32}, std::tuple{2, 32, 16}, std::tuple{1, 16, 16}}) {
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::black);
    boardtext::DrawUserFontGlyph(picture, font, 0, 4, 8, QColor(kGreen), code);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const bool inside = x >= 4 && x < 4 + w && y >= 8 && y < 8 + h;
        ASSERT_EQ(picture.pixel(x, y), inside ? kGreen : kBlack) << code << ": " << x << "," << y;
      }
  }
}

TEST_F(InfoItemTest, StayTimesOfTheTwoMessages) {
  main_->Settings.EntInfo.EntData = main_->Settings.EntInfo.EntData2 = "A";
  main_->Settings.EntInfo.FrameDelay = main_->Settings.EntInfo.FrameDelay2 = "3";
  // For kind 100 the delay is counted in half seconds: "3" becomes a hold of 1 and a 1000 ms
  // display interval.
  start(100);
  EXPECT_EQ(preview_->HoldTime, 1);
  EXPECT_EQ(preview_->DisplayTimer->interval(), 1000);
  // Kind 50 from the live message reads FrameDelay2 in whole seconds: "3" gives a hold of 3 and
  // 3000 ms.
  start(50, 0);
  EXPECT_EQ(preview_->HoldTime, 3);
  EXPECT_EQ(preview_->DisplayTimer->interval(), 3000);
  main_->Settings.EntInfo.FrameDelay = "soon";
  main_->Settings.EntInfo.FrameSpeed = "fast";
  start(100);
  EXPECT_EQ(preview_->HoldTime, 1);  // 2 half seconds
  // A speed text that is no number falls back to 20. At effect speed 2 that gives a 37 ms tick.
  EXPECT_EQ(preview_->ItemSpeed, 20);
  EXPECT_EQ(preview_->TickInterval, 37);
}

TEST_F(InfoItemTest, StaysAndSpeedsOutOfRangeStillGiveTheLongestIntervals) {
  main_->Settings.EntInfo.EntData2 = "A";
  main_->Settings.EntInfo.FrameDelay2 = "99999999";
  main_->Settings.EntInfo.FrameSpeed2 = "999999999";
  main_->Settings.Bright.EffectSpeed = 5;
  start(50, 0);
  // The hold keeps its full value, while the display interval and the tick interval are both
  // expected at the int32 maximum.
  EXPECT_EQ(preview_->HoldTime, 99999999);
  EXPECT_EQ(preview_->DisplayTimer->interval(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(preview_->TickInterval, std::numeric_limits<int32_t>::max());
  main_->Settings.EntInfo.FrameDelay2 = "-4";
  start(50, 0);
  // A negative delay text is expected to give a 2 ms display interval.
  EXPECT_EQ(preview_->DisplayTimer->interval(), 2);
}

TEST_F(InfoItemTest, LiveNormalMessageUsesItsOwnSettingsAndCountsPagesByLength) {
  EntInfoSection& e = main_->Settings.EntInfo;
  e.EntData2 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";  // 26 cells, 12 a board width
  e.EntColor2 = "2";
  e.LModuleCnt2 = 0;
  start(50, 0);
  // Pages here are counted from length by board width: 26 glyphs at 12 per width gives 3.
  EXPECT_EQ(preview_->ItemRow.Zones[0].Pages, 3);
  EXPECT_EQ(TextOf(glyphs_), "ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(glyphs_[0].colour, kGreen);
  e.FontSize21 = 0;
  start(50, 0);
  // The large font halves the width to 6 glyphs, so 26 glyphs give 5 pages.
  EXPECT_EQ(preview_->ItemRow.Zones[0].Pages, 5);
}

TEST_F(InfoItemTest, MessagePagesFollowAfterTheirHold) {
  EntInfoSection& e = main_->Settings.EntInfo;
  // 60 glyphs make pages of 24, 24 and 12.
  e.EntData = QString(60, 'x');  // three pages of two lines of 12
  e.FrameDelay = "10";           // 5 seconds
  start(100);
  ASSERT_EQ(preview_->ItemRow.Zones[0].Pages, 3);
  std::vector<int64_t> pageTimes;
  // The clock moves in 10 ms steps. A step during which glyphs were drawn marks the time a new
  // page appeared.
  for (int i = 0; i < 2000 && done_.empty(); ++i) {
    glyphs_.clear();
    clock_->Advance(10);
    if (!glyphs_.empty()) pageTimes.push_back(clock_->Now());
  }
  ASSERT_EQ(pageTimes.size(), 2u);
  ASSERT_EQ(done_.size(), 1u);
  // Each page follows about 5 s after the last, and the done message follows the third page's
  // hold. The upper bounds allow for tick overhead.
  EXPECT_GE(pageTimes[0], 5000);
  EXPECT_LT(pageTimes[0], 5200);
  EXPECT_GE(pageTimes[1], 10000);
  EXPECT_LT(pageTimes[1], 10400);
  EXPECT_GE(done_[0], 15000);
  EXPECT_LT(done_[0], 15600);
}

TEST_F(InfoItemTest, ScheduleMessageShowsTheConvertedServerTextOfOneBoardPage) {
  const QString data = main_->Folders.AppDir + "server.txt";
  QFile f(data);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // /R and /G set the colour of the characters after them. Their removal leaves 30 characters, of
  // which one 24-glyph board page is shown.
  f.write("/RAB/G" + QByteArray(28, 'c'));  // 30 characters for a board page of 24
  f.close();
  main_->Settings.Main.DataFile = data;
  start(50, 1);
  ASSERT_EQ(glyphs_.size(), 24u);
  EXPECT_EQ(TextOf(glyphs_), "AB" + QString(22, 'c'));
  EXPECT_EQ(RectsOf(glyphs_), Join({Row(0, 0, 12), Row(0, 16, 12)}));
  EXPECT_EQ(glyphs_[1].colour, kRed);
  EXPECT_EQ(glyphs_[2].colour, kGreen);
  // Only one page is counted here, although the converted text is longer than the page.
  EXPECT_EQ(preview_->ItemRow.Zones[0].Pages, 1);
  EXPECT_EQ(preview_->HoldTime, main_->Link.NormalMessage.Header[textmsg::HdrHold]);

  // A send that refills the message buffers leaves the item's later pages as they were laid out.
  const QByteArray before = preview_->PageText.Bytes;
  // The item's laid-out bytes are held apart from the link's message buffer.
  main_->Link.NormalMessage.Data = "other";
  EXPECT_EQ(preview_->PageText.Bytes, before);

  // Without a server text the item shows its black stage and still runs.
  main_->Settings.Main.DataFile = main_->Folders.AppDir + "missing.txt";
  start(50, 1);
  EXPECT_TRUE(glyphs_.empty());
  EXPECT_TRUE(preview_->ImageTimer->enabled() || preview_->DisplayTimer->enabled());
}

TEST_F(InfoItemTest, MeasurementBlocksByKind) {
  main_->Lang.FileTypeNames[26] = "M2";
  main_->Lang.FileTypeNames[40] = "M16";
  MsgInfoSection& mi = main_->Settings.MsgInfo;
  mi.Row[0].Field[0] = {1, 0, 0, 1, "B1"};
  mi.Row[1].Field[0] = {1, 0, 0, 2, "B2"};
  mi.Row[1].Field[2] = {1, 1, 1, 0, "z"};
  // For kind 26 only row 1's fields are drawn here; B1 of row 0 does not appear. Colour code 2
  // gives green and 0 gives yellow.
  start(26, 1, "M2-none.bmp");
  EXPECT_EQ(TextOf(glyphs_), "B2z");
  EXPECT_EQ(glyphs_[0].colour, kGreen);
  EXPECT_EQ(glyphs_[2].colour, kYellow);  // colour code 0
  EXPECT_EQ(glyphs_[2].rect, QRect(8, 16, 8, 16));

  QImage background(40, 10, QImage::Format_RGB32);
  background.fill(Qt::red);
  ASSERT_TRUE(background.save(main_->Folders.AppDir + main_->Folders.ImageDir + "/bg.bmp", "BMP"));
  // Kind 40 draws no text. The 40 × 10 red picture covers LEDs 0 to 39 by 0 to 9, one LED per
  // picture pixel, and nothing past them.
  start(40, 1, "M16-bg.bmp");
  EXPECT_TRUE(glyphs_.empty());
  EXPECT_EQ(led(39, 9), kRed);
  EXPECT_EQ(led(40, 9), kBlack);
  EXPECT_EQ(led(39, 10), kBlack);
}

TEST_F(InfoItemTest, MeasurementRowPlaceAndSize) {
  MeasurementField& f = main_->Settings.MsgInfo.Row[0].Field[0];
  f = {1, 2, 1, 1, "7"};
  start(25);
  ASSERT_EQ(glyphs_.size(), 1u);
  // This field places its single 8 × 16 cell at (16, 16).
  EXPECT_EQ(glyphs_[0].rect, QRect(16, 16, 8, 16));
  f = {0, 2, 0, 1, QString::fromUtf8("7가")};  // a large digit and a large Hangul syllable
  start(25);
  // In the large size the digit takes a 16 × 32 cell and the Hangul syllable a 32 × 32 cell
  // directly after it.
  EXPECT_EQ(RectsOf(glyphs_), (std::vector<QRect>{QRect(16, 0, 16, 32), QRect(32, 0, 32, 32)}));
}

TEST_F(InfoItemTest, MeasurementBackupFileFillsTheFirstRows) {
  QFile f(main_->Folders.AppDir + "Sys/BackupData.dat");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Values split on ';' fill field 0 of rows 0 to 3 with their spaces kept. Row 4 keeps what it
  // had.
  f.write(" 12.50; 13.25;  0.00;  9.99 \r\n");
  f.close();
  main_->Settings.MsgInfo.Row[4].Field[0].Data = "keep";
  start(25);
  const MsgInfoSection& mi = main_->Settings.MsgInfo;
  EXPECT_EQ(mi.Row[0].Field[0].Data, " 12.50");
  EXPECT_EQ(mi.Row[1].Field[0].Data, " 13.25");
  EXPECT_EQ(mi.Row[2].Field[0].Data, "  0.00");
  EXPECT_EQ(mi.Row[3].Field[0].Data, "  9.99");
  EXPECT_EQ(mi.Row[4].Field[0].Data, "keep");
  EXPECT_EQ(TextOf(glyphs_), " 12.50");

  // A short file sets only the values it holds whole.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Only "  1.00" is whole. Row 1 keeps the " 13.25" set by the earlier start, because the
  // settings persist between starts.
  f.write("  1.00;  2");
  f.close();
  start(25);
  EXPECT_EQ(mi.Row[0].Field[0].Data, "  1.00");
  EXPECT_EQ(mi.Row[1].Field[0].Data, " 13.25");
}

TEST_F(InfoItemTest, MeasurementPagesShowTheBackground) {
  main_->Lang.FileTypeNames[25] = "M1";
  QImage background(200, 40, QImage::Format_RGB32);
  background.fill(Qt::green);
  ASSERT_TRUE(background.save(main_->Folders.AppDir + main_->Folders.ImageDir + "/g.bmp", "BMP"));
  main_->Settings.MsgInfo.Row[0].Field[0] = {1, 0, 0, 1, "T"};
  start(25, 1, "M1-g.bmp", 2);
  EXPECT_EQ(preview_->ItemRow.Zones[0].Pages, 2);
  auto glyphInFirstCell = [this] {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x)
        if (led(x, y) == kYellow) return true;  // the red glyph over the green picture
    return false;
  };
  EXPECT_TRUE(glyphInFirstCell());
  // Clearing the hold lets laterPages step straight to the second page.
  preview_->HoldTime = 0;  // no page hold
  laterPages();
  EXPECT_FALSE(glyphInFirstCell());
  EXPECT_EQ(preview_->PageIndex, 2);
  // The second page draws no glyph but keeps the green background out to LED (95, 31).
  EXPECT_EQ(led(0, 0), kGreen);
  EXPECT_EQ(led(95, 31), kGreen);
  EXPECT_EQ(preview_->ReplayArmed, 1);
}

}  // namespace

// The text-image renderer: geometry of every screen kind, pictures, offsets, backgrounds and the
// ".bzp" it writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <set>

#include "platform/bitmapfile.h"
#include "support/panefile.h"
#include "support/testenv.h"
#include "textimage/textimagelayout.h"
#include "textimage/tformtextimage.h"

#include "colourprobe.h"

namespace {

// Each colour is an opaque RGB value that the tests both write into panes and layouts and look for
// among a rendered image's pixels, so the expected sets compare directly.
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kYellow = qRgb(255, 255, 0);

// Packs red into the low byte, green into the next and blue into bits 16 to 23, the form
// setPaneColour takes; kYellow (255, 255, 0) gives 0xFFFF.
uint32_t colourValue(QRgb c) { return qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16); }

using texttest::coloursIn;

// One layout record as the tests describe it: one page, one pane, a six-module side pane, black
// pane colours, no offset and no picture unless set. writeLayout narrows kind, pages, panes and
// side to uint8_t, so they must stay within 0..255.
struct Layout {
  int kind = 0;
  int pages = 1;
  int panes = 1;
  int side = 6;
  QRgb colour1 = kBlack, colour2 = kBlack, colour3 = kBlack;
  int x = 0, y = 0;
  QString picture = {};
};

class TextImageRendererTest : public testenv::ProgramFolderTest {
 protected:
  // The renderer reads panes from Data/Text and pictures from Data/Image, and the D-Day picture
  // from Sys, so all three folders must exist before any test writes into them.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    for (const char* folder : {"Data/Text", "Data/Image", "Sys"}) QDir().mkpath(path(folder));
  }

  QString lag(const QString& name = QStringLiteral("t")) { return path("Data/Text/" + name + ".lag"); }
  // Swaps everything from the last dot on: ".../t.lag" with ".rbc" gives ".../t.rbc", and
  // ".../DDay.lag2" with ".bzp" gives ".../DDay.bzp". A path with no dot keeps its whole text and
  // gets the extension appended.
  QString with(const QString& lagPath, const char* ext) {
    return lagPath.left(lagPath.lastIndexOf('.')) + QLatin1String(ext);
  }

  // Writes the layout as the ".rbc" beside the pane file. Its fatal assertions end only this
  // helper, so a failed write shows as a failure while the calling test runs on.
  void writeLayout(const QString& lagPath, const Layout& l) {
    TextImageLayout record;
    record.ScreenKind = static_cast<uint8_t>(l.kind);
    record.Pages = static_cast<uint8_t>(l.pages);
    record.PaneCount = static_cast<uint8_t>(l.panes);
    record.SideWidth = static_cast<uint8_t>(l.side);
    record.setPaneColour(1, colourValue(l.colour1));
    record.setPaneColour(2, colourValue(l.colour2));
    record.setPaneColour(3, colourValue(l.colour3));
    record.XOffset = l.x;
    record.YOffset = l.y;
    ASSERT_TRUE(record.setPictureName(l.picture));
    ASSERT_TRUE(WriteTextImageLayout(with(lagPath, ".rbc"), record));
  }

  // A pane file holding one line of text in a Korean face, 12 points, in the colour.
  void writePane(const QString& file, const QString& text, QRgb colour, qreal points = 12) {
    ASSERT_TRUE(testenv::WritePaneFile(file, text, QColor(colour), points));
  }

  // A name ending in ".JPG" in any case goes through Qt's JPEG writer at quality 100, any other
  // through BitmapFile as a bitmap; the foreign-picture test relies on the JPEG path and allows
  // for its lossy colours.
  void writePicture(const QString& name, int w, int h, QRgb colour) {
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(colour);
    if (name.endsWith(QLatin1String(".JPG"), Qt::CaseInsensitive)) {
      ASSERT_TRUE(picture.save(path("Data/Image/" + name), "JPG", 100));
    } else {
      ASSERT_TRUE(BitmapFile::save(path("Data/Image/" + name), picture));
    }
  }

  // The calling protocol of the editor and the import: panes by kind and count, arrangement,
  // SaveTextImage.
  QImage render(const QString& lagPath, int moduleWidth, int moduleHeight, bool atOrigin = false,
                bool trimExtra = true) {
    TFormTextImage renderer;
    renderer.ModuleWidth = moduleWidth;
    renderer.ModuleHeight = moduleHeight;
    const TextImageLayout layout = ReadTextImageLayout(with(lagPath, ".rbc")).value_or(TextImageLayout{});
    // Kinds 1 and 4 load no first text pane; in the tests of those kinds a picture stands there.
    if (layout.ScreenKind != 1 && layout.ScreenKind != 4) {
      EXPECT_TRUE(renderer.LoadPane(1, lagPath));
    }
    // Panes 2 and 3 come from ".lag2" and ".lag3", only up to the layout's pane count and never
    // past the third.
    for (int n = 2; n <= layout.PaneCount && n <= 3; ++n) {
      EXPECT_TRUE(renderer.LoadPane(n, with(lagPath, n == 2 ? ".lag2" : ".lag3")));
    }
    // The width is 16 pixels per module times the pages, at least one page: a 6 x 2 board with 3
    // pages gives 288 x 32.
    renderer.ArrangePanes(moduleWidth * 16 * std::max<int>(1, layout.Pages), moduleHeight * 16, layout.Pages);
    EXPECT_TRUE(renderer.SaveTextImage(with(lagPath, ".bzp"), atOrigin, trimExtra))
        << renderer.LastError().toStdString();
    const auto saved = BitmapFile::load(with(lagPath, ".bzp"));
    EXPECT_TRUE(saved);
    // The written file must equal the picture the renderer holds, so the saved bitmap and the
    // shown image cannot drift apart.
    EXPECT_EQ(saved.value_or(QImage()), renderer.Image1->Picture.convertToFormat(QImage::Format_RGB32));
    return saved.value_or(QImage());
  }
};

TEST_F(TextImageRendererTest, OnePaneThreePagesOnASixByTwoBoard) {
  writeLayout(lag(), {.kind = 0, .pages = 3, .panes = 1, .side = 6});
  writePane(lag(), QStringLiteral("한글 LED 한글 LED"), kYellow);
  QString error;
  ASSERT_TRUE(RenderTextImageFile(lag(), nullptr, &error)) << error.toStdString();  // a 6 x 2 board
  const QByteArray file = readFile("Data/Text/t.bzp");
  // 54 bytes is the bitmap file header (14) plus the info header (40), the least a readable bitmap
  // can hold before byte 28 is read.
  ASSERT_GE(file.size(), 54);
  EXPECT_EQ(file.at(28), 24);  // bits per pixel
  const auto image = BitmapFile::decode(file);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), QSize(288, 32));
  const std::set<QRgb> colours = coloursIn(*image, image->rect());
  EXPECT_EQ(colours, (std::set<QRgb>{kBlack, kYellow}));
  EXPECT_EQ(coloursIn(*image, QRect(0, 20, 288, 12)), std::set<QRgb>{kBlack});  // 16-pixel text from the top
}

// On a board one module high, rendering without trimming gives 21 rows, five more than 16, and
// trimming cuts them; on a two-module board both give 32 rows.
TEST_F(TextImageRendererTest, OneModuleHighBoardRendersFiveExtraRows) {
  writeLayout(lag(), {.kind = 0, .pages = 1, .panes = 1, .side = 6, .colour1 = kGreen});
  writePane(lag(), QStringLiteral("가"), kRed);
  EXPECT_EQ(render(lag(), 6, 1, false, false).size(), QSize(96, 21));
  EXPECT_EQ(render(lag(), 6, 1, false, true).size(), QSize(96, 16));
  EXPECT_EQ(render(lag(), 6, 2, false, false).size(), QSize(96, 32));
}

TEST_F(TextImageRendererTest, EveryScreenKindHasItsBitmapWidth) {
  struct Case {
    Layout layout;
    int w, h;
    QSize expected;
  };
  // Widths the cases expect: kind 2 at three pages is a 32-wide side pane plus (96 - 32) x 3 =
  // 224; kind 1 is its 48-wide pane plus (96 - 48) x 2 plus 2 = 146, and kind 4 likewise has two
  // columns beyond 192.
  const Case cases[] = {
      {{.kind = 0, .pages = 3, .panes = 1, .side = 6}, 6, 2, {288, 32}},
      {{.kind = 2, .pages = 3, .panes = 2, .side = 2}, 6, 2, {224, 32}},
      {{.kind = 2, .pages = 2, .panes = 2, .side = 2}, 6, 2, {160, 32}},
      {{.kind = 3, .pages = 1, .panes = 3, .side = 2}, 6, 2, {96, 32}},
      {{.kind = 5, .pages = 2, .panes = 2, .side = 1}, 6, 3, {192, 48}},
      {{.kind = 4, .pages = 2, .panes = 2, .side = 1}, 6, 3, {194, 48}},
      {{.kind = 1, .pages = 2, .panes = 2, .side = 3}, 6, 2, {146, 32}},  // no picture: 48 wide
  };
  for (const Case& k : cases) {
    writeLayout(lag(), k.layout);
    writePane(lag(), QStringLiteral("가"), kRed);
    writePane(with(lag(), ".lag2"), QStringLiteral("나"), kGreen);
    writePane(with(lag(), ".lag3"), QStringLiteral("다"), kYellow);
    EXPECT_EQ(render(lag(), k.w, k.h).size(), k.expected) << "kind " << k.layout.kind;
    // One page is one board width, whatever the kind.
    Layout one = k.layout;
    one.pages = 1;
    writeLayout(lag(), one);
    EXPECT_EQ(render(lag(), k.w, k.h).width(), k.w * 16) << "kind " << k.layout.kind;
  }
}

// Kind 2 puts pane 1 in the first 32 columns (side 2 x 16) on its green background and pane 2 over
// the remaining 192 on black.
TEST_F(TextImageRendererTest, TextTextPanesSitSideBySide) {
  writeLayout(lag(), {.kind = 2, .pages = 3, .panes = 2, .side = 2, .colour1 = kGreen, .colour2 = kBlack});
  writePane(lag(), QStringLiteral("가나"), kRed);
  writePane(with(lag(), ".lag2"), QStringLiteral("한글 LED"), kYellow);
  const QImage image = render(lag(), 6, 2);
  ASSERT_EQ(image.size(), QSize(224, 32));
  EXPECT_EQ(coloursIn(image, QRect(0, 0, 32, 32)), (std::set<QRgb>{kGreen, kRed}));
  EXPECT_EQ(coloursIn(image, QRect(32, 0, 192, 32)), (std::set<QRgb>{kBlack, kYellow}));
}

TEST_F(TextImageRendererTest, SidePictureIsCutOrPaddedBlack) {
  struct Case {
    int pw, ph;
    int paneWidth;
  };
  // The 200-wide picture is expected cut to a 112-wide pane (side 7); the 40 x 10 picture keeps
  // its 40 columns though side 2 would give 32, and its missing rows are black.
  const Case cases[] = {{200, 32, 112}, {40, 10, 40}};
  for (const Case& k : cases) {
    writePicture(QStringLiteral("p.bmp"), k.pw, k.ph, kRed);
    writeLayout(lag(), {.kind = 1, .pages = 2, .panes = 2, .side = k.paneWidth / 16, .colour2 = kGreen,
                        .picture = QStringLiteral("p.bmp")});
    writePane(with(lag(), ".lag2"), QString(), kYellow);
    const QImage image = render(lag(), 8, 2);
    // Pane plus one board width less the pane per page, plus two: 112 + 16 x 2 + 2 = 146 for the
    // first case.
    ASSERT_EQ(image.width(), k.paneWidth + (128 - k.paneWidth) * 2 + 2) << k.pw;
    const int rows = std::min(k.ph, 32);
    EXPECT_EQ(coloursIn(image, QRect(0, 0, k.paneWidth, rows)), std::set<QRgb>{kRed}) << k.pw;
    if (rows < 32) {
      EXPECT_EQ(coloursIn(image, QRect(0, rows, k.paneWidth, 32 - rows)), std::set<QRgb>{kBlack});
    }
    // Pane 2 holds empty text, so everything right of the picture is its green background alone.
    EXPECT_EQ(coloursIn(image, QRect(k.paneWidth, 0, image.width() - k.paneWidth, 32)), std::set<QRgb>{kGreen});
  }
}

TEST_F(TextImageRendererTest, MissingOrForeignPictureGivesABlackPane) {
  // Missing; a name with a folder part; a JPEG under a capital extension (decoded, not missing).
  writePicture(QStringLiteral("c.JPG"), 20, 32, kRed);
  // The name reaches one folder up, so the file exists in Data while its name carries a folder
  // part; the case below expects it to be ignored like a missing file.
  writePicture(QStringLiteral("../outside.bmp"), 20, 32, kRed);
  struct Case {
    const char* name;
    int paneWidth;
    QRgb colour;
  };
  const Case cases[] = {{"none.bmp", 48, kBlack}, {"../outside.bmp", 48, kBlack}, {"c.JPG", 20, kRed}};
  for (const Case& k : cases) {
    writeLayout(lag(), {.kind = 1, .pages = 2, .panes = 2, .side = 3, .colour2 = kGreen,
                        .picture = QString::fromLatin1(k.name)});
    writePane(with(lag(), ".lag2"), QString(), kYellow);
    const QImage image = render(lag(), 6, 2);
    ASSERT_EQ(image.width(), k.paneWidth + (96 - k.paneWidth) * 2 + 2) << k.name;
    // The interior is sampled two pixels in from each edge and must be one colour.
    const std::set<QRgb> left = coloursIn(image, QRect(2, 2, k.paneWidth - 4, 28));
    ASSERT_EQ(left.size(), 1u) << k.name;
    // Red distance from the expected colour plus any green and blue must stay within 24, room for
    // JPEG rounding; for black this means nearly zero in every channel.
    EXPECT_LE(std::abs(qRed(*left.begin()) - qRed(k.colour)) + qGreen(*left.begin()) + qBlue(*left.begin()), 24)
        << k.name;
    // Just right of the pane, for 10 columns, only pane 2's green background is expected.
    EXPECT_EQ(coloursIn(image, QRect(k.paneWidth, 0, 10, 32)), std::set<QRgb>{kGreen}) << k.name;
  }
}

TEST_F(TextImageRendererTest, VerticalKindsFillTheUpperZoneRightOfTheFirstPage) {
  // Kind 4: to the right of the picture the upper zone carries pane 2's colour; kind 5: black.
  writePicture(QStringLiteral("up.bmp"), 96, 32, kRed);
  writePane(lag(), QString(), kYellow);
  writePane(with(lag(), ".lag2"), QString(), kYellow);
  writeLayout(lag(), {.kind = 4, .pages = 2, .panes = 2, .side = 1, .colour2 = kGreen,
                      .picture = QStringLiteral("up.bmp")});
  QImage image = render(lag(), 6, 3);
  // A 6 x 3 board is 48 rows: the upper 32 hold the 96-wide picture and the next 16 the pane 2
  // zone.
  EXPECT_EQ(coloursIn(image, QRect(0, 0, 96, 32)), std::set<QRgb>{kRed});
  EXPECT_EQ(coloursIn(image, QRect(96, 0, 98, 32)), std::set<QRgb>{kGreen});
  EXPECT_EQ(coloursIn(image, QRect(0, 32, 194, 16)), std::set<QRgb>{kGreen});

  // Kind 5 has no picture: pane 1's red fills the upper zone of the first page only, and the width
  // stays at 192 without the two columns kind 4 adds.
  writeLayout(lag(), {.kind = 5, .pages = 2, .panes = 2, .side = 1, .colour1 = kRed, .colour2 = kGreen});
  image = render(lag(), 6, 3);
  EXPECT_EQ(coloursIn(image, QRect(0, 0, 96, 32)), std::set<QRgb>{kRed});
  EXPECT_EQ(coloursIn(image, QRect(96, 0, 96, 32)), std::set<QRgb>{kBlack});
  EXPECT_EQ(coloursIn(image, QRect(0, 32, 192, 16)), std::set<QRgb>{kGreen});
}

TEST_F(TextImageRendererTest, ThreePanesKeepTheirTextWithoutAnEditor) {
  writeLayout(lag(), {.kind = 3, .pages = 1, .panes = 3, .side = 2, .colour1 = kBlack, .colour2 = kGreen,
                      .colour3 = kBlack});
  writePane(lag(), QStringLiteral("가"), kRed);
  writePane(with(lag(), ".lag2"), QStringLiteral("나"), kYellow);
  writePane(with(lag(), ".lag3"), QStringLiteral("다"), kYellow);
  // Renders from the files alone, with no TFormTextImage built here, then reads the result back
  // from disk.
  ASSERT_TRUE(RenderTextImageFile(lag()));
  const auto image = BitmapFile::load(with(lag(), ".bzp"));
  ASSERT_TRUE(image);
  // Each of the three panes is 32 columns wide on the 96-column board, each on its own layout
  // colour with its own text colour.
  EXPECT_EQ(coloursIn(*image, QRect(0, 0, 32, 32)), (std::set<QRgb>{kBlack, kRed}));
  EXPECT_EQ(coloursIn(*image, QRect(32, 0, 32, 32)), (std::set<QRgb>{kGreen, kYellow}));
  EXPECT_EQ(coloursIn(*image, QRect(64, 0, 32, 32)), (std::set<QRgb>{kBlack, kYellow}));
}

TEST_F(TextImageRendererTest, OffsetsShiftEveryCopyUnlessAtOrigin) {
  for (int kind : {0, 2}) {
    // Kind 0 needs one pane with side 6; kind 2 needs two panes with side 2. Both use green
    // backgrounds and an offset of 8 right and 3 down.
    writeLayout(lag(), {.kind = kind, .pages = 1, .panes = kind == 0 ? 1 : 2, .side = kind == 0 ? 6 : 2,
                        .colour1 = kGreen, .colour2 = kGreen, .x = 8, .y = 3});
    writePane(lag(), QStringLiteral("가나다"), kRed);
    writePane(with(lag(), ".lag2"), QStringLiteral("라마바"), kRed);
    // The same layout is rendered once with the offset ignored and once applied, so the two can be
    // compared pixel by pixel.
    const QImage origin = render(lag(), 6, 2, true);
    const QImage shifted = render(lag(), 6, 2, false);
    ASSERT_EQ(origin.size(), shifted.size());
    EXPECT_EQ(coloursIn(shifted, QRect(0, 0, 8, 32)), std::set<QRgb>{kGreen}) << kind;
    if (kind == 0) {
      EXPECT_EQ(coloursIn(shifted, QRect(0, 0, 96, 3)), std::set<QRgb>{kGreen});
    } else {
      // Above a shifted pane 2 nothing is painted: the strip stays black.
      EXPECT_EQ(coloursIn(shifted, QRect(0, 0, 32, 3)), std::set<QRgb>{kGreen});
      EXPECT_EQ(coloursIn(shifted, QRect(40, 0, 56, 3)), std::set<QRgb>{kBlack});
    }
    // Every pixel of the unshifted render must reappear 8 columns right and 3 rows down; the
    // bounds keep both reads inside the first board's 96 x 32.
    int differences = 0;
    for (int y = 0; y + 3 < 32; ++y)
      for (int x = 0; x + 8 < 96; ++x) differences += shifted.pixel(x + 8, y + 3) != origin.pixel(x, y);
    EXPECT_EQ(differences, 0) << kind;
    // The text must show in red somewhere, so the comparison is not between two blank images.
    EXPECT_GT(coloursIn(origin, origin.rect()).count(kRed), 0u) << kind;
  }
}

TEST_F(TextImageRendererTest, DDayPictureSitsBesidePaneTwo) {
  QImage dday(30, 32, QImage::Format_RGB32);
  dday.fill(kRed);
  ASSERT_TRUE(BitmapFile::save(path("Sys/DDay.bmp"), dday));
  // The layout goes to Data/DDay.rbc, since with() replaces ".lag2" as a whole.
  const QString lagPath = path("Data/DDay.lag2");
  writeLayout(lagPath, {.kind = 0, .pages = 1, .panes = 2, .side = 6, .colour2 = kGreen});
  writePane(lagPath, QStringLiteral("D-12"), kYellow);
  TFormTextImage renderer;
  renderer.DDayMode = true;
  ASSERT_TRUE(renderer.LoadPane(2, lagPath));
  // Only pane 2 is loaded; in D-Day mode the picture from Sys/DDay.bmp fills the first 30 columns
  // and pane 2 takes the other 66.
  renderer.ArrangePanes(96, 32, 1);
  ASSERT_TRUE(renderer.SaveTextImage(with(lagPath, ".bzp"), false, true));
  const QImage image = renderer.Image1->Picture;
  ASSERT_EQ(image.size(), QSize(96, 32));
  EXPECT_EQ(coloursIn(image, QRect(0, 0, 30, 32)), std::set<QRgb>{kRed});
  EXPECT_EQ(coloursIn(image, QRect(30, 0, 66, 32)), (std::set<QRgb>{kGreen, kYellow}));
}

TEST_F(TextImageRendererTest, MissingLayoutIsCreatedAndRendersOnBlack) {
  writePane(lag(), QStringLiteral("가"), kYellow);
  // Without ArrangePanes the picture is expected at 96 x 32.
  TFormTextImage renderer;  // the schedule loader's way: no arrangement first
  ASSERT_TRUE(renderer.LoadPane(1, lag()));
  ASSERT_TRUE(renderer.SaveTextImage(with(lag(), ".bzp"), false, true));
  // A missing layout is expected to be written as 128 zero bytes, and the render to use black.
  EXPECT_EQ(readFile("Data/Text/t.rbc"), QByteArray(128, '\0'));
  EXPECT_EQ(renderer.Image1->Picture.size(), QSize(96, 32));
  EXPECT_EQ(coloursIn(renderer.Image1->Picture, renderer.Image1->Picture.rect()),
            (std::set<QRgb>{kBlack, kYellow}));
}

TEST_F(TextImageRendererTest, UnreadableLayoutRendersOnBlackAndReportsIt) {
  ASSERT_TRUE(QDir().mkpath(path("Data/Text/t.rbc")));  // something that cannot be read as a file
  writePane(lag(), QStringLiteral("가"), kYellow);
  TFormTextImage renderer;
  ASSERT_TRUE(renderer.LoadPane(1, lag()));
  // The failed layout read makes SaveTextImage return false with an error, yet the bitmap is still
  // written on black and the folder is left in place.
  EXPECT_FALSE(renderer.SaveTextImage(with(lag(), ".bzp"), false, true));
  EXPECT_FALSE(renderer.LastError().isEmpty());
  EXPECT_TRUE(QFileInfo(path("Data/Text/t.rbc")).isDir());
  const auto image = BitmapFile::load(with(lag(), ".bzp"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), QSize(96, 32));
  EXPECT_EQ(coloursIn(*image, image->rect()), (std::set<QRgb>{kBlack, kYellow}));

  TFormTextImage capture;
  // The editor gets a size before the capture, so the failure comes from the unreadable layout
  // alone.
  capture.RichEdit->resize(40, 20);
  EXPECT_FALSE(capture.CaptureFirstPane(lag()));
  EXPECT_FALSE(capture.LastError().isEmpty());
}

TEST_F(TextImageRendererTest, SidePaneWiderThanTheBoardIsClampedToNothing) {
  writeLayout(lag(), {.kind = 3, .pages = 3, .panes = 3, .side = 2});
  writePane(lag(), QStringLiteral("가"), kYellow);
  writePane(with(lag(), ".lag2"), QStringLiteral("나"), kYellow);
  writePane(with(lag(), ".lag3"), QStringLiteral("다"), kYellow);
  TFormTextImage renderer;
  for (int n = 1; n <= 3; ++n) ASSERT_TRUE(renderer.LoadPane(n, n == 1 ? lag() : with(lag(), n == 2 ? ".lag2" : ".lag3")));
  // The whole width passed is 96 while three pages are named; pane 2 is expected clamped to zero
  // width and the image kept at 96 x 32.
  renderer.ArrangePanes(96, 32, 3);
  ASSERT_TRUE(renderer.SaveTextImage(with(lag(), ".bzp"), false, true));
  EXPECT_EQ(renderer.RichEdit2->width(), 0);  // 96 - 2 x 96 would be negative
  EXPECT_EQ(renderer.Image1->Picture.size(), QSize(96, 32));
}

TEST_F(TextImageRendererTest, CaptureFirstPaneDropsTheTopRow) {
  writeLayout(lag(), {.colour1 = kGreen});
  TFormTextImage renderer;
  QTextCharFormat f;
  f.setForeground(QColor(kRed));
  f.setFontPointSize(12);
  QTextCursor(renderer.RichEdit->document()).insertText(QStringLiteral("가나다라"), f);
  // A 43 x 21 editor is expected to give a 42 x 21 capture whose last row and last two columns are
  // black.
  renderer.RichEdit->resize(43, 21);
  ASSERT_TRUE(renderer.CaptureFirstPane(lag()));
  const QImage capture = renderer.Image1->Picture;
  ASSERT_EQ(capture.size(), QSize(42, 21));
  EXPECT_EQ(coloursIn(capture, QRect(0, 20, 42, 1)), std::set<QRgb>{kBlack});  // last row
  EXPECT_EQ(coloursIn(capture, QRect(40, 0, 2, 21)), std::set<QRgb>{kBlack});  // last two columns

  // A reference render of the same document through TextImageRender itself: the design geometry
  // with pane 0 set to the editor's 43 x 21, the editor's font, and green and black as pane
  // colours.
  TextImageRender::PaneGeometry g = TextImageRender::DesignGeometry();
  g.pane[0] = QRect(0, 0, 43, 21);
  std::array<TextImageRender::PaneContent, TextImageRender::kPaneSlots> panes;
  panes[0] = {renderer.RichEdit->document(), QColor(kGreen), Qt::black, renderer.RichEdit->font()};
  TextImageRender::PaneSurface surface(g, panes, QImage());
  QImage whole = TextImageRender::BlankImage(QSize(43, 21));
  surface.copyFromPane(whole, 0, QPoint(0, 0), whole.size());
  // Capture pixel (x, y) must equal reference pixel (x, y + 1) over 40 x 20, that is, the
  // reference shifted up by one row.
  int differences = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) differences += capture.pixel(x, y) != whole.pixel(x, y + 1);
  EXPECT_EQ(differences, 0);
  EXPECT_GT(coloursIn(capture, capture.rect()).count(kRed), 0u);
}

// (What this render costs is measured in bench/textimage_bench.cpp.)
TEST_F(TextImageRendererTest, ThreePanesThreePagesOnTwelveByFour) {
  writeLayout(lag(), {.kind = 3, .pages = 3, .panes = 3, .side = 4, .colour1 = kGreen, .colour2 = kBlack,
                      .colour3 = kRed});
  writePane(lag(), QStringLiteral("오늘의 안내 말씀 한글 LED 전광판"), kYellow, 24);
  writePane(with(lag(), ".lag2"), QStringLiteral("가운데 창"), kYellow, 12);
  writePane(with(lag(), ".lag3"), QStringLiteral("오른쪽 창"), kGreen, 9);
  // Three pages are named, yet the expected size is one 12 x 4 board, 192 x 64, as in the clamped
  // case above.
  EXPECT_EQ(render(lag(), 12, 4).size(), QSize(192, 64));
}

}  // namespace

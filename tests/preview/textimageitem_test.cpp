// Text-image items: the zones of a text image with side panes, a small-board text of several
// pages cut into board-wide pieces of its rich text and paged through without the system
// clipboard; and an Equalizer row on the default board.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <array>
#include <memory>
#include <set>
#include <vector>

#include "platform/ansitext.h"
#include "platform/richtextfile.h"
#include "preview/previewtimer.h"
#include "preview/tformpreview.h"
#include "shell/messagemap.h"
#include "shell/tformmain.h"
#include "previewfixture.h"
#include "textimage/textimagelayout.h"

namespace {

// Three pages' worth: letters, Korean (wider than the board, so it wraps), digits.
const QString kAlphabet = QStringLiteral("abcdefghijkl가나다라마바사아자차카타0123456789파하");

class TextImageItemTest : public previewtest::PreviewFolderTest {
 protected:
  void SetUp() override {
    PreviewFolderTest::SetUp();
    smallBoard();
    makeFolders({main_->Folders.TextDir, main_->Folders.ImageDir});
    preview_ = std::make_unique<TFormPreview>(*main_, nullptr);
    preview_->SendToMain = [this](uint32_t m, intptr_t, intptr_t) { done_ += m == WM_PREVIEWDONE; };
  }
  void TearDown() override {
    preview_.reset();
    PreviewFolderTest::TearDown();
  }
  // A small text: its rich text (red, 12-pixel letters), its bitmap and its layout.
  void smallText(const QString& name, const QString& text) {
    const QString base = main_->Folders.AppDir + main_->Folders.TextDir + "/" + name;
    QTextDocument document;
    QTextCharFormat format;
    format.setForeground(QColor(255, 0, 0));
    format.setFontFamilies({QStringLiteral("굴림")});
    format.setFontPointSize(9);
    QTextCursor(&document).insertText(text, format);
    ASSERT_TRUE(RichTextFile::save(base + ".sml", document));
    writeFile(main_->Folders.TextDir + "/" + name + ".bzp", "BM");
    ASSERT_TRUE(WriteTextImageLayout(base + ".rbc", DefaultTextImageLayout(false, false, 0, 0)));
  }
  ScheduleRow smallRow(const char* name, int pages, int stay) {
    ScheduleRow r;
    r.ContentKind = 2;
    r.setContentNameBytes(name);
    r.Zones[0].StayTime = stay;
    r.Zones[0].Pages = 1;
    r.Zones[1].Pages = pages;
    return r;
  }
  // Plays the started item to its end; the stage of every page as it was made.
  std::vector<QImage> pagesUntilDone() {
    std::vector<QImage> pages{preview_->StageImage};
    for (int t = 0; t < 60000 && !done_; t += 5) {
      const int before = preview_->PageIndex;
      clock_->Advance(5);
      if (preview_->PageIndex != before) pages.push_back(preview_->StageImage);
    }
    return pages;
  }
  static bool lit(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != 0xFF000000u) return true;
    return false;
  }

  std::unique_ptr<TFormPreview> preview_;
  int done_ = 0;
};

TEST_F(TextImageItemTest, PagesThroughBoardWidePiecesWithTheClipboardUnchanged) {
  QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
  smallText("news", kAlphabet);
  preview_->SetItemParams(1, smallRow("news.sml", 3, 0));
  preview_->ShowItem(1, 0, 0);
  ASSERT_TRUE(preview_->ImageTimer->enabled());
  EXPECT_EQ(preview_->DisplayTimer->interval(), 10);
  const std::vector<QImage> pages = pagesUntilDone();
  EXPECT_EQ(done_, 1);
  // Two characters per module of the 6-module board: 12 characters a page.
  EXPECT_EQ(preview_->PageStarts, (std::vector<int32_t>{12, 24, 36}));
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own text"));

  // Each page shows its own piece: the same picture as a text that holds only that piece.
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(lit(pages[size_t(k)]));
    const QString name = QStringLiteral("piece%1").arg(k);
    smallText(name, kAlphabet.mid(12 * k, 12));
    TFormPreview alone(*main_, nullptr);
    alone.SetItemParams(1, smallRow(qPrintable(name + ".sml"), 2, 0));
    alone.ShowItem(1, 0, 0);
    EXPECT_EQ(alone.StageImage, pages[size_t(k)]);
    alone.ShowItem(0, 0, 0);
  }
  EXPECT_NE(pages[0], pages[1]);

  preview_->ShowItem(0, 0, 0);
  EXPECT_FALSE(preview_->PageEdit);
  EXPECT_TRUE(preview_->PageStarts.empty());
}

TEST_F(TextImageItemTest, EachFurtherPageWaitsForTheHoldAndATextShorterThanItsPagesShowsBlackPages) {
  smallText("short", QStringLiteral("abc"));
  preview_->SetItemParams(1, smallRow("short.sml", 3, 2));
  preview_->ShowItem(1, 0, 0);
  int holds = 0;
  bool holding = false;
  for (int t = 0; t < 60000 && !done_; t += 5) {
    clock_->Advance(5);
    if (preview_->PageHoldActive && !holding) {
      ++holds;
      EXPECT_FALSE(preview_->ImageTimer->enabled());
    }
    holding = preview_->PageHoldActive;
  }
  EXPECT_EQ(done_, 1);
  EXPECT_EQ(holds, 2);
  EXPECT_EQ(preview_->PageStarts, (std::vector<int32_t>{3, 3, 3}));
  EXPECT_FALSE(lit(preview_->StageImage));
}

TEST_F(TextImageItemTest, TheSmallBoardPlaysAtTheMainBoardsSize) {
  smallText("side", kAlphabet);
  ScheduleRow r = smallRow("main.bzp", 1, 0);
  r.ContentKind = 0;
  r.SecondKind = 2;
  const QByteArray second = AnsiText::encode(QStringLiteral("side.sml")).value();
  std::copy(second.begin(), second.end(), r.SecondName.begin());
  r.Zones[1].Pages = 2;
  preview_->SetItemParams(1, r);
  preview_->ShowItem(1, 1, 0);
  EXPECT_EQ(preview_->PaintBox->size(), QSize(192, 64));
  EXPECT_EQ(preview_->ContentFile, QStringLiteral("side.sml"));
  EXPECT_EQ(preview_->PageStarts, (std::vector<int32_t>{12}));
  pagesUntilDone();
  EXPECT_EQ(done_, 1);
  EXPECT_EQ(preview_->PageStarts, (std::vector<int32_t>{12, 24}));
}

TEST_F(TextImageItemTest, AContentNameWithAFolderPartStartsNothing) {
  smallText("../outside", kAlphabet);
  preview_->SetItemParams(1, smallRow("../outside.sml", 3, 0));
  preview_->ShowItem(1, 0, 0);
  EXPECT_FALSE(preview_->ImageTimer->enabled());
  EXPECT_FALSE(preview_->PageEdit);
}

TEST_F(TextImageItemTest, SidePanesTakeTheirWidthFromTheRow) {
  struct Case {
    int w, h, main, side;
  };
  QImage bitmap(192, 48, QImage::Format_RGB32);
  bitmap.fill(Qt::red);
  ASSERT_TRUE(bitmap.save(main_->Folders.AppDir + main_->Folders.TextDir + "/panes.bzp", "BMP"));
  writeFile(main_->Folders.TextDir + "/panes.rbc", QByteArray(128, '\0'));
  for (const Case c : {Case{12, 3, 128, 32}, Case{6, 2, 64, 64}}) {
    main_->Settings.Main.ModuleWidth = c.w;
    main_->Settings.Main.ModuleHeight = c.h;
    ScheduleRow r = smallRow("panes.bzp", 1, 1);
    r.ContentKind = 0;
    r.PaneCount = 3;
    r.SideWidth = 2;
    preview_->SetItemParams(1, r);
    preview_->ShowItem(1, 0, 0);
    EXPECT_EQ(preview_->MainZoneWidth, c.main) << c.w << "x" << c.h;
    EXPECT_EQ(preview_->SideZoneWidth, c.side) << c.w << "x" << c.h;
    EXPECT_EQ(preview_->ZoneDone, (std::array<uint8_t, 3>{0, 0, 0}));
  }
}

// The default board has 12 bars and 4 levels (2 × 2 − 8 = −4): the levels are distinct until
// they run out, then repeat, and the row plays to its end. The first step, drawn by the loader,
// has already moved every level up by one.
TEST_F(TextImageItemTest, AnEqualizerRowOnTheDefaultBoardPlaysToItsEnd) {
  QImage image(96, 32, QImage::Format_RGB32);
  image.fill(Qt::green);
  ASSERT_TRUE(image.save(main_->Folders.AppDir + main_->Folders.ImageDir + "/eq.bmp", "BMP"));
  ScheduleRow r;
  r.ContentKind = 3;
  r.setContentNameBytes("eq.bmp");
  r.Zones[0].Effect = 7;
  r.Zones[0].Speed = 3;
  r.Zones[0].StayTime = 2;
  r.Zones[0].Pages = 1;
  preview_->SetItemParams(1, r);
  preview_->ShowItem(1, 0, 0);
  ASSERT_EQ(preview_->EqualizerLevels.size(), 12u);
  const auto& levels = preview_->EqualizerLevels;
  EXPECT_EQ(std::set<int32_t>(levels.begin(), levels.begin() + 4).size(), 4u);
  for (int32_t v : levels) EXPECT_TRUE(v >= 1 && v <= 4) << v;
  clock_->Advance(20 * preview_->TickInterval + 2000 + 10);
  EXPECT_EQ(done_, 1);
}

}  // namespace

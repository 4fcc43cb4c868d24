// The preview window: item start, stepping and the timers on a virtual clock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTextEdit>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "preview/animationfile.h"
#include "preview/previewtimer.h"
#include "preview/tformpreview.h"
#include "shell/messagemap.h"
#include "shell/tformmain.h"
#include "lang/langslots.h"
#include "previewfixture.h"
#include "support/picturewriter.h"

namespace {

// Tests of the preview window against a virtual clock: how an item starts from a schedule row, how
// the frames of its transition are stepped, and when the image and display timers end it. Each
// test builds a row, hands it to the preview with SetItemParams, starts it with ShowItem, and then
// either steps frames by hand with StepFrame or advances the shared clock so that the timers fire.
// Messages the preview sends to the main window are recorded as Sent entries, and a show request
// is fed straight back into ShowItem so that repeats play without a real main window. Pictures and
// animation files are written into the fixture's program folder before each item is started.
struct Sent {
  uint32_t message;
  intptr_t wParam, lParam;
};

class PreviewTest : public previewtest::PreviewFolderTest {
 protected:
  // The image and video folders must exist before any picture or animation file is written into
  // them, and the board is kept small so that the drawn frames stay small.
  void SetUp() override {
    PreviewFolderTest::SetUp();
    makeFolders({main_->Folders.ImageDir, main_->Folders.VideoDir});
    smallBoard();
    // The preview is created after the board is set, and the handler below is replaced before any
    // item starts, so every message the preview sends goes through it.
    preview_ = new TFormPreview(*main_, main_.get());
    // The main window's handling as far as the preview needs it.
    preview_->SendToMain = [this](uint32_t m, intptr_t w, intptr_t l) {
      // Every message is recorded. A show request with wParam 1 also advances the repeat index
      // when more than one repeat is set, and then plays the item again, so repeat counts are
      // exercised without the real main window.
      sent_.push_back({m, w, l});
      if (m == WM_PREVIEWSHOW) {
        if (w == 1 && main_->PreviewRepeatCount > 1) ++main_->Run.PreviewRepeatIndex;
        preview_->ShowItem(uint8_t(w), 0, int32_t(l));
        if (w == 1) ++plays_;
      }
    };
  }
  void TearDown() override {
    delete preview_;
    PreviewFolderTest::TearDown();
  }
  // Writes a red width × 20 bitmap into the image folder under the given name.
  void picture(const QString& name, int width = 100) {
    QImage image(width, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(main_->Folders.AppDir + main_->Folders.ImageDir + "/" + name, "BMP"));
  }
  // Builds a row whose first zone carries the effect settings under test, always with one page;
  // the content name goes in as raw bytes.
  ScheduleRow row(int kind, const char* name, int effect, int direction, int speed, int stay) {
    ScheduleRow r;
    r.ContentKind = int8_t(kind);
    r.setContentNameBytes(name);
    r.Zones[0].Effect = int8_t(effect);
    r.Zones[0].Direction = int8_t(direction);
    r.Zones[0].Speed = speed;
    r.Zones[0].StayTime = stay;
    r.Zones[0].Pages = 1;
    return r;
  }
  // Starts the row and counts the frames drawn until the transition ends.
  int framesOf(const ScheduleRow& r) {
    // The frame drawn by ShowItem counts as the first, so a transition with no further steps
    // returns 1.
    preview_->SetItemParams(1, r);
    preview_->ShowItem(1, 0, 0);
    int frames = 1;
    // The cap of 10000 frames keeps a transition whose image timer never stops from hanging the
    // test; its count then shows up as a failed expectation.
    while (preview_->ImageTimer->enabled() && frames < 10000) {
      preview_->StepFrame();
      ++frames;
    }
    return frames;
  }

  TFormPreview* preview_ = nullptr;
  std::vector<Sent> sent_;
  int plays_ = 0;
};

TEST_F(PreviewTest, PaintAreaFollowsTheBoardSize) {
  struct Case {
    int w, h;
    QSize size;
  };
  picture("p.bmp");
  // Expected sizes are 32 pixels per module for 6 × 2 (192 × 64) and 8 × 4 (256 × 128), but 16 per
  // module for 11 × 3 (176 × 48).
  for (const Case c : {Case{6, 2, {192, 64}}, Case{8, 4, {256, 128}}, Case{11, 3, {176, 48}}}) {
    board(c.w, c.h);
    preview_->SetItemParams(1, row(3, "p.bmp", 0, 0, 0, 1));
    preview_->ShowItem(1, 0, 0);
    EXPECT_EQ(preview_->PaintBox->size(), c.size) << c.w << "x" << c.h;
  }
}

TEST_F(PreviewTest, TickIntervalsFollowEffectAndSpeed) {
  constexpr int kLongest = std::numeric_limits<int32_t>::max();
  struct Case {
    int kind, effect, speed, interval;
  };
  // Kind, effect and speed select the interval; the last two cases use speeds so large that the
  // interval is expected at the int32 maximum rather than wrapping.
  for (const Case c : {Case{3, 6, 10, 44}, Case{3, 7, 10, 47}, Case{3, 2, 10, 27}, Case{3, 6, 0, 27},
                       Case{4, 2, 0, 2}, Case{4, 2, 5, 50}, Case{4, 2, 1000000000, kLongest},
                       Case{3, 7, 2000000000, kLongest}}) {
    preview_->SetItemParams(1, row(c.kind, "none.bmp", c.effect, 3, c.speed, 1));
    preview_->ShowItem(1, 0, 0);
    EXPECT_EQ(preview_->TickInterval, c.interval) << c.kind << "/" << c.effect << "/" << c.speed;
  }
  // The equalizer's tables exist at speed 0 too, one level per bar.
  preview_->SetItemParams(1, row(3, "none.bmp", 7, 3, 0, 1));
  preview_->ShowItem(1, 0, 0);
  EXPECT_EQ(preview_->EqualizerLevels.size(), 12u);
}

// With a random source stuck at 0, the equalizer setup must still finish and fill every bar
// instead of waiting for a different value.
TEST_F(PreviewTest, EqualizerSetUpNeverHangsOnAStuckGenerator) {
  const auto saved = TFormPreview::RandomSource;
  TFormPreview::RandomSource = [] { return 0u; };
  board(40, 16);
  preview_->SetItemParams(1, row(3, "none.bmp", 7, 3, 10, 1));
  preview_->ShowItem(1, 0, 0);
  // The generator is restored before the ASSERT, so a failing assertion cannot leave the stub in
  // place for later tests.
  TFormPreview::RandomSource = saved;
  // A 40 × 16 board is expected to give 80 bars.
  ASSERT_EQ(preview_->EqualizerLevels.size(), 80u);
  // 24 distinct levels first, then they repeat.
  EXPECT_EQ(preview_->EqualizerLevels[0], 0);
  EXPECT_EQ(preview_->EqualizerLevels[23], 23);
  EXPECT_EQ(preview_->EqualizerLevels[24], 0);
}

TEST_F(PreviewTest, StatusReplyRemapsTheKind) {
  main_->Link.BoardStatus[5] = 3;
  main_->Link.BoardStatus[6] = 22;
  // With status bytes 3 and 22 from the board, a row of kind 0 is expected to be stored with kind
  // 42.
  preview_->SetItemParams(1, row(0, "a.bzp", 0, 0, 0, 1));
  EXPECT_EQ(preview_->ItemRow.ContentKind, 42);
  // A bound of 0 gives 0, and a negative bound of -4 is expected to give values from 0 to 3, as if
  // the bound were 4.
  EXPECT_EQ(TFormPreview::PreviewRandom(0), 0);
  for (int i = 0; i < 20; ++i) {
    const int v = TFormPreview::PreviewRandom(-4);
    EXPECT_TRUE(v >= 0 && v < 4);
  }
}

TEST_F(PreviewTest, TransitionFrameCounts) {
  picture("p.bmp");
  struct Case {
    int effect, direction, stay, frames;
  };
  // Each case lists effect, direction and stay with the expected frame count; a stay of 0 with
  // effect 7 gives a single frame.
  for (const Case c : {Case{6, 0, 1, 81}, Case{0, 23, 1, 2}, Case{7, 0, 3, 31}, Case{7, 0, 0, 1}, Case{4, 3, 1, 17},
                       Case{2, 3, 1, 96}}) {
    EXPECT_EQ(framesOf(row(3, "p.bmp", c.effect, c.direction, 10, c.stay)), c.frames)
        << "effect " << c.effect << " direction " << c.direction;
  }
}

TEST_F(PreviewTest, PictureHoldAndQuantisedStage) {
  picture("p.bmp", 80);
  preview_->SetItemParams(1, row(3, "p.bmp", 0, 23, 10, 3));
  preview_->ShowItem(1, 0, 0);
  // A stay of 3 seconds sets the display timer to 3000 ms.
  EXPECT_EQ(preview_->DisplayTimer->interval(), 3000);
  // 80 × 20 red pixels: red LEDs there, black to the right and below.
  EXPECT_EQ(preview_->PaintBox->Picture.pixel(10, 10), 0xFFFF0000u);
  // The stage is drawn at two pixels per LED, so x = 161 lies just right of the 80-pixel picture
  // and y = 41 just below its 20 rows; both must be black.
  EXPECT_EQ(preview_->StageImage.pixel(2 * 80 + 1, 2), 0xFF000000u);
  EXPECT_EQ(preview_->StageImage.pixel(2, 2 * 20 + 1), 0xFF000000u);
}

TEST_F(PreviewTest, PicturesAreReadAsTheBoardDataFilesReadThem) {
  main_->Lang.LangTable[LangSlot::Message31] = "Can't read file.";
  const QString folder = main_->Folders.AppDir + main_->Folders.ImageDir + "/";
  // Red pictures the board data files cannot use: one over the size rule, one that is no bitmap.
  const auto red = [](int, QRgb* row) { std::fill(row, row + 65536, qRgb(255, 0, 0)); };
  // At 65536 pixels the width is one over the 65535 limit for a side, although 65536 × 20 pixels
  // stays well under 64 million.
  ASSERT_TRUE(picturewriter::WriteBitmap24(folder + "wide.bmp", 65536, 20, red));
  QImage png(100, 20, QImage::Format_RGB32);
  png.fill(Qt::red);
  // PNG data under a .bmp name, so the name alone does not make it readable.
  ASSERT_TRUE(png.save(folder + "png.bmp", "PNG"));
  // A progressive picture of 4000 scans, each but the first a short copy of the first.
  const auto redRow = [](int, QRgb* row) { std::fill(row, row + 100, qRgb(255, 0, 0)); };
  // Arithmetic-coded, DC-only JPEG; its first scan is then repeated 3999 times to make 4000 scans.
  ASSERT_TRUE(picturewriter::WriteJpeg(folder + "scans.jpg", 100, 20, redRow, {.arithmetic = true, .dcOnly = true}));
  writeFile(main_->Folders.ImageDir + "/scans.jpg",
            picturewriter::WithCopiesOfFirstScan(readFile(main_->Folders.ImageDir + "/scans.jpg"), 3999));
  const struct {
    const char* name;
    QString logged;
  } cases[] = {
      {"wide.bmp", "wide.bmp: the picture is 65536 x 20 pixels. A picture may have at most 64 million pixels, 65535 a side."},
      {"png.bmp", "png.bmp Can't read file."},
      {"scans.jpg", "scans.jpg Can't read file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    main_->RichEditLog->clear();
    // Each picture is played twice to check that the failure is logged only once, while every play
    // still gets the dark board and the full hold.
    for (int play = 0; play < 2; ++play) {
      preview_->SetItemParams(1, row(3, c.name, 0, 23, 10, 3));
      preview_->ShowItem(1, 0, 0);
      // A dark board for its hold; the item runs on.
      EXPECT_EQ(preview_->PaintBox->Picture.pixel(10, 10), 0xFF000000u);
      EXPECT_EQ(preview_->DisplayTimer->interval(), 3000);
    }
    // Named once, whatever the plays.
    EXPECT_EQ(main_->RichEditLog->toPlainText().count(c.logged), 1) << main_->RichEditLog->toPlainText().toStdString();
  }
}

// Builds animation bytes: a 30-byte header with the frame count in byte 0 and bytes 2 and 4 set to
// 1, then `written` frames of a delay byte of 3, a zero byte and 64 bytes of 0xFF. Setting
// `written` below `frames` makes a truncated file.
QByteArray Animation(int frames, int written) {
  QByteArray bytes(30, '\0');
  bytes[0] = char(frames), bytes[2] = 1, bytes[4] = 1;
  for (int k = 0; k < written; ++k) bytes.append(char(3)).append('\0').append(QByteArray(64, char(0xFF)));
  return bytes;
}

TEST_F(PreviewTest, AnimationEndsOnTheTickThatDrawsItsLastFrame) {
  testenv::ProgramFolderTest::writeFile("Data/Video/a.ovl", Animation(4, 4));
  preview_->SetItemParams(1, row(4, "a.ovl", 0, 0, 0, 3));
  preview_->ShowItem(1, 0, 0);
  // A stay of 3 gives a hold of 1500 ms for an animation, half of the 3000 ms a picture gets.
  EXPECT_EQ(preview_->DisplayTimer->interval(), 1500);
  EXPECT_EQ(preview_->ImageTimer->interval(), 30);  // delay 3 × 10 ms
  int ticks = 0;
  // The clock is advanced one tick at a time until the image timer stops, with 100 ticks as a cap
  // so a timer that never stops cannot hang the test.
  while (preview_->ImageTimer->enabled() && ticks < 100) {
    clock_->Advance(preview_->ImageTimer->interval());
    ++ticks;
  }
  // ShowItem draws frame 1, so three more ticks draw frames 2 to 4, and the timer stops on the
  // tick that draws frame 4.
  EXPECT_EQ(ticks, 3);
}

// An effect speed of 100000000 would give a delay too large for an int, so the interval is
// expected to be the int32 maximum.
TEST_F(PreviewTest, AnimationDelayAtAnEffectSpeedOutOfRangeGivesTheLongestTick) {
  main_->Settings.Bright.EffectSpeed = 100000000;
  testenv::ProgramFolderTest::writeFile("Data/Video/a.ovl", Animation(4, 4));
  preview_->SetItemParams(1, row(4, "a.ovl", 0, 0, 0, 3));
  preview_->ShowItem(1, 0, 0);
  EXPECT_EQ(preview_->ImageTimer->interval(), std::numeric_limits<int32_t>::max());
}

TEST_F(PreviewTest, TruncatedAnimationPlaysItsWholeFramesOnly) {
  QByteArray bytes = Animation(6, 2);
  bytes.append(QByteArray(20, '\1'));
  testenv::ProgramFolderTest::writeFile("Data/Video/t.ovl", bytes);
  preview_->SetItemParams(1, row(4, "t.ovl", 0, 0, 0, 0));
  preview_->ShowItem(1, 0, 0);
  // The header names six frames but only two are whole, followed by 20 stray bytes, so the last
  // frame index is 1.
  EXPECT_EQ(preview_->LastFrame, 1);
  clock_->Advance(100);
  EXPECT_FALSE(preview_->ImageTimer->enabled());
  EXPECT_FALSE(sent_.empty());
}

TEST_F(PreviewTest, AnAnimationThatCannotBePlayedHoldsADarkBoardAndEnds) {
  picture("p.bmp");
  // 7680 zero bytes that cannot be played as an animation.
  testenv::ProgramFolderTest::writeFile("Data/Video/bad.ovl", QByteArray(7680, '\0'));
  struct Case {
    int stay;
    int endsAfterMs;  // the animation's hold, at least a second
  };
  // The hold is stay × 500 ms but never below one second: 3 gives 1500, 0 gives 1000, 5 gives
  // 2500.
  for (const Case c : {Case{3, 1500}, Case{0, 1000}, Case{5, 2500}}) {
    SCOPED_TRACE(c.stay);
    // A picture on the board before.
    preview_->SetItemParams(1, row(3, "p.bmp", 0, 23, 0, 3));
    preview_->ShowItem(1, 0, 0);
    ASSERT_FALSE(preview_->PaintBox->Picture.isNull());
    sent_.clear();
    preview_->SetItemParams(1, row(4, "bad.ovl", 0, 0, 0, c.stay));
    // lParam 2 is passed in here so the test can check that the done message echoes it back.
    preview_->ShowItem(1, 0, 2);
    EXPECT_TRUE(preview_->PaintBox->Picture.isNull());  // dark
    EXPECT_FALSE(preview_->ImageTimer->enabled());
    // One millisecond before the hold ends nothing has been sent; the next millisecond brings
    // exactly one done message.
    clock_->Advance(c.endsAfterMs - 1);
    EXPECT_TRUE(sent_.empty());
    clock_->Advance(1);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0].message, WM_PREVIEWDONE);
    EXPECT_EQ(sent_[0].lParam, 2);
    // Called with 0 before the next case starts its picture.
    preview_->ShowItem(0, 0, 2);
  }
}

TEST_F(PreviewTest, RepeatCountThreePlaysThreeTimesAndReportsOnce) {
  picture("p.bmp");
  main_->PreviewRepeatCount = 3;
  preview_->SetItemParams(1, row(3, "p.bmp", 0, 23, 0, 3));
  // Sent through the handler so that the first play also goes through the repeat path.
  preview_->SendToMain(WM_PREVIEWSHOW, 1, 0);
  clock_->Advance(20000);
  int done = 0;
  for (const Sent& s : sent_) done += s.message == WM_PREVIEWDONE;
  EXPECT_EQ(plays_, 3);
  EXPECT_EQ(done, 1);
  // Three plays and a single done message are expected, and the repeat index ends at 1.
  EXPECT_EQ(main_->Run.PreviewRepeatIndex, 1);
}

TEST_F(PreviewTest, ARepeatCountOfOneReportsRightAfterTheHold) {
  picture("p.bmp");
  preview_->SetItemParams(1, row(3, "p.bmp", 0, 23, 0, 0));
  preview_->ShowItem(1, 0, 2);
  // A stay of 0 is expected to report within 37 ms, the 27 plus 10 added here.
  clock_->Advance(27 + 10);
  ASSERT_FALSE(sent_.empty());
  EXPECT_EQ(sent_[0].message, WM_PREVIEWDONE);
  EXPECT_EQ(sent_[0].lParam, 2);
}

TEST_F(PreviewTest, APreviewDestroyedInsideItsDoneHandlerRunsClean) {
  picture("p.bmp");
  // The done handler disposes of the preview while the preview is still running its own timer
  // code.
  preview_->SendToMain = [this](uint32_t, intptr_t, intptr_t) {
    preview_->Dispose();
    preview_ = nullptr;
  };
  // Kept in a local variable because the handler sets preview_ to null while the item is running.
  TFormPreview* p = preview_;
  p->SetItemParams(1, row(3, "p.bmp", 0, 23, 0, 0));
  p->ShowItem(1, 0, 0);
  clock_->Advance(200);
  EXPECT_EQ(preview_, nullptr);
  // Runs the deferred deletion so that the disposed preview is destroyed inside this test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // A new preview is created so that TearDown has one to delete.
  preview_ = new TFormPreview(*main_, main_.get());
}

TEST_F(PreviewTest, DummyAndMissingItemsStartNothing) {
  preview_->SetItemParams(1, row(3, "dummy", 0, 0, 0, 1));
  preview_->ShowItem(1, 0, 0);
  EXPECT_FALSE(preview_->ImageTimer->enabled());
  // A row of kind 0 whose file does not exist must not start anything either.
  preview_->SetItemParams(1, row(0, "gone.bzp", 0, 0, 0, 1));
  preview_->ShowItem(1, 0, 0);
  EXPECT_FALSE(preview_->ImageTimer->enabled());
  clock_->Advance(1000);
  EXPECT_TRUE(sent_.empty());
}

TEST_F(PreviewTest, CurtainEndsWhereItsHalvesMeet) {
  // 12 × 4 modules, one pixel per LED: 192 × 64.
  board(12, 4);
  picture("p.bmp", 192);
  struct Case {
    int direction, frames;
  };
  // Curtains along the 64-pixel height are expected to meet after 32 frames and those along the
  // 192-pixel width after 96; each count is half of the side the halves travel along.
  for (const Case c : {Case{11, 32}, Case{12, 32}, Case{1, 32}, Case{2, 32}, Case{9, 96}, Case{10, 96}, Case{4, 96},
                       Case{3, 96}, Case{0, 96}}) {
    EXPECT_EQ(framesOf(row(3, "p.bmp", 5, c.direction, 10, 1)), c.frames) << "direction " << c.direction;
    // The last frame shows the whole picture.
    EXPECT_EQ(preview_->PaintBox->Picture, preview_->StageImage.copy(0, 0, 192, 64)) << "direction " << c.direction;
  }
}

TEST_F(PreviewTest, SideZoneEqualizerUnderAnotherZoneOneEffectGetsItsEntries) {
  // Two pixels per LED; the left pane, 3 modules wide, has 12 bars while zone 1 runs Shift.
  board(4, 2);
  picture("p.bmp", 64);
  ScheduleRow r = row(3, "p.bmp", 2, 3, 10, 1);
  r.PaneCount = 2;
  r.SideWidth = 3;
  r.Zones[1].Effect = 7;
  preview_->SetItemParams(1, r);
  preview_->ShowItem(1, 0, 0);
  // Steps at most 40 frames, stopping earlier if the Shift transition ends first.
  for (int t = 0; t < 40 && preview_->ImageTimer->enabled(); ++t) preview_->StepFrame();
  EXPECT_EQ(preview_->EqualizerLevels.size(), 12u);
  EXPECT_EQ(preview_->EqualizerFlags.size(), 12u);
  // The pane's top band shows the picture.
  EXPECT_EQ(preview_->PaintBox->Picture.pixel(5, 5), 0xFFFF0000u);
}

}  // namespace

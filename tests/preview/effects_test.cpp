// The board's transition effects, frame by frame against the test model, on four-colour LED
// pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview/effects.h"
#include "preview/effects_reference.h"

namespace {

using reference::kDark;
using reference::kGreen;
using reference::kRed;
using reference::kYellow;

// LedPicture indexes this table with the two low bits of its hash, and FourColumns with x mod 4.
constexpr uint32_t kColours[4] = {kDark, kRed, kGreen, kYellow};

// A picture of LEDs s × s pixels each, every LED one of the four colours.
QImage LedPicture(int w, int h, int s, uint32_t seed) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The hash takes the LED coordinates x / s and y / s, so all pixels of one LED share a
      // colour; different seeds give different pictures.
      uint32_t v = uint32_t(x / s) * 73856093u ^ uint32_t(y / s) * 19349663u ^ seed * 83492791u;
      v ^= v >> 13;
      v *= 0x5bd1e995u;
      v ^= v >> 15;
      image.setPixel(x, y, 0xFF000000 | kColours[v & 3]);
    }
  return image;
}

QImage Uniform(int w, int h, uint32_t colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(0xFF000000 | colour);
  return image;
}

uint32_t At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// The first pixel where the board differs from the model (pixels the model leaves open are
// skipped); empty when they agree.
std::string FirstDifference(const QImage& board, const reference::Picture& expected) {
  // A size mismatch returns a non-empty text, so the caller's emptiness check fails.
  if (board.width() != expected.W || board.height() != expected.H) return "size";
  for (int y = 0; y < expected.H; ++y) {
    // The row is read straight from the scan line and masked to RGB below, so it matches the
    // model's alpha-free colours.
    const auto* row = reinterpret_cast<const QRgb*>(board.constScanLine(y));
    for (int x = 0; x < expected.W; ++x) {
      const uint32_t want = expected.at(x, y);
      if (want == reference::kAnyColour) continue;
      if ((row[x] & 0xFFFFFF) != want) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d): %06X, expected %06X", x, y, unsigned(row[x] & 0xFFFFFF),
                      unsigned(want));
        return text;
      }
    }
  }
  return {};
}

struct Layout {
  const char* Name;
  int ModulesW, ModulesH;
  // Side is counted in modules. Screen 4 or 5 with two panes puts the second pane under the main
  // zone.
  int Panes, Side, Screen;
};

// Scale 1 (more than 32 modules) and scale 2, one to three panes and the split screens.
constexpr Layout kLayouts[] = {
    {"11x3 one zone", 11, 3, 1, 0, 0},      {"11x3 two panes", 11, 3, 2, 2, 0},
    {"11x3 three panes", 11, 3, 3, 2, 0},   {"11x3 upper/lower (4)", 11, 3, 2, 1, 4},
    {"11x3 upper/lower (5)", 11, 3, 2, 1, 5}, {"4x2 one zone", 4, 2, 1, 0, 0},
    {"4x2 two panes", 4, 2, 2, 1, 0},       {"4x2 three panes", 4, 2, 3, 1, 0},
    {"4x2 upper/lower (4)", 4, 2, 2, 1, 4},
};

struct EffectCase {
  int Effect;
  std::vector<int> Directions;
};

// Each effect with the directions of its table, NoDir, -1 and values beyond every table.
const std::vector<EffectCase>& EffectCases() {
  // Besides each table's own directions, the lists hold −1, 0 and values beyond every table, so
  // the default branches are compared too.
  static const std::vector<EffectCase> cases = {
      {0, {0, 23, 24, -1}},
      {2, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 30}},
      {10, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 13}},
      {3, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 12}},
      {4, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 24}},
      {5, {-1, 0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 30}},
      {6, {-1, 0, 3, 15, 16, 17}},
      {7, {0, -1}},
      {11, {0, 13, 14, -1}},
      {1, {0}},
      {8, {18}},
      {9, {1}},
      {-1, {0}},
      {12, {0}},
  };
  return cases;
}

// The geometry every frame of a run needs, for the program and for the model alike.
struct Play {
  Layout layout;
  // W and boardH cover the whole board, and H is the main zone's height. For an 11 × 3 upper/lower
  // layout with Side 1: 33 modules gives s = 1, W = 176, boardH = 48 and H = 48 − 16 = 32.
  int W = 0, H = 0, boardH = 0, s = 1;
  EffectFrame frame;
  reference::Item item;

  // Every setting is written to the program's frame and to the model's item together, so both see
  // the same layout.
  Play(const Layout& l, int kind = 3) : layout(l) {
    s = l.ModulesW * l.ModulesH <= 32 ? 2 : 1;
    W = l.ModulesW * 16 * s;
    boardH = l.ModulesH * 16 * s;
    H = boardH - ((l.Screen == 4 || l.Screen == 5) && l.Panes == 2 ? l.Side * 16 * s : 0);
    frame.ItemKind = item.Kind = kind;
    frame.PaneCount = item.Panes = l.Panes;
    frame.SideWidth = item.Side = l.Side;
    frame.ScreenKind = item.Screen = l.Screen;
    frame.ModuleWidth = item.ModulesW = l.ModulesW;
    frame.ModuleHeight = item.ModulesH = l.ModulesH;
  }
  void effect(int zone, int e, int d) {
    frame.Effect[zone] = int8_t(e);
    frame.Direction[zone] = int8_t(d);
    item.Effect[zone] = e;
    item.Direction[zone] = d;
  }
  void step(int zone, int p) {
    frame.Progress[zone] = p;
    item.Step[zone] = p;
  }
  void draw(const QImage& source, QImage& board, std::vector<int32_t>& levels, std::vector<uint8_t>& flags) const {
    // Zone 1's progress is passed in pixels (Progress[0]·s), the same P the model uses for zone 0.
    DrawEffectFrame(source, board, W, H, frame.Progress[0] * s, frame, levels, flags);
  }
};

TEST(Effects, ShiftMovesTheStandingPictureOneLedAndCopiesTheIncomingStrip) {
  struct Case {
    int modulesW, modulesH, direction, p;
    // The move's source x, y and the copy's destination x, y, width, height.
    int moveX, moveY, toX, toY, copyW, copyH;
  };
  // 12 × 4 is 48 modules, so s = 1: direction 3 at p = 10 moves by one pixel and copies 10 columns
  // at x = 182. 6 × 2 has s = 2, so P = 20: the move is 2 pixels and the strip is 20 wide at x =
  // 172. Direction 1 moves by one row and copies 10 rows at y = 54.
  for (const Case c : {Case{12, 4, 3, 10, 1, 0, 182, 0, 10, 64}, Case{12, 4, 1, 10, 0, 1, 0, 54, 192, 10},
                       Case{6, 2, 3, 10, 2, 0, 172, 0, 20, 64}}) {
    Play run({"", c.modulesW, c.modulesH, 1, 0, 0});
    run.effect(0, 2, c.direction);
    run.step(0, c.p);
    ASSERT_EQ(run.W, 192);
    ASSERT_EQ(run.H, 64);
    // Every pixel of the standing picture distinct, so that the move's offset shows.
    QImage board(192, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 192; ++x) board.setPixel(x, y, 0xFF000000 | uint32_t(y << 8 | x));
    const QImage before = board;
    const QImage source = LedPicture(192, 64, run.s, 7);
    std::vector<int32_t> levels;
    std::vector<uint8_t> flags;
    run.draw(source, board, levels, flags);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 192; ++x) {
        const bool copied = x >= c.toX && y >= c.toY && x < c.toX + c.copyW && y < c.toY + c.copyH;
        // Outside the copied strip, a pixel must hold the pixel moveX, moveY further along in the
        // board as it was before the draw.
        const uint32_t want = copied ? At(source, x - c.toX, y - c.toY) : At(before, x + c.moveX, y + c.moveY);
        ASSERT_EQ(At(board, x, y), want) << c.modulesW << "x" << c.modulesH << " direction " << c.direction << " at "
                                         << x << ", " << y;
      }
  }
}

// Every effect and direction on every layout, all zones running it, from its first step to its
// end, equals the model at each frame.
TEST(Effects, EveryEffectEqualsTheModelFrameByFrame) {
  for (const Layout& layout : kLayouts) {
    for (const EffectCase& ec : EffectCases()) {
      for (const int d : ec.Directions) {
        Play run(layout);
        const std::vector<reference::Rect> zones = reference::Zones(run.W, run.H, run.item);
        int frames = 0;
        std::vector<int> ends;
        for (size_t z = 0; z < zones.size(); ++z) {
          run.effect(int(z), ec.Effect, d);
          // CompleteAt takes the zone's size in LEDs, so each zone has its own end, and the run
          // lasts as long as the longest one.
          ends.push_back(reference::CompleteAt(ec.Effect, d, zones[z].W / run.s, zones[z].H / run.s));
          frames = std::max(frames, ends.back());
        }
        const QImage source = LedPicture(run.W, run.boardH, run.s, 1);
        QImage board = LedPicture(run.W, run.boardH, run.s, 2);
        reference::Picture expected = reference::Picture::Of(board);
        const reference::Picture sourceModel = reference::Picture::Of(source);
        std::vector<int32_t> levels(64);
        std::vector<uint8_t> flags(64, 0);
        // The bar levels start unequal. Bars copies the vectors, so the program and the model each
        // step their own bars from the same start.
        for (int k = 0; k < 64; ++k) levels[k] = k % 7;
        reference::Bars bars{levels, flags};
        for (int p = 1; p <= frames; ++p) {
          // A zone that has finished stays on its last step while the others go on.
          for (size_t z = 0; z < zones.size(); ++z) run.step(int(z), std::min(p, ends[z]));
          run.draw(source, board, levels, flags);
          // The model steps from its own previous result, so a difference at one step carries into
          // the later ones.
          expected = reference::NextFrame(sourceModel, expected, run.W, run.H, run.item, bars);
          const std::string diff = FirstDifference(board, expected);
          ASSERT_TRUE(diff.empty()) << layout.Name << ", effect " << ec.Effect << ", direction " << d << ", step "
                                    << p << ": " << diff;
        }
      }
    }
  }
}

TEST(Effects, TheLastStepShowsExactlyTheIncomingPicture) {
  struct Case {
    int effect;
    std::vector<int> directions;
  };
  // kLayouts[0] runs at one pixel per LED, and kLayouts[5] at two.
  for (const Layout& layout : {kLayouts[0], kLayouts[5]}) {
    for (const Case& c : {Case{2, {1, 2, 3, 4, 5, 6, 7, 8, 0}}, Case{10, {1, 2, 3, 4, 5, 6, 7, 8}},
                          Case{3, {1, 2, 3, 4, 5, 6, 7, 8}}, Case{4, {1, 2, 3, 4, 5, 6, 7, 8}},
                          Case{5, {1, 2, 4, 9, 10, 11, 12, 3}}}) {
      for (const int d : c.directions) {
        Play run(layout);
        run.effect(0, c.effect, d);
        const QImage source = LedPicture(run.W, run.boardH, run.s, 3);
        QImage board = LedPicture(run.W, run.boardH, run.s, 4);
        std::vector<int32_t> levels;
        std::vector<uint8_t> flags;
        // The zone is the whole board here, so its size in LEDs is run.W / s by run.H / s.
        const int last = reference::CompleteAt(c.effect, d, run.W / run.s, run.H / run.s);
        for (int p = 1; p <= last; ++p) {
          run.step(0, p);
          run.draw(source, board, levels, flags);
        }
        EXPECT_EQ(board, source) << layout.Name << ", effect " << c.effect << ", direction " << d << " at step "
                                 << last;
      }
    }
  }
}

TEST(Effects, CurtainLeftAndClearUpDrawAsHoriSideAfterAClear) {
  // Curtain 3, 5, 0 and 30 all fall to the table's default, which draws the same as direction 9.
  for (const int d : {3, 5, 0, 30}) {
    Play run(kLayouts[0]), side(kLayouts[0]);
    run.effect(0, 5, d);
    side.effect(0, 5, 9);
    const QImage source = LedPicture(run.W, run.boardH, 1, 5);
    QImage board = LedPicture(run.W, run.boardH, 1, 6), sideBoard = board;
    std::vector<int32_t> levels;
    std::vector<uint8_t> flags;
    for (int p = 1; p <= run.W / 2; p += 7) {
      run.step(0, p);
      side.step(0, p);
      run.draw(source, board, levels, flags);
      side.draw(source, sideBoard, levels, flags);
      ASSERT_EQ(board, sideBoard) << "direction " << d << " step " << p;
      // The centre not yet reached is black.
      if (p < run.W / 2) {
        // horiSide has copied source columns into x = 0..p − 1 so far, and the clear has left
        // column p dark until the two halves meet.
        ASSERT_EQ(At(board, p, 0), kDark);
      }
    }
  }
}

// A colour picture: one LED column of each colour, repeated.
QImage FourColumns(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, 0xFF000000 | kColours[x % 4]);
  return image;
}

TEST(Effects, BlinkLooks) {
  struct Case {
    int direction;
    uint32_t dark, red, green, yellow;  // what each colour shows in the alternate look
  };
  // Direction 16 fills red and XORs the source (dark gives red, red gives dark, green gives
  // yellow, yellow gives green), and 17 does the same with green. 15 draws the reversed colours
  // after a clear, and 0 shows all dark.
  for (const Case c : {Case{16, kRed, kDark, kYellow, kGreen}, Case{17, kGreen, kYellow, kDark, kRed},
                       Case{15, kDark, kGreen, kRed, kYellow}, Case{0, kDark, kDark, kDark, kDark}}) {
    Play run(kLayouts[0]);
    run.effect(0, 6, c.direction);
    // At scale 1, step 8 makes q = 8, the first step of the alternate look.
    run.step(0, 8);
    const QImage source = FourColumns(run.W, run.boardH);
    // The yellow start must vanish under the alternate look, so a leftover pixel would show as a
    // wrong colour.
    QImage board = Uniform(run.W, run.boardH, kYellow);
    std::vector<int32_t> levels;
    std::vector<uint8_t> flags;
    run.draw(source, board, levels, flags);
    EXPECT_EQ(At(board, 0, 5), c.dark) << c.direction;
    EXPECT_EQ(At(board, 1, 5), c.red) << c.direction;
    EXPECT_EQ(At(board, 2, 5), c.green) << c.direction;
    EXPECT_EQ(At(board, 3, 5), c.yellow) << c.direction;
  }
}

TEST(Effects, BlinkRhythmByScaleAndZone) {
  // Which steps show the alternate look (here: all dark) in zone 1 and in the side zones.
  struct Case {
    Layout layout;
    std::vector<int> zone1, sides;
  };
  const auto steps = [](std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> v;
    for (const auto& [from, to] : runs)
      for (int p = from; p <= to; ++p) v.push_back(p);
    return v;
  };
  // At scale 1, zone 1's q = p is in the alternate half when p mod 16 ≥ 8. At scale 2, q = 2p, so
  // the alternate look comes every 4 steps, while the side zones still count raw steps.
  const std::vector<int> scale1 = steps({{8, 15}, {24, 31}});
  const std::vector<int> scale2 = steps({{4, 7}, {12, 15}, {20, 23}, {28, 31}});
  for (const Case& c : {Case{kLayouts[2], scale1, scale1}, Case{kLayouts[7], scale2, scale1}}) {
    Play run(c.layout);
    for (int z = 0; z < 3; ++z) run.effect(z, 6, 0);
    const QImage source = Uniform(run.W, run.boardH, kRed);
    // The board starts as the red source, so each step shows red for the picture or dark for the
    // alternate look.
    QImage board = source;
    std::vector<int32_t> levels;
    std::vector<uint8_t> flags;
    const std::vector<reference::Rect> zones = reference::Zones(run.W, run.H, run.item);
    for (int p = 1; p <= 32; ++p) {
      for (int z = 0; z < 3; ++z) run.step(z, p);
      run.draw(source, board, levels, flags);
      for (int z = 0; z < 3; ++z) {
        const std::vector<int>& dark = z == 0 ? c.zone1 : c.sides;
        const bool picture = std::find(dark.begin(), dark.end(), p) == dark.end();
        EXPECT_EQ(At(board, zones[z].X + 1, 1), picture ? kRed : kDark)
            << c.layout.Name << " step " << p << " zone " << z + 1;
      }
    }
  }
}

// Direction 24 clears first and 23 does not. Either way, the full copy that follows leaves only
// the source.
TEST(Effects, NoEffectWithClearNoneEndsOnThePictureOfNone) {
  Play run(kLayouts[0]), none(kLayouts[0]);
  run.effect(0, 0, 24);
  none.effect(0, 0, 23);
  const QImage source = LedPicture(run.W, run.boardH, 1, 8);
  QImage a = LedPicture(run.W, run.boardH, 1, 9), b = a;
  std::vector<int32_t> levels;
  std::vector<uint8_t> flags;
  for (int p = 1; p <= 2; ++p) {
    run.step(0, p);
    none.step(0, p);
    run.draw(source, a, levels, flags);
    none.draw(source, b, levels, flags);
  }
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, source);
}

TEST(Effects, EqualizerBarsBetweenFixedBands) {
  // 5 × 8 modules: one pixel per LED, 128 pixels high, limit 8.
  Play run({"5x8", 5, 8, 1, 0, 0});
  run.effect(0, 7, 0);
  ASSERT_EQ(run.H, 128);
  const QImage source = Uniform(run.W, run.boardH, kGreen);
  QImage board = Uniform(run.W, run.boardH, kRed);
  std::vector<int32_t> levels(10, 3);
  std::vector<uint8_t> flags(10, 0);
  levels[0] = 0;
  const std::vector<int> want = {1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  for (size_t t = 0; t < want.size(); ++t) {
    run.step(0, int(t) + 1);
    run.draw(source, board, levels, flags);
    ASSERT_EQ(levels[0], want[t]) << "tick " << t;
    // x = 60 lies in bar 7. Rows 0, 31, 96 and 127 belong to the fixed bands, which always show
    // the source.
    for (const int y : {0, 31, 96, 127}) EXPECT_EQ(At(board, 60, y), kGreen) << "tick " << t << " row " << y;
    // Bar 0 shows the picture from 32 + 8v down to row 95, black above.
    const int top = 32 + 8 * want[t];
    for (int y = 32; y < 96; ++y) ASSERT_EQ(At(board, 3, y), y >= top ? kGreen : kDark) << "tick " << t << " row " << y;
  }
  // At the limit the bar is empty.
  EXPECT_EQ(At(board, 3, 95), kDark);
}

TEST(Effects, EqualizerZonesShareTheirEntries) {
  // Zones 1 and 2 both Equalizer: an entry both use is stepped twice per tick, zone 1 first.
  Play run(kLayouts[1]);
  run.effect(0, 7, 0);
  run.effect(1, 7, 0);
  const QImage source = LedPicture(run.W, run.boardH, 1, 10);
  QImage board = source;
  std::vector<int32_t> levels(40, 0);
  std::vector<uint8_t> flags(40, 0);
  run.draw(source, board, levels, flags);
  // Zone 2 is 32 pixels wide (4 bars); zone 1 is 144 (18 bars).
  EXPECT_EQ(levels[0], 2);
  EXPECT_EQ(levels[3], 2);
  EXPECT_EQ(levels[4], 1);
  EXPECT_EQ(levels[17], 1);
  // After one draw, entries 0 to 3 are stepped by both zones, 4 to 17 only by zone 1, and 18 by
  // neither.
  EXPECT_EQ(levels[18], 0);
  // Zone 2's limit is its bar count: the shared entries turn at 4.
  run.draw(source, board, levels, flags);
  // Zone 1 (limit 18) takes entry 0 to 3, and zone 2 then takes it to its limit of 4, which sets
  // the falling flag.
  EXPECT_EQ(levels[0], 4);
  EXPECT_EQ(flags[0], 1);
}

TEST(Effects, EqualizerBarsBeyondTheTablesDrawNothing) {
  // Two pixels per LED, a pane 3 modules wide: 12 bars on tables of 8 entries.
  Play run({"4x8", 4, 8, 2, 3, 0});
  run.effect(1, 7, 0);
  ASSERT_EQ(EqualizerEntriesNeeded(run.W, run.H, run.frame), 12);
  const QImage source = Uniform(run.W, run.boardH, kGreen);
  QImage board = Uniform(run.W, run.boardH, kRed);
  std::vector<int32_t> levels(8, 0);
  std::vector<uint8_t> flags(8, 0);
  run.draw(source, board, levels, flags);
  for (int k = 0; k < 12; ++k) {
    // Every bar steps from 0 to level 1, so its top is row 40. Bars without an entry stay dark
    // there as well.
    EXPECT_EQ(At(board, 8 * k + 1, 39), kDark) << "bar " << k;
    EXPECT_EQ(At(board, 8 * k + 1, 40), k < 8 ? kGreen : kDark) << "bar " << k;
  }
  // x = 90 is inside the pane. Rows 10 and 250 lie in its top and bottom bands.
  EXPECT_EQ(At(board, 90, 10), kGreen);
  EXPECT_EQ(At(board, 90, 250), kGreen);
}

TEST(Effects, AnEqualizerBarWithoutRoomDrawsNothing) {
  // Zone 1 of a two-pane item, 80 pixels high: 20 bars with the limit 20, room for levels up to 2.
  Play run({"11x5", 11, 5, 2, 1, 0});
  run.effect(0, 7, 0);
  const QImage source = Uniform(run.W, run.boardH, kGreen);
  QImage board = Uniform(run.W, run.boardH, kRed);
  // After the step the levels are 1, 3 and 6. An 80-pixel zone leaves 16 − 8v rows for a bar: bar
  // 0 gets rows 40..47, and bars 1 and 2 get none.
  std::vector<int32_t> levels = {0, 2, 5};
  std::vector<uint8_t> flags = {0, 0, 0};
  run.draw(source, board, levels, flags);
  const int x0 = 16;  // zone 1 starts after the one-module pane
  for (int y = 32; y < 48; ++y) {
    EXPECT_EQ(At(board, x0 + 1, y), y >= 40 ? kGreen : kDark) << y;
    EXPECT_EQ(At(board, x0 + 9, y), kDark) << y;
    EXPECT_EQ(At(board, x0 + 17, y), kDark) << y;
  }
  // Row 48 is the first row of the bottom band (Hz − 32), so bar 1's column shows green there.
  EXPECT_EQ(At(board, x0 + 9, 48), kGreen);
}

TEST(Effects, ZoomRectangles) {
  struct Case {
    int modulesW, modulesH, direction, P;
    QRect want;
  };
  for (const Case c : {// 1 × 3 modules at two pixels per LED: 32 × 96; r = 1/3 in single precision.
                       // 1 × 3 gives s = 2, W = 32 and H = 96. Single precision makes r slightly
                       // above 1/3, so 2·r·48 is just over 32. Direction 13 truncates that to 32,
                       // and direction 14 truncates 64 minus it to 31.
                       Case{1, 3, 14, 48, QRect(0, 0, 31, 96)}, Case{1, 3, 13, 48, QRect(0, 0, 32, 96)},
                       Case{1, 3, 0, 48, QRect(0, 0, 32, 96)}, Case{12, 4, 13, 32, QRect(0, 0, 192, 64)},
                       Case{12, 4, 14, 32, QRect(0, 0, 192, 64)}, Case{12, 4, 13, 1, QRect(93, 31, 6, 2)},
                       Case{12, 4, 14, 1, QRect(-93, -31, 378, 126)}}) {
    const int s = c.modulesW * c.modulesH <= 32 ? 2 : 1;
    const int W = c.modulesW * 16 * s, H = c.modulesH * 16 * s;
    EXPECT_EQ(ZoomRect(W, H, c.P, c.modulesW, c.modulesH, c.direction), c.want)
        << c.modulesW << "x" << c.modulesH << " direction " << c.direction << " P " << c.P;
    const reference::Rect r = reference::ZoomTarget(W, H, c.P, c.modulesW, c.modulesH, c.direction);
    EXPECT_EQ(QRect(r.X, r.Y, r.W, r.H), c.want);
  }
}

TEST(Effects, ZoomDrawsIntoItsRectangleOnly) {
  for (const int d : {13, 14}) {
    Play run({"12x4", 12, 4, 1, 0, 0});
    run.effect(0, 11, d);
    const QImage source = Uniform(run.W, run.boardH, kYellow);
    std::vector<int32_t> levels;
    std::vector<uint8_t> flags;
    for (const int p : {1, 9, 20, 32}) {
      // Blue is none of the four picture colours, so any pixel the draw touches outside the
      // rectangle stands out.
      QImage board = Uniform(run.W, run.boardH, 0x0000FF);
      run.step(0, p);
      run.draw(source, board, levels, flags);
      // Zoom with direction 14 at early steps reaches past the board, so the rectangle is clipped
      // before the comparison.
      const QRect target = ZoomRect(run.W, run.H, p, 12, 4, d) & board.rect();
      for (int y = 0; y < run.boardH; ++y)
        for (int x = 0; x < run.W; ++x)
          ASSERT_EQ(At(board, x, y), target.contains(x, y) ? kYellow : 0x0000FFu)
              << "direction " << d << " step " << p << " at " << x << ", " << y;
    }
  }
}

TEST(Effects, AnimationFramesAndPagedSmallTextIgnoreTheEffect) {
  // An animation frame is copied whole whatever the effect.
  Play animation(kLayouts[2], 4);
  animation.effect(0, 6, 16);
  animation.step(0, 9);
  const QImage source = LedPicture(animation.W, animation.boardH, 1, 11);
  QImage board = LedPicture(animation.W, animation.boardH, 1, 12);
  std::vector<int32_t> levels;
  std::vector<uint8_t> flags;
  animation.draw(source, board, levels, flags);
  EXPECT_EQ(board, source);

  // A small text of two pages always runs Shift Left over the whole board.
  Play text(kLayouts[2], 2), shift(kLayouts[0]);
  text.frame.SmallTextPages = text.item.SmallPages = 2;
  text.effect(0, 3, 1);
  shift.effect(0, 2, 3);
  QImage a = LedPicture(text.W, text.boardH, 1, 12), b = a;
  for (int p = 1; p <= 20; ++p) {
    text.step(0, p);
    shift.step(0, p);
    text.draw(source, a, levels, flags);
    shift.draw(source, b, levels, flags);
    ASSERT_EQ(a, b) << p;
  }
  // With one page it runs its own effect.
  text.frame.SmallTextPages = 1;
  text.step(0, 1);
  QImage c = LedPicture(text.W, text.boardH, 1, 12);
  const QImage before = c;
  text.draw(source, c, levels, flags);
  // Zone 1 runs Wipe Up: only its bottom row so far.
  EXPECT_EQ(c.copy(40, 0, 10, 47), before.copy(40, 0, 10, 47));
  EXPECT_EQ(c.copy(40, 47, 10, 1), source.copy(40, 47, 10, 1));
}

}  // namespace

#pragma once
// A model of the board's transition effects for the tests, kept apart from the program's own
// drawing: pictures are plain grids of colours, every block is walked pixel by pixel, a move
// reads from a snapshot of the board taken before it, and each effect is written out as its
// list of steps (copy, move, clear) with the zone's own sizes.
#include <QImage>

#include <cstdint>
#include <vector>

namespace reference {

// Colours as 0xRRGGBB.
inline constexpr uint32_t kDark = 0x000000, kRed = 0xFF0000, kGreen = 0x00FF00, kYellow = 0xFFFF00;
// Marks pixels whose colour the model does not fix (the inside of a Zoom rectangle).
inline constexpr uint32_t kAnyColour = 0xFF00FF;

struct Picture {
  int W = 0, H = 0;
  std::vector<uint32_t> Px;

  Picture() = default;
  Picture(int w, int h, uint32_t fill = kDark) : W(w), H(h), Px(size_t(w) * size_t(h), fill) {}
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H; }
  uint32_t at(int x, int y) const { return Px[size_t(y) * size_t(W) + size_t(x)]; }
  void set(int x, int y, uint32_t c) { Px[size_t(y) * size_t(W) + size_t(x)] = c; }

  static Picture Of(const QImage& image);
  QImage toImage() const;
};

struct Rect {
  int X = 0, Y = 0, W = 0, H = 0;
  bool contains(int x, int y) const { return x >= X && y >= Y && x < X + W && y < Y + H; }
};

// The item as the effects see it.
struct Item {
  int Kind = 0;
  int Effect[3] = {0, 0, 0};
  int Direction[3] = {0, 0, 0};
  int Step[3] = {1, 1, 1};  // progress of zones 1, 2, 3 in steps
  int Panes = 1;
  int Side = 0;    // side width in modules
  int Screen = 0;  // screen kind
  int SmallPages = 1;
  int ModulesW = 1, ModulesH = 1;
  int scale() const { return ModulesW * ModulesH <= 32 ? 2 : 1; }
};

// The equalizer's shared bar levels and their direction flags (1 = falling).
struct Bars {
  std::vector<int32_t> Level;
  std::vector<uint8_t> Falling;
};

std::vector<Rect> Zones(int W, int H, const Item& item);

// The board after one call, from the source (the incoming page), the board as the previous
// call left it and the item; the bars are stepped as the call steps them.
Picture NextFrame(const Picture& source, const Picture& board, int W, int H, const Item& item, Bars& bars);

// The rectangle Zoom stretches the whole source into.
Rect ZoomTarget(int W, int H, int P, int modulesW, int modulesH, int direction);

// The step (from 1) at which a zone's transition is complete, for a zone of the given size in
// LEDs; effects that only repeat give the number of steps worth watching.
int CompleteAt(int effect, int direction, int widthLeds, int heightLeds);

}  // namespace reference

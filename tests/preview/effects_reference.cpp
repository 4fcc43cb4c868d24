// The test model of the transition effects: one list of steps per effect and direction.
#include "preview/effects_reference.h"

#include <cmath>

namespace reference {

// Of copies every pixel and masks off the alpha byte with 0xFFFFFF, so model colours compare as
// plain 0xRRGGBB values; the picture takes the image's width and height.
Picture Picture::Of(const QImage& image) {
  Picture p(image.width(), image.height());
  for (int y = 0; y < p.H; ++y)
    for (int x = 0; x < p.W; ++x) p.set(x, y, image.pixel(x, y) & 0xFFFFFF);
  return p;
}

// Setting the alpha byte to opaque undoes the mask in Of, so converting a picture to an image and
// back gives the same picture.
QImage Picture::toImage() const {
  QImage image(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) image.setPixel(x, y, 0xFF000000 | at(x, y));
  return image;
}

namespace {

// Copy reads its block from the source and Move reads it from the board. Clear, Red and Green
// cover the whole zone and ignore the block fields. Reverse reads the source like Copy but ORs the
// reversed colour onto the board.
enum class OpKind { Copy, Move, Clear, Red, Green, Reverse, DontCare };

// One step relative to the zone's corner: a block (x, y, w, h) that goes to (u, v).
struct Op {
  OpKind Kind;
  int x = 0, y = 0, w = 0, h = 0, u = 0, v = 0;
};

Op Copy(int x, int y, int w, int h, int u, int v) { return {OpKind::Copy, x, y, w, h, u, v}; }
Op Move(int x, int y, int w, int h, int u, int v) { return {OpKind::Move, x, y, w, h, u, v}; }
// Clear carries no block; Apply never reads its zero fields.
Op Clear() { return {OpKind::Clear}; }

using Ops = std::vector<Op>;

// a is taken by value, so it is appended to and returned. Join({Clear()}, up) gives the clear
// first, so the copy lands on a dark zone.
Ops Join(Ops a, const Ops& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// --- the tables, zone sizes Wz × Hz, progress P in pixels, s pixels per LED ---

Ops ShiftTable(int d, int Wz, int Hz, int P, int s) {
  // Default (direction 1, and any direction not listed) with Hz = 64, s = 2, P = 10: rows 2..55
  // move to rows 0..53, so the standing picture rises one LED. Source rows 0..9 are then copied to
  // rows 54..63. Directions 5 to 8 clear the zone instead of moving, so only the incoming strip
  // shows on black.
  switch (d) {
    case 2: return {Move(0, P - s, Wz, Hz - P, 0, P), Copy(0, Hz - P, Wz, P, 0, 0)};
    case 3: return {Move(s, 0, Wz - P, Hz, 0, 0), Copy(0, 0, P, Hz, Wz - P, 0)};
    case 4: return {Move(P - s, 0, Wz - P, Hz, P, 0), Copy(Wz - P, 0, P, Hz, 0, 0)};
    case 5: return {Clear(), Copy(0, 0, Wz, P, 0, Hz - P)};
    case 6: return {Clear(), Copy(0, Hz - P, Wz, P, 0, 0)};
    case 7: return {Clear(), Copy(0, 0, P, Hz, Wz - P, 0)};
    case 8: return {Clear(), Copy(Wz - P, 0, P, Hz, 0, 0)};
    default: return {Move(0, s, Wz, Hz - P, 0, 0), Copy(0, 0, Wz, P, 0, Hz - P)};
  }
}

// Unlike Shift, the standing picture never moves: the incoming strip of P rows or columns
// overwrites the zone's edge. For example, up copies the source's top P rows onto the bottom P
// rows.
Ops CoverTable(int d, int Wz, int Hz, int P) {
  const Ops up = {Copy(0, 0, Wz, P, 0, Hz - P)};
  const Ops down = {Copy(0, Hz - P, Wz, P, 0, 0)};
  const Ops left = {Copy(0, 0, P, Hz, Wz - P, 0)};
  const Ops right = {Copy(Wz - P, 0, P, Hz, 0, 0)};
  switch (d) {
    case 2: return down;
    case 3: return left;
    case 4: return right;
    case 5: return Join({Clear()}, up);
    case 6: return Join({Clear()}, down);
    case 7: return Join({Clear()}, left);
    case 8: return Join({Clear()}, right);
    default: return up;
  }
}

Ops WipeTable(int d, int Wz, int Hz, int P) {
  // Directions 5 to 8 become 1 to 4 with a clear ahead; for example, 6 becomes way 2 after a
  // Clear. Any other value, such as 12, keeps its own number and falls to the default.
  const bool clears = d >= 5 && d <= 8;
  const int way = clears ? d - 4 : d;
  Ops ops = clears ? Ops{Clear()} : Ops{};
  // Each copy has the same source and destination, so the incoming picture is uncovered in place.
  // Way 2 uncovers it from the top down, and the default uncovers it from the bottom up (rows Hz −
  // P to Hz − 1).
  switch (way) {
    case 2: ops.push_back(Copy(0, 0, Wz, P, 0, 0)); break;
    case 3: ops.push_back(Copy(Wz - P, 0, P, Hz, Wz - P, 0)); break;
    case 4: ops.push_back(Copy(0, 0, P, Hz, 0, 0)); break;
    default: ops.push_back(Copy(0, Hz - P, Wz, P, 0, Hz - P)); break;
  }
  return ops;
}

Ops BlindTable(int d, int Wz, int Hz, int P, int s) {
  // Bands are 16 LEDs (16·s pixels) deep: n is the number of horizontal bands and m the number of
  // vertical ones. With Hz = 64 and s = 2, n = 2. At P = 4 the default way copies rows 28..31 and
  // 60..63, so each band fills upward from its lower edge.
  const int n = Hz / (16 * s), m = Wz / (16 * s);
  const bool clears = d >= 5 && d <= 8;
  const int way = clears ? d - 4 : d;
  Ops ops = clears ? Ops{Clear()} : Ops{};
  if (way == 2) {
    for (int k = 0; k <= n - 1; ++k) ops.push_back(Copy(0, 16 * s * k, Wz, P, 0, 16 * s * k));
  } else if (way == 3) {
    for (int k = 1; k <= m; ++k) ops.push_back(Copy(16 * s * k - P, 0, P, Hz, 16 * s * k - P, 0));
  } else if (way == 4) {
    for (int k = 0; k <= m - 1; ++k) ops.push_back(Copy(16 * s * k, 0, P, Hz, 16 * s * k, 0));
  } else {
    for (int k = 1; k <= n; ++k) ops.push_back(Copy(0, 16 * s * k - P, Wz, P, 0, 16 * s * k - P));
  }
  return ops;
}

Ops CurtainTable(int d, int Wz, int Hz, int P) {
  const int h = Hz / 2, w = Wz / 2;
  // vertSide puts the P source rows on each side of the middle line at the zone's top and bottom
  // edges. vertCenter puts the source's top and bottom P rows against the middle line. The hori
  // tables do the same with columns.
  const Ops vertSide = {Copy(0, h - P, Wz, P, 0, 0), Copy(0, h, Wz, P, 0, Hz - P)};
  const Ops vertCenter = {Copy(0, 0, Wz, P, 0, h - P), Copy(0, Hz - P, Wz, P, 0, h)};
  const Ops horiCenter = {Copy(Wz - P, 0, P, Hz, w, 0), Copy(0, 0, P, Hz, w - P, 0)};
  const Ops horiSide = {Copy(w - P, 0, P, Hz, 0, 0), Copy(w, 0, P, Hz, Wz - P, 0)};
  // Only directions 2, 1 and 4 draw without a clear. Every direction not listed, such as 3, 5, 9,
  // 0 or 30, gets the cleared horiSide.
  switch (d) {
    case 11: return Join({Clear()}, vertSide);
    case 2: return vertSide;
    case 12: return Join({Clear()}, vertCenter);
    case 1: return vertCenter;
    case 10: return Join({Clear()}, horiCenter);
    case 4: return horiCenter;
    default: return Join({Clear()}, horiSide);
  }
}

Ops BlinkTable(int d, int Wz, int Hz, int q) {
  // The picture shows while q mod 16 is below 8, and the alternate look shows for the next 8; for
  // example, q = 8 to 15 is alternate and q = 16 is the picture again.
  if (q % 16 < 8) return {Copy(0, 0, Wz, Hz, 0, 0)};
  switch (d) {
    case 15: return {Clear(), {OpKind::Reverse, 0, 0, Wz, Hz, 0, 0}};
    case 16: return {{OpKind::Red, 0, 0, Wz, Hz, 0, 0}};
    case 17: return {{OpKind::Green, 0, 0, Wz, Hz, 0, 0}};
    default: return {Clear()};
  }
}

// The reverse look: for each (source colour, drawn colour) pair a mask of the pixels with the
// source colour, filled with the drawn colour and OR'd onto the cleared zone.
uint32_t Reversed(uint32_t c) {
  // With the clear that comes before Reverse, red draws as green, green as red, yellow as yellow,
  // and dark matches no pair so it stays dark.
  static constexpr uint32_t kPairs[3][2] = {{kRed, kGreen}, {kGreen, kRed}, {kYellow, kYellow}};
  uint32_t out = kDark;
  for (const auto& pair : kPairs)
    if (c == pair[0]) out |= pair[1];
  return out;
}

// The ops run in list order, so a Clear placed first is overdrawn by the copies after it. Every
// write is clipped to the board.
void Apply(const Ops& ops, const Picture& source, Picture& board, const Rect& zone) {
  for (const Op& op : ops) {
    if (op.Kind == OpKind::Clear) {
      for (int y = zone.Y; y < zone.Y + zone.H; ++y)
        for (int x = zone.X; x < zone.X + zone.W; ++x)
          if (board.inside(x, y)) board.set(x, y, kDark);
      continue;
    }
    // Fill-then-XOR looks: the fill covers the whole zone, the XOR only what the source has.
    if (op.Kind == OpKind::Red || op.Kind == OpKind::Green) {
      const uint32_t fill = op.Kind == OpKind::Red ? kRed : kGreen;
      for (int y = zone.Y; y < zone.Y + zone.H; ++y)
        for (int x = zone.X; x < zone.X + zone.W; ++x)
          if (board.inside(x, y)) board.set(x, y, source.inside(x, y) ? fill ^ source.at(x, y) : fill);
      continue;
    }
    // A move reads from a copy of the board taken before it. Without the copy, a downward or
    // rightward move walked forward would read pixels it has already overwritten. For the other
    // kinds the empty picture is never read.
    const Picture snapshot = op.Kind == OpKind::Move ? board : Picture();
    const Picture& from = op.Kind == OpKind::Move ? snapshot : source;
    for (int j = 0; j < op.h; ++j)
      for (int i = 0; i < op.w; ++i) {
        const int sx = zone.X + op.x + i, sy = zone.Y + op.y + j;
        const int dx = zone.X + op.u + i, dy = zone.Y + op.v + j;
        // Pixels whose source lies off its picture, or whose destination lies off the board or
        // outside the zone, are skipped. A block that reaches past the zone is therefore cut at
        // the zone's edge.
        if (!from.inside(sx, sy) || !board.inside(dx, dy) || !zone.contains(dx, dy)) continue;
        uint32_t c = from.at(sx, sy);
        // Reverse ORs onto the board pixel, which the Clear before it has made dark.
        if (op.Kind == OpKind::Reverse) c = board.at(dx, dy) | Reversed(c);
        board.set(dx, dy, c);
      }
  }
}

// Each bar k is 8 pixels wide at x = 8k. It moves one level up while rising and one down while
// falling. The flag turns when the level reaches limit or 0, and the turn shows on the next call.
// With limit 8, a bar at 0 goes 1, 2 … 8, then 7 … 0, then 1 again. bars is shared, so zones that
// use the same entries step them more than once per frame.
void Equalizer(const Picture& source, Picture& board, const Rect& zone, int n, int limit, Bars& bars) {
  const int Wz = zone.W, Hz = zone.H;
  // The zone is cleared, then the top band (rows 0..31) shows the source.
  Ops ops = {Clear(), Copy(0, 0, Wz, 32, 0, 0)};
  for (int k = 0; k <= n - 1; ++k) {
    // Bars that have no entry stop the loop, so they stay dark.
    if (k >= int(bars.Level.size())) break;
    bars.Level[k] += bars.Falling[k] == 0 ? 1 : -1;
    const int v = bars.Level[k];
    if (v >= limit)
      bars.Falling[k] = 1;
    else if (v <= 0)
      bars.Falling[k] = 0;
    // A bar shows the source from row 32 + 8v down to row Hz − 33, with black above. When Hz − 64
    // − 8v is zero or less, the bar draws nothing.
    ops.push_back(Copy(8 * k, 32 + 8 * v, 8, Hz - 64 - 8 * v, 8 * k, 32 + 8 * v));
  }
  // The bottom band (rows Hz − 32 to Hz − 1) always shows the source.
  ops.push_back(Copy(0, Hz - 32, Wz, 32, 0, Hz - 32));
  Apply(ops, source, board, zone);
}

}  // namespace

std::vector<Rect> Zones(int W, int H, const Item& item) {
  // D is the side pane's width in pixels. Zone 0 is always the main area. On upper/lower screens
  // the second zone lies below row H, where the caller's H stops short of the board. Otherwise
  // side panes sit at the left, and with three panes a third sits at the right.
  const int D = item.Side * 16 * item.scale();
  if (item.Panes <= 1) return {{0, 0, W, H}};
  if (item.Panes == 2 && (item.Screen == 4 || item.Screen == 5)) return {{0, 0, W, H}, {0, H, W, D}};
  if (item.Panes == 2) return {{D, 0, W - D, H}, {0, 0, D, H}};
  return {{D, 0, W - 2 * D, H}, {0, 0, D, H}, {W - D, 0, D, H}};
}

Rect ZoomTarget(int W, int H, int P, int modulesW, int modulesH, int direction) {
  const float r = float(modulesW) / float(modulesH);
  // Expressions with r in (at least) double precision, truncated toward zero.
  if (direction == 14)
    return {int(std::trunc(double(P) * r - W / 2)), P - H / 2, int(std::trunc(2.0 * W - 2.0 * double(r) * P)),
            2 * H - 2 * P};
  // With W = 192, H = 64, P = 1 and r = 3, the default gives (93, 31, 6, 2), and direction 14
  // gives (−93, −31, 378, 126), which spreads past the board.
  return {int(std::trunc(W / 2 - double(P) * r)), H / 2 - P, int(std::trunc(2.0 * double(r) * P)), 2 * P};
}

Picture NextFrame(const Picture& source, const Picture& previous, int W, int H, const Item& item, Bars& bars) {
  // Each frame starts from the previous board, so pixels an effect does not touch keep their old
  // colour.
  Picture board = previous;
  const int s = item.scale();
  if (item.Kind == 4) {
    Apply({Copy(0, 0, W, H, 0, 0)}, source, board, {0, 0, W, H});
    return board;
  }
  if (item.Kind == 2 && item.SmallPages > 1) {
    const int P = item.Step[0] * s;
    // A paged small text runs the same ops as ShiftTable direction 3 over the whole board,
    // whatever the zones or effects.
    Apply({Move(s, 0, W - P, H, 0, 0), Copy(0, 0, P, H, W - P, 0)}, source, board, {0, 0, W, H});
    return board;
  }
  const std::vector<Rect> zones = Zones(W, H, item);
  const bool single = zones.size() == 1;
  for (size_t z = 0; z < zones.size(); ++z) {
    const Rect& r = zones[z];
    const int P = item.Step[z] * s;
    // Zone 0 times Blink by P in pixels and the side zones by raw steps, so at scale 2 zone 0
    // blinks twice as fast.
    const int q = z == 0 ? P : item.Step[z];
    const int e = item.Effect[z], d = item.Direction[z];
    Ops ops;
    switch (e) {
      case 0: ops = d == 24 ? Ops{Clear(), Copy(0, 0, r.W, r.H, 0, 0)} : Ops{Copy(0, 0, r.W, r.H, 0, 0)}; break;
      case 2: ops = ShiftTable(d, r.W, r.H, P, s); break;
      case 3: ops = WipeTable(d, r.W, r.H, P); break;
      case 4: ops = BlindTable(d, r.W, r.H, P, s); break;
      case 5: ops = CurtainTable(d, r.W, r.H, P); break;
      case 6: ops = BlinkTable(d, r.W, r.H, q); break;
      case 7: {
        // A single zone gets 2·ModulesW bars with limit 2·ModulesH − 8 (a 5 × 8 board gives 10
        // bars, limit 8). A pane gets two bars per 16 pixels, and the limit equals the bar count.
        const int n = single ? 2 * item.ModulesW : 2 * (r.W / 16);
        Equalizer(source, board, r, n, single ? 2 * item.ModulesH - 8 : n, bars);
        continue;
      }
      case 10: ops = CoverTable(d, r.W, r.H, P); break;
      case 11:
        if (single) {
          const Rect t = ZoomTarget(W, H, P, item.ModulesW, item.ModulesH, d);
          // The Zoom rectangle, clipped to the board and the zone, is marked kAnyColour so the
          // comparison skips it; pixels outside it keep the previous board.
          for (int y = t.Y; y < t.Y + t.H; ++y)
            for (int x = t.X; x < t.X + t.W; ++x)
              if (board.inside(x, y) && r.contains(x, y)) board.set(x, y, kAnyColour);
          continue;
        }
        ops = {Copy(0, 0, r.W, r.H, 0, 0)};
        break;
      // Unknown effects, such as 1, 8, 9, 12 or −1, copy the source whole.
      default: ops = {Copy(0, 0, r.W, r.H, 0, 0)}; break;
    }
    Apply(ops, source, board, r);
  }
  return board;
}

int CompleteAt(int effect, int direction, int widthLeds, int heightLeds) {
  // Directions 3, 4, 7 and 8 run across the zone, so they finish after its width in LEDs. For an
  // 11 × 3 board at one pixel per LED, Shift direction 3 finishes at step 176 and direction 1 at
  // step 48.
  const bool across = direction == 3 || direction == 4 || direction == 7 || direction == 8;
  switch (effect) {
    case 0: return 2;
    case 2:
    case 3:
    case 10: return across ? widthLeds : heightLeds;
    case 4: return 16;
    case 5:
      return (direction == 11 || direction == 12 || direction == 1 || direction == 2) ? heightLeds / 2
                                                                                       : widthLeds / 2;
    // Blink and Equalizer only repeat, so 81 and 40 are the number of steps worth watching.
    case 6: return 81;
    case 7: return 40;
    case 11: return heightLeds / 2;
    default: return 2;
  }
}

}  // namespace reference

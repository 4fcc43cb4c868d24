// The transition effects of the simulated board.
#include "preview/effects.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "boardfiles/effectcodes.h"
#include "preview/ledpainter.h"

namespace {

using K = EffectKind;
using D = EffectDirection;

constexpr QRgb kBlack = 0xFF000000;

// Copies the w × h block at (sx, sy) of `from` to (dx, dy) of `to`, clipped to both surfaces
// and to `clip`, passing each row through `row` (destination, source, pixel count). When the
// two are one surface the rows are taken in the order that reads each before it is written.
template <typename RowOp>
void Blit(const QImage& from, QImage& to, const QRect& clip, int sx, int sy, int w, int h, int dx, int dy,
          RowOp row) {
  if (w <= 0 || h <= 0) return;
  const QRect wanted = QRect(sx, sy, w, h) & from.rect();
  const QRect target = wanted.translated(dx - sx, dy - sy) & clip & to.rect();
  if (target.isEmpty()) return;
  const int fromX = target.x() - (dx - sx), fromY = target.y() - (dy - sy);
  const bool same = &from == &to;
  uchar* toBits = to.bits();  // detaches first, so a shared source sees the same bytes
  const uchar* fromBits = same ? toBits : from.constBits();
  const qsizetype toLine = to.bytesPerLine(), fromLine = from.bytesPerLine();
  const int rows = target.height();
  const bool upward = same && target.y() > fromY;
  for (int i = 0; i < rows; ++i) {
    const int r = upward ? rows - 1 - i : i;
    auto* d = reinterpret_cast<QRgb*>(toBits + (target.y() + r) * toLine) + target.x();
    const auto* s = reinterpret_cast<const QRgb*>(fromBits + (fromY + r) * fromLine) + fromX;
    row(d, s, target.width());
  }
}

void MoveRow(QRgb* d, const QRgb* s, int n) { std::memmove(d, s, size_t(n) * sizeof(QRgb)); }

void Fill(QImage& board, const QRect& rect, QRgb colour) {
  const QRect r = rect & board.rect();
  if (r.isEmpty()) return;
  uchar* bits = board.bits();
  for (int y = r.top(); y <= r.bottom(); ++y) {
    auto* d = reinterpret_cast<QRgb*>(bits + y * board.bytesPerLine()) + r.x();
    std::fill(d, d + r.width(), colour);
  }
}

// One zone being drawn: its rectangle, the surfaces and the steps relative to its corner.
struct ZonePainter {
  const QImage& source;
  QImage& board;
  QRect zone;
  int Wz, Hz;

  ZonePainter(const QImage& src, QImage& dst, const QRect& z)
      : source(src), board(dst), zone(z), Wz(z.width()), Hz(z.height()) {}

  void copy(int x, int y, int w, int h, int u, int v) const {
    Blit(source, board, zone, zone.x() + x, zone.y() + y, w, h, zone.x() + u, zone.y() + v, MoveRow);
  }
  void move(int x, int y, int w, int h, int u, int v) const {
    Blit(board, board, zone, zone.x() + x, zone.y() + y, w, h, zone.x() + u, zone.y() + v, MoveRow);
  }
  void clear() const { Fill(board, zone, kBlack); }
  void plainCopy() const { copy(0, 0, Wz, Hz, 0, 0); }
};

// The incoming picture's copy step of Shift and Cover, by Up, Down, Left, Right (1 to 4).
void SlideIn(const ZonePainter& z, int way, int P) {
  switch (way) {
    case 2: z.copy(0, z.Hz - P, z.Wz, P, 0, 0); break;
    case 3: z.copy(0, 0, P, z.Hz, z.Wz - P, 0); break;
    case 4: z.copy(z.Wz - P, 0, P, z.Hz, 0, 0); break;
    default: z.copy(0, 0, z.Wz, P, 0, z.Hz - P); break;
  }
}

// The four-way effects map ClearUp to ClearRight onto Up to Right after a clear; any direction
// without a row of its own is Up.
int FourWay(const ZonePainter& z, int direction) {
  if (direction >= 5 && direction <= 8) {
    z.clear();
    return direction - 4;
  }
  return direction >= 1 && direction <= 4 ? direction : 1;
}

void DrawShift(const ZonePainter& z, int direction, int P, int s) {
  if (direction >= 5 && direction <= 8) {
    SlideIn(z, FourWay(z, direction), P);
    return;
  }
  switch (direction) {
    case 2: z.move(0, P - s, z.Wz, z.Hz - P, 0, P); break;
    case 3: z.move(s, 0, z.Wz - P, z.Hz, 0, 0); break;
    case 4: z.move(P - s, 0, z.Wz - P, z.Hz, P, 0); break;
    default: z.move(0, s, z.Wz, z.Hz - P, 0, 0); break;
  }
  SlideIn(z, direction >= 1 && direction <= 4 ? direction : 1, P);
}

void DrawWipe(const ZonePainter& z, int direction, int P) {
  switch (FourWay(z, direction)) {
    case 2: z.copy(0, 0, z.Wz, P, 0, 0); break;
    case 3: z.copy(z.Wz - P, 0, P, z.Hz, z.Wz - P, 0); break;
    case 4: z.copy(0, 0, P, z.Hz, 0, 0); break;
    default: z.copy(0, z.Hz - P, z.Wz, P, 0, z.Hz - P); break;
  }
}

void DrawBlind(const ZonePainter& z, int direction, int P, int s) {
  const int slat = 16 * s;
  const int n = z.Hz / slat, m = z.Wz / slat;
  switch (FourWay(z, direction)) {
    case 2:
      for (int k = 0; k < n; ++k) z.copy(0, slat * k, z.Wz, P, 0, slat * k);
      break;
    case 3:
      for (int k = 1; k <= m; ++k) z.copy(slat * k - P, 0, P, z.Hz, slat * k - P, 0);
      break;
    case 4:
      for (int k = 0; k < m; ++k) z.copy(slat * k, 0, P, z.Hz, slat * k, 0);
      break;
    default:
      for (int k = 1; k <= n; ++k) z.copy(0, slat * k - P, z.Wz, P, 0, slat * k - P);
      break;
  }
}

void DrawCurtain(const ZonePainter& z, int direction, int P) {
  const int h = z.Hz / 2, w = z.Wz / 2;
  switch (direction) {
    case int(D::VertSide):
      z.clear();
      [[fallthrough]];
    case int(D::Down):
      z.copy(0, h - P, z.Wz, P, 0, 0);
      z.copy(0, h, z.Wz, P, 0, z.Hz - P);
      break;
    case int(D::VertCenter):
      z.clear();
      [[fallthrough]];
    case int(D::Up):
      z.copy(0, 0, z.Wz, P, 0, h - P);
      z.copy(0, z.Hz - P, z.Wz, P, 0, h);
      break;
    case int(D::HoriCenter):
      z.clear();
      [[fallthrough]];
    case int(D::Right):
      z.copy(z.Wz - P, 0, P, z.Hz, w, 0);
      z.copy(0, 0, P, z.Hz, w - P, 0);
      break;
    default:  // HoriSide and every other direction
      z.clear();
      z.copy(w - P, 0, P, z.Hz, 0, 0);
      z.copy(w, 0, P, z.Hz, z.Wz - P, 0);
      break;
  }
}

// q is the blink phase: the picture for q mod 16 below 8, the alternate look after.
void DrawBlink(const ZonePainter& z, int direction, int q) {
  if (((q % 16) + 16) % 16 < 8) {
    z.plainCopy();
    return;
  }
  const QRect& r = z.zone;
  switch (direction) {
    case int(D::Reverse):
      // Red and green swap on every LED; yellow and dark stay.
      z.clear();
      Blit(z.source, z.board, r, r.x(), r.y(), z.Wz, z.Hz, r.x(), r.y(), [](QRgb* d, const QRgb* s, int n) {
        for (int i = 0; i < n; ++i) {
          const QRgb p = s[i];
          d[i] = (p & 0xFF0000FF) | ((p >> 8) & 0x0000FF00) | ((p << 8) & 0x00FF0000);
        }
      });
      break;
    case int(D::Red):
    case int(D::Green): {
      // The element of that colour toggles on every LED.
      const QRgb toggle = direction == int(D::Red) ? 0x00FF0000 : 0x0000FF00;
      Fill(z.board, r, kBlack | toggle);
      Blit(z.source, z.board, r, r.x(), r.y(), z.Wz, z.Hz, r.x(), r.y(), [toggle](QRgb* d, const QRgb* s, int n) {
        for (int i = 0; i < n; ++i) d[i] = s[i] ^ toggle;
      });
      break;
    }
    default: z.clear(); break;
  }
}

// Steps the bars' entries and draws them between the top and bottom bands.
void DrawEqualizer(const ZonePainter& z, int bars, int limit, std::span<int32_t> levels, std::span<uint8_t> flags) {
  z.clear();
  z.copy(0, 0, z.Wz, 32, 0, 0);
  const int entries = int(std::min(levels.size(), flags.size()));
  for (int k = 0; k < bars && k < entries; ++k) {
    const int32_t v = flags[k] == 0 ? levels[k] + 1 : levels[k] - 1;
    levels[k] = v;
    if (v >= limit)
      flags[k] = 1;
    else if (v <= 0)
      flags[k] = 0;
    // The bar runs from 32 + 8v down to the bottom band; one without room (a negative
    // height) draws nothing. It is copied in place, so rows above the zone can be left out.
    const int64_t top = 32 + 8 * int64_t(v);
    const int64_t height = z.Hz - 64 - 8 * int64_t(v);
    if (height <= 0) continue;
    const int64_t from = std::max<int64_t>(top, 0);
    if (from >= z.Hz - 32) continue;
    z.copy(8 * k, int(from), 8, int(z.Hz - 32 - from), 8 * k, int(from));
  }
  z.copy(0, z.Hz - 32, z.Wz, 32, 0, z.Hz - 32);
}

int EqualizerBars(const EffectFrame& f, const QRect& zone, bool single) {
  return single ? 2 * f.ModuleWidth : 2 * (zone.width() / 16);
}

void DrawZoom(const ZonePainter& z, int W, int H, int P, const EffectFrame& f, int direction) {
  const QRect to = ZoomRect(W, H, P, f.ModuleWidth, f.ModuleHeight, direction);
  if (to.width() <= 0 || to.height() <= 0 || W <= 0 || H <= 0) return;
  QPainter p(&z.board);
  p.setClipRect(z.zone & z.board.rect());
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(to, z.source, QRect(0, 0, W, H));
}

// Draws one zone of the frame; single marks the board's only zone (where Zoom plays).
void DrawZone(const QImage& source, QImage& board, const QRect& zone, int effect, int direction, int P, int q,
              bool single, int W, int H, const EffectFrame& f, std::span<int32_t> levels,
              std::span<uint8_t> flags) {
  if (zone.width() <= 0 || zone.height() <= 0) return;
  const ZonePainter z(source, board, zone);
  const int s = PixelScaleOf(f.ModuleWidth, f.ModuleHeight);
  switch (effect) {
    case int(K::NoEffect):
      if (direction == int(D::ClearNone)) z.clear();
      z.plainCopy();
      break;
    case int(K::Shift): DrawShift(z, direction, P, s); break;
    case int(K::Cover): SlideIn(z, FourWay(z, direction), P); break;
    case int(K::Wipe): DrawWipe(z, direction, P); break;
    case int(K::Blind): DrawBlind(z, direction, P, s); break;
    case int(K::Curtain): DrawCurtain(z, direction, P); break;
    case int(K::Blink): DrawBlink(z, direction, q); break;
    case int(K::Equalizer): {
      const int bars = EqualizerBars(f, zone, single);
      DrawEqualizer(z, bars, single ? 2 * f.ModuleHeight - 8 : bars, levels, flags);
      break;
    }
    case int(K::Zoom):
      if (single)
        DrawZoom(z, W, H, P, f, direction);
      else
        z.plainCopy();
      break;
    default:  // Random, Scroll, Test and unknown kinds
      z.plainCopy();
      break;
  }
}

}  // namespace

int EffectZones(int W, int H, const EffectFrame& f, std::array<QRect, 3>& zones) {
  const int D = f.SideWidth * 16 * PixelScaleOf(f.ModuleWidth, f.ModuleHeight);
  zones = {QRect(0, 0, W, H), QRect(), QRect()};
  if (f.PaneCount <= 1) return 1;
  if (f.PaneCount == 2) {
    if (f.ScreenKind == 4 || f.ScreenKind == 5) {
      zones[1] = QRect(0, H, W, D);
    } else {
      zones[0] = QRect(D, 0, W - D, H);
      zones[1] = QRect(0, 0, D, H);
    }
    return 2;
  }
  zones[0] = QRect(D, 0, W - 2 * D, H);
  zones[1] = QRect(0, 0, D, H);
  zones[2] = QRect(W - D, 0, D, H);
  return 3;
}

QRect ZoomRect(int W, int H, int P, int moduleWidth, int moduleHeight, int direction) {
  if (moduleHeight == 0) return {};
  // The ratio is single precision; the sums with it are taken wider, then truncated.
  const double r = float(moduleWidth) / float(moduleHeight);
  const auto trunc = [](double v) { return int(std::clamp(std::trunc(v), -1e9, 1e9)); };
  if (direction == int(D::Out))
    return {trunc(P * r - W / 2), P - H / 2, trunc(2.0 * W - 2.0 * r * P), 2 * H - 2 * P};
  return {trunc(W / 2 - P * r), H / 2 - P, trunc(2.0 * r * P), 2 * P};
}

int EqualizerEntriesNeeded(int W, int H, const EffectFrame& f) {
  if (f.ItemKind == 4 || (f.ItemKind == 2 && f.SmallTextPages > 1)) return 0;
  std::array<QRect, 3> zones;
  const int count = EffectZones(W, H, f, zones);
  int needed = 0;
  for (int i = 0; i < count; ++i)
    if (f.Effect[i] == int(K::Equalizer)) needed = std::max(needed, EqualizerBars(f, zones[i], count == 1));
  return needed;
}

void DrawEffectFrame(const QImage& source, QImage& board, int W, int H, int P1, const EffectFrame& f,
                     std::span<int32_t> levels, std::span<uint8_t> flags) {
  if (source.depth() != 32 || board.depth() != 32) return;
  const QRect whole(0, 0, W, H);
  if (f.ItemKind == 4) {
    // An animation frame is shown whole, whatever the effect.
    ZonePainter(source, board, whole).plainCopy();
    return;
  }
  if (f.ItemKind == 2 && f.SmallTextPages > 1) {
    // A small text of several pages runs to the left through the whole board.
    DrawShift(ZonePainter(source, board, whole), int(D::Left), P1, PixelScaleOf(f.ModuleWidth, f.ModuleHeight));
    return;
  }
  std::array<QRect, 3> zones;
  const int count = EffectZones(W, H, f, zones);
  const int s = PixelScaleOf(f.ModuleWidth, f.ModuleHeight);
  for (int i = 0; i < count; ++i) {
    // Zone 1 blinks by its pixel progress, zones 2 and 3 by their steps.
    const int P = i == 0 ? P1 : f.Progress[i] * s;
    const int q = i == 0 ? P1 : f.Progress[i];
    DrawZone(source, board, zones[i], f.Effect[i], f.Direction[i], P, q, count == 1, W, H, f, levels, flags);
  }
}

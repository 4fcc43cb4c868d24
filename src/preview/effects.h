#pragma once
// The transition effects of the simulated board, drawn on picture surfaces.
//
// Two surfaces take part: the source, which holds the incoming page laid out exactly like the
// board, and the board, which still shows what the previous frame left (the outgoing picture
// with the transition drawn so far). Every effect draws straight onto the board with block
// copies and fills; Shift and the small-text run read the board back and move it.
//
// Both surfaces hold 32-bit pixels (QImage::Format_RGB32). Blocks are clipped to both surfaces
// and to the zone being drawn, so no zone draws into another; a block of width or height 0 or
// less draws nothing. Moves read the whole block before writing it.
#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <span>

// What one frame of an item's transitions depends on besides the two surfaces.
struct EffectFrame {
  int ItemKind = 0;
  // Zone 1 (the item's effect and direction in play), zones 2 and 3 (the row's): the stored
  // EffectKind and EffectDirection values, any value allowed.
  std::array<int8_t, 3> Effect{};
  std::array<int8_t, 3> Direction{};
  // Progress of each zone in steps (1 = first). Zone 1's comes in pixels as P1 instead.
  std::array<int, 3> Progress{1, 1, 1};
  int PaneCount = 1;
  int SideWidth = 0;   // side pane width (or lower zone height) in modules
  int ScreenKind = 0;  // 4 and 5 split the board into an upper and a lower zone
  int SmallTextPages = 1;
  int ModuleWidth = 1, ModuleHeight = 1;
};

// The rectangles of the item's effect zones on a board picture W wide whose zone 1 is H high;
// returns how many there are (1 to 3).
int EffectZones(int W, int H, const EffectFrame& frame, std::array<QRect, 3>& zones);

// Where Zoom puts the whole source at progress P (pixels). The terms with the board's aspect
// ratio are computed from a single-precision ratio and truncated toward zero.
QRect ZoomRect(int W, int H, int P, int moduleWidth, int moduleHeight, int direction);

// How many equalizer entries the frame's Equalizer zones read (0 when none runs Equalizer).
int EqualizerEntriesNeeded(int W, int H, const EffectFrame& frame);

// Draws one frame of the item's transitions: P1 is zone 1's progress in pixels. The equalizer
// levels and flags are shared by every zone: bar k of each zone steps entry k; bars beyond the
// tables draw nothing.
void DrawEffectFrame(const QImage& source, QImage& board, int W, int H, int P1, const EffectFrame& frame,
                     std::span<int32_t> levels, std::span<uint8_t> flags);

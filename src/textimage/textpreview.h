#pragma once
// The drawing of the text-image editor's preview and the fitting of a chosen picture, without a
// window: the preview's background, the rendered image copied in shifted by the text offset, and
// how a picture chosen for the picture pane is cut or padded.
#include <QColor>
#include <QImage>
#include <QSize>

#include <array>

namespace TextPreview {

// What the preview needs to know of the editor.
struct PreviewShape {
  bool ddayMode = false;
  int screenKind = 0;
  int paneCount = 1;
  int moduleWidth = 6;
  int moduleHeight = 2;
  int pages = 1;
  int sideWidth = 1;       // modules (the position of UpDownSize)
  QSize pane1;             // RichEdit
  QSize picturePane;       // DDayImage
  std::array<QColor, 3> paneColour{QColor(0, 0, 0), QColor(0, 0, 0), QColor(0, 0, 0)};
};

// The preview bitmap's size: (W - d) x 16 x (p - 1) + W x 16 wide for screen kinds 1 and 2,
// W x 16 x p for the others; H x 16 high.
QSize PreviewSize(const PreviewShape& shape);

// A bitmap of the preview's size filled with the panes' background colours.
QImage PaintPreviewBackground(const PreviewShape& shape);

// Copies the rendered image `rendered` into `preview`, shifted by (x, y), filling what the shift
// uncovers with the panes' colours. Every block copy is clipped to both images, so offsets of any
// size and panes narrower than the shift never copy a negative size.
void DrawShiftedPreview(const QImage& rendered, QImage& preview, const PreviewShape& shape, int x, int y);

// A plain pixel copy of the block cx x cy at (sx, sy) of `source` to (dx, dy) of `target`,
// clipped to both.
void CopyBlock(const QImage& source, int sx, int sy, int cx, int cy, QImage& target, int dx, int dy);

// A picture chosen for the picture pane, fitted to it. Kind 4 (picture above text): the board's
// width, padded black on the right, at most (H - 1) modules high; the side width is the whole
// modules left below it. Other kinds: the picture's width cut to (W - 1) modules, padded black
// below to the board's height; the side width is its whole modules. A picture that could not be
// read (null) counts as 0 x 0.
struct FittedPicture {
  QImage picture;
  int sideWidth = 0;
};
FittedPicture FitChosenPicture(int screenKind, int moduleWidth, int moduleHeight, const QImage& loaded);

}  // namespace TextPreview

#pragma once
// The drawing side of the text-image renderer, without a window: where the panes and the
// picture of a text image lie, how a picture is cut or padded for its pane, and how the panes
// are drawn. TFormTextImage (tformtextimage.h) puts these together.
//
// The renderer's panes are drawn straight into the image (QTextDocument with QPainter); text
// for the board is drawn without anti-aliasing. A "copy from pane k" takes the rectangle of the
// renderer's face that starts at pane k's top-left corner, whatever lies there (pane k, the
// panes beside it, or the black face of the window where no pane is).
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>

#include <array>
#include <memory>
#include <optional>

class QTextDocument;

namespace TextImageRender {

constexpr int kModulePixels = 16;
constexpr int kPaneSlots = 4;  // RichEdit, RichEdit2, RichEdit3, RichEdit4

// The rows a board one module high renders beyond its 16 while the image is made.
int ExtraRows(int moduleHeight);

// The part of a layout that decides the arrangement.
struct PaneShape {
  int screenKind = 0;
  int pages = 1;
  int paneCount = 1;
  int sideWidth = 0;  // modules
  bool ddayMode = false;

  // A record as files may hold it made usable: kinds outside 0 to 5 act as 0, no pages as one
  // page, and a one-pane image without a side width (a layout of zero bytes) as one board wide.
  PaneShape normalized(int moduleWidth) const;
  // True when the image is made by the picture copy (a picture or a first pane at its own
  // place, then pane 2) rather than by the pane copy.
  bool usesPictureCopy() const;
};

// The pane width in pixels that every caller gives the arrangement for a layout.
int ArrangeWidth(const PaneShape& shape, int moduleWidth);

// Where the renderer's panes, picture pane and capture image lie.
struct PaneGeometry {
  std::array<QRect, kPaneSlots> pane;
  std::array<bool, kPaneSlots> visible{true, false, false, false};
  QRect picture;
  bool pictureVisible = false;
  QSize capture;
  QSize window;
};

// The places the panes take when the renderer is made (its design sizes).
PaneGeometry DesignGeometry();

struct ArrangeRequest {
  int moduleWidth = 1;
  int moduleHeight = 1;
  int widthPx = 0;
  int heightPx = 0;
  int pages = 1;
  // The layout to arrange for; without one only pane 1 is sized (a plain stage).
  std::optional<PaneShape> shape;
  // The picture pane's prepared picture (kinds 1 and 4, D-Day mode).
  QSize picture;
};

// Arranges the panes from `from` (their current places). Widths that come out negative (a
// side pane wider than the board) are 0.
PaneGeometry ArrangePaneGeometry(const ArrangeRequest& request, const PaneGeometry& from = DesignGeometry());

// How the picture pane uses its picture.
enum class PictureRole {
  None,
  Side,   // kind 1: at the left, at most (W - 1) modules wide, padded black to the board height
  Upper,  // kind 4: exactly the board width and the upper zone's height
  DDay,   // D-Day mode: at most (W - 1) modules wide, as high as it is
};
PictureRole PictureRoleOf(const PaneShape& shape);

// The picture the picture pane shows, made from the loaded picture (nothing when the file is
// missing or unreadable: then a black picture of the pane's size).
QImage PreparePicture(PictureRole role, int moduleWidth, int moduleHeight, const PaneShape& shape,
                      const std::optional<QImage>& loaded);

// The height of the picture pane for a role.
int PicturePaneHeight(PictureRole role, int moduleHeight, int sideWidth);

// One pane's content.
struct PaneContent {
  const QTextDocument* document = nullptr;
  QColor background = Qt::black;
  QColor text = Qt::black;  // colour of text that names none (the rich-text automatic colour)
  QFont font;               // the pane's own font, for text that names none
};

// The renderer's face: the panes with their text and backgrounds and the picture pane, on the
// window's black. Documents are prepared for the board once and reused for every copy.
class PaneSurface {
 public:
  PaneSurface(const PaneGeometry& geometry, const std::array<PaneContent, kPaneSlots>& panes, const QImage& picture);
  ~PaneSurface();
  PaneSurface(const PaneSurface&) = delete;
  PaneSurface& operator=(const PaneSurface&) = delete;

  // Copies the face rectangle that starts at pane `slot`'s top-left corner, `size` large, to
  // `destination` in `target` (clipped to the target).
  void copyFromPane(QImage& target, int slot, QPoint destination, QSize size);
  // Copies the picture pane's own picture (its top-left `size` part) to `destination`.
  void copyPicture(QImage& target, QPoint destination, QSize size) const;

 private:
  void paintFace(QPainter& painter);

  PaneGeometry geometry_;
  std::array<PaneContent, kPaneSlots> panes_;
  std::array<std::unique_ptr<QTextDocument>, kPaneSlots> prepared_;
  QImage picture_;
};

// An image of the size, on black, with the 96 dpi of the screens the files were made on.
QImage BlankImage(QSize size);

}  // namespace TextImageRender

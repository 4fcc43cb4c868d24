/*
 * Lays out and paints the panes of a text image. ArrangePaneGeometry turns a PaneShape and
 * requested sizes into pane, picture, capture and window rectangles, and PreparePicture sizes the
 * picture for its role. PaneSurface then clones the document of each visible pane, paints the
 * whole face, and copies areas of the face or of the picture into target images. Sizes are in
 * pixels, kModulePixels per module.
 */
#include "textimage/textimagerender.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>

#include "platform/fontmap.h"

namespace TextImageRender {

namespace {
int nonNegative(int v) { return std::max(0, v); }
}  // namespace

// Only a board exactly one module high gets the 5 extra rows, and they are added to heights.
int ExtraRows(int moduleHeight) { return moduleHeight == 1 ? 5 : 0; }

PaneShape PaneShape::normalized(int moduleWidth) const {
  PaneShape s = *this;
  // Out-of-range kinds become kind 0, and zero or negative pages and pane counts become 1; a kind
  // 0 shape without a side width takes the full board width.
  if (s.screenKind < 0 || s.screenKind > 5) s.screenKind = 0;
  if (s.pages < 1) s.pages = 1;
  if (s.paneCount < 1) s.paneCount = 1;
  if (s.screenKind == 0 && s.sideWidth <= 0) s.sideWidth = moduleWidth;
  return s;
}

bool PaneShape::usesPictureCopy() const {
  return ddayMode || screenKind == 1 || screenKind == 2 || screenKind == 4 || screenKind == 5;
}

int ArrangeWidth(const PaneShape& shape, int moduleWidth) {
  const int W = moduleWidth, d = shape.sideWidth, p = shape.pages;
  switch (shape.screenKind) {
    case 1:
    // The first page is the full board and each further page the part right of the side: W = 6, d
    // = 2, p = 3 gives (4 x 2 + 6) x 16 = 224.
    case 2: return ((W - d) * (p - 1) + W) * kModulePixels;
    case 4:
    case 5: return W * kModulePixels * p;
    default: return d * kModulePixels * p;
  }
}

PaneGeometry DesignGeometry() {
  PaneGeometry g;
  g.pane[0] = QRect(0, 0, 57, 121);
  g.pane[1] = QRect(57, 0, 57, 121);
  g.pane[2] = QRect(114, 0, 49, 121);
  g.pane[3] = QRect(163, 0, 49, 121);
  g.picture = QRect(0, 0, 105, 105);
  g.capture = QSize(241, 105);
  g.window = QSize(254, 267);
  return g;
}

PictureRole PictureRoleOf(const PaneShape& shape) {
  if (shape.ddayMode) return PictureRole::DDay;
  if (shape.screenKind == 1) return PictureRole::Side;
  if (shape.screenKind == 4) return PictureRole::Upper;
  return PictureRole::None;
}

int PicturePaneHeight(PictureRole role, int moduleHeight, int sideWidth) {
  // The upper zone is the board minus the lower zone's d modules: H = 4, d = 1 gives 48, and a
  // lower zone taller than the board gives 0.
  if (role == PictureRole::Upper) return nonNegative((moduleHeight - sideWidth) * kModulePixels);
  return moduleHeight * kModulePixels;
}

PaneGeometry ArrangePaneGeometry(const ArrangeRequest& r, const PaneGeometry& from) {
  const int W = std::max(1, r.moduleWidth), H = std::max(1, r.moduleHeight);
  const int W16 = W * kModulePixels, H16 = H * kModulePixels;
  const int E = ExtraRows(H);
  const int width = nonNegative(r.widthPx);
  const int h = nonNegative(r.heightPx + E);

  PaneGeometry g = from;
  // Panes 0 and 2 keep their old left edges and take the requested width; pane 1 gets one board
  // width less twice that width.
  g.pane[0] = QRect(from.pane[0].left(), 0, width, h);
  g.picture.setSize(QSize(width, h));
  g.pane[2] = QRect(from.pane[2].left(), 0, width, h);
  g.pane[1] = QRect(from.pane[1].left(), 0, nonNegative(W16 - 2 * width), h);
  g.pane[3].moveTop(0);
  if (r.pages == 1) {
    g.capture = QSize(W16, H16 + E);
    g.window = QSize(W16 + 35, H16 + E + 55);
  } else {
    g.capture = QSize(width, h);
    g.window = QSize(width + 35, H16 + E + 55);
  }

  if (r.shape) {
    const PaneShape& s = *r.shape;
    const int d = s.sideWidth, p = s.pages, n = s.paneCount;
    const PictureRole role = PictureRoleOf(s);
    if (role != PictureRole::None) {
      const int picWidth = r.picture.width();
      // The picture sits at pane 0's corner with the picture's own width and its role's height,
      // and pane 0 narrows to that width.
      g.picture = QRect(g.pane[0].topLeft(), QSize(picWidth, PicturePaneHeight(role, H, d)));
      g.visible[1] = true;
      g.visible[2] = g.visible[3] = false;
      g.pictureVisible = true;
      g.pane[0].setWidth(picWidth);
      if (role == PictureRole::DDay) {
        g.pane[1].setWidth(nonNegative(W16 - picWidth + 2));
      } else if (role == PictureRole::Upper) {
        // Pane 1 fills the lower zone below the picture: d modules high, and one board width per
        // page plus 2.
        g.pane[1] = QRect(g.picture.left(), g.picture.top() + g.picture.height(), nonNegative(W16 * p + 2),
                          nonNegative(d * kModulePixels));
      } else {
        // Pane 1 starts right of the picture and repeats the rest of the board on every page, plus
        // 2.
        g.pane[1] = QRect(g.picture.left() + picWidth, 0, nonNegative((W16 - picWidth) * p + 2), h);
      }
    } else if (s.screenKind == 2) {
      g.visible[1] = true;
      g.visible[2] = g.visible[3] = false;
      g.pane[0] = QRect(0, 0, nonNegative(d * kModulePixels), H16 + E);
      g.pane[1] = QRect(g.pane[0].width(), 0, nonNegative((W16 - g.pane[0].width()) * p), h);
    } else if (s.screenKind == 5) {
      g.visible[1] = true;
      g.visible[2] = g.visible[3] = false;
      g.pane[0] = QRect(0, 0, W16, nonNegative((H - d) * kModulePixels));
      g.pane[1] = QRect(0, g.pane[0].height(), W16 * p, nonNegative(d * kModulePixels));
    } else {
      // The pane count decides visibility: one pane hides panes 1 and 2; two panes give pane 1 the
      // board minus width; three give panes 0 and 2 width each and pane 1 the rest. Pane 0 keeps
      // its visibility from `from`.
      if (n < 3) {
        g.visible[2] = false;
      } else {
        g.visible[2] = true;
        g.pane[2].setWidth(width);
        g.pane[1].setWidth(nonNegative(W16 - 2 * width));
      }
      if (n < 2) {
        g.visible[1] = false;
      } else {
        g.visible[1] = true;
        if (n < 3) g.pane[1].setWidth(nonNegative(W16 - width));
      }
      g.visible[3] = false;
    }
  }

  // E is added to pane 0's height after every branch, including the branches that already set a
  // height.
  g.pane[0].setHeight(g.pane[0].height() + E);

  // For horizontal shapes, panes 1 and 2 are chained from pane 0's right edge, replacing any left
  // edge set above; the vertical kinds keep theirs.
  if (r.shape && r.shape->screenKind != 4 && r.shape->screenKind != 5) {
    g.pane[1].moveLeft(g.pane[0].left() + g.pane[0].width());
    g.pane[2].moveLeft(g.pane[1].left() + g.pane[1].width());
  }
  return g;
}

QImage PreparePicture(PictureRole role, int moduleWidth, int moduleHeight, const PaneShape& shape,
                      const std::optional<QImage>& loaded) {
  const int W = std::max(1, moduleWidth), H = std::max(1, moduleHeight);
  const int W16 = W * kModulePixels, H16 = H * kModulePixels;
  const int maxWidth = nonNegative((W - 1) * kModulePixels);
  // Without a picture the pane is W div paneCount modules wide: W = 6 with two panes gives 48
  // pixels.
  const int paneWidth = (W / std::max(1, shape.paneCount)) * kModulePixels;
  const bool have = loaded && !loaded->isNull();
  QSize size;
  switch (role) {
    case PictureRole::None: return QImage();
    case PictureRole::Side:
      // A loaded side picture is cut to W - 1 modules wide but made at least as high as the board.
      size = have ? QSize(std::min(loaded->width(), maxWidth), std::max(loaded->height(), H16)) : QSize(paneWidth, H16);
      break;
    case PictureRole::Upper: size = QSize(W16, PicturePaneHeight(role, H, shape.sideWidth)); break;
    case PictureRole::DDay:
      size = have ? QSize(std::min(loaded->width(), maxWidth), loaded->height()) : QSize(paneWidth, H16);
      break;
  }
  // The loaded image is drawn at the origin of a black picture of the chosen size, so any excess
  // is cropped and any shortfall stays black.
  QImage picture = BlankImage(size);
  if (have && !picture.isNull()) {
    QPainter painter(&picture);
    painter.drawImage(0, 0, *loaded);
  }
  return picture;
}

QImage BlankImage(QSize size) {
  QImage image(nonNegative(size.width()), nonNegative(size.height()), QImage::Format_RGB32);
  // A zero size gives a null image, which is returned without filling.
  if (image.isNull()) return image;
  image.fill(Qt::black);
  image.setDotsPerMeterX(3780);  // 96 dpi
  image.setDotsPerMeterY(3780);
  return image;
}

PaneSurface::PaneSurface(const PaneGeometry& geometry, const std::array<PaneContent, kPaneSlots>& panes,
                         const QImage& picture)
    : geometry_(geometry), panes_(panes), picture_(picture) {
  for (int k = 0; k < kPaneSlots; ++k) {
    // Only visible, non-empty panes that have a document get a laid-out clone; the other panes are
    // painted as background only.
    if (!geometry_.visible[k] || !panes_[k].document || geometry_.pane[k].isEmpty()) continue;
    std::unique_ptr<QTextDocument> doc(panes_[k].document->clone());
    FontMap::prepareForBoard(doc.get(), panes_[k].font);
    doc->setTextWidth(geometry_.pane[k].width());
    prepared_[k] = std::move(doc);
  }
}

PaneSurface::~PaneSurface() = default;

void PaneSurface::paintFace(QPainter& painter) {
  for (int k = 0; k < kPaneSlots; ++k) {
    if (!geometry_.visible[k]) continue;
    const QRect r = geometry_.pane[k];
    if (r.isEmpty()) continue;
    painter.fillRect(r, panes_[k].background);
    if (!prepared_[k]) continue;
    painter.save();
    painter.setClipRect(r, Qt::IntersectClip);
    painter.translate(r.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    // Text with no colour of its own is drawn in the pane's text colour.
    context.palette.setColor(QPalette::Text, panes_[k].text);
    context.clip = QRectF(0, 0, r.width(), r.height());
    prepared_[k]->documentLayout()->draw(&painter, context);
    painter.restore();
  }
  // The picture is painted after the panes, so it covers pane 0 wherever the two overlap.
  if (geometry_.pictureVisible && !geometry_.picture.isEmpty() && !picture_.isNull()) {
    painter.save();
    painter.setClipRect(geometry_.picture, Qt::IntersectClip);
    painter.drawImage(geometry_.picture.topLeft(), picture_);
    painter.restore();
  }
}

void PaneSurface::copyFromPane(QImage& target, int slot, QPoint destination, QSize size) {
  if (slot < 0 || slot >= kPaneSlots || target.isNull()) return;
  const QRect area = QRect(destination, size) & target.rect();
  if (area.isEmpty()) return;
  QPainter painter(&target);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setClipRect(area);
  painter.fillRect(area, Qt::black);  // the window's face where no pane lies
  // The face is shifted so that the slot's top-left corner lands on destination, then painted
  // whole; only the clipped area reaches the target, so neighbouring panes show when size exceeds
  // the slot.
  painter.translate(destination - geometry_.pane[slot].topLeft());
  paintFace(painter);
}

void PaneSurface::copyPicture(QImage& target, QPoint destination, QSize size) const {
  if (target.isNull() || picture_.isNull()) return;
  // The copied area starts at the picture's own origin and is cut to the picture's bounds.
  const QRect source = QRect(QPoint(0, 0), size) & picture_.rect();
  if (source.isEmpty()) return;
  QPainter painter(&target);
  painter.drawImage(destination, picture_, source);
}

}  // namespace TextImageRender

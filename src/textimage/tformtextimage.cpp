/*
 * Renders a text image's rich-text panes into a bitmap file, using a window that holds four
 * read-only panes, a picture view and a capture view. Callers first load pane files with LoadPane
 * and size the panes with ArrangePanes. SaveTextImage then reads the .rbc layout beside the output
 * path, writing a default one if it is absent. It rearranges the panes around the kind's picture
 * and fills the backgrounds from the stored colours. Finally, PaneSurface copies the panes into
 * the bitmap, which is shown in Image1 and saved. Pane colours live both in paneColours_ and in
 * each pane's palette, and paneContents hands the colours to PaneSurface. RenderTextImageFile runs
 * this whole sequence for one .lag file set.
 */
#include "textimage/tformtextimage.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPainter>
#include <QTextEdit>

#include <algorithm>

#include "platform/appdir.h"
#include "platform/bitmapfile.h"
#include "platform/fontmap.h"
#include "platform/jpegfile.h"
#include "platform/richtextfile.h"
#include "shell/tformmain.h"
#include "textimage/filenames.h"
#include "textimage/textimagefiles.h"
#include "textimage/textimagelayout.h"

using namespace TextImageRender;

namespace {

constexpr int kOffsetLimit = 100000;  // offsets beyond any board are as good as this far

// Copies the layout's shape fields and lets PaneShape::normalized adjust them for the module
// width.
PaneShape shapeOf(const TextImageLayout& layout, bool ddayMode, int moduleWidth) {
  PaneShape shape;
  shape.screenKind = layout.ScreenKind;
  shape.pages = layout.Pages;
  shape.paneCount = layout.PaneCount;
  shape.sideWidth = layout.SideWidth;
  shape.ddayMode = ddayMode;
  return shape.normalized(moduleWidth);
}

QColor colourOf(uint32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

QTextEdit* makePane(QWidget* parent, const char* name) {
  // Each pane is read-only, unframed, without scroll bars and with a zero document margin, so its
  // text starts at the pane's edge. The parent widget owns it.
  auto* pane = new QTextEdit(parent);
  pane->setObjectName(QLatin1String(name));
  pane->setReadOnly(true);
  pane->setFrameShape(QFrame::NoFrame);
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pane->document()->setDocumentMargin(0);
  QFont font(QStringLiteral("굴림"));
  font.setPixelSize(11);
  pane->setFont(font);
  return pane;
}

}  // namespace

void TextImagePictureView::setPicture(const QImage& picture) {
  Picture = picture;
  // update only schedules a repaint; paintEvent draws the new picture.
  update();
}

void TextImagePictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The picture is drawn unscaled at the top-left corner, and a null picture leaves the view
  // blank.
  if (!Picture.isNull()) painter.drawImage(0, 0, Picture);
}

TFormTextImage::TFormTextImage(QWidget* owner) : QWidget(owner, Qt::Window) {
  FontMap::install();
  setObjectName(QStringLiteral("FormTextImage"));
  setWindowTitle(QStringLiteral("FormTextImage"));
  // Module size and folders come from the main form when there is one. Otherwise AppDir falls back
  // to the program folder and the module size keeps its default.
  if (FormMain) {
    ModuleWidth = FormMain->Settings.Main.ModuleWidth;
    ModuleHeight = FormMain->Settings.Main.ModuleHeight;
    AppDir = FormMain->Folders.AppDir;
    ImageDir = FormMain->Folders.ImageDir;
    SysDir = FormMain->Folders.SysDir;
  }
  if (AppDir.isEmpty()) AppDir = ProgramFolder::AppDir();
  paneColours_.fill(Qt::black);

  CheckBox1 = new QCheckBox(this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  RichEdit = makePane(this, "RichEdit");
  RichEdit2 = makePane(this, "RichEdit2");
  RichEdit3 = makePane(this, "RichEdit3");
  RichEdit4 = makePane(this, "RichEdit4");
  DDayImage = new TextImagePictureView(this);
  DDayImage->setObjectName(QStringLiteral("DDayImage"));
  Image1 = new TextImagePictureView(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->hide();
  DDayImage->hide();

  // The design geometry sets the window and pane sizes before any arrangement. The capture view
  // starts 128 pixels down with a blank image.
  const PaneGeometry design = DesignGeometry();
  resize(design.window);
  applyGeometry(design);
  Image1->setGeometry(QRect(QPoint(0, 128), design.capture));
  Image1->setPicture(BlankImage(design.capture));
  // The focus holder sits behind everything, so that no pane shows a caret.
  CheckBox1->setGeometry(0, 0, 97, 17);
  // Lowered behind the panes and given focus, so that keyboard focus stays off the panes.
  CheckBox1->lower();
  CheckBox1->setFocus();
  // Each slot's palette is set to the same black held in paneColours_.
  for (int k = 0; k < kPaneSlots; ++k) setPaneColour(k, Qt::black);
}

TFormTextImage::~TFormTextImage() = default;

QTextEdit* TFormTextImage::paneAt(int slot) const {
  // Slots are 0-based; any other value gives nullptr.
  switch (slot) {
    case 0: return RichEdit;
    case 1: return RichEdit2;
    case 2: return RichEdit3;
    case 3: return RichEdit4;
    default: return nullptr;
  }
}

PaneGeometry TFormTextImage::currentGeometry() const {
  PaneGeometry g;
  for (int k = 0; k < kPaneSlots; ++k) {
    g.pane[k] = paneAt(k)->geometry();
    // isHidden reports an explicit hide, so the result is right even while this window itself is
    // not shown.
    g.visible[k] = !paneAt(k)->isHidden();
  }
  g.picture = DDayImage->geometry();
  g.pictureVisible = !DDayImage->isHidden();
  g.capture = Image1->size();
  g.window = size();
  return g;
}

void TFormTextImage::applyGeometry(const PaneGeometry& g) {
  for (int k = 0; k < kPaneSlots; ++k) {
    paneAt(k)->setGeometry(g.pane[k]);
    paneAt(k)->setVisible(g.visible[k] && k != 3);  // RichEdit4 is only ever placed
  }
  DDayImage->setGeometry(g.picture);
  DDayImage->setVisible(g.pictureVisible);
  resize(g.window);
}

void TFormTextImage::setPaneColour(int slot, const QColor& colour) {
  // The colour is kept in paneColours_ for later fills and paneContents, and it is also set as the
  // palette's base. Text is always drawn black.
  paneColours_[slot] = colour;
  QTextEdit* pane = paneAt(slot);
  QPalette palette = pane->palette();
  palette.setColor(QPalette::Base, colour);
  palette.setColor(QPalette::Text, Qt::black);
  pane->setPalette(palette);
}

std::array<PaneContent, kPaneSlots> TFormTextImage::paneContents() const {
  std::array<PaneContent, kPaneSlots> panes;
  for (int k = 0; k < kPaneSlots; ++k) {
    // Each entry takes the pane's current document, its stored background and its font, with the
    // text colour fixed at black.
    panes[k].document = paneAt(k)->document();
    panes[k].background = paneColours_[k];
    panes[k].text = Qt::black;  // the rich-edit control's automatic colour
    panes[k].font = paneAt(k)->font();
  }
  return panes;
}

bool TFormTextImage::LoadPane(int pane, const QString& path, QString* error) {
  // Pane numbers are 1-based, and out-of-range numbers fail without touching error.
  if (pane < 1 || pane > 3) return false;
  return RichTextFile::load(path, paneAt(pane - 1)->document(), error);
}

void TFormTextImage::ArrangePanes(int widthPx, int heightPx, int pages) {
  ArrangeRequest request;
  request.moduleWidth = ModuleWidth;
  request.moduleHeight = ModuleHeight;
  request.widthPx = widthPx;
  request.heightPx = heightPx;
  request.pages = pages;
  const PaneGeometry g = ArrangePaneGeometry(request, currentGeometry());
  applyGeometry(g);
  // The capture view is placed below the panes, ExtraRows further down, with a module height of at
  // least 1.
  Image1->setGeometry(QRect(QPoint(0, heightPx + ExtraRows(std::max(1, ModuleHeight))), g.capture));
  Image1->setPicture(BlankImage(g.capture));
}

std::optional<TextImageLayout> TFormTextImage::readLayout(const QString& path) {
  const QString layoutPath = FileNames::ChangeExtension(path, QStringLiteral(".rbc"));
  // There are three outcomes. A readable layout is returned. A file that exists but cannot be read
  // is left untouched and gives nullopt. A missing file is replaced by a default layout, which is
  // written and returned.
  if (auto layout = ReadTextImageLayout(layoutPath)) return layout;
  if (QFileInfo::exists(layoutPath)) {
    // Something is there that cannot be read: it is left as it is.
    lastError_ = QStringLiteral("Can't read the layout %1.").arg(layoutPath);
    return std::nullopt;
  }
  const TextImageLayout fallback = DefaultTextImageLayout(false, false, 0, 0);
  QString error;
  if (!WriteTextImageLayout(layoutPath, fallback, &error)) {
    lastError_ = error;
    return std::nullopt;
  }
  return fallback;
}

QImage TFormTextImage::loadPicture(const PaneShape& shape, const TextImageLayout& layout) const {
  const PictureRole role = PictureRoleOf(shape);
  if (role == PictureRole::None) return QImage();
  QString path;
  if (role == PictureRole::DDay) {
    // The D-Day role always uses DDay.bmp in the system folder. Other roles take the stored name,
    // trimmed of trailing spaces, and look it up in the image folder only when it is a bare name.
    path = AppDir + SysDir + QStringLiteral("/DDay.bmp");
  } else {
    QString name = layout.pictureNameText();
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    if (FileNames::IsBareName(name)) path = AppDir + ImageDir + QLatin1Char('/') + name;
  }
  std::optional<QImage> loaded;
  if (!path.isEmpty() && QFileInfo::exists(path))
    loaded = JpegFile::hasJpegExtension(path) ? JpegFile::load(path) : BitmapFile::load(path);
  return PreparePicture(role, ModuleWidth, ModuleHeight, shape, loaded);
}

bool TFormTextImage::SaveTextImage(const QString& path, bool atOrigin, bool trimExtra) {
  lastError_.clear();
  const int W = std::max(1, ModuleWidth), H = std::max(1, ModuleHeight);
  const int E = ExtraRows(H);

  const std::optional<TextImageLayout> read = readLayout(path);
  // An unreadable layout still produces a bitmap from a default record, but the call then returns
  // false.
  const TextImageLayout layout = read.value_or(TextImageLayout{});
  bool ok = read.has_value();

  const PaneShape shape = shapeOf(layout, DDayMode, W);

  const QImage picture = loadPicture(shape, layout);
  ArrangeRequest request;
  request.moduleWidth = W;
  request.moduleHeight = H;
  request.widthPx = ArrangeWidth(shape, W);
  request.heightPx = H * kModulePixels;
  request.pages = shape.pages;
  request.shape = shape;
  request.picture = picture.size();
  const PaneGeometry g = ArrangePaneGeometry(request, currentGeometry());
  applyGeometry(g);
  DDayImage->setPicture(picture);

  // D-Day mode is always one module wide. Other modes take the width from the kind, the side
  // width, the pages and the arranged picture width.
  const int width = DDayMode ? W * kModulePixels
                             : TextImageBitmapWidth(shape.screenKind, W, shape.sideWidth, shape.pages, g.picture.width());
  QImage bitmap = BlankImage(QSize(width, H * kModulePixels + E));
  const int bw = bitmap.width(), bh = bitmap.height();
  // atOrigin ignores the stored offsets. Otherwise each offset is held to ±kOffsetLimit.
  const int x = atOrigin ? 0 : std::clamp<int>(layout.XOffset, -kOffsetLimit, kOffsetLimit);
  const int y = atOrigin ? 0 : std::clamp<int>(layout.YOffset, -kOffsetLimit, kOffsetLimit);
  // The background boundaries always use the stored X offset, even when atOrigin places the copy
  // at 0.
  const int layoutX = std::clamp<int>(layout.XOffset, -kOffsetLimit, kOffsetLimit);

  QPainter fill(&bitmap);
  if (shape.usesPictureCopy()) {
    // Kinds 2 and 5 copy pane 0 first; the other picture kinds copy the picture first.
    const bool paneOneFirst = shape.screenKind == 2 || shape.screenKind == 5;
    if (read) {
      if (paneOneFirst) {
        setPaneColour(0, colourOf(layout.paneColour(1)));
        fill.fillRect(QRect(QPoint(0, 0), g.pane[0].size()), paneColours_[0]);
      }
      setPaneColour(1, colourOf(layout.paneColour(2)));
      fill.fillRect(QRect(g.picture.width(), 0, bw - g.picture.width(), bh), paneColours_[1]);
      // Pane 1's colour fills everything to the right of the picture and everything below it.
      fill.fillRect(QRect(0, g.picture.height(), bw, bh - g.picture.height()), paneColours_[1]);
    } else {
      setPaneColour(1, Qt::black);
    }
    fill.end();
    PaneSurface surface(g, paneContents(), picture);
    QSize first;
    if (paneOneFirst) {
      first = g.pane[0].size();
      surface.copyFromPane(bitmap, 0, QPoint(x, y), first);
    } else {
      first = picture.size();
      surface.copyPicture(bitmap, QPoint(x, y), first);
    }
    // Kinds 4 and 5 place pane 1 below the first block. The other picture kinds place it to the
    // right.
    if (shape.screenKind == 4 || shape.screenKind == 5)
      surface.copyFromPane(bitmap, 1, QPoint(x, first.height() + y), QSize(bw, bh - first.height()));
    else
      surface.copyFromPane(bitmap, 1, QPoint(first.width() + x, y), QSize(bw - first.width(), bh));
  } else {
    const int count = layout.PaneCount;
    if (read) {
      for (int k = 0; k < 3; ++k) setPaneColour(k, colourOf(layout.paneColour(k + 1)));
      // The first boundary is SideWidth modules in pixels plus the X offset. The three-pane case
      // sets a matching boundary the same distance in from the right edge.
      const int side = layout.SideWidth * kModulePixels + layoutX;
      if (count == 2) {
        fill.fillRect(QRect(0, 0, side, bh), paneColours_[0]);
        fill.fillRect(QRect(side, 0, bw - side, bh), paneColours_[1]);
      } else if (count == 3) {
        const int third = bw - layout.SideWidth * kModulePixels + layoutX;
        fill.fillRect(QRect(0, 0, side, bh), paneColours_[0]);
        fill.fillRect(QRect(side, 0, third - side, bh), paneColours_[1]);
        fill.fillRect(QRect(third, 0, bw - third, bh), paneColours_[2]);
      } else {
        fill.fillRect(bitmap.rect(), paneColours_[0]);
      }
    } else {
      setPaneColour(0, Qt::black);
    }
    fill.end();
    PaneSurface surface(g, paneContents(), picture);
    // With atOrigin, only pane 0 is copied, over the whole bitmap, whatever the pane count.
    if (atOrigin) {
      surface.copyFromPane(bitmap, 0, QPoint(0, 0), bitmap.size());
    } else if (count == 3) {
      const int w1 = g.pane[0].width(), w2 = g.pane[1].width();
      surface.copyFromPane(bitmap, 0, QPoint(x, y), g.pane[0].size());
      surface.copyFromPane(bitmap, 1, QPoint(w1 + x, y), QSize(w2, bh));
      // The third pane is copied at the first pane's width.
      surface.copyFromPane(bitmap, 2, QPoint(w1 + w2 + x, y), QSize(w1, bh));
    } else {
      surface.copyFromPane(bitmap, 0, QPoint(x, y), bitmap.size());
    }
  }

  // The extra rows are trimmed only for one-module-high boards, and only when trimExtra is set.
  if (H == 1 && trimExtra) bitmap = bitmap.copy(0, 0, bw, bh - E);
  Image1->setGeometry(QRect(Image1->pos(), bitmap.size()));
  Image1->setPicture(bitmap);

  QString error;
  if (!BitmapFile::save(path, bitmap, &error)) {
    // A save error is added after any layout error, so both reach LastError.
    lastError_ = lastError_.isEmpty() ? error : lastError_ + QLatin1Char('\n') + error;
    ok = false;
  }
  return ok;
}

// Captures only the first pane into Image1 and writes no file. The path is used only to find the
// layout that gives the pane's background.
bool TFormTextImage::CaptureFirstPane(const QString& path) {
  lastError_.clear();
  const QSize pane = RichEdit->size();
  QImage bitmap = BlankImage(QSize(pane.width() - 1, pane.height()));
  const std::optional<TextImageLayout> layout = readLayout(path);
  setPaneColour(0, layout ? colourOf(layout->paneColour(1)) : QColor(Qt::black));
  PaneSurface surface(currentGeometry(), paneContents(), DDayImage->Picture);
  surface.copyFromPane(bitmap, 0, QPoint(0, -1), QSize(pane.width() - 3, pane.height()));
  Image1->setGeometry(QRect(Image1->pos(), bitmap.size()));
  Image1->setPicture(bitmap);
  // Returns whether the layout was read. The capture is made either way, on black when the layout
  // is missing.
  return layout.has_value();
}

void TFormTextImage::FormClose() {}

void TFormTextImage::FormShow() {}

void TFormTextImage::closeEvent(QCloseEvent* event) {
  // The FormClose hook runs before the base class handles the close.
  FormClose();
  QWidget::closeEvent(event);
}

// The renderer lives only for this call. An unreadable layout still goes ahead with a default
// record, and SaveTextImage reads the layout again later. error is filled by LoadPane on a load
// failure, or from LastError when the save fails.
bool RenderTextImageFile(const QString& lagPath, QWidget* owner, QString* error) {
  const TextImageFileSet files = TextImageFileSet::ForLagFile(lagPath);
  const TextImageLayout layout = ReadTextImageLayout(files.Layout).value_or(TextImageLayout{});
  TFormTextImage renderer(owner);
  renderer.move(0, 0);
  const int kind = layout.ScreenKind;
  bool loaded = true;
  // Picture kinds have no pane 1 file, so loading starts at pane 2.
  if (kind != ScreenPictureText && kind != ScreenVertPictureText) loaded = renderer.LoadPane(1, lagPath, error);
  if (loaded && layout.PaneCount >= 2) loaded = renderer.LoadPane(2, files.Pane2, error);
  if (loaded && layout.PaneCount >= 3) loaded = renderer.LoadPane(3, files.Pane3, error);
  if (!loaded) return false;
  const PaneShape shape = shapeOf(layout, false, renderer.ModuleWidth);
  renderer.ArrangePanes(ArrangeWidth(shape, renderer.ModuleWidth), renderer.ModuleHeight * kModulePixels,
                        shape.pages);
  if (renderer.SaveTextImage(files.Bitmap, false, true)) return true;
  if (error) *error = renderer.LastError();
  return false;
}

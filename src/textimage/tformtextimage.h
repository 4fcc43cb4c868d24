#pragma once
// TFormTextImage: the renderer that turns a text image (its rich-text panes, its picture and
// its layout record) into the 24-bit bitmap of the board's height that holds all its pages side
// by side (the ".bzp").
//
// The panes are QTextEdits as the callers know them (RichEdit, RichEdit2, RichEdit3 and the
// always hidden RichEdit4), the picture pane is DDayImage and the result lands in Image1. The
// image is drawn straight from the panes' documents, never read off the screen, so the window
// need not be shown; callers may still show it.
//
// One arrangement, driven by the layout record, serves every caller: when the bitmap is saved
// the panes are laid out from the ".rbc" beside it (screen kind, pages, pane count, side width,
// picture), whether or not the text-image editor is open, so images rendered by the schedule
// loader or the import keep panes 2 and 3 as the editor shows them.
#include <QImage>
#include <QWidget>

#include <optional>

#include "textimage/textimagerender.h"

class QCheckBox;
class QTextEdit;
struct TextImageLayout;

// A picture control: shows its picture at its top-left corner.
class TextImagePictureView : public QWidget {
 public:
  explicit TextImagePictureView(QWidget* parent = nullptr) : QWidget(parent) {}
  QImage Picture;
  void setPicture(const QImage& picture);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TFormTextImage : public QWidget {
  Q_OBJECT

 public:
  explicit TFormTextImage(QWidget* owner = nullptr);
  ~TFormTextImage() override;

  // Sizes the panes, the picture pane and the capture image for an image widthPx wide and
  // heightPx high holding `pages` pages (without a layout: pane 1 only; see above).
  void ArrangePanes(int widthPx, int heightPx, int pages);

  // Lays the panes out from the layout beside `path` (".rbc"; a missing one is created as the
  // default layout), paints the backgrounds, copies the picture and the panes into a new
  // bitmap (at the layout's X and Y offsets unless atOrigin; on a board one module high cut
  // back to 16 rows when trimExtra) and saves it to `path`. The bitmap stays in Image1.
  // Returns false when the bitmap could not be written, or when the layout could be neither
  // read nor created: then the image is still made, on black, and LastError() says why.
  bool SaveTextImage(const QString& path, bool atOrigin, bool trimExtra);

  // Copies pane 1 alone into Image1 on the pane-1 background of the layout beside `path`
  // (a missing layout is created as the default). No file is written. False as above.
  bool CaptureFirstPane(const QString& path);

  // Loads pane 1, 2 or 3 from a rich-text (or plain-text) file; false when it cannot be read.
  bool LoadPane(int pane, const QString& path, QString* error = nullptr);

  // The window's close event. JPEG pictures are decoded without a decoder object that outlives
  // the decode, so there is nothing to free.
  void FormClose();
  void FormShow();

  const QString& LastError() const { return lastError_; }

  // Controls (object names are the design names).
  QTextEdit* RichEdit = nullptr;
  QTextEdit* RichEdit2 = nullptr;
  QTextEdit* RichEdit3 = nullptr;
  QTextEdit* RichEdit4 = nullptr;
  TextImagePictureView* DDayImage = nullptr;
  TextImagePictureView* Image1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;

  // The board and folders the renderer works with, taken from the main window when it is made.
  int ModuleWidth = 6;
  int ModuleHeight = 2;
  QString AppDir;
  QString ImageDir = QStringLiteral("Data/Image");
  QString SysDir = QStringLiteral("Sys");
  // Set by the text-image editor when it renders in its D-Day mode: the picture pane then shows
  // "Sys/DDay.bmp" beside pane 2.
  bool DDayMode = false;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QTextEdit* paneAt(int slot) const;
  TextImageRender::PaneGeometry currentGeometry() const;
  void applyGeometry(const TextImageRender::PaneGeometry& geometry);
  void setPaneColour(int slot, const QColor& colour);
  std::array<TextImageRender::PaneContent, TextImageRender::kPaneSlots> paneContents() const;
  // Reads the layout beside `path`, creating the default one when none exists. Nothing when it
  // can be neither read nor created (LastError() then says why).
  std::optional<TextImageLayout> readLayout(const QString& path);
  QImage loadPicture(const TextImageRender::PaneShape& shape, const TextImageLayout& layout) const;

  std::array<QColor, TextImageRender::kPaneSlots> paneColours_;
  QString lastError_;
};

// Renders the bitmap of the text image whose first pane file is `lagPath` (".lag", or a file
// of another extension holding pane 1) the way the editor shows it: panes 2 and 3 are loaded
// from ".lag2" and ".lag3" as the layout's pane count says, and the bitmap is saved beside it as
// ".bzp" at the layout's offsets with the extra rows cut. For the schedule loader and the import.
bool RenderTextImageFile(const QString& lagPath, QWidget* owner = nullptr, QString* error = nullptr);

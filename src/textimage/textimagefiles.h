#pragma once
// The files of one text image, named after its ".lag" file, and the size of its bitmap.
#include <QString>

#include <optional>

// NAME.lag, NAME.lag2, NAME.lag3 (rich text of panes 1 to 3), NAME.rbc (layout) and NAME.bzp
// (24-bit bitmap of the whole image).
struct TextImageFileSet {
  QString Pane1;
  QString Pane2;
  QString Pane3;
  QString Layout;
  QString Bitmap;

  // Pane n's file (1 to 3); "" for any other n.
  QString pane(int n) const;

  // The set of the text image whose ".lag" file is lagPath (any extension is replaced).
  static TextImageFileSet ForLagFile(const QString& lagPath);
  // The editor's scratch set in the system folder: temp.dat, temp.dat2, temp.dat3, temp.rbc,
  // temp.bzp. sysFolder is given without a trailing separator.
  static TextImageFileSet Scratch(const QString& sysFolder);
  // The D-Day text image below the program folder (appDir ends with "/"): Data/DDay.lag2 holds
  // pane 2, with Data/DDay.rbc and Data/DDay.bzp; it has no pane 1 or 3 file.
  static TextImageFileSet DDay(const QString& appDir);
};

// Size of a text image's bitmap (the ".bzp"): always ModuleHeight x 16 rows high; its width
// follows from the screen kind, the board width W and the side width d in modules, the pages
// p and, for kind 1, the picture pane's width P in pixels. One page is always W x 16 wide.
// Kinds outside 0 to 5 are sized like kind 0. A result that is not positive gives 0.
int TextImageBitmapWidth(int screenKind, int moduleWidth, int sideWidth, int pages, int picturePaneWidth);
int TextImageBitmapHeight(int moduleHeight);
// The picture pane's width in pixels: kind 1 the picture's own width cut to (W - 1) x 16, or
// (W div 2) x 16 when there is no picture; kind 4 always W x 16; other kinds have no picture (0).
int PicturePaneWidth(int screenKind, int moduleWidth, std::optional<int> pictureWidth);

// Rows of a 24-bit bitmap are padded to four bytes.
qint64 Bitmap24RowStride(int width);
// Bytes of a 24-bit bitmap file without a colour table: the two headers (54 bytes) and the rows.
qint64 Bitmap24FileSize(int width, int height);

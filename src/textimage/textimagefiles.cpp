/*
 * Derives every file name of a text image from one base path and sizes its bitmap from the screen
 * kind and board measures. The layout and bitmap names replace the base's extension, while pane
 * names follow the pattern of each factory.
 */
#include "textimage/textimagefiles.h"

#include "platform/bitmapfile.h"

#include <algorithm>
#include <cstdint>

#include "textimage/filenames.h"
#include "textimage/textimagelayout.h"

QString TextImageFileSet::pane(int n) const {
  switch (n) {
    case 1: return Pane1;
    case 2: return Pane2;
    case 3: return Pane3;
    default: return QString();
  }
}

namespace {
// A set whose layout and bitmap are named after base.
TextImageFileSet setOf(const QString& base, const QString& pane1, const QString& pane2, const QString& pane3) {
  TextImageFileSet s;
  s.Pane1 = pane1;
  s.Pane2 = pane2;
  s.Pane3 = pane3;
  // Because the base's extension is replaced, temp.dat gives temp.rbc and DDay.lag2 gives
  // DDay.rbc.
  s.Layout = FileNames::ChangeExtension(base, QStringLiteral(".rbc"));
  s.Bitmap = FileNames::ChangeExtension(base, QStringLiteral(".bzp"));
  return s;
}
}  // namespace

TextImageFileSet TextImageFileSet::ForLagFile(const QString& lagPath) {
  return setOf(lagPath, FileNames::ChangeExtension(lagPath, QStringLiteral(".lag")),
               FileNames::ChangeExtension(lagPath, QStringLiteral(".lag2")),
               FileNames::ChangeExtension(lagPath, QStringLiteral(".lag3")));
}

TextImageFileSet TextImageFileSet::Scratch(const QString& sysFolder) {
  const QString base = sysFolder + QStringLiteral("/temp.dat");
  // Panes 2 and 3 append a digit to the full name (temp.dat2) instead of replacing the extension.
  return setOf(base, base, base + QLatin1Char('2'), base + QLatin1Char('3'));
}

TextImageFileSet TextImageFileSet::DDay(const QString& appDir) {
  const QString base = appDir + QStringLiteral("Data/DDay.lag2");
  return setOf(base, QString(), base, QString());
}

int TextImageBitmapWidth(int screenKind, int moduleWidth, int sideWidth, int pages, int picturePaneWidth) {
  const qint64 W = moduleWidth, d = sideWidth, p = pages, P = picturePaneWidth;
  qint64 width = 0;
  if (p < 2) {
    width = W * 16;
  } else {
    switch (screenKind) {
      // Kind 1 example: W = 6, P = 48, p = 2 gives 48 + 48 x 2 + 2 = 146.
      case ScreenPictureText: width = P + (W * 16 - P) * p + 2; break;
      // The side pane appears once, then the rest of the board on every page: W = 6, d = 2, p = 3
      // gives 32 + 64 x 3 = 224.
      case ScreenTextText: width = d * 16 + (W - d) * 16 * p; break;
      case ScreenVertPictureText: width = W * 16 * p + 2; break;
      case ScreenVertTextText: width = W * 16 * p; break;
      default: width = d * 16 * p; break;  // kinds 0 and 3
    }
  }
  // The width is computed in 64 bits so that large boards do not overflow before this range check.
  return width > 0 && width <= INT32_MAX ? static_cast<int>(width) : 0;
}

int TextImageBitmapHeight(int moduleHeight) { return moduleHeight > 0 ? moduleHeight * 16 : 0; }

int PicturePaneWidth(int screenKind, int moduleWidth, std::optional<int> pictureWidth) {
  if (screenKind == ScreenVertPictureText) return moduleWidth * 16;
  if (screenKind != ScreenPictureText) return 0;
  if (!pictureWidth) return (moduleWidth / 2) * 16;
  // With W = 6, a 200-pixel picture is cut to 80, and no picture gives 48.
  return std::clamp(*pictureWidth, 0, std::max(0, (moduleWidth - 1) * 16));
}

qint64 Bitmap24RowStride(int width) { return width > 0 ? BitmapFile::rowStride(width) : 0; }

qint64 Bitmap24FileSize(int width, int height) {
  return BitmapFile::PixelOffset + Bitmap24RowStride(width) * std::max(height, 0);
}

/*
 * Composes LED frames on a black work canvas and appends their encoded red and green planes to the
 * build's frame files. FrameComposer copies each region of a picture or text-image bitmap to the
 * canvas's top-left corner and encodes it into the shared plane buffer. It then hands the buffer's
 * two halves to FrameFileSet::Append. FrameFileSet is opened before any append and ended by Close
 * or Abandon; it keeps only the first failure, which the composer reports through Error.
 */
#include "boardfiles/framecompose.h"

#include <QtGlobal>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

#include "platform/atomicfile.h"
#include "platform/bitmapfile.h"
#include "platform/pictureread.h"
#include "textimage/filenames.h"
#include "textimage/textimagelayout.h"

// The whole board is checked first. Only in divided mode is each division height then checked at
// the board's width, and the check stops at the first problem.
QString BoardFrameFormat::Problem() const {
  QString problem = BoardSizeProblem(ModuleWidth, ModuleHeight);
  for (size_t n = 0; problem.isEmpty() && Divided && n < DivisionHeights.size(); ++n)
    problem = BoardSizeProblem(ModuleWidth, DivisionHeights[n]);
  return problem;
}

// --- frame files ---

bool FrameFileSet::Open(const QString& folder, const QString& mainName, bool divided, int divisionCount,
                        QString* error) {
  // Each file takes its slot even when it cannot be opened, so Abandon later finds it and releases
  // it.
  auto create = [&](std::unique_ptr<QFile>& slot, const QString& name) {
    slot = std::make_unique<QFile>(folder + "/" + name);
    // Unbuffered: each write reaches the system at once, which says why when it refuses.
    if (slot->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) return true;
    error_ = QStringLiteral("Cannot create \"%1\": %2").arg(slot->fileName(), slot->errorString());
    return false;
  };
  bool ok = create(main_, mainName);
  if (divided) {
    // A count outside 1 to 4 is clamped: 0 still makes IMAGE000_1.OVL, and 6 makes only four
    // files.
    const int count = std::clamp(divisionCount, 1, kMaxDivisions);
    for (int n = 0; ok && n < count; ++n) ok = create(divisions_[size_t(n)], QString("IMAGE000_%1.OVL").arg(n + 1));
  }
  ok = ok && create(lower_, "IMAGE001.OVL");
  // On any failure every slot is released, so no file of the set stays open.
  if (!ok) {
    Abandon();
    if (error) *error = error_;
  }
  return ok;
}

QFile* FrameFileSet::fileOf(FrameTarget target) {
  switch (target) {
    case FrameTarget::Main:
      return main_.get();
    case FrameTarget::Lower:
      return lower_.get();
    default:
      // Division1 to Division4 map to slots 0 to 3. A division that Open did not create gives
      // null, which Append refuses.
      return divisions_[size_t(int(target) - int(FrameTarget::Division1))].get();
  }
}

bool FrameFileSet::fail(const QFile& file, const QString& reason) {
  // Only the first failure is kept, so a later close error never hides the write that caused it.
  if (error_.isEmpty())
    error_ = QStringLiteral("Cannot write \"%1\": %2").arg(file.fileName(), reason.isEmpty() ? file.errorString() : reason);
  return false;
}

bool FrameFileSet::Append(FrameTarget target, const uint8_t* red, const uint8_t* green, qint64 planeBytes) {
  QFile* file = fileOf(target);
  if (!file || !file->isOpen()) {
    if (error_.isEmpty()) error_ = QStringLiteral("A frame file is not open.");
    return false;
  }
  // A failed red write skips the green one.
  int code = 0;
  if (!AtomicFile::writeFully(file->handle(), reinterpret_cast<const char*>(red), planeBytes, &code) ||
      !AtomicFile::writeFully(file->handle(), reinterpret_cast<const char*>(green), planeBytes, &code))
    return fail(*file, AtomicFile::systemReason(code));
  return true;
}

bool FrameFileSet::Close() {
  // A failure recorded since Open makes the result false even when every sync and close succeeds.
  bool ok = error_.isEmpty();
  for (std::unique_ptr<QFile>* slot : {&main_, &divisions_[0], &divisions_[1], &divisions_[2], &divisions_[3], &lower_}) {
    QFile* file = slot->get();
    if (!file || !file->isOpen()) continue;
    // The set replaces the board's files as a whole: each file is on the disk before it does.
    if (::fsync(file->handle()) != 0) ok = fail(*file, AtomicFile::systemReason(errno)) && ok;
    file->close();
    if (file->error() != QFileDevice::NoError) ok = fail(*file) && ok;
    slot->reset();
  }
  return ok;
}

void FrameFileSet::Abandon() {
  for (std::unique_ptr<QFile>* slot : {&main_, &divisions_[0], &divisions_[1], &divisions_[2], &divisions_[3], &lower_})
    slot->reset();
}

// --- composition ---

void CopyPictureRegion(const QImage& src, int64_t sx, int64_t sy, int64_t w, int64_t h, QImage& dst, int64_t dx,
                       int64_t dy) {
  // Clip to the source, moving the destination along, then to the destination.
  auto clip = [](int64_t& from, int64_t& to, int64_t& length, int64_t limitFrom, int64_t limitTo) {
    // Example: sx = −3, dx = 0, w = 10 becomes sx = 0, dx = 3, w = 7, so the destination moves
    // with the dropped part.
    if (from < 0) {
      to -= from;
      length += from;
      from = 0;
    }
    if (to < 0) {
      from -= to;
      length += to;
      to = 0;
    }
    // The copy then ends at the nearer edge. For example, sx = 90 and w = 20 in a source 100 wide,
    // with dx = 0 in a destination 50 wide, gives min(20, 10, 50) = 10.
    length = std::min({length, limitFrom - from, limitTo - to});
  };
  clip(sx, dx, w, src.width(), dst.width());
  clip(sy, dy, h, src.height(), dst.height());
  // A rectangle wholly outside either picture leaves a length of zero or below, and nothing is
  // copied.
  if (w <= 0 || h <= 0) return;
  for (int64_t y = 0; y < h; ++y)
    std::memcpy(dst.scanLine(int(dy + y)) + dx * 4, src.constScanLine(int(sy + y)) + sx * 4, size_t(w * 4));
}

namespace {

constexpr int kLeds = kLedsPerModule;

ComposeResult missing(const QString& path) {
  ComposeResult r;
  r.ok = false;
  r.missingFile = FileNames::NamePart(path);
  return r;
}

// A picture that did not read: missing, or there and unusable for the reason given.
ComposeResult unusable(const QString& path, const PictureFault& fault) {
  if (fault.kind == PictureFault::Missing) return missing(path);
  ComposeResult r;
  r.ok = false;
  r.pictureFile = FileNames::NamePart(path);
  r.pictureFault = fault;
  return r;
}

}  // namespace

FrameComposer::FrameComposer(const BoardFrameFormat& format, FrameFileSet& files, std::span<uint8_t> planes)
    : format_(format), files_(files), planes_(planes) {
  // Divisions that reach below the board read black there, like everything outside the picture.
  const int divisionRows =
      format_.Divided ? std::accumulate(format_.DivisionHeights.begin(), format_.DivisionHeights.end(), 0) : 0;
  // Negative sizes count as zero. A zero width or height leaves canvas_ null, which
  // encodeAndAppend refuses when there is a region to encode.
  const int width = std::max(0, format_.ModuleWidth) * kLeds;
  // Example: divisions {4, 6} on a board 8 modules high make a canvas 10 module rows high.
  const int height = std::max({0, format_.ModuleHeight, divisionRows}) * kLeds;
  if (width > 0 && height > 0) canvas_ = QImage(width, height, QImage::Format_RGB32);
}

void FrameComposer::clearCanvas() {
  if (!canvas_.isNull()) canvas_.fill(Qt::black);
}

ComposeResult FrameComposer::encodeAndAppend(int firstRow, int heightModules, int planeHeightModules,
                                             FrameTarget target) {
  // Outside a picture the encoder lights every LED: a canvas that could not be made is a failure.
  if (canvas_.isNull() && format_.ModuleWidth > 0 && heightModules > 0)
    return ComposeResult::Failure(QStringLiteral("No memory for a picture of the board's size."));
  QString refusal;
  if (!ImageToBitPlanes(canvas_, 0, firstRow, format_.ModuleWidth, heightModules, format_.SwapRedGreen, format_.Order,
                        planes_, &refusal))
    return ComposeResult::Failure(refusal);
  // The first half of the plane buffer is the red slot and the second half is the green slot.
  const size_t slot = planes_.size() / 2;
  // planeHeightModules can exceed heightModules: the upper zone of a vertical layout encodes H − S
  // rows into a board-size plane.
  const qint64 planeBytes = PlaneBytes(format_.ModuleWidth, planeHeightModules);
  if (!files_.Append(target, planes_.data(), planes_.data() + slot, planeBytes)) return ComposeResult::Failure(files_.Error());
  return {};
}

ComposeResult FrameComposer::writeFrame() {
  if (!format_.Divided) return encodeAndAppend(0, format_.ModuleHeight, format_.ModuleHeight, FrameTarget::Main);
  int top = 0;
  // Division heights past the fourth are ignored, because the set has only four division files.
  for (size_t n = 0; n < format_.DivisionHeights.size() && n < size_t(FrameFileSet::kMaxDivisions); ++n) {
    const int height = format_.DivisionHeights[n];
    // Each division starts where those above it end. For example, heights {4, 2} send module rows
    // 0–3 to Division1 and rows 4–5, from pixel row 4 × kLeds, to Division2.
    const ComposeResult r = encodeAndAppend(top * kLeds, height, height, FrameTarget(int(FrameTarget::Division1) + int(n)));
    if (!r.ok) return r;
    top += height;
  }
  return {};
}

ComposeResult FrameComposer::ComposeBlackFrame() {
  clearCanvas();
  return writeFrame();
}

ComposeResult FrameComposer::ComposePictureFrames(const QString& picturePath) {
  // Nothing is scaled: the frame is the picture's top-left board area, and only that is read.
  const int W = format_.ModuleWidth * kLeds, H = format_.ModuleHeight * kLeds;
  PictureFault fault;
  const std::optional<QImage> picture = PictureRead::Part(picturePath, QSize(W, H), &fault);
  // A missing or unusable picture leaves both the canvas and the files untouched.
  if (!picture) return unusable(picturePath, fault);
  clearCanvas();
  CopyPictureRegion(*picture, 0, 0, W, H, canvas_, 0, 0);
  return writeFrame();
}

ComposeResult FrameComposer::ComposeTextImageFrames(const QString& bitmapPath, int pages) {
  const QString layoutPath = FileNames::ChangeExtension(bitmapPath, ".rbc");
  const std::optional<TextImageLayout> layout = ReadTextImageLayout(layoutPath);
  if (!layout) return missing(layoutPath);
  PictureFault fault;
  const std::optional<QImage> loaded = BitmapFile::loadPart(bitmapPath, PictureSize::Whole, &fault);
  if (!loaded) return unusable(bitmapPath, fault);
  const QImage& bitmap = *loaded;

  const int Wm = format_.ModuleWidth, Hm = format_.ModuleHeight;
  const int64_t W = int64_t(Wm) * kLeds, H = int64_t(Hm) * kLeds;
  const int kind = layout->ScreenKind;
  // The side width is capped by the board: by its height for the two vertical kinds named here,
  // and by its width otherwise.
  const int side = std::min<int>(layout->SideWidth, kind == ScreenVertPictureText || kind == ScreenVertTextText ? Hm : Wm);

  if (IsVerticalScreenKind(kind)) {
    // This only records the split; the frames still go to the main and lower-zone files.
    if (format_.Divided) splitInDivided_ = true;
    // The upper zone, once: page 0's top rows, encoded as a region of H − S module rows; the
    // rest of the board-size frame stays zero (in row order the lower zone is dark).
    clearCanvas();
    CopyPictureRegion(bitmap, 0, 0, W, H, canvas_, 0, 0);
    ComposeResult r = encodeAndAppend(0, Hm - side, Hm, FrameTarget::Main);
    // The lower zone of each page, moved to the top-left corner.
    for (int64_t j = 0; r.ok && j < pages; ++j) {
      clearCanvas();
      // Page j's lower zone starts at column j × W. For example, with H = 8 and S = 2 it is module
      // rows 6–7, written as a 2-row frame.
      CopyPictureRegion(bitmap, j * W, (Hm - side) * int64_t(kLeds), W, side * int64_t(kLeds), canvas_, 0, 0);
      r = encodeAndAppend(0, side, side, FrameTarget::Lower);
    }
    return r;
  }

  // Only these two kinds keep a side pane; the other horizontal kinds cut whole board-wide pages.
  const bool sidePane = kind == ScreenPictureText || kind == ScreenTextText;
  const int64_t sideColumns = int64_t(side) * kLeds;
  const int64_t pageColumns = sidePane ? W - sideColumns : W;
  for (int64_t j = 0; j < pages; ++j) {
    clearCanvas();
    if (sidePane) {
      // The side pane stays where it is; the page part goes next to it.
      CopyPictureRegion(bitmap, 0, 0, sideColumns, H, canvas_, 0, 0);
      // Pages follow the side pane in the bitmap. For example, W = 10 and S = 3 make pages 7
      // modules wide, so page 2 starts at module column 3 + 2 × 7 = 17.
      CopyPictureRegion(bitmap, sideColumns + j * pageColumns, 0, pageColumns, H, canvas_, sideColumns, 0);
    } else {
      // Page j is the j-th board-wide strip. A strip past the bitmap's right edge copies nothing
      // and stays black.
      CopyPictureRegion(bitmap, j * W, 0, W, H, canvas_, 0, 0);
    }
    const ComposeResult r = writeFrame();
    if (!r.ok) return r;
  }
  return {};
}

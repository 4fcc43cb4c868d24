#pragma once
// Frame composition for pictures and text images, and the frame files the frames go to.
//
// A frame file holds LED pictures back to back, no header, nothing between them: the red plane
// and then the green plane of one encoded region. Every picture is composed on a black canvas
// of board size (W × 16 by H × 16 pixels): a smaller picture is padded black, a larger one is
// cut at the board's edges, nothing is ever scaled. The region of a page (and, for layouts with
// an upper and a lower zone, of each zone) is copied to the canvas's top-left corner and encoded
// from there.
#include <QFile>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "boardfiles/bitplanes.h"
#include "platform/picturesize.h"

// How the frames of one build are cut and encoded.
struct BoardFrameFormat {
  int ModuleWidth = 0;   // W
  int ModuleHeight = 0;  // H
  // The divided display: every full-board frame goes to the division files instead, one frame
  // per division of DivisionHeights[n] module rows, stacked from the top of the board.
  bool Divided = false;
  std::vector<int> DivisionHeights;  // at most 4 entries, none negative
  bool SwapRedGreen = false;
  ScanOrder Order = ScanOrder::Rows;

  // Empty when every region of this format fits a plane slot; otherwise why not.
  QString Problem() const;
};

// The files a frame can go to.
enum class FrameTarget { Main, Lower, Division1, Division2, Division3, Division4 };

// The frame files of one build, open for writing until Close.
class FrameFileSet {
 public:
  static constexpr int kMaxDivisions = 4;

  // Creates, in this order, the main frame file `mainName`, in divided mode the division files
  // IMAGE000_1.OVL (always) to IMAGE000_<divisionCount>.OVL, and the lower-zone file
  // IMAGE001.OVL, each replacing a file of its name. False with *error when one cannot be made.
  bool Open(const QString& folder, const QString& mainName, bool divided, int divisionCount, QString* error);
  // Appends planeBytes bytes of the red plane and then of the green plane.
  bool Append(FrameTarget target, const uint8_t* red, const uint8_t* green, qint64 planeBytes);
  // Writes out, syncs and closes every file. False when any write since Open failed.
  bool Close();
  // Closes without caring about the content (the build is abandoned).
  void Abandon();
  QString Error() const { return error_; }

 private:
  QFile* fileOf(FrameTarget target);
  // Keeps the first failure: the file and the reason given (else the file's own error text).
  bool fail(const QFile& file, const QString& reason = QString());

  std::unique_ptr<QFile> main_, lower_;
  std::array<std::unique_ptr<QFile>, kMaxDivisions> divisions_;
  QString error_;
};

// The outcome of a composition. A file that is missing names the file for the file message
// (missingFile); a picture that is there but cannot be used names it in pictureFile, and
// pictureFault says why; any other failure leaves both empty and says why in error.
struct ComposeResult {
  bool ok = true;
  QString missingFile;
  QString error;
  QString pictureFile;
  PictureFault pictureFault;

  static ComposeResult Failure(const QString& why) {
    ComposeResult r;
    r.ok = false;
    r.error = why;
    return r;
  }
};

// Composes and appends the frames of rows, encoding into `planes` (red slot, then green slot).
class FrameComposer {
 public:
  FrameComposer(const BoardFrameFormat& format, FrameFileSet& files, std::span<uint8_t> planes);

  // One all-dark full frame: a picture whose file is missing.
  ComposeResult ComposeBlackFrame();
  // One full frame of the picture: a JPEG when the name ends in ".jpg" (any case), else a
  // Windows bitmap. Only the picture's top-left board area is read.
  ComposeResult ComposePictureFrames(const QString& picturePath);
  // The frames of a text image's bitmap: its layout (".rbc" beside it) gives the screen kind and
  // the side pane or lower zone. The bitmap is read once; every page is cut from it. Pages past
  // its width are black; a page count of 0 (or below) gives no page frames.
  ComposeResult ComposeTextImageFrames(const QString& bitmapPath, int pages);

  // True once a split layout (screen kind 4 or 5) was composed in divided mode: its frames went
  // to the main and lower-zone files, which the divided display does not play.
  bool SplitRowInDividedMode() const { return splitInDivided_; }

 private:
  ComposeResult writeFrame();
  ComposeResult encodeAndAppend(int firstRow, int heightModules, int planeHeightModules, FrameTarget target);
  void clearCanvas();

  BoardFrameFormat format_;
  FrameFileSet& files_;
  std::span<uint8_t> planes_;
  QImage canvas_;  // the work bitmap: board size, or as high as the divisions reach
  bool splitInDivided_ = false;
};

// Copies the part of the rectangle (sx, sy, w, h) of src that lies inside src to (dx, dy) of dst,
// clipped to dst; the rest of dst stays as it is. Both pictures are Format_RGB32.
void CopyPictureRegion(const QImage& src, int64_t sx, int64_t sy, int64_t w, int64_t h, QImage& dst, int64_t dx,
                       int64_t dy);

// The board data files built from a camera photo of 6000 x 4000 pixels (a 72 MB 24-bit bitmap,
// and a JPEG) on a board of 40 x 16 modules, in a temporary program folder: the time of a
// build and the peak memory of the process while the builds run (VmHWM, reset before them).
// For comparison, the same pictures read whole.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>

#include <memory>

#include "platform/bitmapfile.h"
#include "platform/jpegfile.h"
#include "pictureboard.h"
#include "shell/tformmain.h"
#include "support/picturewriter.h"

namespace {

constexpr int kPhotoWidth = 6000, kPhotoHeight = 4000, kBoardWidth = 40, kBoardHeight = 16;

// A kB figure of /proc/self/status.
double StatusKb(const char* key) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toDouble();
  return 0;
}

// Starts a new peak: the peak resident size becomes the current one.
void ResetPeak() {
  QFile refs("/proc/self/clear_refs");
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

void ReportMemory(benchmark::State& state, double before) {
  state.counters["rss_before_MB"] = before / 1024;
  state.counters["peak_MB"] = StatusKb("VmHWM:") / 1024;
  state.counters["peak_over_before_MB"] = (StatusKb("VmHWM:") - before) / 1024;
}

// The program folder with both photos, made once for every benchmark.
class PhotoFolder {
 public:
  PhotoFolder() {
    const QString images = folder_.images();
    const auto fill = [](int y, QRgb* row) {
      for (int x = 0; x < kPhotoWidth; ++x) {
        const unsigned v = (unsigned(x / 8) * 2654435761u) ^ (unsigned(y / 8) * 40503u);
        row[x] = qRgb(v & 0x100 ? 255 : 0, v & 0x200 ? 255 : 0, (x + y) & 0xFF);
      }
    };
    ok_ = picturewriter::WriteBitmap24(images + "photo.bmp", kPhotoWidth, kPhotoHeight, fill) &&
          picturewriter::WriteJpeg(images + "photo.jpg", kPhotoWidth, kPhotoHeight, fill);
  }
  bool ok() const { return ok_; }
  QString path(const QString& relative) const { return folder_.path(relative); }

 private:
  benchboard::ProgramFolder folder_;
  bool ok_ = false;
};

PhotoFolder& Folder() {
  static PhotoFolder folder;
  return folder;
}

void BuildFrom(benchmark::State& state, const char* picture) {
  if (!Folder().ok()) return state.SkipWithError("the photos could not be written");
  const benchboard::PictureBoard board = benchboard::MakePictureBoard(kBoardWidth, kBoardHeight, picture, "photo.sch");
  TFormMain* form = board.form.get();
  const QString& schedule = board.schedule;

  const double before = StatusKb("VmRSS:");
  ResetPeak();
  for (auto _ : state)
    if (!form->MakeBoardDataFiles(schedule)) return state.SkipWithError("the build failed");
  ReportMemory(state, before);
  state.counters["frame_bytes"] = double(QFileInfo(form->Folders.AppDir + form->Folders.SdMemoryDir + "/IMAGE000.OVL").size());
}

void BM_BoardFilesFromBitmapPhoto(benchmark::State& state) { BuildFrom(state, "photo.bmp"); }
BENCHMARK(BM_BoardFilesFromBitmapPhoto)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BoardFilesFromJpegPhoto(benchmark::State& state) { BuildFrom(state, "photo.jpg"); }
BENCHMARK(BM_BoardFilesFromJpegPhoto)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void ReadWhole(benchmark::State& state, bool jpeg) {
  if (!Folder().ok()) return state.SkipWithError("the photos could not be written");
  const QString path = Folder().path(jpeg ? "Data/Image/photo.jpg" : "Data/Image/photo.bmp");
  const double before = StatusKb("VmRSS:");
  ResetPeak();
  for (auto _ : state) {
    auto image = jpeg ? JpegFile::load(path) : BitmapFile::load(path);
    if (!image) return state.SkipWithError("the photo was not read");
    benchmark::DoNotOptimize(image);
  }
  ReportMemory(state, before);
}

void BM_WholeBitmapPhoto(benchmark::State& state) { ReadWhole(state, false); }
BENCHMARK(BM_WholeBitmapPhoto)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WholeJpegPhoto(benchmark::State& state) { ReadWhole(state, true); }
BENCHMARK(BM_WholeJpegPhoto)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

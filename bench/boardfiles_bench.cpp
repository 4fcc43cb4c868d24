// Building the board data files of a full schedule: 1024 rows of three-page text images on a
// board of 12 × 4 modules (3072 frames of 3072 bytes), in a temporary program folder; and one
// frame of the largest board (40 × 16 modules) through the bit-plane encoder, beside the same
// picture read pixel by pixel through QImage::pixel, the way the encoder would be written plainly.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <random>
#include <vector>

#include "boardfiles/bitplanes.h"
#include "platform/bitmapfile.h"
#include "schedule/schedulefile.h"
#include "shell/tformmain.h"
#include "textimage/textimagelayout.h"

namespace {

constexpr int kRows = 1024, kPages = 3, kWidth = 12, kHeight = 4;

QImage Noise(int width, int height, unsigned seed) {
  std::mt19937 rng(seed);
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned v = rng();
      image.setPixel(x, y, qRgb(v & 1 ? 255 : 0, v & 2 ? 255 : 0, 0));
    }
  return image;
}

void BM_MakeBoardDataFiles(benchmark::State& state) {
  QTemporaryDir dir;
  qputenv("ORVELKAM_HOME", (dir.path() + "/").toUtf8());
  auto form = std::make_unique<TFormMain>();
  form->Settings.Main.ModuleWidth = kWidth;
  form->Settings.Main.ModuleHeight = kHeight;
  form->Settings.Main.DivisionHeight = 1;
  form->Settings.Main.PacketKind = 1;
  form->Settings.Main.FormWidth = 2;
  form->Settings.Main.Direct = 1;
  const QString textDir = form->Folders.AppDir + form->Folders.TextDir + "/";

  // Sixteen different text images, each used by 64 rows.
  std::vector<ScheduleRow> rows(kRows);
  for (int i = 0; i < 16; ++i) {
    const QString name = QString("text%1").arg(i);
    BitmapFile::save(textDir + name + ".bzp", Noise(kPages * kWidth * 16, kHeight * 16, unsigned(i)));
    TextImageLayout layout;
    layout.Pages = kPages;
    WriteTextImageLayout(textDir + name + ".rbc", layout);
  }
  for (int r = 0; r < kRows; ++r) {
    rows[size_t(r)].ContentKind = 0;
    rows[size_t(r)].setContentNameBytes(QString("text%1.lag").arg(r % 16).toLatin1());
    rows[size_t(r)].StartFrame = r * kPages;
    rows[size_t(r)].Zones[0] = {3, 5, kPages, 20, 4};
  }
  const QString schedule = form->Folders.AppDir + form->Folders.SchDir + "/bench.sch";
  WriteScheduleFile(schedule, rows);

  for (auto _ : state) {
    if (!form->MakeBoardDataFiles(schedule)) state.SkipWithError("the build failed");
  }
  const QFileInfo frames(form->Folders.AppDir + form->Folders.SdMemoryDir + "/IMAGE000.OVL");
  state.counters["frame_bytes"] = double(frames.size());
  state.SetBytesProcessed(state.iterations() * frames.size());
  form.reset();
}
BENCHMARK(BM_MakeBoardDataFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// args: the picture's format (0 RGB888, 1 RGB32) and the scan order (0 rows, 1 columns).
constexpr int kLargestWidth = 40, kLargestHeight = 16;
QImage LargestBoardPicture(const benchmark::State& state) {
  return Noise(kLargestWidth * 16, kLargestHeight * 16, 7)
      .convertToFormat(state.range(0) == 0 ? QImage::Format_RGB888 : QImage::Format_RGB32);
}
ScanOrder OrderOf(const benchmark::State& state) { return state.range(1) == 0 ? ScanOrder::Rows : ScanOrder::Columns; }

void BM_ImageToBitPlanes(benchmark::State& state) {
  const QImage picture = LargestBoardPicture(state);
  PlaneBufferArray planes{};
  for (auto _ : state) {
    if (!ImageToBitPlanes(picture, 0, 0, kLargestWidth, kLargestHeight, false, OrderOf(state), planes))
      return state.SkipWithError("the encoder refused the board");
    benchmark::DoNotOptimize(planes.data());
  }
}
BENCHMARK(BM_ImageToBitPlanes)->ArgNames({"rgb32", "columns"})->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The same frame's elements lit or dark through QImage::pixel, in the same order.
void BM_PixelReads(benchmark::State& state) {
  const QImage picture = LargestBoardPicture(state);
  const bool rows = OrderOf(state) == ScanOrder::Rows;
  const int w = kLargestWidth * 16, h = kLargestHeight * 16;
  for (auto _ : state) {
    int lit = 0;
    for (int a = 0; a < (rows ? h : w); ++a)
      for (int b = 0; b < (rows ? w : h); ++b) {
        const QRgb c = rows ? picture.pixel(b, a) : picture.pixel(a, b);
        lit += (qRed(c) >= 150) + (qGreen(c) >= 150);
      }
    benchmark::DoNotOptimize(lit);
  }
}
BENCHMARK(BM_PixelReads)->ArgNames({"rgb32", "columns"})->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

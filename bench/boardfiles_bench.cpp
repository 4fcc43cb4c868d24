// Building the board data files of a full schedule: 1024 rows of three-page text images on a
// board of 12 × 4 modules (3072 frames of 3072 bytes), in a temporary program folder.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <random>
#include <vector>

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

}  // namespace

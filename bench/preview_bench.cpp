// One preview step with painting: a picture item on a board of 40 × 16 modules (640 × 256
// LEDs at one pixel per LED) and on a small board of 6 × 2 modules (two pixels per LED); and
// one page of a small-board text made in a tick (cut from the rich text, drawn, captured and put
// through the bit planes) on the same two boards.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

#include "platform/richtextfile.h"
#include "preview/ledpainter.h"
#include "preview/previewtimer.h"
#include "preview/tformpreview.h"
#include "shell/tformmain.h"
#include "textimage/textimagelayout.h"

namespace {

// The board of the benchmark's arguments (width, height in modules), row scan, speed 2.
void SetUpBoard(TFormMain& main, const benchmark::State& state) {
  main.Settings.Main.ModuleWidth = int(state.range(0));
  main.Settings.Main.ModuleHeight = int(state.range(1));
  main.Settings.Main.Direct = 1;
  main.Settings.Bright.EffectSpeed = 2;
}

void BM_StepFrame(benchmark::State& state) {
  QTemporaryDir dir;
  qputenv("ORVELKAM_HOME", dir.path().toUtf8());
  VirtualClock clock;
  TFormMain main;
  SetUpBoard(main, state);
  QDir().mkpath(main.Folders.AppDir + main.Folders.ImageDir);
  QImage picture(int(state.range(0)) * 16, int(state.range(1)) * 16, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb((x ^ y) & 1 ? 255 : 0, x & 2 ? 255 : 0, 0));
  picture.save(main.Folders.AppDir + main.Folders.ImageDir + "/p.bmp", "BMP");
  TFormPreview preview(main, nullptr);
  ScheduleRow row;
  row.ContentKind = 3;
  row.setContentNameBytes("p.bmp");
  row.Zones[0].Effect = 6;  // Blink: 81 steps before the hold
  row.Zones[0].StayTime = 1;
  row.Zones[0].Pages = 1;
  preview.SetItemParams(1, row);
  preview.ShowItem(1, 0, 0);
  for (auto _ : state) {
    preview.ZoneProgress[0] = 1;
    preview.StepFrame();
    benchmark::DoNotOptimize(preview.PaintBox->Picture.constBits());
  }
}
BENCHMARK(BM_StepFrame)->Args({40, 16})->Args({6, 2})->Unit(benchmark::kMicrosecond);

// The frame painter alone on the 40 × 16 board, every LED lit.
void BM_BitPlanesToImage(benchmark::State& state) {
  std::vector<uint8_t> planes(kPlaneBufferBytes, 0xA5);
  for (auto _ : state) {
    QImage image = BitPlanesToImage(planes, 40, 16, 3, 40, 16, ScanOrder::Rows);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_BitPlanesToImage)->Unit(benchmark::kMicrosecond);

void BM_SmallTextPage(benchmark::State& state) {
  QTemporaryDir dir;
  qputenv("ORVELKAM_HOME", dir.path().toUtf8());
  VirtualClock clock;
  TFormMain main;
  SetUpBoard(main, state);
  const QString base = main.Folders.AppDir + main.Folders.TextDir + "/news";
  QDir().mkpath(main.Folders.AppDir + main.Folders.TextDir);
  QTextDocument text;
  QTextCharFormat format;
  format.setForeground(QColor(255, 0, 0));
  format.setFontFamilies({QStringLiteral("굴림")});
  format.setFontPointSize(9);
  QTextCursor(&text).insertText(QString("0123456789 abcdefghij 한글 텍스트 ").repeated(40), format);
  RichTextFile::save(base + ".sml", text);
  QFile bitmap(base + ".bzp");
  bitmap.open(QIODevice::WriteOnly);
  bitmap.write("BM");
  bitmap.close();
  WriteTextImageLayout(base + ".rbc", DefaultTextImageLayout(false, false, 0, 0));

  TFormPreview preview(main, nullptr);
  ScheduleRow row;
  row.ContentKind = 2;
  row.setContentNameBytes("news.sml");
  row.Zones[0].Pages = 1;
  row.Zones[1].Pages = 3;
  preview.SetItemParams(1, row);
  preview.ShowItem(1, 0, 0);
  const int width = preview.PageWidth / (int64_t(state.range(0)) * state.range(1) <= 32 ? 2 : 1);
  for (auto _ : state) {
    preview.PageIndex = 0;
    preview.ZoneProgress[0] = width;
    preview.StepFrame();
    benchmark::DoNotOptimize(preview.StageImage.constBits());
  }
}
BENCHMARK(BM_SmallTextPage)->Args({40, 16})->Args({6, 2})->Unit(benchmark::kMillisecond);

}  // namespace

// One page of a small-board text made in a tick (cut from the rich text, drawn, captured and
// put through the bit planes), on a board of 40 × 16 modules and on one of 6 × 2.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/richtextfile.h"
#include "preview/previewtimer.h"
#include "preview/tformpreview.h"
#include "shell/tformmain.h"
#include "textimage/textimagelayout.h"

namespace {

// Builds one text row from three files under a temporary home (".sml" rich text, a stub ".bzp" and
// a default ".rbc" layout), then times frame steps of its first page; range(0) and range(1) are
// the board's width and height in modules.
void BM_SmallTextPage(benchmark::State& state) {
  QTemporaryDir dir;
  qputenv("ORVELKAM_HOME", dir.path().toUtf8());
  VirtualClock clock;
  TFormMain main;
  main.Settings.Main.ModuleWidth = int(state.range(0));
  main.Settings.Main.ModuleHeight = int(state.range(1));
  main.Settings.Main.Direct = 1;
  main.Settings.Bright.EffectSpeed = 2;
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
  // For 6 × 2 the product is 12, which is at most 32, so width is half of PageWidth; for 40 × 16
  // the product is 640, so width is all of PageWidth. The int64_t cast keeps the product from
  // overflowing int.
  const int width = preview.PageWidth / (int64_t(state.range(0)) * state.range(1) <= 32 ? 2 : 1);
  for (auto _ : state) {
    // Both are set again before every step, so each iteration starts from the same page and zone
    // position.
    preview.PageIndex = 0;
    preview.ZoneProgress[0] = width;
    preview.StepFrame();
    // Keeps the compiler from dropping the drawn stage image as unused.
    benchmark::DoNotOptimize(preview.StageImage.constBits());
  }
}
BENCHMARK(BM_SmallTextPage)->Args({40, 16})->Args({6, 2})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt reads the platform name when QApplication is constructed, so it must be set first;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Runs after QApplication, which has already taken its own arguments from argc and argv.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}

// The bitmap of a text image of three panes and three pages on a board of 12 × 4 modules,
// rendered from its pane files and saved beside them, as the schedule loader and the import
// render it.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "pictureboard.h"
#include "support/panefile.h"
#include "shell/tformmain.h"
#include "textimage/textimagelayout.h"
#include "textimage/tformtextimage.h"

namespace {

void BM_RenderThreePanesThreePages(benchmark::State& state) {
  const benchboard::ProgramFolder folder;
  TFormMain form;
  form.Settings.Main.ModuleWidth = 12;
  form.Settings.Main.ModuleHeight = 4;
  const QString text = form.Folders.AppDir + form.Folders.TextDir + "/";
  QDir().mkpath(text);
  TextImageLayout layout;
  layout.ScreenKind = 3;
  layout.Pages = 3;
  layout.PaneCount = 3;
  layout.SideWidth = 4;
  layout.setPaneColour(1, 0x00FF00);  // colour values: red | green << 8 | blue << 16
  layout.setPaneColour(3, 0x0000FF);
  const bool written =
      WriteTextImageLayout(text + "t.rbc", layout) &&
      testenv::WritePaneFile(text + "t.lag", QStringLiteral("오늘의 안내 말씀 한글 LED 전광판"), qRgb(255, 255, 0), 24) &&
      testenv::WritePaneFile(text + "t.lag2", QStringLiteral("가운데 창"), qRgb(255, 255, 0), 12) &&
      testenv::WritePaneFile(text + "t.lag3", QStringLiteral("오른쪽 창"), qRgb(0, 255, 0), 9);
  if (!written) return state.SkipWithError("the text image could not be written");
  for (auto _ : state) {
    QString error;
    if (!RenderTextImageFile(text + "t.lag", nullptr, &error)) return state.SkipWithError(qPrintable(error));
  }
  state.counters["bitmap_bytes"] = double(QFileInfo(text + "t.bzp").size());
}
BENCHMARK(BM_RenderThreePanesThreePages)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

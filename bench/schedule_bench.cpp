// Loading a full schedule (1024 text-image rows whose bitmaps are present) into the main
// window's grid.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "schedule/schedulerow.h"
#include "shell/tformmain.h"
#include "textimage/textimagelayout.h"

namespace {

// If the file cannot be opened, nothing is written and nothing is reported.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

void BM_LoadScheduleFile1024(benchmark::State& state) {
  QTemporaryDir dir;
  const QString home = dir.path() + "/";
  qputenv("ORVELKAM_HOME", home.toUtf8());
  // Written before the form is created, so the form picks up English.
  writeFile(home + "orvelkam.ini", "[Main]\r\nLang=english\r\n");
  TFormMain form;
  form.FormCreate();
  // Stopped so that the boot timer cannot fire during the measured loads.
  form.BootTimer->stop();

  TextImageLayout layout;
  layout.Pages = 2;
  layout.PaneCount = 1;
  QByteArray schedule;
  for (int i = 0; i < 1024; ++i) {
    const QString name = QStringLiteral("t%1").arg(i);
    // Each row gets its text, layout and bitmap files, so every row's bitmap is present.
    writeFile(home + "Data/Text/" + name + ".lag", "{\\rtf1 x}");
    writeFile(home + "Data/Text/" + name + ".rbc", layout.toBytes());
    writeFile(home + "Data/Text/" + name + ".bzp", "BM");
    ScheduleRow r;
    r.RowNumber = i + 1;
    r.SendFlag = 1;
    r.setContentNameBytes((name + ".lag").toLatin1());
    r.Zones[0].Direction = 23;
    r.Zones[0].Speed = 20;
    r.Zones[0].StayTime = 2;
    schedule += r.toBytes();
  }
  const QString path = home + "Data/Sch/full.sch";
  writeFile(path, schedule);
  form.Settings.User.LimitSchCnt = 5000;  // no warning box in the measured load

  for (auto _ : state) {
    // Clearing the grid with BNewClick is left out of the timing; the save prompt is skipped again
    // before each clear.
    state.PauseTiming();
    form.Run.SkipSavePrompt = 1;
    form.BNewClick();
    state.ResumeTiming();
    const bool ok = form.LoadScheduleFile(path);
    benchmark::DoNotOptimize(ok);
    // 2048 pages is 1024 rows of two pages each; the grid must hold 1025 rows.
    if (!ok || form.StringGrid->rowCount() != 1025 || form.Run.SchedulePageTotal != 2048)
      state.SkipWithError("the schedule did not load whole");
  }
  // Closes the window without a prompt at the end.
  form.CloseWithoutAsking();
}
BENCHMARK(BM_LoadScheduleFile1024)->Unit(benchmark::kMillisecond);

}  // namespace

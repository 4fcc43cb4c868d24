// An upload over a serial line: 200 KB of frame file to a board on a pseudo-terminal that
// answers at the pace of a 115200 bit/s line. Reports the upload's time against the time its
// bytes need on the wire, and the worst lateness of a 5 ms timer while it runs (how long the
// window can go without handling its events).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "boardfiles/boardschedulebuild.h"
#include "platform/atomicfile.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"
#include "support/boardemulator.h"
#include "upload/uploadengine.h"

namespace {

constexpr int kBaud = 115200;
constexpr int kFrameBytes = 200 * 1024;

void BM_UploadOverSerialLine(benchmark::State& state) {
  QTemporaryDir dir;
  qputenv("ORVELKAM_HOME", (dir.path() + "/").toUtf8());
  testenv::PtyPair pty;
  QString error;
  if (!pty.start(&error)) {
    state.SkipWithError(qPrintable(error));
    return;
  }
  auto form = std::make_unique<TFormMain>();
  auto& m = form->Settings.Main;
  auto& u = form->Settings.User;
  m.ModuleWidth = 1;
  m.ModuleHeight = 1;
  m.PacketKind = 1;
  m.ComKind = 0;
  u.CommWaitingTime = 3000;
  u.FlagPacketLogView = 0;
  form->Schedule.ScheduleTable[0].ContentKind = 3;
  form->Schedule.ScheduleRowCount = 1;
  BuildScheduleTable(*form);
  AtomicFile::write(form->Folders.AppDir + form->Folders.SdMemoryDir + "/IMAGE000.OVL", QByteArray(kFrameBytes, '\x5A'));

  testenv::BoardEmulator board(form->Link.FrameOptions());
  if (!board.openSerial(pty.boardEnd()) ||
      !form->OpenLink(false, pty.programEnd(), 6, 0, 0, QString(), 0, false, QString())) {
    state.SkipWithError("the pseudo-terminal did not open");
    return;
  }
  board.setLineRate(kBaud);
  int boxes = 0;
  SetMessageBoxResponder([&boxes](const MessageBoxRequest&) {
    ++boxes;
    return int(MessageYes);
  });

  // A 5 ms timer: how late it fires is how long the event loop was kept from running.
  QElapsedTimer clock;
  qint64 last = 0, worstLateness = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    worstLateness = std::max(worstLateness, now - last - 5);
    last = now;
  });

  double ratio = 0, elapsedMs = 0, wireMs = 0;
  for (auto _ : state) {
    board.clearFrames();
    const double busyBefore = board.lineBusyMs();
    clock.start();
    last = 0;
    tick.start(5);
    QElapsedTimer run;
    run.start();
    const UploadResult r = SendBoardDataFiles(*form, false, 1, 0, 0, "Bench.sch");
    elapsedMs = run.nsecsElapsed() / 1e6;
    tick.stop();
    wireMs = board.lineBusyMs() - busyBefore;
    if (r.outcome != UploadOutcome::Done || !r.confirmed) state.SkipWithError("the upload failed");
    ratio = elapsedMs / wireMs;
    state.SetIterationTime(elapsedMs / 1000);
  }
  state.counters["wire_ms"] = wireMs;
  state.counters["elapsed_ms"] = elapsedMs;
  state.counters["ratio_pct"] = ratio * 100;
  state.counters["worst_timer_lateness_ms"] = double(worstLateness);
  state.counters["boxes"] = boxes;
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
  SetMessageBoxResponder({});
  form->CloseLink(false);
  form.reset();
}
BENCHMARK(BM_UploadOverSerialLine)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

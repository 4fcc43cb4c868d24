// The program's first start in a new program folder: the main window made, its start-up
// steps run (the folder tree and the settings file written) and the window shown.
#include <benchmark/benchmark.h>

#include <memory>

#include "pictureboard.h"
#include "platform/tick.h"
#include "shell/messageform.h"
#include "shell/tformmain.h"

namespace {

// Each run in a new program folder: the folder tree and the settings file are made.
void BM_FirstStartToAShownWindow(benchmark::State& state) {
  int boxes = 0;
  SetMessageBoxResponder([&boxes](const MessageBoxRequest&) {
    ++boxes;
    return static_cast<int>(MessageYes);
  });
  for (auto _ : state) {
    state.PauseTiming();
    auto folder = std::make_unique<benchboard::ProgramFolder>();
    state.ResumeTiming();
    auto form = std::make_unique<TFormMain>();
    form->FormCreate();
    form->show();
    ProcessMessages();
    state.PauseTiming();
    form.reset();
    folder.reset();
    state.ResumeTiming();
  }
  SetMessageBoxResponder(nullptr);
  state.counters["boxes"] = boxes;
}
BENCHMARK(BM_FirstStartToAShownWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

// The transition effects on the largest board, 40 × 16 modules (640 × 256 LEDs, one pixel per
// LED): the cost of one tick (the effect drawn, then the board picture painted as the paint box
// paints it) for every effect, and a whole play through all of them at a 16 ms tick.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <ctime>
#include <vector>

#include "preview/effects.h"

namespace {

constexpr int kModulesW = 40, kModulesH = 16, kW = kModulesW * 16, kH = kModulesH * 16;
constexpr double kTickMs = 16.0;

QImage LedPicture(uint32_t seed) {
  static constexpr QRgb kColours[4] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00};
  QImage image(kW, kH, QImage::Format_RGB32);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) image.setPixel(x, y, kColours[(x * 7 + y * 13 + seed * (x ^ y)) & 3]);
  return image;
}

struct Transition {
  const char* Name;
  int Effect, Direction, Steps;
};

// Every effect with its directions of different cost, for as many steps as it plays.
const std::vector<Transition>& Transitions() {
  static const std::vector<Transition> all = {
      {"NoEffect ClearNone", 0, 24, 2},  {"Shift Up", 2, 1, kH},         {"Shift Left", 2, 3, kW},
      {"Shift Right", 2, 4, kW},         {"Shift ClearDown", 2, 6, kH},  {"Cover Left", 10, 3, kW},
      {"Cover Down", 10, 2, kH},         {"Wipe Up", 3, 1, kH},          {"Wipe Right", 3, 4, kW},
      {"Blind Up", 4, 1, 17},            {"Blind Left", 4, 3, 17},       {"Curtain HoriSide", 5, 9, kW / 2},
      {"Curtain VertCenter", 5, 12, kH / 2}, {"Blink NoDir", 6, 0, 81},  {"Blink Reverse", 6, 15, 81},
      {"Blink Red", 6, 16, 81},          {"Equalizer", 7, 0, 100},       {"Zoom In", 11, 13, kH / 2},
      {"Zoom Out", 11, 14, kH / 2},      {"Scroll (plain copy)", 8, 18, 2},
  };
  return all;
}

struct Stage {
  QImage source = LedPicture(1);
  QImage board = LedPicture(2);
  QImage screen{kW, kH, QImage::Format_RGB32};  // where the paint box paints the board
  std::vector<int32_t> levels = std::vector<int32_t>(2 * kModulesW);
  std::vector<uint8_t> flags = std::vector<uint8_t>(2 * kModulesW, 0);
  EffectFrame frame;

  Stage() {
    frame.ItemKind = 3;
    frame.ModuleWidth = kModulesW;
    frame.ModuleHeight = kModulesH;
    for (size_t k = 0; k < levels.size(); ++k) levels[k] = int32_t(k % 24);
  }
  // One painted frame: the effect at step p, then the paint.
  void tick(const Transition& t, int p) {
    frame.Effect[0] = int8_t(t.Effect);
    frame.Direction[0] = int8_t(t.Direction);
    frame.Progress[0] = p;
    DrawEffectFrame(source, board, kW, kH, p, frame, levels, flags);
    QPainter painter(&screen);
    painter.drawImage(0, 0, board);
  }
};

double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// One tick of one transition, cycling through its steps.
void BM_EffectTick(benchmark::State& state) {
  const Transition& t = Transitions()[size_t(state.range(0))];
  state.SetLabel(t.Name);
  Stage stage;
  int p = 0;
  const double start = CpuMs();
  for (auto _ : state) {
    p = p % t.Steps + 1;
    stage.tick(t, p);
    benchmark::DoNotOptimize(stage.screen.constBits());
  }
  // Process CPU time per tick as a percentage of the 16 ms tick.
  state.counters["core_percent_at_16ms"] = 100 * (CpuMs() - start) / double(state.iterations()) / kTickMs;
}
// Process CPU time: the painter may scale on helper threads.
BENCHMARK(BM_EffectTick)->DenseRange(0, 19)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// Every transition played through from its first step to its last, one tick per step: the
// painted frames per second the ticks allow, the share of one core they take at a 16 ms tick
// and the dearest single tick.
void BM_PlayEveryEffectAt16ms(benchmark::State& state) {
  Stage stage;
  double worstMs = 0, cpuMs = 0;
  int64_t ticks = 0;
  for (auto _ : state) {
    for (const Transition& t : Transitions()) {
      for (int p = 1; p <= t.Steps; ++p) {
        const double before = CpuMs();
        stage.tick(t, p);
        const double spent = CpuMs() - before;
        worstMs = std::max(worstMs, spent);
        cpuMs += spent;
        ++ticks;
      }
    }
    benchmark::DoNotOptimize(stage.screen.constBits());
  }
  const double perTick = cpuMs / double(ticks);
  state.counters["ticks"] = double(ticks);
  state.counters["ms_per_tick"] = perTick;
  state.counters["worst_tick_ms"] = worstMs;
  state.counters["fps_possible"] = 1e3 / perTick;
  state.counters["painted_fps_at_16ms"] = 1e3 / std::max(kTickMs, perTick);
  state.counters["core_percent_at_16ms"] = 100 * perTick / kTickMs;
}
BENCHMARK(BM_PlayEveryEffectAt16ms)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

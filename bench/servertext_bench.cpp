// The server data file's text conversion on large files: runs of page fills, slashes and line
// breaks, and random text, converted for a 6 x 2 board (pages of 24 bytes).
#include <benchmark/benchmark.h>

#include <limits>
#include <random>

#include "messages/textmessage.h"
#include "servertext/serverconvert.h"

namespace {

constexpr int kPage = 24;

QByteArray Repeated(const QByteArray& unit, int64_t bytes) {
  QByteArray out;
  out.reserve(bytes);
  while (out.size() + unit.size() <= bytes) out += unit;
  return out;
}

// Random bytes without zeros (the file is read up to its first zero byte).
QByteArray RandomText(int64_t bytes) {
  std::mt19937 rng(46);
  QByteArray out(bytes, '\0');
  for (char& c : out) c = static_cast<char>(1 + rng() % 255);
  return out;
}

// Random text of the bytes the conversion looks at.
QByteArray RandomSequences(int64_t bytes) {
  static const char alphabet[] = "//NnRrGgYyA|\r\n \xB0\xA1";
  std::mt19937 rng(47);
  QByteArray out(bytes, '\0');
  for (char& c : out) c = alphabet[rng() % (sizeof alphabet - 1)];
  return out;
}

// range(0): the text's size; range(1): 1 to stop at the length one message frame can carry, as
// the program converts, 0 to convert the whole text whatever its length.
void Convert(benchmark::State& state, const QByteArray& text) {
  const int maxCount = state.range(1) ? textmsg::MaxMessageCount(false) : std::numeric_limits<int>::max();
  for (auto _ : state) {
    servertext::ConvertedText out = servertext::ConvertServerText(text, kPage, maxCount);
    benchmark::DoNotOptimize(out.data.data());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_PageFills(benchmark::State& state) { Convert(state, Repeated("/N", state.range(0))); }
void BM_PageFillsAndTabs(benchmark::State& state) { Convert(state, Repeated("/N\t", state.range(0))); }
void BM_Slashes(benchmark::State& state) { Convert(state, Repeated("//", state.range(0))); }
void BM_LineBreaks(benchmark::State& state) { Convert(state, Repeated("\r\n", state.range(0))); }
void BM_RandomText(benchmark::State& state) { Convert(state, RandomText(state.range(0))); }
void BM_RandomSequences(benchmark::State& state) { Convert(state, RandomSequences(state.range(0))); }

#define SIZES ->ArgsProduct({{16 << 10, 64 << 10, 256 << 10}, {0, 1}})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_PageFills) SIZES;
BENCHMARK(BM_PageFillsAndTabs) SIZES;
BENCHMARK(BM_Slashes) SIZES;
BENCHMARK(BM_LineBreaks) SIZES;
BENCHMARK(BM_RandomText) SIZES;
BENCHMARK(BM_RandomSequences) SIZES;

}  // namespace

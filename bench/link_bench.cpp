// Throughput of building frames and of parsing replies.
#include <benchmark/benchmark.h>

#include <random>

#include "link/commands.h"
#include "link/frame.h"
#include "link/replyparser.h"

namespace {

// Counts the replies the parser completes, so the parse benchmark can check that none were lost;
// CRC results are ignored.
struct NullSink : ReplySink {
  int frames = 0;
  void CrcChecked(bool) override {}
  void FrameComplete(const CompletedReply&) override { ++frames; }
};

// Seeded with 5 on every call, so every call of the same length returns the same bytes, each the
// low byte of one generator draw.
QByteArray RandomBytes(int n) {
  std::mt19937 rng(5);
  QByteArray b(n, '\0');
  for (char& c : b) c = static_cast<char>(rng());
  return b;
}

// Bit 0 of the argument sets ProtocolKind, bit 1 Crc and bit 2 Dle: 3 is ProtocolKind 1 with Crc,
// 6 is Crc with Dle.
frame::Options OptionsOf(int64_t bits) {
  frame::Options o;
  o.ProtocolKind = bits & 1;
  o.Crc = bits & 2;
  o.Dle = bits & 4;
  return o;
}

void BM_BuildFileBlockFrame(benchmark::State& state) {
  const frame::Options o = OptionsOf(state.range(0));
  const QByteArray block = RandomBytes(o.blockSize());
  int packet = 0;
  for (auto _ : state) {
    // The packet counter goes in twice: its low byte, which wraps after 255, and the whole count.
    QByteArray f = frame::FileBlockFrame(o, 1, CmdFrameFileBlock, 0, packet & 0xFF, packet, block);
    benchmark::DoNotOptimize(f.data());
    ++packet;
  }
  // Each frame counts as one block plus 12 bytes.
  state.SetBytesProcessed(state.iterations() * (o.blockSize() + 12));
}
BENCHMARK(BM_BuildFileBlockFrame)->Arg(0)->Arg(2)->Arg(3);

void BM_BuildStuffedMessage(benchmark::State& state) {
  // 6 sets Crc and Dle.
  frame::Options o = OptionsOf(6);
  const QByteArray colours = RandomBytes(400), data = RandomBytes(400);
  std::array<uint8_t, 11> header{};
  for (auto _ : state) {
    QByteArray f = frame::MessageFrame(o, 1, CmdNormalMessage, header, colours, data);
    benchmark::DoNotOptimize(f.data());
  }
  // 811 is 400 colour bytes, 400 data bytes and the 11 header bytes.
  state.SetBytesProcessed(state.iterations() * 811);
}
BENCHMARK(BM_BuildStuffedMessage);

// Parses a stream of replies: range(0) selects the options, range(1) the data size.
void BM_ParseReplies(benchmark::State& state) {
  const frame::Options o = OptionsOf(state.range(0));
  const int size = static_cast<int>(state.range(1));
  const uint8_t cmd = o.Dle ? CmdSetClock : CmdStatusQuery;  // stuffed replies with the DLE option
  QByteArray stream;
  // Sixty-four replies in one stream; they all carry the same payload, since RandomBytes always
  // starts from seed 5.
  for (int i = 0; i < 64; ++i) stream += frame::Build(o, 1, cmd, RandomBytes(size), o.Dle);
  // The parser state is kept from one iteration to the next, so each Feed picks up where the last
  // stream ended.
  ReplyState record;
  NullSink sink;
  for (auto _ : state) {
    replyparser::Feed(record, o, reinterpret_cast<const uint8_t*>(stream.constData()), stream.size(), sink);
  }
  // Every pass must complete all 64 replies.
  if (sink.frames != 64 * static_cast<int>(state.iterations())) state.SkipWithError("frames were lost");
  state.SetBytesProcessed(state.iterations() * stream.size());
  // kIsRate with kInvert reports the time per parsed byte.
  state.counters["ns_per_byte"] = benchmark::Counter(static_cast<double>(state.iterations() * stream.size()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Five option sets, each with four data sizes.
BENCHMARK(BM_ParseReplies)->ArgsProduct({{0, 1, 2, 3, 6}, {1, 14, 196, 1000}});

}  // namespace

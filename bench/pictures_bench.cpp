// How long a small file that declares an oversized picture takes to be refused.
#include <benchmark/benchmark.h>

#include "platform/bitmapfile.h"
#include "platform/jpegfile.h"
#include "support/picturefixtures.h"

namespace {

void RefuseBitmap(benchmark::State& state, const QByteArray& bytes) {
  for (auto _ : state) {
    auto image = BitmapFile::decode(bytes);
    if (image) state.SkipWithError("the picture was read");
    benchmark::DoNotOptimize(image);
  }
}

void OneBitBitmap2304x14194(benchmark::State& state) {
  RefuseBitmap(state, picturefixtures::OneBitBitmap2304x14194());
}
BENCHMARK(OneBitBitmap2304x14194);

void Rle8Bitmap4x54088(benchmark::State& state) {
  RefuseBitmap(state, picturefixtures::Rle8Bitmap(4, 54088, QByteArray::fromHex("04010001")));
}
BENCHMARK(Rle8Bitmap4x54088);

void CmykJpeg2048x29955(benchmark::State& state) {
  const QByteArray bytes = picturefixtures::CmykJpeg2048x29955();
  for (auto _ : state) {
    auto image = JpegFile::decode(bytes);
    if (image) state.SkipWithError("the picture was read");
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(CmykJpeg2048x29955);

}  // namespace

BENCHMARK_MAIN();

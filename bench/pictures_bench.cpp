// How long a small file that declares an oversized picture takes to be refused.
#include <benchmark/benchmark.h>

#include "platform/bitmapfile.h"
#include "platform/jpegfile.h"
#include "support/picturefixtures.h"

namespace {

// Decodes the same bytes in every iteration; a run fails if any decode returns a picture.
void RefuseBitmap(benchmark::State& state, const QByteArray& bytes) {
  for (auto _ : state) {
    auto image = BitmapFile::decode(bytes);
    if (image) state.SkipWithError("the picture was read");
    benchmark::DoNotOptimize(image);
  }
}

// A 1-bit bitmap whose header declares 2304 × 14194 pixels.
void OneBitBitmap2304x14194(benchmark::State& state) {
  RefuseBitmap(state, picturefixtures::OneBitCoreBitmap(2304, 14194));
}
BENCHMARK(OneBitBitmap2304x14194);

// A 1-bit bitmap that declares 9000 × 8000 pixels.
void OneBitBitmap9000x8000(benchmark::State& state) {
  RefuseBitmap(state, picturefixtures::OneBitCoreBitmap(9000, 8000));
}
BENCHMARK(OneBitBitmap9000x8000);

void Rle8Bitmap4x54088(benchmark::State& state) {
  // An RLE8 bitmap that declares 4 × 54088 pixels and holds the given run bytes.
  RefuseBitmap(state, picturefixtures::Rle8Bitmap(4, 54088, QByteArray::fromHex("04010001")));
}
BENCHMARK(Rle8Bitmap4x54088);

// Does the same for JPEG: every decode must fail.
void RefuseJpeg(benchmark::State& state, const QByteArray& bytes) {
  for (auto _ : state) {
    auto image = JpegFile::decode(bytes);
    if (image) state.SkipWithError("the picture was read");
    benchmark::DoNotOptimize(image);
  }
}

// Only a CMYK JPEG header that declares 2048 × 29955 pixels.
void CmykJpeg2048x29955(benchmark::State& state) { RefuseJpeg(state, picturefixtures::CmykJpegHeader(2048, 29955)); }
BENCHMARK(CmykJpeg2048x29955);

void CmykJpeg8001x8000(benchmark::State& state) { RefuseJpeg(state, picturefixtures::CmykJpegHeader(8001, 8000)); }
BENCHMARK(CmykJpeg8001x8000);

}  // namespace

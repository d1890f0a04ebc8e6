// The shadow mask fill and the span rasteriser on mask-sized triangles.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tw3dlib/shadow/shadow_mask.h"
#include "tw3dlib/shadow/span_raster.h"

namespace {

// A triangle over most of the 128 x 64 mask, walked and filled.
void BM_MaskTriangle(benchmark::State& state) {
  // One bit a pixel: 128 x 64 / 8 = 1,024 bytes.
  std::array<std::uint8_t, 1024> mask{};
  for (auto _ : state) {
    // Positions and steps are 16.16 fixed point: this edge starts at x 10 and moves 100 columns
    // over 58 rows. Both edges must be walked before FillSpans.
    TW3DShadowMask::WalkEdge(2, 60, 10 << 16, (100 << 16) / 58);
    TW3DShadowMask::WalkEdge(60, 2, 5 << 16, (5 << 16) / 58);
    TW3DShadowMask::FillSpans(mask.data(), 32, 0);
    benchmark::DoNotOptimize(mask.data());
  }
}
BENCHMARK(BM_MaskTriangle);

void BM_SpanTriangle(benchmark::State& state) {
  std::vector<std::uint16_t> pixels(64 * 64);
  std::vector<std::uint8_t> source(64 * 64, 0xA0);
  TW3DSpanTarget target;
  // The target only points at the two vectors, so they must not be resized while the raster uses
  // it.
  target.pixels = pixels.data();
  target.source = source.data();
  target.pitch = 64;
  target.width = 64;
  target.height = 64;
  TW3DSpanRaster* raster = TW3DSpanRaster::Create();
  TW3DSpanRaster::SetTarget(raster, &target);
  for (auto _ : state) {
    // The last two values of each corner are 16.16 texture coordinates, at most 63, inside the 64
    // x 64 source.
    TW3DSpanRaster::DrawTriangle(raster, {2, 1, 0, 0}, {62, 20, 63 << 16, 10 << 16}, {10, 62, 5 << 16, 63 << 16});
    benchmark::DoNotOptimize(pixels.data());
  }
  TW3DSpanRaster::Destroy(raster);
}
BENCHMARK(BM_SpanTriangle);

}  // namespace

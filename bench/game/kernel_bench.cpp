// Throughput of the deterministic kernel: synchronized draws, AngleFromDelta
// and IntLength.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"

namespace {

void BM_GameRand(benchmark::State& state) {
  GData data;
  data.syncSeed = kSessionSeed;
  BindGameData(&data);
  uint32_t n = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GameRand(n, __FILE__, __LINE__));
    n = (n & 1023u) + 7u;
  }
  BindGameData(nullptr);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GameRand);

void BM_GameFloatRand(benchmark::State& state) {
  GData data;
  data.syncSeed = kSessionSeed;
  BindGameData(&data);
  float x = 1.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GameFloatRand(x, __FILE__, __LINE__));
    x += 0.5f;
  }
  BindGameData(nullptr);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GameFloatRand);

void BM_AngleFromDelta(benchmark::State& state) {
  int32_t dx = -40000, dz = 12345;
  for (auto _ : state) {
    benchmark::DoNotOptimize(AngleFromDelta(dx, dz));
    dx += 977;
    dz -= 1231;
    if (dx > 9000000) dx = -9000000;
    if (dz < -9000000) dz = 9000000;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AngleFromDelta);

void BM_IntLength(benchmark::State& state) {
  int32_t dx = -40000, dz = 12345;
  for (auto _ : state) {
    benchmark::DoNotOptimize(IntLength(dx, dz));
    dx += 977;
    dz -= 1231;
    if (dx > 9000000) dx = -9000000;
    if (dz < -9000000) dz = 9000000;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IntLength);

}  // namespace

// Costs of the engine's hot conversions and maths against the plain C++ ones.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "tw3dlib/maths/fast_inv_sqrt.h"
#include "tw3dlib/maths/matrix.h"
#include "twlib/simd/float_to_int.h"
#include "twlib/simd/packed_maths.h"

namespace {

// Evenly spaced and reaching lo but not hi: from -10 to 10 the step is 20/4096, about 0.0049, and
// the last input about 9.995.
std::vector<float> Inputs(float lo, float hi) {
  std::vector<float> v(4096);
  for (size_t i = 0; i < v.size(); ++i) v[i] = lo + (hi - lo) * static_cast<float>(i) / 4096.0f;
  return v;
}

// The inputs are made before the timed loop, and DoNotOptimize forces each result to be computed
// even though nothing uses it.
template <typename F>
void Sweep(benchmark::State& state, float lo, float hi, F f) {
  const std::vector<float> in = Inputs(lo, hi);
  for (auto _ : state) {
    for (float x : in) benchmark::DoNotOptimize(f(x));
  }
  // One iteration is a pass over all 4096 inputs, so the item rate counts single calls of f.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

void BM_FloatToIntPlain(benchmark::State& s) { Sweep(s, -1e6f, 1e6f, TWFloatToIntPlain); }
void BM_FloatToIntSSE2(benchmark::State& s) { Sweep(s, -1e6f, 1e6f, TWFloatToIntSSE2); }
// Inputs within a million of zero fit an int, without which the cast would be undefined.
void BM_CastToInt(benchmark::State& s) {
  Sweep(s, -1e6f, 1e6f, [](float x) { return static_cast<int>(x); });
}
// Starting at 0.01 keeps zero and negatives out, so the plain version never divides by zero.
void BM_FastInvSqrt(benchmark::State& s) { Sweep(s, 0.01f, 1000.0f, FastInvSqrt); }
void BM_InvSqrt(benchmark::State& s) {
  Sweep(s, 0.01f, 1000.0f, [](float x) { return 1.0f / std::sqrt(x); });
}
void BM_SinCosSS2(benchmark::State& s) {
  Sweep(s, -10.0f, 10.0f, [](float x) {
    float a, b;
    TWSinCosSS2(x, &a, &b);
    // Summing uses both outputs, and BM_StdSinCos pays for the same addition.
    return a + b;
  });
}
void BM_StdSinCos(benchmark::State& s) {
  Sweep(s, -10.0f, 10.0f, [](float x) { return std::sin(x) + std::cos(x); });
}
void BM_SetEulerAngles(benchmark::State& s) {
  TW3DMatrix m{};
  Sweep(s, -3.0f, 3.0f, [&m](float x) {
    m.SetEulerAngles(x, 0.5f * x, -x);
    return m.m[4];
  });
}
void BM_Invert(benchmark::State& s) {
  TW3DMatrix m{}, inv{};
  m.SetEulerAngles(0.3f, 0.7f, -1.1f);
  Sweep(s, -3.0f, 3.0f, [&](float x) {
    // Changing one element before each call keeps the inversion from being computed once and
    // reused; the rotation stays fixed.
    m.m[9] = x;
    TW3DMatrix::Invert(inv, m);
    return inv.m[9];
  });
}

BENCHMARK(BM_FloatToIntPlain);
BENCHMARK(BM_FloatToIntSSE2);
BENCHMARK(BM_CastToInt);
BENCHMARK(BM_FastInvSqrt);
BENCHMARK(BM_InvSqrt);
BENCHMARK(BM_SinCosSS2);
BENCHMARK(BM_StdSinCos);
BENCHMARK(BM_SetEulerAngles);
BENCHMARK(BM_Invert);

}  // namespace

// Shared by the twin tests: the forced path and the comparison of results.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "tw3dlib/simd/simd_setup.h"
#include "twlib/simd/cpu_paths.h"

namespace simdtwin {

// VELDMARK_SIMD=off forces the plain paths (and the twins' 128-bit forms
// when a test calls them itself); anything else (or nothing) the SIMD ones,
// with their 256-bit forms where the processor runs AVX2.
inline bool Forced() {
  const char* v = std::getenv("VELDMARK_SIMD");
  return v == nullptr || std::string(v) != "off";
}

// Keeps the engine's switch for a test's life and restores it after;
// Apply (at the end of the fixture's set-up, after any renderer start, which
// sets the switch from the processor) forces the path, and TWUseSSE2, which
// is always on wherever the twins run.
class ForcedPath {
 public:
  ForcedPath() : simd_(TW3DUseSIMD), avx2_(TW3DUseAVX2), sse2_(TWUseSSE2) {}
  void Apply() {
    TW3DUseSIMD = Forced() ? 1 : 0;
    TW3DUseAVX2 = Forced() && TW3DProcessorHasAVX2() ? 1 : 0;
    TWUseSSE2 = 1;
  }
  ~ForcedPath() {
    TW3DUseSIMD = simd_;
    TW3DUseAVX2 = avx2_;
    TWUseSSE2 = sse2_;
  }
  ForcedPath(const ForcedPath&) = delete;
  ForcedPath& operator=(const ForcedPath&) = delete;

 private:
  std::int32_t simd_, avx2_, sse2_;
};

// Two floats are the same result: the same bits, or both not a number.
inline bool SameFloat(float a, float b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  std::uint32_t x, y;
  std::memcpy(&x, &a, 4);
  std::memcpy(&y, &b, 4);
  return x == y;
}

// A float for a random input: mostly ordinary values in [-range, range], and
// now and then an edge (zero, either infinity, not a number, huge, tiny).
inline float Pick(std::mt19937& rng, float range) {
  const unsigned k = rng() % 64;
  switch (k) {
    case 0: return 0.0f;
    case 1: return -0.0f;
    case 2: return INFINITY;
    case 3: return -INFINITY;
    case 4: return NAN;
    case 5: return 1e30f;
    case 6: return -1e30f;
    case 7: return 1e-40f;
    default: return std::uniform_real_distribution<float>(-range, range)(rng);
  }
}

}  // namespace simdtwin

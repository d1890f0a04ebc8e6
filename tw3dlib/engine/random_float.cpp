#include "tw3dlib/engine/random_float.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr int kVisualRandMax = 32767;

std::atomic<RandomFloatSource> g_source{nullptr};
std::atomic<std::uint32_t> g_state{1u};

// A 32-bit linear congruential step; a draw is bits 16..30 of the new state.
constexpr std::uint32_t Step(std::uint32_t x) { return x * 1103515245u + 12345u; }

int OwnDraw() {
  std::uint32_t old = g_state.load(std::memory_order_relaxed);
  while (!g_state.compare_exchange_weak(old, Step(old), std::memory_order_relaxed)) {
  }
  return static_cast<int>((Step(old) >> 16) & 0x7FFFu);
}

}  // namespace

int VisualRand() {
  const RandomFloatSource source = g_source.load(std::memory_order_relaxed);
  // A source's value is kept inside the range the callers expect.
  return source != nullptr ? std::clamp(source(), 0, kVisualRandMax) : OwnDraw();
}

float RandomFloatRange(float a, float b) {
  const float r = static_cast<float>(VisualRand());
  return a + r * (1.0f / 32767.0f) * (b - a);
}

void SetRandomFloatSource(RandomFloatSource source) { g_source.store(source, std::memory_order_relaxed); }

void SeedVisualRand(std::uint32_t seed) { g_state.store(seed, std::memory_order_relaxed); }

#include "tw3dlib/engine/random_float.h"

#include <algorithm>
#include <atomic>

#include "platform/win/crand.h"

namespace {

std::atomic<RandomFloatSource> g_source{nullptr};

}  // namespace

float RandomFloatRange(float a, float b) {
  const RandomFloatSource source = g_source.load(std::memory_order_relaxed);
  // A source's value is kept inside the range the formula expects.
  const int drawn = source != nullptr ? std::clamp(source(), 0, platform::kCRandMax) : platform::CRand();
  const float r = static_cast<float>(drawn);
  return a + r * (1.0f / 32767.0f) * (b - a);
}

void SetRandomFloatSource(RandomFloatSource source) { g_source.store(source, std::memory_order_relaxed); }

// The benchmarks' shared scene of textured, blended triangles at 800 x 600: 100 batches of 200
// pre-transformed triangles, the same every run (header-only bench helper).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d/d3d.h"
#include "platform/win/window.h"

namespace benchscene {

using platform::d3d::TLVertex;

// A batch's 600 vertices fit the 16-bit indices, whose limit is 65536 vertices.
constexpr int kWidth = 800, kHeight = 600, kBatches = 100, kTrianglesPerBatch = 200, kTexSize = 64;

struct Scene {
  std::vector<std::vector<TLVertex>> batches;
  std::vector<std::uint16_t> indices;
  std::vector<std::uint16_t> texels;
};

// Built once, on the first call, and shared read-only afterwards; the fixed seed and the fixed
// order of draws make it repeatable.
inline const Scene& TheScene() {
  static const Scene scene = [] {
    Scene s;
    std::uint32_t seed = 7;
    auto next = [&seed](int range) {
      seed = seed * 1664525u + 1013904223u;
      // The low eight bits are dropped because they repeat soonest in a generator that wraps at
      // 2^32.
      return static_cast<float>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    for (int b = 0; b < kBatches; ++b) {
      std::vector<TLVertex> v;
      for (int t = 0; t < kTrianglesPerBatch; ++t) {
        // The margin of 40 keeps triangles on screen: x reaches at most 759, plus 30 is 789; y at
        // most 559, plus 32 is 591.
        const float x = next(kWidth - 40), y = next(kHeight - 40), z = next(1000) / 1000.0F;
        const float rhw = 1.0F / (1.0F + z);
        // Values below 2^24 survive the float return exactly and leave the 0x80 alpha byte
        // untouched.
        const std::uint32_t colour = 0x80000000u | static_cast<std::uint32_t>(next(0xFFFFFF));
        v.push_back({x, y, z, rhw, colour, 0, 0, 0});
        v.push_back({x + 30, y + 5, z, rhw, colour, 0, 1, 0});
        v.push_back({x + 10, y + 32, z, rhw, colour, 0, 0, 1});
      }
      s.batches.push_back(std::move(v));
    }
    // One list, 0 to 599, serves each batch, since every batch numbers its own vertices from 0.
    for (int i = 0; i < kTrianglesPerBatch * 3; ++i) s.indices.push_back(static_cast<std::uint16_t>(i));
    for (int i = 0; i < kTexSize * kTexSize; ++i) s.texels.push_back(static_cast<std::uint16_t>(i * 2654435761u >> 16));
    return s;
  }();
  return scene;
}

// Headless runs set SDL_VIDEODRIVER=offscreen, as the tests do.
inline bool EnsureWindow(const char* title) {
  return platform::WindowExists() || platform::WindowCreate(title, 0, 0, kWidth, kHeight, false);
}

}  // namespace benchscene

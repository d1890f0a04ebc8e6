// TW3DHaze: the engine's depth haze, a 1024-step table by camera-space depth
// between a start and an end depth; each step holds a grey multiplier that
// darkens a colour and a haze colour added to it. Depths before the start use
// step 0 (multiplier 255, no haze colour), depths after the end step 1023.
// Until the first Set the table is neutral (start 0, end 1, no haze).
//
// Contract: game thread only; one engine-wide table, module state. The depth
// of a world point is taken with the camera's current matrix. Local-only:
// haze colours what is drawn, never game state.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct TW3DHaze {
  static constexpr int kSteps = 1024;

  // Builds the table: step i (f = i / 1024) has level 256 - trunc(f x
  // amount), multiplier grey (level x 255) >> 8, haze colour (f r, f g, f b)
  // rounded. False, and the table unchanged, when start and end are equal
  // or not finite (the scale divides by their difference).
  static bool Set(float red, float green, float blue, float amount, float start, float end);
  // 0 before the start, 1 after the end, else the fraction of the way.
  static float GetFactor(const TW3DVector& world);
  // Scales red, green and blue of `colour` by the step's multiplier (alpha
  // kept) and returns the step's haze colour.
  static std::uint32_t Apply(const TW3DVector& world, std::uint32_t* colour);
  // Apply for a camera-space depth.
  static std::uint32_t ApplyAtDepth(float depth, std::uint32_t* colour);

  // The table as the lightmapped drawer reads it.
  static float Start();
  static float End();
  static float Scale();  // 1024 / (end - start)
  static std::uint32_t Multiplier(int step);
  static std::uint32_t Added(int step);
  // Camera-space depth of a world point.
  static float Depth(const TW3DVector& world);
};

// Points around a centre for the villagers' walks, in the map's headings (a
// full turn is 2048). Game state: pure arithmetic on the fixed tables.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapgeometry.h"

namespace villagerpoints {

inline constexpr float kPi = 3.14159265f;

// A point at a distance (world units) from a centre along an angle (radians).
inline MapCoords PointAt(const MapCoords& centre, float radians, float distance) {
  const auto a = static_cast<int32_t>(radians * (2048.0f / (2.0f * kPi)));
  const MapCoords offset = MapOffsetByAngle2048World(a & 2047, distance);
  MapCoords p = centre;
  p.x += offset.x;
  p.z += offset.z;
  return p;
}

// The angle (radians) from one point towards another.
inline float AngleFromTo(const MapCoords& from, const MapCoords& to) {
  return static_cast<float>(MapAngle(from, to) & 2047) * (2.0f * kPi / 2048.0f);
}

}  // namespace villagerpoints

// Points around a centre for the villagers' walks, in the map's headings (a
// full turn is 2048). Game state: pure arithmetic on the fixed tables.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapgeometry.h"

class MultiMapFixed;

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

// Where a villager coming from `from` deals with a building: its door, or,
// when the door is the building's middle (a mesh with no door point), the
// point on its edge toward him: a walker never reaches the inside of a
// store, and one sent to its middle circles it for ever.
inline MapCoords AccessPointFrom(const MapCoords& centre, const MapCoords& door, float radius,
                                 const MapCoords& from) {
  if (door.x != centre.x || door.z != centre.z) return door;
  return PointAt(centre, AngleFromTo(centre, from), radius);
}

// A building's door as a villager standing at `from` uses it (the rule above
// with the building's middle, door and radius).
MapCoords BuildingDoorFrom(MultiMapFixed* building, const MapCoords& from);

// Near enough a point to deal with what is there (1.5 world units).
inline bool IsNear(const MapCoords& here, const MapCoords& point) { return MapDistance(here, point) <= 1.5f; }

}  // namespace villagerpoints

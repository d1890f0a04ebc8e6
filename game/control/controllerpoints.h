// The point conversions the controller's sources share: map coordinates to
// world units, world vectors to command vectors, and the small tests on
// them. Private to game/control.
#pragma once

#include <cmath>

#include "game/core/command/commandpacket.h"
#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

namespace controlpoints {

inline CommandVector ToCommand(const TW3DVector& v) { return CommandVector{v.x, v.y, v.z}; }

inline TW3DVector MapToWorld(const MapCoords& point) {
  return TW3DVector{static_cast<float>(point.x) / 6553.6f, point.height, static_cast<float>(point.z) / 6553.6f};
}

inline bool MovedMore(const TW3DVector& a, const TW3DVector& b, float limit) {
  return std::fabs(a.x - b.x) > limit || std::fabs(a.y - b.y) > limit || std::fabs(a.z - b.z) > limit;
}

inline bool IsZero(const MapCoords& p) { return p.x == 0 && p.z == 0; }

}  // namespace controlpoints

// The firemen's walk around burning things: the tangent detour from a start
// to a destination past one circle (villagerfireman.cpp).
// Contract: pure arithmetic, any thread. GAME STATE: only square roots and
// the game's own arc tangent, alike on every machine.
#pragma once

#include "game/core/kernel/mapcoords.h"

struct FireDetour {
  // The signed angle (radians) turned at the start; 0: no detour taken.
  float angle = 0.0f;
  // The tangent point (map units, whole), valid when `detour` is set.
  MapCoords point;
  bool detour = false;
  // The start, or with `detour` the destination, lies inside the circle.
  bool inside = false;
};

// From s to d past the circle at c of radius `radius` widened by `margin`
// (both world units), turning to the side of `side` (> 0 the first side,
// < 0 the other, 0 whichever the way leans to). No detour from inside the
// circle or its margin, for a zero-length way, when the straight way passes
// clear, or when the tangent point lies as far as the destination or
// farther (the detour flag then stays set).
FireDetour TangentDetour(const MapCoords& s, const MapCoords& d, const MapCoords& c, float radius, float margin,
                         float side);

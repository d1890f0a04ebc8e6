/*
 * Walks cells and points in a fixed order and keeps no state between calls: the caller holds the
 * spiral's two counters, and SpiralSearchStep advances them for the world-unit spiral and the
 * coast search alike. The water search asks the environment for a stream point first, then uses
 * the coast spiral to better it or to stand in for it. The circle walk is separate and hands its
 * points to a callback.
 */
#include "game/world/mapwalks.h"

#include "game/core/kernel/mapgeometry.h"
#include "tw3dlib/maths/vector.h"
#include "twlib/simd/float_to_int.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/environment.h"

CellStep SpiralSearchStep(int32_t* turn, int32_t* leg) {
  // Leg lengths run 1, 1, 2, 2, 3, 3: from turn 1, leg 1 the first call gives turn 2, leg 1, the
  // second turn 3, leg 1, the third turn 4, leg 2.
  if (--*leg == 0) {
    ++*turn;
    *leg = *turn / 2;
  }
  return SpiralDirections[static_cast<uint32_t>(*turn) & 3u];
}

void SpiralSearchStepWorld(MapCoords* position, int32_t* turn, int32_t* leg, float step) {
  const CellStep d = SpiralSearchStep(turn, leg);
  position->x = MoveMapUnitsByWorld(position->x, static_cast<float>(d.dx) * step);
  position->z = MoveMapUnitsByWorld(position->z, static_cast<float>(d.dz) * step);
}

int32_t SquaredStep(float worldRadius) {
  const int32_t v = TWFloatToInt(worldRadius * 0.2f);
  if (v == 0) return 1;
  return static_cast<int32_t>(static_cast<uint32_t>(v) * static_cast<uint32_t>(v));
}

int32_t SpiralStepsForRadius(float a, float b) {
  // For a = 12 and b = 10 the quotient -2.4 truncates to -2, so side is 3 and the answer 9.
  const uint32_t side = 1u - static_cast<uint32_t>(TWFloatToInt(-2.0f * a / b));
  return static_cast<int32_t>(side * side);
}

int FindCoastBySpiral(const MapCoords& start, MapCoords* out, float worldLimit) {
  MapCoords current = start;
  int32_t turn = 1;
  int32_t leg = 1;
  for (int32_t tested = 0; tested < kMaxSpiralSearchCells; ++tested) {
    if (MapDistance(start, current) > worldLimit) return 0;
    if (current.IsOnMap() && current.IsCoast()) {
      *out = current;
      return 1;
    }
    const CellStep d = SpiralSearchStep(&turn, &leg);
    current.StepCell(MapCellStep{d.dx, d.dz});
  }
  return 0;
}

int FindNearestWater(const MapCoords& start, MapCoords* out, float worldLimit) {
  if (CurrentGame().Environment().NearestStreamPoint(start, out, worldLimit) != 0) {
    // The result can be ignored because out is written only on success: with no coast cell in
    // reach the stream point stays.
    FindCoastBySpiral(start, out, MapDistance(start, *out));
    return 1;
  }
  return FindCoastBySpiral(start, out, worldLimit);
}

namespace {

struct CircleWalk {
  const TW3DVector& centre;
  CirclePointCallback callback;
  void* context;

  void Point(float a, float b) const {
    TW3DVector p;
    p.x = centre.x + a;
    p.y = centre.y;
    p.z = centre.z + b;
    callback(p, context);
  }
};

}  // namespace

void ForEachCirclePoint(const TW3DVector& centre, float radius, CirclePointCallback callback, void* context,
                        float step, int filled) {
  // A step that is not positive would never end the filled walk.
  if (callback == nullptr || !(step > 0.0f)) return;
  const int32_t n = TWFloatToInt(radius / step);
  if (n < 0) return;
  const CircleWalk walk{centre, callback, context};
  // 64-bit: a huge radius must not overflow the decision value.
  int64_t d = 3 - 2 * static_cast<int64_t>(n);
  float x = static_cast<float>(n) * step;
  float y = 0.0f;
  int32_t i = 0;
  int32_t j = n;
  // With radius 10 and step 5, n is 2 and d starts at -1: the first pass keeps x at 10, the second
  // drops it to 5, and then i = 2 has passed j = 1.
  while (i <= j) {
    if (filled == 0) {
      walk.Point(-y, -x);
      walk.Point(y, -x);
      walk.Point(-y, x);
      walk.Point(y, x);
      walk.Point(-x, -y);
      walk.Point(x, -y);
      walk.Point(-x, y);
      walk.Point(x, y);
    } else {
      for (float t = -x; t < x; t += step) {
        walk.Point(t, -y);
        walk.Point(t, y);
      }
      for (float t = -y; t <= y; t += step) {
        walk.Point(t, -x);
        walk.Point(t, x);
      }
    }
    if (d < 0) {
      d += 4 * static_cast<int64_t>(i) + 6;
    } else {
      x -= step;
      d += 4 * (static_cast<int64_t>(i) - j) + 10;
      j -= 1;
    }
    y += step;
    i += 1;
  }
}

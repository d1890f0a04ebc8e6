// Walks over map cells: the square spiral, the midpoint circle and the coast
// search built on the spiral.
// Contract: main (game) thread. GAME STATE: the order of cells and points is
// fixed and identical on every machine.
#pragma once

#include <cstdint>

#include "game/core/kernel/fixedtables.h"
#include "game/core/kernel/mapcoords.h"

struct TW3DVector;

// Square spiral. `turn` and `leg` are both 1 at the start of every search;
// the search tests the start cell before the first step. Returns the next
// step (an entry of SpiralDirections) to add to the cell parts.
CellStep SpiralSearchStep(int32_t* turn, int32_t* leg);
// The same spiral with steps of `step` world units applied to the position.
void SpiralSearchStepWorld(MapCoords* position, int32_t* turn, int32_t* leg, float step);
// Spiral steps for a world radius: v = trunc(radius x 0.2); 1 when v = 0, else v x v.
int32_t SquaredStep(float worldRadius);
// (1 - trunc(-2a / b)) squared.
int32_t SpiralStepsForRadius(float a, float b);

inline constexpr int32_t kMaxSpiralSearchCells = 999999;
// 1 and `out` = the first spiral cell (start included) on the map and on the
// coast; 0 once the spiral leaves the world-unit limit or after 999,999 cells.
int FindCoastBySpiral(const MapCoords& start, MapCoords* out, float worldLimit);
// The nearest stream point within the limit, replaced by a coast cell that
// is nearer still (1 either way); without a stream point, the coast search.
int FindNearestWater(const MapCoords& start, MapCoords* out, float worldLimit);

// One call per point of a midpoint circle of `radius` around `centre`
// (world units; a point is the centre moved by (along x, 0, along z)). The
// outline gives eight points per pass; `filled` visits the rows and columns
// of the disc. Nothing happens for a radius below 0 or a step that is not
// positive.
using CirclePointCallback = void (*)(const TW3DVector& point, void* context);
void ForEachCirclePoint(const TW3DVector& centre, float radius, CirclePointCallback callback, void* context,
                        float step, int filled);

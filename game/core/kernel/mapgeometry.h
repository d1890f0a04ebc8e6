// Distances, directions and offsets on map positions.
// Contract: pure functions (RandomOffsetInSquare draws from the synchronized
// generator), main (game) thread. GAME STATE: integer results are
// bit-identical on every machine; lengths go through the reciprocal
// square-root table, never the maths library.
#pragma once

#include <cstdint>

#include "game/core/kernel/fixedtables.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/mapcoords.h"
#include "twlib/simd/float_to_int.h"

struct TW3DVector;

// Length of (dx, dz) in map units: trunc(65536 / TableInvSqrt(s)), s the
// squared length in cells (single precision). 0 for a zero delta. Inline
// with the distances below: the herds and walkers ask them many times a turn.
inline int32_t IntLength(int32_t dx, int32_t dz) {
  const float fx = static_cast<float>(dx) / 65536.0f;
  const float fz = static_cast<float>(dz) / 65536.0f;
  const float s = fx * fx + fz * fz;
  return TWFloatToInt(65536.0f / TableInvSqrt(s));
}
inline int32_t MapDistanceFixed(const MapCoords& a, const MapCoords& b) {
  return IntLength(static_cast<int32_t>(static_cast<uint32_t>(b.x) - static_cast<uint32_t>(a.x)),
                   static_cast<int32_t>(static_cast<uint32_t>(b.z) - static_cast<uint32_t>(a.z)));
}
int32_t MapDistanceFixed2(const MapCoords& a, const MapCoords& b);
// World units.
inline float MapDistance(const MapCoords& a, const MapCoords& b) { return MapUnitsToWorld(MapDistanceFixed(a, b)); }
float MapDistance2(const MapCoords& a, const MapCoords& b);
int32_t MapDistanceToCellFixed(const MapCoords& a, int16_t cellX, int16_t cellZ);
float MapDistanceToCell(const MapCoords& a, int16_t cellX, int16_t cellZ);
// 0 within 0.0001 on both axes, else 1 / TableInvSqrt(dx^2 + dz^2).
float FloatLength(float dx, float dz);
// Ground-plane distance of two world points (height ignored).
float MapDistance3D(const TW3DVector& p, const TW3DVector& q);
int32_t MapDistanceOctagonal(const MapCoords& a, const MapCoords& b);
int32_t ChebyshevDistance(MapCellPair a, MapCellPair b);
int32_t ChebyshevDistanceXZ(int32_t x1, int32_t z1, int32_t x2, int32_t z2);
int32_t ManhattanDistance(MapCellPair a, MapCellPair b);
int32_t ManhattanDistanceXZ(int32_t x1, int32_t z1, int32_t x2, int32_t z2);

int32_t MapAngle(const MapCoords& a, const MapCoords& b);
float MapAngleRadians(const MapCoords& a, const MapCoords& b);

MapCoords MapOffsetByAngle(float angle, float worldDistance);
MapCoords MapOffsetByAngle2048(int32_t a, int32_t distance);
MapCoords MapOffsetByAngle2048World(int32_t a, float worldDistance);
void MapMoveByAngle(MapCoords* position, float angle, float worldDistance);
void VectorFromAngle(float angle, float r, TW3DVector* out);
MapCoords MapPointTowards(const MapCoords& a, const MapCoords& b, float d);
MapCoords MapPointMidway(const MapCoords& a, const MapCoords& b, float d);
MapCoords MapPointAlongSegment(const MapCoords& a, const MapCoords& b, uint32_t i, int32_t n);
// One cell of the 8-neighbourhood nearest to the angle.
void StepCellTowardsAngle(int32_t a, int16_t* cellX, int16_t* cellZ);
// Moved by size/2 - r1 (x) and size/2 - r2 (z) world units, r1 then r2 drawn
// by GameFloatRand(size).
MapCoords RandomOffsetInSquare(const MapCoords& a, float size);
// 1 when 0 <= x <= 10 x map rows and 0 <= z <= 10 x map row length.
int IsInsideWorld(const TW3DVector& world);
// 1 when the point lies between the two rays heading -/+ halfAngle.
int IsInAngleSector(const TW3DVector& origin, float heading, float halfAngle, const TW3DVector& point);

// Moves one axis of a map position by a world offset, as the position
// helpers do: trunc((offset + v x 10 / 65536) x 65536 / 10).
int32_t MoveMapUnitsByWorld(int32_t v, float offset);

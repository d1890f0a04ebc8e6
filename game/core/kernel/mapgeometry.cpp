/*
 * Measures distances and angles between map positions and builds new positions from an angle and a
 * distance. Angles come either as radians with float distances or as integer table angles with
 * map-unit distances. In both forms the cosine drives x and the sine drives z. The point functions
 * build on each other: midway and along-segment work out a distance and hand it to
 * MapPointTowards. RandomOffsetInSquare draws from the synchronized seed, so calling it changes
 * game state.
 */
#include "game/core/kernel/mapgeometry.h"

#include <cmath>

#include "game/core/kernel/fixedtables.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapextent.h"
#include "tw3dlib/maths/vector.h"
#include "twlib/simd/float_to_int.h"

namespace {

int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// a moved by an offset (height added too; offsets carry height 0).
MapCoords Offset(const MapCoords& a, const MapCoords& offset) {
  return MapCoords(WrapAdd(a.x, offset.x), WrapAdd(a.z, offset.z), a.height + offset.height);
}

}  // namespace

int32_t MapDistanceFixed2(const MapCoords& a, const MapCoords& b) { return MapDistanceFixed(a, b); }
float MapDistance2(const MapCoords& a, const MapCoords& b) { return MapDistance(a, b); }

int32_t MapDistanceToCellFixed(const MapCoords& a, int16_t cellX, int16_t cellZ) {
  return IntLength(WrapSub(CellToMapUnits(cellX), a.x), WrapSub(CellToMapUnits(cellZ), a.z));
}
float MapDistanceToCell(const MapCoords& a, int16_t cellX, int16_t cellZ) {
  return MapUnitsToWorld(MapDistanceToCellFixed(a, cellX, cellZ));
}

float FloatLength(float dx, float dz) {
  // Deltas this small count as no distance, which keeps a zero sum away from the inverse square
  // root.
  if (std::fabs(dx) <= 0.0001f && std::fabs(dz) <= 0.0001f) return 0.0f;
  return 1.0f / TableInvSqrt(dx * dx + dz * dz);
}

// Only x and z enter the length; the difference in y is ignored.
float MapDistance3D(const TW3DVector& p, const TW3DVector& q) { return FloatLength(q.x - p.x, q.z - p.z); }

// Estimates the length without a square root, as the longer side plus half the shorter. Deltas of
// 3 and 4 cells give 4 + 1.5 = 5.5 cells, where the true length is 5.
int32_t MapDistanceOctagonal(const MapCoords& a, const MapCoords& b) {
  const int32_t ax = AbsInt(WrapSub(b.x, a.x));
  const int32_t az = AbsInt(WrapSub(b.z, a.z));
  return ax >= az ? WrapAdd(ax, az >> 1) : WrapAdd(az, ax >> 1);
}

// The larger of the two deltas: 3 and 5 give 5, the number of steps needed when diagonal steps are
// allowed.
int32_t ChebyshevDistanceXZ(int32_t x1, int32_t z1, int32_t x2, int32_t z2) {
  const int32_t ax = AbsInt(WrapSub(x2, x1));
  const int32_t az = AbsInt(WrapSub(z2, z1));
  return ax > az ? ax : az;
}
int32_t ChebyshevDistance(MapCellPair a, MapCellPair b) { return ChebyshevDistanceXZ(a.row, a.column, b.row, b.column); }

int32_t ManhattanDistanceXZ(int32_t x1, int32_t z1, int32_t x2, int32_t z2) {
  return WrapAdd(AbsInt(WrapSub(x2, x1)), AbsInt(WrapSub(z2, z1)));
}
int32_t ManhattanDistance(MapCellPair a, MapCellPair b) { return ManhattanDistanceXZ(a.row, a.column, b.row, b.column); }

int32_t MapAngle(const MapCoords& a, const MapCoords& b) { return AngleFromDelta(WrapSub(b.x, a.x), WrapSub(b.z, a.z)); }
float MapAngleRadians(const MapCoords& a, const MapCoords& b) { return Angle2048ToRadians(MapAngle(a, b)); }

// With a cosine of 1 and a distance of 10 world units, x becomes 65536, one cell. The zero height
// lets the offset be added to a position without lifting it.
MapCoords MapOffsetByAngle(float angle, float worldDistance) {
  return MapCoords(TWFloatToInt(GameCos(angle) * worldDistance * 65536.0f / 10.0f),
                   TWFloatToInt(GameSin(angle) * worldDistance * 65536.0f / 10.0f), 0.0f);
}

MapCoords MapOffsetByAngle2048(int32_t a, int32_t distance) {
  return MapCoords(FixedCosMul12(a, distance), FixedSinMul12(a, distance), 0.0f);
}

MapCoords MapOffsetByAngle2048World(int32_t a, float worldDistance) {
  return MapOffsetByAngle2048(a, WorldToMapUnits(worldDistance));
}

// Works in world units as a float and truncates back to map units. A float holds 24 bits, so a v
// beyond 2^24 (from cell 256 on) may lose its lowest bits, even with an offset of 0.
int32_t MoveMapUnitsByWorld(int32_t v, float offset) {
  return TWFloatToInt((offset + static_cast<float>(v) * 10.0f / 65536.0f) * 65536.0f / 10.0f);
}

void MapMoveByAngle(MapCoords* position, float angle, float worldDistance) {
  position->x = MoveMapUnitsByWorld(position->x, GameCos(angle) * worldDistance);
  position->z = MoveMapUnitsByWorld(position->z, GameSin(angle) * worldDistance);
}

void VectorFromAngle(float angle, float r, TW3DVector* out) {
  out->x = GameCos(angle) * r;
  out->y = 0.0f;
  out->z = GameSin(angle) * r;
}

// Keeps a's height and ignores b's. d is not limited: more than the distance runs past b, and a
// negative d moves away from b.
MapCoords MapPointTowards(const MapCoords& a, const MapCoords& b, float d) {
  // Coinciding points have no direction, so a is returned unchanged.
  if (MapDistance(a, b) == 0.0f) return a;
  return Offset(a, MapOffsetByAngle(MapAngleRadians(a, b), d));
}

// Leaves a gap of d split evenly between the two ends: 10 apart with d = 2 moves 4 from a. With d
// above the distance the point lies behind a.
MapCoords MapPointMidway(const MapCoords& a, const MapCoords& b, float d) {
  return MapPointTowards(a, b, (MapDistance(a, b) - d) * 0.5f);
}

// i = 0 gives a and i = n about b: with 20 world units between them, i = 1 and n = 4 moves 5.
MapCoords MapPointAlongSegment(const MapCoords& a, const MapCoords& b, uint32_t i, int32_t n) {
  if (n == 0) return a;  // no segment to divide
  return MapPointTowards(a, b, static_cast<float>(i) * MapDistance(a, b) / static_cast<float>(n));
}

// Moves the cell by -1, 0 or 1 on each axis. The final division by 256 truncates toward zero, so a
// component counts only once it reaches 256 in size.
void StepCellTowardsAngle(int32_t a, int16_t* cellX, int16_t* cellZ) {
  int16_t c = static_cast<int16_t>(FixedCosMul16(a, 256));
  int16_t s = static_cast<int16_t>(FixedSinMul16(a, 256));
  const int ac = c < 0 ? -c : c;
  const int as = s < 0 ? -s : s;
  // A component already at 256 is a full step along its axis and needs no doubling.
  if (ac < 256 && as < 256) {
    const int16_t e = static_cast<int16_t>(ac - as);
    // Only the larger component is doubled: c = 221 and s = 128 give 442 / 256 = 1 and 128 / 256 =
    // 0.
    if (e > 1) {
      c = static_cast<int16_t>(c * 2);
    } else if (e >= -1) {
      // Components within 1 of each other count as a diagonal: 181 and 181 both become 362, one
      // step on each axis.
      c = static_cast<int16_t>(c * 2);
      s = static_cast<int16_t>(s * 2);
    } else {
      s = static_cast<int16_t>(s * 2);
    }
  }
  *cellX = static_cast<int16_t>(*cellX + c / 256);
  *cellZ = static_cast<int16_t>(*cellZ + s / 256);
}

MapCoords RandomOffsetInSquare(const MapCoords& a, float size) {
  // Two separate statements fix the order of the draws, x first and then z. Drawn inside one
  // call's arguments, the order would be up to the compiler and machines could diverge.
  const float r1 = GameFloatRand(size, __FILE__, __LINE__);
  const float r2 = GameFloatRand(size, __FILE__, __LINE__);
  MapCoords out = a;
  // r1 lies in [0, size), so for a positive size the shift runs from just above -size/2 up to
  // size/2.
  out.x = MoveMapUnitsByWorld(a.x, size / 2.0f - r1);
  out.z = MoveMapUnitsByWorld(a.z, size / 2.0f - r2);
  return out;
}

// Both edges count as inside: 512 rows allow x from 0 to 5120.
int IsInsideWorld(const TW3DVector& world) {
  const float maxX = 10.0f * static_cast<float>(MapRowCount());
  const float maxZ = 10.0f * static_cast<float>(MapRowLength());
  return world.x >= 0.0f && world.x <= maxX && world.z >= 0.0f && world.z <= maxZ ? 1 : 0;
}

// Tests the side of each bounding direction by the sign of a cross product, so no angle is
// computed and none needs wrapping. The two half-planes meet in the wanted wedge for half angles
// up to a quarter turn. Points on an edge, and the origin itself, are inside.
int IsInAngleSector(const TW3DVector& origin, float heading, float halfAngle, const TW3DVector& point) {
  const float ex = point.x - origin.x;
  const float ez = point.z - origin.z;
  const float low = heading - halfAngle;
  const float high = heading + halfAngle;
  if (ez * GameCos(low) - ex * GameSin(low) < 0.0f) return 0;
  if (ez * GameCos(high) - ex * GameSin(high) > 0.0f) return 0;
  return 1;
}

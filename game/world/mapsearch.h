// The map's searches over more than one cell: the nearest object of a type
// or passing a test (square and spiral searches), the best-scored object,
// the highest top under a thing, building placement tests, and the region
// kinds of an 8 x 8-cell block.
// Contract: main (game) thread. GAME STATE: cells are visited rows outer,
// columns inner, ascending (or in the fixed square spiral), each cell fixed
// list first then mobile list; on equal distances the first visited wins.
// Nothing allocates but the two shared preview display objects.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class Object;
class DisplayObject;

using ObjectTest = int (*)(Object* object, void* a, void* b);
using ObjectFilter = int (*)(Object* object);
using ObjectScore = float (*)(Object* asker, Object* object);
// The player influence at a cell centre for the asker (Part of the hand and
// influence code; the default answers 1 everywhere).
using InfluenceAt = float (*)(Object* asker, const MapCoords& cellCentre);

// The square of cells around a position: world position +- radius.
Object* FindNearestObjectOfType(const MapCoords& centre, int32_t type, float radius);
Object* FindNearestObjectInRadius(const MapCoords& centre, ObjectTest test, void* a, void* b, float radius);
Object* FindBestObjectForPlayer(const MapCoords& centre, Object* asker, ObjectScore score, float radius,
                                InfluenceAt influence = nullptr);
// The object within the radius (world units) of the position with the
// largest value above 0 (the first visited wins a tie); null when none.
using ObjectValue = float (*)(Object* object);
Object* FindBestObjectNear(const MapCoords& centre, ObjectValue value, float radius);
// The same with the caller's context handed to each value.
using ObjectValueWith = float (*)(Object* object, void* context);
Object* FindBestObjectNear(const MapCoords& centre, ObjectValueWith value, void* context, float radius);
// The square spiral: n x n cells with n = max(3, ceil(radius x 2 / 10));
// stops early once the best is 1.5 x its distance + 10 behind.
Object* FindNearestObjectBySpiral(const MapCoords& centre, ObjectFilter test, float radius, Object* excluded);
// The same with the test an operation of the candidate object itself.
using ObjectMemberTest = int (Object::*)();
Object* FindNearestObjectBySpiral(const MapCoords& centre, ObjectMemberTest test, float radius, Object* excluded);
// The number of cells the last spiral search visited (its cost).
int32_t LastSpiralCellCount();
// The highest top of the other objects of the cell that overlap the object.
float GetHighestTopUnder(const MapCoords& at, Object* object, bool skipMoving);

// Building placement. The mesh-list index (outside the list: 0), angle
// (radians) and scale place a shared preview display object at the position.
int32_t CanPlaceBuildingMesh(const MapCoords& at, int32_t meshIndex, float angle, float scale);
int32_t CanPlaceBuildingMeshNoCoast(const MapCoords& at, int32_t meshIndex, float angle, float scale);
// The building records' placement test: CanPlaceBuildingMesh with the record's mesh.
int32_t AbodeCanPlaceAt(class GAbodeInfo* info, const MapCoords& at, float angle, float scale);
// 1 when every footprint cell is on the map, the centre is land, and no
// solid building-blocking fixed object lies within its radius + the reach.
int32_t IsPlacedFootprintClear(const MapCoords& at, const DisplayObject& display);
int32_t IsFootprintClear(const MapCoords& at, DisplayObject& display, float angle, float scale, Object* ignored);

// Where a creature may stand. A cell holds it when it is on the map and
// land, no object there blocks creatures, every obstacle's collision circles
// keep 5 units from the cell's centre, (mode 1) no living is there, and the
// creature no-go grid leaves it free.
int32_t CanCreatureStandOnCell(Object* creature, int32_t row, int32_t column, int32_t mode);
// Walks the square spiral from the position for (searchSize / 10)^2 steps
// and takes the first cell whose square of cells, half = bodySize / 20 each
// way, all hold the creature: out gets that cell (zero fractions and
// height) and the answer is 1; 0 when none.
int32_t FindCreatureStandingPlace(const MapCoords& at, Object* creature, MapCoords* out, float searchSize,
                                  float bodySize, int32_t mode);

// Region kinds of an 8 x 8-cell block.
struct MapRegionKind {
  int (*blockTest)(const MapRegionKind& kind, const MapCoords& at);
  int (*cellFinder)(const MapRegionKind& kind, MapCoords* at);  // null: none
  char name[64];
  int32_t objectType;                         // for the object walks
  int (*positionTest)(const MapCoords& at);   // for the position walks
};
inline constexpr int32_t kRegionKindCount = 8;
const MapRegionKind& RegionKind(int32_t index);

// What the hill test reads of the creature's exploration map: per 8 x 8-cell
// block (64 x 64, indexed [block row][block column]) a height and its high
// point, and the map's highest height. Stand-in until the creature's mind
// keeps its exploration map: none installed, so no block is a hill.
// GAME STATE: the owner keeps it alike on every machine and outlives its
// installation.
struct ExplorationHeights {
  static constexpr int32_t kSide = 64;
  float height[kSide][kSide] = {};
  MapCoords highPoint[kSide][kSide];
  float highest = 0.0f;
};
void SetExplorationHeights(const ExplorationHeights* heights);  // null: none

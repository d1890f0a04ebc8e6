/*
 * Answers what stands on or near a map position: the nearest or best object, standing room for the
 * creature, room for a building, and whether a block of cells is of a region kind. Square searches
 * visit cells row by row, while spiral searches step outward from the centre and can stop early.
 * Where both lists of a cell are read, the fixed one comes first, and that order settles ties.
 * Placement tests lay a scratch display object at the position and collect its cells with
 * MapCellRectIterator. Region kinds pair a block test with a finder in one table.
 */
#include "game/world/mapsearch.h"

#include <cfloat>
#include <cmath>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/landscapequery.h"
#include "game/world/gmap.h"
#include "game/world/mapcellrect.h"
#include "game/world/mapwalks.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/collisionshape.h"
#include "game/world/things/object.h"
#include "game/world/things/objectqueries.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"

namespace {

// This is 10 / 65536: a cell is 65536 map units or 10 world units wide.
constexpr float kMapToWorld = 0.000152587890625f;
struct MapSearchState {
  int32_t lastSpiralCells = 0;
};
const PerGame<MapSearchState> kPerGame;
// The footprints a placement test lays out afresh for each question:
// scratch display objects of this machine (no game-heap block), made once
// for the process.
DisplayObject* g_preview = nullptr;
DisplayObject* g_previewNoCoast = nullptr;

// The square of cells of a search, rows outer, columns inner.
template <class Visit>
void ForEachSquareCell(const MapCoords& centre, float radius, Visit visit) {
  GMap* map = TheGameMap();
  if (map == nullptr) return;
  const float wx = static_cast<float>(centre.x) * kMapToWorld;
  const float wz = static_cast<float>(centre.z) * kMapToWorld;
  // The factor 6553.6 turns world units back into map units, and the shift by 16 leaves the cell
  // number. A centre at 25 with radius 10 spans 15 to 35, or 98304 to 229376, which is cells 1 to
  // 3.
  const int32_t lowX = static_cast<int32_t>((wx - radius) * 6553.6f);
  const int32_t lowZ = static_cast<int32_t>((wz - radius) * 6553.6f);
  const int32_t highX = static_cast<int32_t>((wx + radius) * 6553.6f);
  const int32_t highZ = static_cast<int32_t>((wz + radius) * 6553.6f);
  const int32_t firstRow = lowX >> 16, lastRow = highX >> 16;
  const int32_t firstColumn = lowZ >> 16, lastColumn = highZ >> 16;
  if (lastRow < firstRow) return;
  for (int32_t r = firstRow; r <= lastRow; ++r) {
    for (int32_t c = firstColumn; c <= lastColumn; ++c) {
      // A negative row or column becomes a huge unsigned number here, so it cannot be taken for a
      // cell near the edge.
      MapCell* cell = map->GetCellAt(static_cast<uint32_t>(r), static_cast<uint32_t>(c));
      if (cell == nullptr) continue;  // its centre is off the map
      visit(cell);
    }
  }
}

}  // namespace

// The radius only selects the cells, so an object in a corner of the square can be answered
// although it is farther away. Type -1 accepts every type, but only on the one list that
// IsFixedObjectType picks for it.
Object* FindNearestObjectOfType(const MapCoords& centre, int32_t type, float radius) {
  Object* best = nullptr;
  float bestDistance = FLT_MAX;
  const bool fixedList = IsFixedObjectType(type);
  ForEachSquareCell(centre, radius, [&](MapCell* cell) {
    for (Object* o = fixedList ? cell->fixedHead : cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell)) {
      if (type != -1 && o->GetObjectType() != type) continue;
      const float d = centre.Distance(o->position);
      // The strict comparison keeps the object met first when two are equally far.
      if (d < bestDistance) {
        bestDistance = d;
        best = o;
      }
    }
  });
  return best;
}

// The test accepts with any value but zero and gets a and b passed through unchanged. As in the
// search by type, the radius limits the cells and not the distance.
Object* FindNearestObjectInRadius(const MapCoords& centre, ObjectTest test, void* a, void* b, float radius) {
  Object* best = nullptr;
  float bestDistance = FLT_MAX;
  ForEachSquareCell(centre, radius, [&](MapCell* cell) {
    for (int list = 0; list < 2; ++list) {
      for (Object* o = list == 0 ? cell->fixedHead : cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell)) {
        if (test(o, a, b) == 0) continue;
        // A worship site measures from its totem.
        const float d = centre.Distance(o->IsWorshipSite() != 0 ? o->GetTotemPosition() : o->position);
        if (d < bestDistance) {
          bestDistance = d;
          best = o;
        }
      }
    }
  });
  return best;
}

// The plain function is passed by the address of the parameter, which stays valid because the
// search ends before this returns.
Object* FindBestObjectNear(const MapCoords& centre, ObjectValue value, float radius) {
  return FindBestObjectNear(
      centre, [](Object* o, void* plain) { return (*static_cast<ObjectValue*>(plain))(o); }, &value, radius);
}

Object* FindBestObjectNear(const MapCoords& centre, ObjectValueWith value, void* context, float radius) {
  Object* best = nullptr;
  // Starting at zero means that only a value above zero can win; otherwise the answer is null.
  float bestValue = 0.0f;
  ForEachSquareCell(centre, radius, [&](MapCell* cell) {
    for (int list = 0; list < 2; ++list) {
      for (Object* o = list == 0 ? cell->fixedHead : cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell)) {
        // Unlike the nearest-object searches over the square, this one holds each object to the
        // radius.
        if (centre.Distance(o->position) > radius) continue;
        const float v = value(o, context);
        if (v > bestValue) {
          bestValue = v;
          best = o;
        }
      }
    }
  });
  return best;
}

// Weighs each object's score by its distance and keeps the largest product. The influence test
// judges a whole cell by one position and may be left out by passing null.
Object* FindBestObjectForPlayer(const MapCoords& centre, Object* asker, ObjectScore score, float radius,
                                InfluenceAt influence) {
  Object* best = nullptr;
  float bestWeighted = 0.0f;
  // Not checked for null inside the visitor, because ForEachSquareCell visits nothing when there
  // is no map.
  GMap* map = TheGameMap();
  ForEachSquareCell(centre, radius, [&](MapCell* cell) {
    const int32_t index = map->CellIndex(cell);
    // The cell index is split by the row length: with 512 cells to a row, index 1030 is row 2,
    // column 6.
    const MapCoords cellCentre = MapCoords::FromCell(static_cast<uint16_t>(index / map->rowLength),
                                                     static_cast<uint16_t>(index % map->rowLength));
    // Written as a negated comparison so that a value that is not a number is refused along with
    // zero and below.
    if (influence != nullptr && !(influence(asker, cellCentre) > 0.0f)) return;
    for (int list = 0; list < 2; ++list) {
      for (Object* o = list == 0 ? cell->fixedHead : cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell)) {
        const float v = score(asker, o);
        const float w = ResponseCurveFalloff(centre.Distance(o->position), radius);
        // With the best at 5, a score of 6 and a falloff of 0.9 give 5.4 and win, while a score of
        // 4 already fails the first comparison. A product of zero never wins.
        if (v >= bestWeighted && bestWeighted < v * w) {
          best = o;
          bestWeighted = v * w;
        }
      }
    }
  });
  return best;
}

namespace {

// Steps from cell to cell around the centre and keeps the nearest accepted object. The test may be
// any callable that takes an object and answers non-zero to accept, which lets both public forms
// share this code.
template <class Test>
Object* SpiralSearch(const MapCoords& centre, Test test, float radius, Object* excluded) {
  auto& own = *kPerGame;
  // The number of steps is the square of the diameter in cells: radius 40 gives n = 8 and at most
  // 64 cells. Radius 12 gives n = 3 and 9 cells, which is also the least ever tried.
  int32_t n = static_cast<int32_t>(std::ceil(radius * 2.0f / 10.0f));
  if (n <= 3) n = 3;
  GMap* map = TheGameMap();
  MapCoords current = centre;
  int32_t turn = 1, leg = 1;
  Object* best = nullptr;
  float bestDistance = 0.0f;
  own.lastSpiralCells = 0;
  for (int32_t i = 0; i < n * n; ++i) {
    // The first hit need not be the nearest, since a later cell can hold a closer object. With a
    // hit at distance 20 the walk goes on until a cell lies more than 20 * 1.5 + 10 = 40 from the
    // centre.
    if (best != nullptr && centre.Distance(current) > bestDistance * 1.5f + 10.0f) break;
    // Cells off the map are counted as well; the cell at which the early stop happens is not.
    ++own.lastSpiralCells;
    MapCell* cell = map != nullptr ? map->GetCell(current) : nullptr;
    if (cell != nullptr) {
      for (int list = 0; list < 2; ++list) {
        for (Object* o = list == 0 ? cell->fixedHead : cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell)) {
          if (o == excluded || test(o) == 0) continue;
          const float d = centre.Distance(o->position);
          // The radius is a strict limit here, and the earlier object keeps its place when
          // distances are equal.
          if (d < radius && (best == nullptr || d < bestDistance)) {
            best = o;
            bestDistance = d;
          }
        }
      }
    }
    // turn and leg hold the state of the spiral between calls, so they must start at 1 and be
    // changed by nothing else.
    const CellStep step = SpiralSearchStep(&turn, &leg);
    current.StepCell(MapCellStep{step.dx, step.dz});
  }
  return best;
}

}  // namespace

Object* FindNearestObjectBySpiral(const MapCoords& centre, ObjectFilter test, float radius, Object* excluded) {
  return SpiralSearch(centre, test, radius, excluded);
}

Object* FindNearestObjectBySpiral(const MapCoords& centre, ObjectMemberTest test, float radius, Object* excluded) {
  // The member test is wrapped so that it is called on each object, and a virtual one reaches that
  // object's own version.
  return SpiralSearch(centre, [test](Object* o) { return (o->*test)(); }, radius, excluded);
}

// ---- the creature's standing place ----

namespace {

// The 3-D distance from the point to the circle's centre less its radius.
float ClearanceFrom(const CollisionShape& s, float px, float pz) {
  // The point is taken at height zero, so the height of the shape counts as distance: 6 across and
  // 8 up make 10, less a radius of 3 leaves 7.
  const float dx = s.x - px, dy = s.y, dz = s.z - pz;
  return std::sqrt(dx * dx + dy * dy + dz * dz) - s.radius;
}

bool KeepsClearOf(const CollisionShape& shape, float px, float pz) {
  constexpr float kClearance = 5.0f;
  // A shape without parts is measured as one circle. Otherwise only the parts count, and a single
  // one that is too close is enough to refuse.
  if (shape.subShapes == nullptr) return ClearanceFrom(shape, px, pz) >= kClearance;
  for (int32_t i = 0; i < shape.subShapes->Count(); ++i) {
    if (ClearanceFrom(*shape.subShapes->At(i), px, pz) < kClearance) return false;
  }
  return true;
}

bool CountsAsObstacle(Object* creature, Object* o) {
  // With the mind switch on, the mind's answer is inverted: an object it accepts is no obstacle.
  // The object's own opinion is asked only when the switch is off.
  if (CurrentGame().Creatures().CreatureMindSwitch() != 0) return CurrentGame().Creatures().MindAcceptsObject(creature, o) == 0;
  return o->IsObstacleFor(creature) != 0;
}

}  // namespace

// Answers 1 when the cell is dry ground on the map, nothing linked into it is in the way and the
// creature system has no ban on it. Only this cell's lists are read, so callers with a larger body
// must ask for each cell.
int32_t CanCreatureStandOnCell(Object* creature, int32_t row, int32_t column, int32_t mode) {
  GMap* map = TheGameMap();
  if (map == nullptr || row < 0 || column < 0) return 0;
  MapCell* cell = map->GetCellAt(static_cast<uint32_t>(row), static_cast<uint32_t>(column));
  if (cell == nullptr) return 0;
  LandscapeCell land;
  if (!LandscapeCellAt(static_cast<uint32_t>(row), static_cast<uint32_t>(column), &land)) return 0;
  if ((land.flags & kLandCellWater) != 0) return 0;
  // The clearance is measured from the cell's centre: row 3 gives 35.
  const float px = static_cast<float>(row) * 10.0f + 5.0f;
  const float pz = static_cast<float>(column) * 10.0f + 5.0f;
  for (int list = 0; list < 2; ++list) {
    for (Object* o = list == 0 ? cell->fixedHead : cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell)) {
      if (o == creature) continue;
      // A blocking object refuses the cell whatever its distance, and mode 1 does the same for
      // living things; the remaining obstacles only have to be far enough away.
      if (o->BlocksCreatures() != 0) return 0;
      if (mode == 1 && o->AsLiving() != nullptr) return 0;
      if (!CountsAsObstacle(creature, o)) continue;
      const CollisionShape* shape = o->GetCollisionShape();
      // An obstacle without a collision shape does not refuse the cell.
      if (shape != nullptr && !KeepsClearOf(*shape, px, pz)) return 0;
    }
  }
  return CurrentGame().Creatures().CreatureNoGo(row, column) == 0 ? 1 : 0;
}

// Spirals outward from the position and takes the first cell whose surrounding square of cells all
// hold. On failure the answer is 0 and out is left untouched.
int32_t FindCreatureStandingPlace(const MapCoords& at, Object* creature, MapCoords* out, float searchSize,
                                  float bodySize, int32_t mode) {
  const float q = searchSize / 10.0f;
  // A search size of 50 gives 5 * 5 = 25 steps; below 10 the product truncates to 0 and nothing is
  // tried.
  int32_t steps = static_cast<int32_t>(q * q);
  // Half the body's width in whole cells: size 40 gives 2 and a square of 5 by 5 cells, while
  // anything below 20 asks for a single cell.
  const int32_t half = static_cast<int32_t>(bodySize / 20.0f);
  GMap* map = TheGameMap();
  MapCoords current = at;
  int32_t turn = 1, leg = 1;
  while (steps > 0) {
    if (map != nullptr && map->GetCell(current) != nullptr) {
      const int32_t row = current.CellRow(), column = current.CellColumn();
      bool holds = true;
      for (int32_t i = -half; i <= half && holds; ++i) {
        for (int32_t j = -half; j <= half && holds; ++j) {
          holds = CanCreatureStandOnCell(creature, row + i, column + j, mode) != 0;
        }
      }
      // The answer has no fraction within the cell and no height: row 3 becomes x = 196608.
      if (holds) {
        *out = MapCoords(static_cast<int32_t>(static_cast<uint32_t>(row) << 16),
                         static_cast<int32_t>(static_cast<uint32_t>(column) << 16), 0.0f);
        return 1;
      }
    }
    // A cell off the map uses up a step too, so the loop ends even when the spiral leaves the map.
    --steps;
    const CellStep step = SpiralSearchStep(&turn, &leg);
    current.StepCell(MapCellStep{step.dx, step.dz});
  }
  return 0;
}

// The count belongs to the current game and is reset at the start of each spiral search; the
// square searches leave it alone.
int32_t LastSpiralCellCount() { return kPerGame->lastSpiralCells; }

// Looks only at objects linked into the cell under the position. Zero means no map cell, or
// nothing there with a top above zero.
float GetHighestTopUnder(const MapCoords& at, Object* object, bool skipMoving) {
  GMap* map = TheGameMap();
  MapCell* cell = map != nullptr ? map->GetCell(at) : nullptr;
  if (cell == nullptr) return 0.0f;
  const float r0 = object->GetRadius();
  // The low 16 bits are the place within a cell: 0x8000 becomes 5.
  const float ox = static_cast<float>(at.x & 0xFFFF) * kMapToWorld;
  const float oz = static_cast<float>(at.z & 0xFFFF) * kMapToWorld;
  float best = 0.0f;
  for (int list = 0; list < 2; ++list) {
    for (Object* o = list == 0 ? cell->fixedHead : cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell)) {
      if (o == object) continue;
      if (skipMoving && (o->HasMoved() != 0 || (o->mapFlags & kMapFlagInFlight) != 0)) continue;
      const float top = o->GetTopHeight();
      if (!(top > best)) continue;
      const float r1 = o->GetRadius();
      const float dx = static_cast<float>(o->position.x & 0xFFFF) * kMapToWorld - ox;
      const float dz = static_cast<float>(o->position.z & 0xFFFF) * kMapToWorld - oz;
      // The squared distance is compared with the sum of the squared radii, so radii 3 and 4 count
      // as overlapping below a distance of 5.
      if (dx * dx + dz * dz < r1 * r1 + r0 * r0) best = top;
    }
  }
  return best;
}

// ---- placement ----

namespace {

// The display object keeps the mesh, matrix, scale and angle set here, and FootprintTest measures
// with them; it must therefore run before the test.
void PlacePreview(DisplayObject* display, const MapCoords& at, int32_t meshIndex, float angle, float scale) {
  display->SetMesh(meshIndex);
  BuildPlacementMatrix(at, angle, scale, 0.0f, 0.0f, &display->matrix);
  display->scale = scale;
  display->angle = angle;
}

// Asks the cheap questions about the ground first and builds the cell mask only when they pass.
// The iterator frees that mask on every way out of the loop.
int32_t FootprintTest(const MapCoords& at, const DisplayObject& display, bool noCoast, Object* ignored) {
  GMap* map = TheGameMap();
  if (map == nullptr) return 0;
  const MeshBounds& mesh = display.Mesh();
  // The wider of the two ground extents serves as the radius: half extents 8 and 12 at scale 0.5
  // give a reach of 6.
  const float h = mesh.halfExtent[0] > mesh.halfExtent[2] ? mesh.halfExtent[0] : mesh.halfExtent[2];
  const float reach = display.scale * h;
  LandscapeCell ground;
  // Water is asked about only at the cell under the position, not at each cell of the footprint.
  if (!LandscapeCellAt(at.CellRow(), at.CellColumn(), &ground) || (ground.flags & kLandCellWater) != 0) return 0;
  if (noCoast && at.IsCoast() != 0) return 0;
  MapCellRectIterator footprint(display);
  for (MapCell* cell = footprint.Next(); cell != nullptr; cell = footprint.Next()) {
    // Only the fixed list is read, so mobile objects do not stop a placement.
    for (Object* o = cell->fixedHead; o != nullptr; o = o->GetNextInCell(cell)) {
      if (o == ignored || (o->mapFlags & kObjectFlagSolid) == 0 || o->BlocksBuilding() == 0) continue;
      // Both bodies are treated as circles: radius 10 and reach 6 refuse any distance below 16,
      // and exactly 16 passes.
      if (o->GetRadius() + reach > at.Distance(o->position)) return 0;
    }
  }
  // Build marks at least one cell unless its mask could not be allocated, so a count of zero is
  // answered as no room.
  return footprint.marked > 0 ? 1 : 0;
}

}  // namespace

int32_t IsPlacedFootprintClear(const MapCoords& at, const DisplayObject& display) {
  return FootprintTest(at, display, false, nullptr);
}

// Keeps the display object's mesh but overwrites its placement. The coast is refused here, unlike
// in IsPlacedFootprintClear, and the ignored object may stand in the way.
int32_t IsFootprintClear(const MapCoords& at, DisplayObject& display, float angle, float scale, Object* ignored) {
  PlacePreview(&display, at, display.meshIndex, angle, scale);
  return FootprintTest(at, display, true, ignored);
}

int32_t CanPlaceBuildingMesh(const MapCoords& at, int32_t meshIndex, float angle, float scale) {
  // Made on the first question and used again for later ones. When creation fails the answer is 0,
  // and the next call tries again.
  if (g_preview == nullptr) g_preview = CreateDisplayObject(0);
  if (g_preview == nullptr) return 0;
  PlacePreview(g_preview, at, meshIndex, angle, scale);
  return IsPlacedFootprintClear(at, *g_preview);
}

int32_t CanPlaceBuildingMeshNoCoast(const MapCoords& at, int32_t meshIndex, float angle, float scale) {
  if (g_previewNoCoast == nullptr) g_previewNoCoast = CreateDisplayObject(0);
  if (g_previewNoCoast == nullptr) return 0;
  // IsFootprintClear takes the mesh from the display object itself, so it has to be set
  // beforehand.
  g_previewNoCoast->SetMesh(meshIndex);
  return IsFootprintClear(at, *g_previewNoCoast, angle, scale, nullptr);
}

// ---- region kinds ----

namespace {

struct ExplorationState {
  // Borrowed, not owned: the table must stay alive until another or null is set. While it is null,
  // no block is a hill.
  const ExplorationHeights* heights = nullptr;
};
const PerGame<ExplorationState> kExploration;


int WalkBlockObjects(const MapRegionKind& kind, const MapCoords& at, MapCoords* found) {
  GMap* map = TheGameMap();
  if (map == nullptr) return 0;
  // Clearing the low three bits gives the first cell of the 8 by 8 block: row 13 belongs to the
  // block of rows 8 to 15.
  const uint32_t row0 = at.CellRow() & ~7u, column0 = at.CellColumn() & ~7u;
  for (uint32_t r = row0; r < row0 + 8; ++r) {
    for (uint32_t c = column0; c < column0 + 8; ++c) {
      MapCell* cell = map->GetCellAt(r, c);
      if (cell == nullptr) continue;
      for (int list = 0; list < 2; ++list) {
        for (Object* o = list == 0 ? cell->fixedHead : cell->mobileHead; o != nullptr; o = o->GetNextInCell(cell)) {
          if (o->GetObjectType() != kind.objectType) continue;
          if (found != nullptr) {
            // Only the cell number is replaced and the place within the cell stays: x 0x000D8000
            // with a find in row 9 becomes 0x00098000.
            found->x = static_cast<int32_t>((r << 16) | (static_cast<uint32_t>(found->x) & 0xFFFF));
            found->z = static_cast<int32_t>((c << 16) | (static_cast<uint32_t>(found->z) & 0xFFFF));
          }
          return 1;
        }
      }
    }
  }
  return 0;
}

int WalkBlockPositions(const MapRegionKind& kind, const MapCoords& at, MapCoords* found, bool skipOff) {
  const uint32_t row0 = at.CellRow() & ~7u, column0 = at.CellColumn() & ~7u;
  for (uint32_t r = row0; r < row0 + 8; ++r) {
    for (uint32_t c = column0; c < column0 + 8; ++c) {
      const MapCoords cellAt(static_cast<int32_t>(r << 16), static_cast<int32_t>(c << 16), 0.0f);
      // Finders skip cells off the map so that they never answer one; the plain block test puts
      // those cells to the position test as well.
      if (skipOff && cellAt.IsOnMap() == 0) continue;
      if (kind.positionTest(cellAt) == 0) continue;
      if (found != nullptr) {
        found->x = static_cast<int32_t>((r << 16) | (static_cast<uint32_t>(found->x) & 0xFFFF));
        found->z = static_cast<int32_t>((c << 16) | (static_cast<uint32_t>(found->z) & 0xFFFF));
      }
      return 1;
    }
  }
  return 0;
}

int BlockHasObject(const MapRegionKind& kind, const MapCoords& at) { return WalkBlockObjects(kind, at, nullptr); }
// The same position is both input and output. That works because the walk reads its block before
// it writes and returns right after the write.
int FindObjectCell(const MapRegionKind& kind, MapCoords* at) { return WalkBlockObjects(kind, *at, at); }
int BlockHasPosition(const MapRegionKind& kind, const MapCoords& at) {
  return WalkBlockPositions(kind, at, nullptr, false);
}
int FindPositionCell(const MapRegionKind& kind, MapCoords* at) { return WalkBlockPositions(kind, *at, at, true); }

int CellHoldsField(const MapCoords& at) {
  GMap* map = TheGameMap();
  MapCell* cell = map != nullptr ? map->GetCell(at) : nullptr;
  return cell != nullptr && cell->FindObject(kObjectTypeField, nullptr) != nullptr ? 1 : 0;
}
int IsCoastAt(const MapCoords& at) { return at.IsCoast(); }
int IsWaterAt(const MapCoords& at) { return at.IsWater(); }
int IsLandAt(const MapCoords& at) { return at.IsLand(); }
// A hill: a block higher than half the map's highest that none of its four
// neighbours (those in the table) tops.
int IsHillBlock(const MapRegionKind&, const MapCoords& at) {
  const ExplorationHeights* e = kExploration->heights;
  if (e == nullptr) return 0;
  // Blocks are 8 cells wide, so cell row 20 falls into table row 2.
  const int32_t r = static_cast<int32_t>(at.CellRow() >> 3), c = static_cast<int32_t>(at.CellColumn() >> 3);
  if (r < 0 || c < 0 || r >= ExplorationHeights::kSide || c >= ExplorationHeights::kSide) return 0;
  const float h = e->height[r][c];
  // With a highest point of 100, a block at 50 is no hill. A block at 60 is one if its neighbours
  // reach 60 at most, since an equal height does not top it.
  if (!(h > e->highest * 0.5f)) return 0;
  const int32_t near[4][2] = {{r + 1, c}, {r, c + 1}, {r - 1, c}, {r, c - 1}};
  for (const auto& n : near) {
    if (n[0] < 0 || n[1] < 0 || n[0] >= ExplorationHeights::kSide || n[1] >= ExplorationHeights::kSide) continue;
    if (e->height[n[0]][n[1]] > h) return 0;
  }
  return 1;
}
// The block's recorded high point.
int GetHillPoint(const MapRegionKind&, MapCoords* at) {
  // The whole recorded point replaces the position, so here the place within the cell is not kept
  // as it is by the other finders.
  const ExplorationHeights* e = kExploration->heights;
  if (e == nullptr) return 0;
  const int32_t r = static_cast<int32_t>(at->CellRow() >> 3), c = static_cast<int32_t>(at->CellColumn() >> 3);
  if (r < 0 || c < 0 || r >= ExplorationHeights::kSide || c >= ExplorationHeights::kSide) return 0;
  *at = e->highPoint[r][c];
  return 1;
}

// The order is the index that RegionKind takes. A row that uses the position walk needs a position
// test in its last place, because the walk calls it unchecked. Land has no finder, so that pointer
// must be checked before a call.
const MapRegionKind kRegions[kRegionKindCount] = {
    {BlockHasObject, FindObjectCell, "Citadel", kObjectTypeCitadel, nullptr},
    {BlockHasObject, FindObjectCell, "Town", kObjectTypeTownBuilding, nullptr},
    {BlockHasPosition, FindPositionCell, "Field", -1, CellHoldsField},
    {BlockHasObject, FindObjectCell, "Forest", kObjectTypeForestTree, nullptr},
    {BlockHasPosition, FindPositionCell, "Coast", -1, IsCoastAt},
    {BlockHasPosition, FindPositionCell, "Water", -1, IsWaterAt},
    {IsHillBlock, GetHillPoint, "Hill", -1, nullptr},
    {BlockHasPosition, nullptr, "Land", -1, IsLandAt},
};

}  // namespace

void SetExplorationHeights(const ExplorationHeights* heights) { kExploration->heights = heights; }

const MapRegionKind& RegionKind(int32_t index) {
  // An index out of range answers the first entry, Citadel, so the reference is valid for any
  // input.
  return kRegions[index >= 0 && index < kRegionKindCount ? index : 0];
}

int32_t AbodeCanPlaceAt(GAbodeInfo* info, const MapCoords& at, float angle, float scale) {
  if (info == nullptr) return 0;
  // Goes through the placement test that allows the coast and ignores no object.
  return CanPlaceBuildingMesh(at, info->GetMeshIndex(), angle, scale) != 0 ? 1 : 0;
}

/*
 * Stores the map's objects by cell and answers what lies at a position. Init sets the sizes and
 * registers the map for the current game; the cells then look it up there to work out their own
 * row and column. Most position queries go through GetCell to one cell and walk its fixed or
 * mobile list, with a special answer such as null, 0 or -1 off the map. Clearing and destroying
 * work by removing the objects, which take themselves off the lists.
 */
#include "game/world/gmap.h"

#include <cstdio>
#include <initializer_list>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapextent.h"
#include "game/core/kernel/systems/session.h"
#include "game/world/things/collisionshape.h"
#include "game/world/things/fixed.h"

namespace {

struct GameMapState {
  GMap* map = nullptr;
  // The last "not clear" text: formatted, never shown.
  char notClearText[256];
};
const PerGame<GameMapState> kPerGame;

// Equal to 10 / 65536: a cell of 65536 map units is 10 world units wide, so a coordinate of 98304
// becomes 15.0.
constexpr float kMapToWorld = 0.000152587890625f;

}  // namespace

bool IsFixedObjectType(int32_t type) {
  // As an unsigned number a negative type becomes very large, so the range check turns it away
  // too.
  const uint32_t t = static_cast<uint32_t>(type);
  if (t > 44) return false;
  switch (t) {
    case 1: case 2: case 3: case 4: case 5: case 10: case 13: case 15: case 16: case 17: case 20: case 27: case 30:
    case 42:
      return false;
    default:
      return true;
  }
}

GMap* TheGameMap() { return kPerGame->map; }

uint32_t MapCell::GetX() const {
  const GMap* map = kPerGame->map;
  if (map == nullptr || map->rowLength <= 0) return 0;
  // Cells lie row after row: with a row length of 512, index 1030 is row 2, and GetZ gives column
  // 6. The cell must belong to the map, because the -1 that CellIndex gives otherwise would become
  // a huge number here.
  return static_cast<uint32_t>(map->CellIndex(this)) / static_cast<uint32_t>(map->rowLength);
}

uint32_t MapCell::GetZ() const {
  const GMap* map = kPerGame->map;
  if (map == nullptr || map->rowLength <= 0) return 0;
  return static_cast<uint32_t>(map->CellIndex(this)) % static_cast<uint32_t>(map->rowLength);
}

void MapCell::Clear() {
  CurrentGame().Events().Drain();
  int32_t removed = 0;
  // Fixed list first, then mobile; each next link is read before the removal.
  for (int list = 0; list < 2; ++list) {
    Object* at = list == 0 ? fixedHead : mobileHead;
    // The limit counts both lists together, so a long fixed list leaves less of it for the mobile
    // one.
    while (at != nullptr && removed < kMapCellClearLimit) {
      Object* next = at->GetNextInCell(this);
      at->Remove(false);
      ++removed;
      at = next;
    }
  }
}

void MapCell::DeleteAllObjects() {
  // Each round starts again from the head, so a removal that also takes other objects off the list
  // does no harm.
  for (Object** head : {&mobileHead, &fixedHead}) {
    while (*head != nullptr) {
      Object* object = *head;
      // Read before the removal, which may delete the object.
      Object* next = object->GetNextInCell(this);
      object->Remove(true);
      // An object whose removal left it linked (already removed before, or
      // linked without its in-map flag) is taken off here, so the loop ends.
      if (*head == object) *head = next;
    }
  }
}

bool MapCell::ReportNotClear() {
  auto& own = *kPerGame;
  Object* first = fixedHead != nullptr ? fixedHead : mobileHead;
  const bool notClear = first != nullptr;
  if (notClear) std::snprintf(own.notClearText, sizeof(own.notClearText), "Cell not clear: %s", first->GetDebugName());
  // Only the heads are dropped; the objects are neither removed nor told.
  fixedHead = nullptr;
  mobileHead = nullptr;
  return notClear;
}

Object* MapCell::FindObject(int32_t type, Object* after) {
  if (type == -1) {
    if (after == nullptr) return fixedHead != nullptr ? fixedHead : mobileHead;
    Object* next = after->GetNextInCell(this);
    // The end of the fixed list leads on to the mobile list. Without the type test the last mobile
    // object would lead back to the mobile head, and a scan would never end.
    if (next == nullptr && IsFixedObjectType(after->GetObjectType())) return mobileHead;
    return next;
  }
  // Here the search stays on one list, so the object to go on from must be on the list that holds
  // the wanted type.
  Object* at = after != nullptr ? after->GetNextInCell(this) : (IsFixedObjectType(type) ? fixedHead : mobileHead);
  for (; at != nullptr; at = at->GetNextInCell(this))
    if (at->GetObjectType() == type) return at;
  return nullptr;
}

Object* MapCell::FindNextSolidFixed(Object* after) {
  Object* at = after != nullptr ? after->GetNextInCell(this) : fixedHead;
  for (; at != nullptr; at = at->GetNextInCell(this))
    if ((at->mapFlags & kObjectFlagSolid) != 0) return at;
  return nullptr;
}

int32_t MapCell::GetGroundFlags() {
  const GMap* map = kPerGame->map;
  if (map == nullptr || map->CellIndex(this) < 0) return kGroundOffMap;
  LandscapeCell land;
  // A cell has either the land or the water flag, and one without landscape data counts as water.
  int32_t flags = LandscapeCellAt(GetX(), GetZ(), &land) && (land.flags & kLandCellWater) == 0 ? kGroundLand
                                                                                               : kGroundWater;
  bool forest = false, field = false;
  for (Object* at = fixedHead; at != nullptr; at = at->GetNextInCell(this)) {
    const int32_t type = at->GetObjectType();
    forest = forest || type == kObjectTypeForestTree;
    field = field || type == kObjectTypeField;
  }
  // Each flag is added once however many trees or fields there are, which keeps the sum a valid
  // set of bits: land with forest and field is 2 + 32 + 4 = 38.
  if (forest) flags += kGroundForest;
  if (field) flags += kGroundField;
  return flags;
}

int32_t MapCell::TestFootprint(const MapCoords& position) {
  int32_t flags = GetGroundFlags();
  const float px = static_cast<float>(position.x) * kMapToWorld;
  const float pz = static_cast<float>(position.z) * kMapToWorld;
  for (Object* at = fixedHead; at != nullptr; at = at->GetNextInCell(this)) {
    const CollisionShape* shape = at->GetCollisionShape();
    // One hit is enough, and returning at once keeps the blocked flag from being added twice. Only
    // this cell's own fixed list is tested.
    if (shape != nullptr && shape->Holds(px, pz, 0.5f)) return flags + kGroundBlocked;
  }
  return flags;
}

GMap::GMap() { flags = kMapChangedFlag; }

GMap::~GMap() {
  auto& own = *kPerGame;
  for (uint32_t i = 0; i < kMapCellCount; ++i) cells[i].DeleteAllObjects();
  // The map stays registered while its objects are removed, since cells look it up. The check
  // keeps the end of one map from dropping another that was initialised later.
  if (own.map == this) own.map = nullptr;
}

int32_t GMap::Init(uint32_t newRowLength, uint32_t newRowCount, int32_t value) {
  if (newRowLength > kMapSide) newRowLength = kMapSide;
  if (newRowCount > kMapSide) newRowCount = kMapSide;
  // The row length decides which cell a position leads to, so changing it while objects are linked
  // would make lookups miss them.
  rowLength = rowLengthCopy = static_cast<int32_t>(newRowLength);
  rowCount = rowCountCopy = static_cast<int32_t>(newRowCount);
  for (int i = 0; i < 3; ++i) {
    cellSize[i] = 0x10000;
    // An eighth of a cell, matching the 8 subdivisions: 8 x 8192 = 65536.
    subUnitSize[i] = 8192;
  }
  subDivisions = 8;
  sixteen = 16;
  callerValue = value;
  kPerGame->map = this;
  SetMapExtent(newRowCount, newRowLength);
  return 1;
}

void GMap::ClearAllCells() {
  // Covers only the rows and columns in use, while CheckAllCellsClear and the destructor go
  // through the whole array.
  for (int32_t r = 0; r < rowCount; ++r)
    for (int32_t c = 0; c < rowLength; ++c) cells[r * rowLength + c].Clear();
}

int32_t GMap::CheckAllCellsClear() {
  int32_t notClear = 0;
  for (uint32_t i = 0; i < kMapCellCount; ++i)
    if (cells[i].ReportNotClear()) ++notClear;
  return notClear;
}

void GMap::ApplyRefreshRequest(uint32_t* gameFlags) {
  flags = static_cast<uint8_t>(flags | kMapChangedFlag);
  if (gameFlags != nullptr) *gameFlags &= ~kGameFlagMapRefreshRequest;
}

MapCell* GMap::GetCellAt(uint32_t row, uint32_t column) {
  // Before Init both sizes are 0, so every lookup gives null.
  if (row >= static_cast<uint32_t>(rowCount) || column >= static_cast<uint32_t>(rowLength)) return nullptr;
  return &cells[row * static_cast<uint32_t>(rowLength) + column];
}

MapCell* GMap::GetCell(const MapCoords& position) { return GetCellAt(position.CellRow(), position.CellColumn()); }

int32_t GMap::CellIndex(const MapCell* cell) const {
  if (cell < cells || cell >= cells + kMapCellCount) return -1;
  return static_cast<int32_t>(cell - cells);
}

Object* GMap::GetFirstMobileObject(const MapCoords& position) {
  MapCell* cell = GetCell(position);
  return cell != nullptr ? cell->mobileHead : nullptr;
}

Object* GMap::GetFirstFixedObject(const MapCoords& position) {
  MapCell* cell = GetCell(position);
  return cell != nullptr ? cell->fixedHead : nullptr;
}

bool GMap::GetCellIterator(const MapCoords& position, MapCellIterator* out) {
  *out = MapCellIterator{};
  MapCell* cell = GetCell(position);
  if (cell == nullptr) return false;
  out->cell = cell;
  // An empty cell still answers true, with a null current object and the fixed mark unset.
  out->inFixedList = cell->fixedHead != nullptr;
  out->current = out->inFixedList ? cell->fixedHead : cell->mobileHead;
  return true;
}

Object* GMap::FindObjectInCell(const MapCoords& position, int32_t type, Object* after) {
  MapCell* cell = GetCell(position);
  return cell != nullptr ? cell->FindObject(type, after) : nullptr;
}

Object* GMap::GetNextInCell(const MapCoords& position, Object* object) {
  MapCell* cell = GetCell(position);
  return cell != nullptr && object != nullptr ? object->GetNextInCell(cell) : nullptr;
}

int32_t GMap::IsCellSolid(const MapCoords& position) {
  MapCell* cell = GetCell(position);
  // Only the first fixed object decides; a solid one further down the list does not count here,
  // unlike in MapCell::FindNextSolidFixed.
  return cell != nullptr && cell->fixedHead != nullptr && (cell->fixedHead->mapFlags & kObjectFlagSolid) != 0 ? 1 : 0;
}

int32_t GMap::GetCellStepSize(const MapCoords& position) {
  if (GetCell(position) == nullptr) return 0;
  // A solid cell is crossed in steps of one subdivision, any other in steps of a whole cell.
  return IsCellSolid(position) ? 8192 : 65536;
}

int32_t GMap::GetMoveFlags(const MapCoords& position) {
  MapCell* cell = GetCell(position);
  return cell != nullptr ? cell->GetGroundFlags() : -1;
}

// Off the map the answer is the mask itself, because -1 has every bit set.
int32_t GMap::TestMoveFlags(const MapCoords& position, int32_t mask) { return mask & GetMoveFlags(position); }

int32_t GMap::TestFootprint(const MapCoords& position) {
  MapCell* cell = GetCell(position);
  return cell != nullptr ? cell->TestFootprint(position) : -1;
}

int32_t GMap::IsWalkable(const MapCoords& position) {
  const int32_t move = GetMoveFlags(position);
  // Forested land (2 + 32 = 34) is walkable, while a water cell lacks the land bit and is not.
  return move != -1 && (move & kGroundLand) != 0 && (move & kGroundBlocked) == 0 ? 1 : 0;
}

MultiMapFixed* GMap::FindCoveringMultiMapFixed(const MapCoords& position) {
  MapCell* cell = GetCell(position);
  if (cell == nullptr) return nullptr;
  const float px = static_cast<float>(position.x) * kMapToWorld;
  const float pz = static_cast<float>(position.z) * kMapToWorld;
  MultiMapFixed* taken = nullptr;
  for (Object* at = cell->fixedHead; at != nullptr; at = at->GetNextInCell(cell)) {
    MultiMapFixed* multi = at->AsMultiMapFixed();
    // Finished and undamaged objects are passed over, so only those still to be built or repaired
    // can be found.
    if (multi == nullptr || (multi->IsBuilt() == 1 && multi->IsUndamaged() != 0)) continue;
    const CollisionShape* shape = multi->GetCollisionShape();
    // The loop goes on after a match, so the last one in the list wins.
    if (shape == nullptr || shape->Holds(px, pz, 0.3f)) taken = multi;
  }
  return taken;
}

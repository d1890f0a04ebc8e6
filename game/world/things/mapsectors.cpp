/*
 * Files objects into one list per 16 x 16 cell block, with an overflow list for cells whose block
 * has none, and keeps a table of 14 light slots. Adding and removing both find the list from the
 * cell through ListFor, so an object must be removed with a cell of the block it was added under.
 * Until the block lists are created, objects go to the overflow list. The state is per game,
 * except for the change counter.
 */
#include "game/world/things/mapsectors.h"

#include <atomic>
#include <cstring>
#include <new>

#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/landscapequery.h"
#include "game/world/gmap.h"
#include "game/world/things/object.h"
#include "tw3dlib/maths/vector.h"

namespace {

struct MapSectorState {
  MapSectorList* sectors[kMapSectorSide * kMapSectorSide] = {};
  MapSectorList overflow;
  LocalLight lights[14];
  int32_t nextLight = 3;
};
const PerGame<MapSectorState> kPerGame;

// Row 35, column 20 falls in block row 2, column 1, which is entry 2 * 32 + 1 = 65. With no map,
// no valid cell index or no list for the block, the overflow list answers, so the result is never
// null.
MapSectorList* ListFor(MapCell* cell) {
  auto& own = *kPerGame;
  GMap* map = TheGameMap();
  const int32_t index = map != nullptr ? map->CellIndex(cell) : -1;
  if (index < 0) return &own.overflow;
  const int32_t row = index / static_cast<int32_t>(kMapSide);
  const int32_t column = index % static_cast<int32_t>(kMapSide);
  MapSectorList* list = own.sectors[(row / 16) * kMapSectorSide + column / 16];
  return list != nullptr ? list : &own.overflow;
}

// Shared by every list of every world, so that a value names one content of
// one list, across lands and worlds.
std::atomic<uint32_t> g_lastChange{0};

}  // namespace

// fetch_add answers the old value, so the first change takes 1 and 0 stays free for a list that
// never changed.
void MapSectorList::Changed() { changes = g_lastChange.fetch_add(1, std::memory_order_relaxed) + 1; }

MapSectorList::MapSectorList() {
  capacity = 10;
  entries = new Object*[10]();
}

MapSectorList::~MapSectorList() { delete[] entries; }

void MapSectorList::Add(Object* object) {
  // Worked out before lastRemoved is cleared. If changes was 7 and the removal made it 12, adding
  // the same object straight back restores 7.
  const bool putBack = object != nullptr && object == lastRemoved;
  lastRemoved = nullptr;
  if (object == lastAdded) return;
  if (count == capacity) {
    Object** grown = new (std::nothrow) Object*[static_cast<std::size_t>(capacity) + 20]();
    if (grown == nullptr) return;  // the list stays as it was
    std::memcpy(grown, entries, sizeof(Object*) * static_cast<std::size_t>(count));
    delete[] entries;
    entries = grown;
    capacity += 20;
  }
  entries[count++] = object;
  lastAdded = object;
  if (putBack)
    changes = changesBeforeRemoval_;
  else
    Changed();
}

void MapSectorList::Remove(Object* object) {
  // Cleared so that the object can come back after its removal; Add would otherwise take it for a
  // repeat and drop it.
  lastAdded = nullptr;
  if (object == lastRemoved) return;
  for (int32_t i = 0; i < count; ++i) {
    if (entries[i] == object) {
      entries[i] = entries[--count];
      lastRemoved = object;
      changesBeforeRemoval_ = changes;
      Changed();
      return;
    }
  }
}

void MapSectorList::Reset() {
  // An already empty list keeps its value, since its content stays the same. Clearing lastRemoved
  // below stops a later Add from bringing back a value from before the reset.
  if (count != 0) Changed();
  count = 0;
  lastAdded = nullptr;
  lastRemoved = nullptr;
}

void CreateMapSectors() {
  auto& own = *kPerGame;
  own.overflow.Reset();
  for (int32_t r = 0; r < kMapSectorSide; ++r) {
    for (int32_t c = 0; c < kMapSectorSide; ++c) {
      LandscapeCell cell;
      MapSectorList*& list = own.sectors[r * kMapSectorSide + c];
      // Only the block's first cell is tested for land. A list that already exists is kept with
      // its contents.
      if (list == nullptr && LandscapeCellAt(static_cast<uint32_t>(r * 16), static_cast<uint32_t>(c * 16), &cell))
        list = new MapSectorList();
    }
  }
}

void DestroyMapSectors() {
  auto& own = *kPerGame;
  own.overflow.Reset();
  for (MapSectorList*& list : own.sectors) {
    delete list;
    list = nullptr;
  }
}

void ClearMapSectors() {
  auto& own = *kPerGame;
  own.overflow.Reset();
  for (MapSectorList* list : own.sectors)
    if (list != nullptr) list->Reset();
}

void MapSectorAdd(Object* object, MapCell* cell) {
  if (object == nullptr || cell == nullptr) return;
  ListFor(cell)->Add(object);
}

void MapSectorRemove(Object* object, MapCell* cell) {
  if (object == nullptr || cell == nullptr) return;
  ListFor(cell)->Remove(object);
}

MapSectorList* MapSectorAt(int32_t blockRow, int32_t blockColumn) {
  if (blockRow < 0 || blockColumn < 0 || blockRow >= kMapSectorSide || blockColumn >= kMapSectorSide) return nullptr;
  return kPerGame->sectors[blockRow * kMapSectorSide + blockColumn];
}

MapSectorList* MapSectorOverflow() { return &kPerGame->overflow; }

int32_t AssignLocalLight(const TW3DVector& at, int32_t slot, float value) {
  auto& own = *kPerGame;
  if (slot == -1) {
    slot = own.nextLight;
    // Slot 13 is followed by 3, so slots 0 to 2 are written only when a caller names them.
    if (++own.nextLight >= 14) own.nextLight = 3;
  }
  if (slot < 0 || slot >= 14) return -1;
  own.lights[slot] = LocalLight{at.x, at.y, at.z, value};
  // Cells are 10 units wide here: x = 57 gives 5, so rows 4 to 6 are visited.
  const int32_t cx = static_cast<int32_t>(at.x * 0.1f);
  const int32_t cz = static_cast<int32_t>(at.z * 0.1f);
  GMap* map = TheGameMap();
  if (map == nullptr) return slot;
  for (int32_t r = cx - 1; r <= cx + 1; ++r) {
    for (int32_t c = cz - 1; c <= cz + 1; ++c) {
      MapCell* cell = map->GetCellAt(static_cast<uint32_t>(r), static_cast<uint32_t>(c));
      if (cell == nullptr) continue;
      for (Object* o = cell->fixedHead; o != nullptr; o = o->GetNextInCell(cell)) {
        const int32_t kind = o->GetObjectType();
        if (kind == 13 || kind == 22) o->ReceiveLocalLight(slot);
      }
    }
  }
  return slot;
}

const LocalLight& LocalLightSlot(int32_t slot) { return kPerGame->lights[slot >= 0 && slot < 14 ? slot : 0]; }

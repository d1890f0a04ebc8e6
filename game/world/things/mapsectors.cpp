#include "game/world/things/mapsectors.h"

#include <cstring>
#include <new>

#include "game/core/kernel/landscapequery.h"
#include "game/world/gmap.h"
#include "game/world/things/object.h"
#include "tw3dlib/maths/vector.h"

namespace {

MapSectorList* g_sectors[kMapSectorSide * kMapSectorSide] = {};
MapSectorList g_overflow;
LocalLight g_lights[14];
int32_t g_nextLight = 3;

MapSectorList* ListFor(MapCell* cell) {
  GMap* map = TheGameMap();
  const int32_t index = map != nullptr ? map->CellIndex(cell) : -1;
  if (index < 0) return &g_overflow;
  const int32_t row = index / static_cast<int32_t>(kMapSide);
  const int32_t column = index % static_cast<int32_t>(kMapSide);
  MapSectorList* list = g_sectors[(row / 16) * kMapSectorSide + column / 16];
  return list != nullptr ? list : &g_overflow;
}

}  // namespace

MapSectorList::MapSectorList() {
  capacity = 10;
  entries = new Object*[10]();
}

MapSectorList::~MapSectorList() { delete[] entries; }

void MapSectorList::Add(Object* object) {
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
}

void MapSectorList::Remove(Object* object) {
  lastAdded = nullptr;
  if (object == lastRemoved) return;
  for (int32_t i = 0; i < count; ++i) {
    if (entries[i] == object) {
      entries[i] = entries[--count];
      lastRemoved = object;
      return;
    }
  }
}

void MapSectorList::Reset() {
  count = 0;
  lastAdded = nullptr;
  lastRemoved = nullptr;
}

void CreateMapSectors() {
  g_overflow.Reset();
  for (int32_t r = 0; r < kMapSectorSide; ++r) {
    for (int32_t c = 0; c < kMapSectorSide; ++c) {
      LandscapeCell cell;
      MapSectorList*& list = g_sectors[r * kMapSectorSide + c];
      if (list == nullptr && LandscapeCellAt(static_cast<uint32_t>(r * 16), static_cast<uint32_t>(c * 16), &cell))
        list = new MapSectorList();
    }
  }
}

void DestroyMapSectors() {
  g_overflow.Reset();
  for (MapSectorList*& list : g_sectors) {
    delete list;
    list = nullptr;
  }
}

void ClearMapSectors() {
  g_overflow.Reset();
  for (MapSectorList* list : g_sectors)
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
  return g_sectors[blockRow * kMapSectorSide + blockColumn];
}

MapSectorList* MapSectorOverflow() { return &g_overflow; }

int32_t AssignLocalLight(const TW3DVector& at, int32_t slot, float value) {
  if (slot == -1) {
    slot = g_nextLight;
    if (++g_nextLight >= 14) g_nextLight = 3;
  }
  if (slot < 0 || slot >= 14) return -1;
  g_lights[slot] = LocalLight{at.x, at.y, at.z, value};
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

const LocalLight& LocalLightSlot(int32_t slot) { return g_lights[slot >= 0 && slot < 14 ? slot : 0]; }

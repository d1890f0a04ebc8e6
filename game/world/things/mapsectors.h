// Map sector lists: for every landscape block of 16 x 16 cells, the objects
// standing in it, which the display pass collects for the frame; plus an
// overflow list; and the table of local light slots.
// Contract: main (game) thread. The sector lists are unordered arrays with
// swap-removal that only the display reads: game state never iterates them.
// The light slots mark fixed things of kinds 13 and 22 (game state: the
// world step sets them in the turn).
#pragma once

#include <cstdint>

class Object;
struct MapCell;
struct TW3DVector;

class MapSectorList {
 public:
  MapSectorList();
  ~MapSectorList();
  MapSectorList(const MapSectorList&) = delete;
  MapSectorList& operator=(const MapSectorList&) = delete;
  void Add(Object* object);
  void Remove(Object* object);
  void Reset();

  int32_t capacity = 0;
  int32_t count = 0;
  Object** entries = nullptr;
  Object* lastAdded = nullptr;
  Object* lastRemoved = nullptr;
  // Names what the list holds, for the display to tell whether a block's
  // things changed since it last walked them: every change to the things
  // held takes a value no list has had before (0: never changed, empty),
  // and a thing taken out and put straight back (a move between two cells
  // of the block, a turn in place) gives back the value from before it went.
  uint32_t changes = 0;

 private:
  void Changed();
  uint32_t changesBeforeRemoval_ = 0;
};

inline constexpr int32_t kMapSectorSide = 32;

// At land load: a list for every block of the land; the overflow list reset.
void CreateMapSectors();
// At land unload: every list freed; the overflow list reset.
void DestroyMapSectors();
// At a world reset: every list emptied.
void ClearMapSectors();
// The object into its block's list (or the overflow list); null ignored.
void MapSectorAdd(Object* object, MapCell* cell);
void MapSectorRemove(Object* object, MapCell* cell);
// The list of a block (null when the land has none) and the overflow list.
MapSectorList* MapSectorAt(int32_t blockRow, int32_t blockColumn);
MapSectorList* MapSectorOverflow();

// Stores a light (slot -1: the rotating slot 3..13) and gives its slot to
// the fixed things of kinds 13 and 22 in the 3 x 3 cells around it.
int32_t AssignLocalLight(const TW3DVector& at, int32_t slot, float value);
struct LocalLight {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float value = 0.0f;
};
const LocalLight& LocalLightSlot(int32_t slot);

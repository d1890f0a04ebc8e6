// GMap: the object map, a grid of map cells (512 x 512 in the game), each
// with a list of fixed objects and a list of mobile objects; and the
// queries of one cell.
// Contract: main (game) thread only. GAME STATE: the lists' order decides
// what searches find first, so linking follows fixed rules (see Object in
// game/world/things/object.h) and never depends on addresses. The game object owns the one
// map (in the game heap); the lists are intrusive and the map owns no object
// except through the life-cycle operations named below.
#pragma once

#include <cstdint>

#include "game/core/kernel/base.h"
#include "game/core/kernel/mapcoords.h"

class Object;
class MultiMapFixed;
class GMap;

inline constexpr uint32_t kMapSide = 512;
inline constexpr uint32_t kMapCellCount = kMapSide * kMapSide;
inline constexpr uint8_t kMapChangedFlag = 0x01;
inline constexpr uint8_t kMapGameSetUpFlag = 0x02;
inline constexpr int32_t kMapCellClearLimit = 10000;
// Game flags the map reads.
inline constexpr uint32_t kGameFlagMapRefreshRequest = 0x1000;

// Ground flags of a cell.
inline constexpr int32_t kGroundWater = 1;
inline constexpr int32_t kGroundLand = 2;
inline constexpr int32_t kGroundField = 4;
inline constexpr int32_t kGroundBlocked = 8;
inline constexpr int32_t kGroundOffMap = 16;
inline constexpr int32_t kGroundForest = 0x20;

// Object types the map names.
inline constexpr int32_t kObjectTypeTownBuilding = 0;
inline constexpr int32_t kObjectTypeForestTree = 6;
inline constexpr int32_t kObjectTypeCitadel = 8;
inline constexpr int32_t kObjectTypeField = 18;

// Whether objects of the type go on a cell's fixed list (else its mobile list).
bool IsFixedObjectType(int32_t type);

struct MapCell {
  Object* mobileHead = nullptr;
  Object* fixedHead = nullptr;

  // Row (x) and column (z) of the cell in the current map.
  uint32_t GetX() const;
  uint32_t GetZ() const;

  // Empties the session's event queue, then removes every object of the
  // fixed list and then of the mobile list; gives up after 10,000 objects.
  void Clear();
  // Removes the mobile head until the list is empty, then the fixed head.
  void DeleteAllObjects();
  // True (and a debug text naming the first object) when an object is still
  // linked; both heads become null either way.
  bool ReportNotClear();
  // Type -1: the next object after `after` (the first when null) over the
  // fixed list and then the mobile list. Another type: the next object of
  // exactly that type on the list IsFixedObjectType names. Null at the end.
  Object* FindObject(int32_t type, Object* after);
  // The next fixed object after `after` (or from the head) with the solid flag.
  Object* FindNextSolidFixed(Object* after);
  int32_t GetGroundFlags();
  // Ground flags plus kGroundBlocked when a 0.5-unit sphere at the position
  // lies inside the collision shape of an object of the fixed list.
  int32_t TestFootprint(const MapCoords& position);
};

// {current object, in-fixed-list flag, cell}.
struct MapCellIterator {
  Object* current = nullptr;
  bool inFixedList = false;
  MapCell* cell = nullptr;
};

class GMap : public Base {
 public:
  // Zeroes every cell and sets the map-changed flag.
  GMap();
  // Deletes every object still linked (mobile lists first in each cell).
  ~GMap() override;

  // Stores the sizes and constants and makes this the game's map; 1. Sizes
  // larger than the grid are cut to it.
  int32_t Init(uint32_t rowLength, uint32_t rowCount, int32_t value);
  void ClearAllCells();
  // ReportNotClear for every cell; the number of cells that were not clear.
  int32_t CheckAllCellsClear();
  // Sets the map-changed flag and clears the request bit in the game flags.
  void ApplyRefreshRequest(uint32_t* gameFlags);

  // Null outside the map (row and column compared unsigned).
  MapCell* GetCellAt(uint32_t row, uint32_t column);
  MapCell* GetCell(const MapCoords& position);
  int32_t CellIndex(const MapCell* cell) const;

  // The MapCoords queries of one cell.
  Object* GetFirstMobileObject(const MapCoords& position);
  Object* GetFirstFixedObject(const MapCoords& position);
  // False (iterator empty) off the map.
  bool GetCellIterator(const MapCoords& position, MapCellIterator* out);
  Object* FindObjectInCell(const MapCoords& position, int32_t type, Object* after);
  Object* GetNextInCell(const MapCoords& position, Object* object);
  int32_t IsCellSolid(const MapCoords& position);
  int32_t GetCellStepSize(const MapCoords& position);
  int32_t GetMoveFlags(const MapCoords& position);
  int32_t TestMoveFlags(const MapCoords& position, int32_t mask);
  int32_t TestFootprint(const MapCoords& position);
  int32_t IsWalkable(const MapCoords& position);
  // The last unfinished or damaged multi-cell fixed object of the cell whose
  // shape holds a 0.3-unit sphere at the position (or that has no shape).
  MultiMapFixed* FindCoveringMultiMapFixed(const MapCoords& position);

  uint8_t flags = 0;
  int32_t rowLength = 0;
  int32_t rowCount = 0;
  int32_t rowLengthCopy = 0;
  int32_t rowCountCopy = 0;
  int32_t cellSize[3] = {};
  int32_t subDivisions = 0;
  int32_t subUnitSize[3] = {};
  int32_t sixteen = 0;
  int32_t callerValue = 0;
  MapCell cells[kMapCellCount];
};

// The game's map (the last one initialised; null when none or destroyed).
// Stand-in: the game object will hold it.
GMap* TheGameMap();

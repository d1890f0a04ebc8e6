// Where creatures go exploring: the world in 64 x 64 regions of 8 x 8 map
// cells, a table built once per game of which kinds of place each region
// holds (temple, town, field, forest, coast, water, hill, land) and where
// its highest cell lies; each creature's record of the regions it has
// visited and how often; the search for the nearest region of a kind that
// prefers unexplored ones; and the search for a clear circular spot near a
// point.
// Contract: main (game) thread. GAME STATE: the table is per game, built
// when the land is set up (or at its first use after a load) from the land
// and the things on it alike on every machine; a creature's map is saved
// with the creature (not in its mind file).
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/kernel/mapcoords.h"

class Creature;
class GameArchive;
class Object;

inline constexpr int32_t kExplorationRegionSide = 64;
inline constexpr int32_t kExplorationRegions = kExplorationRegionSide * kExplorationRegionSide;
inline constexpr int32_t kExplorationRegionCells = 8;
inline constexpr uint16_t kExplorationVisitLimit = 65534;

// One region of the table.
struct CreatureExplorationRegionEntry {
  uint8_t kindMask = 0;  // bit k: the region holds a place of kind k
  float height = 0.0f;   // its highest cell's height (world units)
  MapCoords highest;     // that cell (whole cells)
};

// The game's table (entry index = region x x 64 + region z).
class CreatureGlobalExplorationMap {
 public:
  // Fills every entry from the land and the things on it.
  static void Build();
  // The game's table, built first when it is not yet.
  static const CreatureGlobalExplorationMap& Get();
  // Forgets the table (a new land).
  static void Reset();

  CreatureExplorationRegionEntry entries[kExplorationRegions];
  float greatestHeight = 0.0f;
  bool built = false;
};

// One creature's record of the regions it has been to.
class CreatureExplorationMap {
 public:
  CreatureExplorationMap() = default;
  explicit CreatureExplorationMap(const MapCoords& homePosition) : home(homePosition) {}
  // The position's region is explored and its visit count rises (it stops
  // at 65534).
  void Visit(const MapCoords& position);
  uint16_t GetVisitCount(const MapCoords& position) const;
  bool IsExplored(int32_t regionX, int32_t regionZ) const;
  // The nearest region of kind k along a square spiral of regions from the
  // position's: the first not explored (or, with `any`, the first at all),
  // skipping the start region unless `allowStart`; out is its cell (the
  // kind's placement routine's, or the region's middle cell). Without such
  // a region, 1 with out the last explored region of the kind met; 0 when
  // none was met.
  int32_t FindNearestCell(int32_t kind, const MapCoords& from, MapCoords* out, int32_t any, int32_t allowStart) const;
  void Archive(GameArchive& ar);

  MapCoords home;
  uint8_t explored[kExplorationRegions / 8] = {};
  uint16_t visits[kExplorationRegions] = {};
};

// The search for a clear circular spot (one record a searcher).
struct ClearSpotSearch {
  static constexpr int32_t kFound = 1;
  static constexpr int32_t kNotFound = 2;
  // The spot nearest the centre where a disc of the diameter fits on cells
  // the map's cell test accepts for the thing (mode `flag`), within the
  // search radius's square of cells. 1 when found (the record's position).
  int32_t Run(const MapCoords& centre, Object* thing, int32_t flag);
  // The side of the blocks a diameter asks for (whole cells, rounded up).
  static int32_t BlockCells(float diameter);

  MapCoords position;
  int32_t state = kNotFound;
  std::vector<uint8_t> free;  // one bit a cell of the n x n grid
  MapCoords centre;
  int32_t gridCells = 0;
  float diameter = 0.0f;
  float radius = 0.0f;
};

// A clear spot of the diameter near `at` for the creature (searched within
// 250 units; a confined creature gets none outside its area); `at` becomes
// it. False when none.
bool CreatureFindClearSpot(Creature& c, MapCoords* at, float diameter, int32_t flag);

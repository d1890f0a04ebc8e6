// The map's searches for the players' towns and citadels: the nearest town
// (any, or only active ones) or citadel within a limit, the nearest town
// other than one (by a cell distance, and whether the position lies within
// its grown bounds), and the building placement test that keeps a town's
// buildings out of its neighbours.
// The towns and citadels are read through MapTownDirectory, which the town
// subsystem installs; until then the directory answers no towns and no
// citadels, so every search finds none.
// Contract: main (game) thread. GAME STATE: the player slots are walked 0 to
// 7 and each player's towns in the directory's order; on equal distances the
// first walked wins.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class GameThingWithPos;

inline constexpr int32_t kTownSearchPlayers = 8;
// CanPlaceBuilding's answer for a site inside a neighbouring town's bounds.
inline constexpr int32_t kPlaceInOtherTown = 14;

// What the searches ask of a town: its place, owner (player slot), activity
// and the cells its buildings cover.
struct TownBounds {
  int32_t minRow = 0;
  int32_t maxRow = 0;
  int32_t minColumn = 0;
  int32_t maxColumn = 0;
};

class MapTownDirectory {
 public:
  virtual ~MapTownDirectory() = default;
  // The towns of a player slot (0..7), in the player's own order.
  virtual int32_t TownCount(int32_t /*player*/) { return 0; }
  virtual GameThingWithPos* Town(int32_t /*player*/, int32_t /*index*/) { return nullptr; }
  // The town's activity flag, or its activity check when the flag is clear.
  virtual bool IsTownActive(GameThingWithPos* /*town*/) { return false; }
  virtual TownBounds GetTownBounds(GameThingWithPos* town);
  // The player slot's citadel; null when it has none.
  virtual GameThingWithPos* Citadel(int32_t /*player*/) { return nullptr; }
};

// Installs the directory (null: the default, which knows no towns).
void SetMapTownDirectory(MapTownDirectory* directory);
MapTownDirectory& TheMapTownDirectory();

// The nearest town strictly nearer than the limit (MapCoords::Distance); null when none.
GameThingWithPos* GetNearestTown(const MapCoords& at, float limit);
GameThingWithPos* FindNearestActiveTown(const MapCoords& at, float limit);
GameThingWithPos* GetNearestCitadel(const MapCoords& at, float limit);

// The nearest town but the excluded one and those of the excluded owner (-1:
// none) by cell distance max(|dr|, |dc|) + min(|dr|, |dc|) / 2. 0 when there
// is none; else the town and distance are written out and the answer is 1
// when the position's cell lies within the town's bounds grown by 4 cells,
// 2 otherwise.
int32_t FindNearestOtherTown(const MapCoords& at, GameThingWithPos** town, int32_t* distance,
                             GameThingWithPos* excludedTown, int32_t excludedOwner);

// Building placement for a town (null: none): kPlaceInOtherTown when the site
// lies inside another town's grown bounds, else CanPlaceBuildingMesh.
int32_t CanPlaceBuilding(const MapCoords& at, int32_t meshIndex, GameThingWithPos* town, float angle, float scale);

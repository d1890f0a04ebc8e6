/*
 * Answers which town or citadel lies nearest a position, and whether a building site intrudes on
 * another town. Every search reads the one installed directory, walks the player slots in order
 * and keeps the best candidate so far. The nearest-town searches share a template that takes a
 * filter and measures real distance, while the search for another town works in whole cells. The
 * placement test builds on that last search before it turns to the mesh test.
 */
#include "game/world/townsearch.h"

#include <cstdlib>

#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/world/mapsearch.h"

namespace {
struct TownDirectoryState {
  MapTownDirectory noTowns;
  // Starts at the state's own empty directory, and SetMapTownDirectory puts that back for null, so
  // the pointer can be dereferenced without a check.
  MapTownDirectory* directory = &noTowns;
};
const PerGame<TownDirectoryState> kPerGame;

template <class Accept>
GameThingWithPos* NearestTown(const MapCoords& at, float limit, Accept accept) {
  MapTownDirectory& towns = TheMapTownDirectory();
  GameThingWithPos* best = nullptr;
  // Starting from the limit makes one comparison serve both as range test and as best-so-far test.
  float bestDistance = limit;
  for (int32_t player = 0; player < kTownSearchPlayers; ++player) {
    const int32_t count = towns.TownCount(player);
    for (int32_t i = 0; i < count; ++i) {
      GameThingWithPos* town = towns.Town(player, i);
      if (town == nullptr || !accept(town)) continue;
      const float d = at.Distance(town->position);
      if (d < bestDistance) {
        bestDistance = d;
        best = town;
      }
    }
  }
  return best;
}
}  // namespace

// The default covers only the town's own cell; a null town gives all zeros.
TownBounds MapTownDirectory::GetTownBounds(GameThingWithPos* town) {
  TownBounds b;
  if (town != nullptr) {
    b.minRow = b.maxRow = town->position.CellRow();
    b.minColumn = b.maxColumn = town->position.CellColumn();
  }
  return b;
}

void SetMapTownDirectory(MapTownDirectory* directory) { kPerGame->directory = directory != nullptr ? directory : &kPerGame->noTowns; }
MapTownDirectory& TheMapTownDirectory() { return *kPerGame->directory; }

GameThingWithPos* GetNearestTown(const MapCoords& at, float limit) {
  return NearestTown(at, limit, [](GameThingWithPos*) { return true; });
}

GameThingWithPos* FindNearestActiveTown(const MapCoords& at, float limit) {
  return NearestTown(at, limit, [](GameThingWithPos* town) { return TheMapTownDirectory().IsTownActive(town); });
}

GameThingWithPos* GetNearestCitadel(const MapCoords& at, float limit) {
  GameThingWithPos* best = nullptr;
  float bestDistance = limit;
  for (int32_t player = 0; player < kTownSearchPlayers; ++player) {
    GameThingWithPos* citadel = TheMapTownDirectory().Citadel(player);
    if (citadel == nullptr) continue;
    const float d = at.Distance(citadel->position);
    if (d < bestDistance) {
      bestDistance = d;
      best = citadel;
    }
  }
  return best;
}

int32_t FindNearestOtherTown(const MapCoords& at, GameThingWithPos** town, int32_t* distance,
                             GameThingWithPos* excludedTown, int32_t excludedOwner) {
  MapTownDirectory& towns = TheMapTownDirectory();
  const int32_t row = at.CellRow();
  const int32_t column = at.CellColumn();
  GameThingWithPos* best = nullptr;
  int32_t bestDistance = 10000000;
  for (int32_t player = 0; player < kTownSearchPlayers; ++player) {
    // Slots start at 0, so an excluded owner of -1 skips nobody.
    if (player == excludedOwner) continue;
    const int32_t count = towns.TownCount(player);
    for (int32_t i = 0; i < count; ++i) {
      GameThingWithPos* candidate = towns.Town(player, i);
      if (candidate == nullptr || candidate == excludedTown) continue;
      const int32_t dr = std::abs(row - static_cast<int32_t>(candidate->position.CellRow()));
      const int32_t dc = std::abs(column - static_cast<int32_t>(candidate->position.CellColumn()));
      // An approximate distance in whole cells: 6 rows and 3 columns apart give 6 + (3 >> 1) = 7.
      const int32_t d = (dr > dc ? dr : dc) + ((dr > dc ? dc : dr) >> 1);
      if (d < bestDistance) {
        bestDistance = d;
        best = candidate;
      }
    }
  }
  if (best == nullptr) return 0;
  // Both outputs are optional and stay untouched when no town is found.
  if (town != nullptr) *town = best;
  if (distance != nullptr) *distance = bestDistance;
  const TownBounds b = towns.GetTownBounds(best);
  // Bounds of rows 10 to 12 accept rows 6 to 16, and columns likewise.
  const bool inside =
      row >= b.minRow - 4 && row <= b.maxRow + 4 && column >= b.minColumn - 4 && column <= b.maxColumn + 4;
  return inside ? 1 : 2;
}

int32_t CanPlaceBuilding(const MapCoords& at, int32_t meshIndex, GameThingWithPos* town, float angle, float scale) {
  // Only the answer 1, inside the grown bounds, refuses the site; 0 and 2 go on to the mesh test,
  // as does a building without a town.
  if (town != nullptr && FindNearestOtherTown(at, nullptr, nullptr, town, -1) == 1) return kPlaceInOtherTown;
  return CanPlaceBuildingMesh(at, meshIndex, angle, scale);
}

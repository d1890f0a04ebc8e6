// The towns and temples as the map's searches read them (MapTownDirectory,
// game/world/townsearch.h): each player's towns in the player's list order,
// whether a town is active, the cells its buildings cover, and the player's
// temple.
// Contract: main (game) thread. GAME STATE: read from the bound people and
// temples alike on every machine; the game state installs one for its game
// (SetMapTownDirectory) and takes it away when it goes.
#pragma once

#include "game/world/townsearch.h"

class TownDirectory final : public MapTownDirectory {
 public:
  int32_t TownCount(int32_t player) override;
  GameThingWithPos* Town(int32_t player, int32_t index) override;
  // A town some building of which is active.
  bool IsTownActive(GameThingWithPos* town) override;
  // The cells of the town's extent (its buildings, each widened by its
  // radius); the town's own cell while it has no building.
  TownBounds GetTownBounds(GameThingWithPos* town) override;
  GameThingWithPos* Citadel(int32_t player) override;
};

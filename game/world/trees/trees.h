// The game's trees as the tree provider (TreeSystem) the villagers ask.
// Contract: main (game) thread. GAME STATE: installed per game by the game
// state; it keeps nothing itself (the trees are the game's tree list).
#pragma once

#include "game/core/kernel/systems/trees.h"

class Trees final : public TreeSystem {
 public:
  int32_t TreeCount() override;
  bool IsTree(Object* thing) override;
  Object* NearestTree(const MapCoords& at, float radius) override;
  float WoodValue(Object* tree) override;
  int32_t WoodAmount(Object* tree) override;
  float TakeWood(Object* tree, float scale) override;
  int StandingPlace(Object* tree, Object* visitor, MapCoords* out) override;
  MapCoords ApproachPoint(Object* tree, Object* visitor) override;
};

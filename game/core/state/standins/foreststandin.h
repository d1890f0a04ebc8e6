// ForestStandIn: the stand-in of ForestSystem (game/core/kernel/systems/forests.h), the answers the game
// gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include <cstdint>

#include "game/core/kernel/systems/forests.h"

// Stand-in: no forest is kept (a forest founded is only counted, none is made, so every tree stands alone and
// no tree is planted); the forests' turn is every growing tree's growth step, newest tree first; a felled tree
// becomes a dead-wood rock. Replaced by: forests and dead trees.
class ForestStandIn : public ForestSystem {
 public:
  void ProcessAll() override;
  GameThing* FoundForest(const MapCoords& at) override {
    ++founded;
    lastFounded = at;
    return nullptr;
  }
  void AddTree(GameThing* /*forest*/, Object* /*tree*/) override {}
  void RemoveTree(GameThing* /*forest*/, Object* /*tree*/) override {}
  float JoinDistance() override { return 20.0f; }
  Object* OnTreeRainedOn(GameThing* /*forest*/, Object* /*tree*/) override { return nullptr; }
  int32_t ForestNumber(GameThing* /*forest*/) override { return -1; }
  GameThing* ForestByNumber(int32_t /*number*/) override { return nullptr; }
  Object* FellTree(Object* tree, GPlayer* player) override;
  Object* DenForestTree(const MapCoords& /*at*/) override { return nullptr; }
  Object* NearestBigForest(const MapCoords& /*at*/) override { return nullptr; }

  // The forests asked for (game state: a save does not keep it).
  int32_t founded = 0;
  MapCoords lastFounded;
};

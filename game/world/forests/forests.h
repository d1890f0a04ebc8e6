// The game's forests and dead trees as the forest provider (ForestSystem)
// the trees, animals and land set-up ask.
// Contract: main (game) thread. GAME STATE: installed per game by the game
// state; it keeps nothing itself (the forests are the game's forest list).
#pragma once

#include "game/core/kernel/systems/forests.h"

class Forests final : public ForestSystem {
 public:
  // Every forest's turn, then the growth step of each growing tree of no
  // forest (newest first).
  void ProcessAll() override;
  GameThing* FoundForest(const MapCoords& at) override;
  void AddTree(GameThing* forest, Object* tree) override;
  void RemoveTree(GameThing* forest, Object* tree) override;
  float JoinDistance() override { return 20.0f; }
  Object* OnTreeRainedOn(GameThing* /*forest*/, Object* /*tree*/) override { return nullptr; }
  int32_t ForestNumber(GameThing* forest) override;
  GameThing* ForestByNumber(int32_t number) override;
  Object* FellTree(Object* tree, GPlayer* player) override;
  // The first tree of the forest that attracts most from the point.
  Object* DenForestTree(const MapCoords& at) override;
  Object* NearestBigForest(const MapCoords& at) override;
};

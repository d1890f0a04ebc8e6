// Trees: the ops the villagers at work ask of the game's trees (finding a
// tree, its wood, taking wood from it, where to stand by it).
// Contract: main (game) thread. GAME STATE: answered by the game's trees
// (game/world/trees, installed per game); the answers are alike on every
// machine.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class Object;

class TreeSystem {
 public:
  virtual ~TreeSystem() = default;

  // The game's trees.
  virtual int32_t TreeCount() = 0;
  // Whether the thing is a tree.
  virtual bool IsTree(Object* thing) = 0;
  // The standing tree (in its cell, neither held nor flying) nearest the
  // point within the radius (world units); null for none.
  virtual Object* NearestTree(const MapCoords& at, float radius) = 0;
  // A tree's wood: its value and the whole units of it.
  virtual float WoodValue(Object* tree) = 0;
  virtual int32_t WoodAmount(Object* tree) = 0;
  // Takes wood by shrinking the tree by `scale`: the scale taken (0 when it
  // left nothing and the tree went).
  virtual float TakeWood(Object* tree, float scale) = 0;
  // Where a visitor stands by the tree (0: two things stand there already,
  // out unchanged), and the point a visitor walks to.
  virtual int StandingPlace(Object* tree, Object* visitor, MapCoords* out) = 0;
  virtual MapCoords ApproachPoint(Object* tree, Object* visitor) = 0;
};

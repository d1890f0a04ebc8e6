// The environment: the ground objects' surfaces, the world's streams and
// waters, and what can be uprooted (the fires are their own provider,
// fire.h; the flocks and animals theirs, flocks.h).
// Contract: main (game) thread. GAME STATE. None of it is built: the game
// state installs the stand-in (EnvironmentStandIn).
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class Object;

class EnvironmentSystem {
 public:
  virtual ~EnvironmentSystem() = default;

  // The surface height (world units) a ground object's display reports at a
  // position; false when it reports none.
  virtual bool GroundSurfaceHeight(Object* ground, const MapCoords& at, float* out) = 0;

  virtual int NearestStreamPoint(const MapCoords& from, MapCoords* out, float worldLimit) = 0;

  // The water at a land point, and a fish shoal within `radius` of it.
  virtual bool IsWater(const MapCoords& point) = 0;
  virtual bool FishShoalNear(const MapCoords& point, float radius) = 0;

  // A thing the hand can pull out of the ground (a tree, a rooted thing).
  virtual bool CanBeUprooted(Object* thing) = 0;
};

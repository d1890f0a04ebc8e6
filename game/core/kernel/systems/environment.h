// The environment: the flocks and animals, the ground objects' surfaces and
// the world's streams (the fires are their own provider, fire.h).
// Contract: main (game) thread. GAME STATE. None of it is built: the game
// state installs the stand-in (EnvironmentStandIn): no flock keeps its
// members.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class GameThing;
class Living;
class Object;

class EnvironmentSystem {
 public:
  virtual ~EnvironmentSystem() = default;

  // The surface height (world units) a ground object's display reports at a
  // position; false when it reports none.
  virtual bool GroundSurfaceHeight(Object* ground, const MapCoords& at, float* out) = 0;

  // ---- flocks (a living's flock keeping) ----
  // The flock drops the living from its members.
  virtual void FlockRemoveMember(GameThing* flock, Living* living) = 0;

  virtual MapCoords FlockPosition(GameThing* flock) = 0;

  virtual Living* FlockLeader(GameThing* flock) = 0;

  // The flock's two radii (defaults 80 and 30).
  virtual uint16_t FlockRadius(GameThing* flock, int32_t which) = 0;

  // A free spot within the radius of the centre for the living: the
  // living's own free spot search (Living::FindFreeSpot from 0 to the radius).
  virtual MapCoords FlockFreeSpot(GameThing* flock, Living* living, const MapCoords& centre, float radius) = 0;

  // Whether a thing is an animal, and its size.
  virtual bool IsAnimal(GameThing* thing) = 0;

  virtual float AnimalSize(GameThing* thing) = 0;

  virtual int NearestStreamPoint(const MapCoords& from, MapCoords* out, float worldLimit) = 0;

  // The water at a land point, and a fish shoal within `radius` of it.
  virtual bool IsWater(const MapCoords& point) = 0;
  virtual bool FishShoalNear(const MapCoords& point, float radius) = 0;

  // A thing the hand can pull out of the ground (a tree, a rooted thing).
  virtual bool CanBeUprooted(Object* thing) = 0;
};

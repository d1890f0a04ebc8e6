// Fire and the environment: the fires on things and their heat, the flocks
// and animals, the ground objects' surfaces and the world's streams.
// Contract: main (game) thread. GAME STATE, but for the fire's drawing
// (AdvanceFireGraphic, FireBurnTint, FireFlickerLight), which is local and
// feeds nothing shared. None of it is built: the game state installs the
// stand-in (EnvironmentStandIn): nothing burns, no flock keeps its members.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class GPlayer;
class GameThing;
class Living;
class Object;

class EnvironmentSystem {
 public:
  virtual ~EnvironmentSystem() = default;

  // The surface height (world units) a ground object's display reports at a
  // position; false when it reports none.
  virtual bool GroundSurfaceHeight(Object* ground, const MapCoords& at, float* out) = 0;

  // ---- fire ----
  // The fires attached to things near the position are offered the thing to spread to.
  virtual void OfferToNearbyFires(Object* thing, const MapCoords& at) = 0;

  // The attached fire refreshes its place and size on its thing.
  virtual void RefreshFire(GameThing* fire) = 0;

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

  // ---- the fire attached to a thing ----
  // A fire on the thing for a player; null when none can be made.
  virtual GameThing* CreateFire(Object* thing, GPlayer* player) = 0;

  virtual float FireTemperature(GameThing* fire) = 0;

  virtual void SetFireTemperature(GameThing* fire, float temperature) = 0;

  virtual float FireBaseTemperature(GameThing* fire) = 0;

  virtual float FireHeatFactor(GameThing* fire) = 0;

  // The temperature at which the fire counts as burning.
  virtual float FireThreshold(GameThing* fire) = 0;

  // An effect's heat reaches the fire of its target, for its player.
  virtual void ApplyHeat(Object* target, float heat, GPlayer* player) = 0;

  // The frame's drawing of the fire: local only.
  virtual void AdvanceFireGraphic(GameThing* fire, float seconds) = 0;

  // The burning thing's lighting: its colour times the tint, the flicker
  // added to its light (local only).
  virtual uint32_t FireBurnTint(GameThing* fire) = 0;

  virtual uint32_t FireFlickerLight(GameThing* fire) = 0;

  virtual void FireThingFlies(Object* thing) = 0;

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

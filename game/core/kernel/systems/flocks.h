// The flocks and their animals as the rest of the game asks them: a living's
// flock keeping (its flock's centre, leader and radii, a free spot near
// them, leaving it), whether a thing is an animal, and what the villagers
// that keep flocks (shepherds) need: the nearest flock, its size, town,
// centre and the living tied to it as its herder.
// Contract: main (game) thread. GAME STATE: the answers are the game's flocks
// (game/world/animals), installed per game by the game state; a flock is
// named by its GameThing, null naming none (every query answers its "none").
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class GameThing;
class Living;
class Town;

class FlockSystem {
 public:
  virtual ~FlockSystem() = default;

  // ---- a living's flock keeping ----
  // The flock drops the living from its members (an emptied flock goes,
  // unless a script holds it).
  virtual void FlockRemoveMember(GameThing* flock, Living* living) = 0;
  // The flock's centre.
  virtual MapCoords FlockPosition(GameThing* flock) = 0;
  // The flock's leader (its last member), null for none.
  virtual Living* FlockLeader(GameThing* flock) = 0;
  // The flock's herd radius (which 0) and spacing (which 1); 80 and 30 without a flock.
  virtual uint16_t FlockRadius(GameThing* flock, int32_t which) = 0;
  // A free spot within the radius of the centre for the living (the
  // living's own free spot search from 0 to the radius).
  virtual MapCoords FlockFreeSpot(GameThing* flock, Living* living, const MapCoords& centre, float radius) = 0;

  // ---- animals ----
  virtual bool IsAnimal(GameThing* thing) = 0;
  // An animal's speed (world units a turn); 0 for anything else.
  virtual float AnimalSize(GameThing* thing) = 0;

  // ---- flocks for the villagers that keep them ----
  virtual bool IsFlock(GameThing* thing) = 0;
  // The flock whose centre is nearest the point and nearer than the
  // distance (world units), null for none.
  virtual GameThing* FindNearestFlock(const MapCoords& at, float distance) = 0;
  virtual int32_t FlockMemberCount(GameThing* flock) = 0;
  // The town that owns the flock as livestock, null for a wild one.
  virtual Town* FlockTown(GameThing* flock) = 0;
  // Moves the flock's centre (and its leader's destination) to the point.
  virtual void SetFlockCentre(GameThing* flock, const MapCoords& at) = 0;
  // The living tied to the flock from outside (it drives it; while tied the
  // flock does not count its dwelling), null for none.
  virtual Living* FlockHerder(GameThing* flock) = 0;
  virtual void SetFlockHerder(GameThing* flock, Living* herder) = 0;
};

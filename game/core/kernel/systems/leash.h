// The leash: the rope a player's hand ties its creature with, its modes and
// the thing it holds.
// Contract: main (game) thread. GAME STATE. The game state installs its own
// (StateLeash, game/core/state/stateleash.h); LeashStandIn answers for a
// world without one (one module's tests): no hand has a leash.
#pragma once

#include <cstdint>

class GInterfaceStatus;
class GPlayer;
class GameThing;
class Object;

class LeashSystem {
 public:
  virtual ~LeashSystem() = default;

  // ---- the leash of an interface status ----
  virtual bool HasLeash(GInterfaceStatus* status) = 0;

  virtual void SetLeashOff(GInterfaceStatus* status, bool off) = 0;

  virtual void ClearLeashAttached(GInterfaceStatus* status) = 0;

  // A leash attached with no leashed thing lets go of the player's creature.
  virtual void ReleaseEmptyLeash(GInterfaceStatus* status) = 0;

  // The thing the status's leash holds (null: nothing leashed).
  virtual Object* LeashedThing(GInterfaceStatus* status) = 0;
  // The status's leash is attached (to a creature or to nothing).
  virtual bool LeashAttached(GInterfaceStatus* status) = 0;
  // Half the status's leash's length (0 without one).
  virtual float LeashSlack(GInterfaceStatus* status) = 0;

  // ---- the leash (of the creature's player's active status) ----
  virtual void SetLeashMode(GPlayer& player, int32_t mode) = 0;

  // The town radius of the object the leash holds (0 for none), then the
  // leash freed to the creature alone.
  virtual void FreeLeash(GPlayer& player, GameThing* creature) = 0;

  virtual void TieLeash(GPlayer& player, GameThing* creature, GameThing* object) = 0;

  // The leash: the status that holds the creature (null: none) and its
  // release.
  virtual GInterfaceStatus* LeashHolder(Object* creature) = 0;

  virtual void DetachCreature(Object* creature) = 0;
  // The creature let off the leash of its owner's status that holds it
  // (nothing without one).
  virtual void ReleaseCreatureFromLeash(Object* /*creature*/) {}

  virtual int32_t LeashMode(int32_t player) = 0;

  virtual bool CreatureAllowsLeashMode(int32_t player, int32_t mode) = 0;

  virtual bool LeashAttachedEmpty(int32_t player) = 0;
};

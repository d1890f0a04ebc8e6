// The game state's leash provider (LeashSystem, game/core/kernel/systems/
// leash.h): the leash of every interface status (GLeashStatus, its own
// record) answers; a player's leash is its active status's.
// Contract: main (game) thread. GAME STATE: every answer is read from the
// statuses' leashes, which only commands, scripts and the creatures' turns
// change, alike on every machine. Made and installed by its game state,
// which it must not outlive.
#pragma once

#include "game/core/kernel/systems/leash.h"

class GameState;
class GLeashStatus;

class StateLeash final : public LeashSystem {
 public:
  explicit StateLeash(GameState& game) : game_(game) {}

  bool HasLeash(GInterfaceStatus* status) override { return status != nullptr; }
  void SetLeashOff(GInterfaceStatus* status, bool off) override;
  void ClearLeashAttached(GInterfaceStatus* status) override;
  void ReleaseEmptyLeash(GInterfaceStatus* status) override;
  Object* LeashedThing(GInterfaceStatus* status) override;
  bool LeashAttached(GInterfaceStatus* status) override;
  float LeashSlack(GInterfaceStatus* status) override;
  void SetLeashMode(GPlayer& player, int32_t mode) override;
  void FreeLeash(GPlayer& player, GameThing* creature) override;
  void TieLeash(GPlayer& player, GameThing* creature, GameThing* object) override;
  // The owner's status whose leash holds the creature.
  GInterfaceStatus* LeashHolder(Object* creature) override;
  // With a thing leashed the thing goes, else the creature leaves the leash
  // (nothing when no leash holds it).
  void DetachCreature(Object* creature) override;
  void ReleaseCreatureFromLeash(Object* creature) override;
  int32_t LeashMode(int32_t player) override;
  bool CreatureAllowsLeashMode(int32_t player, int32_t mode) override;
  bool LeashAttachedEmpty(int32_t player) override;

  // The player's leash (its active status's); null without a status.
  GLeashStatus* PlayerLeash(int32_t player);

 private:
  GameState& game_;
};

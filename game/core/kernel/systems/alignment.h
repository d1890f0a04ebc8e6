// Alignment: the deeds booked on a player's or creature's good and evil, and
// each player's alignment and its turn.
// Contract: main (game) thread. GAME STATE. The game state's own provider
// is StateAlignment; alone, a module under test gets the stand-in
// (AlignmentStandIn): no deed is booked, every player is neutral.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

struct EffectValues;
class GPlayer;
class GameThing;
class Object;

class AlignmentSystem {
 public:
  virtual ~AlignmentSystem() = default;

  // The deed booked on an alignment: the creature's when `creature` is
  // given, else the player's.
  virtual void BookDeed(GameThing* creature, GPlayer* player, Object* thing,
                        const EffectValues& effect, float lifeBefore) = 0;

  virtual void AlignmentTurn(GPlayer& player) = 0;

  virtual float PlayerAlignment(const GPlayer* player) = 0;

  // A tree's deed for the player: planted or watered (good), uprooted (bad).
  virtual void NoteTreeDeed(GPlayer* player, Object* tree, bool good) = 0;

  // The land's alignment at a point (-1 evil .. 1 good).
  virtual float LandAlignmentAt(const MapCoords& at) = 0;

  // A town's unmet desire pushes its owner's alignment this much (the
  // town and the desire's index name the change).
  virtual void TownNeglectChange(GameThing* owner, GameThing* town, int32_t desire, float amount) = 0;
  // Food or wood given to a town's store (amount above 0) or taken from it:
  // the change of the town's desire for it times the town kind's giving
  // value (a gift) or taking value, booked on the player's alignment.
  virtual void ResourceGiftChange(GPlayer* player, float change, float amount, float giving, float taking) = 0;
  // A death booked on a player's alignment (none: nothing happens): the
  // player record's amount for the death reason (0..7; another reason is
  // worth nothing), doubled for a special villager and halved for an animal,
  // added to the pending change unweighted.
  virtual void DeathChange(GPlayer* player, Object* thing, int32_t reason) = 0;
};

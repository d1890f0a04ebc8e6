// The game state's own alignment (AlignmentSystem,
// game/core/kernel/systems/alignment.h): the deeds booked on a creature's
// alignment or its player's, each player's pending change applied in its
// turn at the player's alignment scale, the trees' and the towns' deeds, the
// gifts to and withdrawals from a town's store, the deaths of villagers and
// of animals sacrificed, and the land's alignment at a point from the
// players whose influence holds it.
// Contract: main (game) thread. GAME STATE: the deeds come from the turn's
// steps alike on every machine; the players' values and pending changes are
// saved in their records. Made and installed by its game state, which it
// must not outlive.
#pragma once

#include "game/core/kernel/systems/alignment.h"

class StateAlignment final : public AlignmentSystem {
 public:
  void BookDeed(GameThing* creature, GPlayer* player, Object* thing, const EffectValues& effect,
                float lifeBefore) override;
  void AlignmentTurn(GPlayer& player) override;
  float PlayerAlignment(const GPlayer* player) override;
  void NoteTreeDeed(GPlayer* player, Object* tree, bool good) override;
  float LandAlignmentAt(const MapCoords& at) override;
  void TownNeglectChange(GameThing* owner, GameThing* town, int32_t desire, float amount) override;
  void ResourceGiftChange(GPlayer* player, float change, float amount, float giving, float taking) override;
  void DeathChange(GPlayer* player, Object* thing, int32_t reason) override;
};

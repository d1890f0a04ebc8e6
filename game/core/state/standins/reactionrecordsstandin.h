// ReactionRecordsStandIn: the stand-in of ReactionSystem (game/core/kernel/systems/reactions.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/reactions.h"

// Stand-in: the game's reaction records (`Reaction`), the game-wide reaction scale 1 and every thing's group
// bonus 1; alone (a test of one module) also every reaction weighed alike (weight 1, priority 0). Replaced by:
// the land's reaction tuning and the groups' bonus. The fall-off is the towns' own (ReactionFalloff over the
// reaction's radius).
class ReactionRecordsStandIn : public ReactionSystem {
 public:
  float ReactionScaleFactor() override { return 1.0f; }
  float ReactionPriority(GameThing* /*reaction*/, GameThingWithPos* /*thing*/) override { return 0.0f; }
  // The towns' fall-off at the distance over the reaction's radius (1 for a
  // thing that is no reaction record).
  float ReactionFalloff(GameThing* reaction, float distance) override;
  float ReactionWeight(GameThingWithPos* /*thing*/, GameThing* /*reaction*/) override { return 1.0f; }
  float ReactionBonus(GameThingWithPos* /*thing*/) override { return 1.0f; }
  GameThing* FindReaction(GameThing* thing) override;
  GameThing* CreateReaction(GameThing* at, int32_t kind, GPlayer* player) override;
  GameThing* FireReactionOf(GameThingWithPos* thing) override;
  void SetFireReaction(GameThingWithPos* /*thing*/, GameThing* /*reaction*/) override {}
  void RemoveReactions(Object* thing, int32_t kind) override;
  bool KindAccepts(int32_t /*kind*/, GameThing* /*object*/) override { return false; }
  void RemoveReactionsAt(GameThing* at) override;
};

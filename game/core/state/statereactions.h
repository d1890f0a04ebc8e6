// The game state's own reactions (ReactionSystem,
// game/core/kernel/systems/reactions.h): a reaction is weighed for a viewer
// by its kind's balance record (the default priority, or for food and wood
// the viewer's town's pull) and by the viewer's town's weight for the kind
// (1 for a viewer without a town). The records, the fall-off and the rest
// are the stand-in's (ReactionRecordsStandIn): the game-wide scale and the
// group bonus stay 1.
// Contract: main (game) thread. GAME STATE: every answer comes from the
// balance tables and saved town values, alike on every machine. Made and
// installed by its game state, which it must not outlive.
#pragma once

#include "game/core/state/standins/reactionrecordsstandin.h"

class StateReactions final : public ReactionRecordsStandIn {
 public:
  // 0 for a thing that is no reaction record or no viewer.
  float ReactionPriority(GameThing* reaction, GameThingWithPos* thing) override;
  float ReactionWeight(GameThingWithPos* thing, GameThing* reaction) override;
};

// The reactions' fall-off the game answers is the towns' own: 1 at the
// reaction, falling with the distance over the reaction's radius, 0 for a
// reaction without a radius; a thing that is no reaction record keeps 1.
#include <gtest/gtest.h>

#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/state/gamestate.h"
#include "game/world/creature/creaturereaction.h"
#include "game/world/magic/reaction.h"
#include "game/world/people/town.h"
#include "tests/support/default_land.h"

namespace {
class ReactionFalloffOnLand : public testsupport::DefaultLandTest {};
}  // namespace

TEST_F(ReactionFalloffOnLand, TheFalloffIsTheTownsOverTheReactionsRadius) {
  GameThing* creature = game_->Context().Creatures().PlayerCreature(0);
  ASSERT_NE(creature, nullptr);
  Reaction* r = Reaction::Create(dynamic_cast<GameThingWithPos*>(creature), creaturereact::kFainting, nullptr);
  ASSERT_NE(r, nullptr);
  const float radius = r->GetRadius();
  ASSERT_GT(radius, 0.0f);
  ReactionSystem& reactions = game_->Context().Reactions();
  float last = 2.0f;
  for (float share : {0.0f, 0.25f, 0.5f, 1.0f}) {
    const float d = share * radius;
    const float f = reactions.ReactionFalloff(r, d);
    EXPECT_EQ(f, ReactionFalloff(d, radius)) << share;
    EXPECT_LT(f, last) << "falls with the distance, " << share;
    last = f;
  }
  EXPECT_EQ(reactions.ReactionFalloff(r, 0.0f), 1.0f);
  EXPECT_EQ(reactions.ReactionFalloff(creature, 10.0f), 1.0f) << "no reaction record";
  EXPECT_EQ(reactions.ReactionFalloff(nullptr, 10.0f), 1.0f);
}

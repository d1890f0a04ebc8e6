// A reaction weighed for a viewer on the default land: its priority is its
// kind's balance record's default priority (food and wood: the viewer's
// town's pull, 1 here), and its weight the viewer's town's weight for the
// kind (1 for a viewer of no town).
#include <gtest/gtest.h>

#include <cstdint>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/state/gamestate.h"
#include "game/world/magic/reaction.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "tests/support/default_land.h"

namespace {

using ReactionWeight = testsupport::DefaultLandTest;

constexpr int32_t kLookAtSpell = 4;
constexpr int32_t kReactToFood = 7;
constexpr int32_t kReactToFight = 19;
constexpr uint32_t kDefaultPriorityOffset = 72;

TEST_F(ReactionWeight, AReactionIsWeighedByItsKindsRecordAndTheViewersTown) {
  Villager* townsman = nullptr;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr && townsman == nullptr; l = l->nextLiving) {
    auto* v = dynamic_cast<Villager*>(l);
    if (v != nullptr && v->GetTown() != nullptr) townsman = v;
  }
  ASSERT_NE(townsman, nullptr);
  Town* town = townsman->GetTown();
  ReactionSystem& reactions = game_->Context().Reactions();

  ReactionInfo* look = &ReactionInfoTable()[kLookAtSpell];
  ReactionInfo* fight = &ReactionInfoTable()[kReactToFight];
  const float lookWas = look->DefaultPriority(), fightWas = fight->DefaultPriority();
  look->own.SetF32(kDefaultPriorityOffset, 2.5f);
  fight->own.SetF32(kDefaultPriorityOffset, 0.0f);
  town->belief.reactionWeight[kLookAtSpell] = 0.25f;

  const struct {
    const char* what;
    int32_t kind;
    GameThingWithPos* viewer;
    float priority, weight;
  } cases[] = {
      {"a spell watched by a townsman: its record's priority, its town's weight", kLookAtSpell, townsman, 2.5f, 0.25f},
      {"a fight whose record gives no priority is not weighed", kReactToFight, townsman, 0.0f, 1.0f},
      {"food weighs by the town's pull, not its record", kReactToFood, townsman, 1.0f, 1.0f},
      {"no viewer", kLookAtSpell, nullptr, 0.0f, 1.0f},
  };
  for (const auto& c : cases) {
    Reaction* r = Reaction::Create(townsman, c.kind, &game_->players[0]);
    ASSERT_NE(r, nullptr) << c.what;
    EXPECT_FLOAT_EQ(reactions.ReactionPriority(r, c.viewer), c.priority) << c.what;
    EXPECT_FLOAT_EQ(reactions.ReactionWeight(c.viewer, r), c.weight) << c.what;
    r->Stop();
  }
  // A thing that is no reaction weighs nothing.
  EXPECT_EQ(reactions.ReactionPriority(townsman, townsman), 0.0f);
  look->own.SetF32(kDefaultPriorityOffset, lookWas);
  fight->own.SetF32(kDefaultPriorityOffset, fightWas);
  town->belief.reactionWeight[kLookAtSpell] = 1.0f;
}

}  // namespace

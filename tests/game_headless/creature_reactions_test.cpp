// The creature's reactions on the default land, headless: the player's
// creature takes up a reaction at itself (it faints) and is saved while it
// reacts; the loaded game goes on turn by turn with the same saved state as
// the game that was never interrupted, the creature still reacting.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturereaction.h"
#include "game/world/magic/reaction.h"
#include "game/world/things/livingreaction.h"
#include "tests/support/default_land.h"

namespace {

constexpr int32_t kAfterSave = 30;

class CreatureReactionsOnLand : public testsupport::DefaultLandTest {
 protected:
  Creature* PlayerCreature() { return dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0)); }
};

}  // namespace

TEST_F(CreatureReactionsOnLand, AFaintingCreatureSavedWhileItReactsGoesOnAlikeAfterALoad) {
  LoadReactionKindRows();
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  RunTurns(2);
  Reaction* r = Reaction::Create(c, creaturereact::kFainting, nullptr);
  ASSERT_NE(r, nullptr);
  if (c->currentReaction != r) c->ReactionAct(creaturereact::kFainting, c, r);
  ASSERT_EQ(c->currentReaction, r);
  EXPECT_EQ(c->reactingTo, c);
  EXPECT_EQ(c->mind.plan.desire, 8);
  EXPECT_EQ(c->mind.plan.action, 17) << "it goes home to sleep";
  c->reactionState.activityCountdown = 321;
  c->reactionState.impressed = 0.25f;
  RunTurns(1);
  ASSERT_NE(c->currentReaction, nullptr);

  const std::vector<uint64_t> whole = SaveRunAndLoad("creature_reacting.sav", kAfterSave);
  ASSERT_EQ(whole.size(), static_cast<size_t>(kAfterSave));
  c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  EXPECT_NE(dynamic_cast<Reaction*>(c->currentReaction), nullptr) << "still reacting after the load";
  EXPECT_EQ(c->reactionState.activityCountdown, 321);
  EXPECT_EQ(c->reactionState.impressed, 0.25f);
  ExpectTurnsAlike(whole);
  ResetReactionKindRows();
}

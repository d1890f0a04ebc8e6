// The creature mind's beliefs on the default land, headless: a town goes to
// the first belief list and its villagers to the second, under it; a hungry
// creature chooses through its beliefs to eat and eats; a game saved with
// beliefs goes on alike after a load.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturechoice.h"
#include "game/world/creature/creaturedesires.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "tests/support/default_land.h"

namespace {

constexpr int32_t kDesireHunger = 4;

class CreatureBeliefsOnLand : public testsupport::DefaultLandTest {
 protected:
  Creature* PlayerCreature() { return dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0)); }
};

}  // namespace

// The town is a container: its belief stands in list 0, a villager's in
// list 1 with the town's belief as its parent; the town's belief notices it
// as a target at most once every 200 turns.
TEST_F(CreatureBeliefsOnLand, TheTownGoesToTheFirstListAndItsVillagersToTheSecond) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  Town* town = FindNearestTown(c->position, 3.0e38f, -1);
  ASSERT_NE(town, nullptr);
  const std::vector<Villager*> villagers = town->Villagers();
  ASSERT_FALSE(villagers.empty());
  CreatureBelief* townBelief = CreatureGetBeliefAbout(c, town);
  ASSERT_NE(townBelief, nullptr);
  EXPECT_EQ(townBelief->list, 0);
  EXPECT_EQ(townBelief->GetType(), kBeliefTown);
  const uint32_t bumped = townBelief->containerBumpTurn;
  RunTurns(3);
  EXPECT_EQ(CreatureGetBeliefAbout(c, town), townBelief);
  EXPECT_EQ(townBelief->containerBumpTurn, bumped) << "no second notice within 200 turns";
  CreatureBelief* villager = CreatureGetBeliefAbout(c, villagers.front());
  ASSERT_NE(villager, nullptr);
  EXPECT_EQ(villager->list, 1);
  EXPECT_EQ(villager->GetType(), kBeliefVillager);
  EXPECT_EQ(villager->parent, townBelief);
  ASSERT_FALSE(townBelief->children.empty());
  EXPECT_EQ(townBelief->children.front(), villager);
  EXPECT_EQ(CreatureFindBelief(*c, villagers.front()), villager);
  int32_t list = -1;
  EXPECT_TRUE(CreatureHasBeliefAbout(*c, town, &list));
  EXPECT_EQ(list, 0);
  // Left to its turns, the creature's sweep notices things round it.
  RunTurns(30);
  EXPECT_GT(c->mind.beliefs->List(0).count + c->mind.beliefs->List(1).count, 2);
}

// Hunger above everything else: the creature's own choice (no forced
// action) takes an eating plan, and the eating lowers the hunger.
TEST_F(CreatureBeliefsOnLand, AHungryCreatureChoosesToEatAndEats) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  c->developmentStage = 5;
  c->confinementRadius = 0.0f;
  RunTurns(40);
  CreatureDesires& d = c->mind.desires;
  d.SetActivated(kDesireHunger, true);
  bool chose = false;
  int32_t eatingAction = 0;
  for (int32_t turn = 0; turn < 600 && !chose; ++turn) {
    for (int32_t k = 0; k < kDesires; ++k)
      if (k != kDesireHunger) d.value[k] = 0.0f;
    d.value[kDesireHunger] = 0.9f;
    d.inhibition[kDesireHunger] = 0;
    RunTurns(1);
    if (c->mind.plan.desire == kDesireHunger && c->mind.plan.IsValid() && c->IsBusy()) {
      chose = true;
      eatingAction = c->mind.plan.action;
    }
  }
  ASSERT_TRUE(chose) << "the creature never chose to eat";
  EXPECT_NE(c->mind.plan.objectBelief, nullptr);
  EXPECT_NE(c->mind.plan.target, nullptr);
  bool ate = false;
  for (int32_t turn = 0; turn < 900 && !ate; ++turn) {
    RunTurns(1);
    ate = c->completedAction == eatingAction || d.value[kDesireHunger] < 0.5f;
  }
  EXPECT_TRUE(ate) << "action " << eatingAction << " never completed";
}

// Saved after the creature has looked round and made its beliefs: the
// loaded game goes on with the same saved-state hash for 60 turns.
TEST_F(CreatureBeliefsOnLand, BeliefsGoOnAlikeAfterASaveAndLoad) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  RunTurns(80);
  ASSERT_GT(c->mind.beliefs->List(0).count + c->mind.beliefs->List(1).count, 0);
  const std::string file = (work_.Path() / "beliefs.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  std::vector<uint64_t> whole;
  for (int32_t i = 0; i < 60; ++i) {
    RunTurns(1);
    whole.push_back(ComputeSavedStateHash(*game_));
  }
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  EXPECT_GT(c->mind.beliefs->List(0).count + c->mind.beliefs->List(1).count, 0);
  for (int32_t i = 0; i < 60; ++i) {
    RunTurns(1);
    EXPECT_EQ(ComputeSavedStateHash(*game_), whole[static_cast<size_t>(i)]) << "turn " << i + 1 << " after the load";
  }
}

// Desire 1 aimed at a town acts for the town desire the town wants: its
// candidates are that desire's row of the town-desire actions, and the
// choice moves on to the town's next wanted desire at most once in 31 turns.
TEST_F(CreatureBeliefsOnLand, ATownTargetsActionsFollowTheTownsWantedDesire) {
  Creature* c = PlayerCreature();
  ASSERT_NE(c, nullptr);
  Town* town = FindNearestTown(c->position, 3.0e38f, -1);
  ASSERT_NE(town, nullptr);
  // Out of its nursery: nothing beyond its pen would be a target.
  c->developmentStage = 5;
  c->confinementRadius = 0.0f;
  RunTurns(2);
  c->confinementRadius = 0.0f;
  CreatureInitialDesireInfoTable()[1].own.SetI32(desirebalance::kNeedsTarget, 1);
  CreatureDesires& d = c->mind.desires;
  for (float& v : d.value) v = 0.0f;
  d.SetActivated(1, true);
  d.inhibition[1] = 0;
  d.value[1] = 0.8f;
  CreatureBelief* townBelief = CreatureGetBeliefAbout(c, town);
  ASSERT_NE(townBelief, nullptr);
  // (A town without a known villager or building is no target.)
  ASSERT_FALSE(town->Villagers().empty());
  ASSERT_NE(CreatureGetBeliefAbout(c, town->Villagers().front()), nullptr);
  ASSERT_FALSE(townBelief->children.empty());
  c->mind.plan.desire = 40;
  c->mind.plans.townRefreshTurn = CurrentGameTurn() - 100;
  const CreaturePlan plan = CreatureEvaluateDesire(c, 1);
  EXPECT_EQ(c->mind.plans.townRefreshTurn, CurrentGameTurn()) << "the town desire was refreshed";
  const int32_t chosen = c->mind.townDesire;
  ASSERT_GE(chosen, -1);
  ASSERT_LT(chosen, kCreatureCompassionForTownActionCount);
  if (plan.action != 0) {
    ASSERT_GE(chosen, 0);
    bool inRow = false;
    for (uint32_t i = 0; i < 30; ++i)
      inRow = inRow || CreatureCompassionForTownActionTable()[chosen].own.I32(i * 4u) == plan.action;
    EXPECT_TRUE(inRow) << "action " << plan.action << " is not of town desire " << chosen;
    EXPECT_EQ(plan.targetBelief, townBelief);
  }
  // Within 30 turns of the refresh the choice stays.
  const int32_t position = c->mind.townDesirePosition;
  CreatureEvaluateDesire(c, 1);
  EXPECT_EQ(c->mind.townDesirePosition, position);
  EXPECT_EQ(c->mind.townDesire, chosen);
}

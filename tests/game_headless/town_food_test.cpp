// A town of the default land left with no food in store: its farmers,
// fishermen and shepherds fill the store again before anyone starves; the
// same town with no field, fish farm or flock to work and nothing in its
// homes or hands has its people starve: they go hungry, waste away and die.
// A gift to the store and a withdrawal from it move the alignment.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_town.h"
#include "game/core/state/gamestate.h"
#include "game/player/player.h"
#include "game/world/animals/flock.h"
#include "game/world/people/town.h"
#include "game/world/people/towndesires.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"
#include "game/world/things/field.h"
#include "game/world/things/fishfarm.h"
#include "tests/support/headless_land.h"

namespace {

class HeadlessTownFood : public testsupport::HeadlessLandTest {
 protected:
  Town* EmptyStoreTown() {
    Town* town = game_->people.FindTown(1);
    EXPECT_NE(town, nullptr);
    if (town == nullptr || town->GetStoragePit() == nullptr) return nullptr;
    town->GetStoragePit()->stock[0] = 0.0f;
    return town;
  }
  static uint32_t Starved(const Town* town) { return town->stats.deathsByReason[kDeathStarved]; }
};

}  // namespace

TEST_F(HeadlessTownFood, AnEmptyStoreIsFilledAgainByTheTownsFoodJobsBeforeAnyoneStarves) {
  StartLand();
  Town* town = EmptyStoreTown();
  ASSERT_NE(town, nullptr);
  StoragePit* pit = town->GetStoragePit();
  int32_t turn = 0;
  for (; turn < 12000 && pit->stock[0] == 0.0f; ++turn) game_->ProcessTurn();
  EXPECT_GT(pit->stock[0], 0.0f) << "no food reached the store in " << turn << " turns";
  EXPECT_EQ(Starved(town), 0u);
  std::printf("food first reached the emptied store after %d turns: %.0f\n", turn,
              static_cast<double>(pit->stock[0]));
}

// A hungry villager waiting at the gathering point for work goes for food at
// its next hunger step, while it is still strong: the store is full, and one
// left waiting until it starves walks there too weak to arrive.
TEST_F(HeadlessTownFood, AHungryVillagerWaitingForWorkGoesForFoodBeforeItStarves) {
  StartLand();
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  ASSERT_NE(town->GetStoragePit(), nullptr);
  town->GetStoragePit()->stock[0] = 200.0f;
  Villager* waiting = nullptr;
  for (Villager* v : town->Villagers())
    if (v->IsChild() == 0 && (v->villagerFlags & kVillagerInsideHome) == 0) waiting = v;
  ASSERT_NE(waiting, nullptr);
  GVillagerInfo* kind = waiting->Kind();
  ASSERT_NE(kind, nullptr);
  ASSERT_GT(kind->HungerThreshold(), kind->StarvingThreshold());
  // Hungry, not yet starving, waiting for work.
  waiting->foodLevel = (kind->HungerThreshold() + kind->StarvingThreshold()) * 0.5f;
  ASSERT_EQ(waiting->SetState(221), 1);
  ASSERT_EQ(waiting->stateRecord[0], 221);
  int32_t turn = 0;
  for (; turn < 4 * kind->HungerInterval() && waiting->stateRecord[0] == 221; ++turn) {
    waiting->foodLevel = (kind->HungerThreshold() + kind->StarvingThreshold()) * 0.5f;
    game_->ProcessTurn();
  }
  // On its way to a meal: to the store, or home to eat from its own stock.
  const int32_t state = waiting->GetEffectiveState();
  const std::set<int32_t> food = {kVillagerStateGoToCollectFood, kVillagerStateCollectFood, kVillagerStateRest,
                                  37 /* arriving home */, kVillagerStateMealFromHands, kVillagerStateMealAtHome};
  EXPECT_EQ(food.count(state), 1u) << "in state " << state << " after " << turn << " turns";
}

// The food desire sends a town's free villagers to its food jobs. The
// rival's village with nothing in store, food its first desire, and two of
// its adults held standing by the scripts: of its two free adults one takes
// the herd, and the field, which needs preparing, gets the other as its
// farmer within 3,000 turns. (Its people housed, its homes are full and its
// want of more ties with food's, ahead of it; the boost a set-up line gives
// puts food first. A housed breeder whose breeding fails takes the town's
// work, so the breeders' role holds nobody.)
TEST_F(HeadlessTownFood, AFieldThatNeedsWorkGetsAFarmerFromTheTownsFreeVillagers) {
  constexpr int32_t kScriptStand = 198;
  StartLand();
  Town* town = game_->people.FindTown(2);
  ASSERT_NE(town, nullptr);
  ASSERT_NE(town->GetStoragePit(), nullptr);
  town->GetStoragePit()->stock[0] = 0.0f;
  Field* field = nullptr;
  for (MultiMapFixed* f : town->fields)
    if (auto* it = dynamic_cast<Field*>(f)) field = it;
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(field->GetWorkState(), 1) << "the land's field starts unprepared";
  std::set<Villager*> free;
  for (Villager* v : town->Villagers()) {
    const std::string type = v->GetTypeName();
    if (type == "NORSE_TRADER" || type == "NORSE_HOUSEWIFE") ASSERT_EQ(v->SetState(kScriptStand), 1);
    else if (v->IsChild() == 0) free.insert(v);
  }
  ASSERT_EQ(free.size(), 2u);
  town->desires.SetBoost(kDesireFood, 0.5f);
  int32_t turn = 0;
  for (; turn < 3000 && field->farmers.empty(); ++turn) game_->ProcessTurn();
  ASSERT_EQ(field->farmers.size(), 1u) << "nobody took up farming in " << turn << " turns";
  EXPECT_EQ(free.count(dynamic_cast<Villager*>(field->farmers[0])), 1u);
  std::printf("the field got its farmer after %d turns\n", turn);
}

// Starving costs a villager life at every hunger step, more than resting at
// home wins back: with nothing to eat anywhere the town's people go hungry,
// waste away and die of hunger.
TEST_F(HeadlessTownFood, WithNothingToEatAndNothingToWorkTheTownsPeopleStarve) {
  StartLand();
  Town* town = EmptyStoreTown();
  ASSERT_NE(town, nullptr);
  // No field, fish farm or flock serves the town, and its homes and people
  // hold no food.
  for (MultiMapFixed* f : town->fields)
    if (auto* field = dynamic_cast<Field*>(f)) field->town = nullptr;
  town->fields.clear();
  for (MultiMapFixed* f : town->fishFarms)
    if (auto* farm = dynamic_cast<FishFarm*>(f)) farm->town = nullptr;
  town->fishFarms.clear();
  for (Flock* flock : game_->animals.Flocks())
    if (flock->town == town) flock->town = nullptr;
  for (MultiMapFixed* b : town->buildings)
    if (Abode* a = b->AsAbode()) a->stock[0] = 0.0f;
  float lifeBefore = 0.0f;
  for (Villager* v : town->Villagers()) {
    v->TakeResource(0, 0);
    lifeBefore += v->GetLife();
  }
  const int32_t people = town->Population();
  ASSERT_GT(people, 0);
  int32_t turn = 0;
  float lifeAt6000 = 0.0f;
  for (; turn < 20000 && town->Population() > 0; ++turn) {
    game_->ProcessTurn();
    if (turn == 6000)
      for (Villager* v : town->Villagers()) {
        EXPECT_EQ(v->foodLevel, 0.0f) << "a villager found food";
        EXPECT_EQ(v->foodCarried, 0);
        lifeAt6000 += v->GetLife();
      }
  }
  EXPECT_EQ(town->GetStoragePit()->stock[0], 0.0f);
  EXPECT_LT(lifeAt6000, lifeBefore * 0.8f) << "starving cost them no life";
  EXPECT_EQ(town->Population(), 0) << "somebody lived on without food";
  EXPECT_EQ(Starved(town), static_cast<uint32_t>(people)) << "not every death was of hunger";
  std::printf("%d starving villagers' life %.2f -> %.2f after 6,000 turns; the last of them starved on turn %d\n",
              people, static_cast<double>(lifeBefore), static_cast<double>(lifeAt6000), turn);
}

// A gift of food or wood to a town's store books on the giver's alignment
// the part of the town's desire it met, at the town kind's giving value; a
// withdrawal books the rise of the desire on the town owner's, at the taking
// value (so a gift lifts the alignment and taking it back lowers it).
TEST_F(HeadlessTownFood, AGiftToTheStoreLiftsTheGiversAlignmentAndAWithdrawalLowersIt) {
  StartLand();
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  StoragePit* pit = town->GetStoragePit();
  ASSERT_NE(pit, nullptr);
  GPlayer* owner = town->GetPlayer();
  ASSERT_NE(owner, nullptr);
  const std::vector<Villager*> people = town->Villagers();
  ASSERT_FALSE(people.empty());
  Villager* giver = people.front();
  const GTownInfo* kind = town->Kind();
  ASSERT_GT(kind->GiftGiving(), 0.0f);
  ASSERT_GT(kind->GiftTaking(), 0.0f);

  const struct {
    const char* what;
    int32_t resource;
    int32_t desire;
  } cases[] = {{"food", 0, kDesireFood}, {"wood", 1, kDesireWood}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pit->stock[c.resource] = 0.0f;
    owner->alignment = 0.0f;  // an unweighted change
    owner->alignmentPending = 0.0f;
    const float wanted = town->desires.PresentResourceDesire(c.desire);
    pit->DeliverResource(c.resource, 30.0f, giver);
    const float met = wanted - town->desires.PresentResourceDesire(c.desire);
    ASSERT_GT(met, 0.0f) << "the gift met none of the desire";
    EXPECT_FLOAT_EQ(owner->alignmentPending, met * kind->GiftGiving());

    owner->alignmentPending = 0.0f;
    const float stocked = town->desires.PresentResourceDesire(c.desire);
    EXPECT_FLOAT_EQ(pit->WithdrawResource(c.resource, 30.0f, giver), 30.0f);
    const float raised = town->desires.PresentResourceDesire(c.desire) - stocked;
    ASSERT_GT(raised, 0.0f) << "the withdrawal raised none of the desire";
    EXPECT_FLOAT_EQ(owner->alignmentPending, -raised * kind->GiftTaking());
  }
}

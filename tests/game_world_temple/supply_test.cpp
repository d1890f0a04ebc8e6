// Supplying the worship site: a carrier fetches the food the dancers lack
// from its town's storage pit, promises it to the site, carries it to the
// site's food point and gives it to the pile; a carrier leaving the job on
// the way withdraws its promise; without a store or a site it never starts.
#include <gtest/gtest.h>

#include "game/world/things/abode.h"
#include "game/world/things/groupbehaviour.h"
#include "tests/game_world_temple/temple_fixture.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);
constexpr int32_t kPitRecord = 5;
constexpr int32_t kMeal = 12;

class SupplyTest : public TempleTest {
 protected:
  void SetUp() override {
    TempleTest::SetUp();
    pitKind_ = AbodeInfoTable()[kPitRecord].AbodeKind();
    AbodeInfoTable()[kPitRecord].own.SetI32(0, kAbodeKindStoragePit);
    VillagerInfoTable()[kFarmer].own.SetF32(256, static_cast<float>(kMeal));  // meal size
  }
  void TearDown() override {
    AbodeInfoTable()[kPitRecord].own.SetI32(0, pitKind_);
    TempleTest::TearDown();
  }
  // A town whose site has one hungry dancer (the site lacks kMeal food) and,
  // unless `food` is negative, a storage pit holding `food`.
  void MakeTownWithDancer(float food) {
    ASSERT_NE(MakeTemple(kHere, 0), nullptr);
    town_ = MakeTribeTown(MapCoords::FromCell(130, 100), 0, 0, 1);
    carrier_ = Make(town_->position);
    town_->AddVillager(carrier_);
    site_ = town_->worshipSite;
    ASSERT_NE(site_, nullptr);
    ASSERT_NE(site_->dance, nullptr);
    Villager* dancer = Make(site_->GetFrontPoint());
    town_->AddVillager(dancer);
    dancer->foodLevel = 0.0f;
    ASSERT_NE(site_->dance->TryJoin(dancer), 0);
    if (food >= 0.0f) {
      pit_ = CreateAbode(MapCoords::FromCell(134, 100), &AbodeInfoTable()[kPitRecord], town_, 0.0f, 1.0f, food, 0.0f,
                         1.0f, 0, 0);
      ASSERT_NE(pit_, nullptr);
    }
    carrier_->SetState(kVillagerStateIdle);
  }
  // Runs the carrier's states, a walk ending at once where it leads, until it
  // decides again (163) or `last` is reached.
  void RunUntil(int32_t last) {
    for (int32_t step = 0; step < 20 && carrier_->stateRecord[0] != last; ++step) {
      if (carrier_->stateRecord[0] == kVillagerStateMove) {
        carrier_->position = carrier_->destination;
        carrier_->SetState(carrier_->stateRecord[1]);
      } else {
        carrier_->RunStateUpdate();
      }
      if (carrier_->stateRecord[0] == kVillagerStateIdle) return;
    }
  }
  int32_t pitKind_ = 0;
  Town* town_ = nullptr;
  WorshipSite* site_ = nullptr;
  Villager* carrier_ = nullptr;
  Abode* pit_ = nullptr;
};

TEST_F(SupplyTest, ACarrierBringsTheStoresFoodToTheSiteAndItsFoodRisesByTheAmount) {
  MakeTownWithDancer(100.0f);
  ASSERT_EQ(site_->GetFoodShortfall(), kMeal);
  ASSERT_EQ(town_->GetWorshipFoodToSupply(), kMeal);
  const float before = site_->GetFoodAvailable();
  carrier_->SetState(kVillagerStateStartSupplyWorship);
  EXPECT_EQ(carrier_->RunStateUpdate(), 1) << "sets out for the store";
  RunUntil(kVillagerStateReachWorshipFood);
  ASSERT_EQ(carrier_->GetEffectiveState(), kVillagerStateReachWorshipFood);
  EXPECT_EQ(carrier_->foodCarried, kMeal);
  EXPECT_FLOAT_EQ(pit_->stock[0], 100.0f - kMeal);
  EXPECT_EQ(site_->GetFoodShortfall(), 0) << "the food on its way is promised";
  RunUntil(kVillagerStateIdle);
  EXPECT_EQ(carrier_->stateRecord[0], kVillagerStateIdle);
  EXPECT_FLOAT_EQ(site_->GetFoodAvailable(), before + kMeal);
  EXPECT_EQ(carrier_->foodCarried, 0);
  EXPECT_EQ(site_->GetFoodShortfall(), 0) << "the promise was kept, not counted twice";
  EXPECT_EQ(town_->GetWorshipFoodToSupply(), 0);
}

// The site's dance is made without a dance file: its ring still counts, so a
// dancer is found as the dance's other participant.
TEST_F(SupplyTest, TheSitesDanceCountsItsRing) {
  MakeTownWithDancer(-1.0f);
  ASSERT_EQ(site_->dance->groupCount, 1);
  ASSERT_FALSE(site_->dance->groups.empty());
  ASSERT_FALSE(site_->dance->groups[0]->members.empty());
  EXPECT_EQ(site_->dance->FindOtherParticipant(nullptr), site_->dance->groups[0]->members[0]);
}

TEST_F(SupplyTest, LeavingTheJobWithTheFoodWithdrawsThePromise) {
  MakeTownWithDancer(100.0f);
  carrier_->SetState(kVillagerStateStartSupplyWorship);
  carrier_->RunStateUpdate();
  RunUntil(kVillagerStateReachWorshipFood);
  ASSERT_EQ(site_->GetFoodShortfall(), 0);
  carrier_->SetState(kVillagerStateStroll);
  EXPECT_EQ(site_->GetFoodShortfall(), kMeal);
}

// Nothing to bring, no store, an empty store: the carrier does not start.
TEST_F(SupplyTest, WithoutStoreFoodOrNeedTheSupplyDoesNotStart) {
  struct Case {
    const char* what;
    float food;  // < 0: no pit
    bool fed;    // the dancer needs nothing
  };
  for (const Case& c : {Case{"no store", -1.0f, false}, Case{"empty store", 0.0f, false},
                        Case{"spare food short", 10.0f, false}, Case{"nothing lacking", 100.0f, true}}) {
    MakeTownWithDancer(c.food);
    if (c.fed)
      for (Villager* v : AllVillagers()) v->foodLevel = 1.0f;
    carrier_->SetState(kVillagerStateStartSupplyWorship);
    EXPECT_EQ(carrier_->StartSupplyWorship(), 0) << c.what;
    EXPECT_EQ(carrier_->stateRecord[0], kVillagerStateStartSupplyWorship) << c.what << ": no walk";
    DeleteAllWorldThings();
  }
}

// A carrier without a site delivers nothing and decides again.
TEST_F(SupplyTest, WithoutASiteTheCarrierDecidesAgain) {
  Town* town = MakeTown(kHere, 7);
  Villager* v = Make(kHere);
  town->AddVillager(v);
  v->AddFood(5);
  for (int32_t s : {kVillagerStateCarryWorshipFood, kVillagerStateReachWorshipFood, kVillagerStateDeliverWorshipFood}) {
    v->SetState(s);
    v->RunStateUpdate();
    EXPECT_EQ(v->stateRecord[0], kVillagerStateIdle) << s;
    EXPECT_EQ(v->foodCarried, 5) << s;
  }
  int32_t n = 5;
  EXPECT_EQ(v->GiveToAbode(nullptr, 0, &n), 0);
}

}  // namespace

// The villagers' food: the hunger step (running makes hungry, poison hurts
// the fed), eating (nothing to eat or nothing needed changes nothing), a
// whole meal in the hands eaten at once, and a town short of food whose
// villagers fetch from the storage pit and recover or, with too little or
// none, starve.
#include <gtest/gtest.h>

#include <vector>

#include "game/world/things/abode.h"
#include "tests/game_world_people/people_fixture.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);

class FoodTest : public PeopleTest {
 protected:
  static constexpr int32_t kPitRecord = 5;
  void SetUp() override {
    PeopleTest::SetUp();
    GVillagerInfo& k = VillagerInfoTable()[kFarmer];
    k.own.SetF32(256, 10.0f);  // a meal is ten units
    k.own.SetF32(368, 1.0f);   // and fills the villager
    pitKind_ = AbodeInfoTable()[kPitRecord].AbodeKind();
    AbodeInfoTable()[kPitRecord].own.SetI32(0, kAbodeKindStoragePit);
    // A pit of no extent, whose door (its middle: our meshes mark no door) a
    // villager reaches.
    pitMesh_ = AbodeInfoTable()[kPitRecord].GetMeshIndex();
    AbodeInfoTable()[kPitRecord].own.SetI32(60, 0);
  }
  void TearDown() override {
    AbodeInfoTable()[kPitRecord].own.SetI32(0, pitKind_);
    AbodeInfoTable()[kPitRecord].own.SetI32(60, pitMesh_);
    PeopleTest::TearDown();
  }
  Abode* MakePit(Town* town, float food, int32_t column = 103) {
    return CreateAbode(MapCoords::FromCell(column, 100), &AbodeInfoTable()[kPitRecord], town, 0.0f, 1.0f, food, 0.0f,
                       1.0f, 0, 0);
  }
  int32_t pitKind_ = 0;
  int32_t pitMesh_ = 0;
};

}  // namespace

TEST_F(FoodTest, TheHungerStepRunsOncePerTurnFasterWhenRunningAndPoisonHurtsTheFed) {
  struct Case {
    const char* name;
    float speedRatio;
    bool moved;
    float drainFactor;
  };
  const Case cases[] = {
      {"walking at the base speed", 1.0f, true, 1.0f},
      {"running at twice the base speed", 2.0f, true, 2.0f},
      {"fast but standing still", 2.0f, false, 1.0f},
      {"slower than the base speed", 0.5f, true, 1.0f},
  };
  const float rate = VillagerInfoTable()[kFarmer].HungerRate();
  for (const Case& c : cases) {
    Villager* v = Make(kHere);
    v->foodLevel = 1.0f;
    v->lastHungerTurn = data_->gameTurn;
    data_->gameTurn += 10;
    v->speed = static_cast<float>(VillagerInfoTable()[kFarmer].Speed(0)) * c.speedRatio;
    if (c.moved) v->position = MapCoords::FromCell(101, 100);
    EXPECT_EQ(v->HungerStep(), 0) << c.name;
    EXPECT_FLOAT_EQ(v->foodLevel, 1.0f - 10.0f * rate * c.drainFactor) << c.name;
    const float after = v->foodLevel;
    EXPECT_EQ(v->HungerStep(), 0) << c.name;
    EXPECT_EQ(v->foodLevel, after) << c.name << ": a second step in one turn";
  }
  // Poisoned: hurt though fed, but not killed by this step.
  Villager* v = Make(kHere);
  v->livingFlags = static_cast<uint16_t>(v->livingFlags | kLivingPoisoned);
  v->foodLevel = 1.0f;
  v->SetLife(0.005f);
  ++data_->gameTurn;
  EXPECT_EQ(v->HungerStep(), 0);
  EXPECT_EQ(v->GetLife(), 0.0f);
  EXPECT_EQ(v->livingFlags & kLivingDead, 0);
  EXPECT_EQ(v->lastHungerTurn, data_->gameTurn);
}

TEST_F(FoodTest, EatingTakesUpToAMealAndNothingWhenNothingIsNeededOrCarried) {
  struct Case {
    const char* name;
    float foodLevel;
    int32_t carried;
    int32_t carriedAfter;
    float levelAfter;
  };
  // At food level 0 the need is a whole meal (10); at 0.999 it is 0.
  const Case cases[] = {
      {"half a meal", 0.0f, 5, 0, 0.5f},
      {"more than a meal", 0.0f, 14, 4, 1.0f},
      {"nothing carried", 0.0f, 0, 0, 0.0f},
      {"nothing needed", 0.999f, 6, 6, 0.999f},
  };
  for (const Case& c : cases) {
    Villager* v = Make(kHere);
    v->foodLevel = c.foodLevel;
    v->AddFood(c.carried);
    EXPECT_FLOAT_EQ(v->Eat(), c.levelAfter) << c.name;
    EXPECT_EQ(v->foodCarried, c.carriedAfter) << c.name;
  }
  // A whole meal in its hands: eaten where it stands, not fetched.
  Town* town = MakeTown(kHere, 0);
  MakePit(town, 100.0f);
  Villager* v = Make(kHere);
  town->AddVillager(v);
  v->foodLevel = 0.0f;
  v->AddFood(10);
  EXPECT_EQ(v->SeekFood(), 1);
  EXPECT_EQ(v->stateRecord[0], kVillagerStateMealFromHands);
}

// Three starving villagers: the pit holds enough for all, for one, or the
// town has none. Fetching and eating, or starving (cause 1), as it holds.
TEST_F(FoodTest, ATownShortOfFoodRecoversFromItsStoreOrStarves) {
  VillagerInfoTable()[kFarmer].own.SetF32(164, 0.1f);  // ten hungry steps kill
  struct Case {
    const char* name;
    float pitFood;  // < 0: no pit
    int32_t fed;
    int32_t starved;
  };
  const Case cases[] = {{"enough for all", 100.0f, 3, 0}, {"enough for one", 12.0f, 1, 2}, {"no store", -1.0f, 0, 3}};
  std::vector<Town*> towns;
  int32_t column = 60;
  for (const Case& c : cases) {
    Town* town = MakeTown(MapCoords::FromCell(column, 100), 0, static_cast<int32_t>(towns.size()) + 1);
    towns.push_back(town);
    // The villagers stand at the pit's door (our meshes mark no door: the
    // walk there is the footpaths' business, not the food's).
    MapCoords at = MapCoords::FromCell(column + 2, 102);
    if (c.pitFood >= 0.0f) MakePit(town, c.pitFood, column + 3)->GetInteractionPosition(&at);
    for (int32_t i = 0; i < 3; ++i) {
      Villager* v = Make(at);
      town->AddVillager(v);
      v->foodLevel = 0.05f;  // below the starving threshold
      v->lastHungerTurn = data_->gameTurn;
    }
    column += 60;
  }
  for (int32_t turn = 0; turn < 700; ++turn) Turn();
  for (std::size_t k = 0; k < towns.size(); ++k) {
    const Case& c = cases[k];
    Town* town = towns[k];
    int32_t fed = 0;
    for (Villager* v : town->Villagers())
      if ((v->livingFlags & kLivingDead) == 0 && v->foodLevel > 0.3f) ++fed;
    EXPECT_EQ(fed, c.fed) << c.name;
    EXPECT_EQ(town->GetDeathsByReason(kDeathStarved), c.starved) << c.name;
    EXPECT_EQ(town->Population(), 3 - c.starved) << c.name;
  }
}

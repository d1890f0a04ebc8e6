// Housewives, births and children: a larder holding exactly the household's
// meals feeds all; a housewife at a store short of food waits near it for
// forage wait + 10 x food level turns; a pair at home in a town that wants
// children and sleep conceives, and the mother's labour brings a baby into
// her home with her as its mother; a child with neither mother nor home
// stays in 114 where it is.
#include <gtest/gtest.h>

#include "game/world/things/abode.h"
#include "tests/game_world_people/people_fixture.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);

class BirthTest : public PeopleTest {
 protected:
  static constexpr int32_t kHutRecord = 17;
  static constexpr int32_t kPitRecord = 5;
  static constexpr int32_t kMother = kFarmer + 7;  // the same job, female
  void SetUp() override {
    PeopleTest::SetUp();
    GVillagerInfo& female = VillagerInfoTable()[kMother];
    FillKind(female);
    female.own.SetI32(4, 1);
    for (GVillagerInfo* k : {&VillagerInfoTable()[kFarmer], &female}) {
      k->own.SetF32(256, 10.0f);    // meal size
      k->own.SetI32(396, 18);       // breeding from 18
      k->own.SetI32(400, 45);       // to 45
      k->own.SetI32(424, 30);       // cook time
      k->own.SetI32(428, 60);       // forage wait
      k->GLivingInfo::own.SetI32(80, 100);  // gestation
    }
    hutAdults_ = AbodeInfoTable()[kHutRecord].own.I32(64);
    hutChildren_ = AbodeInfoTable()[kHutRecord].own.I32(88);
    AbodeInfoTable()[kHutRecord].own.SetI32(64, 4);
    AbodeInfoTable()[kHutRecord].own.SetI32(88, 3);
    pitKind_ = AbodeInfoTable()[kPitRecord].AbodeKind();
    AbodeInfoTable()[kPitRecord].own.SetI32(0, kAbodeKindStoragePit);
  }
  void TearDown() override {
    AbodeInfoTable()[kHutRecord].own.SetI32(64, hutAdults_);
    AbodeInfoTable()[kHutRecord].own.SetI32(88, hutChildren_);
    AbodeInfoTable()[kPitRecord].own.SetI32(0, pitKind_);
    PeopleTest::TearDown();
  }
  Abode* MakeHut(Town* town, float food) {
    return CreateAbode(MapCoords::FromCell(104, 100), &AbodeInfoTable()[kHutRecord], town, 0.0f, 1.0f, food, 0.0f,
                       1.0f, 0, 0);
  }
  // A villager of the town living in the home, inside it.
  Villager* Inhabitant(Town* town, Abode* hut, int32_t kind, uint32_t age = 25) {
    Villager* v = Villager::Create(kHere, &VillagerInfoTable()[kind], age, 0);
    town->AddVillager(v);
    v->MoveIntoHome(hut);
    v->MarkInsideHome();
    return v;
  }
  int32_t hutAdults_ = 0;
  int32_t hutChildren_ = 0;
  int32_t pitKind_ = 0;
};

}  // namespace

TEST_F(BirthTest, ALarderHoldingExactlyTheHouseholdsMealsFeedsAll) {
  Town* town = MakeTown(kHere, 0);
  const std::pair<float, bool> cases[] = {{20.0f, true}, {19.0f, false}, {30.0f, true}};
  for (const auto& [food, enough] : cases) {
    Abode* hut = MakeHut(town, food);
    Villager* wife = Inhabitant(town, hut, kMother);
    Inhabitant(town, hut, kFarmer);
    EXPECT_EQ(wife->HomeFoodNeed(), 20) << food;
    EXPECT_EQ(wife->HomeHasFoodForAll(), enough) << food;
    // Nobody hungry: with food for all she waits at home, else she fetches.
    wife->SetStateByte(0, 100);
    EXPECT_EQ(wife->KeepHouse(), 1);
    EXPECT_EQ(wife->stateRecord[0], enough ? 108 : 101) << food;
  }
  // Outside her home she does nothing.
  Abode* hut = MakeHut(town, 0.0f);
  Villager* out = Inhabitant(town, hut, kMother);
  out->MarkOutsideHome();
  EXPECT_EQ(out->KeepHouse(), 0);
}

TEST_F(BirthTest, AHousewifeAtAStoreShortOfFoodWaitsNearItBeforeTryingAgain) {
  Town* town = MakeTown(kHere, 0);
  Abode* pit = CreateAbode(MapCoords::FromCell(96, 100), &AbodeInfoTable()[kPitRecord], town, 0.0f, 1.0f, 4.0f, 0.0f,
                           1.0f, 0, 0);
  ASSERT_NE(pit, nullptr);
  Abode* hut = MakeHut(town, 0.0f);
  Villager* wife = Inhabitant(town, hut, kMother);
  wife->MarkOutsideHome();
  wife->foodLevel = 0.5f;
  wife->SetStateByte(0, 102);
  EXPECT_EQ(wife->TakeFoodFromStore(), 1);
  EXPECT_TRUE(wife->stateRecord[0] == 109 || wife->stateRecord[1] == 109) << "waiting near the store";
  EXPECT_EQ(wife->ActionDelay(), 60 + 5);
  EXPECT_FLOAT_EQ(pit->stock[0], 4.0f) << "nothing taken";
}

TEST_F(BirthTest, APairAtHomeConceivesAndTheLabourBringsABabyHome) {
  Town* town = MakeTown(kHere, 0);
  Abode* hut = MakeHut(town, 100.0f);
  Villager* mother = Inhabitant(town, hut, kMother);
  Villager* father = Inhabitant(town, hut, kFarmer);
  // The town wants sleep and children.
  town->desires.SetBoost(16, 1.0f);
  town->desires.SetBoost(8, 1.0f);
  town->desires.Update();
  ASSERT_GT(town->desires.GetExcess(8), 0.0f);
  EXPECT_TRUE(father->TryToBreed());
  EXPECT_EQ(mother->pregnancyTimer, 100);
  EXPECT_FALSE(mother->CanConceive()) << "expecting already";
  // The pregnancy runs out on the hunger clock; labour, then the birth.
  const uint32_t childrenBefore = town->stats.children;
  mother->lastHungerTurn = data_->gameTurn;
  data_->gameTurn += 100;
  mother->PregnancyStep();
  EXPECT_EQ(mother->stateRecord[0], 110);
  Villager* baby = nullptr;
  for (int32_t turn = 0; turn < 400 && baby == nullptr; ++turn) {
    mother->RunStateUpdate();
    for (Villager* v : town->Villagers())
      if (v->IsChild() != 0) baby = v;
  }
  ASSERT_NE(baby, nullptr);
  EXPECT_EQ(baby->mother, mother);
  EXPECT_EQ(baby->home, hut);
  EXPECT_EQ(town->stats.children, childrenBefore + 1);
  EXPECT_EQ(hut->children, 1);
  EXPECT_FALSE(town->IsHomeless(baby));
  EXPECT_EQ(mother->pregnancyTimer, 0);
}

// The home check asks after the pregnancy every turn she is at home; only the
// hunger clock counts it down, so it lasts its gestation, and labour, once
// due, is not replaced by the check's other errands.
TEST_F(BirthTest, TheHomeCheckNeitherShortensAPregnancyNorTakesLaboursPlace) {
  Town* town = MakeTown(kHere, 0);
  Abode* hut = MakeHut(town, 100.0f);
  Villager* mother = Inhabitant(town, hut, kMother);
  Villager* father = Inhabitant(town, hut, kFarmer);
  town->desires.SetBoost(16, 1.0f);
  town->desires.SetBoost(8, 1.0f);
  town->desires.Update();
  ASSERT_TRUE(father->TryToBreed());
  ASSERT_EQ(mother->pregnancyTimer, 100);
  mother->lastHungerTurn = data_->gameTurn;
  for (int32_t turn = 0; turn < 60; ++turn) {
    ++data_->gameTurn;
    EXPECT_TRUE(mother->NeedsCheckAtHome()) << "expecting: she stays";
  }
  EXPECT_EQ(mother->pregnancyTimer, 100) << "the check counts nothing off";
  EXPECT_NE(mother->stateRecord[0], 110);
  data_->gameTurn += 40;  // the hunger clock has run the whole gestation
  EXPECT_TRUE(mother->NeedsCheckAtHome());
  EXPECT_EQ(mother->stateRecord[0], 110) << "labour stands";
  EXPECT_EQ(mother->pregnancyTimer, 0);
}

TEST_F(BirthTest, AChildWithNeitherMotherNorHomeStaysIn114WhereItIs) {
  for (bool inTown : {false, true}) {
    Villager* child = Make(kHere, 5);
    if (inTown) MakeTown(kHere, 0, 3)->AddVillager(child);
    child->foodLevel = 1.0f;
    child->SetStateByte(0, 114);
    const MapCoords at = child->position;
    for (int32_t i = 0; i < 10; ++i) child->ChildWithMother();
    EXPECT_EQ(child->stateRecord[0], 114) << inTown;
    EXPECT_TRUE(child->position.Equals(at)) << inTown;
  }
}

// The villagers' shared operations: the store they take from and give to (the
// town's storage pit before the home), fetching a load, and the walks and
// overlays the states share, each with its failure case.
#include <gtest/gtest.h>

#include "game/core/kernel/mapgeometry.h"
#include "game/world/things/abode.h"
#include "tests/game_world_people/people_fixture.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);

class CommonTest : public PeopleTest {
 protected:
  static constexpr int32_t kPitRecord = 5;
  static constexpr int32_t kHutRecord = 17;
  void SetUp() override {
    PeopleTest::SetUp();
    pitKind_ = AbodeInfoTable()[kPitRecord].AbodeKind();
    AbodeInfoTable()[kPitRecord].own.SetI32(0, kAbodeKindStoragePit);
  }
  void TearDown() override {
    AbodeInfoTable()[kPitRecord].own.SetI32(0, pitKind_);
    PeopleTest::TearDown();
  }
  Abode* MakePit(Town* town, const MapCoords& at, float food) {
    return CreateAbode(at, &AbodeInfoTable()[kPitRecord], town, 0.0f, 1.0f, food, 0.0f, 1.0f, 0, 0);
  }
  Abode* MakeHut(Town* town, const MapCoords& at, float food) {
    return CreateAbode(at, &AbodeInfoTable()[kHutRecord], town, 0.0f, 1.0f, food, 0.0f, 1.0f, 0, 0);
  }
  static MapCoords DoorOf(Abode* abode) {
    MapCoords door;
    abode->GetInteractionPosition(&door);
    return door;
  }
  int32_t pitKind_ = 0;
};

// The town's pit serves before the home; a home alone serves; nothing, nothing.
TEST_F(CommonTest, TheStoreIsTheTownsPitElseTheHomeElseNone) {
  Town* town = MakeTown(kHere, 0);
  Abode* hut = MakeHut(town, MapCoords::FromCell(104, 100), 0.0f);
  Villager* v = Make(kHere);
  EXPECT_EQ(v->GetStore(), nullptr) << "no town, no home";
  EXPECT_TRUE(v->GetStorePoint(0).Equals(v->position)) << "without a town its own place";
  v->SetHome(hut);
  EXPECT_EQ(v->GetStore(), hut);
  Abode* pit = MakePit(town, MapCoords::FromCell(96, 100), 0.0f);
  EXPECT_EQ(v->GetStore(), pit);
  // The pit's door is its middle (no door point): it is met at its edge on
  // the villager's side, where a walker arrives.
  ASSERT_TRUE(DoorOf(pit).Equals(pit->position));
  const MapCoords point = v->GetStorePoint(1);
  EXPECT_NEAR(MapDistance(point, pit->position), pit->GetRadius(), 0.01f);
  EXPECT_LT(MapDistance(point, v->position), MapDistance(pit->position, v->position));
}

// Taking at a store: away it walks (36), there it takes up to n into the
// hands: all of n gives 1, less 36, nothing 0; no store 0.
TEST_F(CommonTest, TakingFromAStoreWalksThereThenTakesWhatItHas) {
  struct Case {
    float stock;
    int32_t n;
    bool atDoor;
    int32_t result;
    int32_t carried;
  };
  int32_t row = 0;
  for (const Case& c : {Case{10.0f, 4, true, 1, 4}, Case{2.0f, 4, true, kWalkUnderWay, 2},
                        Case{0.0f, 4, true, 0, 0}, Case{10.0f, 4, false, kWalkUnderWay, 0}}) {
    Town* town = MakeTown(MapCoords::FromCell(static_cast<uint16_t>(60 + 20 * row), 60), 0, row + 1);
    Abode* pit = MakePit(town, MapCoords::FromCell(static_cast<uint16_t>(64 + 20 * row), 60), c.stock);
    Villager* v = Make(c.atDoor ? DoorOf(pit) : town->position);
    town->AddVillager(v);
    v->SetState(kVillagerStateIdle);
    EXPECT_EQ(v->TakeFromStoreAt(pit, 0, c.n), c.result) << row;
    EXPECT_EQ(v->foodCarried, c.carried) << row;
    EXPECT_FLOAT_EQ(pit->stock[0], c.stock - static_cast<float>(c.carried)) << row;
    if (!c.atDoor) EXPECT_EQ(v->stateRecord[0], kVillagerStateMove) << "walking to the door";
    ++row;
  }
  EXPECT_EQ(Make(kHere)->TakeFromStoreAt(nullptr, 0, 3), 0);
}

// Giving: the store takes what is offered from the hands; away it walks
// with nothing given; no store or an unknown kind gives nothing.
TEST_F(CommonTest, GivingToAStoreEmptiesTheHandsOfWhatItTook) {
  Town* town = MakeTown(kHere, 0);
  Abode* pit = MakePit(town, MapCoords::FromCell(104, 100), 1.0f);
  Villager* v = Make(DoorOf(pit));
  town->AddVillager(v);
  v->AddFood(6);
  int32_t n = 4;
  EXPECT_EQ(v->GiveToAbode(pit, 0, &n), 1);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(v->foodCarried, 2);
  EXPECT_FLOAT_EQ(pit->stock[0], 5.0f);
  n = 2;
  EXPECT_EQ(v->GiveToAbode(nullptr, 0, &n), 0);
  EXPECT_EQ(n, 0);
  n = 2;
  EXPECT_EQ(v->GiveToAbode(pit, 7, &n), 0);
  v->position = town->position;
  v->SetState(kVillagerStateIdle);
  n = 2;
  EXPECT_EQ(v->GiveToAbode(pit, 0, &n), kWalkUnderWay);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(v->foodCarried, 2) << "nothing given on the way";
}

// Fetching: from a usable store up to its stock, walking out in the arrival
// state; n = 0, an empty store, no store and no town: the fail state and 1.
TEST_F(CommonTest, FetchingTakesFromTheStoreOrFallsBackToTheFailState) {
  struct Case {
    const char* what;
    bool town;
    float stock;  // < 0: no store
    int32_t n;
    int32_t result;
    int32_t carried;
    int32_t state;  // main state after (1: walking out in the arrival state 246)
  };
  int32_t row = 0;
  for (const Case& c : {Case{"full take", true, 10.0f, 3, 1, 3, kVillagerStateMove},
                        Case{"limited to the stock", true, 2.0f, 5, 1, 2, kVillagerStateMove},
                        Case{"nothing wanted", true, 10.0f, 0, 1, 0, 88},
                        Case{"empty store", true, 0.0f, 3, 1, 0, 88},
                        Case{"no store", true, -1.0f, 3, 1, 0, 88},
                        Case{"no town", false, -1.0f, 3, 1, 0, 88}}) {
    const MapCoords at = MapCoords::FromCell(static_cast<uint16_t>(40 + 20 * row), 140);
    Villager* v = Make(at);
    if (c.town) {
      Town* town = MakeTown(at, 0, row + 1);
      town->AddVillager(v);
      if (c.stock >= 0.0f) v->position = DoorOf(MakePit(town, at, c.stock));
    }
    v->SetState(kVillagerStateIdle);
    EXPECT_EQ(v->FetchResource(0, c.n, kVillagerStateStroll, 88), c.result) << c.what;
    EXPECT_EQ(v->foodCarried, c.carried) << c.what;
    EXPECT_EQ(v->stateRecord[0], c.state) << c.what;
    if (c.state == kVillagerStateMove) EXPECT_EQ(v->stateRecord[1], kVillagerStateStroll) << c.what;
    ++row;
  }
}

// The walks' points and the overlay, each with its failure case.
TEST_F(CommonTest, TheSharedWalksNeedTheirTownHomeOrThing) {
  Villager* lone = Make(kHere);
  lone->SetState(kVillagerStateIdle);
  MapCoords p;
  EXPECT_FALSE(lone->GetTownStrollPoint(&p));
  EXPECT_FALSE(lone->GetHomeStrollPoint(&p));
  EXPECT_EQ(lone->GoToWorkGathering(), 0);
  EXPECT_EQ(lone->GoToThing(nullptr), 0);
  EXPECT_TRUE(lone->GetDoorPoint().Equals(lone->position)) << "no home: its own place";
  EXPECT_EQ(lone->LeaveHomeToDoor(), 1);
  EXPECT_EQ(lone->stateRecord[0], kVillagerStateIdle) << "not inside a home: stays";

  Town* town = MakeTown(kHere, 0);
  Abode* hut = MakeHut(town, MapCoords::FromCell(110, 100), 0.0f);
  Villager* v = Make(kHere);
  town->AddVillager(v);
  v->SetHome(hut);
  v->SetState(kVillagerStateIdle);
  ASSERT_TRUE(v->GetTownStrollPoint(&p));
  const float d = MapDistance(p, town->GetCongregationPosition());
  EXPECT_GE(d, 0.1f * 30.0f - 0.5f);
  EXPECT_LE(d, 30.0f + 0.5f);
  ASSERT_TRUE(v->GetHomeStrollPoint(&p));
  EXPECT_NEAR(MapDistance(p, DoorOf(hut)), 3.0f, 0.5f) << "half the stroll radius from the door";
  const float out = MapDistance(v->GetDoorPoint(), DoorOf(hut));
  EXPECT_GE(out, 1.5f - 0.1f);
  EXPECT_LE(out, 3.0f + 0.1f);

  EXPECT_EQ(v->GoToWorkGathering(), 1);
  EXPECT_EQ(v->stateRecord[0], kVillagerStateMove);
  EXPECT_EQ(v->stateRecord[1], 221);

  // A thing within 5 of its edge is faced at once, a far one walked to.
  v->SetState(kVillagerStateIdle);
  Villager* beside = Make(v->position);
  EXPECT_EQ(v->GoToThing(beside), 1);
  EXPECT_EQ(v->stateRecord[0], 233);
  v->SetState(kVillagerStateIdle);
  Villager* far = Make(MapCoords::FromCell(130, 100));
  EXPECT_EQ(v->GoToThing(far), 1);
  EXPECT_EQ(v->stateRecord[0], kVillagerStateMove);
  EXPECT_EQ(v->stateRecord[1], 233);
  EXPECT_EQ(v->stateThing[3], far);

  // Near the target it strolls there, unless another stands on its spot
  // (the others of this test stand where it does): then it walks to a clear
  // spot close by; far off it walks to the chooser's point.
  v->SetState(252);
  EXPECT_EQ(v->MoveNear(&Villager::GetTownStrollPoint, v->position, 5.0f, nullptr), 1);
  EXPECT_EQ(v->stateRecord[0], kVillagerStateMove) << "the villager beside it stands on its spot";
  EXPECT_EQ(v->stateRecord[1], 252);
  EXPECT_LE(MapDistance(v->destination, v->position), 5.0f + 0.1f) << "a clear spot within 5";
  v->SetPositionInCell(MapCoords::FromCell(100, 120));
  v->SetState(252);
  EXPECT_EQ(v->MoveNear(&Villager::GetTownStrollPoint, v->position, 5.0f, nullptr), 1);
  EXPECT_EQ(v->stateRecord[0], kVillagerStateStroll);
  v->SetState(252);
  EXPECT_EQ(v->MoveNear(&Villager::GetTownStrollPoint, MapCoords::FromCell(160, 100), 5.0f, nullptr), 1);
  EXPECT_EQ(v->stateRecord[0], kVillagerStateMove);
  EXPECT_EQ(v->stateRecord[1], 252) << "arrives back in its own state";
  EXPECT_EQ(lone->MoveNear(&Villager::GetTownStrollPoint, MapCoords::FromCell(160, 100), 5.0f, nullptr), 1);
  EXPECT_EQ(lone->stateRecord[0], kVillagerStateIdle) << "no point to walk to: stays";

  v->SetState(kVillagerStateIdle);
  EXPECT_EQ(v->PlayOverlayFor(12, kVillagerStateStroll), 1);
  EXPECT_EQ(v->stateRecord[0], kVillagerStateWait);
  EXPECT_EQ(v->stateRecord[1], kVillagerStateStroll);
  EXPECT_EQ(v->ActionDelay(), 12);
}

}  // namespace

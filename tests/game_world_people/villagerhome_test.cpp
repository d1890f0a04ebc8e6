// Home life: the old-age death (cause 9, always past the oldest age, never
// before old age), a pair's breeding time ((partner + 2 x own) >> 1) + 1,
// and the rest spots of the homeless (never within 5 of another resting in
// the open).
#include <gtest/gtest.h>

#include "game/core/kernel/mapgeometry.h"
#include "tests/game_world_people/people_fixture.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);
constexpr int32_t kRestInOpen = 238;

class HomeTest : public PeopleTest {};

}  // namespace

TEST_F(HomeTest, OldAgeKillsWithCauseNineAlwaysPastTheOldestAgeAndNeverBeforeOldAge) {
  // The kind is old at 55 and at most 90.
  struct Case {
    uint32_t age;
    bool always;
    bool never;
  };
  const Case cases[] = {{91, true, false}, {120, true, false}, {55, false, true}, {30, false, true}};
  for (const Case& c : cases) {
    int32_t died = 0;
    for (int32_t i = 0; i < 40; ++i) {
      Villager* v = Make(kHere, c.age);
      if (v->CheckOldAgeDeath()) {
        ++died;
        EXPECT_EQ(v->DeathCause(), kDeathOther) << c.age;
      }
    }
    if (c.always) EXPECT_EQ(died, 40) << c.age;
    if (c.never) EXPECT_EQ(died, 0) << c.age;
  }
}

TEST_F(HomeTest, APairBreedsForHalfThePartnersPlusOwnPauseAndATurn) {
  GVillagerInfo& male = VillagerInfoTable()[kFarmer];
  GVillagerInfo& female = VillagerInfoTable()[kFarmer + 7];
  FillKind(female);
  female.own.SetI32(4, 1);
  struct Case {
    int32_t own;
    int32_t partner;
    int32_t ownTurns;
    int32_t partnerTurns;
  };
  const Case cases[] = {{40, 10, 46, 31}, {7, 7, 11, 11}, {0, 1, 1, 2}};
  for (const Case& c : cases) {
    male.own.SetI32(408, c.own);
    female.own.SetI32(408, c.partner);
    Villager* a = Make(kHere);
    Villager* b = Villager::Create(kHere, &female, 25, 0);
    a->stateThing[3] = b;
    a->SetStateByte(0, kVillagerStateBreed);
    EXPECT_EQ(a->Breed(), 1);
    EXPECT_EQ(a->stateRecord[0], 123);
    EXPECT_EQ(b->stateRecord[0], 123);
    EXPECT_EQ(a->ActionDelay(), c.ownTurns) << c.own << " with " << c.partner;
    EXPECT_EQ(b->ActionDelay(), c.partnerTurns) << c.own << " with " << c.partner;
    EXPECT_EQ(b->stateThing[3], a);
  }
  // Without a partner it decides again.
  Villager* alone = Make(kHere);
  alone->SetStateByte(0, kVillagerStateBreed);
  alone->Breed();
  EXPECT_EQ(alone->stateRecord[0], kVillagerStateIdle);
}

TEST_F(HomeTest, NobodyRestsInTheOpenWithinFiveOfAnotherResting) {
  Villager* resting = Make(kHere);
  resting->SetStateByte(0, kRestInOpen);
  Villager* tired = Make(MapCoords::FromCell(101, 100));
  int32_t found = 0;
  int32_t refused = 0;
  for (int32_t i = 0; i < 60; ++i) {
    MapCoords spot = kHere;
    if (tired->FindRestSpot(&spot)) {
      ++found;
      EXPECT_GT(MapDistance(spot, resting->position), 5.0f);
    } else {
      ++refused;
      EXPECT_TRUE(spot.Equals(kHere)) << "a refused search writes nothing";
    }
  }
  EXPECT_GT(found, 0);
  EXPECT_GT(refused, 0);
  // Away from anyone resting the point itself is taken.
  MapCoords far = MapCoords::FromCell(140, 140);
  const MapCoords asked = far;
  EXPECT_TRUE(tired->FindRestSpot(&far));
  EXPECT_TRUE(far.Equals(asked));
  // A homeless villager of a town near it walks to rest at a spot of its
  // own (or, without one, on 10 to 30 units), never beside the one resting.
  Town* town = MakeTown(kHere, 0);
  town->AddVillager(tired);
  int32_t toRest = 0;
  for (int32_t i = 0; i < 30; ++i) {
    tired->position = MapCoords::FromCell(101, 100);
    tired->GoHome();
    if (tired->stateRecord[1] != kRestInOpen) continue;
    ++toRest;
    EXPECT_GT(MapDistance(tired->destination, resting->position), 5.0f);
  }
  EXPECT_GT(toRest, 0);
}

// The shepherds: taking a flock, and the watch's choice between grazing and
// slaughter by the flock's size and the town's raw Food desire.
#include <gtest/gtest.h>

#include "tests/game_world_people/jobs_fixture.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);
constexpr float kThreshold = 0.4f;

class ShepherdTest : public JobsTest {
 protected:
  void SetUp() override {
    JobsTest::SetUp();
    TownDesireInfoTable()[0].own.SetF32(4, kThreshold);
  }
};

// The watch ends (countdown 1 -> 0): fewer than 2 animals end the job
// (192); the raw Food total at the threshold sends a flock of 3 to the
// slaughter (190), below it to the pasture (92); a flock of 2 is slaughtered
// from only when the total also exceeds 0.5.
TEST_F(ShepherdTest, AShepherdSlaughtersFromAFlockOfThreeWhenTheFoodRawTotalReachesTheThreshold) {
  struct Case {
    int32_t animals;
    float raw;
    int32_t state;
  };
  const Case cases[] = {
      {3, kThreshold, 190}, {3, kThreshold - 0.01f, 92}, {2, kThreshold, 92},
      {2, 0.51f, 190},      {1, 1.0f, 192},
  };
  for (const Case& c : cases) {
    Town* town = MakeTown(kHere, -1);
    Villager* v = Make(kHere);
    town->AddVillager(v);
    town->desires.rawDesire[kDesireFood] = c.raw;
    Abode* flock = MakeSite(MapCoords::FromCell(102, 100));
    sites_.sizes[flock] = c.animals;
    v->flock = flock;
    v->stateData[3] = 1;
    v->WatchFlock();
    EXPECT_EQ(v->stateRecord[0], c.state) << c.animals << " animals, raw " << c.raw;
  }
}

// A flock led by another living cannot be taken; a free one gets the
// villager as its leader and its tie.
TEST_F(ShepherdTest, AFlockLedByAnotherCannotBeTaken) {
  Town* town = MakeTown(kHere, -1);
  Villager* v = Make(kHere);
  Villager* other = Make(kHere);
  town->AddVillager(v);
  Abode* flock = MakeSite(MapCoords::FromCell(102, 100));
  sites_.flocks = {flock};
  sites_.sizes[flock] = 3;
  sites_.leaders[flock] = other;
  EXPECT_EQ(v->TakeChargeOfFlock(nullptr), 0);
  EXPECT_EQ(v->flock, nullptr);
  sites_.leaders[flock] = nullptr;
  EXPECT_EQ(v->TakeChargeOfFlock(nullptr), 1);
  EXPECT_EQ(sites_.leaders[flock], v);
  EXPECT_EQ(v->flock, flock);
  EXPECT_EQ(v->stateRecord[0], 99) << "out of season it waits with the flock";
}

// Without a flock (none in the town, or its own gone) the shepherd's
// states let it decide again instead of standing in them for ever.
TEST_F(ShepherdTest, AShepherdWithoutAFlockDecidesAgain) {
  for (int32_t state : {91, 99, 191, 192}) {
    Town* town = MakeTown(kHere, -1);
    Villager* v = Make(kHere);
    town->AddVillager(v);
    v->SetStateByte(0, static_cast<uint8_t>(state));
    v->RunStateUpdate();
    EXPECT_EQ(v->stateRecord[0], kVillagerStateIdle) << state;
  }
}

}  // namespace

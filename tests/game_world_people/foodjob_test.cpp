// The town's food desire: a delivery when the hands' pull beats the best
// food job, else only the best of fishing, farming and herding is tried.
#include <gtest/gtest.h>

#include "game/world/animals/flock.h"
#include "tests/game_world_people/jobs_fixture.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);

class FoodJobTest : public JobsTest {};

// Each case: the food in hand (of 40), the worths of a fish farm and a
// field and whether a free flock is listed (it scores its falloff alone), and what the villager starts: the
// delivery walk (arriving in 32), the fish farm (55), the field (67), the
// flock (its leader), or nothing (result 0). The villager stands at the
// pit's door, so the pull is the full 1 x fullness; each site is as far.
TEST_F(FoodJobTest, TheFoodJobChoiceTable) {
  enum Start { kNothing, kDeliver, kFishing, kFarming, kHerding };
  struct Case {
    const char* name;
    int32_t food;
    float farm, field, flock;
    Start start;
  };
  const Case cases[] = {
      {"empty hands never deliver, none to do", 0, 0, 0, 0, kNothing},
      {"empty hands, a field", 0, 0, 1, 0, kFarming},
      {"full hands beat weaker jobs", 40, 0.5f, 0.5f, 0, kDeliver},
      {"a free flock scores its falloff alone: beats nearly full hands", 40, 0, 0, 1, kHerding},
      {"half full against a weaker job", 20, 0.2f, 0, 0, kDeliver},
      {"half full against a stronger job", 20, 0.9f, 0, 0, kFishing},
      {"equal scores: the fish farm first", 0, 1, 1, 1, kFishing},
      {"equal scores: the field before the flock", 0, 0, 1, 1, kFarming},
      {"the best alone: a flock", 0, 0.1f, 0.2f, 1, kHerding},
  };
  for (const Case& c : cases) {
    Town* town = MakeTown(kHere, -1);
    Abode* pit = MakePit(town, MapCoords::FromCell(104, 100));
    const MapCoords door = DoorOf(pit);
    Villager* v = Make(door);
    town->AddVillager(v);
    v->foodCarried = static_cast<uint16_t>(c.food);
    sites_.farms.clear();
    sites_.fields.clear();
    sites_.flocks.clear();
    // Every site on the villager's own spot: the falloff is 1 and the score its worth.
    Abode* farm = MakeSite(door);
    Abode* field = MakeSite(door);
    Abode* flock = MakeSite(door);
    if (c.farm > 0) sites_.farms = {farm};
    if (c.field > 0) sites_.fields = {field};
    if (c.flock > 0) sites_.flocks = {flock};
    sites_.worth[farm] = c.farm;
    sites_.worth[field] = c.field;
    sites_.sizes[flock] = 3;
    sites_.leaders[flock] = nullptr;
    const int32_t result = v->ActOnFoodDesire();
    switch (c.start) {
      case kNothing:
        EXPECT_EQ(result, 0) << c.name;
        break;
      case kDeliver:
        EXPECT_EQ(v->stateRecord[1], 32) << c.name;
        break;
      case kFishing:
        EXPECT_EQ(v->StateTarget(), farm) << c.name;
        EXPECT_EQ(v->stateRecord[1], 55) << c.name;
        break;
      case kFarming:
        EXPECT_EQ(v->StateTarget(), field) << c.name;
        EXPECT_EQ(v->stateRecord[1], 67) << c.name;
        break;
      case kHerding:
        EXPECT_EQ(sites_.leaders[flock], v) << c.name;
        break;
    }
  }
}

// A flock is as far as its herd's centre, like any food job's site: a herd
// grazing far off loses to a nearer field, a near one wins over a far field.
TEST_F(FoodJobTest, AFlockCountsAsFarAsItsHerd) {
  const auto away = [](MapCoords at, float worldUnits) {
    at.x += static_cast<int32_t>(worldUnits * 6553.6f);
    return at;
  };
  struct Case {
    const char* name;
    float fieldAway, herdAway;
    bool farms;
  };
  const Case cases[] = {
      {"the field near, the herd far off", 50.0f, 250.0f, true},
      {"the herd near, the field far off", 250.0f, 50.0f, false},
  };
  for (const Case& c : cases) {
    Town* town = MakeTown(kHere, -1);
    Abode* pit = MakePit(town, MapCoords::FromCell(104, 100));
    const MapCoords door = DoorOf(pit);
    Villager* v = Make(door);
    town->AddVillager(v);
    Abode* field = MakeSite(away(door, c.fieldAway));
    Flock* herd = Flock::Create(away(door, c.herdAway), -1, 0);
    sites_.farms.clear();
    sites_.fields = {field};
    sites_.flocks = {herd};
    sites_.worth[field] = 1.0f;
    sites_.sizes[herd] = 3;
    sites_.leaders[herd] = nullptr;
    ASSERT_EQ(v->ActOnFoodDesire(), 1) << c.name;
    if (c.farms) {
      EXPECT_EQ(v->StateTarget(), field) << c.name;
      EXPECT_EQ(sites_.leaders[herd], nullptr) << c.name;
    } else {
      EXPECT_EQ(sites_.leaders[herd], v) << c.name;
    }
  }
}

// At the exact threshold the delivery loses: the pull must exceed the best
// score. Half-full hands at the door against a fish farm at the door
// worth exactly the fullness: the same score, the farm wins.
TEST_F(FoodJobTest, AtTheExactThresholdTheJobWins) {
  Town* town = MakeTown(kHere, -1);
  Abode* pit = MakePit(town, MapCoords::FromCell(104, 100));
  const MapCoords door = DoorOf(pit);
  Villager* v = Make(door);
  town->AddVillager(v);
  v->foodCarried = 20;
  const float fullness = 1.0f - (20.0f + 0.00001f) / (40.0f + 0.00001f);
  // The farm at the door scores falloff(0) x worth, the pull falloff(0) x fullness.
  Abode* farm = MakeSite(door);
  sites_.farms = {farm};
  sites_.worth[farm] = fullness;
  v->ActOnFoodDesire();
  EXPECT_EQ(v->stateRecord[1], 55) << "equal: the job";
  Villager* w = Make(door);
  town->AddVillager(w);
  w->foodCarried = 20;
  sites_.worth[farm] = fullness * 0.999f;
  w->ActOnFoodDesire();
  EXPECT_EQ(w->stateRecord[1], 32) << "the job just below: the delivery";
}

}  // namespace

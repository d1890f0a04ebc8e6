// The woodcutters' choice of a wood source: full hands weigh the store,
// empty hands the forest; builders never choose a store that cannot fill
// their hands.
#include <gtest/gtest.h>

#include "tests/game_world_people/jobs_fixture.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);

class WoodcutterTest : public JobsTest {
 protected:
  void SetUp() override {
    JobsTest::SetUp();
    TownInfoTable()[0].own.SetF32(88, 200.0f);  // forest radius
  }
};

// Beside the store with a forest 30 away: full hands deliver (31's walk to
// the pit's door, arriving in 32); empty hands walk to the forest (47,
// arriving at the tree in 49); no forest and empty hands, nothing.
TEST_F(WoodcutterTest, AWoodcutterWithFullHandsNearTheStoreDelivers) {
  struct Case {
    int32_t wood;
    bool forest;
    int32_t result;
    int32_t main;
    int32_t arrival;
  };
  const Case cases[] = {
      {60, true, 1, kVillagerStateMove, 32},
      {0, true, 1, 47, 49},
      {0, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Town* town = MakeTown(kHere, -1);
    Abode* pit = MakePit(town, MapCoords::FromCell(104, 100));
    Villager* v = Make(DoorOf(pit));
    town->AddVillager(v);
    v->woodCarried = static_cast<uint16_t>(c.wood);
    sites_.townForest = c.forest ? MakeSite(MapCoords::FromCell(104, 130)) : nullptr;
    EXPECT_EQ(v->ActOnWoodDesire(), c.result) << c.wood << " wood";
    if (c.result == 0) continue;
    EXPECT_EQ(v->stateRecord[0], c.main) << c.wood << " wood";
    EXPECT_EQ(v->stateRecord[1], c.arrival) << c.wood << " wood";
  }
}

// A builder weighs the store by whether it holds more wood than he can
// still carry: with 10 in the pit and room for 60 it is never chosen.
TEST_F(WoodcutterTest, ABuilderSkipsAStoreThatCannotFillHisHands) {
  Town* town = MakeTown(kHere, -1);
  Abode* pit = MakePit(town, MapCoords::FromCell(104, 100));
  Villager* v = Make(DoorOf(pit));
  town->AddVillager(v);
  sites_.townForest = MakeSite(MapCoords::FromCell(104, 130));
  Abode* abode = nullptr;
  GameThing* source = nullptr;
  pit->stock[1] = 10.0f;
  EXPECT_EQ(v->ChooseWoodSource(true, &abode, &source), 3);
  EXPECT_EQ(source, sites_.townForest);
  pit->stock[1] = 100.0f;
  EXPECT_EQ(v->ChooseWoodSource(true, &abode, &source), 1);
  sites_.townForest = nullptr;
  pit->stock[1] = 10.0f;
  EXPECT_EQ(v->ChooseWoodSource(true, &abode, &source), 0);
}

}  // namespace

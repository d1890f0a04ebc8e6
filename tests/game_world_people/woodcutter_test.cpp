// The woodcutters' choice of a wood source: full hands weigh the store,
// empty hands the forest; builders never choose a store that cannot fill
// their hands; one thrown from his walk to a tree goes on to the tree.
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

// A forest whose one tree to fell is the site itself, felled from open
// ground a cell before it.
class OneTreeForest : public FakeJobSites {
 public:
  Object* ForestTreeToFell(GameThing* forest, Living*) override { return dynamic_cast<Object*>(forest); }
  MapCoords FellingPosition(Object* tree, Living*) override {
    MapCoords at = tree->position;
    at.z -= MapCoords::FromCell(0, 1).z;
    return at;
  }
};

// Lifted from his walk to the forest (47, arriving at the tree in 49) and
// thrown, a woodcutter lands back in his job's walk, without the arrival the
// walk kept under it; where the walk ends he goes on at the tree, never in
// state 0, which no update leaves.
TEST_F(WoodcutterTest, AWoodcutterThrownFromHisWalkToATreeGoesOnToTheTree) {
  constexpr int32_t kWalkToTree = 47, kAtTree = 49;
  OneTreeForest forest;
  JobSiteSystem* fake = CurrentGame().Install(static_cast<JobSiteSystem*>(&forest));
  Town* town = MakeTown(kHere, -1);
  Villager* v = Make(kHere);
  town->AddVillager(v);
  forest.townForest = MakeSite(MapCoords::FromCell(100, 104));
  ASSERT_EQ(v->ActOnWoodDesire(), 1);
  ASSERT_EQ(v->stateRecord[0], kWalkToTree);
  for (int32_t t = 0; t < 100 && (v->villagerFlags & kVillagerTransition) != 0; ++t) v->ProcessStates();
  ASSERT_EQ(v->stateRecord[0], kWalkToTree);
  ASSERT_NO_FATAL_FAILURE(ThrowAndLand(v));
  EXPECT_EQ(v->stateRecord[2], kWalkToTree);
  ASSERT_EQ(v->stateRecord[0], kWalkToTree);
  EXPECT_EQ(v->stateRecord[1], kVillagerStateNone);
  int32_t turns = 0;
  for (; turns < 3000 && v->stateRecord[0] == kWalkToTree; ++turns) v->ProcessStates();
  EXPECT_EQ(v->stateRecord[0], kAtTree) << "after " << turns << " turns";
  CurrentGame().Install(fake);
}

}  // namespace

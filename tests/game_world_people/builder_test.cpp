// The builders: a town's site raised to completion by its builders from the
// store's wood, the build stroke's rules (land, no wood, a bad spot, a zero
// wood cost), who may join a site, and a damaged building repaired through
// the town's repair site.
#include <gtest/gtest.h>

#include "tests/game_world_people/builders_fixture.h"

namespace {

// Two builders beside the store take up the town's site, fetch wood from
// the pit, hand it to the site and build until the home stands; the plan is
// gone, the site has left the town and the builders are free again.
TEST_F(BuildersTest, BuildersFetchWoodAndRaiseTheSiteUntilItIsBuilt) {
  Town* town = nullptr;
  BuildingSite* site = TownWithSite(&town, 500.0f);
  ASSERT_NE(site, nullptr);
  MultiMapFixed* home = site->GetBuilding();
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(town->plans.empty()) << "the plan became the building";
  Villager* a = Builder(town, DoorOf(pit_));
  Villager* b = Builder(town, DoorOf(pit_));
  ASSERT_EQ(a->TakeUpBuilding(), 1);
  ASSERT_EQ(b->TakeUpBuilding(), 1);
  EXPECT_EQ(a->stateRecord[1], 39) << "off to the store for wood";
  float woodSeen = 0.0f;
  float progressSeen = 0.0f;
  RunUntil(
      [&] {
        if (!town->buildingSites.empty()) woodSeen = std::max(woodSeen, site->GetWoodOnSite());
        if (home->IsBuilt() == 0) progressSeen = std::max(progressSeen, home->GetBuildProgress());
        return home->IsBuilt() != 0;
      },
      3000);
  EXPECT_GT(woodSeen, 0.0f) << "wood was handed to the site";
  EXPECT_GT(progressSeen, 0.0f);
  ASSERT_NE(home->IsBuilt(), 0) << "progress reached " << progressSeen;
  EXPECT_LE(pit_->stock[1], 500.0f - kWoodCost) << "the wood came from the store";
  EXPECT_TRUE(town->buildingSites.empty());
  for (Villager* v : {a, b}) EXPECT_EQ(v->buildingSite, nullptr);
}

// One stroke at the spot: the land's alignment scales the build rate (evil
// land by 1.2, good land by 1, clamped), a site without wood adds nothing
// and sends the builder for wood, and a spot index off the ring sends him
// idle.
TEST_F(BuildersTest, AStrokeFollowsTheLandAndTheSitesWood) {
  struct Case {
    float land;
    float wood;
    int32_t spot;
    float progress;  // the building's progress after the stroke
    bool idle;
    bool woodLeft;  // on to the next spot, else sent for wood
  };
  const float one = static_cast<float>(kBuildRate) / kWoodCost;
  const Case cases[] = {
      {-1.0f, 30.0f, 3, 6.0f / kWoodCost, false, true},  // trunc(5 x 1.2)
      {1.0f, 30.0f, 3, one, false, true},
      {0.0f, 3.0f, 3, 3.0f / kWoodCost, false, false},  // at most the site's wood
      {0.0f, 0.0f, 3, 0.0f, false, false},
      {0.0f, 30.0f, 200, 0.0f, true, false},
  };
  for (const Case& c : cases) {
    alignment_.land = c.land;
    Town* town = nullptr;
    BuildingSite* site = TownWithSite(&town, 0.0f);
    ASSERT_NE(site, nullptr);
    if (c.wood > 0.0f) site->DeliverResource(kSiteWood, c.wood, nullptr);
    Villager* v = Builder(town, site->RingPointAt(c.spot & 127));
    v->buildingSite = site;
    v->stateData[3] = c.spot;
    v->SetState(40);
    ASSERT_EQ(v->stateRecord[0], 40);
    EXPECT_EQ(site->builders.size(), 1u);
    // Facing the building first, then the hand-over and the stroke.
    for (int i = 0; i < 20 && v->stateRecord[0] == 40; ++i) v->RunStateUpdate();
    EXPECT_NEAR(site->GetBuilding()->GetBuildProgress(), c.progress, 1e-5f) << c.land << " " << c.wood;
    if (c.idle) {
      EXPECT_EQ(v->stateRecord[0], kVillagerStateIdle);
      EXPECT_EQ(v->buildingSite, nullptr);
    } else if (!c.woodLeft) {
      EXPECT_NE(v->stateRecord[1], 40) << "sent for wood, not on to the next spot";
    } else {
      EXPECT_EQ(v->stateRecord[0], kVillagerStateMove);
      EXPECT_EQ(v->stateRecord[1], 40) << "on to the next spot";
    }
    DeleteAllWorldThings();
  }
}

// A kind that costs no wood is finished by one stroke (its progress would
// otherwise divide by zero).
TEST_F(BuildersTest, AKindWithoutWoodCostIsFinishedByOneStroke) {
  AbodeInfoTable()[kHomeRecord].GObjectInfo::own.SetI32(204, 0);
  Town* town = nullptr;
  BuildingSite* site = TownWithSite(&town, 0.0f);
  ASSERT_NE(site, nullptr);
  MultiMapFixed* home = site->GetBuilding();
  Villager* v = Builder(town, site->RingPointAt(0));
  v->buildingSite = site;
  v->stateData[3] = 0;
  v->SetState(41);
  v->RunStateUpdate();
  EXPECT_NE(home->IsBuilt(), 0);
  EXPECT_EQ(v->stateRecord[0], kVillagerStateIdle);
}

// A site with no free builder places takes nobody new, unless he is a
// builder by role; one already on the site's list keeps his place.
TEST_F(BuildersTest, AFullSiteTakesOnlyBuildersByRole) {
  AbodeInfoTable()[kHomeRecord].own.SetI32(92, 1);  // one builder at a time
  Town* town = nullptr;
  BuildingSite* site = TownWithSite(&town, 0.0f);
  ASSERT_NE(site, nullptr);
  Villager* first = Builder(town, site->RingPointAt(0));
  ASSERT_EQ(first->GoToBuildSpot(site), 1);
  EXPECT_EQ(site->GetFreeBuilderPlaces(), 0);
  Villager* second = Builder(town, site->RingPointAt(0));
  EXPECT_EQ(second->GoToBuildSpot(site), 0);
  EXPECT_EQ(second->buildingSite, nullptr);
  second->discipleRole = 4;
  EXPECT_EQ(second->GoToBuildSpot(site), 1);
  EXPECT_EQ(first->GoToBuildSpot(site), 1) << "already listed";
}

// A built home of the town hit below full life gets a repair site from
// its town; the repair task finds it and a builder repairs the home.
TEST_F(BuildersTest, ADamagedBuildingGetsARepairSiteAndIsRepaired) {
  Town* town = MakeTown(MapCoords::FromCell(100, 100), -1);
  pit_ = MakePit(town, MapCoords::FromCell(104, 100));
  pit_->stock[1] = 500.0f;
  Abode* home = CreateAbode(MapCoords::FromCell(112, 100), &AbodeInfoTable()[kHomeRecord], town, 0.0f, 1.0f, 0.0f,
                            0.0f, 1.0f, 0, 0);
  ASSERT_NE(home, nullptr);
  ASSERT_NE(home->IsBuilt(), 0);
  home->ReduceLife(0.5f, nullptr);
  ASSERT_LT(home->GetLife(), 1.0f);
  BuildingSite* site = town->FindBuildingSiteOf(home);
  ASSERT_NE(site, nullptr) << "the town made a repair site";
  EXPECT_EQ(town->FindRepairSite(), site);
  Villager* v = Builder(town, DoorOf(pit_));
  ASSERT_EQ(v->RepairTown(), 1);
  RunUntil([&] { return home->GetLife() >= 1.0f; }, 3000);
  EXPECT_GE(home->GetLife(), 1.0f);
  EXPECT_EQ(town->FindBuildingSiteOf(home), nullptr);
  EXPECT_EQ(town->FindRepairSite(), nullptr);
}

}  // namespace

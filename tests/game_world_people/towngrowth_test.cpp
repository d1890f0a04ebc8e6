// The town's growth: its need for one more building of a kind (the rule's
// edge cases), the plan a builder's Abodes task starts when homes are
// short, the marked plan the town starts in its own turn, and a place
// where no kind fits; the gathering place, computed once and kept until a
// thing comes near it.
#include <gtest/gtest.h>

#include <functional>

#include "game/core/kernel/mapgeometry.h"

#include "tests/game_world_people/builders_fixture.h"

namespace {

const MapCoords kCentre = MapCoords::FromCell(100, 100);

class TownGrowthTest : public BuildersTest {
 protected:
  static constexpr int32_t kOtherRecord = 19;  // a kind rated by its base need alone
  void SetUp() override {
    BuildersTest::SetUp();
    GAbodeInfo& other = AbodeInfoTable()[kOtherRecord];
    other.own.SetI32(0, 8);
    other.own.SetI32(60, kMeshSquare);
    other.own.SetF32(128, 0.5f);
    other.own.SetI32(132, 2);
    other.GObjectInfo::own.SetI32(204, kWoodCost);
  }

 public:
  using JobsTest::MakePit;
  // A site of the kind at a free place east of the centre.
  void AddSite(Town* town, int32_t record, int32_t n) {
    const MapCoords at = MapCoords::FromCell(110 + 4 * n, 90);
    ASSERT_NE(town->StartBuildingSiteFor(
                  PlannedAbode::CreateForTown(at, &AbodeInfoTable()[record], town, 0.0f, 1.0f)),
              nullptr);
  }
};

TEST_F(TownGrowthTest, TheNeedForABuildingFollowsItsKindsRule) {
  struct Case {
    const char* what;
    int32_t record;
    int32_t level;
    std::function<void(TownGrowthTest&, Town*)> setUp;
    float need;
  };
  const Case cases[] = {
      {"homes with room to spare at level 0", kHomeRecord, 0,
       [](TownGrowthTest&, Town* t) { t->stats.freeAdultPlaces = 20; }, 0.0f},
      {"homes with room to spare at level 2 (need cut by 0.3 a level past 1)", kHomeRecord, 2,
       [](TownGrowthTest&, Town* t) { t->stats.freeAdultPlaces = 20; }, 0.6f * 0.7f},
      {"homes with room for one more step", kHomeRecord, 0,
       [](TownGrowthTest&, Town* t) { t->stats.freeAdultPlaces = 1; }, 0.6f},
      // 15 homeless over 0 places among 15 people: the first term caps at
      // 0.8 with |free| uncapped, the capacity factor takes |free| as 10.
      {"fifteen more homeless than places", kHomeRecord, 0,
       [](TownGrowthTest&, Town* t) {
         t->homelessCount = 15;
         t->stats.adults = 15;
       },
       0.8f * (0.2f * 4.0f / 10.0f + 0.6f)},
      {"two homes standing lower the need", kHomeRecord, 0,
       [](TownGrowthTest&, Town* t) {
         t->stats.freeAdultPlaces = 1;
         t->stats.abodesByType[kHomeRecord % 16] = 2;
       },
       0.6f - 0.6f / 10.0f * 2.0f},
      {"a plain kind", kOtherRecord, 0, [](TownGrowthTest&, Town*) {}, 0.5f},
      {"two sites of the kind halve it", kOtherRecord, 0,
       [](TownGrowthTest& f, Town* t) {
         f.AddSite(t, kOtherRecord, 0);
         f.AddSite(t, kOtherRecord, 1);
       },
       0.25f},
      {"three sites divide by three", kOtherRecord, 0,
       [](TownGrowthTest& f, Town* t) {
         for (int32_t n = 0; n < 3; ++n) f.AddSite(t, kOtherRecord, n);
       },
       0.5f / 3.0f},
      {"below the kind's minimum level", kOtherRecord, 1, [](TownGrowthTest&, Town*) {}, 0.0f},
      {"at its minimum level", kOtherRecord, 2, [](TownGrowthTest&, Town*) {}, 0.5f},
      {"a storage pit where the town has one", kPitRecord, 0,
       [](TownGrowthTest& f, Town* t) { f.MakePit(t, MapCoords::FromCell(96, 100)); }, 0.0f},
      {"a storage pit where the town has none", kPitRecord, 0, [](TownGrowthTest&, Town*) {}, 0.8f},
  };
  AbodeInfoTable()[kPitRecord].own.SetF32(128, 0.8f);
  for (const Case& c : cases) {
    Town* town = MakeTown(kCentre, -1);
    c.setUp(*this, town);
    EXPECT_NEAR(town->GetBuildingNeed(&AbodeInfoTable()[c.record], c.level), c.need, 1e-5f) << c.what;
    DeleteAllWorldThings();
  }
}

// Homes are short (three homeless, no free place): a villager asked to
// build abodes finds no site, so the town starts its home plan (once a
// turn) and he sets out to build it; a second asking in the same turn
// starts nothing more.
TEST_F(TownGrowthTest, ShortOfHomesTheTownStartsItsHomePlanForABuilder) {
  Town* town = MakeTown(kCentre, -1);
  pit_ = MakePit(town, MapCoords::FromCell(104, 100));
  pit_->stock[1] = 500.0f;
  MakePlan(town, MapCoords::FromCell(108, 100));
  MakePlan(town, MapCoords::FromCell(108, 110));
  Villager* v = Builder(town, DoorOf(pit_));
  town->homelessCount = 3;
  town->stats.adults = 3;
  EXPECT_GT(town->GetBuildingNeed(&AbodeInfoTable()[kHomeRecord], 0), 0.0f);
  ASSERT_EQ(v->BuildAbodes(), 1);
  ASSERT_EQ(town->buildingSites.size(), 1u);
  auto* site = dynamic_cast<BuildingSite*>(town->buildingSites[0]);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->GetBuilding()->position.x, MapCoords::FromCell(108, 100).x) << "the first of equal needs";
  EXPECT_EQ(town->plans.size(), 1u);
  EXPECT_EQ(town->planStarted, 1);
  EXPECT_EQ(v->buildingSite, site);
  // Another villager on the same turn: the one site is taken up, no new plan starts.
  Villager* w = Builder(town, DoorOf(pit_));
  EXPECT_EQ(w->BuildAbodes(), 1);
  EXPECT_EQ(town->buildingSites.size(), 1u);
  // With the site full and the flag set, nothing more this turn.
  Villager* x = Builder(town, DoorOf(pit_));
  EXPECT_EQ(x->BuildAbodes(), 0);
  EXPECT_EQ(town->plans.size(), 1u);
  // With room to spare the town does not start a home plan.
  Town* roomy = MakeTown(MapCoords::FromCell(200, 200), -1, 2);
  roomy->stats.freeAdultPlaces = 20;
  MakePlan(roomy, MapCoords::FromCell(208, 200));
  Villager* y = Builder(roomy, MapCoords::FromCell(200, 204));
  EXPECT_EQ(y->BuildAbodes(), 0);
  EXPECT_TRUE(roomy->buildingSites.empty());
}

// A plan marked to start becomes a site in the town's own turn; an
// unmarked one waits.
TEST_F(TownGrowthTest, AMarkedPlanBecomesASiteInTheTownsTurn) {
  Town* town = MakeTown(kCentre, -1);
  PlannedAbode* waiting = MakePlan(town, MapCoords::FromCell(108, 110));
  Turn();
  EXPECT_TRUE(town->buildingSites.empty());
  EXPECT_EQ(town->plans.size(), 1u);
  PlannedAbode* marked = MakePlan(town, MapCoords::FromCell(108, 100));
  marked->spareValue = 1;
  Turn();
  ASSERT_EQ(town->buildingSites.size(), 1u);
  auto* site = dynamic_cast<BuildingSite*>(town->buildingSites[0]);
  EXPECT_NE(site->startMark, 0);
  EXPECT_EQ(town->plans.size(), 1u);
  EXPECT_EQ(town->plans[0], waiting);
}

// No kind of the tribe is wanted anywhere: eight angles fail, 0, and the
// plan record is left as it was.
TEST_F(TownGrowthTest, APlaceWhereNoKindIsWantedIsRefused) {
  Town* town = MakeTown(kCentre, -1);
  town->tribe = kHomeRecord / 16;  // the home kind is this tribe's
  town->stats.freeAdultPlaces = 50;
  BuildingPlan plan;
  plan.angle = 7.0f;
  EXPECT_EQ(town->FindBuildingPlace(&plan, MapCoords::FromCell(120, 120), 0, 0, -1, kHomeRecord % 16, true), 0);
  EXPECT_EQ(plan.kind, nullptr);
  EXPECT_EQ(plan.angle, 7.0f);
  town->stats.freeAdultPlaces = 0;
  town->homelessCount = 4;
  EXPECT_EQ(town->FindBuildingPlace(&plan, MapCoords::FromCell(120, 120), 1, 0, -1, kHomeRecord % 16, true), 1);
  EXPECT_EQ(plan.kind, &AbodeInfoTable()[kHomeRecord]);
}

// The congregation is found once (near the middle of the pit and the
// plans: a spot clear of buildings) and kept until something is put
// within 7.5 world units of it; a building farther off leaves it.
TEST_F(TownGrowthTest, TheCongregationIsComputedOnceAndKeptUntilAThingComesNearIt) {
  Town* town = MakeTown(kCentre, -1);
  pit_ = MakePit(town, MapCoords::FromCell(104, 100));
  MakePlan(town, MapCoords::FromCell(112, 100));
  const MapCoords first = town->GetCongregationPosition();
  EXPECT_NE(first.x, 0);
  EXPECT_LT(MapDistance(first, MapCoords::FromCell(108, 100)), 130.0f);
  EXPECT_GE(MapDistance(first, pit_->position) - pit_->GetRadius(), 10.0f) << "the spot is clear of the pit";
  const MapCoords again = town->GetCongregationPosition();
  EXPECT_EQ(again.x, first.x);
  EXPECT_EQ(again.z, first.z);
  // A building well away keeps it.
  MakePit(town, MapCoords::FromCell(140, 140));
  EXPECT_EQ(town->congregation.x, first.x);
  EXPECT_EQ(town->congregation.z, first.z);
  // One put on it clears it; the next ask finds another.
  Abode* near = MakePit(town, first);
  EXPECT_EQ(town->congregation.x, 0);
  EXPECT_EQ(town->congregation.z, 0);
  const MapCoords next = town->GetCongregationPosition();
  EXPECT_GE(MapDistance(next, near->position) - near->GetRadius(), 10.0f);
}

}  // namespace

// Plans of multi-cell things: made at a place or from a building (its
// flagged value), handing their site to the building, and their record.
#include <cstring>
#include <filesystem>

#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/inforegistry.h"
#include "game/world/things/plannedmultimapfixed.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Supplies one building kind, with a name and a capacity factor, for the buildings and plans under
// test. Things keep a pointer to kind_, so tests remove them before the fixture goes.
class PlanTest : public ThingsTest {
 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    kind_.SetObjectType(3);
    // The base class is named because GObjectInfo and the derived kind each have their own record
    // called own; the name sits at byte 8 of the base's, the factor at byte 4 of the derived one.
    std::strcpy(reinterpret_cast<char*>(kind_.GObjectInfo::own.data() + 8), "Granary");
    kind_.own.SetF32(4, 2.5f);  // the capacity factor
  }
  Building* MakeBuilding(uint8_t flags) {
    auto* b = new (__FILE__, __LINE__) Building(MapCoords(9 << 16, 5 << 16, 0.0f), &kind_, 1.25f, 1.5f, 1.0f, 0,
                                                kMeshSquare);
    // Set after construction, so the flags are exactly what the test asked for.
    b->stateFlags = flags;
    return b;
  }
  GMultiMapFixedInfo kind_;
};

}  // namespace

TEST_F(PlanTest, APlanOfAFlaggedBuildingAnswersItsKindsValueAndAnUnflaggedOneZero) {
  // Must come before the plans are made, since they take their creation turn from it.
  data_->gameTurn = 321;
  Building* flagged = MakeBuilding(kFixedBuilt);
  Building* plain = MakeBuilding(0);
  auto* fromFlagged = new (__FILE__, __LINE__) PlannedMultiMapFixed(flagged);
  auto* fromPlain = new (__FILE__, __LINE__) PlannedMultiMapFixed(plain);
  // The flagged building's plan answers the 2.5 stored in the kind; the other answers 0 although
  // it shares that kind.
  EXPECT_EQ(fromFlagged->GetFlaggedInfoValue(), 2.5f);
  EXPECT_EQ(fromPlain->GetFlaggedInfoValue(), 0.0f);
  EXPECT_EQ(fromFlagged->angle, 1.25f);
  EXPECT_EQ(fromFlagged->GetScale(), 1.5f);
  EXPECT_EQ(fromFlagged->position.x, flagged->position.x);
  EXPECT_EQ(fromFlagged->creationTurn, 321);
  EXPECT_STREQ(fromFlagged->GetName(), "Granary");
  EXPECT_EQ(fromFlagged->Build(), nullptr);
  // A plan made at a place starts unflagged and without a site.
  PlannedMultiMapFixed placed(MapCoords(1, 2, 0.0f), &kind_, 0.5f, 2.0f);
  EXPECT_EQ(placed.buildingFlag, 0);
  EXPECT_EQ(placed.site, nullptr);
  EXPECT_EQ(placed.GetFlaggedInfoValue(), 0.0f);
  // Only the heap-made things are removed here; placed lives on the stack.
  for (auto* p : {fromFlagged, fromPlain}) p->Remove(true);
  for (auto* b : {flagged, plain}) b->Remove(true);
}

TEST_F(PlanTest, HandingTheSiteOverDeletesTheBuildingsOldSiteAndLeavesThePlanWithoutOne) {
  Building* building = MakeBuilding(0);
  // Gives the building a site of its own first, so the handover has something to replace.
  BuildingSite* old = building->CreateBuildingSite();
  ASSERT_NE(old, nullptr);
  auto* plan = new (__FILE__, __LINE__) PlannedMultiMapFixed(MapCoords(9 << 16, 5 << 16), &kind_, 0.0f, 1.0f);
  // The caller stores the returned site in the plan; the site's own link back to the plan is
  // already set.
  plan->site = plan->CreateBuildingSite();
  ASSERT_NE(plan->site, nullptr);
  EXPECT_EQ(plan->site->plan, plan);
  BuildingSite* handed = plan->site;
  plan->HandOverSite(building);
  EXPECT_NE(old->IsActive(), 1);  // removed (deleted by the turn's pass)
  EXPECT_EQ(building->buildingSite, handed);
  EXPECT_EQ(handed->building, building);
  EXPECT_EQ(handed->plan, nullptr);
  EXPECT_EQ(plan->site, nullptr);
  // The plan goes first to show that its removal no longer takes the handed site with it. The
  // building is removed only after that check.
  plan->Remove(true);
  EXPECT_EQ(handed->IsActive(), 1);  // the building's now
  building->Remove(true);
}

TEST_F(PlanTest, ThePlansRecordRoundTrips) {
  // The kind and the save classes are registered before saving so that loading can recreate the
  // plan and point its info back at this same kind_.
  RegisterInfo(&kind_);
  RegisterWorldSaveClasses();
  data_->gameTurn = 77;
  auto* plan = new (__FILE__, __LINE__) PlannedMultiMapFixed(MapCoords(70000, 80000, 0.5f), &kind_, 0.75f, 1.25f);
  plan->buildingFlag = 1;
  plan->spareValue = -9;
  testsupport::TempDir tmp{"veldmark-plan"};
  const std::string path = (tmp.Path() / "plan.sav").string();
  {
    // The inner scope ends the writing file before the path is opened again for reading; mode 0
    // writes and mode 2 reads.
    GameOSFile file;
    ASSERT_EQ(file.Open(path.c_str(), 0), TW_OK);
    GameOSFile::BeginSave();
    file.WriteThingRef(plan);
    ASSERT_NE(GameOSFile::writeOk, 0);
    file.Close();
  }
  GameOSFile file;
  ASSERT_EQ(file.Open(path.c_str(), 2), TW_OK);
  GameOSFile::BeginLoad();
  auto* loaded = file.ReadThingRefAs<PlannedMultiMapFixed>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(GameOSFile::readOk, 0);
  // 70000 does not fit in 16 bits, so a coordinate cut to its low half would come back as 4464.
  EXPECT_EQ(loaded->position.x, 70000);
  EXPECT_EQ(loaded->position.height, 0.5f);
  EXPECT_EQ(loaded->angle, 0.75f);
  EXPECT_EQ(loaded->scale, 1.25f);
  EXPECT_EQ(loaded->buildingFlag, 1);
  EXPECT_EQ(loaded->spareValue, -9);
  EXPECT_EQ(loaded->creationTurn, 77);
  EXPECT_EQ(loaded->info, &kind_);
  // Needs both the restored flag and the restored kind: flag 1 selects the kind's 2.5.
  EXPECT_EQ(loaded->GetFlaggedInfoValue(), 2.5f);
  loaded->Remove(true);
  plan->Remove(true);
}

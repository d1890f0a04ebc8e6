// The plans of the temple's buildings and of features: a town's heart plan
// raised through its building site (making the player's temple), a worship
// site plan, a refused place, each plan class made back by its save type,
// and a town heart plan that joins its town's plans again after a load.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/core/balance/tribes.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/inforegistry.h"
#include "game/core/kernel/savefactory.h"
#include "game/world/temple/plannedtempleparts.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/plannedfeature.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_temple/temple_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Plans are made directly with new or as locals, then driven through Build, a building site or a
// save file. The outcome is read from the things around them: the town's list of plans, the
// player's temple and the building on the site. A town heart plan stands in its town's list from
// construction until its site is made, and a load has to restore that membership.
const MapCoords kHere = MapCoords::FromCell(100, 100);

// Compares pointers, so a loaded copy is not mistaken for the plan it was saved from.
bool Plans(Town* town, PlannedMultiMapFixed* plan) {
  return std::find(town->plans.begin(), town->plans.end(), plan) != town->plans.end();
}

}  // namespace

TEST_F(TempleTest, ATownHeartPlanRaisedByItsSiteMakesThePlayersTempleAndGoes) {
  Town* town = MakeTribeTown(MapCoords::FromCell(60, 60), 2, 1, 1);
  ASSERT_EQ(temples_.Of(2), nullptr);
  auto* plan = new (__FILE__, __LINE__)
      PlannedTownCitadelHeart(kHere, CitadelHeartInfoTable(), town, 0.25f, 1.0f);
  // Set before the site is made, because the new heart takes it over as kFixedRepairWanted,
  // checked below.
  plan->buildingFlag = 1;
  EXPECT_TRUE(Plans(town, plan));
  EXPECT_EQ(plan->GetTown(), town);
  // This call raises the heart, makes player 2's temple and takes the plan out of its town. The
  // result is then stored in the plan, which therefore has to stay allocated until the deferred
  // deletions run.
  plan->site = plan->CreateBuildingSite();
  // Copied out of the plan now, as the plan must not be read after the deletions below.
  BuildingSite* site = plan->site;
  ASSERT_NE(site, nullptr);
  auto* heart = dynamic_cast<CitadelHeart*>(site->GetBuilding());
  ASSERT_NE(heart, nullptr) << "the site stands on the new heart";
  EXPECT_EQ(heart->buildingSite, site);
  EXPECT_EQ(heart->town, town);
  EXPECT_EQ(heart->GetBuildProgress(), 0.0f);
  EXPECT_NE(heart->stateFlags & kFixedRepairWanted, 0) << "the plan's building flag";
  ASSERT_NE(temples_.Of(2), nullptr);
  EXPECT_EQ(heart->citadel, temples_.Of(2));
  EXPECT_FALSE(Plans(town, plan));
  EXPECT_NE(plan->IsActive(), 1) << "the plan removes itself";
  ProcessDeferredDeletions(false);
  ProcessDeferredDeletions(false);
  // The plan still pointed at the site when it went, so its end must neither remove the site nor
  // clear the heart's link to it.
  EXPECT_EQ(heart->buildingSite, site) << "the plan's going leaves the heart's site";
  EXPECT_EQ(site->IsActive(), 1);
}

TEST_F(TempleTest, AWorshipSitePlanBuildsItsTribesSiteAndAPlaceRefusedBuildsNothing) {
  Citadel* temple = MakeTemple(kHere, 0);
  ASSERT_NE(temple, nullptr);
  auto* plan = new (__FILE__, __LINE__) PlannedWorshipSite(MapCoords::FromCell(130, 100), &WorshipSiteInfoTable()[3],
                                                           3, temple, 0.0f, 1.0f);
  MultiMapFixed* built = plan->Build();
  auto* site = dynamic_cast<WorshipSite*>(built);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->tribe, 3);
  EXPECT_EQ(site->citadel, temple);
  // A heart plan on the temple's own heart is refused.
  auto* onHeart =
      new (__FILE__, __LINE__) PlannedCitadelHeart(kHere, CitadelHeartInfoTable(), temple, 0.0f, 1.0f);
  // The temple's heart already stands at kHere, so the place is taken and Build answers null.
  EXPECT_EQ(onHeart->Build(), nullptr);
  // Feature plans stand, and build nothing yet.
  PlannedFeature feature(MapCoords::FromCell(20, 20), CitadelHeartInfoTable(), 0.0f, 1.0f);
  EXPECT_EQ(feature.Build(), nullptr);
  PlannedWorshipSiteUpgrade upgrade(MapCoords::FromCell(20, 20), CitadelHeartInfoTable(), site, 0.0f, 1.0f);
  EXPECT_EQ(upgrade.Build(), nullptr);
  // These two plans were made with new and are taken out by Remove; the feature and upgrade plans
  // are locals and end with the test.
  onHeart->Remove(false);
  plan->Remove(false);
}

TEST_F(TempleTest, EachPlanClassIsMadeBackByItsOwnSaveType) {
  RegisterWorldSaveClasses();
  struct Case {
    int32_t type;
    const char* name;
  };
  for (const Case& c : {Case{57, "PlannedTownCitadelHeart:"}, Case{59, "PlannedWorshipSite:"},
                        Case{115, "PlannedFeature:"}, Case{197, "PlannedCitadelHeart:"},
                        Case{198, "PlannedWorshipSiteUpgrade:"}, Case{92, "StandardBuildingSite:"},
                        Case{93, "CitadelBuildingSite:"}, Case{94, "WorkshopBuildingSite:"}}) {
    std::string why;
    // Made from the type number alone, with no fields read yet, so the save type and debug name
    // must not depend on a town, temple or record. The same number has to come back from
    // GetSaveType, or a saved thing would load as another class.
    GameThing* made = BuildThingForLoad(c.type, 0, &why);
    ASSERT_NE(made, nullptr) << c.type << ": " << why;
    EXPECT_EQ(made->GetSaveType(), c.type);
    EXPECT_STREQ(made->GetDebugName(), c.name);
    delete made;
  }
}

TEST_F(TempleTest, ALoadedTownHeartPlanJoinsItsTownsPlansAgain) {
  // The records used by the town and both plans, and all nine tribes, are registered before the
  // save so that the load can find them again.
  RegisterInfo(&TownInfoTable()[0]);
  RegisterInfo(CitadelHeartInfoTable());
  RegisterInfo(&WorshipSiteInfoTable()[2]);
  for (int32_t t = 0; t < 9; ++t) RegisterInfo(GetTribeInfo(t));
  RegisterWorldSaveClasses();
  Town* town = MakeTribeTown(MapCoords::FromCell(60, 60), 1, 1, 1);
  auto* plan = new (__FILE__, __LINE__)
      PlannedTownCitadelHeart(kHere, CitadelHeartInfoTable(), town, 0.5f, 1.25f);
  // This plan has no temple, so a null reference goes through the save and load as well.
  auto* worship = new (__FILE__, __LINE__)
      PlannedWorshipSite(kHere, &WorshipSiteInfoTable()[2], 2, nullptr, 0.0f, 1.0f);
  testsupport::TempDir tmp{"veldmark-planned-parts"};
  const std::string path = (tmp.Path() / "plans.sav").string();
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(path.c_str(), 0), TW_OK);
    GameOSFile::BeginSave();
    file.WriteThingRef(town);
    file.WriteThingRef(plan);
    file.WriteThingRef(worship);
    ASSERT_NE(GameOSFile::writeOk, 0);
    file.Close();
  }
  GameOSFile file;
  ASSERT_EQ(file.Open(path.c_str(), 2), TW_OK);
  GameOSFile::BeginLoad();
  // References are read in the order they were written: town, town heart plan, worship site plan.
  auto* loadedTown = file.ReadThingRefAs<Town>();
  auto* loadedPlan = file.ReadThingRefAs<PlannedTownCitadelHeart>();
  auto* loadedWorship = file.ReadThingRefAs<PlannedWorshipSite>();
  ASSERT_NE(GameOSFile::readOk, 0) << file.LastError();
  ASSERT_NE(loadedTown, nullptr);
  ASSERT_NE(loadedPlan, nullptr);
  ASSERT_NE(loadedWorship, nullptr);
  // Runs after all the things have been read, so the plan finds its town complete whichever of
  // them came first in the file.
  for (GameThing* thing : file.loaded) thing->AfterLoad();
  EXPECT_EQ(loadedPlan->town, loadedTown);
  EXPECT_EQ(loadedPlan->angle, 0.5f);
  // The loaded plan has to be in the loaded town's list; the original town and plan are still in
  // the world beside them.
  EXPECT_TRUE(Plans(loadedTown, loadedPlan));
  EXPECT_EQ(loadedWorship->tribeIndex, 2);
  // Saved and loaded plans exist side by side, so both pairs are removed.
  for (GameThing* t : {static_cast<GameThing*>(loadedPlan), static_cast<GameThing*>(loadedWorship)}) t->Remove(false);
  plan->Remove(false);
  worship->Remove(false);
}

// A town centre's plan: raised by the building site its town starts, it
// becomes its town's centre; a centre removed in play leaves one; saved and loaded it is
// the same bytes and a town centre's plan still, and a cut record is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/core/kernel/inforegistry.h"
#include "game/core/kernel/savefactory.h"
#include "game/world/things/abode.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/plannedabode.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_people/people_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thing_file.h"

namespace {

// Follows a town centre's plan through the ways one comes about: created for a town, left by a
// centre removed in play, made by the load factory and read back from a file. The fixture gives
// one abode record a town centre's kind and registers it with a town record and the save classes;
// TearDown empties the registry and restores the record. Plans wait on the town's list until a
// site or a direct build takes them off and leaves a TownCentre. The save test compares whole
// files, so it also covers fields it doesn't name.
class PlannedTownCentreTest : public PeopleTest {
 protected:
  static constexpr int32_t kCentre = 34;
  void SetUp() override {
    PeopleTest::SetUp();
    // Copied before the kind is overwritten below, so TearDown can put the record back as it was.
    kept_ = AbodeInfoTable()[kCentre].own;
    AbodeInfoTable()[kCentre].own.SetI32(0, kAbodeKindTownCentre);
    RegisterInfo(&TownInfoTable()[0]);
    RegisterInfo(&AbodeInfoTable()[kCentre]);
    RegisterWorldSaveClasses();
  }
  void TearDown() override {
    ClearInfoRegistry();
    PeopleTest::TearDown();
    AbodeInfoTable()[kCentre].own = kept_;
  }
  GAbodeInfo* Centre() { return &AbodeInfoTable()[kCentre]; }
  std::string Path(const char* name) const { return (tmp_.Path() / name).string(); }
  void Write(const char* name, const std::string& bytes) const {
    // Binary mode keeps a cut record at exactly the length asked for; text mode may rewrite
    // line-end bytes on some platforms.
    std::ofstream out(Path(name), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  decltype(GAbodeInfo::own) kept_;
  testsupport::TempDir tmp_{"veldmark-centre-plans"};
};

// Ten cells from the towns at (90, 90) on both axes, so a centre placed at its town's position
// would fail the position checks.
const MapCoords kPlace = MapCoords::FromCell(100, 100);

}  // namespace

TEST_F(PlannedTownCentreTest, ItsSiteRaisesTheTownsCentre) {
  Town* town = MakeTown(MapCoords::FromCell(90, 90), 0);
  PlannedTownCentre* plan = PlannedTownCentre::CreateForTown(kPlace, Centre(), town, 0.5f, 1.25f);
  ASSERT_NE(plan, nullptr);
  ASSERT_EQ(town->plans.size(), 1u);
  EXPECT_EQ(town->plans[0], plan);
  EXPECT_STREQ(plan->GetDebugName(), "PlannedTownCentre:");

  BuildingSite* site = town->StartBuildingSiteFor(plan);
  ASSERT_NE(site, nullptr);
  auto* centre = dynamic_cast<TownCentre*>(site->GetBuilding());
  ASSERT_NE(centre, nullptr) << "the site stands on a town centre";
  EXPECT_EQ(centre->town, town);
  EXPECT_EQ(centre->buildingSite, site);
  EXPECT_EQ(centre->position.x, kPlace.x);
  EXPECT_EQ(centre->position.z, kPlace.z);
  EXPECT_FLOAT_EQ(centre->GetScale(), 1.25f);
  EXPECT_EQ(centre->IsBuilt(), 0) << "under construction";
  EXPECT_TRUE(town->plans.empty());
  // The pointer is read after the removal, so a removed plan has to stay allocated until deferred
  // deletion runs.
  EXPECT_NE(plan->IsActive(), 1) << "the plan removes itself";

  site->AddWork(1.0f);
  EXPECT_EQ(centre->IsBuilt(), 1) << "the finished site leaves a built centre";
  EXPECT_EQ(town->centre, centre) << "the town had none";
}

// Even a record of another kind: the plan of a centre builds a centre.
TEST_F(PlannedTownCentreTest, ItBuildsACentreWhateverTheRecordsKind) {
  Town* town = MakeTown(MapCoords::FromCell(90, 90), 0);
  // Undoes the kind set by the fixture. TearDown still restores the first contents, as kept_ was
  // copied before either write.
  AbodeInfoTable()[kCentre].own.SetI32(0, 0);
  PlannedTownCentre* plan = PlannedTownCentre::CreateForTown(kPlace, Centre(), town, 0.0f, 1.0f);
  ASSERT_NE(plan, nullptr);
  auto* centre = dynamic_cast<TownCentre*>(plan->BuildAbode(0.0f));
  ASSERT_NE(centre, nullptr);
  EXPECT_EQ(centre->town, town);
}

TEST_F(PlannedTownCentreTest, ACentreRemovedInPlayLeavesACentresPlan) {
  Town* town = MakeTown(MapCoords::FromCell(90, 90), 0);
  Abode* centre = CreateAbode(kPlace, Centre(), town, 0.5f, 1.25f, 0.0f, 0.0f, 1.0f, 0, 0);
  ASSERT_NE(dynamic_cast<TownCentre*>(centre), nullptr);
  centre->Remove(false);
  ASSERT_EQ(town->plans.size(), 1u);
  auto* plan = dynamic_cast<PlannedTownCentre*>(town->plans[0]);
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ(plan->GetSaveType(), PlannedTownCentre::kSaveType);
  EXPECT_EQ(plan->info, Centre());
  EXPECT_FLOAT_EQ(plan->scale, 1.25f);
  EXPECT_EQ(plan->buildingFlag, 1) << "made from a built centre";
  // Frees what was removed above, so the rebuild has to work from the plan alone, without the old
  // centre.
  ProcessDeferredDeletions(true);
  auto* again = dynamic_cast<TownCentre*>(plan->BuildAbode(0.0f));
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->stateFlags & kFixedRepairWanted, 0);
  EXPECT_TRUE(town->plans.empty());
}

TEST_F(PlannedTownCentreTest, ItsRecordLoadsAsACentresPlanAndACutOneIsRefused) {
  std::string why;
  GameThing* made = BuildThingForLoad(PlannedTownCentre::kSaveType, 0, &why);
  ASSERT_NE(made, nullptr) << why;
  EXPECT_NE(dynamic_cast<PlannedTownCentre*>(made), nullptr);
  delete made;

  auto* plan = new (__FILE__, __LINE__) PlannedTownCentre(kPlace, Centre(), nullptr, 0.75f, 1.5f);
  // No check names this field. If loading lost the value, the file saved again would differ from
  // the first.
  plan->spareValue = 7;
  const std::string bytes = testsupport::SaveThingFile(plan, Path("plan.sav"));
  std::string error;
  GameThing* loaded = testsupport::LoadThingFile(Path("plan.sav"), &error, true);
  ASSERT_NE(loaded, nullptr) << error;
  auto* back = dynamic_cast<PlannedTownCentre*>(loaded);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->info, Centre());
  EXPECT_FLOAT_EQ(back->angle, 0.75f);
  EXPECT_EQ(testsupport::SaveThingFile(back, Path("again.sav")), bytes);

  // Cuts off the last byte, then the last six, then half the record: each must give null and an
  // error message.
  for (std::size_t keep : {bytes.size() - 1, bytes.size() - 6, bytes.size() / 2}) {
    SCOPED_TRACE(keep);
    Write("cut.sav", bytes.substr(0, keep));
    EXPECT_EQ(testsupport::LoadThingFile(Path("cut.sav"), &error, false), nullptr);
    EXPECT_FALSE(error.empty());
  }
  plan->Remove(false);
  back->Remove(false);
}

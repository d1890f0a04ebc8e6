// A town's desire flags: which desires get one and where, the wanted value
// the town's turn gives them, when one shows and how high, and the saved
// record.
#include <cmath>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/inforegistry.h"
#include "game/world/people/towndesireflags.h"
#include "game/world/things/abode.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_people/people_fixture.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int32_t kPitRecord = 5;

// Rewrites the shared info tables before each test, so a flag's place, show level, scale and mesh
// are known values, whatever the records held before.
class DesireFlagsTest : public PeopleTest {
 protected:
  void SetUp() override {
    PeopleTest::SetUp();
    RegisterWorldSaveClasses();
    RegisterInfo(PrayerSiteInfoTable());
    for (int32_t i = 0; i < kTownDesireInfoCount; ++i) {
      GTownDesireInfo& d = TownDesireInfoTable()[i];
      // Place equals the desire's own index, so a test can tell from flag->place which record a
      // flag was made from; the -1 leaves slot 2 null after CreateDesireFlags.
      d.own.SetI32(32, i == 2 ? -1 : i);  // desire 2 has no flag
      d.own.SetF32(4, 0.4f);              // show level
      d.own.SetF32(36, 1.0f);             // flag scale
      d.own.SetI32(28, 0);                // mesh
    }
    // Makes record 5 a storage pit, so that CreateAbode on it yields the StoragePit the flags look
    // for.
    AbodeInfoTable()[kPitRecord].own.SetI32(0, kAbodeKindStoragePit);
  }

  testsupport::TempDir tmp_;
};

// Runs CreateDesireFlags twice and UpdateDesireFlags once on a town without buildings, so the
// flags can only be placed round the town's own position.
TEST_F(DesireFlagsTest, EveryDesireWithAPlaceGetsAFlagOnTheCircleAndTheTurnSetsItsWantedValue) {
  Town* town = MakeTown(MapCoords::FromCell(100, 100), 0);
  town->CreateDesireFlags();
  for (int32_t i = 0; i < Town::kActivities; ++i) {
    SCOPED_TRACE(i);
    if (i == 2) {
      EXPECT_EQ(town->desireFlags[i], nullptr) << "place -1: no flag";
      continue;
    }
    TownDesireFlags* flag = town->desireFlags[i];
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->desire, i);
    EXPECT_EQ(flag->place, i);
    EXPECT_EQ(flag->GetTown(), town);
    EXPECT_EQ(flag->IsInMap(), 0) << "a flag is on no map cell";
    // Without a pit or a totem: 5 world units round the town's position.
    EXPECT_NEAR(flag->position.Distance(town->position), 5.0f, 0.01f);
  }
  // A second pass keeps the flags it has.
  TownDesireFlags* first = town->desireFlags[0];
  // Comparing the pointer shows that a filled slot is left alone and not given a new flag.
  town->CreateDesireFlags();
  EXPECT_EQ(town->desireFlags[0], first);

  // 0.75 is exact in binary, so the copy into wanted can be compared with plain equality.
  town->desires.rawDesire[1] = 0.75f;
  town->UpdateDesireFlags();
  EXPECT_EQ(town->desireFlags[1]->wanted, 0.75f) << "the desire's raw total";
  EXPECT_EQ(town->desireFlags[0]->GetHelpTextId(), 3790);
  EXPECT_EQ(town->desireFlags[7]->GetHelpTextId(), 0);
}

TEST_F(DesireFlagsTest, AFlagShowsOnlyAtAFinishedPitAndClimbsToAtMostOne) {
  Town* town = MakeTown(MapCoords::FromCell(100, 100), 0);
  town->CreateDesireFlags();
  TownDesireFlags* flag = town->desireFlags[1];
  ASSERT_NE(flag, nullptr);
  // Far above the show level of 0.4, so a flag that stays hidden below is held back by the pit's
  // state and not by a low desire.
  flag->wanted = 3.0f;
  const TW3DVector eye{0.0f, 50.0f, 0.0f};
  for (int i = 0; i < 3; ++i) flag->Animate(0.1f, &eye);
  EXPECT_FALSE(flag->IsShown()) << "no storage pit";
  EXPECT_EQ(flag->DrawnSize(), 0.0f);

  // Created at progress 0.5 where a finished abode gets 1.0, so the town has a pit but IsBuilt is
  // still 0.
  Abode* pit = CreateAbode(MapCoords::FromCell(104, 100), &AbodeInfoTable()[kPitRecord], town, 0.0f, 1.0f, 0.0f,
                           0.0f, 0.5f, 1, 0);
  ASSERT_NE(pit, nullptr);
  ASSERT_EQ(pit->IsBuilt(), 0);
  flag->Animate(0.1f, &eye);
  EXPECT_FALSE(flag->IsShown()) << "an unfinished pit";

  ASSERT_NE(dynamic_cast<StoragePit*>(pit), nullptr);
  // The construction flag is cleared as well as the progress raised, and IsBuilt is asserted
  // before the flag is animated again.
  pit->stateFlags &= ~kFixedUnderConstruction;
  pit->SetBuildProgress(1.0f);
  ASSERT_NE(pit->IsBuilt(), 0);
  // Twenty steps of 0.1 add up to 2.0, enough for the height to climb from 0 and stop at 1
  // although 3 is wanted.
  for (int i = 0; i < 20; ++i) flag->Animate(0.1f, &eye);
  EXPECT_TRUE(flag->IsShown());
  EXPECT_FLOAT_EQ(flag->height.value, 1.0f) << "wanted above 1 shows as 1";
  EXPECT_EQ(flag->DrawnSize(), 1.0f);

  // A new flag stands round the pit.
  TownDesireFlags* later = TownDesireFlags::Create(town, 3, 3);
  ASSERT_NE(later, nullptr);
  // Only a lower bound: the flag must stand at least 5 from the pit's middle, less 0.01 for
  // rounding.
  EXPECT_GE(later->position.Distance(pit->position), 5.0f - 0.01f);
  later->Remove(true);
}

TEST_F(DesireFlagsTest, AFlagRecordLoadsBackToTheSameBytesAndADamagedOneIsRefused) {
  Town* town = MakeTown(MapCoords::FromCell(100, 100), 0);
  town->CreateDesireFlags();
  TownDesireFlags* flag = town->desireFlags[4];
  ASSERT_NE(flag, nullptr);
  flag->wanted = 0.625f;
  flag->town = nullptr;  // the record alone (a reference writes the whole town)
  const std::vector<char> bytes = testsupport::SavedRecord(flag, tmp_, "flag.sav");
  flag->town = town;
  auto* loaded = new (__FILE__, __LINE__) TownDesireFlags();
  std::string error;
  ASSERT_TRUE(testsupport::LoadedRecord(bytes, loaded, tmp_, &error)) << error;
  EXPECT_EQ(loaded->place, 4);
  EXPECT_EQ(loaded->desire, 4);
  EXPECT_EQ(loaded->wanted, 0.625f);
  // Run before the second save, so the byte comparison also shows that it leaves the saved fields
  // unchanged.
  loaded->AfterLoad();
  EXPECT_EQ(testsupport::SavedRecord(loaded, tmp_, "again.sav"), bytes);
  loaded->Remove(true);

  std::vector<char> badDesire = bytes;
  // Counting four-byte fields back from the end, mesh starts at -4 and desire at -8; overwriting
  // the low byte turns the stored 4 into 40.
  badDesire[bytes.size() - 8] = 40;  // the desire: place, wanted, desire, mesh from the end
  // Two bytes short, so the record ends in the middle of its last field.
  const std::vector<char> truncated(bytes.begin(), bytes.end() - 2);
  struct Case {
    const char* what;
    // A reference, so the vectors must outlive the loop; both are named locals of the test.
    const std::vector<char>& bytes;
    const char* error;
  };
  for (const Case& c : {Case{"truncated", truncated, ""}, Case{"desire 40", badDesire, "is not a town desire"}}) {
    SCOPED_TRACE(c.what);
    auto* into = new (__FILE__, __LINE__) TownDesireFlags();
    EXPECT_FALSE(testsupport::LoadedRecord(c.bytes, into, tmp_, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // A refused load still leaves an object behind, which is removed like a loaded one.
    into->Remove(true);
  }
}

}  // namespace

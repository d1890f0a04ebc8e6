// Street lanterns and lights: the spacing a new lantern keeps, the search
// round a place, a light's lit area, the written set-up lines and the saved
// records with the game's lantern sound state.
#include <string>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/inforegistry.h"
#include "game/world/things/globallists.h"
#include "game/world/things/saveclasses.h"
#include "game/world/things/streetlantern.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// By this scale 0.4 world units are 2621 map units, and 20 world units are 131072.
constexpr float kUnits = 6553.6f;  // map units per world unit

class StreetLanternTest : public ThingsTest {
 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    RegisterWorldSaveClasses();
    // Records 0 and 3 are the two that the tests make lanterns from; they give kinds 0 and 1.
    RegisterInfo(&MobileStaticInfoTable()[0]);
    RegisterInfo(&MobileStaticInfoTable()[3]);
  }
  void TearDown() override {
    DeleteAllWorldThings();
    ThingsTest::TearDown();
  }
  // Moves along x only, so the distance from the start is the given number of units, less the
  // fraction of a map unit that the cast cuts off.
  static MapCoords Beside(const MapCoords& at, float worldUnits) {
    MapCoords p = at;
    p.x += static_cast<int32_t>(worldUnits * kUnits);
    return p;
  }
  testsupport::TempDir tmp_;
};

// From here a step of 0.6 units, 3932 map units, stays in the same cell, so the lantern accepted
// at that distance is accepted for its spacing and not for standing in another cell.
const MapCoords kPlace = MapCoords(MapCoords::FromCell(60, 60).x + 0x4000, MapCoords::FromCell(60, 60).z + 0x4000);

TEST_F(StreetLanternTest, ASecondLanternLessThanHalfAUnitAwayInTheCellIsRefused) {
  GStreetLantern* first = GStreetLantern::Create(kPlace, &MobileStaticInfoTable()[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->kind, 0) << "the buildings' lantern record";
  struct Case {
    float away;
    bool stands;
  };
  for (const Case& c : {Case{0.4f, false}, Case{0.6f, true}}) {
    // The second lantern uses the other record, so the spacing is shown to hold between different
    // kinds.
    GStreetLantern* second = GStreetLantern::Create(Beside(kPlace, c.away), &MobileStaticInfoTable()[3]);
    EXPECT_EQ(second != nullptr, c.stands) << c.away;
    if (second != nullptr) {
      EXPECT_EQ(second->kind, 1);
      // Removed at once, so the count and the searches below see the first lantern alone.
      second->Remove(true);
    }
  }
  EXPECT_EQ(TheGlobalLists().nodes[kGlobalListStreetLantern].count, 1);
  EXPECT_TRUE(GStreetLantern::AnyWithin(Beside(kPlace, 40.0f), 40.0f)) << "the radius counts";
  EXPECT_FALSE(GStreetLantern::AnyWithin(Beside(kPlace, 41.0f), 40.0f));

  std::string lines;
  BeginThingPass();
  GStreetLantern::WriteAllSetupLines(&lines, nullptr);
  // Searching backwards from position 0 can match only at the very start, which makes this a test
  // of the prefix.
  EXPECT_EQ(lines.rfind("CREATE_STREET_LANTERN(", 0), 0u) << lines;
  EXPECT_NE(lines.find(", 0)\n"), std::string::npos) << lines;
}

TEST_F(StreetLanternTest, APointTwentyUnitsFromALightIsLit) {
  GStreetLight* light = GStreetLight::Create(kPlace);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(TheGlobalLists().nodes[kGlobalListStreetLight].count, 1);
  // The distance is measured to the edge of the lit area and not to the light itself, so it is
  // already 0 at 20 units.
  EXPECT_EQ(light->DistanceFrom(Beside(kPlace, 20.0f)), 0.0f);
  EXPECT_TRUE(GStreetLight::IsLit(Beside(kPlace, 20.0f))) << "exactly 20 away";
  EXPECT_FALSE(GStreetLight::IsLit(Beside(kPlace, 20.5f)));
  std::string lines;
  BeginThingPass();
  GStreetLight::WriteAllSetupLines(&lines, nullptr);
  EXPECT_EQ(lines.rfind("CREATE_STREET_LIGHT(", 0), 0u) << lines;
  light->Remove(true);
  EXPECT_EQ(TheGlobalLists().nodes[kGlobalListStreetLight].count, 0);
}

TEST_F(StreetLanternTest, LanternRecordsLoadBackTheLastSoundStateAndADamagedOneIsRefused) {
  GStreetLantern* quiet = GStreetLantern::Create(kPlace, &MobileStaticInfoTable()[0]);
  GStreetLantern* loud = GStreetLantern::Create(Beside(kPlace, 3.0f), &MobileStaticInfoTable()[3]);
  ASSERT_NE(quiet, nullptr);
  ASSERT_NE(loud, nullptr);
  // The sound state is shared by all lanterns and written into each record, so it is set just
  // before each save: the quiet record carries 0 and the loud one 1.
  GStreetLantern::SetSoundState(0);
  const std::vector<char> quietBytes = testsupport::SavedRecord(quiet, tmp_, "quiet.sav");
  GStreetLantern::SetSoundState(1);
  const std::vector<char> loudBytes = testsupport::SavedRecord(loud, tmp_, "loud.sav");

  std::string error;
  auto* a = new (__FILE__, __LINE__) GStreetLantern();
  auto* b = new (__FILE__, __LINE__) GStreetLantern();
  ASSERT_TRUE(testsupport::LoadedRecord(loudBytes, a, tmp_, &error)) << error;
  // The quiet record is loaded last. The state was 1 after the saves and after the loud record, so
  // the 0 below must come from this load.
  ASSERT_TRUE(testsupport::LoadedRecord(quietBytes, b, tmp_, &error)) << error;
  EXPECT_EQ(GStreetLantern::SoundState(), 0) << "the last lantern loaded wins";
  EXPECT_EQ(a->kind, 1);
  EXPECT_EQ(b->kind, 0);
  b->AfterLoad();
  // The record includes the shared sound state, so the bytes match only because that is 0 again.
  EXPECT_EQ(testsupport::SavedRecord(b, tmp_, "again.sav"), quietBytes);
  a->Remove(true);
  b->Remove(true);

  std::vector<char> badKind = quietBytes;
  // The record ends with four bytes of kind and one of sound state, so the fifth byte from the end
  // is the kind's lowest: 0 becomes 9.
  badKind[quietBytes.size() - 5] = 9;  // the kind, then the sound state byte
  // Cutting three bytes takes the sound state and half of the kind, so the record ends in the
  // middle of a field.
  const std::vector<char> truncated(quietBytes.begin(), quietBytes.end() - 3);
  struct Case {
    const char* what;
    const std::vector<char>& bytes;
    const char* error;
  };
  for (const Case& c : {Case{"truncated", truncated, ""}, Case{"kind 9", badKind, "is not 0 or 1"}}) {
    SCOPED_TRACE(c.what);
    auto* into = new (__FILE__, __LINE__) GStreetLantern();
    EXPECT_FALSE(testsupport::LoadedRecord(c.bytes, into, tmp_, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // A failed load leaves the lantern with the test, which still has to delete it.
    into->Remove(true);
  }
}

}  // namespace

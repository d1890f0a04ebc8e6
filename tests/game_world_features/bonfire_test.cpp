// The bonfire stays where it is put and writes its fire's temperature; its
// saved record; an arrow's two-second arc; furniture is neither saved nor
// written.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/inforegistry.h"
#include "game/world/features/bonfire.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/thing_file.h"

namespace {

// Puts bonfires, arrows and furniture through their factories, on the flat land of the shared
// things fixture. The bonfire is compared before and after calls that could shift or hurt an
// object, then by its setup line and its saved bytes. The save test runs in memory: the object is
// written to bytes, read back and written again, so equal bytes cover whatever the record holds.
// Teardown deletes the things before it clears the info registry and resets the land height, and
// leaves the base fixture for last.
class BonfireTest : public ThingsTest {
 protected:
  void TearDown() override {
    DeleteAllWorldThings();
    ClearInfoRegistry();
    land_.height = 0.0f;
    ThingsTest::TearDown();
  }
  static MapCoords Cell(uint32_t row, uint32_t column) { return MapCoords::FromCell(row, column); }
  static std::vector<uint8_t> Record(GameThing* thing) { return testsupport::SaveThingMemory(thing); }
};

}  // namespace

TEST_F(BonfireTest, ABonfireIsNeitherThrownLiftedNorMovedAndWritesItsFiresTemperature) {
  // The 0.5 and 1.0 passed here come out again as the last two numbers of the setup line checked
  // below.
  auto* fire = dynamic_cast<Bonfire*>(
      MobileStatic::Create(Cell(60, 60), &MobileStaticInfoTable()[Bonfire::kRecord], nullptr, 0, 0.5f, 1.0f));
  ASSERT_NE(fire, nullptr) << "the mobile statics' factory makes a bonfire of its record";
  EXPECT_FLOAT_EQ(fire->strength, 100.0f);
  EXPECT_EQ(fire->CanBeThrown(), 0);
  EXPECT_EQ(fire->IsThrowable(), 0);
  EXPECT_EQ(fire->CanPickUp(nullptr), 0);
  EXPECT_EQ(fire->GetPickUpThing(nullptr), nullptr);
  EXPECT_EQ(fire->GetKindNumber(), 8);
  const MapCoords before = fire->position;
  const float life = fire->GetLife();
  fire->HitBy(nullptr, 1);
  // The height is spoilt by hand so that Settle has something to undo: with the land at 0 it must
  // bring 3 back to 0.
  fire->position.height = 3.0f;
  fire->Settle(0);
  EXPECT_TRUE(fire->position.Equals(before));
  EXPECT_EQ(fire->position.height, 0.0f);
  EXPECT_EQ(fire->GetLife(), life);
  EXPECT_EQ(fire->IsInMap(), 1);

  std::string line;
  BeginThingPass();
  fire->WriteSetupLine(&line, nullptr);
  char where[64];
  fire->position.ToText(where, sizeof where);
  char expected[160];
  // Position and temperature are taken from the object itself, so this fixes the line's wording,
  // order and number format, not those two values.
  std::snprintf(expected, sizeof expected, "CREATE_BONFIRE(%s, %f, 0.500000, 1.000000)\n", where,
                static_cast<double>(fire->GetTemperature()));
  EXPECT_EQ(line, expected) << "its fire's temperature, not the 100 it was made with";
  std::string again;
  fire->WriteSetupLine(&again, nullptr);
  EXPECT_TRUE(again.empty()) << "once a pass";
}

TEST_F(BonfireTest, ABonfireReadsBackToTheSameRecordAndATruncatedOneIsRefused) {
  RegisterWorldSaveClasses();
  RegisterInfo(&MobileStaticInfoTable()[Bonfire::kRecord]);
  Bonfire* fire = Bonfire::Create(Cell(60, 60), 40.0f, 1.0f, 1.5f);
  const std::vector<uint8_t> bytes = Record(fire);
  GameOSFile in;
  in.ReadFromImage(bytes, 0);
  GameOSFile::BeginLoad();
  auto* loaded = dynamic_cast<Bonfire*>(in.ReadThingRef());
  ASSERT_NE(loaded, nullptr) << in.LastError();
  loaded->AfterLoad();
  EXPECT_EQ(Record(loaded), bytes);
  EXPECT_EQ(loaded->reserved, 0);

  GameOSFile cut;
  cut.ReadFromImage(std::vector<uint8_t>(bytes.begin(), bytes.end() - 3), 0);
  // The read status is a static of GameOSFile and not a field of one file, so this second load
  // also begins with BeginLoad.
  GameOSFile::BeginLoad();
  cut.ReadThingRef();
  EXPECT_EQ(GameOSFile::readOk, 0);
  EXPECT_FALSE(cut.LastError().empty());
  cut.DeleteUnclaimedRecords();
}

TEST_F(BonfireTest, AnArrowReachesItsTargetInTwoSeconds) {
  // Over two seconds the height gained is 2 vy - 19.62, so vy = 9.81 + (target - start) / 2: 4
  // higher gives 11.81, 2 lower gives 8.81. Columns run along z, which is why only vz changes with
  // the target's column.
  const struct {
    float startHeight, targetHeight;
    uint32_t targetColumn;
    float vx, vy, vz;
  } cases[] = {
      {0.0f, 0.0f, 60, 0.0f, 9.81f, 0.0f},     // level: it rises at 9.81
      {0.0f, 0.0f, 70, 0.0f, 9.81f, 50.0f},    // ten cells (100 units) on: 50 a second
      {0.0f, 4.0f, 60, 0.0f, 11.81f, 0.0f},    // a target 4 higher
      {2.0f, 0.0f, 60, 0.0f, 8.81f, 0.0f},     // shot from 2 up
  };
  for (const auto& c : cases) {
    MapCoords from = Cell(60, 60);
    from.height = c.startHeight;
    MapCoords to = Cell(60, c.targetColumn);
    to.height = c.targetHeight;
    float v[3];
    Arrow::LaunchVelocity(from, to, v);
    EXPECT_NEAR(v[0], c.vx, 1e-4f);
    EXPECT_NEAR(v[1], c.vy, 1e-4f);
    EXPECT_NEAR(v[2], c.vz, 1e-3f);
    // Two seconds under gravity: the arc ends at the target's height.
    EXPECT_NEAR(c.startHeight + 2.0f * v[1] - 0.5f * 9.81f * 4.0f, c.targetHeight, 1e-4f);
  }
  Arrow* arrow = Arrow::Create(Cell(60, 60), &ArrowInfoTable()[0], Cell(60, 70), nullptr);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->GetSaveType(), 83) << "saved as the mobile object it is";
}

TEST_F(BonfireTest, FurnitureIsNotSavedAndWritesNoLine) {
  Furniture* chair = Furniture::Create(Cell(60, 60), &FurnitureInfoTable()[3]);
  ASSERT_NE(chair, nullptr);
  EXPECT_EQ(chair->GetSaveType(), 0);
  std::string line;
  // The call still returns 1, so its result does not tell whether a line was written.
  EXPECT_EQ(chair->WriteSetupLine(&line, nullptr), 1);
  EXPECT_TRUE(line.empty());
}

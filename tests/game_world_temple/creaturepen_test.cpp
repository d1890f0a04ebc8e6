// The creature pen: its temple's list of pens (newest first, left on
// removal and on replacement by a plan), the plan building it again, its
// set-up line, and a temple with its pen saved, loaded and saved alike (a
// cut file refused).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/tribes.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/inforegistry.h"
#include "game/world/temple/creaturepen.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_temple/temple_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thing_file.h"

namespace {

// Each test makes a temple, puts pens on it through one shared helper, and checks the link from
// both ends: the temple's list and the pen's own way back to its temple. The second fixture adds
// what a load needs, the records and save classes, and empties the registry afterwards. A saved
// file is handled as one string of bytes, so the loaded temple is judged by saving it again and
// comparing the two strings.
const MapCoords kHere = MapCoords::FromCell(100, 100);
const MapCoords kPenAt = MapCoords::FromCell(100, 112);

class CreaturePenTest : public TempleTest {
 protected:
  GCreaturePenInfo* Record() { return &CreaturePenInfoTable()[2]; }
  // The defaults, 0.5 and 1.25, are exact in binary and differ from each other, so a swapped angle
  // and scale would show.
  CreaturePen* MakePen(Citadel* temple, const MapCoords& at, float angle = 0.5f, float scale = 1.25f) {
    return CreaturePen::Create(at, Record(), temple, angle, scale, 1.0f, 0);
  }
};

}  // namespace

TEST_F(CreaturePenTest, PensStandAtTheHeadOfTheirTemplesListUntilTheyGo) {
  Citadel* temple = MakeTemple(kHere, 0);
  ASSERT_NE(temple, nullptr);
  EXPECT_EQ(MakePen(nullptr, kPenAt), nullptr) << "every pen belongs to a temple";
  CreaturePen* first = MakePen(temple, kPenAt);
  CreaturePen* second = MakePen(temple, MapCoords::FromCell(112, 100));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(temple->pens.size(), 2u);
  EXPECT_EQ(temple->pens[0], second);
  EXPECT_EQ(first->GetCitadel(), temple);
  EXPECT_EQ(first->PlayerNumber(), 0);

  // Removing the head of the list moves the older pen from index 1 to index 0.
  second->Remove(false);
  ASSERT_EQ(temple->pens.size(), 1u);
  EXPECT_EQ(temple->pens[0], first);

  // Replaced by a plan: the pen leaves the list; the plan keeps its place,
  // record, temple, angle and scale, and builds a pen under construction.
  auto* plan = dynamic_cast<PlannedCreaturePen*>(first->ReplaceWithPlan());
  ASSERT_NE(plan, nullptr);
  EXPECT_TRUE(temple->pens.empty());
  // The old pen is still read here, so replacement may only mark it removed; its memory has to
  // last beyond the call.
  EXPECT_NE(first->flags & kThingRemoved, 0u);
  EXPECT_EQ(plan->position.x, kPenAt.x);
  EXPECT_EQ(plan->position.z, kPenAt.z);
  EXPECT_EQ(plan->info, Record());
  EXPECT_EQ(plan->citadel, temple);
  EXPECT_FLOAT_EQ(plan->angle, 0.5f);
  EXPECT_FLOAT_EQ(plan->scale, 1.25f);
  EXPECT_STREQ(plan->GetKindName(), "Planned Pen");
  auto* rebuilt = dynamic_cast<CreaturePen*>(plan->TryBuild(0.25f));
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(temple->pens[0], rebuilt);
  EXPECT_NE(rebuilt->stateFlags & kFixedUnderConstruction, 0);
  EXPECT_FLOAT_EQ(rebuilt->GetScale(), 1.25f);
  EXPECT_FLOAT_EQ(rebuilt->GetAngle(), 0.5f);
}

TEST_F(CreaturePenTest, ItsSetupLineNamesTheRecordThePlayerAndThousandths) {
  Citadel* temple = MakeTemple(kHere, 1);
  ASSERT_NE(temple, nullptr);
  CreaturePen* pen = MakePen(temple, kPenAt, 0.5f, 1.25f);
  ASSERT_NE(pen, nullptr);
  // Opens a new pass, in which the pen has not been written yet. The second call falls in the same
  // pass, so it returns 0 and adds no text.
  BeginThingPass();
  std::string out;
  EXPECT_EQ(pen->WriteSetupLine(&out, nullptr), 1);
  char where[64];
  kPenAt.ToText(where, sizeof where);
  // Angle 0.5 becomes 500 and scale 1.25 becomes 1250. Player 1 is written as PLAYER_TWO, since
  // the names count from one, and the 2 is the record's index in its table. The last 0 has bit 0
  // clear, which asks for a pen and not a plan when the line is read.
  EXPECT_EQ(out, std::string("CREATE_CREATURE_PEN(") + where + ", 2, \"PLAYER_TWO\", 500, 1250, 0)\n");
  out.clear();
  EXPECT_EQ(pen->WriteSetupLine(&out, nullptr), 0) << "once per pass";
  EXPECT_TRUE(out.empty());
}

namespace {

class CreaturePenSaveTest : public CreaturePenTest {
 protected:
  void SetUp() override {
    CreaturePenTest::SetUp();
    RegisterInfo(CitadelInfoTable());
    RegisterInfo(CitadelHeartInfoTable());
    RegisterInfo(Record());
    for (int32_t t = 0; t < 9; ++t) RegisterInfo(GetTribeInfo(t));
    RegisterWorldSaveClasses();
  }
  void TearDown() override {
    ClearInfoRegistry();
    CreaturePenTest::TearDown();
  }
  std::string Path(const char* name) const { return (tmp_.Path() / name).string(); }
  std::string Save(GameThing* thing, const char* name) { return testsupport::SaveThingFile(thing, Path(name)); }
  GameThing* Load(const char* name, std::string* error) { return testsupport::LoadThingFile(Path(name), error, true); }
  testsupport::TempDir tmp_{"veldmark-pens"};
};

}  // namespace

TEST_F(CreaturePenSaveTest, ATempleWithItsPenSavesLoadsAndSavesAlikeAndACutFileIsRefused) {
  Citadel* temple = MakeTemple(kHere, 0);
  ASSERT_NE(temple, nullptr);
  ASSERT_NE(MakePen(temple, kPenAt), nullptr);
  const std::string first = Save(temple, "pen.sav");
  std::string error;
  auto* loaded = dynamic_cast<Citadel*>(Load("pen.sav", &error));
  ASSERT_NE(loaded, nullptr) << error;
  ASSERT_EQ(loaded->pens.size(), 1u);
  // The list is cast because its entries have a more general type; the cast fails if the load made
  // some other part in the pen's place.
  auto* pen = dynamic_cast<CreaturePen*>(loaded->pens[0]);
  ASSERT_NE(pen, nullptr) << "the pen came back as a plain temple part";
  EXPECT_EQ(pen->GetCitadel(), loaded);
  EXPECT_EQ(pen->info, Record());
  // Equal bytes mean that no saved value was lost or changed on the way through the load.
  EXPECT_EQ(Save(loaded, "again.sav"), first);
  loaded->Remove(false);

  {
    // The inner block closes the stream, so the shortened file is fully written before it is
    // loaded.
    std::ofstream cut(Path("cut.sav"), std::ios::binary);
    cut << first.substr(0, first.size() - 9);
  }
  EXPECT_EQ(Load("cut.sav", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

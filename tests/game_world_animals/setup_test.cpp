// The land set-up's flock and animal lines make real flocks and animals;
// impossible ones are refused line by line; a written land reads back into
// the same herds.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/flock.h"
#include "game/world/people/town.h"
#include "game/world/things/worldthings.h"
#include "tests/game_world_animals/animals_fixture.h"
#include "tests/game_world_map/map_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Both tests run set-up text through the real reader against a fresh game state on flat land, then
// judge the outcome by the refused line numbers and by the herds left in the game.
class AnimalSetupTest : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    game_ = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game_, nullptr);
    ASSERT_EQ(game_->map.Init(kMapSide, kMapSide, 0), 1);
    game_->data.SetupDataTables();
    SetLandscapeQuery(&land_);
    game_->InstallSetupWorld();
    // Sheep, lion and goat records are filled by hand, borrowing the static helper of the other
    // animal fixture. The goat has a record too, although a goat line is expected to make no
    // animal.
    AnimalsTest::FillKind(AnimalsTest::kSheep, AnimalsTest::kSheep, 3, 100, 200, 50, 20);
    AnimalsTest::FillKind(AnimalsTest::kLion, AnimalsTest::kLion, 3, 100, 200, 50, 6);
    AnimalsTest::FillKind(AnimalsTest::kGoat, AnimalsTest::kGoat, 3, 100, 200, 50, 20);
  }
  void TearDown() override {
    // Things go first, while the game state that lists them still exists; the state is deleted
    // only after its set-up world is removed.
    DeleteAllWorldThings();
    game_->RemoveSetupWorld();
    delete game_;
    // The query points at a member of this fixture, so it is cleared before the fixture is
    // destroyed and the pointer dangles.
    SetLandscapeQuery(nullptr);
  }
  std::string Errors() const {
    std::string out;
    for (const SetupLineError& e : SetupLastErrors()) out += std::to_string(e.line) + ": " + e.message + "\n";
    return out;
  }
  // A set drops order and repeats: two errors on one line count as one refusal.
  std::set<int32_t> Refused() const {
    std::set<int32_t> lines;
    for (const SetupLineError& e : SetupLastErrors()) lines.insert(e.line);
    return lines;
  }
  // Returns the written land byte for byte and deletes the file, or an empty string when saving or
  // opening fails.
  std::string SaveLand(const char* path) {
    if (SetupSaveLand(path) != 1) return "";
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return "";
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    std::remove(path);
    return text;
  }
  // The herds as the set-up lines can say them.
  std::multiset<std::string> Herds() const {
    // Sorted lines make the result independent of the order of flocks and members, while a
    // multiset still counts identical animals separately.
    std::multiset<std::string> out;
    char text[200];
    for (Flock* f : game_->animals.Flocks()) {
      // A world unit is 6553.6 map units, so dividing by 655 gives roughly tenths: 1050 becomes
      // 6881280 / 655 = 10505. A flock without a town shows -1.
      std::snprintf(text, sizeof text, "flock x%d z%d radius %u spacing %u town %d members %d", f->position.x / 655,
                    f->position.z / 655, f->radius, f->spacing, f->town != nullptr ? f->town->number : -1,
                    f->MemberCount());
      out.insert(text);
      for (Living* m : f->Members()) {
        auto* a = static_cast<Animal*>(m);
        // A member's line does not name its flock; only the flock's member count and the leader
        // mark tie the two together.
        std::snprintf(text, sizeof text, "  %s age %u x%d z%d town %d leads %d", a->GetDebugName(), a->GetAge(),
                      a->position.x / 655, a->position.z / 655, a->town != nullptr ? a->town->number : -1,
                      f->Leader() == a ? 1 : 0);
        out.insert(text);
      }
    }
    return out;
  }

  testsupport::WorkingDir work_{"veldmark-animal-setup"};
  GameState* game_ = nullptr;
  FlatLand land_;
};

}  // namespace

TEST_F(AnimalSetupTest, ImpossibleFlocksAndAnimalsAreRefusedLineByLine) {
  const std::string text =
      "VERSION(2.3)\n"
      "CREATE_FLOCK(0, \"1000,1000\", \"1010,1000\", 60, 12, -1)\n"
      "CREATE_FLOCK(1, \"1000,1000\", \"1010,1000\", -5, 12, -1)\n"     // 3: negative radius
      "CREATE_FLOCK(2, \"1000,1000\", \"1010,1000\", 70000, 12, -1)\n"  // 4: radius past 16 bits
      "CREATE_FLOCK(3, \"1000,1000\", \"1010,1000\", 60, -2, -1)\n"     // 5: negative spacing
      "CREATE_NEW_ANIMAL(\"1002,1000\", 4, 0, -1, 6)\n"
      "CREATE_NEW_ANIMAL(\"1002,1000\", 5, 0, -1, 6)\n"                 // 7: goats make no animal
      "CREATE_NEW_ANIMAL(\"1002,1000\", 4, 7, -1, 6)\n"                 // 8: no flock 7
      "CREATE_NEW_ANIMAL(\"1002,1000\", 31, 0, -1, 6)\n"                // 9: no record 31
      "CREATE_NEW_ANIMAL(\"1002,1000\", 4, 0, -1, -3)\n"                // 10: negative age
      "CREATE_ANIMAL(\"1004,1000\", 4, 0, -1)\n"
      "CREATE_ANIMAL(\"1100,1100\", 0, -1, -1)\n";                     // a lion of its own
  SetupRunText(text);
  EXPECT_EQ(Refused(), (std::set<int32_t>{3, 4, 5, 7, 8, 9, 10})) << Errors();
  // Flock 0 and the flock made for the lone lion. The assertion also guards the two indexed reads
  // below.
  ASSERT_EQ(game_->animals.Flocks().size(), 2u);
  Flock* herd = game_->animals.Flocks()[0];
  EXPECT_EQ(herd->MemberCount(), 2);
  EXPECT_EQ(herd->radius, 60);
  EXPECT_EQ(herd->spacing, 12);
  EXPECT_STREQ(game_->animals.Flocks()[1]->Leader()->GetDebugName(), "Animal: Lion");
}

// Flocks (one a town's livestock) written as a land read back into the same
// herds with the same leaders, and the land written again is the same.
TEST_F(AnimalSetupTest, AWrittenLandReadsBackIntoTheSameHerds) {
  ASSERT_EQ(SetupRunText("VERSION(2.3)\n"
                         "CREATE_TOWN(1, \"1000,1000\", \"PLAYER_ONE\", 0, \"CELTIC\")\n"
                         "CREATE_FLOCK(0, \"1040,1000\", \"1050,1000\", 0, 9, 1)\n"
                         "CREATE_NEW_ANIMAL(\"1040,1000\", 4, 0, 1, 7)\n"
                         "CREATE_NEW_ANIMAL(\"1044,1002\", 4, 0, 1, 2)\n"
                         "CREATE_NEW_ANIMAL(\"1046,1006\", 4, 0, 1, 11)\n"
                         "CREATE_FLOCK(1, \"1300,1300\", \"1300,1300\", 40, 10, -1)\n"
                         "CREATE_NEW_ANIMAL(\"1300,1300\", 0, 1, -1, 9)\n"
                         "CREATE_NEW_ANIMAL(\"1310,1300\", 0, 1, -1, 4)\n"),
            1)
      << Errors();
  const std::multiset<std::string> before = Herds();
  // Two flock lines plus three sheep and two lions.
  ASSERT_EQ(before.size(), 7u);
  std::string listed;
  for (const std::string& line : before) listed += line + "\n";
  // The flock stands at the second point of its line, 1050, and the written radius 0 has become
  // 80.
  EXPECT_EQ(before.count("flock x10505 z10005 radius 80 spacing 9 town 1 members 3"), 1u) << listed;
  EXPECT_EQ(before.count("  Animal: Sheep age 11 x10465 z10065 town 1 leads 0"), 1u) << listed;
  // The sheep of age 7 was made first and leads, although the one made last is older at 11.
  EXPECT_EQ(before.count("  Animal: Sheep age 7 x10405 z10005 town 1 leads 1"), 1u)
      << "the first of equal rank stays last: " << listed;
  const std::string text = SaveLand("animals_1.txt");
  EXPECT_NE(text.find("CREATE_FLOCK(1, \"1300.00,1300.00\", \"1300.00,1300.00\", 40, 10, -1)"), std::string::npos)
      << text;
  // Without emptying the world, the second reading would add its herds to the first ones and the
  // comparison would fail.
  DeleteAllWorldThings();
  game_->setupWorld.Clear();
  EXPECT_TRUE(game_->animals.Flocks().empty());
  ASSERT_EQ(SetupRunText(text), 1) << Errors();
  EXPECT_EQ(Herds(), before) << text;
  // Stricter than comparing herds, which only sees positions to about a tenth: here the whole text
  // must match.
  EXPECT_EQ(SaveLand("animals_2.txt"), text);
}

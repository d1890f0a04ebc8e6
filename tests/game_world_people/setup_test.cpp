// The land set-up's town and villager lines make real towns and villagers;
// lines naming a town that is not there are refused one by one; a written
// land reads back into the same towns and people.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "game/core/balance/inforecords_town.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"
#include "game/world/things/footpath.h"
#include "game/world/things/plannedabode.h"
#include "game/world/things/worldthings.h"
#include "tests/game_world_map/map_fixture.h"
#include "game/core/balance/inforecords_magic.h"
#include "tests/game_world_people/people_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

void Name(GObjectInfo& record, const char* name) {
  std::memset(record.own.bytes + 8, 0, 32);
  std::memcpy(record.own.bytes + 8, name, std::strlen(name));
}

class PeopleSetupTest : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    game_ = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game_, nullptr);
    ASSERT_EQ(game_->map.Init(kMapSide, kMapSide, 0), 1);
    game_->data.SetupDataTables();
    SetLandscapeQuery(&land_);
    game_->InstallSetupWorld();
    GAbodeInfo& centre = AbodeInfoTable()[0];
    std::memset(centre.own.bytes + 8, 0, 32);
    std::memcpy(centre.own.bytes + 8, "TOWN_CENTRE", 11);
    centre.own.SetI32(0, kAbodeKindTownCentre);
    GAbodeInfo& hut = AbodeInfoTable()[1];
    std::memset(hut.own.bytes + 8, 0, 32);
    std::memcpy(hut.own.bytes + 8, "HUT", 3);
    hut.own.SetI32(0, 0);
    for (int32_t kind : {0, 3, 7 * 7 + 3}) {
      PeopleTest::FillKind(VillagerInfoTable()[kind]);
      VillagerInfoTable()[kind].own.SetI32(0, kind / 7);
      VillagerInfoTable()[kind].own.SetI32(8, kind % 7);
    }
    Name(VillagerInfoTable()[0], "CELTIC_HOUSEWIFE");
    Name(VillagerInfoTable()[3], "CELTIC_FARMER");
    Name(VillagerInfoTable()[7 * 7 + 3], "NORSE_FARMER");
    for (int32_t s = 0; s < kVillagerStateCount; ++s) PeopleTest::FillState(s);
    // A spell seed whose main spell is magic type 2.
    Name(SpellSeedInfoTable()[1], "SEED_02");
    SpellSeedInfoTable()[1].own.SetI32(36, 2);
  }
  void TearDown() override {
    GFootpath::RemoveAll();
    DeleteAllWorldThings();
    game_->RemoveSetupWorld();
    delete game_;
    SetLandscapeQuery(nullptr);
  }
  std::string Errors() const {
    std::string out;
    for (const SetupLineError& e : SetupLastErrors()) out += std::to_string(e.line) + ": " + e.message + "\n";
    return out;
  }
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
  // The towns and their people as the set-up lines can say them.
  std::multiset<std::string> People() const {
    std::multiset<std::string> out;
    char text[200];
    for (Town* t : game_->people.towns) {
      std::snprintf(text, sizeof text, "town %d owner %d tribe %d belief %.3f %.3f x%d z%d", t->number, t->OwnerNumber(),
                    t->tribe, static_cast<double>(t->GetBeliefIn(0)), static_cast<double>(t->GetBeliefIn(1)),
                    t->position.x / 655, t->position.z / 655);
      std::string line = text;
      for (int32_t spell = 0; spell < Town::kSpellTypes; ++spell)
        if (t->IsSpellOffered(spell)) line += " spell " + std::to_string(spell);
      out.insert(line);
      for (Villager* v : t->Villagers()) {
        std::snprintf(text, sizeof text, "villager of %d %s age %u x%d z%d home %d", t->number, v->GetTypeName().c_str(),
                      v->GetAge(), v->position.x / 655, v->position.z / 655, v->home != nullptr ? 1 : 0);
        out.insert(text);
      }
    }
    return out;
  }

  testsupport::WorkingDir work_{"veldmark-people-setup"};
  GameState* game_ = nullptr;
  FlatLand land_;
};

}  // namespace

TEST_F(PeopleSetupTest, LinesOfTownsThatAreNotThereAreRefusedOneByOne) {
  const std::string text =
      "VERSION(2.3)\n"
      "CREATE_TOWN_VILLAGER(1, \"1000,1000\", \"CELTIC_FARMER\", 20)\n"          // 2: no town at all
      "CREATE_TOWN_CENTRE(1, \"1000,1000\", \"CELTIC_TOWN_CENTRE\", 0, 1000, 0)\n"  // 3: no town for it
      "CREATE_TOWN(1, \"1000,1000\", \"PLAYER_ONE\", 0, \"CELTIC\")\n"
      "CREATE_TOWN_VILLAGER(1, \"1010,1000\", \"CELTIC_FARMER\", 20)\n"
      "CREATE_TOWN_VILLAGER(1, \"1010,1000\", \"CELTIC_NOBODY\", 20)\n"           // 6: no such villager
      "SET_TOWN_BELIEF(1, \"PLAYER_ONE\", 1.5)\n"
      "CREATE_TOWN(2, \"1200,1000\", \"PLAYER_TWO\", 0, \"NOWHERE\")\n"           // 8: no such tribe
      "SET_TOWN_BELIEF(2, \"PLAYER_TWO\", 1.0)\n";                               // 9: town 2 was refused
  SetupRunText(text);
  std::set<int32_t> refused;
  for (const SetupLineError& e : SetupLastErrors()) refused.insert(e.line);
  EXPECT_EQ(refused, (std::set<int32_t>{2, 3, 6, 8, 9})) << Errors();
  ASSERT_EQ(game_->people.towns.size(), 1u);
  Town* town = game_->people.towns[0];
  EXPECT_EQ(town->OwnerNumber(), 0);
  EXPECT_FLOAT_EQ(town->GetBeliefIn(0), 1.5f);
  EXPECT_EQ(town->Population(), 1);
  EXPECT_EQ(game_->players[0].CountTowns(), 1);
}

// Towns with owners, beliefs and villagers (homeless and housed) written as a
// land read back into the same towns and people, and the land written again
// gives the same lines.
TEST_F(PeopleSetupTest, AWrittenLandReadsBackIntoTheSamePeople) {
  ASSERT_EQ(SetupRunText("VERSION(2.3)\n"
                         "CREATE_TOWN(1, \"1000,1000\", \"PLAYER_ONE\", 0, \"CELTIC\")\n"
                         "SET_TOWN_BELIEF(1, \"PLAYER_ONE\", 1.5)\n"
                         "TOWN_DESIRE_BOOST(1, \"abodes\", 0.25)\n"
                         "CREATE_TOWN_SPELL(1, \"SEED_02\")\n"
                         "CREATE_ABODE(1, \"1020,1020\", \"CELTIC_HUT\", 0, 1000, 10, 20)\n"
                         "CREATE_TOWN_VILLAGER(1, \"1010,1000\", \"CELTIC_FARMER\", 20)\n"
                         "CREATE_TOWN_VILLAGER(1, \"1012,1004\", \"CELTIC_HOUSEWIFE\", 9)\n"
                         "CREATE_TOWN(2, \"1400,1000\", \"PLAYER_TWO\", 0, \"NORSE\")\n"
                         "SET_TOWN_BELIEF(2, \"PLAYER_TWO\", 0.75)\n"
                         "CREATE_TOWN_VILLAGER(2, \"1410,1000\", \"NORSE_FARMER\", 33)\n"),
            1)
      << Errors();
  // A villager given the hut's door lives there.
  Abode* hut = nullptr;
  for (Town* t : game_->people.towns)
    for (MultiMapFixed* b : t->buildings)
      if (b->AsAbode() != nullptr) hut = b->AsAbode();
  ASSERT_NE(hut, nullptr);
  MapCoords door;
  hut->GetInteractionPosition(&door);
  char doorText[64];
  door.ToText(doorText, sizeof doorText);
  ASSERT_EQ(SetupRunText(std::string("VERSION(2.3)\nCREATE_VILLAGER_POS(\"1016.00,1018.00\", ") + doorText +
                         ", \"CELTIC_FARMER\", 41)\n"),
            1)
      << Errors();
  ASSERT_EQ(People().size(), 6u);
  std::string listed;
  for (const std::string& line : People()) listed += line + "\n";
  EXPECT_EQ(People().count("villager of 1 CELTIC_FARMER age 41 x10165 z10185 home 1"), 1u) << listed;
  EXPECT_FLOAT_EQ(game_->people.FindTown(1)->desires.boost[kDesireAbodes], 0.25f);

  // Belief changes in play: the land is written with the town's belief as it is now.
  game_->people.FindTown(2)->SetPlayerBelief(1, 0.5f);
  const std::multiset<std::string> before = People();
  const std::string text = SaveLand("people_1.txt");
  EXPECT_NE(text.find("SET_TOWN_BELIEF(2, \"PLAYER_TWO\", 0.500000)"), std::string::npos) << text;
  EXPECT_EQ(text.find("0.750000"), std::string::npos) << text;
  EXPECT_NE(text.find("CREATE_VILLAGER_POS(\"1016.00,1018.00\""), std::string::npos) << text;
  // The town's spell is written back (by its seed while the magic names no spell).
  EXPECT_NE(text.find("CREATE_TOWN_SPELL(1, \"SEED_02\")"), std::string::npos) << text;
  EXPECT_NE(listed.find(" spell "), std::string::npos) << listed;
  // The boost is written once, as the game holds it.
  const std::size_t boost = text.find("TOWN_DESIRE_BOOST(1, \"Abodes\", 0.250000)");
  EXPECT_NE(boost, std::string::npos) << text;
  EXPECT_EQ(text.find("TOWN_DESIRE_BOOST", boost + 1), std::string::npos) << text;
  DeleteAllWorldThings();
  game_->setupWorld.Clear();
  EXPECT_TRUE(game_->people.towns.empty());
  ASSERT_EQ(SetupRunText(text), 1) << Errors();
  EXPECT_EQ(People(), before) << text;
  EXPECT_EQ(SaveLand("people_2.txt"), text);
}

// A second town of a number is refused on its own line: the lines naming
// the number reach the first town.
TEST_F(PeopleSetupTest, ASecondTownOfOneNumberIsRefused) {
  const std::string text =
      "VERSION(2.3)\n"
      "CREATE_TOWN(1, \"1000,1000\", \"PLAYER_ONE\", 0, \"CELTIC\")\n"
      "CREATE_TOWN(1, \"1400,1000\", \"PLAYER_TWO\", 0, \"NORSE\")\n"  // 3: town 1 again
      "CREATE_TOWN_VILLAGER(1, \"1010,1000\", \"CELTIC_FARMER\", 20)\n"
      "SET_TOWN_BELIEF(1, \"PLAYER_ONE\", 1.5)\n";
  SetupRunText(text);
  std::set<int32_t> refused;
  for (const SetupLineError& e : SetupLastErrors()) refused.insert(e.line);
  EXPECT_EQ(refused, (std::set<int32_t>{3})) << Errors();
  ASSERT_EQ(game_->people.towns.size(), 1u);
  Town* town = game_->people.towns[0];
  EXPECT_EQ(town->OwnerNumber(), 0);
  EXPECT_EQ(town->Population(), 1);
  EXPECT_FLOAT_EQ(town->GetBeliefIn(0), 1.5f);
}

// A plan line puts a plan on its town's list; a hut removed in play leaves a
// plan of itself; the written land carries both as plan lines, and reading
// it back gives the same plans.
TEST_F(PeopleSetupTest, PlansAreMadeByTheirLineAndWrittenBack) {
  ASSERT_EQ(SetupRunText("VERSION(2.3)\n"
                         "CREATE_TOWN(1, \"1000,1000\", \"PLAYER_ONE\", 0, \"CELTIC\")\n"
                         "CREATE_PLANNED_ABODE(1, \"1060,1000\", \"CELTIC_HUT\", 500, 1250, 0, 0)\n"
                         "CREATE_ABODE(1, \"1020,1020\", \"CELTIC_HUT\", 0, 1000, 10, 20)\n"),
            1)
      << Errors();
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  ASSERT_EQ(town->plans.size(), 1u);
  EXPECT_FLOAT_EQ(town->plans[0]->angle, 0.5f);
  EXPECT_FLOAT_EQ(town->plans[0]->scale, 1.25f);
  ASSERT_EQ(town->buildings.size(), 1u);
  town->buildings[0]->Remove(false);
  ASSERT_EQ(town->plans.size(), 2u);

  const std::string text = SaveLand("plans_1.txt");
  EXPECT_NE(text.find("CREATE_PLANNED_ABODE(1, \"1060.00,1000.00\", \"CELTIC_HUT\", 500, 1250, 0, 0)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("CREATE_PLANNED_ABODE(1, \"1020.00,1020.00\", \"CELTIC_HUT\", 0, 1000, 0, 0)"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("CREATE_ABODE("), std::string::npos) << text;
  DeleteAllWorldThings();
  game_->setupWorld.Clear();
  ASSERT_EQ(SetupRunText(text), 1) << Errors();
  ASSERT_NE(game_->people.FindTown(1), nullptr);
  EXPECT_EQ(game_->people.FindTown(1)->plans.size(), 2u);
  EXPECT_EQ(SaveLand("plans_2.txt"), text);
}

// A plan line naming a town centre's kind makes a town centre's plan, written
// back as the same line and read again as a centre's plan.
TEST_F(PeopleSetupTest, ATownCentrePlanLineMakesACentresPlan) {
  ASSERT_EQ(SetupRunText("VERSION(2.3)\n"
                         "CREATE_TOWN(1, \"1000,1000\", \"PLAYER_ONE\", 0, \"CELTIC\")\n"
                         "CREATE_PLANNED_ABODE(1, \"1060,1000\", \"CELTIC_TOWN_CENTRE\", 250, 1000, 0, 0)\n"),
            1)
      << Errors();
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  ASSERT_EQ(town->plans.size(), 1u);
  EXPECT_NE(dynamic_cast<PlannedTownCentre*>(town->plans[0]), nullptr);
  const std::string text = SaveLand("centre_plan.txt");
  EXPECT_NE(text.find("CREATE_PLANNED_ABODE(1, \"1060.00,1000.00\", \"CELTIC_TOWN_CENTRE\", 250, 1000, 0, 0)"),
            std::string::npos)
      << text;
  DeleteAllWorldThings();
  game_->setupWorld.Clear();
  ASSERT_EQ(SetupRunText(text), 1) << Errors();
  town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  ASSERT_EQ(town->plans.size(), 1u);
  EXPECT_NE(dynamic_cast<PlannedTownCentre*>(town->plans[0]), nullptr);
}

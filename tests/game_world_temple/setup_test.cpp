// The land set-up's temple lines make the temple and its worship sites in
// the slots nearest their towns, refuse a seventh site and a temple that
// overlaps another; and the worship road in a headless game: a town called
// to worship sends its people to the site, they dance, the dance's prayer
// fills the reserve by the rate and charges an icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "game/core/kernel/gametrig.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/world/people/town.h"
#include "game/world/temple/creaturepen.h"
#include "game/world/things/abode.h"
#include "game/world/things/footpath.h"
#include "game/world/things/worldthings.h"
#include "tests/game_world_map/map_fixture.h"
#include "tests/game_world_temple/temple_fixture.h"

namespace {

void Name(GObjectInfo& record, const char* name) {
  std::memset(record.own.bytes + 8, 0, 32);
  std::memcpy(record.own.bytes + 8, name, std::strlen(name));
}

class TempleSetupTest : public testsupport::GameHeapTest {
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
    PeopleTest::FillKind(VillagerInfoTable()[3]);
    VillagerInfoTable()[3].GLivingInfo::own.SetI32(8, 6000);  // brisk walkers
    Name(VillagerInfoTable()[3], "CELTIC_FARMER");
    for (int32_t s = 0; s < kVillagerStateCount; ++s) PeopleTest::FillState(s);
    // An idle or strolling villager is free for work.
    for (int32_t s : {kVillagerStateIdle, 245, 246, 252}) SetStateWord(s, 46, 1);
    FillTempleRecords();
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
  std::set<int32_t> RefusedLines() const {
    std::set<int32_t> out;
    for (const SetupLineError& e : SetupLastErrors()) out.insert(e.line);
    return out;
  }

  GameState* game_ = nullptr;
  FlatLand land_;
};

const char* const kTribes[9] = {"CELTIC", "AFRICAN", "AZTEC", "JAPANESE", "INDIAN", "EGYPTIAN", "GREEK", "NORSE",
                                "TIBETAN"};

}  // namespace

TEST_F(TempleSetupTest, SiteLinesFillTheSlotsNearestTheirTownsAndASeventhOrAnOverlapIsRefused) {
  // Tribe t's town lies 150 out along slot wanted[t] of the temple at 1000,1000.
  const int32_t wanted[6] = {3, 1, 5, 0, 2, 4};
  std::string text = "VERSION(2.3)\nCREATE_CITADEL(\"1000,1000\", 0, \"PLAYER_ONE\", 0, 1000)\n";  // line 2
  char line[200];
  for (int32_t t = 0; t < 6; ++t) {
    const float a = static_cast<float>(wanted[t]) * kSlotSpacing;
    std::snprintf(line, sizeof line, "CREATE_TOWN(%d, \"%.2f,%.2f\", \"PLAYER_ONE\", 0, \"%s\")\n", t + 1,
                  1000.0 + 150.0 * static_cast<double>(GameCos(a)), 1000.0 + 150.0 * static_cast<double>(GameSin(a)),
                  kTribes[t]);
    text += line;  // lines 3..8
  }
  for (int32_t t = 0; t < 7; ++t) {
    std::snprintf(line, sizeof line, "CREATE_WORSHIP_SITE(\"1000,1000\", %d, \"PLAYER_ONE\", \"%s\", 0, 1000)\n", t,
                  kTribes[t]);
    text += line;  // lines 9..15: the seventh (15) finds no slot
  }
  text += "CREATE_CITADEL(\"1020,1000\", 0, \"PLAYER_TWO\", 0, 1000)\n";                         // 16: overlaps
  text += "CREATE_WORSHIP_SITE(\"1020,1000\", 0, \"PLAYER_TWO\", \"NORSE\", 0, 1000)\n";         // 17: no temple
  text += "CREATE_CITADEL(\"1400,1000\", 0, \"PLAYER_THREE\", 0, 1000)\n";                       // 18: clear
  text += "CREATE_CITADEL(\"1800,1000\", 0, \"PLAYER_THREE\", 0, 1000)\n";                       // 19: has one
  SetupRunText(text);
  EXPECT_EQ(RefusedLines(), (std::set<int32_t>{15, 16, 17, 19})) << Errors();

  Citadel* temple = game_->temples.Of(0);
  ASSERT_NE(temple, nullptr);
  ASSERT_NE(temple->GetHeart(), nullptr);
  for (int32_t t = 0; t < 6; ++t) {
    WorshipSite* site = temple->FindWorshipSite(t);
    ASSERT_NE(site, nullptr) << kTribes[t];
    EXPECT_EQ(site->slot, wanted[t]) << kTribes[t];
    EXPECT_TRUE(site->IsReady()) << "a set-up site is built";
    Town* town = game_->people.FindTown(t + 1);
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->worshipSite, site);
    EXPECT_TRUE(site->IsLinked(town));
  }
  EXPECT_EQ(temple->FindWorshipSite(6), nullptr);
  EXPECT_EQ(game_->temples.Of(1), nullptr);
  ASSERT_NE(game_->temples.Of(2), nullptr);
  EXPECT_TRUE(game_->temples.Of(2)->position.Equals(MapCoords::FromText("1400,1000")));
}

TEST_F(TempleSetupTest, ATownCalledToWorshipPraysAtItsSiteAndTheDanceChargesAnIcon) {
  std::string text =
      "VERSION(2.3)\n"
      "CREATE_CITADEL(\"1000,1000\", 0, \"PLAYER_ONE\", 0, 1000)\n"
      "CREATE_TOWN(1, \"1070,1000\", \"PLAYER_ONE\", 0, \"CELTIC\")\n"
      "CREATE_TOWN_CENTRE(1, \"1070,1000\", \"CELTIC_TOWN_CENTRE\", 0, 1000, 0)\n"
      "SET_TOWN_BELIEF(1, \"PLAYER_ONE\", 1.0)\n";
  for (int32_t i = 0; i < 8; ++i) text += "CREATE_TOWN_VILLAGER(1, \"1065,1005\", \"CELTIC_FARMER\", 25)\n";
  text += "CREATE_WORSHIP_SITE(\"1000,1000\", 0, \"PLAYER_ONE\", \"CELTIC\", 0, 1000)\n";
  SetupRunText(text);
  ASSERT_TRUE(SetupLastErrors().empty()) << Errors();
  Town* town = game_->people.FindTown(1);
  ASSERT_NE(town, nullptr);
  ASSERT_EQ(town->Population(), 8);
  WorshipSite* site = town->worshipSite;
  ASSERT_NE(site, nullptr);
  ASSERT_TRUE(site->IsReady());
  town->AddSpell(1);  // seed kind 0: its icon costs 10
  WorshipSpellIcon* icon = site->FindSpellIconOfSeed(0);
  ASSERT_NE(icon, nullptr);

  // The new villagers settle first (their first state ends in time).
  // (a new villager waits up to 500 turns).
  for (int32_t i = 0; i < 510; ++i) game_->ProcessTurn();
  town->SetWorshipLevel(0.5f);
  EXPECT_EQ(town->worshipWalkerCount, 4) << "half the town sets out";
  int32_t turns = 0;
  while (site->GetDancerCount() < 4 && turns < 1500) {
    game_->ProcessTurn();
    ++turns;
  }
  ASSERT_EQ(site->GetDancerCount(), 4) << "after " << turns << " turns";
  EXPECT_EQ(town->worshippers, 4);
  EXPECT_EQ(site->worshipperCount, 4);
  EXPECT_EQ(town->worshipWalkerCount, 0);

  // Unused prayer goes to the reserve: the rate times the chant's intensity.
  for (int32_t i = 0; i < 3; ++i) {
    const float before = site->prayerReserve;
    game_->ProcessTurn();
    const float w = static_cast<float>(site->GetDancerCount());
    float e = 0.5f - 0.5f * before / (w * 20.0f + 100.0f);
    if (e <= 0.0f) e = 0.0f;
    else if (e < 0.2f) e = 0.2f;
    EXPECT_FLOAT_EQ(site->prayerReserve, before + w * 1.0f * std::min(1.0f, e)) << "turn " << i;
    EXPECT_FLOAT_EQ(site->prayerAvailable, site->prayerReserve + w);
  }

  // A hand charges the icon: the next prayer step fills it from the reserve.
  GameThing* hand = &game_->players[0];
  ASSERT_EQ(icon->StartCharging(hand, -1, true), 1);
  const float reserve = site->prayerReserve;
  game_->ProcessTurn();
  EXPECT_FLOAT_EQ(icon->storedCharge, 10.0f);
  EXPECT_EQ(icon->charging, 0) << "charged (no hand takes the seed here)";
  EXPECT_EQ(site->chargedThisTurn, 1);
  EXPECT_LT(site->prayerReserve, reserve + static_cast<float>(site->GetDancerCount()));
}

// CREATE_CREATURE_PEN: a built pen of the record named, angle and scale in
// thousandths, on its temple's list of pens; flag bit 0 leaves a plan
// instead; a player without a temple and a record past the table are refused.
TEST_F(TempleSetupTest, PenLinesMakeAPenOrItsPlanForThePlayersTemple) {
  std::string text = "VERSION(2.3)\nCREATE_CITADEL(\"1000,1000\", 0, \"PLAYER_ONE\", 0, 1000)\n";     // line 2
  text += "CREATE_CREATURE_PEN(\"1000.00,1040.00\", 3, \"PLAYER_ONE\", 500, 1250, 0)\n";               // 3
  text += "CREATE_CREATURE_PEN(\"1040.00,1000.00\", 1, \"PLAYER_ONE\", 0, 1000, 1)\n";                 // 4: a plan
  text += "CREATE_CREATURE_PEN(\"1000.00,960.00\", 1, \"PLAYER_TWO\", 0, 1000, 0)\n";                  // 5: no temple
  text += "CREATE_CREATURE_PEN(\"1000.00,960.00\", 5, \"PLAYER_ONE\", 0, 1000, 0)\n";                  // 6: no record
  SetupRunText(text);
  EXPECT_EQ(RefusedLines(), (std::set<int32_t>{5, 6})) << Errors();
  Citadel* temple = game_->temples.Of(0);
  ASSERT_NE(temple, nullptr);
  ASSERT_EQ(temple->pens.size(), 1u);
  auto* pen = dynamic_cast<CreaturePen*>(temple->pens[0]);
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(pen->RecordNumber(), 3);
  EXPECT_FLOAT_EQ(pen->GetAngle(), 0.5f);
  EXPECT_FLOAT_EQ(pen->GetScale(), 1.25f);
  EXPECT_EQ(pen->IsBuilt(), 1);
  ASSERT_EQ(temple->planned.size(), 1u);
  auto* plan = dynamic_cast<PlannedCreaturePen*>(temple->planned[0]);
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ(plan->info, &CreaturePenInfoTable()[1]);
}

// Towns: their statistics against a recount through births and deaths, the
// belief's leader taking the town (ties to the higher player number), an
// emptied town passing to the neutral player, the membership lists through
// random sequences, and the saved record.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "game/core/kernel/gameosfile.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/inforegistry.h"
#include "game/core/balance/inforecords_town.h"
#include "game/world/magic/effectvalues.h"
#include "game/world/people/townspellicon.h"
#include "game/world/things/abode.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_people/people_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);

// The statistics a town keeps of its people, recounted from them.
void ExpectStatsRecount(Town* t, const char* when) {
  uint32_t adults = 0;
  uint32_t children = 0;
  uint32_t bySex[2] = {};
  float meals = 0.0f;
  float food = 0.0f;
  float wood = 0.0f;
  for (Villager* v : t->Villagers()) {
    ++(v->IsChild() != 0 ? children : adults);
    ++bySex[v->Kind()->Sex() == 1 ? 1 : 0];
    meals += v->Kind()->MealSize();
    food += static_cast<float>(v->foodCarried);
    wood += static_cast<float>(v->woodCarried);
  }
  EXPECT_EQ(t->stats.adults, adults) << when;
  EXPECT_EQ(t->stats.children, children) << when;
  EXPECT_EQ(t->stats.bySex[0], bySex[0]) << when;
  EXPECT_EQ(t->stats.bySex[1], bySex[1]) << when;
  EXPECT_EQ(t->stats.mealTotal, meals) << when;
  EXPECT_EQ(t->stats.carriedFood, food) << when;
  EXPECT_EQ(t->stats.carriedWood, wood) << when;
  uint32_t deaths = 0;
  for (uint32_t d : t->stats.deathsByReason) deaths += d;
  EXPECT_EQ(t->stats.deaths, deaths) << when;
  EXPECT_EQ(t->stats.deathsByJob[0], deaths) << when;
}

class TownTest : public PeopleTest {};

}  // namespace

TEST_F(TownTest, StatisticsAfterBirthsAndDeathsEqualARecount) {
  Town* town = MakeTown(kHere, 0);
  town->SetPlayerBelief(0, 1.0f);
  uint32_t deaths = 0;
  for (int32_t round = 0; round < 300; ++round) {
    const uint32_t r = GameRand(6, __FILE__, __LINE__);
    std::vector<Villager*> living = town->Villagers();
    if (r <= 2 || living.empty()) {
      Villager* v = Make(MapCoords::FromCell(100 + round % 10, 100), r == 0 ? 5u : 25u);  // some children
      v->AddFood(static_cast<int32_t>(r));
      town->AddVillager(v);
    } else if (r == 3) {
      Villager* v = living[static_cast<size_t>(round) % living.size()];
      // One already dying (it leaves the town in its next turn) dies no more.
      if (v->stateRecord[0] != kVillagerStateStartDying) ++deaths;
      v->Die(round % 2 == 0 ? kDeathKilled : kDeathStarved, nullptr, 0.0f, round % 4 == 0);
    } else if (r == 4) {
      living[static_cast<size_t>(round) % living.size()]->AddWood(2, 1);
    } else {
      Turn();
    }
    ExpectStatsRecount(town, ("round " + std::to_string(round)).c_str());
    if (HasFailure()) return;
  }
  EXPECT_EQ(town->stats.deaths, deaths);
  EXPECT_GT(town->stats.childrenAdded, 0u);
}

TEST_F(TownTest, TheHighestBeliefTakesTheTown) {
  struct Case {
    const char* name;
    float belief[kPeoplePlayers];
    int32_t owner;
    int32_t expected;
  };
  const Case cases[] = {
      {"the owner leads", {2.0f, 1.0f, 0, 0, 0, 0, 0, 0}, 0, 0},
      {"a rival leads", {1.0f, 1.5f, 0, 0, 0, 0, 0, 0}, 0, 1},
      {"a tie goes to the higher number", {1.0f, 1.5f, 1.5f, 0, 0, 0, 0, 0}, 0, 2},
      {"nobody believes: the neutral player", {0, 0, 0, 0, 0, 0, 0, 0}, 0, kPeopleNeutralPlayer},
      {"the neutral belief leads", {0.5f, 0, 0, 0, 0, 0, 0, 1.0f}, 0, kPeopleNeutralPlayer},
      {"a neutral town won", {0, 0, 0, 0.25f, 0, 0, 0, 0.2f}, kPeopleNeutralPlayer, 3},
  };
  int32_t number = 1;
  for (const Case& c : cases) {
    Town* town = MakeTown(kHere, c.owner, number++);
    for (int32_t p = 0; p < kPeoplePlayers; ++p) town->SetPlayerBelief(p, c.belief[p]);
    town->UpdateBelief();
    EXPECT_EQ(town->OwnerNumber(), c.expected) << c.name;
    if (c.expected != c.owner && c.expected != kPeopleNeutralPlayer)
      EXPECT_FLOAT_EQ(town->GetBeliefIn(c.expected), c.belief[c.expected] * 1.1f) << c.name;
  }
}

// The takeover scenario: gains come in scaled; when player two passes the
// owner the town changes hands, and the old owner's other towns believe
// less in it.
TEST_F(TownTest, GainsComeInScaledAndATakeoverCostsTheOldOwner) {
  Town* town = MakeTown(kHere, 0, 1);
  Town* other = MakeTown(MapCoords::FromCell(200, 200), 0, 2);
  town->SetPlayerBelief(0, 1.0f);
  other->SetPlayerBelief(0, 1.0f);
  town->balanceBeliefScale = 2.0f;
  town->AddBelief(1, 0.25f);
  town->UpdateBelief();
  EXPECT_FLOAT_EQ(town->GetBeliefIn(1), 0.5f);
  EXPECT_EQ(town->OwnerNumber(), 0);
  town->AddBelief(1, 0.25f);
  town->UpdateBelief();  // 1.0 each: the tie goes to player two
  EXPECT_EQ(town->OwnerNumber(), 1);
  EXPECT_FLOAT_EQ(town->GetBeliefIn(1), 1.1f);
  EXPECT_FLOAT_EQ(other->GetBeliefIn(0), 0.9f);
  EXPECT_EQ(other->OwnerNumber(), 0);
  EXPECT_EQ(people_.TownsOf(1), std::vector<Town*>{town});
  EXPECT_EQ(people_.TownsOf(0), std::vector<Town*>{other});
  // The new owner's 1.1 ranks above the old owner's 0.9, so the next turn
  // keeps the town where it went.
  EXPECT_EQ(town->GetBeliefRank(1), 0);
  EXPECT_EQ(town->GetBeliefRank(0), 1);
  town->UpdateBelief();
  EXPECT_EQ(town->OwnerNumber(), 1);
}

// The last villager leaving starts a countdown of 50 of the town's turns;
// at its end the town is the neutral player's, unless someone moved in.
TEST_F(TownTest, AnEmptiedTownPassesToTheNeutralPlayerUnlessRepopulated) {
  for (int32_t back : {-1, 30}) {
    Town* town = MakeTown(kHere, 2, back < 0 ? 1 : 2);
    town->SetPlayerBelief(2, 1.0f);
    Villager* v = Make(kHere);
    town->AddVillager(v);
    town->ProcessTurn();
    town->RemoveVillager(v);
    EXPECT_EQ(town->emptyCountdown, Town::kEmptyTurns);
    for (int32_t turn = 1; turn <= 60; ++turn) {
      if (turn == back) town->AddVillager(Make(kHere));
      town->ProcessTurn();
      const int32_t expected = back < 0 && turn >= Town::kEmptyTurns ? kPeopleNeutralPlayer : 2;
      ASSERT_EQ(town->OwnerNumber(), expected) << "turn " << turn << (back < 0 ? " (left empty)" : " (repopulated)");
    }
  }
}

// Random joins, leaves, moves, worship walkers, building sites and workshops,
// repeated entries among them: the lists hold each thing once and the counts
// follow them.
TEST_F(TownTest, MembershipHoldsThroughRandomSequences) {
  Town* towns[2] = {MakeTown(kHere, 0, 1), MakeTown(MapCoords::FromCell(150, 100), 0, 2)};
  towns[1]->uninhabitable = 0;
  std::vector<Villager*> all;
  for (int32_t i = 0; i < 600; ++i) {
    const uint32_t op = GameRand(7, __FILE__, __LINE__);
    Town* t = towns[GameRand(2, __FILE__, __LINE__)];
    Villager* v = all.empty() ? nullptr : all[GameRand(static_cast<uint32_t>(all.size()), __FILE__, __LINE__)];
    if (op == 0 || v == nullptr) {
      all.push_back(Make(kHere));
      t->AddVillager(all.back());
    } else if (op == 1) {
      if (v->town != nullptr) v->town->RemoveVillager(v);
      t->AddVillager(v);
    } else if (op == 2 && v->town != nullptr) {
      v->town->RemoveVillager(v);
    } else if (op == 3) {
      t->AddWorshipWalker(v);
    } else if (op == 4) {
      t->RemoveWorshipWalker(v);
    } else if (op == 5) {
      t->AddBuildingSite(v);
    } else {
      t->AddWorkshop(v);
    }
    for (Town* town : towns) {
      const auto once = [](auto list) {
        std::sort(list.begin(), list.end());
        return std::adjacent_find(list.begin(), list.end()) == list.end();
      };
      ASSERT_TRUE(once(town->worshipWalkers)) << i;
      ASSERT_TRUE(once(town->buildingSites)) << i;
      ASSERT_TRUE(once(town->workshops)) << i;
      ASSERT_EQ(town->worshipWalkerCount, static_cast<int32_t>(town->worshipWalkers.size())) << i;
      ASSERT_EQ(town->stats.buildingSites, town->buildingSites.size()) << i;
      int32_t homeless = 0;
      for (Villager* h = town->GetHomelessHead(); h != nullptr; h = h->nextInList) {
        ASSERT_EQ(h->town, town) << i;
        ++homeless;
      }
      ASSERT_EQ(homeless, town->HomelessCount()) << i;
      ASSERT_EQ(town->Population(), static_cast<int32_t>(town->Villagers().size())) << i;
      ASSERT_EQ(homeless, town->Population()) << i;  // no homes are built: everyone is homeless
    }
  }
}

// A built abode joining counts its places and kind, its leaving uncounts
// them; the extent and radius follow the buildings.
TEST_F(TownTest, BuildingsCountTheirPlacesAndSpanTheTown) {
  Town* town = MakeTown(kHere, 0);
  GAbodeInfo* hut = &AbodeInfoTable()[17];  // the second tribe's second kind
  hut->own.SetI32(64, 4);  // adults
  hut->own.SetI32(88, 2);  // children
  Abode* a = CreateAbode(MapCoords::FromCell(100, 100), hut, town, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0);
  Abode* b = CreateAbode(MapCoords::FromCell(104, 100), hut, town, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(town->buildings.size(), 2u);
  EXPECT_EQ(town->stats.abodesWithRoom, 2u);
  EXPECT_EQ(town->stats.adultCapacity, 8u);
  EXPECT_EQ(town->stats.freePlaces, 12u);
  EXPECT_EQ(town->stats.abodesByType[1], 2u);
  // Half the larger side: 40 units apart, each widened by its radius.
  EXPECT_NEAR(static_cast<float>(town->GetRadius()), (40.0f + 2.0f * b->GetRadius()) / 2.0f, 1.0f);
  b->Remove(false);
  EXPECT_EQ(town->buildings.size(), 1u);
  EXPECT_EQ(town->stats.abodesWithRoom, 1u);
  EXPECT_EQ(town->stats.freeChildPlaces, 2u);
  EXPECT_EQ(town->stats.abodesSinceOwnerChange, 2u);  // counts joins only
  town->ChangeOwner(1);
  EXPECT_EQ(town->stats.abodesSinceOwnerChange, 0u);
  EXPECT_EQ(town->stats.abodesWithRoom, 1u);
}

TEST_F(TownTest, AnUninhabitableTownTakesNobody) {
  Town* town = MakeTown(kHere, 0);
  town->uninhabitable = 1;
  Villager* v = Make(kHere);
  EXPECT_EQ(town->AddVillager(v), 0);
  EXPECT_EQ(v->town, nullptr);
  EXPECT_EQ(town->Population(), 0);
}

// ---- the saved record ----

// An impressive event credited to nobody counts for the neutral player:
// the first earns the first-impression bonus, each one leaves a tenth less
// novelty for the next, the impressions fade by 0.999 a turn and the
// novelty comes back once they are all but gone; no positive amount, no
// event.
TEST_F(TownTest, ImpressiveEventsWearTheNoveltyDownAndFade) {
  Town* town = MakeTown(kHere, 3);
  const float bonus = TownInfoTable()[0].FirstImpressionBonus();
  const EffectValues show(kEffectBelief, 0.0f, nullptr, 0.0f, nullptr);
  data_->gameTurn = 40;
  town->Impress(show, 1.0f);
  EXPECT_FLOAT_EQ(town->GetImpression(kPeopleNeutralPlayer), 1.0f + bonus) << "the first impression's bonus";
  EXPECT_FLOAT_EQ(town->GetImpressionNovelty(kPeopleNeutralPlayer), 0.9f);
  EXPECT_FLOAT_EQ(town->GetImpressionNovelty(3), 1.0f) << "the owner's novelty is its own";
  EXPECT_EQ(town->LastImpressingPlayer(), kPeopleNeutralPlayer);
  EXPECT_EQ(town->LastImpressionTurn(), 40);
  town->Impress(show, 1.0f);
  EXPECT_FLOAT_EQ(town->GetImpression(kPeopleNeutralPlayer), 1.0f + bonus + 0.9f) << "no second bonus";
  EXPECT_FLOAT_EQ(town->GetImpressionNovelty(kPeopleNeutralPlayer), 0.81f);

  const float before = town->GetImpression(kPeopleNeutralPlayer);
  data_->gameTurn = 41;
  for (const float amount : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) town->Impress(show, amount);
  EXPECT_EQ(town->GetImpression(kPeopleNeutralPlayer), before);
  EXPECT_FLOAT_EQ(town->GetImpressionNovelty(kPeopleNeutralPlayer), 0.81f);
  EXPECT_EQ(town->LastImpressionTurn(), 40) << "no event";

  town->UpdateImpressions();
  EXPECT_FLOAT_EQ(town->GetImpression(kPeopleNeutralPlayer), before * 0.999f);
  EXPECT_FLOAT_EQ(town->GetImpressionNovelty(kPeopleNeutralPlayer), 0.81f) << "not while the impressions last";
  int32_t turns = 1;
  while (town->GetImpression(kPeopleNeutralPlayer) >= 0.1f && turns < 10000) {
    town->UpdateImpressions();
    ++turns;
  }
  EXPECT_GT(turns, 2000) << "an impression lasts";
  EXPECT_LT(turns, 10000);
  EXPECT_FLOAT_EQ(town->GetImpressionNovelty(kPeopleNeutralPlayer), 0.81f * 1.001f * 1.001f)
      << "the turn they are all but gone";
  for (int32_t k = 0; k < 200; ++k) town->UpdateImpressions();
  EXPECT_EQ(town->GetImpressionNovelty(kPeopleNeutralPlayer), 1.0f) << "fresh again, and no more";
}

namespace {

class TownSaveTest : public TownTest {
 protected:
  void SetUp() override {
    TownTest::SetUp();
    RegisterInfo(&VillagerInfoTable()[kFarmer]);
    RegisterInfo(PrayerSiteInfoTable());  // the desire flags' record
    RegisterInfo(&TownInfoTable()[0]);
    RegisterWorldSaveClasses();
  }
  void TearDown() override {
    ClearInfoRegistry();
    TownTest::TearDown();
  }
  std::string Path(const char* name) const { return (tmp_.Path() / name).string(); }
  std::string Save(Town* t, const char* name) {
    {
      GameOSFile file;
      EXPECT_EQ(file.Open(Path(name).c_str(), 0), TW_OK);
      GameOSFile::BeginSave();
      // As a game writes it: the town by reference, so its villagers name it back.
      file.WriteThingRef(t);
      EXPECT_NE(GameOSFile::writeOk, 0);
      file.Close();
    }
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  Town* Load(const char* name, std::string* error) {
    GameOSFile file;
    EXPECT_EQ(file.Open(Path(name).c_str(), 2), TW_OK);
    GameOSFile::BeginLoad();
    auto* t = dynamic_cast<Town*>(file.ReadThingRef());
    *error = file.LastError();
    if (t == nullptr || GameOSFile::readOk == 0) return nullptr;
    for (GameThing* thing : file.loaded) thing->AfterLoad();
    t->AfterLoad();
    return t;
  }
  testsupport::TempDir tmp_{"veldmark-towns"};
};

}  // namespace

TEST_F(TownSaveTest, ATownSavesLoadsAndSavesAlike) {
  Town* town = MakeTown(kHere, 3, 7);
  town->SetPlayerBelief(3, 1.25f);
  town->SetPlayerBelief(5, 0.5f);
  town->SetBeliefCap(5, 4.0f);
  town->AddBelief(2, 0.125f);
  town->AddSpell(4);
  town->AddSpell(19);
  town->balanceBeliefScale = 1.5f;
  town->neutralBelief = 0.25f;
  town->worshipLevel = 0.5f;
  town->emptyCountdown = 12;
  town->StampPlayerEvent(3, 1);
  town->desires.SetBoost(kDesireAbodes, 0.75f);
  town->Impress(EffectValues(kEffectBelief, 0.0f, nullptr, 0.0f, nullptr), 0.5f);
  for (int i = 0; i < 3; ++i) {
    Villager* v = Make(MapCoords::FromCell(100 + i, 100), i == 0 ? 6u : 30u);
    v->SetStateByte(0, 24);  // a state with data: its load draws nothing
    v->AddFood(i + 1);
    town->AddVillager(v);
  }
  town->AddWorshipWalker(town->GetHomelessHead());
  Villager* dead = Make(kHere);
  town->AddVillager(dead);
  dead->Die(kDeathDrowned, nullptr, 0.0f, false);
  town->ProcessTurn();
  for (Villager* v : AllVillagers()) v->UpdateCarryLook();
  // Its attitude to a creature it met (a villager stands in for the creature).
  Town::CreatureRecord* met = town->GetCreatureRecord(dead);
  met->attitude = Town::kAttitudeFear;
  met->changedTurn = 77;
  met->resetTurn = 55;

  const std::string first = Save(town, "town.sav");
  std::string error;
  Town* loaded = Load("town.sav", &error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(loaded->number, 7);
  EXPECT_EQ(loaded->OwnerNumber(), 3);
  EXPECT_FLOAT_EQ(loaded->GetBeliefIn(5), 0.5f);
  EXPECT_TRUE(loaded->IsSpellOffered(19));
  EXPECT_EQ(loaded->Population(), town->Population());
  EXPECT_EQ(loaded->HomelessCount(), town->HomelessCount());
  EXPECT_EQ(loaded->stats.deathsByReason[kDeathDrowned], 1u);
  EXPECT_FLOAT_EQ(loaded->desires.boost[kDesireAbodes], 0.75f);
  EXPECT_EQ(loaded->desires.GetEntryByTotal(0).index, kDesireAbodes);
  EXPECT_EQ(loaded->desires.GetWorkPressure(), town->desires.GetWorkPressure());
  ASSERT_EQ(loaded->creatureRecords.size(), 1u);
  EXPECT_NE(loaded->creatureRecords[0].creature, nullptr);
  EXPECT_EQ(loaded->creatureRecords[0].attitude, Town::kAttitudeFear);
  EXPECT_EQ(loaded->creatureRecords[0].changedTurn, 77);
  EXPECT_EQ(loaded->creatureRecords[0].resetTurn, 55);
  EXPECT_EQ(loaded->LastImpressingPlayer(), kPeopleNeutralPlayer);
  EXPECT_FLOAT_EQ(loaded->GetImpression(kPeopleNeutralPlayer), town->GetImpression(kPeopleNeutralPlayer));
  const std::string second = Save(loaded, "again.sav");
  std::size_t differs = 0;
  while (differs < first.size() && differs < second.size() && first[differs] == second[differs]) ++differs;
  EXPECT_EQ(second, first) << "the bytes differ from byte " << differs;
}

// A count the record fixes (two piles, seventeen desire flags, 8 x 2 player
// stamps) that a file changes refuses the town.
TEST_F(TownSaveTest, AWrongFixedCountRefusesTheTown) {
  Town* town = MakeTown(kHere, 0, 1);
  const std::string bytes = Save(town, "town.sav");
  // The player stamps' row and column counts: 8 then 2.
  const std::string stamps("\x08\x00\x00\x00\x02\x00\x00\x00", 8);
  const std::size_t at = bytes.rfind(stamps);
  ASSERT_NE(at, std::string::npos);
  std::string bad = bytes;
  bad[at] = 9;
  {
    std::ofstream out(Path("bad.sav"), std::ios::binary);
    out.write(bad.data(), static_cast<std::streamsize>(bad.size()));
  }
  std::string error;
  EXPECT_EQ(Load("bad.sav", &error), nullptr);
  EXPECT_NE(error.find("player stamps are 9 x 2"), std::string::npos) << error;
}

// An attitude to a creature outside 0..4 refuses the town.
TEST_F(TownSaveTest, AnAttitudeOutOfRangeRefusesTheTown) {
  Town* town = MakeTown(kHere, 0, 1);
  Villager* met = Make(kHere);
  town->AddVillager(met);
  Town::CreatureRecord* r = town->GetCreatureRecord(met);
  r->attitude = Town::kAttitudeRespect;
  r->changedTurn = 0x1234567;
  r->resetTurn = 0x7654321;
  const std::string bytes = Save(town, "town.sav");
  const std::string fields("\x04\x00\x00\x00\x67\x45\x23\x01\x21\x43\x65\x07", 12);
  const std::size_t at = bytes.find(fields);
  ASSERT_NE(at, std::string::npos);
  std::string bad = bytes;
  bad[at] = 5;
  {
    std::ofstream out(Path("bad.sav"), std::ios::binary);
    out.write(bad.data(), static_cast<std::streamsize>(bad.size()));
  }
  std::string error;
  EXPECT_EQ(Load("bad.sav", &error), nullptr);
  EXPECT_NE(error.find("attitude 5 to a creature"), std::string::npos) << error;
}

// A last impressing player outside the players refuses the town.
TEST_F(TownSaveTest, AnImpressingPlayerOutOfRangeRefusesTheTown) {
  Town* town = MakeTown(kHere, 0, 1);
  data_->gameTurn = 0x1234567;
  town->Impress(EffectValues(kEffectBelief, 0.0f, nullptr, 0.0f, nullptr), 1.0f);
  const std::string bytes = Save(town, "town.sav");
  const std::string fields("\x07\x00\x00\x00\x67\x45\x23\x01", 8);
  const std::size_t at = bytes.find(fields);
  ASSERT_NE(at, std::string::npos);
  std::string bad = bytes;
  bad[at] = 9;
  {
    std::ofstream out(Path("bad.sav"), std::ios::binary);
    out.write(bad.data(), static_cast<std::streamsize>(bad.size()));
  }
  std::string error;
  EXPECT_EQ(Load("bad.sav", &error), nullptr);
  EXPECT_NE(error.find("last impressing player 9"), std::string::npos) << error;
}

namespace {

// Seeds 0..7 hold main spells 1..8; seed 0 also holds power-ups 20, 21, 22.
class TownCentreTest : public TownSaveTest {
 protected:
  void SetUp() override {
    TownSaveTest::SetUp();
    for (int32_t k = 0; k < 8; ++k) SpellSeedInfoTable()[k].own.SetI32(36, k + 1);
    for (int32_t n = 0; n < 3; ++n) SpellSeedInfoTable()[0].own.SetI32(40 + 4 * n, 20 + n);
    AbodeInfoTable()[0].own.SetI32(0, kAbodeKindTownCentre);
    RegisterInfo(&AbodeInfoTable()[0]);
    RegisterInfo(SpellIconInfoTable());
  }
  void TearDown() override {
    for (int32_t k = 0; k < 8; ++k)
      for (int32_t at = 36; at <= 48; at += 4) SpellSeedInfoTable()[k].own.SetI32(at, 0);
    AbodeInfoTable()[0].own.SetI32(0, 0);
    TownSaveTest::TearDown();
  }
  TownCentre* MakeCentre(Town* town, const MapCoords& at) {
    auto* c = dynamic_cast<TownCentre*>(CreateAbode(at, &AbodeInfoTable()[0], town, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0));
    EXPECT_NE(c, nullptr);
    return c;
  }
};

}  // namespace

TEST_F(TownCentreTest, TheCentreShowsItsTownsSpellsAtSixPlacesWithTheirPowerUps) {
  Town* town = MakeTown(kHere, 0);
  TownCentre* centre = MakeCentre(town, kHere);
  ASSERT_NE(centre, nullptr);
  EXPECT_EQ(town->centre, centre) << "the first centre to join is the town's";
  town->AddSpell(1);
  ASSERT_EQ(centre->CountSpellIcons(), 1);
  TownCentreSpellIcon* first = centre->IconOfSeed(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetIconPlace(), 0);
  EXPECT_EQ(first->town, town);
  EXPECT_EQ(town->spellIcons.size(), 1u);
  // A power-up of the seed sets its flag on the same icon.
  town->AddSpell(21);
  EXPECT_EQ(centre->CountSpellIcons(), 1);
  EXPECT_EQ(first->ShownPowerUp(), 1);
  // A second icon of a kind is refused and changes nothing.
  EXPECT_EQ(centre->AddSpellIcon(0), 0);
  EXPECT_EQ(centre->CountSpellIcons(), 1);
  for (int32_t spell = 2; spell <= 6; ++spell) town->AddSpell(spell);
  EXPECT_EQ(centre->CountSpellIcons(), 6);
  EXPECT_EQ(centre->IconOfSeed(5)->GetIconPlace(), 5);
  // A seventh kind finds no place.
  EXPECT_EQ(centre->AddSpellIcon(6), 0);
  town->AddSpell(7);
  EXPECT_EQ(centre->CountSpellIcons(), 6);
  // An icon not at the centre answers place 0, as place 0 does.
  TownCentreSpellIcon* stray =
      TownCentreSpellIcon::Create(MapCoords::FromCell(90, 90), SpellIconInfoTable(), 0.0f, 7, nullptr, 1.0f);
  ASSERT_NE(stray, nullptr);
  EXPECT_EQ(centre->GetIconPlace(stray), 0);
  stray->Remove(false);
  // Losing the power-up clears its flag; losing the main spell takes the icon.
  town->RemoveSpell(21);
  EXPECT_EQ(first->ShownPowerUp(), -1);
  town->RemoveSpell(1);
  EXPECT_EQ(centre->IconOfSeed(0), nullptr);
  EXPECT_EQ(centre->CountSpellIcons(), 5);
  EXPECT_EQ(town->spellIcons.size(), 5u);
}

TEST_F(TownCentreTest, RemovingTheActiveCentreHandsTheTownToItsNextCentreAndDropsItsIcons) {
  Town* town = MakeTown(kHere, 0);
  TownCentre* first = MakeCentre(town, kHere);
  TownCentre* second = MakeCentre(town, MapCoords::FromCell(110, 100));
  ASSERT_EQ(town->centre, first);
  town->AddSpell(2);
  town->AddSpell(3);
  ASSERT_EQ(first->CountSpellIcons(), 2);
  first->Remove(false);
  EXPECT_EQ(town->centre, second);
  EXPECT_EQ(first->CountSpellIcons(), 0);
  EXPECT_TRUE(town->spellIcons.empty()) << "the first centre's icons went with it";
}

TEST_F(TownCentreTest, ACentreWithItsIconsSavesLoadsAndSavesAlike) {
  Town* town = MakeTown(kHere, 2, 4);
  TownCentre* centre = MakeCentre(town, kHere);
  town->AddSpell(1);
  town->AddSpell(22);
  town->AddSpell(4);
  ASSERT_EQ(centre->CountSpellIcons(), 2);
  const std::string first = Save(town, "centre.sav");
  std::string error;
  Town* loaded = Load("centre.sav", &error);
  ASSERT_NE(loaded, nullptr) << error;
  auto* again = dynamic_cast<TownCentre*>(loaded->centre);
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->CountSpellIcons(), 2);
  EXPECT_EQ(again->IconOfSeed(0)->ShownPowerUp(), 2);
  EXPECT_EQ(again->IconOfSeed(3)->GetIconPlace(), 1);
  EXPECT_EQ(again->IconOfSeed(3)->town, loaded);
  EXPECT_EQ(loaded->spellIcons.size(), 2u);
  const std::string second = Save(loaded, "again.sav");
  std::size_t differs = 0;
  while (differs < first.size() && differs < second.size() && first[differs] == second[differs]) ++differs;
  EXPECT_EQ(second, first) << "the bytes differ from byte " << differs;
  // A power-up flag that is neither 0 nor 1 refuses the file.
  const std::string flags("\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00", 16);
  const std::size_t at = first.find(flags);
  ASSERT_NE(at, std::string::npos);
  std::string bad = first;
  bad[at + 12] = 7;
  {
    std::ofstream out(Path("bad.sav"), std::ios::binary);
    out.write(bad.data(), static_cast<std::streamsize>(bad.size()));
  }
  EXPECT_EQ(Load("bad.sav", &error), nullptr);
  EXPECT_NE(error.find("power-up flag"), std::string::npos) << error;
}

// Players' statistics: extremes, the series halving when full, the order of
// elimination, the town totals, the snapshot (its dropped partial samples
// and spell sums) and the online report's text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "tests/support/game_context.h"
#include "game/core/kernel/gdata.h"
#include "game/player/gamestats.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "tests/support/game_heap.h"

namespace {

// The tests move time by hand: GameTurn reads the same data that SetUp binds as the game data, so
// changing data.gameTurn changes both views of the turn together.
class StatsWorld : public PlayerWorld {
 public:
  int32_t GameTurn() override { return data.gameTurn; }
  bool WorldPaused() override { return false; }
  GCommandPacket* CommandPacket() override { return nullptr; }
  GPlayer* PlayerRecord(int32_t number) override { return number >= 0 && number < 8 ? &players[number] : nullptr; }
  GPlayer players[8];
  GData data;
};

// Two towns for player 0; a creature for player 1; a session of two slots.
class StatsNeighbours : public TownsStandIn, public CreatureStandIn, public NoFrontEnd {
 public:
  // The count rises before the player is checked, so a walk that finds no towns is counted too.
  // The two parts are kept unequal so that their sums tell whether both were added: abodes 3 + 2,
  // civic 1 + 4.
  void ForEachTownOf(const GPlayer* player, void (*add)(const StatTownPart&, void*), void* context) override {
    ++townWalks;
    if (player == nullptr || player->number != 0) return;
    StatTownPart a;
    a.population[0] = 5;
    a.population[1] = 2;
    a.males = 4;
    a.females = 3;
    a.abodes = 3;
    a.civic = 1;
    a.wonders = 1;
    StatTownPart b;
    b.abodes = 2;
    b.civic = 4;
    add(a, context);
    add(b, context);
  }
  // Only player 1 has a creature; for the others, and for a null player, the values go back as
  // constructed. The size 3.0 and alignment 0.5 are what the snapshot test measures change
  // against.
  StatCreatureValues CreatureOf(const GPlayer* player) override {
    StatCreatureValues c;
    if (player != nullptr && player->number == 1) {
      c.exists = true;
      c.size = 3.0f;
      c.alignment = 0.5f;
    }
    return c;
  }
  bool HasNetworkSession() override { return session; }
  // Ids depend on the slot, so each player's block in the report can be told apart: slot 0 gives
  // 100 and 200, slot 1 gives 101 and 201. The two members have different clans, 7 and 9, and the
  // report is expected to name the 9. The last two places stay 0 and are printed as such.
  void SessionSlotMembers(int32_t slot, int32_t userIds[4], int32_t clanIds[4]) override {
    for (int i = 0; i < 4; ++i) userIds[i] = clanIds[i] = 0;
    userIds[0] = 100 + slot;
    clanIds[0] = 7;
    userIds[1] = 200 + slot;
    clanIds[1] = 9;
  }
  bool session = false;
  int townWalks = 0;
};

class GameStatsTest : public testsupport::GameHeapTest {
  // What the code under test asks of the game's subsystems: their stand-ins.
  testsupport::ScopedGameContext gameContext_;

 protected:
  void SetUp() override {
    world_ = std::make_unique<StatsWorld>();
    for (int32_t i = 0; i < 8; ++i) world_->players[i].number = i;
    world_->data.gameTurn = 1;
    BindGameData(&world_->data);
    SetPlayerWorld(world_.get());
    neighboursInstalled_.emplace(&neighbours_);
  }
  // The bound pointers are cleared before world_ is freed, or they would dangle into the next
  // test. DeleteOwned runs while the player records still exist.
  void TearDown() override {
    neighboursInstalled_.reset();
    SetPlayerWorld(nullptr);
    BindGameData(nullptr);
    for (GPlayer& p : world_->players) p.DeleteOwned();
    world_.reset();
  }
  GPlayer& P(int32_t i) { return world_->players[i]; }
  std::unique_ptr<StatsWorld> world_;
  StatsNeighbours neighbours_;
  std::optional<testsupport::Providers<TownSystem, CreatureSystem, FrontEnd>> neighboursInstalled_;
};

TEST_F(GameStatsTest, ExtremesStartFromTheFirstSample) {
  P(0).Setup(kPlayerHuman, 0, "A");
  GameStats* s = P(0).GetGameStats();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetPlayer(), &P(0));
  // The population is the sum of both arguments: 3 + 1 = 4 is the smallest and 9 + 1 = 10 the
  // largest. A minimum that began at 0 would never reach 4.
  for (uint32_t n : {3u, 5u, 9u}) s->RecordPopulation(n, 1);
  EXPECT_EQ(s->minPopulation, 4u);
  EXPECT_EQ(s->maxPopulation, 10u);
  EXPECT_EQ(s->minFemales, 1u);
  s->RecordTotalBelief(2.0f);
  s->RecordTotalBelief(-1.0f);
  EXPECT_EQ(s->maxBelief, 2.0f);
  EXPECT_EQ(s->minBelief, -1.0f);
}

TEST_F(GameStatsTest, CountersOnlyForTheirTypes) {
  GameStats s;
  // Types 1 to 8 fill the eight counters once each; 9 and 10 must leave them unchanged.
  for (int32_t t : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) s.RecordDisciple(t);
  const uint32_t disciples[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(std::memcmp(s.disciples, disciples, sizeof disciples), 0);
  // Seven casts leave three counts, in places 0, 34 and 35. The sum over the whole array shows
  // that the other four casts did not land in some other place.
  for (int32_t t : {0, 1, 35, 36, 40, 41, 42}) s.RecordSpellCast(t);
  EXPECT_EQ(s.spells[0], 1u);
  EXPECT_EQ(s.spells[34], 1u);
  EXPECT_EQ(s.spells[35], 1u);
  uint32_t sum = 0;
  for (uint32_t v : s.spells) sum += v;
  EXPECT_EQ(sum, 3u);
}

TEST_F(GameStatsTest, TheFiveHundredthSampleHalvesTheSeries) {
  StatSeries series;
  series.Init();
  // Sample k (of 50 turns) holds the value k.
  for (int32_t k = 0; k < 499; ++k)
    for (int t = 0; t < 50; ++t) series.Add(static_cast<float>(k));
  EXPECT_EQ(series.writePosition, 499);
  // The 500th sample fills the series, and neighbouring pairs are averaged into 250 samples: the
  // first is (0 + 1) / 2 = 0.5, the last (498 + 499) / 2 = 498.5. The window doubles from 50 to
  // 100 turns, and the freed half is zeroed.
  for (int t = 0; t < 50; ++t) series.Add(499.0f);
  EXPECT_EQ(series.writePosition, 250);
  EXPECT_EQ(series.window, 100);
  EXPECT_NEAR(series.samples[0], 0.5f, 1e-3f);
  EXPECT_NEAR(series.samples[249], 498.5f, 0.05f);
  EXPECT_EQ(series.samples[250], 0.0f);
  EXPECT_EQ(series.samples[499], 0.0f);
  // Later samples each cover 100 turns.
  for (int t = 0; t < 99; ++t) series.Add(1.0f);
  EXPECT_EQ(series.writePosition, 250);
  series.Add(1.0f);
  EXPECT_EQ(series.writePosition, 251);
  EXPECT_NEAR(series.samples[250], 1.0f, 1e-4f);

  uint8_t bytes[kStatsSeriesBytes];
  series.ToBytes(bytes);
  StatSeries back;
  ASSERT_TRUE(back.FromBytes(bytes));
  EXPECT_EQ(std::memcmp(back.samples, series.samples, sizeof series.samples), 0);
  EXPECT_EQ(back.window, 100);
  // A damaged block: the position past the end, a window of 0.
  bytes[2004] = 0xF4;
  bytes[2005] = 0x01;
  EXPECT_FALSE(back.FromBytes(bytes));
  // The block is written afresh, so that the second refusal comes from the zero window alone and
  // not from the damaged position.
  series.ToBytes(bytes);
  bytes[2008] = bytes[2009] = 0;
  EXPECT_FALSE(back.FromBytes(bytes));
}

TEST_F(GameStatsTest, EliminationOrder) {
  struct Case {
    const char* what;
    int32_t types[3];  // players 0..2 (0: unused)
    uint32_t leaving;
    // Places count up from the first player out, so 1 is the loser and the last one standing has
    // the highest. In the three-human case both survivors are credited with a god defeated, though
    // neither has a place yet.
    uint32_t positions[3];
    uint32_t gods[3];
  };
  const Case cases[] = {
      {"two humans: the loser first, the winner second", {kPlayerHuman, kPlayerHuman, 0}, 0, {1, 2, 0}, {0, 1, 0}},
      {"a human who leaves", {kPlayerHuman, kPlayerHuman, 0}, 1, {1, 2, 0}, {0, 1, 0}},
      {"a computer survivor is never placed", {kPlayerHuman, kPlayerComputer, 0}, 0, {1, 0, 0}, {0, 0, 0}},
      {"a computer that loses is never placed", {kPlayerComputer, kPlayerHuman, kPlayerHuman}, 0, {0, 0, 0}, {0, 0, 0}},
      {"three humans: no survivor yet", {kPlayerHuman, kPlayerHuman, kPlayerHuman}, 0, {1, 0, 0}, {0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t i = 0; i < 3; ++i) {
      P(i).DeleteOwned();
      P(i).Clear();
      P(i).number = i;
      if (c.types[i] != 0) P(i).Setup(c.types[i], i, "P");
    }
    GameStats::ResetAll();
    P(0).defeated = 1;
    GameStats::RecordDefeat(&P(0), c.leaving);
    for (int32_t i = 0; i < 3; ++i) {
      // An unused player was never set up in this case, so its statistics are not asked for.
      if (c.types[i] == 0) continue;
      EXPECT_EQ(P(i).GetGameStats()->position, c.positions[i]) << i;
      EXPECT_EQ(P(i).GetGameStats()->godsDefeated, c.gods[i]) << i;
    }
    EXPECT_EQ(P(0).GetGameStats()->leaving, c.types[0] == kPlayerHuman ? c.leaving : 0u);
  }
}

TEST_F(GameStatsTest, TownTotalsAreCachedForTheTurn) {
  P(0).Setup(kPlayerHuman, 0, "A");
  GameStats* s = P(0).GetGameStats();
  const StatTownTotals& t = s->TownTotals();
  EXPECT_EQ(t.towns, 2u);
  EXPECT_EQ(t.population, 7u);
  EXPECT_EQ(t.abodes, 5u);
  EXPECT_EQ(t.civic, 5u);
  // Buildings are abodes plus civic, 5 + 5; the wonder is counted apart, or this would be 11.
  EXPECT_EQ(s->GetTotalBuildings(), 10u);
  EXPECT_EQ(s->GetTotalWonders(), 1u);
  // The walks so far are taken as the base, so the test does not depend on how many the calls
  // above needed. A second call in the same turn adds none, and one turn later exactly one is
  // added.
  const int walks = neighbours_.townWalks;
  s->TownTotals();
  EXPECT_EQ(neighbours_.townWalks, walks);
  ++world_->data.gameTurn;
  s->TownTotals();
  EXPECT_EQ(neighbours_.townWalks, walks + 1);
}

TEST_F(GameStatsTest, SnapshotDropsThePartialSampleAndSumsSpells) {
  P(0).Setup(kPlayerHuman, 0, "A");
  P(1).Setup(kPlayerComputer, 1, "B");
  P(7).Setup(kPlayerNeutral, 7, "N");
  GameStats* s = P(0).GetGameStats();
  // 75 turns are one full sample of 50 and 25 turns of the next. The snapshot leaves out the
  // unfinished one and also clears it in the live series, as the check on samples[1] of the series
  // shows.
  for (int t = 0; t < 75; ++t) s->populationSeries.Add(10.0f);  // one sample and a half
  for (int32_t type : {1, 9, 16, 25, 10, 24, 26, 41, 36}) s->RecordSpellCast(type);
  const GameStatsSnapshot* snap = GameStats::TakeSnapshot();
  // Three players were set up, but the neutral one has no record in the snapshot.
  EXPECT_EQ(snap->playerCount, 2);
  const GameStatsPlayerRecord& r = snap->players[0];
  EXPECT_EQ(r.populationCount, 1u);
  EXPECT_NEAR(r.populationSamples[0], 10.0f, 1e-4f);
  EXPECT_EQ(r.populationSamples[1], 0.0f);
  EXPECT_EQ(s->populationSeries.samples[1], 0.0f);
  EXPECT_EQ(r.aggressiveSpells, 4u);
  EXPECT_EQ(r.niceSpells, 2u);
  EXPECT_EQ(r.creatureSpells, 2u);
  EXPECT_EQ(r.buildings, r.abodes + r.civic);
  EXPECT_EQ(r.colour >> 24, 0xFFu);
  // A creature whose start size was never recorded has grown by 0.
  EXPECT_EQ(snap->players[1].creatureGrowth, 0.0f);
  // The creature's alignment at the start was taken when the player began.
  EXPECT_EQ(snap->players[1].creatureAlignmentChange, 0.0f);
  // Growth is relative to the start size, (3.0 - 2.0) / 2.0 = 0.5, while the alignment change is a
  // plain difference, 0.5 - 0.25 = 0.25.
  P(1).GetGameStats()->creatureStartSize = 2.0f;
  P(1).GetGameStats()->creatureStartAlignment = 0.25f;
  EXPECT_FLOAT_EQ(GameStats::TakeSnapshot()->players[1].creatureGrowth, 0.5f);
  EXPECT_FLOAT_EQ(GameStats::TakeSnapshot()->players[1].creatureAlignmentChange, 0.25f);
  EXPECT_EQ(GameStats::TakeSnapshot()->totals[6], static_cast<uint32_t>(kStatsFormatNumber));
}

TEST_F(GameStatsTest, TheReportWithAndWithoutASession) {
  P(0).Setup(kPlayerHuman, 0, "A");
  P(1).Setup(kPlayerHuman, 1, "B");
  {
    // The caller owns the returned text, and the array form of unique_ptr releases it with
    // delete[]. Without a session the text has its header and end mark but no player blocks.
    std::unique_ptr<char[]> text(GameStats::SnapshotAndReport());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text.get(), "!!STATSCALC:MAPNAME_NULL:VERSION_0_0_0:EOQ");
  }
  neighbours_.session = true;
  P(1).defeated = 1;
  GameStats::RecordDefeat(&P(1), 1);
  // 1234 turns are reported further down as TimePlayed=123, a tenth with the fraction dropped.
  world_->data.gameTurn = 1234;
  std::unique_ptr<char[]> text(GameStats::SnapshotAndReport());
  const std::string report = text.get();
  // rfind with position 0 can match only at the very start, so this checks a prefix. Player 0
  // outlasted player 1 and so has position 2.
  EXPECT_EQ(report.rfind("!!STATSCALC:MAPNAME_NULL:VERSION_0_0_0:CLAN_9:USERS_100_200_0_0:POSITION_2:LOHOA_0:DATA:"
                         "TotalBirths=0;",
                         0),
            0u)
      << report;
  EXPECT_NE(report.find("CLAN_9:USERS_101_201_0_0:POSITION_1:LOHOA_1:DATA:"), std::string::npos);
  // Floats with two decimals; a belief minimum never lowered prints as 0.00.
  EXPECT_NE(report.find("AverageSatisfactionOfVillagers=0.00;"), std::string::npos);
  EXPECT_NE(report.find("MinTotalBelief=0.00;"), std::string::npos);
  EXPECT_NE(report.find("NumCreatureAngryCast=0;NumCreatureItchyCast=0;TotalChantsUsed=0.00;"), std::string::npos);
  EXPECT_NE(report.find("CreatureNumMushroomsEaten=0;TimePlayed=123;EODP:"), std::string::npos);
  // The end mark checked here is eight characters long, which is why 8 is taken from the size; the
  // two must change together.
  EXPECT_EQ(report.substr(report.size() - 8), "EODP:EOQ");
}

}  // namespace

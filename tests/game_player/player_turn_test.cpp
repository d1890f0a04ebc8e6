// The players' turn: defeat and its announcement, influence measures, the
// statistics histories, the multipliers and the alignment kept in the profile.
#include <map>
#include <string>
#include <vector>

#include "tests/support/game_context.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/player/gamestats.h"
#include "game/player/influencering.h"
#include "game/player/playerchat.h"
#include "tests/game_player/hand_fixture.h"

namespace {

class Neighbours : public TempleStandIn, public TownsStandIn, public CreatureStandIn, public ComputerPlayerStandIn, public NoFrontEnd, public NoHelp {
 public:
  bool HasTemple(const GPlayer& p) override { return withTemple[p.number]; }
  float CitadelInfluence(GPlayer* p, const MapCoords& at) override {
    return citadelInfluence < 0.0f ? TempleStandIn::CitadelInfluence(p, at) : citadelInfluence;
  }
  bool TempleInfluence(const GPlayer& p, InfluenceSource* out) override {
    if (templeRadius[p.number] <= 0.0f) return false;
    out->radius = templeRadius[p.number];
    out->position = templeAt[p.number];
    return true;
  }
  int32_t TownCount(const GPlayer& p) override { return static_cast<int32_t>(towns[p.number].size()); }
  bool TownInfluence(const GPlayer& p, int32_t t, InfluenceSource* out) override {
    out->radius = towns[p.number][static_cast<size_t>(t)];
    if (static_cast<size_t>(t) < townAt[p.number].size()) out->position = townAt[p.number][static_cast<size_t>(t)];
    return true;
  }
  void TownVillagers(const GPlayer&, int32_t, int32_t* first, int32_t* second) override {
    *first = 3;
    *second = 2;
  }
  float OwnedThingsInfluence(const GPlayer& p) override { return things[p.number]; }
  void RemoveCreature(GPlayer& p) override { removed.push_back(p.number); }
  void SwitchOffComputerPlayer(GPlayer& p) override { switchedOff.push_back(p.number); }
  void ShowPlayerDefeatedMessage(const GPlayer& p) override { messages.push_back(p.number); }
  void ShowEndGameBox(const EndGameBoxFields& f) override { boxes.push_back(f); }
  void PopSetupBox() override { ++pops; }
  void CreatureHearsChat(GPlayer& p, const char16_t*, int32_t, const char16_t*, int32_t flags) override {
    heard.push_back(p.number * 10 + flags);
  }
  void SpeakMultiplayerPhrase(int32_t text) override { spoken.push_back(text); }
  bool ReadProfileDouble(const char* name, double* value) override {
    auto it = profile.find(name);
    if (it == profile.end()) return false;
    *value = it->second;
    return true;
  }
  void WriteProfileDouble(const char* name, double value) override {
    profile[name] = value;
    ++writes;
  }

  bool withTemple[8] = {true, true, true, true, true, true, true, true};
  float citadelInfluence = -1.0f;  // below 0: the stand-in's
  float templeRadius[8] = {};
  MapCoords templeAt[8];
  std::vector<float> towns[8];
  std::vector<MapCoords> townAt[8];
  float things[8] = {};
  std::vector<int32_t> removed, switchedOff, messages, heard, spoken;
  std::vector<EndGameBoxFields> boxes;
  std::map<std::string, double> profile;
  int32_t writes = 0;
  int32_t pops = 0;
};

class PlayerTurn : public handtest::HandSession {
 protected:
  void SetUp() override {
    HandSession::SetUp();
    nInstalled_.emplace(&n);
    for (int32_t i = 1; i < 4; ++i) game->players[i].Setup(kPlayerComputer, i, "Rival");
    // Every player's temple stood at the last players' step: a player whose
    // temple is gone now has lost it.
    for (GPlayer& p : game->players) p.hasCitadel = true;
  }
  void TearDown() override {
    nInstalled_.reset();
    HandSession::TearDown();
  }
  Neighbours n;
  std::optional<testsupport::Providers<TempleSystem, TownSystem, CreatureSystem, ComputerPlayerSystem, FrontEnd, HelpSystem>> nInstalled_;
};

TEST_F(PlayerTurn, WithoutSkirmishOrNetworkNobodyIsDefeated) {
  n.withTemple[1] = false;
  GPlayer::ProcessAllPlayers();
  EXPECT_EQ(game->players[1].defeated, 0);
  EXPECT_TRUE(n.messages.empty());
}

TEST_F(PlayerTurn, DefeatsAreAnnouncedInOrderAndTheLastRivalOutEndsTheGame) {
  game->skirmish = 1;
  Creature* body = reinterpret_cast<Creature*>(&n);  // only its presence is read
  game->players[2].creature = body;
  n.withTemple[1] = n.withTemple[2] = false;
  GPlayer::ProcessAllPlayers();
  // Both out in one turn: each sees 2 out of 3 rivals and play goes on.
  EXPECT_EQ(n.messages, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(n.removed, (std::vector<int32_t>{2}));
  EXPECT_EQ(n.switchedOff, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(game->players[1].defeatHandled, 1);
  EXPECT_EQ(game->gameOver, 0);
  game->players[2].creature = nullptr;

  // Handled defeats are not announced again.
  GPlayer::ProcessAllPlayers();
  EXPECT_EQ(n.messages.size(), 2u);

  n.withTemple[3] = false;
  GPlayer::ProcessAllPlayers();
  ASSERT_EQ(n.boxes.size(), 1u);
  EXPECT_EQ(n.boxes[0].outcome, 2);  // this machine's player has won
  EXPECT_EQ(game->gameOver, 1);
  EXPECT_EQ(game->localPlayerFinished, 1);
  // The neutral player and players from 4 on are never defeated.
  EXPECT_EQ(game->players[kNeutralPlayer].defeated, 0);
}

TEST_F(PlayerTurn, TheLocalPlayerOutWhileOthersPlayOn) {
  game->skirmish = 1;
  n.withTemple[0] = false;
  GPlayer::ProcessAllPlayers();
  ASSERT_EQ(n.boxes.size(), 1u);
  EXPECT_EQ(n.boxes[0].outcome, 1);
  EXPECT_EQ(n.boxes[0].othersStillPlaying, 1);
  EXPECT_EQ(game->localPlayerFinished, 1);
  EXPECT_EQ(game->gameOver, 0);
}

// The game's statistics hear the turn: the defeated human is ranked out, the
// end-game box shows a snapshot after the setup box is popped, the influence
// history takes every recomputed influence and the debug counters read the
// statistics record.
TEST_F(PlayerTurn, TheGameStatisticsRankTheDefeatedAndFeedTheBoxAndCounters) {
  game->skirmish = 1;
  GameStats* mine = game->players[0].EnsureGameStats();
  ASSERT_NE(mine, nullptr);
  mine->position = 0;
  n.withTemple[0] = false;
  GPlayer::ProcessAllPlayers();
  ASSERT_EQ(n.boxes.size(), 1u);
  EXPECT_NE(n.boxes[0].snapshot, nullptr);
  EXPECT_EQ(n.pops, 1);
  EXPECT_GT(mine->position, 0u) << "ranked out by the defeat";

  GPlayer& p = game->players[1];
  GameStats* theirs = p.EnsureGameStats();
  ASSERT_NE(theirs, nullptr);
  theirs->influenceSeries.Init();
  const uint16_t before = theirs->influenceSeries.count;
  n.things[1] = 50.0f;
  p.UpdateInfluence();
  EXPECT_EQ(theirs->influenceSeries.count, before + 1) << "each recomputed influence joins the history";
  theirs->births = 4;
  theirs->deaths = 3;
  theirs->abodesBuilt = 2;
  theirs->wondersBuilt = 1;
  EXPECT_EQ(p.GetBirths(), 4);
  EXPECT_EQ(p.GetDeaths(), 3);
  EXPECT_EQ(p.GetAbodes(), 2);
  EXPECT_EQ(p.GetWonders(), 1);
}

TEST_F(PlayerTurn, InfluenceSumsTempleTownsAndThingsAndSmoothsIt) {
  n.templeRadius[1] = 100.0f;
  n.towns[1] = {20.0f, 30.0f};
  n.things[1] = 10.0f;
  game->players[1].smoothedInfluence = 0.0f;
  EXPECT_FLOAT_EQ(game->players[1].UpdateInfluence(), 160.0f);
  EXPECT_FLOAT_EQ(game->players[1].smoothedInfluence, 80.0f);
  n.things[2] = 40.0f;
  game->players[2].UpdateInfluence();
  EXPECT_FLOAT_EQ(game->players[1].GetInfluenceShare(), 0.8f);
  EXPECT_FLOAT_EQ(game->players[2].GetInfluenceRatio(), 5.0f);
  EXPECT_FLOAT_EQ(game->players[3].GetInfluenceRatio(), 0.0f);
  game->landNumber = 1;
  EXPECT_FLOAT_EQ(game->players[1].GetInfluenceShare(), 0.01f);
  game->landNumber = 0;
  for (GPlayer& p : game->players) p.influence = 0.0f;
  EXPECT_FLOAT_EQ(game->players[1].GetInfluenceShare(), 0.01f);
}

TEST_F(PlayerTurn, MultipliersAreLevelledToTheirBaseOfAtLeastOne) {
  GPlayer& p = game->players[1];
  p.baseMultipliers[0] = 3.0f;
  p.baseMultipliers[1] = 0.5f;
  p.actionMultipliers[0] = 7.0f;
  p.ProcessTurn();
  EXPECT_FLOAT_EQ(p.baseMultipliers[0], 3.0f);
  EXPECT_FLOAT_EQ(p.actionMultipliers[0], 3.0f);
  EXPECT_FLOAT_EQ(p.baseMultipliers[1], 1.0f);
  EXPECT_FLOAT_EQ(p.actionMultipliers[1], 1.0f);
}

TEST_F(PlayerTurn, PopulationAndItsHistoryFollowTheTowns) {
  PlayerStatistics stats;
  stats.population.used = 4;
  GPlayer& p = game->players[1];
  p.statistics = &stats;
  n.towns[1] = {1.0f, 1.0f};
  p.ProcessTurn();
  EXPECT_EQ(p.population, 10);
  EXPECT_FLOAT_EQ(stats.population.buckets[0], 10.0f);
  p.statistics = nullptr;
}

TEST(StatsHistory, FullBucketsMergeInPairsAndDoubleTheirSamples) {
  StatsHistory h;
  h.used = 4;
  for (float v : {1.0f, 2.0f, 3.0f, 4.0f}) h.Add(v);
  EXPECT_FLOAT_EQ(h.buckets[0], 1.5f);
  EXPECT_FLOAT_EQ(h.buckets[1], 3.5f);
  EXPECT_FLOAT_EQ(h.buckets[2], 0.0f);
  EXPECT_FLOAT_EQ(h.buckets[3], 0.0f);
  EXPECT_EQ(h.samplesPerBucket, 2);
  EXPECT_EQ(h.current, 2);
  // Two samples now make one bucket, each counted at half.
  h.Add(6.0f);
  h.Add(8.0f);
  EXPECT_FLOAT_EQ(h.buckets[2], 7.0f);
  EXPECT_EQ(h.current, 3);
  // A history the statistics never sized takes nothing.
  StatsHistory unsized;
  unsized.Add(5.0f);
  EXPECT_FLOAT_EQ(unsized.buckets[0], 0.0f);
}

TEST_F(PlayerTurn, AlignmentIsStoredEverySixHundredTurnsAndLoadsClamped) {
  GPlayer& p = game->players[0];
  p.alignment = 0.25f;
  p.lastAlignmentStore = 0;
  p.StoreAlignmentInProfile(599);
  EXPECT_EQ(n.writes, 0);
  p.StoreAlignmentInProfile(600);
  EXPECT_EQ(n.writes, 1);
  EXPECT_DOUBLE_EQ(n.profile["LoveBuckets"], 0.25);

  n.profile["LoveBuckets"] = 5.0;
  p.LoadAlignmentFromProfile();
  EXPECT_FLOAT_EQ(p.alignment, 1.0f);
  n.profile.erase("LoveBuckets");
  p.LoadAlignmentFromProfile();
  EXPECT_FLOAT_EQ(p.alignment, 0.0f);

  // A networked game keeps the profile out of it.
  game->gameMode = 2;
  p.alignment = -0.5f;
  p.StoreAlignmentInProfile(5000);
  EXPECT_EQ(n.writes, 1);
  n.profile["LoveBuckets"] = 0.75;
  p.LoadAlignmentFromProfile();
  EXPECT_FLOAT_EQ(p.alignment, -0.5f);
  game->gameMode = 0;
}

TEST_F(PlayerTurn, NearestInfluencePointIsThePositionItselfInsideTheInfluence) {
  MapCoords out;
  const MapCoords at = At(100, 100);
  EXPECT_TRUE(game->players[1].FindNearestInfluencePoint(at, &out));
  EXPECT_TRUE(out.Equals(at));
}

// Outside its influence a player's nearest influence point is on the rim of
// whichever of its temple and towns has the nearest rim, towards the point.
TEST_F(PlayerTurn, NearestInfluencePointOutsideIsOnTheNearestRim) {
  struct NoInfluence : public GameWorldStandIn {
    bool InfluenceEverywhere() override { return false; }
    bool NetworkGame() override { return false; }
  } none;
  testsupport::Providers<GameWorld> noneInstalled(&none);
  n.citadelInfluence = 0.0f;
  GPlayer& p = game->players[1];
  MapCoords out;
  EXPECT_FALSE(p.FindNearestInfluencePoint(At(1400, 1000), &out)) << "no temple, no towns";
  n.templeRadius[1] = 50.0f;
  n.templeAt[1] = At(1000, 1000);
  ASSERT_TRUE(p.FindNearestInfluencePoint(At(1000, 1400), &out));
  EXPECT_LT(MapDistance(out, At(1000, 1050)), 0.5f);
  // A town whose rim is nearer wins, though the temple is tried first.
  n.towns[1] = {20.0f};
  n.townAt[1] = {At(1300, 1000)};
  ASSERT_TRUE(p.FindNearestInfluencePoint(At(1400, 1000), &out));
  EXPECT_LT(MapDistance(out, At(1320, 1000)), 0.5f);
  // From the other side the temple's rim is nearer.
  ASSERT_TRUE(p.FindNearestInfluencePoint(At(700, 1000), &out));
  EXPECT_LT(MapDistance(out, At(950, 1000)), 0.5f);
}

TEST_F(PlayerTurn, ChatIsHeardByTheWritersAndTheRecipientsCreatures) {
  Creature* body = reinterpret_cast<Creature*>(&n);  // only its presence is read
  for (int32_t i = 0; i < 4; ++i) game->players[i].creature = body;
  const uint8_t toTwoTwice[2] = {2, 2};
  CreaturesHearChat(1, toTwoTwice, 2, u"hi", -1, u"Rival");
  // The writer hears its own line (flags 4); player 2 once per byte naming it.
  EXPECT_EQ(n.heard, (std::vector<int32_t>{14, 20, 20}));
  n.heard.clear();
  CreaturesHearChat(1, nullptr, 0, u"all", -1, u"Rival");
  EXPECT_EQ(n.heard, (std::vector<int32_t>{14, 0, 20, 30}));
  for (int32_t i = 0; i < 4; ++i) game->players[i].creature = nullptr;

  SpeakCannedPhrase(51);
  SpeakCannedPhrase(-1);
  EXPECT_TRUE(n.spoken.empty());
  SpeakCannedPhrase(3);
  EXPECT_EQ(n.spoken, (std::vector<int32_t>{2140}));
}

}  // namespace

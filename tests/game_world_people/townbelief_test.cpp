// A town's belief record beyond its leader: gains waiting a turn with their
// recent sum and last turn and their display, losses without a floor, the
// reaction weights' fall and recovery short of 1, the desires' patience
// running out on the owner, the takeover's caps, a town between two nearly
// equal gods under the game's own values, the ten-turn tally with its
// statistics, shown gains and threat warning, and the rivalry and falloff
// questions.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/infotables.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/state/standins/nodisplay.h"
#include "game/core/state/standins/nohelp.h"
#include "game/core/state/standins/nolocalcontrol.h"
#include "game/core/state/standins/statisticsstandin.h"
#include "game/world/people/town.h"
#include "tests/game_balance/balance_root.h"
#include "tests/game_world_people/people_fixture.h"
#include "tests/support/game_context.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);

struct Shown : NoDisplay {
  void ShowBeliefChange(const TW3DVector& /*at*/, int32_t shown, uint32_t /*colour*/) override {
    changes.push_back(shown);
  }
  void ShowBeliefTally(float shown) override { tallies.push_back(shown); }
  std::vector<int32_t> changes;
  std::vector<float> tallies;
};

struct Heard : NoHelp {
  void BeliefGuidance(int32_t player, float share, const MapCoords& /*at*/, int32_t cue) override {
    cues.push_back({player, share, cue});
  }
  void TownThreatened(Town* town) override { threatened.push_back(town); }
  void ShowToolTip(const ToolTip& tip) override { tips.push_back(tip); }
  struct Cue {
    int32_t player;
    float share;
    int32_t cue;
  };
  std::vector<Cue> cues;
  std::vector<Town*> threatened;
  std::vector<ToolTip> tips;
};

struct Totals : StatisticsStandIn {
  void RecordTotalBelief(int32_t player, float total) override { totals.push_back({player, total}); }
  std::vector<std::pair<int32_t, float>> totals;
};

struct LocalIs : NoLocalControl {
  int32_t LocalPlayerNumber() override { return number; }
  int32_t number = 0;
};

constexpr float kStart = 2.0f, kLoss = 0.001f, kDecay = 0.0001f, kFloor = 1.5f, kMargin = 0.5f, kRecovery = 0.001f;

class TownBeliefTest : public PeopleTest {
 protected:
  void SetUp() override {
    PeopleTest::SetUp();
    for (int32_t k = 0; k < kTownDesires; ++k) {
      TownDesireInfoTable()[k].own.SetF32(44, kStart);
      TownDesireInfoTable()[k].own.SetF32(48, kLoss);
      TownDesireInfoTable()[k].own.SetF32(52, kDecay);
    }
    BeliefInfoTable()[0].own.SetF32(8, kFloor);
    BeliefInfoTable()[0].own.SetF32(20, kMargin);
    for (int32_t k = 0; k < TownBelief::kReactionKinds; ++k) ReactionInfoTable()[k].own.SetF32(76, kRecovery);
  }
  void TearDown() override {
    for (int32_t k = 0; k < kTownDesires; ++k)
      for (uint32_t at : {44u, 48u, 52u}) TownDesireInfoTable()[k].own.SetF32(at, 0.0f);
    BeliefInfoTable()[0].own.SetF32(8, 0.0f);
    BeliefInfoTable()[0].own.SetF32(20, 0.0f);
    for (int32_t k = 0; k < TownBelief::kReactionKinds; ++k) ReactionInfoTable()[k].own.SetF32(76, 0.0f);
    PeopleTest::TearDown();
  }
};

}  // namespace

TEST_F(TownBeliefTest, AGainWaitsForTheUpdateAndIsShownOnlyWhenPositive) {
  Shown shown;
  Heard heard;
  testsupport::Providers<LocalDisplay> d(&shown);
  testsupport::Providers<HelpSystem> h(&heard);
  Town* town = MakeTown(kHere, 0, 1);
  town->SetPlayerBelief(0, 1.0f);
  town->SetPlayerBelief(1, 0.5f);
  Villager* at = Make(kHere);
  // A negative gain with a source: counted at once in the recent gains, shown
  // nowhere; player 1 is behind the leader, so the guidance hears its share.
  town->AddBelief(1, -0.25f, at, true, 7);
  EXPECT_EQ(town->GetBeliefIn(1), 0.5f) << "applied only at the update";
  EXPECT_EQ(town->belief.recent[1], -0.25f);
  EXPECT_EQ(town->belief.lastChangeTurn[1], PeopleTurn());
  EXPECT_TRUE(shown.changes.empty());
  ASSERT_EQ(heard.cues.size(), 1u);
  EXPECT_EQ(heard.cues[0].cue, 7);
  EXPECT_FLOAT_EQ(heard.cues[0].share, (0.5f + 0.0001f) / (1.0f + 0.0001f));
  // The leader's own gain: shown (x 10000, whole), no guidance; no source: nothing.
  town->AddBelief(0, 0.00125f, at, true, 7);
  town->AddBelief(0, 0.00125f);
  EXPECT_EQ(shown.changes, std::vector<int32_t>{12});
  EXPECT_EQ(heard.cues.size(), 1u);
  town->UpdateBelief();
  EXPECT_EQ(town->GetBeliefIn(1), 0.25f);
  EXPECT_EQ(town->belief.gained[1], -0.25f);
  EXPECT_FLOAT_EQ(town->belief.recent[1], -0.25f * 0.99f);
  EXPECT_FLOAT_EQ(town->GetBeliefIn(0), 1.0025f);
  EXPECT_EQ(town->belief.pending[0], 0.0f);
}

TEST_F(TownBeliefTest, LossesHaveNoFloorAndGatherOnlyAtACentre) {
  Town* town = MakeTown(kHere, 0, 1);
  town->SetPlayerBelief(0, 1.0f);
  town->SetPlayerBelief(1, 0.5f);
  town->LoseBelief(1, 0.75f);
  EXPECT_EQ(town->GetBeliefIn(1), -0.25f);
  EXPECT_EQ(town->belief.lost[1], 0.0f) << "no centre: nothing gathered";
  town->LoseBelief(0, 1.5f);
  town->UpdateBelief();
  EXPECT_EQ(town->OwnerNumber(), kPeopleNeutralPlayer) << "the neutral 0 tops -0.25 and -0.5";
  // With a centre the losses gather until they pass 0.005.
  TownBelief b;
  b.Init();
  b.Lose(2, true, 0.003f);
  EXPECT_FLOAT_EQ(b.lost[2], 0.003f);
  b.Lose(2, true, 0.003f);
  EXPECT_EQ(b.lost[2], 0.0f);
  EXPECT_FLOAT_EQ(b.belief[2], -0.006f);
}

TEST_F(TownBeliefTest, ReactionWeightsFallToZeroAndRecoverShortOfOne) {
  Town* town = MakeTown(kHere, 0, 1);
  TownBelief& b = town->belief;
  EXPECT_EQ(b.reactionWeight[40], 1.0f);
  b.ReduceReactionWeight(3, -0.25f);
  b.ReduceReactionWeight(4, -5.0f);
  b.ReduceReactionWeight(41, -1.0f);  // no such kind
  EXPECT_EQ(b.reactionWeight[3], 0.75f);
  EXPECT_EQ(b.reactionWeight[4], 0.0f);
  b.reactionWeight[5] = 0.9995f;
  b.reactionWeight[6] = 0.998f;
  town->balanceBeliefScale = 0.5f;  // weighs the town's gains, not the recovery
  town->UpdateBelief();
  EXPECT_FLOAT_EQ(b.reactionWeight[3], 0.751f);
  EXPECT_FLOAT_EQ(b.reactionWeight[4], 0.001f);
  EXPECT_EQ(b.reactionWeight[5], 0.9995f) << "its next step would pass 1";
  EXPECT_FLOAT_EQ(b.reactionWeight[6], 0.999f);
  EXPECT_EQ(b.reactionWeight[7], 1.0f);
}

// A desire above its patience costs the owner (the excess x the loss factor)
// each update while every patience shrinks to its floor; any applied gain
// restores every patience.
TEST_F(TownBeliefTest, AnUnmetDesireWearsTheOwnersBeliefUntilAGainComes) {
  Town* town = MakeTown(kHere, 0, 1);
  town->SetPlayerBelief(0, 10.0f);  // enough to stay the owner's
  EXPECT_EQ(town->belief.patience[4], kStart);
  town->desires.boost[4] = 2.5f;
  const float s = town->desires.Total(4);
  ASSERT_GT(s, kStart);
  town->UpdateBelief();
  EXPECT_FLOAT_EQ(town->GetBeliefIn(0), 10.0f - (s - kStart) * kLoss);
  EXPECT_FLOAT_EQ(town->belief.patience[4], kStart - kDecay);
  EXPECT_FLOAT_EQ(town->belief.patience[0], kStart - kDecay) << "every desire's patience shrinks";
  const float before = town->GetBeliefIn(0);
  town->UpdateBelief();
  EXPECT_FLOAT_EQ(town->GetBeliefIn(0), before - (s - (kStart - kDecay)) * kLoss) << "the loss grows as patience shrinks";
  for (int32_t t = 0; t < 6000; ++t) town->UpdateBelief();
  EXPECT_LE(town->belief.patience[0], kFloor);
  EXPECT_GT(town->belief.patience[0], kFloor - kDecay) << "not below its floor by more than a step";
  town->AddBelief(3, 0.01f);
  town->UpdateBelief();
  ASSERT_EQ(town->OwnerNumber(), 0);
  EXPECT_FLOAT_EQ(town->belief.patience[0], kStart - kDecay) << "restored, then one step";
  // A neutral town has no owner to lose belief, and its patience stays.
  Town* wild = MakeTown(MapCoords::FromCell(200, 200), kPeopleNeutralPlayer, 2);
  wild->desires.boost[4] = 3.5f;
  wild->UpdateBelief();
  EXPECT_EQ(wild->belief.patience[4], kStart);
}

// The takeover: the new leader's belief is scaled and capped; the old owner's
// belief in each of its towns is cut by the old owner's factor and capped.
TEST_F(TownBeliefTest, ATakeoverCutsAndCapsTheBeliefs) {
  Town* town = MakeTown(kHere, 0, 1);
  Town* other = MakeTown(MapCoords::FromCell(200, 200), 0, 2);
  other->SetPlayerBelief(0, 4.0f);
  town->SetPlayerBelief(0, 1.0f);
  town->SetPlayerBelief(2, 1.0f);
  town->SetBeliefCap(2, 0.5f);  // lowered below the belief: felt at the next set
  EXPECT_EQ(town->GetBeliefIn(2), 1.0f);
  other->SetBeliefCap(0, 3.0f);
  town->UpdateBelief();  // tie 1.0 and 1.0: the later slot wins
  EXPECT_EQ(town->OwnerNumber(), 2);
  EXPECT_EQ(town->GetBeliefIn(2), 0.5f) << "1.1 x 1.0, capped at 0.5";
  EXPECT_FLOAT_EQ(other->GetBeliefIn(0), 3.0f) << "0.9 x 4.0, capped at 3.0";
}

// With the game's own balance values, two gods whose belief in a town stays
// within a few hundredths of each other while both keep gaining: the town goes
// to the one that passes and stays with it, where it used to change hands every
// turn; a clear gain still takes it back.
TEST_F(TownBeliefTest, ATownBetweenTwoNearlyEqualGodsKeepsTheOneThatTookIt) {
  ResetInfoTables();
  balancetest::BalanceRoot root;
  ASSERT_TRUE(LoadInfoTablesFrom(root.Root(), nullptr, false).Ok());
  Town* town = MakeTown(kHere, 0, 1);
  town->SetPlayerBelief(0, 3.0f);
  town->SetPlayerBelief(1, 3.05f);
  int32_t changes = 0;
  int32_t owner = town->OwnerNumber();
  for (int32_t turn = 0; turn < 400; ++turn) {
    // God 1 gains steadily; god 0 in bursts of 40 turns at twice the rate, so
    // the gods' gains pass each other again and again by a few hundredths.
    town->AddBelief(1, 0.002f);
    if (turn / 40 % 2 == 0) town->AddBelief(0, 0.004f);
    town->UpdateBelief();
    if (town->OwnerNumber() != owner) ++changes, owner = town->OwnerNumber();
  }
  EXPECT_EQ(owner, 1) << "the god that passed first keeps the town";
  EXPECT_LE(changes, 3) << "the town changed hands " << changes << " times in 400 turns";
  town->AddBelief(0, 2.0f);
  town->UpdateBelief();
  EXPECT_EQ(town->OwnerNumber(), 0) << "a clear gain takes the town back";
  ResetInfoTables();
}

TEST_F(TownBeliefTest, TheTallyCountsEveryTenthTurnAndWarnsTheLocalPlayerOnce) {
  Shown shown;
  Heard heard;
  Totals stats;
  LocalIs local;
  testsupport::Providers<LocalDisplay> d(&shown);
  testsupport::Providers<HelpSystem> h(&heard);
  testsupport::Providers<StatisticsSystem> s(&stats);
  testsupport::Providers<LocalControl> c(&local);
  Town* first = MakeTown(kHere, 0, 1);
  Town* second = MakeTown(MapCoords::FromCell(200, 200), 0, 2);
  first->SetPlayerBelief(0, 2.0f);
  second->SetPlayerBelief(0, 1.0f);
  first->SetPlayerBelief(3, 2.0f);    // above 2.25 - 0.5: a threat
  second->SetPlayerBelief(3, 0.75f);  // also one, but only the first is warned
  first->AddBelief(0, 0.25f);
  second->AddBelief(0, 0.125f);
  first->UpdateBelief();
  second->UpdateBelief();
  TallyTownBeliefs(people_, 7, 2);
  EXPECT_EQ(first->belief.gained[0], 0.25f) << "not a tenth turn";
  EXPECT_TRUE(stats.totals.empty());
  TallyTownBeliefs(people_, 20, 2);
  EXPECT_EQ(first->belief.gained[0], 0.0f);
  ASSERT_EQ(stats.totals.size(), 8u);
  EXPECT_FLOAT_EQ(stats.totals[0].second, 2.25f + 1.125f);
  EXPECT_FLOAT_EQ(stats.totals[3].second, 2.75f);
  ASSERT_EQ(shown.tallies.size(), 1u);
  EXPECT_FLOAT_EQ(shown.tallies[0], 375.0f);
  ASSERT_EQ(heard.tips.size(), 1u);
  EXPECT_EQ(heard.tips[0].text, 3809);
  EXPECT_EQ(heard.tips[0].extra, 375);
  EXPECT_EQ(heard.threatened, std::vector<Town*>{first});
  // No gains since: no shown total; on land 1 no warning.
  TallyTownBeliefs(people_, 30, 1);
  EXPECT_EQ(shown.tallies.size(), 1u);
  EXPECT_EQ(heard.threatened.size(), 1u);
}

// Rivalry: the largest recent gain above 0.008 among players 0 to 5 other
// than the player; min(1, (2 x its belief / the player's) squared).
TEST_F(TownBeliefTest, RivalryWeighsTheBusiestRivalAndFalloffShrinksWithDistance) {
  TownBelief b;
  b.Init();
  b.belief[0] = 2.0f;
  b.belief[1] = 0.5f;
  b.belief[6] = 5.0f;
  b.recent[6] = 1.0f;  // player 6 does not count
  EXPECT_EQ(TownBeliefRivalry(b, 0), 0.0f);
  b.recent[1] = 0.008f;
  EXPECT_EQ(TownBeliefRivalry(b, 0), 0.0f) << "not above 0.008";
  b.recent[1] = 0.01f;
  EXPECT_FLOAT_EQ(TownBeliefRivalry(b, 0), 0.25f);
  b.belief[1] = 3.0f;
  EXPECT_EQ(TownBeliefRivalry(b, 0), 1.0f);
  b.belief[0] = 0.0f;
  EXPECT_EQ(TownBeliefRivalry(b, 0), 0.0f);
  EXPECT_EQ(b.HighestOther(1), 5.0f);
  EXPECT_EQ(b.RivalBelief(0, 1), 0.0f) << "the owner's belief for another player";
  EXPECT_EQ(b.RivalBelief(1, 1), 5.0f);
  // The falloff: full at the subject, smaller farther out, nothing for no radius.
  EXPECT_EQ(ReactionFalloff(0.0f, 50.0f), 1.0f);
  EXPECT_LT(ReactionFalloff(50.0f, 50.0f), ReactionFalloff(25.0f, 50.0f));
  EXPECT_LT(ReactionFalloff(25.0f, 50.0f), 1.0f);
  EXPECT_EQ(ReactionFalloff(10.0f, 0.0f), 0.0f);
}

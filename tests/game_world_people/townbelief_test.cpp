// A town's belief record beyond its leader: gains waiting a turn with their
// recent sum and last turn, losses without a floor, the reaction weights'
// fall and recovery short of 1, the desires' patience running out on the
// owner, the ten-turn tally and the rivalry and falloff questions.
#include <gtest/gtest.h>

#include "game/world/people/town.h"
#include "tests/game_world_people/people_fixture.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);

class TownBeliefTest : public PeopleTest {};

}  // namespace

TEST_F(TownBeliefTest, AGainWaitsForTheUpdateAndALossHasNoFloor) {
  Town* town = MakeTown(kHere, 0, 1);
  town->SetPlayerBelief(0, 1.0f);
  town->SetPlayerBelief(1, 0.5f);
  town->AddBelief(1, -0.25f);
  EXPECT_EQ(town->GetBeliefIn(1), 0.5f) << "applied only at the update";
  EXPECT_EQ(town->belief.recent[1], -0.25f);
  EXPECT_EQ(town->belief.lastChangeTurn[1], PeopleTurn());
  town->UpdateBelief();
  EXPECT_EQ(town->GetBeliefIn(1), 0.25f);
  EXPECT_EQ(town->belief.gained[1], -0.25f);
  EXPECT_FLOAT_EQ(town->belief.recent[1], -0.25f * 0.99f);
  // A loss takes belief below 0; the leader search works on the values.
  town->belief.Lose(1, false, 0.75f);
  EXPECT_EQ(town->GetBeliefIn(1), -0.5f);
  EXPECT_EQ(town->belief.lost[1], 0.0f) << "no centre: nothing gathered";
  town->belief.Lose(0, false, 1.25f);
  town->UpdateBelief();
  EXPECT_EQ(town->OwnerNumber(), kPeopleNeutralPlayer) << "the neutral 0 tops -0.25 and -0.5";
  // With a centre the losses gather until they pass 0.005.
  TownBelief b;
  b.Init();
  b.Lose(2, true, 0.003f);
  EXPECT_FLOAT_EQ(b.lost[2], 0.003f);
  b.Lose(2, true, 0.003f);
  EXPECT_EQ(b.lost[2], 0.0f);
}

TEST_F(TownBeliefTest, ReactionWeightsFallToZeroAndRecoverShortOfOne) {
  Town* town = MakeTown(kHere, 0, 1);
  TownBelief& b = town->belief;
  EXPECT_EQ(b.reactionWeight[40], 1.0f);
  b.ReduceReactionWeight(3, -0.25f);
  b.ReduceReactionWeight(4, -5.0f);
  b.ReduceReactionWeight(41, -1.0f);
  EXPECT_EQ(b.reactionWeight[3], 0.75f);
  EXPECT_EQ(b.reactionWeight[4], 0.0f);
  b.reactionWeight[5] = 0.9995f;
  town->UpdateBelief();
  EXPECT_FLOAT_EQ(b.reactionWeight[3], 0.751f);
  EXPECT_FLOAT_EQ(b.reactionWeight[4], 0.001f);
  EXPECT_EQ(b.reactionWeight[5], 0.9995f) << "its next step would pass 1";
  EXPECT_EQ(b.reactionWeight[6], 1.0f);
}

// A desire above its patience costs the owner (the excess x 0.001) each
// update while the patience shrinks to its floor; any applied gain
// restores every patience.
TEST_F(TownBeliefTest, AnUnmetDesireWearsTheOwnersBeliefUntilAGainComes) {
  Town* town = MakeTown(kHere, 0, 1);
  town->SetPlayerBelief(0, 10.0f);  // enough to stay the owner's
  town->desires.boost[4] = 1.5f;
  const float before = town->GetBeliefIn(0);
  const float s = town->desires.Total(4);
  town->UpdateBelief();
  EXPECT_FLOAT_EQ(town->GetBeliefIn(0), before - (s - 1.0f) * 0.001f);
  EXPECT_FLOAT_EQ(town->belief.patience[4], 1.0f - 0.0001f);
  EXPECT_FLOAT_EQ(town->belief.patience[0], 1.0f - 0.0001f) << "every desire's patience shrinks";
  for (int32_t t = 0; t < 6000; ++t) town->UpdateBelief();
  EXPECT_LE(town->belief.patience[0], 0.5f);
  EXPECT_GT(town->belief.patience[0], 0.5f - 0.0001f) << "not below its floor by more than a step";
  town->AddBelief(3, 0.01f);
  town->UpdateBelief();
  EXPECT_FLOAT_EQ(town->belief.patience[0], 1.0f - 0.0001f) << "restored, then one step";
  // A neutral town has no owner to lose belief.
  Town* wild = MakeTown(MapCoords::FromCell(200, 200), kPeopleNeutralPlayer, 2);
  wild->desires.boost[4] = 1.5f;
  wild->UpdateBelief();
  EXPECT_EQ(wild->belief.patience[4], 1.0f);
}

TEST_F(TownBeliefTest, TheTallyTakesTheGainsEveryTenthTurn) {
  Town* town = MakeTown(kHere, 0, 1);
  town->AddBelief(0, 0.5f);
  town->UpdateBelief();
  TallyTownBeliefs(people_, 7);
  EXPECT_EQ(town->belief.gained[0], 0.5f);
  TallyTownBeliefs(people_, 20);
  EXPECT_EQ(town->belief.gained[0], 0.0f);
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

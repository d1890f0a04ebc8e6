// The temple heart's death, turn by turn at 100 ms a turn: the other parts
// go at once, bolts play for 14 s, the heart fades from 14 s to 18 s, and the
// heart (and its temple) is removed on the 220th turn; a second request does
// not start it again, and a heart without a temple runs none.
#include <gtest/gtest.h>

#include "game/world/temple/worshipsite.h"
#include "tests/game_world_temple/temple_fixture.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);

class HeartDeathTest : public TempleTest {
 protected:
  // One turn of the heart alone.
  void HeartTurn(CitadelHeart* heart) {
    ++data_->gameTurn;
    heart->ProcessTurn();
  }
  static uint32_t Alpha(const CitadelHeart* heart) { return heart->displayColour >> 24; }
};

TEST_F(HeartDeathTest, TheSequenceRunsItsTimelineAndRemovesTheHeartOnTurn220) {
  Citadel* temple = MakeTemple(kHere, 1);
  ASSERT_NE(temple, nullptr);
  WorshipSite* site = temple->CreateWorshipSite(0);
  ASSERT_NE(site, nullptr);
  CitadelHeart* heart = temple->GetHeart();
  EXPECT_EQ(heart->Destroy(), 1);
  EXPECT_EQ(heart->destroying, 1);
  EXPECT_NE(site->flags & kThingRemoved, 0) << "the other parts go at once";

  int32_t boltsAt14 = -1;
  uint32_t alpha = 255;
  for (int32_t turn = 1; turn <= 219; ++turn) {
    HeartTurn(heart);
    ASSERT_EQ(heart->flags & kThingRemoved, 0) << "removed early, turn " << turn;
    const float t = heart->GetDestructionTime();
    EXPECT_NEAR(t, 0.1f * static_cast<float>(turn), 0.001f);
    // Opaque up to 14 s, then fading evenly to nothing at 18 s; colour white.
    if (turn < 140) EXPECT_EQ(Alpha(heart), 255u) << "turn " << turn;
    if (turn > 180) EXPECT_EQ(Alpha(heart), 0u) << "turn " << turn;
    if (turn == 160) EXPECT_NEAR(static_cast<double>(Alpha(heart)), 127.5, 1.0);
    EXPECT_LE(Alpha(heart), alpha) << "turn " << turn;
    alpha = Alpha(heart);
    EXPECT_EQ(heart->displayColour & 0xFFFFFFu, 0xFFFFFFu);
    if (turn == 140) boltsAt14 = heart->destructionBolts;
  }
  // Bolts came faster and faster until 14 s and none after: 0.4 s apart at
  // first, 0.2 s at the end, so between 14 / 0.4 and 14 / 0.2 of them.
  EXPECT_GT(boltsAt14, 35);
  EXPECT_LT(boltsAt14, 70);
  EXPECT_EQ(heart->destructionBolts, boltsAt14);
  EXPECT_EQ(heart->destroying, 1);
  HeartTurn(heart);
  EXPECT_NE(heart->flags & kThingRemoved, 0) << "the 220th turn ends it";
  EXPECT_NE(temple->flags & kThingRemoved, 0) << "and the temple with it";
  EXPECT_EQ(heart->destroying, 0);
  EXPECT_EQ(heart->displayColour, 0xFFFFFFFFu);
}

TEST_F(HeartDeathTest, TheTemplesTurnRunsItToTheEndAndForgetsTheTemple) {
  Citadel* temple = MakeTemple(kHere, 1);
  temple->GetHeart()->Destroy();
  for (int32_t turn = 0; turn < 219; ++turn) TempleTurn();
  EXPECT_EQ(temples_.Of(1), temple);
  TempleTurn();
  EXPECT_EQ(temples_.Of(1), nullptr);
  EXPECT_NE(temple->flags & kThingRemoved, 0);
  TempleTurn();  // a turn after the removal runs no temple
}

TEST_F(HeartDeathTest, ASecondRequestDoesNotStartItAgain) {
  CitadelHeart* heart = MakeTemple(kHere, 1)->GetHeart();
  heart->Destroy();
  for (int32_t turn = 0; turn < 100; ++turn) HeartTurn(heart);
  const float t = heart->GetDestructionTime();
  heart->Destroy();
  EXPECT_FLOAT_EQ(heart->GetDestructionTime(), t);
  for (int32_t turn = 100; turn < 219; ++turn) HeartTurn(heart);
  EXPECT_EQ(heart->flags & kThingRemoved, 0);
  HeartTurn(heart);
  EXPECT_NE(heart->flags & kThingRemoved, 0) << "still 220 turns from the first request";
}

TEST_F(HeartDeathTest, AHeartWithoutItsTempleRunsNoSequence) {
  Citadel* temple = MakeTemple(kHere, 1);
  CitadelHeart* heart = temple->GetHeart();
  heart->Destroy();
  heart->citadel = nullptr;
  for (int32_t turn = 0; turn < 300; ++turn) HeartTurn(heart);
  EXPECT_EQ(heart->flags & kThingRemoved, 0);
  EXPECT_FLOAT_EQ(heart->GetDestructionTime(), 0.0f);
  EXPECT_EQ(Alpha(heart), 255u);
  heart->citadel = temple;
}

}  // namespace

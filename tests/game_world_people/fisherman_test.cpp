// The fishermen: one catch roll per played fishing animation, the catch by
// the season, leaving to deliver when the next catch no longer fits.
#include <gtest/gtest.h>

#include "game/core/balance/gamedate.h"
#include "tests/game_world_people/jobs_fixture.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);

class FishermanTest : public JobsTest {
 protected:
  void SetUp() override {
    JobsTest::SetUp();
    VillagerInfoTable()[kFarmer].own.SetI32(120, 20);  // food carried at most
    savedTurn_ = GetGameDate().currentTurn;
  }
  void TearDown() override {
    GetGameDate().UpdateDate(savedTurn_);
    JobsTest::TearDown();
  }
  static void EnterSeason(int32_t season) {
    GGameInfo& date = GetGameDate();
    for (int32_t t = 0; t < 40000; t += 50) {
      if (date.GetSeason(t) == season) {
        date.UpdateDate(t);
        return;
      }
    }
    FAIL() << "no turn of season " << season;
  }
  int32_t savedTurn_ = 0;
};

// A lone fisherman (GameRand of 1 is always 0) catches on every completed
// animation: 0.25 x 20 x 0.6 = 3 in the last season; with 2 of 20 left he
// leaves to deliver (31's walk, arriving in 32) after the sixth catch.
TEST_F(FishermanTest, ALoneFishermanCatchesEveryAnimationAndLeavesWhenTheNextCatchWouldNotFit) {
  EnterSeason(3);
  Town* town = MakeTown(kHere, -1);
  Villager* v = Make(kHere);
  town->AddVillager(v);
  Abode* farm = MakeSite(MapCoords::FromCell(102, 100));
  sites_.fishermen[farm] = 1;
  v->StateTarget() = farm;
  for (int32_t catchNo = 1; catchNo <= 6; ++catchNo) {
    ASSERT_NE(v->stateRecord[1], 32) << "still fishing before catch " << catchNo;
    v->Fish();
    EXPECT_EQ(v->foodCarried, 3 * catchNo) << "catch " << catchNo;
  }
  EXPECT_EQ(v->FoodCapacityLeft(), 2);
  EXPECT_EQ(v->stateRecord[1], 32) << "fewer than 3 fit: off to deliver";
}

// The season's share of a quarter of the hands: 5, 4 (4.5 cut), 3 (3.5), 3.
TEST_F(FishermanTest, TheCatchFollowsTheSeason) {
  const int32_t expected[4] = {5, 4, 3, 3};
  for (int32_t season = 0; season < 4; ++season) {
    EnterSeason(season);
    Villager* v = Make(kHere);
    Abode* farm = MakeSite(MapCoords::FromCell(102, 100));
    v->StateTarget() = farm;
    v->Fish();
    EXPECT_EQ(v->foodCarried, expected[season]) << "season " << season;
  }
}

// Among four fishermen a roll catches only on a draw of 0: over many
// animations about one in four catches, never all.
TEST_F(FishermanTest, SharedFarmsCatchOnlyOnTheirShareOfDraws) {
  Villager* v = Make(kHere);
  Abode* farm = MakeSite(MapCoords::FromCell(102, 100));
  sites_.fishermen[farm] = 4;
  v->StateTarget() = farm;
  int32_t catches = 0;
  for (int32_t i = 0; i < 400; ++i) {
    v->foodCarried = 0;
    v->Fish();
    if (v->foodCarried != 0) ++catches;
  }
  EXPECT_GT(catches, 60);
  EXPECT_LT(catches, 140);
}

}  // namespace

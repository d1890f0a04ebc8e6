// What the spoken guidance reads of the default land: the town whose centre
// is nearest the focus point with its desires, none without a town that has
// villagers and a centre, the heartbeat's Protection levels and population
// share of a player's towns, and the moon's phase measured from full.
#include <gtest/gtest.h>

#include "game/help/guidanceworld.h"
#include "game/world/people/town.h"
#include "game/world/things/fixed.h"
#include "tests/support/default_land.h"

namespace {

class GuidanceWorldTest : public testsupport::DefaultLandTest {};

TEST_F(GuidanceWorldTest, TheTownNearestTheFocusPointWithItsDesires) {
  Town* first = game_->people.FindTown(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->centre, nullptr);
  RunTurns(5);  // the towns' desires evaluated
  TW3DVector at;
  first->centre->position.ToWorld(&at);
  GuidanceTownView view;
  ASSERT_TRUE(GuidanceNearestTown(game_->people, TW3DVector{at.x + 3.0f, at.y, at.z + 4.0f}, &view));
  EXPECT_EQ(view.thing, reinterpret_cast<uintptr_t>(first));
  EXPECT_NEAR(view.distance, 5.0f, 0.01f);
  for (int32_t d = 0; d < kTownDesires; ++d) {
    EXPECT_EQ(view.strength[d], first->desires.Total(d)) << d;
    EXPECT_EQ(view.level[d], first->desires.desire[d]) << d;
  }
  // No town with villagers and a centre: nothing to remark on.
  People empty;
  EXPECT_FALSE(GuidanceNearestTown(empty, at, &view));
}

TEST_F(GuidanceWorldTest, TheHeartbeatReadsTheProtectionAndThePopulationShareOfThePlayersTowns) {
  RunTurns(5);
  float protection = 0.0f;
  int32_t own = 0, all = 0;
  for (Town* town : game_->people.towns) {
    all += town->Population();
    if (town->OwnerNumber() != 0) continue;
    own += town->Population();
    protection += town->desires.desire[kDesireProtection];
  }
  ASSERT_GT(all, 0);
  const HeartbeatView view = GuidanceHeartbeat(game_->people, 0);
  EXPECT_FLOAT_EQ(view.protection, protection);
  EXPECT_FLOAT_EQ(view.populationShare, static_cast<float>(own) / static_cast<float>(all));
  EXPECT_FALSE(view.heartActive);
  EXPECT_EQ(GuidanceHeartbeat(People{}, 0).populationShare, 0.0f) << "no population: no share";
}

TEST(GuidanceMoon, ThePhaseIsPiAtFullMoon) {
  const struct {
    float sky, guidance;
  } cases[] = {{0.0f, 3.1415927f}, {3.1415927f, 0.0f}, {4.0f, 4.0f - 3.1415927f}, {1.0f, 4.1415927f}};
  for (const auto& c : cases) EXPECT_NEAR(GuidanceMoonPhase(c.sky), c.guidance, 1e-4f) << c.sky;
}

}  // namespace

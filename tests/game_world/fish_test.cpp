// Fish schools and plots, stepped by game turns: a scared fish's speed, the
// step limit, the shown share of a school, and the catch made once enough
// fish stayed inside long enough (a turn with fewer restarts the count).
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/kernel/gdata.h"
#include "game/world/fish/fishschool.h"
#include "game/world/things/physicsobject.h"

namespace {

class FishTest : public ::testing::Test {
 protected:
  void SetUp() override { BindGameData(&data); }
  void TearDown() override { BindGameData(nullptr); }
  GData data;
};

float Moved(Fish f, float dt) {
  const TW3DVector before = f.position;
  f.Update(TW3DVector{before.x + 100.0f, 0.0f, before.z}, nullptr, dt);
  return std::hypot(f.position.x - before.x, f.position.z - before.z);
}

TEST_F(FishTest, ScaredFishAreFasterAndStepsAreLimited) {
  Fish f;
  f.speed = 1.0f;
  f.heading = 0.0f;
  EXPECT_NEAR(Moved(f, 0.1f), 0.1f, 1e-5f);
  EXPECT_NEAR(Moved(f, 0.5f), 0.1f, 1e-5f);  // as if 100 ms
  f.scare = 2.0f;
  EXPECT_NEAR(Moved(f, 0.1f), 0.4f, 1e-5f);  // four times as fast in the first second
  f.scare = 0.6f;                              // 0.5 after the step: 3 x 0.5 + 1
  EXPECT_NEAR(Moved(f, 0.1f), 0.25f, 1e-5f);
}

TEST_F(FishTest, CatchNeedsEnoughFishForTheWholeWait) {
  FishPlotState plot;
  plot.centre = TW3DVector{100, 0, 100};
  plot.radius = 50.0f;
  plot.fishNeeded = 10;
  plot.wait = 3000;
  FishSchool school(TW3DVector{100, 0, 100});
  school.plot = &plot;
  static int ripples = 0;
  ripples = 0;
  FishSchool::SetCatchRipple([](const TW3DVector&) { ++ripples; });
  for (int turn = 1; turn <= 20; ++turn) FishSchool::UpdateAll(100, turn);
  EXPECT_EQ(plot.timeWithEnough, 2000);
  // A turn with too few inside starts the count again.
  plot.radius = 0.0f;
  FishSchool::UpdateAll(100, 21);
  EXPECT_EQ(plot.timeWithEnough, 0);
  plot.radius = 50.0f;
  int turn = 22;
  for (; plot.done == 0 && turn < 100; ++turn) FishSchool::UpdateAll(100, turn);
  EXPECT_EQ(turn - 22, 30);  // 3000 ms of 100 ms turns
  EXPECT_EQ(plot.closing, 1);
  EXPECT_EQ(ripples, FishSchool::kFish);
  // A done plot stays done; its schools stop.
  const TW3DVector still = school.fish[0].position;
  FishSchool::UpdateAll(100, turn);
  EXPECT_EQ(school.fish[0].position.x, still.x);
  FishSchool::SetCatchRipple(nullptr);
}

// Without a hook of its own the catch puts each fish's ripple into the
// landscape's ripple table.
TEST_F(FishTest, TheCatchRipplesTheWaterUnderEveryFish) {
  ClearPhysicsRipples();
  FishPlotState plot;
  plot.centre = TW3DVector{100, 0, 100};
  plot.radius = 50.0f;
  plot.fishNeeded = 1;
  plot.wait = 100;
  FishSchool school(TW3DVector{100, 0, 100});
  school.plot = &plot;
  FishSchool::UpdateAll(100, 1);
  ASSERT_EQ(plot.done, 1);
  ASSERT_EQ(PhysicsRippleCount(), FishSchool::kFish);
  const PhysicsRipple& r = PhysicsRipples()[3];
  EXPECT_EQ(r.inUse, 1u);
  EXPECT_EQ(r.x, school.fish[3].position.x);
  EXPECT_EQ(r.z, school.fish[3].position.z);
  EXPECT_EQ(r.size, 2.0f);
  EXPECT_EQ(r.ageLimit, 48);
  EXPECT_EQ(r.link, -1);
  ClearPhysicsRipples();
}

TEST_F(FishTest, ShownShareAndFindingASchoolUnderAPoint) {
  FishSchool school(TW3DVector{10, 0, 10});
  school.fraction = 0.5f;
  EXPECT_EQ(school.ShownCount(), 7);
  EXPECT_EQ(FishSchool::FindNear(school.fish[0].position), &school);
  EXPECT_EQ(FishSchool::FindNear(TW3DVector{500, 0, 500}), nullptr);
  // Disturbed water scares the fish near it and turns them away.
  FishSchool::DisturbWater(school.fish[0].position);
  FishSchool::UpdateAll(100, 1);
  EXPECT_GT(school.fish[0].scare, 0.0f);
  EXPECT_EQ(school.wanderTimer, 2.0f);
}

}  // namespace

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

// A fish turns towards its target at its turn rate and shows the sheet frame
// its clock reaches; a school with no wander time left takes a new target
// within its wander radius at its centre's height, the time half the way to
// it; disturbed water scares only the fish within 8 units (all three
// coordinates), turns them away from the point, and sends the target 2 units
// from the centre, for one turn.
TEST_F(FishTest, SteeringWanderAndScatter) {
  struct Steer {
    float targetZ;
    float turn;  // the heading's change, in turn rates of the step
  };
  for (const Steer& c : {Steer{10.0f, 1.0f}, Steer{-10.0f, -1.0f}}) {
    Fish f;
    f.speed = 1.0f;
    f.turnRate = 0.5f;
    f.clock = 14.9f;
    f.Update(TW3DVector{0.0f, 0.0f, c.targetZ}, nullptr, 0.1f);
    EXPECT_NEAR(f.heading, c.turn * 0.05f, 1e-6f) << c.targetZ;
    EXPECT_EQ(f.frame, (17 & 15) + 8);  // the clock reached 17.4
    EXPECT_NEAR(f.clock, 2.4f, 1e-5f);  // and wrapped
  }

  const TW3DVector centre{40, 3, 40};
  FishSchool school(centre);
  FishSchool::UpdateAll(100, 1);
  const float tx = school.target.x - centre.x, tz = school.target.z - centre.z;
  EXPECT_LE(std::fabs(tx), 7.0f);
  EXPECT_LE(std::fabs(tz), 7.0f);
  EXPECT_EQ(school.target.y, centre.y);
  EXPECT_FLOAT_EQ(school.wanderTimer, std::sqrt(tx * tx + tz * tz) * 0.5f);

  const TW3DVector at{45, 3, 45};
  struct Near {
    TW3DVector offset;
    bool scared;
  };
  const Near near[] = {
      {{3, 0, 4}, true},     // 5 units away
      {{0, 8.5f, 0}, false},  // above the point, beyond 8
      {{-5, 0, -6.3f}, false},  // just beyond 8 across the water
  };
  for (int i = 0; i < 3; ++i) {
    Fish& f = school.fish[i];
    f.position = TW3DVector{at.x + near[i].offset.x, at.y + near[i].offset.y, at.z + near[i].offset.z};
    f.turnRate = 0.0f;
    f.heading = 2.0f;
    f.scare = 0.0f;
  }
  school.wanderTimer = 5.0f;
  FishSchool::DisturbWater(at);
  FishSchool::UpdateAll(100, 2);
  EXPECT_NEAR(std::hypot(school.target.x - centre.x, school.target.z - centre.z), 2.0f, 1e-4f);
  EXPECT_EQ(school.target.y, centre.y);
  EXPECT_EQ(school.wanderTimer, 2.0f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(school.fish[i].scare > 0.0f, near[i].scared) << i;
  // Through the game's arctangent table: within two of its 2048ths of a turn.
  EXPECT_NEAR(school.fish[0].heading, std::atan2(4.0f, 3.0f), 2 * 6.2831853f / 2048) << "away from the point";
  EXPECT_EQ(school.fish[1].heading, 2.0f);
  // The disturbance lasts one turn.
  school.fish[0].scare = 0.0f;
  FishSchool::UpdateAll(100, 3);
  EXPECT_EQ(school.fish[0].scare, 0.0f);
}

}  // namespace

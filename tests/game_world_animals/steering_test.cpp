#include <gtest/gtest.h>

#include <cstdlib>

#include "game/core/kernel/mapgeometry.h"
#include "tests/game_world_animals/animals_fixture.h"

namespace {

// A point at a world distance from another along a 2048-step heading.
MapCoords Along(const MapCoords& from, int32_t heading, float distance) {
  MapCoords p = from;
  const MapCoords d = MapOffsetByAngle2048World(heading, distance);
  p.x += d.x;
  p.z += d.z;
  return p;
}

}  // namespace

// The budget: each increment is scaled by its larger part over the speed,
// and no more than what the speed leaves is added.
TEST_F(AnimalsTest, IncrementsAddWithinTheSpeedBudget) {
  Animal* a = Make(kSheep, kLand);
  a->speed = 1000;
  struct Case {
    AnimalVelocity before;
    int32_t ix, iz;
    AnimalVelocity after;
    bool full;
  };
  const Case cases[] = {
      {{0, 0}, 500, -300, {250, -150}, false},  // d 500: 500 x 500 / 1000, -300 x 500 / 1000
      {{900, 0}, 400, 0, {940, 0}, true},       // only 100 left: 400 x 100 / 1000, and it is used up
      {{-600, 200}, -400, 100, {-760, 240}, true},  // exactly what was left (400)
      {{1000, 0}, 300, 300, {1000, 0}, true},  // nothing left
  };
  for (const Case& c : cases) {
    AnimalVelocity v = c.before;
    EXPECT_EQ(a->AddWithinBudget(v, c.ix, c.iz), c.full) << c.before.x << "," << c.before.z;
    EXPECT_EQ(v.x, c.after.x) << c.before.x << "," << c.before.z;
    EXPECT_EQ(v.z, c.after.z) << c.before.x << "," << c.before.z;
  }
  a->speed = 0;
  AnimalVelocity still;
  EXPECT_TRUE(a->AddWithinBudget(still, 500, 500)) << "a standing animal has no budget";
  EXPECT_EQ(still.x, 0);
}

// Herding: a lone animal adds nothing; with a member due east and farther
// than the spacing, the animal is drawn east (cohesion 200, spacing 320 on
// x, then the member's pace at three fifths).
TEST_F(AnimalsTest, HerdingDrawsTowardsTheOthersAndMatchesTheNearestsPace) {
  Animal* a = Make(kSheep, kLand);
  a->speed = 1000;
  AnimalVelocity v;
  EXPECT_FALSE(a->Herd(v));
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.z, 0);
  MapCoords east = kLand;
  east.x += static_cast<int32_t>(40.0f * 6553.6f);  // 40 world units: past the spacing of 12
  Animal* b = Make(kSheep, east, a->GetFlock());
  b->velocityX = 500;
  b->velocityZ = 0;
  AnimalVelocity h;
  EXPECT_FALSE(a->Herd(h));
  // cohesion (200, 0) scaled by 200 / 1000: 40; spacing (320, 0) by 320 / 1000: 102;
  // the pace (300, 0) by 300 / 1000: 90.
  EXPECT_EQ(h.x, 40 + 102 + 90);
  EXPECT_EQ(h.z, 0);
}

// The pull: none for a target between the distances (exactly at the outer
// one included); towards one beyond, away from one inside the inner. A lone
// animal's velocity is then the pull and the wander.
TEST_F(AnimalsTest, AnAnimalIsPulledTowardsAFarTargetAndAwayFromANearOne) {
  Animal* a = Make(kSheep, kLand);
  a->speed = 1000;
  a->SetHeadingIndex(0);
  Kind(kSheep)->own.SetI32(8, 0);  // no turn limit for the wander: straight on
  const MapCoords at50 = Along(kLand, 512, 50.0f);
  const auto r = static_cast<int32_t>(a->position.Distance(at50));
  AnimalVelocity none = a->Steer(&at50, 20, r);
  EXPECT_EQ(none.x, 1000) << "only the wander, along the heading";
  EXPECT_EQ(none.z, 0);
  a->SetHeadingIndex(0);
  const AnimalVelocity towards = a->Steer(&at50, 20, 40);
  EXPECT_NEAR(towards.z, 810, 3) << "the pull: 900 x 900 / 1000";
  EXPECT_NEAR(towards.x, 190, 3) << "the wander takes what the pull left";
  a->SetHeadingIndex(0);
  const AnimalVelocity away = a->Steer(&at50, 60, 80);
  EXPECT_LT(away.z, -800);
}

// Turning: within the largest turn the heading is reached at once; beyond
// it, the largest turn when the aim is beyond the turning circle's radius,
// and less when it is nearer. A record that cannot turn keeps its heading.
TEST_F(AnimalsTest, AnAnimalTurnsWithinItsTurningCircle) {
  Animal* a = Make(kSheep, kLand);
  a->speed = static_cast<uint16_t>(6554);  // about 1 world unit a turn
  Kind(kSheep)->own.SetI32(8, 64);           // 64 of 2048 a turn
  const float radius = a->TurningRadius();
  EXPECT_NEAR(radius, 2.0f * 1.0f / (64.0f * 3.14159265f / 1024.0f), 0.01f);
  a->SetHeadingIndex(100);
  a->TurnTo(140);
  EXPECT_EQ(a->GetHeading(), 140);
  a->destination = Along(kLand, 0, radius + 5.0f);
  a->TurnTo(1000);
  EXPECT_EQ(a->GetHeading(), 140 + 64);
  a->destination = Along(kLand, 0, radius * 0.3f);
  a->SetHeadingIndex(0);
  a->TurnTo(2048 - 300);
  EXPECT_EQ(a->GetHeading(), 2048 - (300 - 19)) << "c = d - m D / R = 300 - 19.2, to the negative side";
  Kind(kSheep)->own.SetI32(8, 0);
  a->SetHeadingIndex(10);
  a->TurnTo(500);
  EXPECT_EQ(a->GetHeading(), 10);
  EXPECT_TRUE(a->CanReach(Along(kLand, 512, 1.0f))) << "no turning circle";
}

// The turning circles lie a radius to either side; a point exactly a radius
// from a centre counts as inside.
TEST_F(AnimalsTest, PointsInsideTheTurningCirclesCannotBeReached) {
  Animal* a = Make(kSheep, kLand);
  a->speed = 6554;
  Kind(kSheep)->own.SetI32(8, 64);
  a->SetHeadingIndex(0);
  const float r = a->TurningRadius();
  const MapCoords right = Along(kLand, 512, r);
  const MapCoords left = Along(kLand, 2048 - 512, r);
  EXPECT_FALSE(a->CanReach(right)) << "a circle's centre";
  EXPECT_FALSE(a->CanReach(kLand)) << "its own place: exactly a radius from both centres";
  EXPECT_FALSE(a->CanReach(Along(right, 0, r * 0.9f)));
  EXPECT_FALSE(a->CanReach(Along(left, 1024, r * 0.5f)));
  EXPECT_TRUE(a->CanReach(Along(kLand, 0, r * 2.5f))) << "far ahead";
  EXPECT_TRUE(a->CanReach(Along(right, 512, r * 1.5f))) << "beyond the right circle";
}

// Flying to a raised place the animal climbs at its climb rate and never
// sinks below 2 above the ground; to a ground place it comes down by the
// same rate.
TEST_F(AnimalsTest, AnAnimalClimbsTowardsARaisedDestinationAtItsClimbRate) {
  Animal* a = Make(kDove, kLand);
  Kind(kDove)->own.SetF32(148, 0.5f);
  a->position.height = 0.0f;
  MapCoords up = Along(kLand, 0, 30.0f);
  up.height = 10.0f;
  a->SetDestination(up);
  a->destination.height = 10.0f;
  a->StepTowardsDestination();
  EXPECT_FLOAT_EQ(a->position.height, 2.0f) << "raised: never below 2";
  a->StepTowardsDestination();
  EXPECT_FLOAT_EQ(a->position.height, 2.5f);
  MapCoords down = Along(kLand, 0, 30.0f);
  down.height = 0.0f;
  a->destination = down;
  a->StepTowardsDestination();
  EXPECT_FLOAT_EQ(a->position.height, 2.0f);
}

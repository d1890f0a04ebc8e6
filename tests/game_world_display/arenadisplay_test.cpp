// The arena's ring: its points follow the circle and the last meets the
// first.
#include <gtest/gtest.h>

#include "game/world/display/arenadisplay.h"
#include "game/world/features/arena.h"

TEST(ArenaDisplay, ARingOfThirtyTwoSegmentsClosesOnItself) {
  float points[GArena::kRingSegments][3];
  ArenaDisplay::BuildRingPoints(100.0f, 200.0f, 39.0f, GArena::kRingSegments, points);
  EXPECT_EQ(points[0][0], points[GArena::kRingSegments - 1][0]);
  EXPECT_EQ(points[0][2], points[GArena::kRingSegments - 1][2]);
  EXPECT_FLOAT_EQ(points[0][0], 139.0f);
  EXPECT_FLOAT_EQ(points[0][2], 200.0f);
  for (const auto& p : points)
    EXPECT_NEAR((p[0] - 100.0f) * (p[0] - 100.0f) + (p[2] - 200.0f) * (p[2] - 200.0f), 39.0f * 39.0f, 0.1f);
}

// Where a creature may stand: the free-space test on the route kinds of map
// cells and the nearest open place on rings around a point.
#include <gtest/gtest.h>

#include "game/world/creature/creaturebody.h"

namespace {

// Every cell open but cell (10, 10).
uint8_t OneBlockedCell(int32_t x, int32_t z) { return x == 10 && z == 10 ? 2 : 0; }
// Open (kind 6, open water ground) from cell column 20 east, blocked west of it.
uint8_t OpenEastOf200(int32_t x, int32_t /*z*/) { return x >= 20 ? 6 : 1; }

}  // namespace

TEST(CreaturePlace, IsPositionClearAgainstBlockedNeighboursAndTheMapEdge) {
  struct Case {
    TW3DVector at;
    float radius;
    bool clear;
  };
  // The blocked cell's centre is (105, 105).
  const Case cases[] = {
      {{112.0f, 0.0f, 105.0f}, kCreaturePlaceRadius, false},  // 7.0 from the centre
      {{112.2f, 0.0f, 105.0f}, kCreaturePlaceRadius, true},   // 7.2
      {{105.0f, 0.0f, 98.0f}, kCreaturePlaceRadius, false},   // 7.0 to the north
      {{105.0f, 0.0f, 105.0f}, 0.0f, false},                  // in the blocked cell itself
      {{5125.0f, 0.0f, 30.0f}, kCreaturePlaceRadius, false},  // cell 512: off the map
      {{30.0f, 0.0f, 5120.0f}, kCreaturePlaceRadius, false},
      {{-5.0f, 0.0f, 30.0f}, kCreaturePlaceRadius, true},    // cut toward zero: cell 0
      {{-10.5f, 0.0f, 30.0f}, kCreaturePlaceRadius, false},  // cell -1
  };
  for (const Case& c : cases)
    EXPECT_EQ(CreatureIsPositionClear(c.at, c.radius, &OneBlockedCell), c.clear) << c.at.x << ", " << c.at.z;
}

TEST(CreaturePlace, TheNearestOpenPlaceIsOnTheThirdRingToTheEast) {
  // 5.7 from the blocked column's centres: not open; 0.5 and 1.0 east are
  // still nearer than 7.1, 1.5 east (7.2) is open.
  const TW3DVector from{200.7f, 0.0f, 205.0f};
  ASSERT_FALSE(CreatureIsPositionClear(from, kCreaturePlaceRadius, &OpenEastOf200));
  TW3DVector found{-1.0f, -1.0f, -1.0f};
  ASSERT_TRUE(CreatureFindNearestValidPosition(from, &found, &OpenEastOf200));
  EXPECT_NEAR(found.x, 202.2f, 1e-4f);
  EXPECT_EQ(found.y, 0.0f);
  EXPECT_NEAR(found.z, 205.0f, 1e-4f);
  // Nowhere open: the output is left as it was.
  TW3DVector none{1.0f, 2.0f, 3.0f};
  EXPECT_FALSE(CreatureFindNearestValidPosition(from, &none, [](int32_t, int32_t) -> uint8_t { return 1; }));
  EXPECT_EQ(none.x, 1.0f);
  EXPECT_EQ(none.z, 3.0f);
}

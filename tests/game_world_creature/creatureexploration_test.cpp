// Where the creature explores: the game's table of region kinds and highest
// cells, the creature's visits, the nearest region of a kind that prefers
// the unexplored, and the clear-spot search's blocks, disc and area.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "game/core/kernel/mapgeometry.h"
#include "game/world/creature/creatureexploration.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/landground.h"
#include "game/world/mapsearch.h"
#include "tests/game_world_creature/creature_fixture.h"

namespace {

// A land of given cell altitudes (0 elsewhere) and water cells.
class ShapedLand : public LandscapeQuery {
 public:
  float GetHeight(int32_t x, int32_t z) const override {
    LandscapeCell c;
    GetCell(static_cast<uint32_t>(x) >> 16, static_cast<uint32_t>(z) >> 16, &c);
    return static_cast<float>(c.altitude) * kLandHeightScale;
  }
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    if (row >= 512 || column >= 512) return false;
    const auto at = std::make_pair(row, column);
    const auto a = altitude.find(at);
    cell->altitude = a != altitude.end() ? a->second : 0;
    cell->flags = water.count(at) != 0 ? kLandCellWater : (coast.count(at) != 0 ? kLandCellCoast : 0);
    return true;
  }
  std::map<std::pair<uint32_t, uint32_t>, uint8_t> altitude;
  std::set<std::pair<uint32_t, uint32_t>> water, coast;
};

MapCoords Cell(int32_t x, int32_t z) {
  return MapCoords(static_cast<int32_t>(static_cast<uint32_t>(x) << 16), static_cast<int32_t>(static_cast<uint32_t>(z) << 16), 0.0f);
}

class CreatureExplorationTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    // Three hills: A (region 10, 10) the highest, B four regions along x,
    // C ten regions along z; a lake in region (30, 30).
    shaped_.altitude[{83, 85}] = 200;
    shaped_.altitude[{115, 82}] = 180;
    shaped_.altitude[{85, 165}] = 150;
    for (uint32_t r = 243; r < 246; ++r)
      for (uint32_t c = 242; c < 248; ++c) shaped_.water.insert({r, c});
    SetLandscapeQuery(&shaped_);
    CreatureGlobalExplorationMap::Build();
  }
  ShapedLand shaped_;
};

}  // namespace

TEST_F(CreatureExplorationTest, TheTableKeepsEachRegionsHighestCellAndKinds) {
  const CreatureGlobalExplorationMap& t = CreatureGlobalExplorationMap::Get();
  EXPECT_FLOAT_EQ(t.greatestHeight, 200.0f * kLandHeightScale);
  const CreatureExplorationRegionEntry& a = t.entries[10 * 64 + 10];
  EXPECT_FLOAT_EQ(a.height, 200.0f * kLandHeightScale);
  EXPECT_TRUE(a.highest.Equals(Cell(83, 85)));
  // All cells at 0: the last cell of the region is its highest.
  const CreatureExplorationRegionEntry& flat = t.entries[3 * 64 + 7];
  EXPECT_EQ(flat.height, 0.0f);
  EXPECT_TRUE(flat.highest.Equals(Cell(3 * 8 + 7, 7 * 8 + 7)));
  EXPECT_NE(a.kindMask & (1u << 6), 0u) << "a hill";
  EXPECT_NE(t.entries[14 * 64 + 10].kindMask & (1u << 6), 0u);
  EXPECT_EQ(flat.kindMask & (1u << 6), 0u);
  EXPECT_NE(t.entries[30 * 64 + 30].kindMask & (1u << 5), 0u) << "the lake";
  EXPECT_NE(flat.kindMask & (1u << 7), 0u) << "land";
}

// From inside hill A: without the start region the next hill along the
// spiral is B; unexplored hills go first; with every hill explored the
// search still answers, with the last one it met.
TEST_F(CreatureExplorationTest, TheNearestRegionPrefersTheUnexploredAndCanSkipTheStart) {
  CreatureExplorationMap map(Cell(80, 80));
  const MapCoords from = Cell(82, 84);
  MapCoords out;
  ASSERT_EQ(map.FindNearestCell(6, from, &out, 1, 0), 1);
  EXPECT_TRUE(out.Equals(Cell(115, 82))) << "hill B's high point";
  ASSERT_EQ(map.FindNearestCell(6, from, &out, 1, 1), 1);
  EXPECT_TRUE(out.Equals(Cell(83, 85))) << "hill A's own";
  map.Visit(Cell(112, 80));
  ASSERT_EQ(map.FindNearestCell(6, from, &out, 0, 0), 1);
  EXPECT_TRUE(out.Equals(Cell(85, 165))) << "B explored: hill C";
  map.Visit(Cell(85, 165));
  ASSERT_EQ(map.FindNearestCell(6, from, &out, 0, 0), 1);
  EXPECT_TRUE(out.Equals(Cell(85, 165))) << "all explored: the last one met";
  // A kind without a placement routine answers the region's middle cell; a
  // kind nowhere on the land answers nothing.
  ASSERT_EQ(map.FindNearestCell(7, from, &out, 1, 1), 1);
  EXPECT_TRUE(out.Equals(Cell(10 * 8 + 4, 10 * 8 + 4)));
  ASSERT_EQ(map.FindNearestCell(5, from, &out, 1, 1), 1);
  EXPECT_TRUE(out.Equals(Cell(243, 242))) << "the lake's first water cell";
  out = Cell(1, 1);
  EXPECT_EQ(map.FindNearestCell(3, from, &out, 1, 1), 0);
  EXPECT_TRUE(out.Equals(Cell(1, 1)));
  EXPECT_EQ(map.FindNearestCell(-1, from, &out, 1, 1), 0);
}

TEST_F(CreatureExplorationTest, VisitsCountUpToTheirLimit) {
  CreatureExplorationMap map(Cell(0, 0));
  const MapCoords at = Cell(100, 200);
  EXPECT_FALSE(map.IsExplored(12, 25));
  map.Visit(at);
  EXPECT_TRUE(map.IsExplored(12, 25));
  EXPECT_EQ(map.GetVisitCount(Cell(103, 207)), 1) << "the same region";
  map.visits[12 * 64 + 25] = kExplorationVisitLimit - 1;
  for (int32_t i = 0; i < 3; ++i) map.Visit(at);
  EXPECT_EQ(map.GetVisitCount(at), kExplorationVisitLimit);
  // The creature's own map is visited at birth and every turn.
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->mind.exploration.GetVisitCount(kField), 1);
  c->LivingTurn();
  EXPECT_EQ(c->mind.exploration.GetVisitCount(kField), 2);
}

TEST(ClearSpotBlocks, TheDiameterRoundsUpToWholeCells) {
  struct Case {
    float diameter;
    int32_t cells;
  };
  for (const Case k : {Case{25.0f, 3}, Case{30.0f, 3}, Case{31.0f, 4}, Case{10.0f, 1}, Case{9.5f, 1}, Case{0.0f, 0}})
    EXPECT_EQ(ClearSpotSearch::BlockCells(k.diameter), k.cells) << k.diameter;
}

// A lake round the creature: the spot found is the placement nearest the
// creature whose disc lies wholly on land; a creature held to a small area
// gets none.
TEST_F(CreatureExplorationTest, AClearSpotKeepsItsDiscOffTheWaterAndInsideTheArea) {
  SetLandscapeQuery(&land_);
  for (uint32_t r = 56; r < 64; ++r)
    for (uint32_t c = 57; c < 63; ++c) land_.water.insert({r, c});
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  const float d = 25.0f;
  MapCoords spot = kField;
  ASSERT_TRUE(CreatureFindClearSpot(*c, &spot, d, 0));
  EXPECT_EQ(c->mind.clearSpot.gridCells, 26);
  // Independently: every placement of a 3 x 3 block in the 26 x 26 grid,
  // the disc's cells on land, the nearest to the centre (the first on ties).
  const int32_t n = 26, m = 3, x0 = 60 - n / 2, z0 = 60 - n / 2;
  bool found = false;
  float best = 0.0f;
  MapCoords expected;
  for (int32_t i = 0; i < n - m; ++i) {
    for (int32_t j = 0; j < n - m; ++j) {
      bool fits = true;
      for (int32_t r = 0; r < m; ++r)
        for (int32_t y = 0; y < m; ++y) {
          const float a = d / 2 - (r * 10.0f + 5.0f), b = d / 2 - (y * 10.0f + 5.0f);
          if (a * a + b * b <= d * d * 0.25f &&
              land_.water.count({static_cast<uint32_t>(x0 + i + r), static_cast<uint32_t>(z0 + j + y)}) != 0)
            fits = false;
        }
      if (!fits) continue;
      const int32_t half = static_cast<int32_t>(12.5f * 6553.6f);
      const MapCoords at(((x0 + i) << 16) + half, ((z0 + j) << 16) + half, 0.0f);
      const float dist = MapDistance(kField, at);
      if (!found || dist < best) found = true, best = dist, expected = at;
    }
  }
  ASSERT_TRUE(found);
  EXPECT_TRUE(spot.Equals(expected));
  EXPECT_GT(MapDistance(spot, kField), 20.0f) << "off the lake";
  // Held to 10 units round its place: the spot lies outside, so none.
  c->confinementCentre = kField;
  c->confinementRadius = 10.0f;
  MapCoords held = kField;
  EXPECT_FALSE(CreatureFindClearSpot(*c, &held, d, 0));
  EXPECT_TRUE(held.Equals(kField));
}

// The walk to the sea's edge finds its coast and water on the exploration
// map; a land without coast aborts the row.
TEST_F(CreatureExplorationTest, TheWalkToTheSeaNeedsACoastAndWater) {
  Creature* c = Make(kField, 0);
  ASSERT_NE(c, nullptr);
  constexpr int32_t kSubActionMoveToWater = 122;
  CreatureAgenda(c).Add(kSubActionMoveToWater, SubArgument{});
  ASSERT_EQ(c->agenda.count, 1);
  EXPECT_EQ(SubMoveToWaterStart(*c), SUB_STATE_ABORT) << "the lake has no coast cell";
  shaped_.coast.insert({250, 250});
  CreatureGlobalExplorationMap::Build();
  EXPECT_NE(SubMoveToWaterStart(*c), SUB_STATE_ABORT);
  const TW3DVector coast = CreatureWorldPoint(Cell(250, 250)), water = CreatureWorldPoint(Cell(243, 242));
  EXPECT_NEAR(c->agenda.slots[0].point.x, (coast.x + water.x) * 0.5f, 0.01f);
  EXPECT_NEAR(c->agenda.slots[0].point.z, (coast.z + water.z) * 0.5f, 0.01f);
}

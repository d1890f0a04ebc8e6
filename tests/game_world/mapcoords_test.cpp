// Map coordinates: layout, conversions to and from world units and text,
// cell arithmetic, distances and the landscape queries.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapcoords.h"
#include "game/core/kernel/mapextent.h"
#include "game/world/mapwalks.h"
#include "tests/support/game_context.h"
#include "tw3dlib/maths/vector.h"

namespace {

// Ground 2.0 everywhere; cells carry flags by a simple rule.
struct FakeLand : LandscapeQuery {
  // The constant ground makes heights easy to trace: a height above the ground plus 2.0 is the
  // world's y.
  float GetHeight(int32_t, int32_t) const override { return 2.0f; }
  // Rows from 100 on give no cell, and cell is left unwritten there. Rows 0 to 9 are water and
  // (20, 33) is the one coast cell. The altitude repeats each eight rows, so row 11 gets 3 and row
  // 12 gets 4, the two sides of the sea level test.
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    if (row >= 100) return false;  // an empty block
    cell->flags = row < 10 ? kLandCellWater : (row == 20 && column == 33 ? kLandCellCoast : 0);
    cell->altitude = static_cast<uint8_t>(row % 8);
    return true;
  }
};

class MapCoordsTest : public ::testing::Test {
  // What the code under test asks of the game's subsystems: their stand-ins.
  testsupport::ScopedGameContext gameContext_;

 protected:
  // The query is held globally by address, so TearDown takes it back while land still exists.
  void SetUp() override { SetLandscapeQuery(&land); }
  void TearDown() override { SetLandscapeQuery(nullptr); }
  FakeLand land;
};

}  // namespace

TEST_F(MapCoordsTest, FromCellToWorldAndText) {
  // A cell is 65536 map units or 10 world units wide, and FromCell gives its centre: 3.5 * 65536 =
  // 0x38000, which is 35.0 in the world.
  const MapCoords p = MapCoords::FromCell(3, 7);
  EXPECT_EQ(p.x, 0x38000);
  EXPECT_EQ(p.z, 0x78000);
  EXPECT_EQ(p.height, 0.0f);
  TW3DVector w{};
  p.ToWorld(&w);
  EXPECT_EQ(w.x, 35.0f);
  EXPECT_EQ(w.z, 75.0f);
  EXPECT_EQ(w.y, 2.0f);
  // height counts from the ground. ToWorldFlat passes it on as y without asking the landscape
  // (1.5), while GetWorldHeight adds the ground: 1.5 + 2.0 = 3.5.
  MapCoords raised(p.x, p.z, 1.5f);
  raised.ToWorldFlat(&w);
  EXPECT_EQ(w.y, 1.5f);
  EXPECT_EQ(raised.GetWorldHeight(), 3.5f);
  char text[32];
  EXPECT_STREQ(p.ToText(text, sizeof text), "\"35.00,75.00\"");
  MapCoords centre;
  centre.SetToCellCentre(3, 7);
  EXPECT_TRUE(centre.Equals(p));
  EXPECT_TRUE(MapCoords(MapCellPair{3, 7}).Equals(p));
}

TEST_F(MapCoordsTest, WorldToMapTruncatesTowardZero) {
  // One world unit is 6553.6 map units, so -0.05 gives -327.68 and is cut to -327. The cell row is
  // the upper 16 bits read as unsigned, hence 65535 for a position just off the edge.
  const MapCoords negative = MapCoords::FromWorldWithHeight(TW3DVector{-0.05f, 7.0f, 1.0f});
  EXPECT_EQ(negative.x, -327);
  EXPECT_EQ(negative.CellRow(), 65535);
  EXPECT_EQ(negative.IsOnMap(), 0);
  EXPECT_EQ(negative.z, 6553);
  EXPECT_EQ(negative.height, 5.0f);  // world y less the ground
  const MapCoords tiny = MapCoords::FromWorldWithHeight(TW3DVector{-0.0001f, 0.0f, 0.0003f});
  EXPECT_EQ(tiny.x, 0);  // -0.65 truncates to 0
  EXPECT_EQ(tiny.z, 1);  // 1.97 truncates to 1
}

TEST_F(MapCoordsTest, TextForms) {
  struct Case {
    const char* text;
    int32_t x, z;
    float height;
  };
  // Numbers are world units, with spaces and a sign allowed: 12.5 * 6553.6 = 81920. A missing or
  // unreadable number counts as 0, and the third one is taken as the height as it stands, without
  // the ground.
  const Case cases[] = {{"12.5", 81920, 0, 0.0f},    {"1,2,3", 6553, 13107, 3.0f}, {" 4 , -2.5", 26214, -16384, 0.0f},
                        {"", 0, 0, 0.0f},            {"x,y", 0, 0, 0.0f},          {"+1.0,2,-0.5", 6553, 13107, -0.5f},
                        {"1e1,0", 65536, 0, 0.0f}};
  for (const Case& c : cases) {
    const MapCoords p = MapCoords::FromText(c.text);
    EXPECT_EQ(p.x, c.x) << c.text;
    EXPECT_EQ(p.z, c.z) << c.text;
    EXPECT_EQ(p.height, c.height) << c.text;
  }
  EXPECT_TRUE(MapCoords::FromText(nullptr).Equals(MapCoords()));
}

TEST_F(MapCoordsTest, CellArithmeticWrapsAndClamps) {
  // The upper halves stand for row -2 and column 600. Clamp moves them to 0 and 511 but keeps the
  // lower 16 bits, so the place within the cell survives.
  MapCoords p(static_cast<int32_t>(0xFFFE1234u), (600 << 16) | 0x4321, 4.0f);
  p.Clamp();
  EXPECT_EQ(p.CellRow(), 0);
  EXPECT_EQ(p.CellColumn(), 511);
  EXPECT_EQ(p.x & 0xFFFF, 0x1234);
  EXPECT_EQ(p.z & 0xFFFF, 0x4321);
  EXPECT_EQ(p.height, 4.0f);
  p.StepCell(MapCellStep{-1, 2});
  EXPECT_EQ(p.CellRow(), 65535);  // no clamp
  EXPECT_EQ(p.CellColumn(), 513);
  EXPECT_EQ(p.x & 0xFFFF, 0x1234);
  EXPECT_EQ(p.IsOnMap(), 0);
  MapCoords q(0x7FFFFFFF, 0, 1.0f);
  q.AddToBoth(1);  // wraps, no undefined behaviour
  EXPECT_EQ(q.x, static_cast<int32_t>(0x80000000u));
  EXPECT_TRUE(q.Minus(q).Equals(MapCoords()));
  EXPECT_TRUE(MapCoords(1, 2, 3.0f).Plus(MapCoords(4, 5, 6.0f)).Equals(MapCoords(5, 7, 9.0f)));
  // The pair holds signed cell numbers, so -1 stays negative and is off the map. The block grid is
  // much smaller than the cell grid: 63 is its last row.
  MapCellPair pair = MapCellOfPos(MapCoords::FromCell(5, 9));
  EXPECT_EQ(pair.row, 5);
  EXPECT_EQ(pair.IsOnMap(), 1);
  EXPECT_EQ((MapCellPair{-1, 3}).IsOnMap(), 0);
  EXPECT_EQ((MapCellPair{63, 0}).IsOnBlockGrid(), 1);
  EXPECT_EQ((MapCellPair{64, 0}).IsOnBlockGrid(), 0);
  MapCoords copy(9, 9, 9.0f);
  // Only x and z are copied; the target keeps its own height of 9.
  CopyMapPos(&copy, MapCoords(1, 2, 3.0f));
  EXPECT_TRUE(copy.Equals(MapCoords(1, 2, 9.0f)));
}

TEST_F(MapCoordsTest, DistancesIgnoreHeight) {
  const MapCoords a = MapCoords::FromCell(10, 10);
  const MapCoords high(a.x, a.z, 100.0f);
  EXPECT_EQ(a.Distance(high), 0.0f);
  EXPECT_EQ(a.MapDistanceTo(high), 0);
  // Three cells by four are 30 by 40 world units, so 50 apart. Distance is compared with a
  // tolerance, and the limit test below uses its own result d, to show that a distance equal to
  // the limit is still within it.
  const MapCoords b = MapCoords::FromCell(13, 14);
  const float d = a.Distance(b);
  EXPECT_NEAR(d, 50.0f, 0.1f);
  EXPECT_EQ(a.IsWithinDistance(b, d), 1);
  EXPECT_EQ(a.IsWithinDistance(b, d - 0.001f), 0);
  EXPECT_EQ(a.DistanceSquared(b), 2500.0f);
  // The last argument is the block's side in map units: 0x80000 is eight cells, 0x10000 one. A
  // side of 0 answers 0.
  EXPECT_EQ(a.IsInSameBlock(MapCoords(a.x + 1, a.z), 0x80000), 1);
  EXPECT_EQ(a.IsInSameBlock(b, 0x10000), 0);
  EXPECT_EQ(a.IsInSameBlock(b, 0), 0);
  // The angle starts at the x axis, so a step purely along z is a quarter turn.
  EXPECT_NEAR(MapCoords(0, 0).AngleTo(MapCoords(0, 65536)), 1.5707964f, 1e-6f);
}

TEST_F(MapCoordsTest, LandscapeQueries) {
  EXPECT_EQ(MapCoords::FromCell(5, 5).IsWater(), 1);
  EXPECT_EQ(MapCoords::FromCell(5, 5).IsLand(), 0);
  EXPECT_EQ(MapCoords::FromCell(20, 33).IsCoast(), 1);
  EXPECT_EQ(MapCoords::FromCell(20, 34).IsCoast(), 0);
  EXPECT_EQ(MapCoords::FromCell(20, 34).IsLand(), 1);
  EXPECT_EQ(MapCoords::FromCell(12, 0).IsAboveSeaLevel(), 1);
  EXPECT_EQ(MapCoords::FromCell(11, 0).IsAboveSeaLevel(), 0);
  // A position off the map counts as water, and so does a cell without data, so neither can be
  // taken for land.
  const MapCoords off(-1, 0);  // cell row 65535
  EXPECT_EQ(off.IsWater(), 1);
  EXPECT_EQ(off.IsLand(), 0);
  EXPECT_EQ(off.IsCoast(), 0);
  EXPECT_EQ(MapCoords::FromCell(200, 0).IsWater(), 1);  // no landscape data
  EXPECT_EQ(GetAmbientTemperature(), 24.7f);
}

TEST_F(MapCoordsTest, CoastSearchFollowsTheSpiral) {
  MapCoords found;
  // The coast cell lies two rows and two columns away, about 28.3 world units: inside a limit of
  // 100, outside one of 20.
  EXPECT_EQ(FindCoastBySpiral(MapCoords::FromCell(22, 31), &found, 100.0f), 1);
  EXPECT_TRUE(found.Equals(MapCoords::FromCell(20, 33)));
  EXPECT_EQ(FindCoastBySpiral(MapCoords::FromCell(22, 31), &found, 20.0f), 0);  // beyond the limit
  EXPECT_EQ(FindCoastBySpiral(MapCoords::FromCell(80, 80), &found, 50.0f), 0);
}

TEST_F(MapCoordsTest, NearestWaterPrefersACloserCoastToTheStream) {
  MapCoords found;
  // No streams: the coast search alone.
  EXPECT_EQ(FindNearestWater(MapCoords::FromCell(22, 31), &found, 100.0f), 1);
  EXPECT_TRUE(found.Equals(MapCoords::FromCell(20, 33)));
  // This stream is one row from wherever the search starts, 10 world units away, and ignores the
  // distance limit it is given.
  struct OneStream final : EnvironmentStandIn {
    int NearestStreamPoint(const MapCoords& from, MapCoords* out, float) override {
      *out = MapCoords::FromCell(static_cast<uint16_t>(from.CellRow() + 1), from.CellColumn());
      return 1;
    }
  } stream;
  // The inner context sits on the heap so that it can end before the test does. It must go before
  // stream, whose address it was given.
  auto services = std::make_unique<testsupport::ScopedGameContext>();
  services->context.Install(&stream);
  EXPECT_EQ(FindNearestWater(MapCoords::FromCell(22, 31), &found, 100.0f), 1);
  EXPECT_TRUE(found.Equals(MapCoords::FromCell(23, 31)));  // the stream is nearer than the coast
  // No coast is within 5 units here, so the stream's answer is taken as it comes, even at 10
  // units.
  EXPECT_EQ(FindNearestWater(MapCoords::FromCell(70, 70), &found, 5.0f), 1);
  EXPECT_TRUE(found.Equals(MapCoords::FromCell(71, 70)));
  services.reset();
  // With the inner context gone the stream is no longer asked, and the same search finds nothing.
  EXPECT_EQ(FindNearestWater(MapCoords::FromCell(70, 70), &found, 5.0f), 0);
}

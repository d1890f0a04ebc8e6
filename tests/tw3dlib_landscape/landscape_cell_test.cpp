// The cell split chosen at load, the segment-against-cell test and the
// segment traced across the map (with the sea-plane rule near the camera).
#include <functional>

#include "tests/tw3dlib_landscape/landscape_fixture.h"
#include "tw3dlib/camera/camera.h"

namespace landtest {
namespace {

namespace F = TW3DCornerFlags;

TEST(CellSplit, TheDiagonalWithBothVotesForBWins) {
  struct Case {
    int h00, h01, h10, h11;
    bool split;
  };
  const Case cases[] = {
      {10, 10, 10, 40, true},   // B wins the minimum vote and, on equal maxima, the maximum vote
      {10, 40, 10, 10, false},  // A wins the minimum vote
      {7, 7, 7, 7, true},       // flat: ties go to B
      {0, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    TW3DLandscapeCorner cell[19] = {};
    cell[0].height = static_cast<std::uint8_t>(c.h00);
    cell[1].height = static_cast<std::uint8_t>(c.h01);
    cell[17].height = static_cast<std::uint8_t>(c.h10);
    cell[18].height = static_cast<std::uint8_t>(c.h11);
    cell[0].flags = c.split ? 0x0403 : 0x0483;  // start opposite; other bits stay
    TW3DLandscape::ChooseCellSplit(cell);
    EXPECT_EQ((cell[0].flags & F::kSplit) != 0, c.split) << c.h00 << " " << c.h01 << " " << c.h10 << " " << c.h11;
    EXPECT_EQ(cell[0].flags & ~F::kSplit, 0x0403);
  }
}

class SegmentTest : public LandscapeTest {
 protected:
  void SetUp() override {
    LandscapeTest::SetUp();
    ASSERT_EQ(WriteAndLoad(Plateau(96, 160, 60)), 1);
  }
  static void SetCell(int a, int b, int h00, int h01, int h10, int h11) {
    TW3DLandscape::SetCornerHeight(a, b, h00);
    TW3DLandscape::SetCornerHeight(a, b + 1, h01);
    TW3DLandscape::SetCornerHeight(a + 1, b, h10);
    TW3DLandscape::SetCornerHeight(a + 1, b + 1, h11);
  }
};

TEST_F(SegmentTest, AVerticalDropHitsAFlatCellWhereItFalls) {
  SetCell(120, 130, 20, 20, 20, 20);
  ASSERT_EQ(TW3DLandscape::IntersectCell(120, 130, 120.5f, 130.5f, 300.0f, 120.5f, 130.5f, 0.0f), 1);
  EXPECT_FLOAT_EQ(TW3DLandscape::HitX(), 120.5f);
  EXPECT_FLOAT_EQ(TW3DLandscape::HitZ(), 130.5f);
  // Both ends above the highest corner, or below the lowest: no hit.
  EXPECT_EQ(TW3DLandscape::IntersectCell(120, 130, 120.5f, 130.5f, 300.0f, 120.5f, 130.5f, 21.0f), 0);
  EXPECT_EQ(TW3DLandscape::IntersectCell(120, 130, 120.5f, 130.5f, 19.0f, 120.5f, 130.5f, 0.0f), 0);
  // Off the map and without a block.
  EXPECT_EQ(TW3DLandscape::IntersectCell(512, 130, 512.5f, 130.5f, 300.0f, 512.5f, 130.5f, 0.0f), 0);
  EXPECT_EQ(TW3DLandscape::IntersectCell(300, 300, 300.5f, 300.5f, 300.0f, 300.5f, 300.5f, -5.0f), 0);
  // A hit behind the start, in the segment's horizontal direction, does not count.
  SetCell(120, 130, 0, 0, 100, 100);
  EXPECT_EQ(TW3DLandscape::IntersectCell(120, 130, 120.9f, 130.5f, 20.0f, 121.0f, 130.5f, 20.0f), 0);
  EXPECT_EQ(TW3DLandscape::IntersectCell(120, 130, 120.5f, 130.5f, 20.0f, 120.4f, 130.5f, 20.0f), 1);
  EXPECT_NEAR(TW3DLandscape::HitX(), 120.2f, 1e-4f);
}

TEST_F(SegmentTest, ASegmentParallelToTheFirstTriangleMissesEvenAcrossTheSecond) {
  SetCell(120, 130, 20, 20, 30, 200);  // first plane rises 10 a cell along x
  EXPECT_EQ(TW3DLandscape::IntersectCell(120, 130, 120.2f, 130.7f, 60.0f, 120.8f, 130.7f, 66.0f), 0);
  // Tilted a little, the same segment meets the second triangle.
  ASSERT_EQ(TW3DLandscape::IntersectCell(120, 130, 120.2f, 130.7f, 60.0f, 120.8f, 130.7f, 67.0f), 1);
  EXPECT_GT(TW3DLandscape::HitX() - 120.0f, 0.9f - 0.7f);
  EXPECT_NEAR(TW3DLandscape::HitZ(), 130.7f, 1e-4f);
}

TEST_F(SegmentTest, SegmentsFindTheGroundAcrossCells) {
  float x = 0, z = 0;
  // Straight down onto the plateau (height 60 steps = 40.2 units).
  ASSERT_EQ(TW3DLandscape::IntersectSegment(TW3DVector{1205, 100, 1305}, TW3DVector{1205, 0, 1305}, &x, &z), 1);
  EXPECT_NEAR(x, 1205.0f, 0.01f);
  EXPECT_NEAR(z, 1305.0f, 0.01f);
  // Down a diagonal through many cells: it reaches 40.2 at 59.8% of the way.
  ASSERT_EQ(TW3DLandscape::IntersectSegment(TW3DVector{1000, 100, 1010}, TW3DVector{1300, 0, 1310}, &x, &z), 1);
  EXPECT_NEAR(x, 1000.0f + 300.0f * 0.598f, 1.0f);
  EXPECT_NEAR(z, 1010.0f + 300.0f * 0.598f, 1.0f);
  // Along one row of cells and along one column.
  ASSERT_EQ(TW3DLandscape::IntersectSegment(TW3DVector{1205, 100, 1000}, TW3DVector{1205, 0, 1300}, &x, &z), 1);
  EXPECT_NEAR(x, 1205.0f, 0.01f);
  EXPECT_NEAR(z, 1000.0f + 300.0f * 0.598f, 1.0f);
  ASSERT_EQ(TW3DLandscape::IntersectSegment(TW3DVector{1300, 100, 1205}, TW3DVector{1000, 0, 1205}, &x, &z), 1);
  EXPECT_NEAR(x, 1300.0f - 300.0f * 0.598f, 1.0f);
  // From outside the map, clipped at its edge.
  ASSERT_EQ(TW3DLandscape::IntersectSegment(TW3DVector{-500, 100, 1205}, TW3DVector{1500, 0, 1205}, &x, &z), 1);
  EXPECT_NEAR(x, 965.0f, 2.0f);  // the plateau's shore ramp starts at cell 96
}

TEST_F(SegmentTest, MissesRiseOrMeetTheSeaPlaneNearTheCamera) {
  TW3DCamera& camera = TW3DCamera::Get();
  float x = 0, z = 0;
  // Above the land and rising: no hit.
  EXPECT_EQ(TW3DLandscape::IntersectSegment(TW3DVector{1205, 100, 1305}, TW3DVector{1300, 150, 1400}, &x, &z), 0);
  // Level and above everything.
  EXPECT_EQ(TW3DLandscape::IntersectSegment(TW3DVector{3000, 50, 3000}, TW3DVector{3100, 50, 3100}, &x, &z), 0);
  // Down over open sea: the sea plane, accepted within 7500 units of the camera.
  camera.eye = TW3DVector{3000, 50, 3000};
  ASSERT_EQ(TW3DLandscape::IntersectSegment(TW3DVector{3000, 50, 3000}, TW3DVector{3100, 0, 3100}, &x, &z), 1);
  EXPECT_NEAR(x, 3100.0f, 0.01f);
  EXPECT_NEAR(z, 3100.0f, 0.01f);
  camera.eye = TW3DVector{-6000, 50, -6000};
  EXPECT_EQ(TW3DLandscape::IntersectSegment(TW3DVector{3000, 50, 3000}, TW3DVector{3100, 0, 3100}, &x, &z), 0);
  EXPECT_NEAR(x, 3100.0f, 0.01f);  // the point is still given
  camera.eye = TW3DVector{0, 0, 0};
  // Wholly beside the map on one side.
  EXPECT_EQ(TW3DLandscape::TraceSegment(TW3DVector{-50, 10, 5}, TW3DVector{-10, 0, 300}, &x, &z), 0);
}

TEST_F(SegmentTest, ASegmentTracedAgainMeetsTheLandAsItStandsThen) {
  // A segment is traced, traced again unchanged, then once more after a
  // change: what it meets follows the heights, a new land, the eye's
  // sea-plane reach and the height scale, however often it was traced.
  TW3DCamera& camera = TW3DCamera::Get();
  // Down a diagonal: the plateau (40.2 units) is met at 59.8% of the way.
  const TW3DVector from{1000, 100, 1010}, to{1300, 0, 1310};
  const TW3DVector overSea{3000, 50, 3000}, seaTo{3100, 0, 3100};
  const float scale = TW3DLandscape::HeightScale();
  struct Case {
    const char* change;
    TW3DVector from, to;
    std::function<void()> apply;
    int result;
    float lowX, highX;  // where the hit's x lies after the change
  };
  const Case cases[] = {
      {"a hill raised across the segment before the plateau", from, to,
       [] {
         for (int a = 111; a <= 114; ++a)
           for (int b = 112; b <= 115; ++b) TW3DLandscape::SetCornerHeight(a, b, 250);
       },
       1, 1090.0f, 1145.0f},
      {"a land without the plateau loaded", from, to,
       [this] { ASSERT_EQ(WriteAndLoad(Plateau(0, 0, 0), "flat.dat"), 1); }, 1, 1299.0f, 1301.0f},
      {"the heights scaled down: the plateau 15 units high", from, to,
       [] { TW3DLandscape::HeightScale() = 0.25f; }, 1, 1250.0f, 1260.0f},
      {"the eye moved out of the sea plane's reach", overSea, seaTo,
       [&camera] { camera.eye = TW3DVector{-6000, 50, -6000}; }, 0, 3099.0f, 3101.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.change);
    ASSERT_EQ(WriteAndLoad(Plateau(96, 160, 60)), 1);
    camera.eye = k.from;
    TW3DLandscape::HeightScale() = scale;
    float x = 0, z = 0;
    const int before = TW3DLandscape::IntersectSegment(k.from, k.to, &x, &z);
    ASSERT_EQ(before, 1);
    float again = 0;
    EXPECT_EQ(TW3DLandscape::IntersectSegment(k.from, k.to, &again, &z), 1);
    EXPECT_EQ(again, x) << "traced again unchanged";
    k.apply();
    float after = 0;
    EXPECT_EQ(TW3DLandscape::IntersectSegment(k.from, k.to, &after, &z), k.result);
    EXPECT_GT(after, k.lowX);
    EXPECT_LT(after, k.highX);
    if (k.result == 1) EXPECT_NE(after, x) << "not the hit before the change";
  }
  camera.eye = TW3DVector{0, 0, 0};
  TW3DLandscape::HeightScale() = scale;
}

}  // namespace
}  // namespace landtest

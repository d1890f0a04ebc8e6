// The landscape writer: the same seed always writes the same bytes, the
// island fits the block table, and the world map reads its ground through
// the engine's landscape.
#include <algorithm>
#include <cstdlib>

#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapcoords.h"
#include "game/world/display/landdisplay.h"
#include "tests/tw3dlib_landscape/landscape_fixture.h"
#include "tw3dlib/landscape/landscape_file.h"

namespace landtest {
namespace {

TEST(LandWriter, TheSameSeedWritesTheSameBytes) {
  const auto a = landbuild::Encode(landbuild::MakeIsland(9));
  const auto b = landbuild::Encode(landbuild::MakeIsland(9));
  const auto c = landbuild::Encode(landbuild::MakeIsland(10));
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].name, b[i].name);
    EXPECT_TRUE(a[i].data == b[i].data) << a[i].name;
  }
  EXPECT_FALSE(a[1].data == c[1].data);  // the heights of another seed
  // Segments in the reader's order, each at its size.
  const char* order[] = {TW3DLandscapeFormat::kMaskSegment,      TW3DLandscapeFormat::kHeightSegment,
                         TW3DLandscapeFormat::kLightSegment,     TW3DLandscapeFormat::kCountrySegment,
                         TW3DLandscapeFormat::kNoiseSegment,     TW3DLandscapeFormat::kCountriesSegment,
                         TW3DLandscapeFormat::kMaterialsSegment, TW3DLandscapeFormat::kBumpSegment,
                         TW3DLandscapeFormat::kFlagsSegment,     TW3DLandscapeFormat::kSoundSegment};
  ASSERT_EQ(a.size(), std::size(order));
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].name, order[i]);
  EXPECT_EQ(a[5].data.size(), 8u + 3u * 3076u);
  EXPECT_EQ(a[6].data.size(), 2u + 7u * 131074u);
}

// A terrace is level at its middle point's height, and its sides meet the
// land no steeper than a pond's banks; the land beyond is left as it was.
TEST(LandWriter, ATerraceIsLevelAndSlopesGentlyToTheLand) {
  const landbuild::Landscape plain = landbuild::MakeIsland(1);
  const landbuild::Landscape land = landbuild::MakeIsland(1, 110, {}, {{266, 254, 272, 258}});
  const int level = plain.Height(269, 256);
  ASSERT_GT(level, 0);
  for (int x = 266; x <= 272; ++x)
    for (int z = 254; z <= 258; ++z) EXPECT_EQ(land.Height(x, z), level) << x << "," << z;
  for (int x = 250; x <= 288; ++x)
    for (int z = 238; z <= 274; ++z) {
      EXPECT_LE(std::abs(land.Height(x + 1, z) - land.Height(x, z)), std::max(7, std::abs(plain.Height(x + 1, z) - plain.Height(x, z))))
          << x << "," << z;
    }
  EXPECT_EQ(land.Height(300, 256), plain.Height(300, 256));
  EXPECT_EQ(land.Height(269, 290), plain.Height(269, 290));
}

TEST(LandWriter, TheWidestIslandFitsTheBlockTable) {
  const landbuild::Landscape land = landbuild::MakeIsland(4, 120);
  EXPECT_LE(std::count(land.mask.begin(), land.mask.end(), 1), 255);
  EXPECT_EQ(land.Height(0, 0), 0);
}

TEST_F(LandscapeTest, TheWorldMapStandsOnTheEngineLandscape) {
  ASSERT_EQ(WriteAndLoad(Plateau(100, 140, 50)), 1);
  UseEngineLandscape();
  const MapCoords land(Map(120, 0x8000), Map(120, 0x8000));
  EXPECT_EQ(land.GetWorldHeight(), 50 * 0.67f);
  EXPECT_EQ(land.IsLand(), 1);
  EXPECT_EQ(land.IsAboveSeaLevel(), 1);
  const MapCoords shore(Map(97), Map(120));  // height 1, water
  EXPECT_EQ(shore.IsWater(), 1);
  const MapCoords nowhere(Map(400), Map(400));
  EXPECT_EQ(nowhere.IsLand(), 0);
  EXPECT_EQ(nowhere.GetWorldHeight(), 0.0f);
  SetLandscapeQuery(nullptr);
}

}  // namespace
}  // namespace landtest

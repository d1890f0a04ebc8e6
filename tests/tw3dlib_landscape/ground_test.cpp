// The game's land ground (read from the file with no renderer) and the
// renderer's landscape stand on one ground: for islands of several seeds and
// the edge cases of the block table, every cell's flags and altitude and the
// height at points across each cell agree exactly.
#include "game/core/kernel/landscapequery.h"
#include "game/world/display/landdisplay.h"
#include "game/world/landground.h"
#include "tests/tw3dlib_landscape/landscape_fixture.h"

namespace landtest {
namespace {

class GroundTest : public LandscapeTest {
 protected:
  // Loads `land` both ways and compares them everywhere.
  void ExpectSameGround(const landbuild::Landscape& land) {
    ASSERT_EQ(WriteAndLoad(land), 1) << TW3DLandscape::LastLoadError();
    LandGround ground;
    std::string error;
    ASSERT_TRUE(ground.Load(PathOf("land.dat").c_str(), &error)) << error;
    UseEngineLandscape();
    const LandscapeQuery* engine = LandscapeQueryInstalled();
    int landCells = 0;
    for (uint32_t x = 0; x < 512; ++x) {
      for (uint32_t z = 0; z < 512; ++z) {
        LandscapeCell a, b;
        const bool hasA = ground.GetCell(x, z, &a), hasB = engine->GetCell(x, z, &b);
        ASSERT_EQ(hasA, hasB) << x << "," << z;
        if (!hasA) continue;
        ASSERT_EQ(a.flags, b.flags) << x << "," << z;
        ASSERT_EQ(a.altitude, b.altitude) << x << "," << z;
        if (a.altitude > 0) ++landCells;
        // Both triangles of the cell, its corners and its far edge.
        for (uint32_t fx : {0u, 0x4000u, 0x8001u, 0xFFFFu})
          for (uint32_t fz : {0u, 0x3FFFu, 0xC000u, 0xFFFFu}) {
            const int32_t mx = Map(static_cast<int>(x), fx), mz = Map(static_cast<int>(z), fz);
            ASSERT_EQ(ground.GetHeight(mx, mz), engine->GetHeight(mx, mz)) << x << "," << z;
          }
      }
    }
    EXPECT_GT(landCells, 0);
    SetLandscapeQuery(nullptr);
  }
};

TEST_F(GroundTest, IslandsOfSeveralSeeds) {
  for (uint32_t seed : {1u, 3u, 9u}) ExpectSameGround(landbuild::MakeIsland(seed));
}

TEST_F(GroundTest, TheWidestIslandAndAPlateauAtTheMapsEdge) {
  ExpectSameGround(landbuild::MakeIsland(4, 120));
  ExpectSameGround(Plateau(480, 512, 40));
}

TEST(LandGroundFile, AMissingOrRefusedFileLeavesNoGround) {
  LandGround ground;
  std::string error;
  EXPECT_FALSE(ground.Load("no-such-land.dat", &error));
  EXPECT_NE(error.find("no-such-land.dat"), std::string::npos);
  EXPECT_FALSE(ground.Loaded());
  LandscapeCell cell;
  EXPECT_FALSE(ground.GetCell(100, 100, &cell));
  EXPECT_EQ(ground.GetHeight(Map(100), Map(100)), 0.0f);
}

}  // namespace
}  // namespace landtest

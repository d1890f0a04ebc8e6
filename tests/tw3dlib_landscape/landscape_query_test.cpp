// The ground queries over a loaded landscape: the height's sea rule and
// triangle choice, the normal, colour and light, and the distance fog.
#include <cmath>

#include "tests/tw3dlib_landscape/landscape_fixture.h"
#include "tw3dlib/camera/camera.h"

namespace landtest {
namespace {

namespace F = TW3DCornerFlags;

// Cell (120, 130) of a plateau at height 60, its corners set by hand.
class QueryTest : public LandscapeTest {
 protected:
  void SetUp() override {
    LandscapeTest::SetUp();
    ASSERT_EQ(WriteAndLoad(Plateau(96, 160, 60)), 1);
  }
  // Corners (120, 130), (120, 131), (121, 130), (121, 131) and the split flag.
  void SetCell(int h00, int h01, int h10, int h11, bool split) {
    TW3DLandscape::SetCornerHeight(120, 130, h00);
    TW3DLandscape::SetCornerHeight(120, 131, h01);
    TW3DLandscape::SetCornerHeight(121, 130, h10);
    TW3DLandscape::SetCornerHeight(121, 131, h11);
    TW3DLandscapeCorner* c = TW3DLandscape::CellCorner(120, 130);
    c->flags = static_cast<std::uint16_t>(split ? c->flags | F::kSplit : c->flags & ~F::kSplit);
  }
  static float HeightAt(std::uint32_t lowX, std::uint32_t lowZ) {
    return TW3DLandscape::GetHeight(Map(120, lowX), Map(130, lowZ));
  }
  static float Steps(int v) { return static_cast<float>(v) * 0.67f / 256.0f; }
};

TEST_F(QueryTest, HeightAtACornerFollowsTheSeaRule) {
  struct Case {
    int h00;
    float expected;
  };
  for (const Case& c : {Case{4, 4 * 0.67f}, Case{60, 60 * 0.67f}, Case{3, 0.0f}, Case{1, 0.0f}}) {
    SetCell(c.h00, 60, 60, 60, false);
    EXPECT_EQ(HeightAt(0, 0), c.expected) << "h00 " << c.h00;
  }
  // Halfway along x to a corner at 3: it counts as 0 beside h00 = 4, as 3 beside h00 = 5.
  SetCell(4, 4, 3, 4, false);
  EXPECT_EQ(HeightAt(0x8000, 0), Steps(512));
  SetCell(5, 5, 3, 5, false);
  EXPECT_EQ(HeightAt(0x8000, 0), Steps(1024));
}

TEST_F(QueryTest, TheSplitChoosesTheTriangle) {
  SetCell(10, 20, 30, 80, true);
  // Fractions summing to 65536: the far triangle (h10, h01, h11), on its diagonal.
  EXPECT_EQ(HeightAt(0x8000, 0x8000), Steps(6400));
  // Summing to 65535: the near triangle (h00, h01, h10); h11 taken as 40.
  EXPECT_EQ(HeightAt(0x8000, 0x7FFF), Steps(6390));
  // Without the split the diagonal runs from h00 to h11.
  SetCell(10, 20, 30, 80, false);
  EXPECT_EQ(HeightAt(0x8000, 0x8000), Steps(11520));
}

TEST_F(QueryTest, OffTheMapOrWithoutABlockThereIsNoGround) {
  TW3DVector n{9, 9, 9};
  for (const auto& p : {std::pair{Map(512), Map(0)}, std::pair{-Map(1), Map(130)}, std::pair{Map(130), -5},
                        std::pair{Map(300), Map(300)}}) {
    EXPECT_EQ(TW3DLandscape::GetHeight(p.first, p.second), 0.0f);
    TW3DLandscape::GetNormal(p.first, p.second, &n);
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 1.0f);
    EXPECT_EQ(n.z, 0.0f);
    std::uint32_t light = 0, colour = 0;
    EXPECT_EQ(TW3DLandscape::GetHeightAndColour(p.first, p.second, &light, &colour), 0.0f);
    EXPECT_EQ(light, 0xFFFFFFFFu);
    EXPECT_EQ(colour, 0xFF000000u);
  }
}

TEST_F(QueryTest, NormalsPointUpAndLeanAgainstTheSlope) {
  TW3DVector n{};
  TW3DLandscape::GetNormal(Map(120, 0x4000), Map(130, 0x2000), &n);
  EXPECT_NEAR(n.x, 0.0f, 1e-6f);
  EXPECT_NEAR(n.y, 1.0f, 1e-3f);
  EXPECT_NEAR(n.z, 0.0f, 1e-6f);
  // Rising 10 steps per cell along x, in both triangles of both splits.
  for (bool split : {false, true}) {
    SetCell(50, 50, 60, 60, split);
    for (const auto& f : {std::pair{0x2000u, 0x1000u}, std::pair{0x1000u, 0x2000u}, std::pair{0xF000u, 0xE000u}}) {
      TW3DLandscape::GetNormal(Map(120, f.first), Map(130, f.second), &n);
      const float len = std::sqrt(6.7f * 6.7f + 100.0f);
      EXPECT_NEAR(n.x, -6.7f / len, 2e-3f);
      EXPECT_NEAR(n.y, 10.0f / len, 2e-3f);
      EXPECT_NEAR(n.z, 0.0f, 1e-6f);
    }
  }
}

TEST_F(QueryTest, ColourAndLightBlendTheCorners) {
  auto paint = [](int x, int z, std::uint8_t red, std::uint8_t light) {
    TW3DLandscapeCorner* c = TW3DLandscape::CellCorner(x, z);
    c->red = red;
    c->green = 0;
    c->blue = 7;
    c->light = light;
  };
  paint(120, 130, 0, 0);
  paint(120, 131, 0, 0);
  paint(121, 130, 100, 200);
  paint(121, 131, 100, 200);
  std::uint32_t light = 0, colour = 0;
  // Halfway along x: world x = 1205.
  TW3DLandscape::GetColourAt(TW3DVector{1205.0f, 0.0f, 1300.0f}, &light, &colour);
  EXPECT_EQ(light, 0xFF646464u);
  EXPECT_EQ(colour, 0xFF320007u);
  TW3DLandscape::GetColourAtMap(Map(120, 0x8000), Map(130, 0x4000), &light, &colour);
  EXPECT_EQ(light, 0xFF646464u);
  EXPECT_EQ(colour, 0xFF320007u);
  // The height query's colour is corner (x, z)'s own, its light the ramp's grey.
  TW3DLandscape::GetHeightAndColour(Map(121, 0x8000), Map(130), &light, &colour);
  EXPECT_EQ(light, 0xFFC8C8C8u);
  EXPECT_EQ(colour, 0xFF640007u);
  // No block under the point: black, in full light.
  TW3DLandscape::GetColourAt(TW3DVector{-5.0f, 0.0f, 1300.0f}, &light, &colour);
  EXPECT_EQ(colour, 0xFF000000u);
}

TEST_F(QueryTest, FogGrowsWithDepthAndDarkensTheColour) {
  TW3DOptions().fog = 1;
  TW3DCamera::Get().cameraMatrix.SetIdentity();  // depth = z
  TW3DSetFogRange(15.0f, 400.0f);
  TW3DSetFogColour(64.0f, 64.0f, 64.0f, 256);
  EXPECT_EQ(TW3DProjectWithFog(TW3DVector{0, 0, 10.0f}, 0x12345678u, nullptr), 0x12345678u);
  EXPECT_EQ(TW3DProjectWithFog(TW3DVector{0, 0, 207.5f}, 0, nullptr), 0xFF202020u);
  EXPECT_EQ(TW3DProjectWithFog(TW3DVector{0, 0, 207.5f}, 0xFFF0F010u, nullptr), 0xFFFFFF30u);
  EXPECT_EQ(TW3DProjectWithFog(TW3DVector{0, 0, 9000.0f}, 0, nullptr), 0xFF404040u);
  std::uint32_t colour = 0x80FF8040u;
  TW3DProjectWithFog(TW3DVector{0, 0, 207.5f}, 0, &colour);
  EXPECT_EQ(colour, 0x80FF8040u);  // darkest 256: no darkening
  TW3DSetFogColour(64.0f, 64.0f, 64.0f, 0);
  TW3DProjectWithFog(TW3DVector{0, 0, 207.5f}, 0, &colour);
  EXPECT_EQ(colour, 0x807F4020u);
  EXPECT_EQ(TW3DFogPackedColour(), 0x404040u);
  // An empty range fogs fully beyond its start rather than dividing by 0.
  TW3DSetFogRange(50.0f, 50.0f);
  EXPECT_EQ(TW3DProjectWithFog(TW3DVector{0, 0, 60.0f}, 0, nullptr), 0xFF404040u);
  TW3DOptions().fog = 0;
  EXPECT_EQ(TW3DProjectWithFog(TW3DVector{0, 0, 207.5f}, 7u, nullptr), 7u);
  TW3DSetFogRange(15.0f, 400.0f);
  TW3DSetFogColour(64.0f, 64.0f, 64.0f, 256);
}

}  // namespace
}  // namespace landtest

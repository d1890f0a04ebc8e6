// Drawing the ropes: the ribbon colour from the set's triples, tint and
// base; the ribbon's width across the view; the leash strip (clear ends, the
// shadow on the ground, its triangles) and picking the leash on screen.
#include <gtest/gtest.h>

#include <cmath>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/rope/rope_draw.h"

namespace {

// The ground is level at height 2, so the shadow height expected below can be worked out by hand.
float Flat(float, float) { return 2.0f; }

class RopeDrawTest : public ::testing::Test {
 protected:
  // The camera and the ground function are static state, so both are set before a leash is made or
  // anything is projected.
  void SetUp() override {
    TW3DCamera::Init(640, 480);
    TW3DLeash::SetGroundFunction(&Flat);
  }
  // Tint and base are shared by all ribbons and the first test changes them. White tint and black
  // base put back the values that leave a colour as it is.
  void TearDown() override {
    TW3DLeash::SetGroundFunction(nullptr);
    TW3DChainDraw::Tint() = 0xFFFFFFFFu;
    TW3DChainDraw::Base() = 0xFF000000u;
  }
};

// At weight 0.5 red is 100 + 0.5 x (255 - 100) = 177.5, cut to 177 (0xB1). The middle value plays
// no part in a positive weight. The half tint then gives 88 and 100 (0x58, 0x64), and the base
// lifts blue from 0 to 0x90.
TEST_F(RopeDrawTest, TheRibbonColourBlendsTheTriplesThroughTintAndBase) {
  TW3DChainSet set;
  set.InitDefaults();
  set.red.value[0] = 100, set.red.value[1] = 0, set.red.value[2] = 255;
  set.green.value[0] = set.green.value[1] = set.green.value[2] = 200;
  set.blue.value[0] = set.blue.value[1] = set.blue.value[2] = 0;
  set.weight = 0.5f;
  EXPECT_EQ(TW3DChainDraw::RibbonColour(set), 0xFFB1C800u) << "red 177 at weight 0.5";
  TW3DChainDraw::Tint() = 0xFF808080u;  // about half
  TW3DChainDraw::Base() = 0xFF000090u;  // blue added, capped at 255
  EXPECT_EQ(TW3DChainDraw::RibbonColour(set), 0xFF586490u);
  TW3DChainDraw::Base() = 0xFFFFFFFFu;
  EXPECT_EQ(TW3DChainDraw::RibbonColour(set), 0xFFFFFFFFu);
}

TEST_F(RopeDrawTest, ARibbonSpansItsWidthAcrossTheView) {
  // The ribbon's sides depend on the view direction, so the camera is placed before the ribbon is
  // built.
  TW3DCamera::SetLookAt({0, 0, -50}, {0, 0, 0});
  TW3DChainSet set;
  set.InitDefaults();
  set.width.value[0] = 0.4f;
  set.weight = 0.0f;
  set.scale = 1.0f;
  set.pointsPerChain = 4;
  TW3DChain chain;
  // A chain's block holds three vectors per point, hence 12 for 4 points. The first four are the
  // positions, the only ones filled here.
  chain.block.resize(12);
  for (int k = 0; k < 4; ++k) chain.block[static_cast<size_t>(k)] = TW3DVector{0, static_cast<float>(k), 0};
  TW3DVector points[8];
  // Three gaps between four points, two triangles each, three indices a triangle: 18.
  std::int32_t triangles[18];
  ASSERT_EQ(TW3DChainDraw::BuildRibbon(set, chain, points, triangles), 4);
  for (int k = 0; k < 4; ++k) {
    // A vertical chain seen along z: its sides lie along x, 0.2 each way.
    EXPECT_NEAR(std::fabs(points[2 * k].x - points[2 * k + 1].x), 0.4f, 1e-5f);
    EXPECT_NEAR(points[2 * k].y, static_cast<float>(k), 1e-5f);
  }
  EXPECT_EQ(triangles[0], 2);
  EXPECT_EQ(triangles[1], 0);
  EXPECT_EQ(triangles[2], 3);
  EXPECT_EQ(triangles[15], 7);
  EXPECT_EQ(triangles[17], 5);
}

TEST_F(RopeDrawTest, TheLeashStripHasClearEndsAndAShadowOnTheGround) {
  TW3DLeash leash;
  leash.Init({0, 10, 0}, {41, 10, 0});
  TW3DCamera::SetLookAt({20, 30, -60}, {20, 10, 0});
  // The checks up to the delete are all EXPECT, because a failing ASSERT would return early and
  // leak the strip.
  auto* strip = new TW3DLeashDraw::Strip;
  TW3DLeashDraw::BuildStrip(leash, strip);
  const int last = TW3DLeashDraw::kPositions - 1;
  EXPECT_EQ(strip->colours[0] >> 24, 0u) << "end A is clear";
  EXPECT_EQ(strip->colours[4 * last] >> 24, 0u) << "end B is clear";
  EXPECT_EQ(strip->colours[2], 0u);
  // Four vertices belong to a position, so this is vertex 2 of position 5: black at alpha 0x41,
  // where the same vertex at end A is fully clear.
  EXPECT_EQ(strip->colours[4 * 5 + 2], 0x41000000u);
  for (int k = 0; k <= last; ++k) {
    EXPECT_FLOAT_EQ(strip->points[4 * k + 2].y, 2.1f) << "the shadow lies on the ground";
    EXPECT_FLOAT_EQ(strip->uvs[2 * (4 * k) + 1], 0.25f);
    EXPECT_FLOAT_EQ(strip->uvs[2 * (4 * k + 1) + 1], 0.125f);
  }
  EXPECT_GT(strip->uvs[2 * 4 * last], strip->uvs[2 * 4]) << "u runs along the rope";
  for (int i = 0; i < 3 * TW3DLeashDraw::kTriangles; ++i) {
    EXPECT_GE(strip->triangles[i], 0);
    EXPECT_LT(strip->triangles[i], TW3DLeashDraw::kVertices);
  }
  // 168 vertices are 42 positions of four; the 41 gaps between them take four triangles each, 164
  // in all.
  EXPECT_EQ(TW3DLeashDraw::kTriangles, 164);
  EXPECT_EQ(TW3DLeashDraw::kVertices, 168);
  delete strip;
}

TEST_F(RopeDrawTest, PickingFindsTheLeashUnderThePointerAndNothingBesideIt) {
  TW3DLeash leash;
  leash.Init({0, 10, 0}, {40, 10, 0});
  // The camera looks straight at the rope from 60 units away, which is the depth expected of the
  // hit.
  TW3DCamera::SetLookAt({20, 10, -60}, {20, 10, 0});
  const TW3DVector middle = leash.GetPoint(20);
  std::int32_t x = 0, y = 0;
  ASSERT_EQ(TW3DCamera::ProjectPoint(middle, &x, &y), 2);
  TW3DVector hit{};
  float depth = 0.0f;
  ASSERT_TRUE(TW3DLeashDraw::Pick(leash, x, y, 1.0f, &hit, &depth));
  EXPECT_NEAR(hit.y, middle.y, 0.5f);
  EXPECT_NEAR(hit.x, middle.x, 2.0f);
  EXPECT_NEAR(depth, 60.0f, 2.0f);
  // A miss is also asked for with null outputs, the form for a caller that only wants a yes or no.
  EXPECT_FALSE(TW3DLeashDraw::Pick(leash, x, y + 60, 1.0f, nullptr, nullptr)) << "well below the rope";
}

}  // namespace

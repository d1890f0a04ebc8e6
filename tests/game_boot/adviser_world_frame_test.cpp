// An adviser flown into the world is drawn there as a thing of the scene:
// pointed at a world point with the into-world flag, once its world blend
// is whole its body stands at its place in the world (over the point by its
// height and bob, nearer the camera by its size), not at its screen point,
// four times its overlay size; it is hidden behind what is nearer the
// camera and shows in front of what is farther.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "game/boot/adviserbody.h"
#include "game/help/helpdude.h"
#include "tests/game_boot/adviser_draw_fixture.h"
#include "tests/tw3dlib_meshdraw/meshdraw_fixture.h"
#include "tools/meshbuild/adviser_mesh.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"

namespace {

class AdviserWorldTest : public advisertest::AdviserDrawTest {
 protected:
  AdviserWorldTest() : AdviserDrawTest(advisertest::Projection::kCamera) {}
  void SetUp() override {
    AdviserDrawTest::SetUp();
    if (HasFatalFailure()) return;
    dude_.SetVisibility(1.0f);
    dude_.SetVisibilityTarget(1.0f);
    TW3DCamera::SetLookAt({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f});
    dude_.JumpToScreenPoint(coretest::kSize / 2.0f, coretest::kSize / 2.0f);
  }

  // Green pixels within `r` of (x, y).
  static int GreenNear(const std::vector<uint16_t>& pixels, float x, float y, int r) {
    int n = 0;
    for (int yy = static_cast<int>(y) - r; yy <= static_cast<int>(y) + r; ++yy)
      for (int xx = static_cast<int>(x) - r; xx <= static_cast<int>(x) + r; ++xx) {
        if (xx < 0 || yy < 0 || xx >= coretest::kSize || yy >= coretest::kSize) continue;
        const coretest::Rgb c = coretest::Widen565(pixels[static_cast<size_t>(yy * coretest::kSize + xx)]);
        n += c.g > 150 && c.r < 100 && c.b < 100 ? 1 : 0;
      }
    return n;
  }
};

TEST_F(AdviserWorldTest, FlownIntoTheWorldItStandsAtItsPlaceThereAmongTheScenesDepths) {
  // A point down and to the right, far in front of the camera; it flies
  // in to stand high over it.
  dude_.PointAtWorldPoint({7.0f, -6.0f, 30.0f}, true, 8.0f, 10.0f);
  for (int i = 0; i < 60; ++i) dude_.Update(0.02f, true, false);
  ASSERT_FLOAT_EQ(dude_.WorldBlend(), 1.0f);
  const TW3DVector forward{0.0f, 0.0f, 1.0f};
  const TW3DVector place = dude_.InWorldPlace(forward);
  EXPECT_NEAR(place.z, 22.0f, 1e-3f) << "its size nearer the camera";
  EXPECT_NEAR(place.y, -6.0f + 10.0f + std::sin(2.3f * dude_.WorldClock()), 1e-3f) << "over the point by height and bob";
  TW3DMatrix placed;
  AdviserBody::PlacedMatrix(dude_, nullptr, &placed);
  EXPECT_NEAR(placed.m[9], place.x, 1e-3f);
  EXPECT_NEAR(placed.m[11], place.z, 1e-3f);
  const float side = std::sqrt(placed.m[0] * placed.m[0] + placed.m[1] * placed.m[1] + placed.m[2] * placed.m[2]);
  EXPECT_NEAR(side, 4.0f * dude_.SizeFactor() * dude_.Scale() * dude_.ModelSize(), 1e-3f) << "four times as large";

  float px = 0.0f, py = 0.0f, depth = 0.0f;
  ASSERT_NE(TW3DCamera::ProjectToScreenF(place, &px, &py, &depth), 0);
  const float sx = dude_.PixelX(), sy = dude_.PixelY();
  ASSERT_GT(std::hypot(px - sx, py - sy), 14.0f) << "the world place apart from its screen point";

  // Over a wall far behind it: the body shows at its world place only.
  ClearAll(0xFF000000u);
  ASSERT_NO_FATAL_FAILURE(advisertest::DrawWall(60.0f));
  body_.Draw(dude_, 0xFF00FF00u);
  std::vector<uint16_t> pixels = Pixels();
  EXPECT_GT(GreenNear(pixels, px, py, 3), 10) << "at its place in the world";
  EXPECT_EQ(GreenNear(pixels, sx, sy, 2), 0) << "not on the overlay";
  // Behind a wall nearer the camera than it: hidden.
  ClearAll(0xFF000000u);
  ASSERT_NO_FATAL_FAILURE(advisertest::DrawWall(10.0f));
  body_.Draw(dude_, 0xFF00FF00u);
  pixels = Pixels();
  EXPECT_EQ(GreenNear(pixels, px, py, 6), 0) << "hidden by what is nearer";
}

}  // namespace

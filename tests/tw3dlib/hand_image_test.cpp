// The software hand image: lighting, culling, the fit into 96 x 96 pixels
// and the span painter's row limits.
#include <gtest/gtest.h>

#include <vector>

#include "tw3dlib/effects/hand_image.h"

namespace {

// The camera looks down +z from the origin; the screen is 2000 x 2000 with
// its centre at (1000, 1000), so a point at depth 1 lands at
// (1000 + 1000 x, 1000 - 1000 y).
TW3DHandImageView View() {
  TW3DHandImageView view;
  view.camera.SetIdentity();
  view.light = TW3DVector{0.0f, 0.0f, -100.0f};
  view.halfWidth = view.halfHeight = 1000.0f;
  view.maxX = view.maxY = 1999.0f;
  return view;
}

TW3DHandImageGroup Triangle(float x2, float y3, bool reversed) {
  TW3DHandImageGroup g;
  const TW3DVector away{0.0f, 0.0f, 1.0f};  // facing away from the light: the lowest intensity
  g.vertices = {{{0, 0, 1}, away, 0.5f, 0.5f}, {{x2, 0, 1}, away, 0.5f, 0.5f}, {{0, y3, 1}, away, 0.5f, 0.5f}};
  g.runs = {{3, 0}};
  g.triangles = reversed ? std::vector<uint16_t>{0, 2, 1} : std::vector<uint16_t>{0, 1, 2};
  return g;
}

class HandImage : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<uint8_t> white(64 * 64 * 3, 255);
    ASSERT_TRUE(image.SetTexture(white.data(), white.size()));
    image.Begin(picture.data());
  }
  TW3DHandImage image;
  std::vector<uint16_t> picture = std::vector<uint16_t>(96 * 96, 0xFFFF);
};

TEST_F(HandImage, AWhiteTexelAtTheLowestIntensityPaintsTheDimmestWhite) {
  EXPECT_EQ(picture[0], 0);  // Begin clears the picture
  image.DrawGroup(Triangle(0.05f, -0.05f, false), View());
  EXPECT_FLOAT_EQ(image.Vertices()[0].intensity, 102.0f);
  EXPECT_EQ(picture[10 * 96 + 10], (12 << 11) | (25 << 5) | 12);
  EXPECT_EQ(picture[90 * 96 + 90], 0);  // outside the triangle
}

TEST_F(HandImage, AOneSidedTriangleFacingAwayPaintsNothing) {
  image.DrawGroup(Triangle(0.05f, -0.05f, true), View());
  for (uint16_t p : picture) ASSERT_EQ(p, 0);
  TW3DHandImageGroup twoSided = Triangle(0.05f, -0.05f, true);
  twoSided.twoSided = true;
  image.DrawGroup(twoSided, View());
  EXPECT_NE(picture[10 * 96 + 10], 0);
}

TEST_F(HandImage, ALargeHandIsScaledToFitAndMapsTheReferencePoint) {
  // Screen extent 188 x 100 pixels: scaled by 0.5.
  image.SetReferencePoint(1187.0f, 1000.0f);
  image.DrawGroup(Triangle(0.187f, -0.099f, false), View());
  const auto& v = image.Vertices();
  EXPECT_FLOAT_EQ(v[0].x, 1.0f);
  EXPECT_FLOAT_EQ(v[0].y, 1.0f);
  EXPECT_NEAR(v[1].x, 94.5f, 0.01f);
  EXPECT_NEAR(v[2].y, 50.5f, 0.01f);
  EXPECT_NEAR(image.ReferenceX(), 93.5f, 0.01f);
  EXPECT_NEAR(image.ReferenceY(), 0.0f, 0.01f);
}

TEST_F(HandImage, RowsOutsideThePictureAreNotTouched) {
  TW3DHandImage::Vertex a, b;
  a.x = 10.0f;
  a.y = -5.0f;
  b.x = 20.0f;
  b.y = 100.0f;
  a.intensity = b.intensity = 200.0f;
  image.WalkEdge(a, b);
  image.FillSpans();
  int painted = 0;
  for (int row = 0; row < 96; ++row)
    for (int x = 0; x < 96; ++x) painted += picture[row * 96 + x] != 0 ? 1 : 0;
  EXPECT_EQ(painted, 96);  // one pixel on every row of the picture, none beyond
}

}  // namespace

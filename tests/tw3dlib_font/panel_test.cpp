// The text panel: its 4 x 4 grid with the corner radius clamped to the
// rectangle, the vertical alpha levels, the tail, and the cases that draw
// nothing. The vertices are read as the batch hands them to the device.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/tw3dlib_font/font_fixture.h"
#include "tw3dlib/batch/batch.h"
#include "tw3dlib/font/panel.h"

namespace {

using namespace fonttest;

struct Captured {
  std::vector<TW3DBatch::Vertex> vertices;
  std::vector<std::uint16_t> indices;
  int draws = 0;
};
Captured gCaptured;
int Capture(const void* vertices, std::uint16_t count, const std::uint16_t* indices, std::int32_t indexCount) {
  const auto* v = static_cast<const TW3DBatch::Vertex*>(vertices);
  gCaptured.vertices.assign(v, v + count);
  gCaptured.indices.assign(indices, indices + indexCount);
  ++gCaptured.draws;
  return 0;
}

class PanelTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    gCaptured = {};
    TW3DBatch::SetDrawHooks(Capture, nullptr);
  }
  void TearDown() override {
    TW3DBatch::SetDrawHooks(nullptr, nullptr);
    FontTest::TearDown();
  }
};

TEST_F(PanelTest, GridWithTheRadiusClampedAndAlphaLevelsFromTopToBottom) {
  // 40 x 20 with a radius of 100: clamped to half the height, 10.
  TW3DDrawPanel(10, 10, 50, 30, 40.0F, 100.0F, 0, 0, 0xC8204060u, 0, 255.0F, 0.0F);
  ASSERT_EQ(gCaptured.draws, 1);
  ASSERT_GE(gCaptured.vertices.size(), 16u);
  EXPECT_EQ(gCaptured.indices.size(), 18u * 3);
  const float xs[4] = {10, 20, 40, 50}, ys[4] = {10, 20, 20, 30};
  // alpha 200 x (255 + (0 - 255) x (y - 10) / 20) / 255
  const std::uint32_t alphas[4] = {200, 100, 100, 0};
  const float us[4] = {0, 0.125F, 0.125F, 0.25F};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      SCOPED_TRACE(::testing::Message() << "row " << row << " column " << col);
      const TW3DBatch::Vertex& v = gCaptured.vertices[row * 4 + col];
      EXPECT_NEAR(v.x, xs[col], 0.01);
      EXPECT_NEAR(v.y, ys[row], 0.01);
      EXPECT_EQ(v.diffuse >> 24, alphas[row]);
      EXPECT_EQ(v.diffuse & 0xFFFFFF, 0x204060u);
      EXPECT_FLOAT_EQ(v.u, us[col]);
      EXPECT_FLOAT_EQ(v.v, us[row]);
    }
  // A radius below the limits is kept; rising alpha levels.
  TW3DDrawPanel(10, 10, 50, 30, 40.0F, 4.0F, 0, 0, 0xFF000000u, 0, 51.0F, 255.0F);
  ASSERT_EQ(gCaptured.draws, 2);
  EXPECT_NEAR(gCaptured.vertices[1].x, 14.0F, 0.01);
  EXPECT_NEAR(gCaptured.vertices[2].x, 46.0F, 0.01);
  EXPECT_EQ(gCaptured.vertices[0].diffuse >> 24, 51u);
  EXPECT_EQ(gCaptured.vertices[15].diffuse >> 24, 255u);
}

TEST_F(PanelTest, TailHangsBelowTheBottomEdgeWithinItsClamp) {
  struct Case {
    float tailX;
    int flipped;
    float left, uLeft;
  } const cases[] = {
      {30.0F, 0, 30.0F - 1.5F, 0.25F},  // inside the clamp 28..32
      {0.0F, 0, 28.0F - 1.5F, 0.25F},   // clamped up to x0 + 1.8 r
      {60.0F, 1, 32.0F - 8.5F, 0.5F},   // clamped down to x1 - 1.8 r, mirrored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tailX);
    gCaptured = {};
    TW3DDrawPanel(10, 10, 50, 30, 40.0F, 10.0F, c.tailX, c.flipped, 0xFFFFFFFFu, 1, 255.0F, 255.0F);
    ASSERT_EQ(gCaptured.draws, 1);
    ASSERT_GE(gCaptured.vertices.size(), 20u);
    EXPECT_EQ(gCaptured.indices.size(), 20u * 3);
    EXPECT_FLOAT_EQ(gCaptured.vertices[0].v, 0.075F);  // the top row's v with a tail
    const TW3DBatch::Vertex* t = &gCaptured.vertices[16];
    // The camera places whole screen pixels: positions are truncated.
    EXPECT_NEAR(t[0].x, std::trunc(c.left), 0.01);
    EXPECT_NEAR(t[1].x, std::trunc(c.left + 10.0F), 0.01);
    EXPECT_NEAR(t[0].y, std::trunc(30.0F - 0.91F), 0.01);
    EXPECT_NEAR(t[2].y, std::trunc(30.0F - 0.91F + 10.0F), 0.01);
    EXPECT_FLOAT_EQ(t[0].u, c.uLeft);
    EXPECT_FLOAT_EQ(t[1].u, 0.75F - c.uLeft);
  }
}

TEST_F(PanelTest, NothingWithoutResourcesOrArea) {
  TW3DDrawPanel(10, 10, 10, 30, 40.0F, 4.0F, 0, 0, 0xFFFFFFFFu, 0, 255.0F, 255.0F);
  TW3DDrawPanel(10, 30, 50, 10, 40.0F, 4.0F, 0, 0, 0xFFFFFFFFu, 0, 255.0F, 255.0F);
  EXPECT_EQ(gCaptured.draws, 0);
  TW3DFont::UnloadAll();
  TW3DDrawPanel(10, 10, 50, 30, 40.0F, 4.0F, 0, 0, 0xFFFFFFFFu, 0, 255.0F, 255.0F);
  EXPECT_EQ(gCaptured.draws, 0);
}

}  // namespace

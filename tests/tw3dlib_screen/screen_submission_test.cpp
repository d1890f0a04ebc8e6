// Screen-space submission on the GL device: quads cut at the screen edges
// with their texture continuing, plain clamping, the screen shift and the
// texture offset, the rectangle fill and the cross-fade.
#include <gtest/gtest.h>

#include "tests/support/wrapped_texture.h"

#include <algorithm>
#include <vector>

#include "tests/tw3dlib_screen/screen_fixture.h"

namespace {

using namespace screentest;

// Draws with a texture whose texels encode their own position: green carries the column and red
// half the row. With point sampling, a pixel read back names the texel it came from, which is how
// the tests measure where the texture landed.
class SubmissionTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // A fatal assertion in the base SetUp ends just that function, so the failure has to be asked
    // for here before set-up goes on.
    if (HasFatalFailure()) return;
    surface_ = PositionTexture();
    texture_.Wrap(surface_.get());
    material_ = TW3DMaterial::Create(2, &texture_.record);
    ASSERT_EQ(TW3DMaterial::Apply(material_, 0), 1);
    PointSampling();
  }
  void TearDown() override {
    TW3DMaterial::Free(material_);
    ScreenTest::TearDown();
  }
  // Opaque black reads back as 0, the value expected of untouched pixels. A failed ASSERT in this
  // helper returns from the helper, not from the calling test.
  void Clear() { ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0F, 0), D3D_OK); }

  // Declared before the wrapper that is given its raw pointer, so it is destroyed after it.
  std::unique_ptr<Texture> surface_;
  testsupport::WrappedTexture texture_;
  TW3DMaterial* material_ = nullptr;
};

TEST_F(SubmissionTest, QuadsReachingOffScreenAreCutWithTheirTextureInPlace) {
  // Each quad is one texel per pixel from its (x0, y0); on screen, pixel
  // (x, y) must show texel (x - x0, y - y0) however far the quad reached out.
  struct Case {
    float x0, y0, x1, y1;
  };
  // In turn the quads cross the left edge, the top, the right and bottom, and the left and top.
  // For the first, pixel column 0 must show texel 0 - (-10) = 10.
  const Case cases[] = {{-10, 4, 30, 40}, {20, -8, 50, 30}, {40, 30, 74, 75}, {-20, -25, 40, 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "quad " << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1);
    Clear();
    std::vector<TLVertex> quad = MappedQuad(c.x0, c.y0, c.x1, c.y1);
    ASSERT_EQ(TW3DRender::DrawScreenQuads(kTriangleList, kFvfTLVertex, quad.data(), 4, kQuadIndices, 6), D3D_OK);
    // The draw cuts the caller's vertices in place, so the array itself shows where they ended. A
    // coordinate may equal kSize because the right and bottom edges are exclusive.
    for (const TLVertex& v : quad) {
      EXPECT_GE(v.x, 0.0F);
      EXPECT_LE(v.x, kSize);
      EXPECT_GE(v.y, 0.0F);
      EXPECT_LE(v.y, kSize);
    }
    const std::uint16_t* p = Pixels();
    const int left = std::max(0, static_cast<int>(c.x0)), top = std::max(0, static_cast<int>(c.y0));
    const int right = std::min(kSize, static_cast<int>(c.x1)), bottom = std::min(kSize, static_cast<int>(c.y1));
    for (int y = top; y < bottom; y += 3)
      for (int x = left; x < right; ++x) {
        const std::uint16_t px = p[y * kSize + x];
        ASSERT_EQ(Green(px), x - static_cast<int>(c.x0)) << "pixel " << x << "," << y;
        // Red has five bits against green's six, so it holds the row halved and is compared with a
        // tolerance of 1.
        ASSERT_NEAR(Red(px), (y - static_cast<int>(c.y0)) / 2, 1) << "pixel " << x << "," << y;
      }
    // A quad that runs past the bottom, like the one ending at y 75, has no row below it in the
    // buffer to look at.
    if (c.y1 < kSize) {
      EXPECT_EQ(p[static_cast<int>(c.y1) * kSize + left], 0) << "nothing below the quad";
    }
  }
}

// Vertices are taken in fours, so six make one full quad and a remainder of two, too few to define
// a texture plane. The indices draw the full quad; the two extra vertices are there for the
// coordinates the call writes back into them.
TEST_F(SubmissionTest, AQuadOfFewerThanThreeVerticesBorrowsThePlanesOfTheQuadBefore) {
  const std::vector<TLVertex> tail = MappedQuad(-16, 0, 8, 8);
  // No plane yet (the quad before lay on screen): the clamped corner keeps
  // its coordinates.
  std::vector<TLVertex> first = MappedQuad(0, 0, 24, 32);
  first.insert(first.end(), tail.begin(), tail.begin() + 2);
  ASSERT_EQ(TW3DRender::DrawScreenQuads(kTriangleList, kFvfTLVertex, first.data(), 6, kQuadIndices, 6), D3D_OK);
  EXPECT_EQ(first[4].x, 0.0F);
  EXPECT_EQ(first[4].u, 0.5F / kSize);

  // After a quad that reached off screen, its planes correct the corner.
  std::vector<TLVertex> batch = MappedQuad(-8, 0, 24, 32);
  batch.insert(batch.end(), tail.begin(), tail.begin() + 2);
  ASSERT_EQ(TW3DRender::DrawScreenQuads(kTriangleList, kFvfTLVertex, batch.data(), 6, kQuadIndices, 6), D3D_OK);
  EXPECT_FLOAT_EQ(batch[0].u, 8.5F / kSize);
  // The tail starts at x -16, so its own mapping would give 16.5 at x 0. The value 8.5 shows that
  // the plane of the first quad, which starts at x -8, was used.
  EXPECT_FLOAT_EQ(batch[4].u, 8.5F / kSize);  // x 0 on the first quad's plane
  EXPECT_FLOAT_EQ(batch[4].v, 0.5F / kSize);
}

TEST_F(SubmissionTest, PlainClampSqueezesInsteadOfCutting) {
  std::vector<TLVertex> quad = MappedQuad(-16, 0, 48, 64);
  ASSERT_EQ(TW3DRender::DrawScreenPolys(kTriangleList, kFvfTLVertex, quad.data(), 4, kQuadIndices, 6), D3D_OK);
  EXPECT_EQ(quad[0].x, 0.0F);
  EXPECT_EQ(quad[0].u, 0.5F / kSize);  // texture coordinates untouched
  // The whole 64-texel picture is squeezed into 48 pixels.
  const std::uint16_t* p = Pixels();
  EXPECT_EQ(Green(p[10 * kSize + 0]), 0);
  // Column 47 lies 47 * 64 / 48 = 62.7 texels from the left edge, and the half-texel start brings
  // it to texel 63. Had the quad been cut, column 0 would show texel 16 instead of 0.
  EXPECT_NEAR(Green(p[10 * kSize + 47]), 63, 1);
  EXPECT_EQ(p[10 * kSize + 50], 0);

  // The two-texture form clamps to the screen's full width and height too.
  std::vector<TLVertex2> two = {
      {-3, -4, 0.5F, 1, 0, 0, 0, 0, 0, 0}, {70, 5, 0.5F, 1, 0, 0, 0, 0, 0, 0}, {10, 80, 0.5F, 1, 0, 0, 0, 0, 0, 0}};
  // Each vertex breaks a different limit: the first is negative on both axes, the second is too
  // far right and the third too far down.
  ASSERT_EQ(TW3DRender::DrawScreenPolys2(kTriangleList, kFvfTLVertex2, two.data(), 3, kQuadIndices, 3), D3D_OK);
  EXPECT_EQ(two[0].x, 0.0F);
  EXPECT_EQ(two[0].y, 0.0F);
  EXPECT_EQ(two[1].x, static_cast<float>(kSize));
  EXPECT_EQ(two[2].y, static_cast<float>(kSize));
}

TEST_F(SubmissionTest, ScreenShiftAndTextureOffsetMoveWhatIsDrawn) {
  struct Case {
    float dx, dy;   // screen shift (0, 0: off)
    int du;         // texture offset in texels (0: off)
    bool noOffset;  // material flag 0x10
  };
  // Shift alone, offset alone, both together, and an offset the material refuses. In the third
  // case the quad's left column moves to 10 - 4 = 6 and shows texel 8.
  const Case cases[] = {{5, 3, 0, false}, {0, 0, 8, false}, {-4, 6, 8, false}, {0, 0, 8, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "shift " << c.dx << "," << c.dy << " offset " << c.du
                                      << (c.noOffset ? " refused" : ""));
    Clear();
    material_->flags = c.noOffset ? TW3DMaterial::kNoTextureOffset : 0;
    TW3DRender::SetScreenShift(c.dx != 0 || c.dy != 0, c.dx, c.dy);
    TW3DRender::SetTextureOffset(c.du != 0, static_cast<float>(c.du) / kSize, 0.0F);
    // Built anew for each case, because the draw writes the moved positions back into the
    // vertices.
    std::vector<TLVertex> quad = MappedQuad(10, 10, 30, 30);
    ASSERT_EQ(TW3DRender::DrawScreenTriangles(quad.data(), 4, kQuadIndices, 6), D3D_OK);
    const int shiftX = static_cast<int>(c.dx), shiftY = static_cast<int>(c.dy);
    const int offset = c.noOffset ? 0 : c.du;
    const std::uint16_t* p = Pixels();
    for (int y = 10 + shiftY; y < 30 + shiftY; y += 4)
      for (int x = 10 + shiftX; x < 30 + shiftX; ++x)
        ASSERT_EQ(Green(p[y * kSize + x]), x - 10 - shiftX + offset) << "pixel " << x << "," << y;
    // The pixels just left of and just above the moved quad stay black, so the quad was moved and
    // not stretched.
    EXPECT_EQ(p[(10 + shiftY) * kSize + 9 + shiftX], 0);
    EXPECT_EQ(p[(9 + shiftY) * kSize + 12 + shiftX], 0);
  }
}

TEST_F(SubmissionTest, ShiftedTrianglesNeverLeaveTheScreenWhileTheTwoTextureFormReliesOnTheDrawClamp) {
  // The shift takes x 40..60 to 60..80 and y 10..50 to -20..20, so the quad leaves the screen at
  // the right and at the top.
  TW3DRender::SetScreenShift(1, 20, -30);
  std::vector<TLVertex> quad = MappedQuad(40, 10, 60, 50);
  ASSERT_EQ(TW3DRender::DrawScreenTriangles(quad.data(), 4, kQuadIndices, 6), D3D_OK);
  for (const TLVertex& v : quad) {
    EXPECT_GE(v.x, 0.0F);
    EXPECT_LE(v.x, kSize - 1.0F);
    EXPECT_GE(v.y, 0.0F);
    EXPECT_LE(v.y, kSize - 1.0F);
  }
  EXPECT_EQ(quad[1].x, kSize - 1.0F);
  EXPECT_EQ(quad[0].y, 0.0F);
  EXPECT_EQ(quad[2].y, 20.0F);

  // The two-texture form shifts without its own clamp: the draw clamps to
  // the full screen size.
  std::vector<TLVertex2> two = {{40, 10, 0.5F, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0},
                                {60, 10, 0.5F, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0},
                                {60, 50, 0.5F, 1, 0xFFFFFFFFu, 0, 0, 0, 0, 0}};
  ASSERT_EQ(TW3DRender::DrawScreenTriangles2(two.data(), 3, kQuadIndices, 3), D3D_OK);
  // The same x of 80 ends at kSize here but at kSize - 1 in the one-texture form above, which
  // tells the two clamps apart.
  EXPECT_EQ(two[1].x, static_cast<float>(kSize));
  EXPECT_EQ(two[0].y, 0.0F);
  EXPECT_EQ(two[2].y, 20.0F);
}

TEST_F(SubmissionTest, FillScreenRectBlendsAndForgetsItsMaterial) {
  // Left, top, right, bottom, with the right and bottom edges exclusive: column 23 and row 39 are
  // filled, column 24 and row 40 are not.
  const int rect[4] = {8, 16, 24, 40};
  ASSERT_EQ(TW3DRender::FillScreenRect(rect, 0xFF00FF00u), D3D_OK);
  // The material applied in SetUp is no longer current after a fill, so a textured draw that
  // follows has to apply its own again.
  EXPECT_EQ(TW3DRender::CurrentMaterial(), nullptr);
  EXPECT_EQ(TW3DMaterial::Count(), 1);  // only the fixture's
  const std::uint16_t* p = Pixels();
  EXPECT_EQ(p[16 * kSize + 8], 0x07E0);
  EXPECT_EQ(p[39 * kSize + 23], 0x07E0);
  EXPECT_EQ(p[40 * kSize + 8], 0);
  EXPECT_EQ(p[16 * kSize + 24], 0);
  EXPECT_EQ(p[15 * kSize + 8], 0);

  // Half-transparent red over the green.
  const int over[4] = {8, 16, 16, 24};
  ASSERT_EQ(TW3DRender::FillScreenRect(over, 0x80FF0000u), D3D_OK);
  // Alpha 0x80 is 128 of 255, so red contributes 128 and the green beneath keeps 127. The
  // tolerance covers the bits lost in a 16-bit pixel.
  const Rgb mixed = Widen565(PixelAt(10, 18));
  EXPECT_NEAR(mixed.r, 128, 10);
  EXPECT_NEAR(mixed.g, 127, 10);
}

// The object is red and the fade target blue, so the two channels show each one's share
// separately: at weight 64 blue is about 64 and red about 191. Weights 0 and 255 cover the ends,
// where one of the two vanishes.
TEST_F(SubmissionTest, CrossFadeDrawsTheTargetOverTheObjectAtTheBlendWeight) {
  std::unique_ptr<Texture> blue = SolidTexture(0, 0, 255);
  testsupport::WrappedTexture targetWrap{blue.get()};
  TW3DTexture& target = targetWrap.record;
  TW3DMaterial* fade = TW3DMaterial::Create(2, &target);
  std::unique_ptr<Texture> red = SolidTexture(255, 0, 0);
  testsupport::WrappedTexture ownWrap{red.get()};
  TW3DTexture& own = ownWrap.record;
  TW3DMaterial* first = TW3DMaterial::Create(2, &own);
  ASSERT_EQ(TW3DMaterial::Apply(first, 0), 1);

  for (int weight : {0, 64, 192, 255}) {
    SCOPED_TRACE(weight);
    Clear();
    // Applied on each pass because the cross-fade leaves the target's material current.
    ASSERT_EQ(TW3DMaterial::Apply(first, 0), 1);
    TW3DRender::SetCrossFadeTarget(fade, static_cast<std::uint8_t>(weight));
    // The submit function is a replaceable pointer returned by reference. It is set back right
    // after the draw so that later submissions take the plain path.
    TW3DRender::SubmitTriangles() = TW3DRender::DrawEnvMappedTriangles;
    std::vector<TLVertex> quad = MappedQuad(0, 0, 32, 32);
    ASSERT_EQ(TW3DRender::SubmitTriangles()(quad.data(), 4, kQuadIndices, 6), D3D_OK);
    TW3DRender::SubmitTriangles() = TW3DRender::DrawScreenTriangles;
    EXPECT_EQ(TW3DRender::BlendTable(), TW3DBlendNormal);
    EXPECT_EQ(TW3DRender::CurrentMaterial(), fade);
    const Rgb c = Widen565(PixelAt(10, 10));
    EXPECT_NEAR(c.b, weight, 10);
    EXPECT_NEAR(c.r, 255 - weight, 10);
  }
  TW3DMaterial::Free(fade);
  TW3DMaterial::Free(first);
}

}  // namespace

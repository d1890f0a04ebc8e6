// The immediate-mode polygon calls and the overlay rectangles, drawn by the
// started renderer and read back pixel by pixel.
#include "tw3dlib/render/polygons.h"

#include <array>

#include "core_fixture.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/overlay.h"
#include "tw3dlib/texture/texture.h"

namespace coretest {
namespace {

// The camera stands at z = -20 looking at the origin, and each test begins with an open scene on a
// black screen, so a pixel that is not black was drawn by the test itself. Tests draw, count
// pixels through Lit or Count, and call ClearAll between draws they want to compare. Several of
// them also check the current material and the cached render states, because the draw calls differ
// in what they leave behind.
class PolygonTest : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function. Without this check the
    // lines below would go on to use a renderer that did not start.
    if (HasFatalFailure()) return;
    TW3DCamera::SetLookAt({0.0F, 0.0F, -20.0F}, {0.0F, 0.0F, 0.0F});
    // The tests draw without TW3DRender::BeginFrame, so the scene is opened on the device
    // directly.
    ASSERT_EQ(Dev().BeginScene(), d3d::D3D_OK);
    ClearAll(0xFF000000u);
  }
  // Pixels that are not black.
  static int Lit() { return kSize * kSize - Count(Pixels(), kBlack565); }
};

// A triangle in the plane z = 0 in front of the camera, in both windings.
const TW3DVector kPoints[3] = {{-4.0F, -4.0F, 0.0F}, {4.0F, -4.0F, 0.0F}, {0.0F, 4.0F, 0.0F}};
// The second winding swaps the last two indices of the first: the same triangle, facing the other
// way.
const std::int32_t kWindingA[3] = {0, 1, 2};
const std::int32_t kWindingB[3] = {0, 2, 1};
const std::uint32_t kWhite[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};

TEST_F(PolygonTest, WithoutMaterial3DDrawsBothFacesAndKeepsTheMaterial) {
  TW3DMaterial* previous = TW3DMaterial::Create(0, nullptr);
  ASSERT_NE(previous, nullptr);
  // Applied first for two reasons: its culling would hide one winding if the draw below respected
  // it, and it is the material that must still be current afterwards.
  ASSERT_EQ(TW3DMaterial::Apply(previous, 0), 1);  // one-sided: cull mode 3 on the device
  TW3DRender::DrawPolygons3D(3, kPoints, kWhite, nullptr, 1, kWindingA, nullptr, 0);
  const int a = Lit();
  ClearAll(0xFF000000u);
  TW3DRender::DrawPolygons3D(3, kPoints, kWhite, nullptr, 1, kWindingB, nullptr, 0);
  const int b = Lit();
  // Equality alone would also hold if neither winding drew anything, hence the lower bound on one
  // of them.
  EXPECT_GT(a, 100);
  EXPECT_EQ(a, b);
  EXPECT_EQ(TW3DRender::CurrentMaterial(), previous);
  TW3DMaterial::Free(previous);
}

TEST_F(PolygonTest, ColouredWithoutMaterialDrawsFrontFacesWithTheDefaultMaterial) {
  // With no current material and none passed in, the call has to fall back on the camera's
  // default. It leaves that default current, unlike the 3D and lit calls, which leave the current
  // material as it was.
  TW3DRender::CurrentMaterial() = nullptr;
  TW3DRender::DrawPolygonsColoured(3, kPoints, kWhite, 1, kWindingA, 1, nullptr);
  const int a = Lit();
  ClearAll(0xFF000000u);
  TW3DRender::DrawPolygonsColoured(3, kPoints, kWhite, 1, kWindingB, 1, nullptr);
  const int b = Lit();
  EXPECT_EQ(TW3DRender::CurrentMaterial(), TW3DCamera::Get().defaultMaterial);
  // Exactly one winding faces the camera.
  EXPECT_TRUE((a > 100 && b == 0) || (a == 0 && b > 100)) << a << " " << b;
}

TEST_F(PolygonTest, LitWithoutMaterialCullsBackFacesAndKeepsTheMaterial) {
  // The lit call takes two values per vertex, so three vertices need six entries; the first of
  // each pair is white and the second 0.
  const std::uint32_t pairs[6] = {0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0};
  TW3DRender::CurrentMaterial() = nullptr;
  TW3DRender::DrawPolygonsLit(3, kPoints, pairs, nullptr, 1, kWindingA, nullptr);
  const int a = Lit();
  ClearAll(0xFF000000u);
  TW3DRender::DrawPolygonsLit(3, kPoints, pairs, nullptr, 1, kWindingB, nullptr);
  const int b = Lit();
  EXPECT_TRUE((a > 100 && b == 0) || (a == 0 && b > 100)) << a << " " << b;
  EXPECT_EQ(TW3DRender::CurrentMaterial(), nullptr);
}

TEST_F(PolygonTest, AllOffScreenDrawsNothingAndChangesNoState) {
  TW3DMaterial* material = TW3DMaterial::Create(1, nullptr);
  ASSERT_NE(material, nullptr);
  // Being two-sided rules out back-face culling as the reason why nothing appears.
  material->flags |= TW3DMaterial::kTwoSided;
  // These points lie 500 and more to the side at a distance of 20 from the camera, far outside the
  // view.
  const TW3DVector far[3] = {{500.0F, 0.0F, 0.0F}, {520.0F, 0.0F, 0.0F}, {510.0F, 10.0F, 0.0F}};
  // z = -40 is 20 behind the camera, which stands at -20 and looks towards +z.
  const TW3DVector behind[3] = {{-4.0F, 0.0F, -40.0F}, {4.0F, 0.0F, -40.0F}, {0.0F, 4.0F, -40.0F}};
  const TW3DVector screen[3] = {{-50.0F, -50.0F, 10.0F}, {-10.0F, -50.0F, 10.0F}, {-30.0F, -10.0F, 10.0F}};
  // A copy of every cached state. If a draw set up its material before finding that no triangle
  // was left, the loop at the end would name the state that moved.
  std::array<int, TW3DRender::kRenderStates> before{};
  for (int s = 0; s < TW3DRender::kRenderStates; ++s) before[s] = TW3DRender::CachedRenderState(s);
  const TW3DMaterial* current = TW3DRender::CurrentMaterial();

  TW3DRender::DrawPolygons3D(3, far, kWhite, nullptr, 1, kWindingA, material, 0);
  TW3DRender::DrawPolygons3D(3, behind, kWhite, nullptr, 1, kWindingA, nullptr, 0);
  TW3DRender::DrawPolygonsColoured(3, far, kWhite, 1, kWindingA, 1, material);
  const std::uint32_t pairs[6] = {0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0};
  TW3DRender::DrawPolygonsLit(3, behind, pairs, nullptr, 1, kWindingA, material);
  // Triangles naming vertices the caller did not give are dropped too.
  const std::int32_t beyond[3] = {0, 1, 7};
  // The points themselves are in view, so only index 7, past the three vertices given, keeps this
  // triangle from being drawn.
  TW3DRender::DrawPolygons3D(3, kPoints, kWhite, nullptr, 1, beyond, material, 0);
  TW3DRender::DrawPolygons2D(3, screen, kWhite, nullptr, 0, kWindingA, material);

  EXPECT_EQ(Lit(), 0);
  EXPECT_EQ(TW3DRender::CurrentMaterial(), current);
  for (int s = 0; s < TW3DRender::kRenderStates; ++s) EXPECT_EQ(TW3DRender::CachedRenderState(s), before[s]) << s;
  TW3DMaterial::Free(material);
}

TEST_F(PolygonTest, ScreenPolygonsLandWhereTheyAreGivenAndRestorePerspective) {
  const TW3DVector square[4] = {{8.0F, 8.0F, 10.0F}, {24.0F, 8.0F, 10.0F}, {24.0F, 24.0F, 10.0F}, {8.0F, 24.0F, 10.0F}};
  const std::int32_t tris[6] = {0, 1, 2, 0, 3, 2};  // one triangle of each winding
  const std::uint32_t red[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
  TW3DMaterial* material = TW3DMaterial::Create(0, nullptr);
  ASSERT_NE(material, nullptr);
  // A one-sided material lets the device drop one of them...
  TW3DRender::DrawPolygons2D(4, square, red, nullptr, 2, tris, material);
  // One half of the 16 x 16 square with its diagonal: rows of 1 to 16 pixels add up to 136. The
  // other triangle supplies the remaining 120, which makes the 256 expected from the two-sided
  // draw.
  EXPECT_EQ(Count(Pixels(), kRed565), 16 * 17 / 2);
  ClearAll(0xFF000000u);
  // ...a two-sided one draws both.
  material->flags |= TW3DMaterial::kTwoSided;
  // Set to 1 beforehand, so that a draw which turned it off and did not restore it would be
  // noticed.
  SetRenderStateCached(d3d::RS_TEXTUREPERSPECTIVE, 1);
  TW3DRender::DrawPolygons2D(4, square, red, nullptr, 2, tris, material);
  EXPECT_EQ(TW3DRender::CachedRenderState(d3d::RS_TEXTUREPERSPECTIVE), 1);
  const std::vector<std::uint16_t> p = Pixels();
  EXPECT_EQ(Count(p, kRed565), 16 * 16);
  EXPECT_EQ(p[8 * kSize + 8], kRed565);
  // The right and bottom edges are exclusive: a square from 8 to 24 covers pixels 8 to 23, and 24
  // stays black.
  EXPECT_EQ(p[23 * kSize + 23], kRed565);
  EXPECT_EQ(p[24 * kSize + 24], kBlack565);
  // rhw = near / depth and z = 1 - rhw reach the depth buffer.
  const float z = 1.0F - TW3DCamera::Get().nearDistance / 10.0F;
  // The vertices' z of 10 is a distance from the camera, not a depth value. With a near distance
  // of 1, for instance, z would be 0.9 and the 16-bit buffer would hold about 58981. The tolerance
  // of 2 absorbs rounding.
  EXPECT_NEAR(Depths()[16 * kSize + 16], z * 65535.0F, 2.0F);
  TW3DMaterial::Free(material);
}

TEST_F(PolygonTest, ScreenRectKeepingDepthWritesDrawsAlphaZero) {
  ClearAll(0xFF0000FFu);
  const std::int32_t rect[4] = {8, 8, 24, 24};
  // The last argument chooses between two effects: 1 writes depth and leaves the colours as they
  // were, 0 paints the colour and leaves the depth alone.
  TW3DRender::DrawScreenRect(rect, 0xFFFF0000u, 1);
  std::vector<std::uint16_t> p = Pixels();
  EXPECT_EQ(Count(p, kBlue565), kSize * kSize);  // invisible: alpha 0 under blending
  std::vector<std::uint16_t> z = Depths();
  EXPECT_EQ(z[16 * kSize + 16], 0);  // but its depth 0 was written
  EXPECT_EQ(z[40 * kSize + 40], 65535);

  // Also wipes out the depth 0 left by the first rectangle, which would otherwise still be there
  // when 65535 is expected below.
  ClearAll(0xFF0000FFu);
  TW3DRender::DrawScreenRect(rect, 0xFFFF0000u, 0);
  p = Pixels();
  EXPECT_EQ(Count(p, kRed565), 16 * 16);
  EXPECT_EQ(p[8 * kSize + 8], kRed565);
  z = Depths();
  EXPECT_EQ(z[16 * kSize + 16], 65535);  // depth writes were off
  // Both depth states must be back after the call, or later draws would inherit the rectangle's
  // settings.
  EXPECT_EQ(TW3DRender::CachedRenderState(d3d::RS_ZWRITEENABLE), 1);
  EXPECT_EQ(TW3DRender::CachedRenderState(d3d::RS_ZFUNC), d3d::CMP_LESSEQUAL);
}

TEST_F(PolygonTest, OverlayQueueRefusesThe257thAndDrawsOverTheScene) {
  const std::int32_t rect[4] = {8, 8, 24, 24};
  // All the rectangles are the same one, so however many are drawn they cover just 16 x 16 pixels.
  for (int i = 0; i < TW3DOverlay::kMaxRects; ++i) ASSERT_EQ(TW3DOverlay::QueueRect(rect, 0xFFFF0000u), 1) << i;
  EXPECT_EQ(TW3DOverlay::QueueRect(rect, 0xFFFF0000u), 0);
  EXPECT_EQ(TW3DOverlay::QueuedCount(), TW3DOverlay::kMaxRects);
  // Something nearer than the rectangle's depth does not hide it.
  const TW3DVector square[4] = {{0.0F, 0.0F, 4.0F}, {64.0F, 0.0F, 4.0F}, {64.0F, 64.0F, 4.0F}, {0.0F, 64.0F, 4.0F}};
  // Both triangles have the same winding here, so a one-sided material keeps the whole square.
  const std::int32_t tris[6] = {0, 1, 2, 0, 2, 3};
  const std::uint32_t green[4] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
  TW3DMaterial* material = TW3DMaterial::Create(0, nullptr);
  ASSERT_NE(material, nullptr);
  TW3DRender::DrawPolygons2D(4, square, green, nullptr, 2, tris, material);
  // The queued rectangles reach the screen in EndFrame, after the scene's own polygons, and the
  // queue is emptied. The pixels can therefore be read only after this call.
  ASSERT_EQ(TW3DRender::EndFrame(), d3d::D3D_OK);
  const std::vector<std::uint16_t> p = Pixels();
  EXPECT_EQ(Count(p, kRed565), 16 * 16);
  EXPECT_EQ(Count(p, kGreen565), kSize * kSize - 16 * 16);
  EXPECT_EQ(TW3DOverlay::QueuedCount(), 0);
  EXPECT_EQ(TW3DOverlay::QueueRect(rect, 0xFFFF0000u), 1);  // room again in the next frame
  TW3DMaterial::Free(material);
}

}  // namespace
}  // namespace coretest

// A second pass drawn with the depth test EQUAL must land on exactly the
// pixels of the first pass (multipass materials rely on it), for both
// pre-transformed vertex forms and for untransformed vertices through the
// device transforms the renderer sets up.
#include <cstring>
#include <memory>

#include "core_fixture.h"
#include "tw3dlib/render/render_core.h"

namespace coretest {
namespace {

// Runs one draw call twice, under two depth functions, and compares the pictures it leaves. The
// fixture opens a scene with blending, lighting and the stage 0 texture off, so a covered pixel
// depends only on geometry and depth. Each test builds a triangle in one vertex form and passes a
// draw lambda to ExpectSecondPassMatches, which draws, reads back, clears and draws again. The
// scene stays open after the test body and is ended by the base TearDown.
class DepthPassTest : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check
    // Dev() could dereference a null device.
    if (HasFatalFailure()) return;
    SetRenderStateCached(d3d::RS_ZENABLE, 1);
    SetRenderStateCached(d3d::RS_ZWRITEENABLE, 1);
    SetRenderStateCached(d3d::RS_ALPHABLENDENABLE, 0);
    SetRenderStateCached(d3d::RS_CULLMODE, 1);
    SetRenderStateCached(d3d::RS_LIGHTING, 0);
    TW3DRender::RemoveStageTexture(0);
    ASSERT_EQ(Dev().BeginScene(), d3d::D3D_OK);
    ClearAll(0xFF000000u);
  }
  // Draws twice, LESSEQUAL then EQUAL after a colour-only clear; the two
  // pictures must be the same set of pixels.
  template <class Draw>
  void ExpectSecondPassMatches(Draw draw) {
    SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_LESSEQUAL);
    ASSERT_EQ(draw(), d3d::D3D_OK);
    const std::vector<std::uint16_t> first = Pixels();
    const int covered = kSize * kSize - Count(first, kBlack565);
    // The depth buffer must survive this clear: EQUAL compares the second pass with the depths the
    // first one stored. With depth put back to 1.0 the second picture would lose its triangle.
    ASSERT_EQ(Dev().Clear(d3d::kClearTarget, 0xFF000000u, 1.0F, 0), d3d::D3D_OK);
    SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_EQUAL);
    ASSERT_EQ(draw(), d3d::D3D_OK);
    const std::vector<std::uint16_t> second = Pixels();
    // Guards against an empty success, since two black pictures are also equal. The
    // pre-transformed triangles cover about 1414 of the 4096 pixels: (56 x 52 - 21 x 4) / 2.
    EXPECT_GT(covered, 300);
    EXPECT_EQ(kSize * kSize - Count(second, kBlack565), covered);
    EXPECT_EQ(second, first);
    SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_LESSEQUAL);
  }
  static constexpr std::uint16_t kTri[3] = {0, 1, 2};
};

TEST_F(DepthPassTest, PreTransformedOneTextureForm) {
  const d3d::TLVertex v[3] = {{4.0F, 6.0F, 0.11F, 0.1F, 0xFFFFFFFFu, 0, 0, 0},
                              {60.0F, 10.0F, 0.93F, 1.0F / 30.0F, 0xFFFFFFFFu, 0, 1, 0},
                              {25.0F, 58.0F, 0.57F, 0.05F, 0xFFFFFFFFu, 0, 0, 1}};
  ExpectSecondPassMatches(
      [&] { return Dev().DrawIndexedPrimitive(d3d::kTriangleList, d3d::kFvfTLVertex, v, 3, kTri, 3); });
}

TEST_F(DepthPassTest, PreTransformedTwoTextureForm) {
  const d3d::TLVertex2 v[3] = {{4.0F, 6.0F, 0.11F, 0.1F, 0xFFFFFFFFu, 0, 0, 0, 0, 0},
                               {60.0F, 10.0F, 0.93F, 1.0F / 30.0F, 0xFFFFFFFFu, 0, 1, 0, 1, 0},
                               {25.0F, 58.0F, 0.57F, 0.05F, 0xFFFFFFFFu, 0, 0, 1, 0, 1}};
  ExpectSecondPassMatches(
      [&] { return Dev().DrawIndexedPrimitive(d3d::kTriangleList, d3d::kFvfTLVertex2, v, 3, kTri, 3); });
}

TEST_F(DepthPassTest, UntransformedThroughTheRenderersProjection) {
  d3d::Matrix identity;
  TW3DRender::SetIdentity4x4(identity);
  ASSERT_EQ(Dev().SetTransform(d3d::TransformKind::World, identity), d3d::D3D_OK);
  ASSERT_EQ(Dev().SetTransform(d3d::TransformKind::View, identity), d3d::D3D_OK);
  TW3DRender::Matrix4 out, stored;
  // World and view are identity, so the vertices below are already in camera space. Their depths
  // 9, 31 and 17 all lie beyond the near distance 3.5, so the near plane cuts nothing off.
  TW3DRender::SetProjection(out, stored, 3.5F, TW3DRender::kFarPlane, 0.0F);
  std::unique_ptr<d3d::VertexBuffer> buffer = d3d::Device::CreateVertexBuffer(d3d::kFvfVertex, 3);
  ASSERT_NE(buffer, nullptr);
  void* data = nullptr;
  std::uint32_t size = 0;
  ASSERT_EQ(buffer->Lock(&data, &size), d3d::D3D_OK);
  const d3d::Vertex v[3] = {
      {-6.0F, -5.0F, 9.0F, 0, 0, -1, 0, 0}, {9.0F, -3.0F, 31.0F, 0, 0, -1, 1, 0}, {1.0F, 8.0F, 17.0F, 0, 0, -1, 0, 1}};
  std::memcpy(data, v, sizeof v);
  ASSERT_EQ(buffer->Unlock(), d3d::D3D_OK);
  ExpectSecondPassMatches([&] { return Dev().DrawIndexedPrimitiveVB(d3d::kTriangleList, *buffer, 0, 3, kTri, 3); });
}

}  // namespace
}  // namespace coretest

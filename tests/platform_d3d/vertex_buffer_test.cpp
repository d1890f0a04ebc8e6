// Untransformed vertex buffers: transforms into the viewport, depth, light 0
// and the material, the screen-space draws around them, and refusals.
#include <cstring>

#include "d3d_fixture.h"

namespace d3dtest {
namespace {

class VertexBufferTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // 90-degree perspective, near 1, far 100 (row vectors: p' = p x M).
    const float q = 100.0F / 99.0F;
    Matrix projection;
    projection.m[0][0] = 1.0F;
    projection.m[1][1] = 1.0F;
    projection.m[2][2] = q;
    projection.m[2][3] = 1.0F;
    projection.m[3][2] = -q;
    device_->SetTransform(TransformKind::Projection, projection);
    device_->SetRenderState(RS_CULLMODE, 1);
    device_->SetRenderState(RS_LIGHTING, 0);
    buffer_ = Device::CreateVertexBuffer(kFvfVertex, 16);
    ASSERT_NE(buffer_, nullptr);
  }
  // A square from (x0, y0) to (x1, y1) at depth z, normals along nz.
  int DrawSquare(float x0, float y0, float x1, float y1, float z, float nz) {
    void* data = nullptr;
    std::uint32_t size = 0;
    EXPECT_EQ(buffer_->Lock(&data, &size), D3D_OK);
    EXPECT_EQ(size, 16u * 32u);
    const Vertex v[4] = {{x0, y1, z, 0, 0, nz, 0, 0},
                         {x1, y1, z, 0, 0, nz, 1, 0},
                         {x1, y0, z, 0, 0, nz, 1, 1},
                         {x0, y0, z, 0, 0, nz, 0, 1}};
    std::memcpy(static_cast<Vertex*>(data) + 4, v, sizeof v);
    EXPECT_EQ(buffer_->Unlock(), D3D_OK);
    const std::uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    return device_->DrawIndexedPrimitiveVB(kTriangleList, *buffer_, 4, 4, idx, 6);
  }
  std::unique_ptr<VertexBuffer> buffer_;
};

TEST_F(VertexBufferTest, TransformsIntoTheViewportWithDepth) {
  // x and y of +-5 at distance 10 project to +-0.5: pixels 16..47, y up.
  ASSERT_EQ(DrawSquare(-5, 0, 5, 5, 10, -1), D3D_OK);
  EXPECT_EQ(PixelAt(16, 16), 0xFFFF);
  EXPECT_EQ(PixelAt(47, 31), 0xFFFF);
  EXPECT_EQ(PixelAt(15, 16), 0);
  EXPECT_EQ(PixelAt(16, 15), 0);
  EXPECT_EQ(PixelAt(48, 20), 0);
  EXPECT_EQ(PixelAt(20, 32), 0);  // the lower half was not drawn
  // z = q (10 - 1) / 10 = 0.90909.
  EXPECT_NEAR(Depths()[20 * kSize + 20], 59578, 2);

  // In a viewport of the right half the same square lands scaled into it.
  ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0, 1.0F, 0), D3D_OK);
  ASSERT_EQ(device_->SetViewport({32, 0, 32, 32, 0.0F, 1.0F}), D3D_OK);
  ASSERT_EQ(DrawSquare(-5, -5, 5, 5, 10, -1), D3D_OK);
  EXPECT_EQ(PixelAt(40, 8), 0xFFFF);
  EXPECT_EQ(PixelAt(55, 23), 0xFFFF);
  EXPECT_EQ(PixelAt(39, 8), 0);
  EXPECT_EQ(PixelAt(56, 23), 0);
  // Behind the near plane nothing is drawn.
  ASSERT_EQ(device_->Clear(kClearTarget, 0, 1.0F, 0), D3D_OK);
  ASSERT_EQ(DrawSquare(-5, -5, 5, 5, 0.5F, -1), D3D_OK);
  EXPECT_EQ(PixelAt(48, 16), 0);
}

TEST_F(VertexBufferTest, LightZeroAndTheMaterialColourTheVertices) {
  Light light;
  light.type = 1;
  light.diffuse = {1, 1, 1, 1};
  light.ambient = {0, 0, 0.5F, 1};
  light.range = 1000.0F;
  light.attenuation0 = 1.0F;
  Material material;
  material.diffuse = {1, 0, 0, 1};
  material.ambient = {0, 0, 1, 1};
  ASSERT_EQ(device_->SetLight(0, light), D3D_OK);
  ASSERT_EQ(device_->LightEnable(0, true), D3D_OK);
  ASSERT_EQ(device_->SetMaterial(material), D3D_OK);
  device_->SetRenderState(RS_LIGHTING, 1);
  device_->SetRenderState(RS_NORMALIZENORMALS, 1);
  device_->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
  device_->SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE);
  // Facing the light at the eye: full diffuse red plus the ambient blue.
  ASSERT_EQ(DrawSquare(-1, -1, 1, 1, 10, -1), D3D_OK);
  Rgb c = Widen565(PixelAt(32, 32));
  EXPECT_GE(c.r, 240);
  EXPECT_EQ(c.g, 0);
  EXPECT_NEAR(c.b, 128, 9);
  // Facing away: the ambient term alone.
  ASSERT_EQ(device_->Clear(kClearTarget | kClearZBuffer, 0, 1.0F, 0), D3D_OK);
  ASSERT_EQ(DrawSquare(-1, -1, 1, 1, 10, 1), D3D_OK);
  c = Widen565(PixelAt(32, 32));
  EXPECT_EQ(c.r, 0);
  EXPECT_NEAR(c.b, 128, 9);
  // Light switched off: no light terms at all.
  ASSERT_EQ(device_->LightEnable(0, false), D3D_OK);
  ASSERT_EQ(DrawSquare(-1, -1, 1, 1, 9, -1), D3D_OK);
  EXPECT_EQ(PixelAt(32, 32), 0);
}

// The screen-space draws keep their vertex layout between draws of one
// format; an untransformed draw between them, or a switch to the
// two-texture format, makes the next draw read its own layout.
TEST_F(VertexBufferTest, ScreenSpaceDrawsAroundAnUntransformedOneReadTheirOwnLayouts) {
  device_->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
  device_->SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE);
  ASSERT_EQ(DrawQuad(Quad(0, 0, 8, 8, 0.5F, 0xFF0000FFu)), D3D_OK);
  ASSERT_EQ(DrawQuad(Quad(8, 0, 16, 8, 0.5F, 0xFF00FF00u)), D3D_OK);
  // Lighting off: white (x and y of +-1 at distance 10: pixels 29..34).
  ASSERT_EQ(DrawSquare(-1, -1, 1, 1, 10, -1), D3D_OK);
  // Red: read through the untransformed layout it would come out blue.
  ASSERT_EQ(DrawQuad(Quad(0, 56, 8, 64, 0.5F, 0xFFFF0000u)), D3D_OK);
  const std::uint32_t yellow = 0xFFFFFF00u;
  const TLVertex2 v[4] = {{56, 56, 0.5F, 1, yellow, 0, 0, 0, 0, 0},
                          {64, 56, 0.5F, 1, yellow, 0, 1, 0, 1, 0},
                          {64, 64, 0.5F, 1, yellow, 0, 1, 1, 1, 1},
                          {56, 64, 0.5F, 1, yellow, 0, 0, 1, 0, 1}};
  const std::uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
  ASSERT_EQ(device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex2, v, 4, idx, 6), D3D_OK);
  ASSERT_EQ(DrawQuad(Quad(56, 0, 64, 8, 0.5F, 0xFFFF00FFu)), D3D_OK);
  struct Spot {
    int x, y;
    std::uint16_t pixel;
  };
  for (const Spot& s : {Spot{4, 4, 0x001F}, Spot{12, 4, 0x07E0}, Spot{32, 32, 0xFFFF}, Spot{4, 60, 0xF800},
                        Spot{60, 60, 0xFFE0}, Spot{60, 4, 0xF81F}, Spot{20, 20, 0x0000}})
    EXPECT_EQ(PixelAt(s.x, s.y), s.pixel) << s.x << "," << s.y;
}

TEST_F(VertexBufferTest, BadBuffersAndDrawsAreRefused) {
  EXPECT_EQ(Device::CreateVertexBuffer(kFvfTLVertex, 4), nullptr);
  EXPECT_EQ(Device::CreateVertexBuffer(kFvfVertex, 0), nullptr);
  std::unique_ptr<VertexBuffer> two = Device::CreateVertexBuffer(kFvfVertex2, 8);
  ASSERT_NE(two, nullptr);
  void* data = nullptr;
  ASSERT_EQ(two->Lock(&data, nullptr), D3D_OK);
  EXPECT_EQ(two->Lock(&data, nullptr), D3DERR_LOCKED);
  const std::uint16_t idx[3] = {0, 1, 2}, far[3] = {0, 1, 3};
  EXPECT_EQ(device_->DrawIndexedPrimitiveVB(kTriangleList, *two, 0, 3, idx, 3), D3DERR_INVALIDCALL);
  ASSERT_EQ(two->Unlock(), D3D_OK);
  EXPECT_EQ(two->Unlock(), D3DERR_NOTLOCKED);
  EXPECT_EQ(device_->DrawIndexedPrimitiveVB(kTriangleList, *two, 0, 3, idx, 3), D3D_OK);
  EXPECT_EQ(device_->DrawIndexedPrimitiveVB(kTriangleList, *two, 0, 3, far, 3), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->DrawIndexedPrimitiveVB(kTriangleList, *two, 6, 3, idx, 3), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->DrawIndexedPrimitiveVB(kTriangleList, *two, 0xFFFFFFFFu, 3, idx, 3), D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace d3dtest

// The projector passes: triangles wholly off the picture or behind the
// projector are left out, partly off ones drawn; back faces go even when
// two-sided; the lifted pass rides the vertex-offset stream.
#include <cstring>
#include <memory>

#include "platform/d3d/d3d.h"
#include "tw3dlib/render/dynamic_vb.h"
#include "tw3dlib/meshdraw/shadow_raster.h"
#include "tw3dlib/render/render_core.h"

#include "meshdraw_fixture.h"

namespace meshdrawtest {
namespace {

// u across the view (u = 2 x / depth + 0.5), v 0.5, distance = depth.
float MapAcross(const TW3DRasterProjector*, const TW3DVector& camera, float* u, float* v) {
  *u = 2.0f * camera.x / camera.z + 0.5f;
  *v = 0.5f;
  return camera.z;
}

class ProjectedTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    projector_.mapPoint = &MapAcross;
    projector_.minDistance = 1.0f;
    TW3DDrawState::Get().projector = &projector_;
  }
  // A triangle at depth 10 from camera x0 to x1, wound toward the camera or away.
  static OwnedPrimitive Triangle(float x0, float x1, bool facing, std::uint8_t flags = 0) {
    OwnedPrimitive prim(flags);
    prim.Add(x0, 2, 10);
    prim.Add(x1, 2, 10);
    prim.Add(x0, -2, 10);
    if (facing)
      prim.Tri(0, 1, 2);
    else
      prim.Tri(0, 2, 1);
    return prim;
  }
  TW3DRasterProjector projector_;
};

TEST_F(ProjectedTest, OnlyTrianglesReachingThePictureAndFacingTheCameraAreDrawn) {
  struct Case {
    const char* what;
    float x0, x1;
    bool facing;
    std::uint8_t flags;
    float minDistance;
    int triangles;
  };
  // At depth 10: x -2..2 maps to u 0.1..0.9, 6..8 to 1.7..2.1, 1..6 to 0.7..1.7.
  const Case cases[] = {
      {"on the picture", -2, 2, true, 0, 1.0f, 1},
      {"wholly beyond u = 1", 6, 8, true, 0, 1.0f, 0},
      {"partly beyond u = 1", 1, 6, true, 0, 1.0f, 1},
      {"a back face", -2, 2, false, 0, 1.0f, 0},
      {"a two-sided back face", -2, 2, false, TW3DMaterial::kTwoSided, 1.0f, 0},
      {"nearer than the projector's reach", -2, 2, true, 0, 11.0f, 0},
  };
  for (const Case& c : cases) {
    projector_.minDistance = c.minDistance;
    OwnedPrimitive prim = Triangle(c.x0, c.x1, c.facing, c.flags);
    gSubmits = 0;
    TW3DPrimitive::DrawProjected(prim.Get());
    EXPECT_EQ(Triangles(), c.triangles) << c.what;
    EXPECT_EQ(gSubmits, c.triangles > 0 ? 1 : 0) << c.what;
  }
  OwnedPrimitive prim = Triangle(-2, 2, true);
  TW3DPrimitive::DrawProjected(prim.Get());
  EXPECT_FLOAT_EQ(V(0).u, 0.1f);
  EXPECT_FLOAT_EQ(V(1).u, 0.9f);
  EXPECT_EQ(V(0).diffuse, 0xFFFFFFFFu);
}

TEST_F(ProjectedTest, TheLiftedPassRaisesEachVertexAndMovesTheStreamOn) {
  OwnedPrimitive prim = Triangle(-2, 2, true);
  TW3DPrimitive::DrawProjected(prim.Get());
  const float flatY = V(2).y;
  const float offsets[4] = {0.0f, 0.0f, 1.0f, 9.0f};
  TW3DDrawState::Get().vertexOffsets = offsets;
  TW3DPrimitive::DrawProjectedLifted(prim.Get());
  EXPECT_EQ(TW3DDrawState::Get().vertexOffsets, offsets + 3);
  EXPECT_LT(V(2).y, flatY) << "raised by one unit: higher on the screen";
  TW3DDrawState::Get().vertexOffsets = nullptr;
}

// The hardware path's pass keeps the triangles the software pass would
// (bar the back-face test: the device culls) and hands them to the device
// through the dynamic buffer, never through the software submission.
TEST_F(ProjectedTest, TheHardwarePassKeepsTrianglesOnThePictureAndRefusesOversizedPrimitives) {
  struct Case {
    const char* what;
    float x0, x1;
    bool facing;
    int triangles;
  };
  const Case cases[] = {
      {"on the picture", -2, 2, true, 1},
      {"wholly beyond u = 1", 6, 8, true, 0},
      {"partly beyond u = 1", 1, 6, true, 1},
      {"a back face: the device culls", -2, 2, false, 1},
  };
  for (const Case& c : cases) {
    OwnedPrimitive prim = Triangle(c.x0, c.x1, c.facing);
    TW3DBatch::Begin(0);
    TW3DPrimitive::DrawProjectedHardware(prim.Get());
    EXPECT_EQ(Triangles(), c.triangles) << c.what;
    EXPECT_EQ(gSubmits, 0) << c.what;
  }
  // 2049 vertices cannot be locked in the dynamic buffer: nothing is drawn.
  OwnedPrimitive big;
  for (int i = 0; i < 2049; ++i) big.Add(0, 0, 10);
  big.Tri(0, 1, 2);
  TW3DBatch::Begin(0);
  TW3DPrimitive::DrawProjectedHardware(big.Get());
  EXPECT_EQ(Triangles(), 0);
}

// A primitive without its own vertex buffer goes through the shared dynamic
// buffer; the next one, which has its buffer, uses it and takes no dynamic
// slots. The dynamic ring's next free slot tells which path was taken.
TEST_F(ProjectedTest, AnEmptyVertexBufferSlotFallsBackToTheDynamicBuffer) {
  OwnedPrimitive dynamic = Triangle(-2, 2, true);
  OwnedPrimitive own = Triangle(-2, 2, true);
  std::unique_ptr<platform::d3d::VertexBuffer> buffer =
      platform::d3d::Device::CreateVertexBuffer(platform::d3d::kFvfVertex, 3);
  ASSERT_NE(buffer, nullptr);
  void* data = nullptr;
  std::uint32_t bytes = 0;
  ASSERT_EQ(buffer->Lock(&data, &bytes), platform::d3d::D3D_OK);
  std::memset(data, 0, bytes);
  buffer->Unlock();
  std::uint16_t indices[3] = {0, 1, 2};
  own.p.vertexBuffer = buffer.get();
  own.p.indexCopy = indices;
  const auto next = [] { return TW3DRender::LockDynamicVB(1); };
  const platform::d3d::Vertex* before = next();
  ASSERT_NE(before, nullptr);
  TW3DPrimitive::DrawHardware(dynamic.Get());
  const platform::d3d::Vertex* afterDynamic = next();
  TW3DPrimitive::DrawHardware(own.Get());
  const platform::d3d::Vertex* afterOwn = next();
  EXPECT_EQ(afterDynamic - before, 1 + 3) << "three slots taken by the primitive without a buffer";
  EXPECT_EQ(afterOwn - afterDynamic, 1) << "none taken by the primitive with its buffer";
}

// The second pass takes the software pass while the device does not
// transform and light (always here).
TEST_F(ProjectedTest, TheSecondPassTakesTheSoftwarePassWithoutTransformAndLighting) {
  ASSERT_EQ(TW3DRender::TnL(), 0);
  OwnedPrimitive prim = Triangle(-2, 2, true);
  TW3DPrimitive* table[1] = {prim.Get()};
  TW3DPart part{0x20000000u, 1, table, 0, nullptr};
  TW3DPart* list[1] = {&part};
  TW3DMesh mesh{};
  mesh.partCount = 1;
  mesh.parts = list;
  TW3DDrawState::Get().passMask = 1;
  TW3DMesh::DrawSpecialPass(&mesh, &projector_);
  EXPECT_EQ(gSubmits, 1);
  EXPECT_EQ(Triangles(), 1);
  EXPECT_FLOAT_EQ(V(0).u, 0.1f);
}

}  // namespace
}  // namespace meshdrawtest

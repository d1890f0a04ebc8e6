// The shape-changing drawers: the glow shell's rim fins (facing rule, dark
// fins left out, batches), and the light volume's falloff and the blend
// states it leaves behind.
#include "tw3dlib/meshdraw/glow_shell.h"

#include <cmath>

#include "meshdraw_fixture.h"

namespace meshdrawtest {
namespace {

class GlowShellTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    TW3DGlowShell::Reset();
  }
  void TearDown() override {
    TW3DGlowShell::Reset();
    DrawTest::TearDown();
  }
  // `count` triangles at depth 10 (all in view), every vertex with `normal`.
  static OwnedPrimitive Triangles(int count, const TW3DVector& normal) {
    OwnedPrimitive prim(0);
    for (int t = 0; t < count; ++t) {
      const float x = -5.0f + static_cast<float>(t) * 0.5f;
      prim.Add(x, 0, 10, normal.x, normal.y, normal.z);
      prim.Add(x + 0.4f, 0, 10, normal.x, normal.y, normal.z);
      prim.Add(x, 1, 10, normal.x, normal.y, normal.z);
      prim.Tri(static_cast<std::uint16_t>(3 * t), static_cast<std::uint16_t>(3 * t + 1),
               static_cast<std::uint16_t>(3 * t + 2));
    }
    return prim;
  }
  // Vertices handed to the last fin batch (three per fin).
  static int LastBatchVertices() { return Batch().vertexCount; }
};

TEST_F(GlowShellTest, OnlyFinsTouchingALitRimVertexAreDrawn) {
  struct Case {
    const char* what;
    TW3DVector normal;
    float threshold;
    int vertices;  // in the last batch
  };
  const float edgeOn = 1.0f / std::sqrt(2.0f);  // facing of a normal across the view
  const Case cases[] = {
      {"facing the camera: no rim", {0, 0, -1}, 0.57f, 0},
      {"edge-on: all six fins", {1, 0, 0}, 0.57f, 18},
      {"facing exactly at the threshold: dark", {1, 0, 0}, edgeOn, 0},
  };
  for (const Case& c : cases) {
    TW3DGlowShell::Get().rimThreshold = c.threshold;
    OwnedPrimitive prim = Triangles(1, c.normal);
    TW3DBatch::Begin(0);
    TW3DPrimitive::DrawGlowShell(prim.Get());
    EXPECT_EQ(LastBatchVertices(), c.vertices) << c.what;
  }
  // Edge-on with the default rim: t = (0.7071 - 0.57) / 1.43, level 24.
  TW3DGlowShell::Get().rimThreshold = 0.57f;
  TW3DGlowShell::Get().uOffset = 0.25f;
  OwnedPrimitive prim = Triangles(1, {1, 0, 0});
  TW3DPrimitive::DrawGlowShell(prim.Get());
  EXPECT_EQ(V(0).diffuse, 0xFF171717u) << "the inner vertex, scaled by 24";
  EXPECT_EQ(V(1).diffuse, 0u) << "the outer vertex is dark";
  EXPECT_FLOAT_EQ(V(0).u, 0.25f) << "u from the view normal against up (0 here) plus the offset";
  EXPECT_FLOAT_EQ(V(0).v, 0.0f);
  EXPECT_FLOAT_EQ(V(1).v, -0.2f);

  // A full rim (t = 1) takes the object colour unscaled.
  TW3DGlowShell::Get().rimThreshold = 0.0f;
  TW3DGlowShell::Get().rimLimit = edgeOn;
  TW3DRender::ObjectColour() = 0x80402010u;
  TW3DPrimitive::DrawGlowShell(prim.Get());
  EXPECT_EQ(V(0).diffuse, 0x80402010u);
}

TEST_F(GlowShellTest, FinsGoOutOnceMoreThan56Wait) {
  // Six fins per lit triangle: ten make 60 (drawn at once), an eleventh
  // leaves 6 for the end; ten alone leave nothing for the end.
  OwnedPrimitive eleven = Triangles(11, {1, 0, 0});
  TW3DPrimitive::DrawGlowShell(eleven.Get());
  EXPECT_EQ(LastBatchVertices(), 18);
  OwnedPrimitive nine = Triangles(9, {1, 0, 0});
  TW3DPrimitive::DrawGlowShell(nine.Get());
  EXPECT_EQ(LastBatchVertices(), 162) << "54 fins wait to the end";
}

TEST_F(GlowShellTest, TheVolumeFallsOffAcrossTheShaftAndPutsTheBlendStatesBack) {
  namespace d3d = platform::d3d;
  SetRenderStateCached(d3d::RS_SRCBLEND, d3d::BLEND_ZERO);
  SetRenderStateCached(d3d::RS_ZWRITEENABLE, 0);
  SetRenderStateCached(d3d::RS_ALPHABLENDENABLE, 1);
  OwnedPrimitive prim(0);
  prim.Add(4, 4, 10, 0, 0, -1);    // across = 8: level 1024 / 8 = 128
  prim.Add(0.5f, 0, 10, 0, 0, -1); // across = 0.5: full colour
  prim.Add(4, 0, 10, 1, 0, 0);     // normal across the shaft: dark
  prim.Tri(0, 1, 2);
  TW3DPrimitive::DrawVolume(prim.Get(), {0, 0, 0}, 0.0f);
  EXPECT_EQ(Batch().vertexCount, 6) << "an inner and an outer vertex each";
  EXPECT_EQ(V(0).diffuse, 0xFF7F7F7Fu) << "255 x 128 >> 8";
  EXPECT_EQ(V(2).diffuse, 0xFFFFFFFFu);
  EXPECT_EQ(V(4).diffuse, 0u);
  EXPECT_EQ(V(1).diffuse, 0u) << "outer vertices are dark";
  EXPECT_EQ(TW3DRender::CachedRenderState(d3d::RS_SRCBLEND), d3d::BLEND_SRCALPHA);
  EXPECT_EQ(TW3DRender::CachedRenderState(d3d::RS_DESTBLEND), d3d::BLEND_INVSRCALPHA);
  EXPECT_EQ(TW3DRender::CachedRenderState(d3d::RS_ZWRITEENABLE), 1);
  EXPECT_EQ(TW3DRender::CachedRenderState(d3d::RS_ALPHABLENDENABLE), 0);

  // Stretched away from a point behind the camera, the fins reach deeper.
  TW3DPrimitive::DrawVolume(prim.Get(), {0, 0, 0}, 1.0f);
  EXPECT_GT(V(1).z, V(0).z) << "the outer copy lies at twice the depth";
}

}  // namespace
}  // namespace meshdrawtest

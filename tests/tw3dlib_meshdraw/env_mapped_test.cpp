// The environment-mapped drawers: the mapping of normals (sub-rectangle,
// intensity, rotation), the second-stage modes, the sphere map and the
// faceted reflection's depth-equal batches.
#include "tw3dlib/meshdraw/env_map.h"

#include <cmath>

#include "meshdraw_fixture.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/second_stage.h"

namespace meshdrawtest {
namespace {

constexpr float kCentre = 0.498046875f;

class EnvMappedTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    if (HasFatalFailure()) return;
    // The camera looks along +z unturned, so a normal's camera axes are its own.
    saved_ = TW3DCamera::Get();
    TW3DCamera::Get().view = kIdentity;
    TW3DCamera::Get().inverseCamera = kIdentity;
  }
  void TearDown() override {
    TW3DCamera::Get() = saved_;
    DrawTest::TearDown();
  }
  // Degenerate triangles at depth 10, one vertex per normal.
  static OwnedPrimitive WithNormals(const std::vector<TW3DVector>& normals, std::uint8_t flags) {
    OwnedPrimitive prim(flags);
    for (const TW3DVector& n : normals) prim.Add(0, 0, 10, n.x, n.y, n.z, 0.25f, 0.75f);
    prim.Tri(0, 0, 0);
    return prim;
  }
  static const TW3DBatch::Vertex2& V2(int i) { return TW3DBatch::Get().Vertices2()[i]; }

  TW3DCamera saved_{};
};

TEST_F(EnvMappedTest, NormalsMapIntoTheSubRectangleByIntensityAndRotation) {
  TW3DDrawState& s = TW3DDrawState::Get();
  s.envOffsetU = 0.5f, s.envOffsetV = 0.25f, s.envScaleRectU = 0.5f, s.envScaleRectV = 0.5f;
  const std::uint8_t mode2 = 5 << 5;  // bits 5-7 = 5: mode 2
  OwnedPrimitive prim = WithNormals({{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, mode2);

  TW3DPrimitive::DrawLitEnvMap(prim.Get());
  EXPECT_FLOAT_EQ(V2(0).u2, kCentre * 0.5f + 0.5f) << "facing the viewer: the centre";
  EXPECT_FLOAT_EQ(V2(0).v2, kCentre * 0.5f + 0.25f);
  EXPECT_NEAR(V2(1).u2, 2 * kCentre * 0.5f + 0.5f, 1e-5f);
  EXPECT_NEAR(V2(2).v2, 2 * kCentre * 0.5f + 0.25f, 1e-5f);
  EXPECT_FLOAT_EQ(V2(0).u, 0.25f) << "the mesh's own coordinates stay on the first stage";
  EXPECT_EQ(TW3DRender::SecondStageMode(), 0) << "reset after drawing";

  // The glass draw's intensity scales the rigid mapping before the offset.
  s.envScaleU = s.envScaleV = 0.5f;
  TW3DPrimitive::DrawLitEnvMap(prim.Get());
  EXPECT_NEAR(V2(1).u2, 1.5f * kCentre * 0.5f + 0.5f, 1e-5f);
  s.envScaleU = s.envScaleV = 1.0f;

  // A quarter-turn rotation: +x now maps to +v.
  s.envRotation = 1.5707964f;
  TW3DPrimitive::DrawLitEnvMap(prim.Get());
  EXPECT_NEAR(V2(1).u2, kCentre * 0.5f + 0.5f, 1e-5f);
  EXPECT_NEAR(V2(1).v2, 2 * kCentre * 0.5f + 0.25f, 1e-5f);
  s.envRotation = 0.0f;

  // Chrome: the whole picture replaces the mesh's coordinates.
  TW3DPrimitive::DrawLitChrome(prim.Get());
  EXPECT_FLOAT_EQ(V(0).u, kCentre);
  EXPECT_FLOAT_EQ(V(0).v, kCentre);
  EXPECT_NEAR(V(1).u, 2 * kCentre, 1e-5f);
}

TEST_F(EnvMappedTest, ModeOneDrawsAsTheLitDrawerAndTheOverrideWinsOverTheFlags) {
  OwnedPrimitive plain = WithNormals({{0, 1, 0}}, 0);  // bits 5-7 = 0: mode 1
  TW3DPrimitive::DrawLitEnvMap(plain.Get());
  EXPECT_EQ(TW3DRender::SecondStageMode(), 1) << "mode 1 is left set";
  EXPECT_EQ(TW3DDrawState::Get().primitiveCounter, 1) << "counted as the lit drawer counts";

  TW3DDrawState::Get().secondModeOverride = 3;  // table entry 3: mode 4
  TW3DPrimitive::DrawLitEnvMap(plain.Get());
  EXPECT_FLOAT_EQ(V2(0).u2, kCentre);
  EXPECT_EQ(TW3DRender::SecondStageMode(), 0);

  const int expected[8] = {1, 3, 7, 4, 5, 2, 1, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(TW3DRender::EnvSecondStageMode(i), expected[i]) << i;

  // The soft drawers take skinned parts only.
  OwnedPrimitive rigid = WithNormals({{0, 1, 0}}, 5 << 5);
  TW3DPrimitive::DrawLitSoftEnvMapPlain(rigid.Get());
  EXPECT_EQ(Batch().indexCount, 0);
}

TEST_F(EnvMappedTest, TheSphereMapReadsTheReflectedEyeVector) {
  struct Case {
    TW3DVector r;
    float u, v;
  };
  const Case cases[] = {
      {{1, 0, 0}, 0.5f, 0.5f},
      {{-1, 0, 0}, 1.0f, 0.5f},  // atan2 = pi gives exactly 1, kept
      {{0, 1, 0}, 0.5f, 0.0f},
      {{0, 0, 1}, 0.75f, 0.5f},
      {{0, 1.0001f, 0}, 0.5f, 0.0f},  // a fast-root overshoot stays defined
  };
  for (const Case& c : cases) {
    float u = -1, v = -1;
    TW3DRender::SphereMapCoords(c.r.x, c.r.y, c.r.z, &u, &v);
    EXPECT_NEAR(u, c.u, 1e-6f) << c.r.x << " " << c.r.y << " " << c.r.z;
    EXPECT_NEAR(v, c.v, 1e-6f);
  }
  // Eye on the -z axis, a vertex at the origin facing it: r = (0, 0, -1).
  TW3DCamera::Get().eye = {0, 0, -10};
  OwnedPrimitive prim(0);
  prim.Add(0, 0, 0, 0, 0, -1);
  prim.Tri(0, 0, 0);
  TW3DPrimitive::DrawLitSphereMap(prim.Get());
  EXPECT_NEAR(V2(0).u2, 0.25f, 1e-4f);
  EXPECT_NEAR(V2(0).v2, 0.5f, 1e-4f);
}

TEST_F(EnvMappedTest, TheFacetedReflectionDrawsOnlyOverTheDrawnSurfaceInBatchesOf64) {
  // 65 small two-sided triangles in a row across the screen at depth 10,
  // drawn red first; then the reflection pass in green over them and over
  // a copy pushed back to depth 11 that was never drawn.
  auto strip = [](float z) {
    OwnedPrimitive prim(TW3DMaterial::kTwoSided);
    for (int t = 0; t < 65; ++t) {
      const float x = -9.0f + 0.25f * static_cast<float>(t % 72);
      const float y = z < 10.5f ? 1.0f : -5.0f;
      prim.Add(x, y, z);
      prim.Add(x + 0.25f, y, z);
      prim.Add(x, y - 3.0f, z);
      prim.Tri(static_cast<std::uint16_t>(3 * t), static_cast<std::uint16_t>(3 * t + 1),
               static_cast<std::uint16_t>(3 * t + 2));
    }
    return prim;
  };
  OwnedPrimitive front = strip(10), back = strip(11);
  SetRenderStateCached(platform::d3d::RS_ZFUNC, platform::d3d::CMP_LESSEQUAL);
  TW3DRender::MaterialSwitch() = 1;
  TW3DRender::ObjectColour() = 0xFFFF0000u;
  TW3DPrimitive::Draw(front.Get());
  const int red = Count(Pixels(), coretest::kRed565);
  ASSERT_GT(red, 100);

  TW3DRender::ObjectColour() = 0xFF00FF00u;
  TW3DPrimitive::DrawFacetReflection(front.Get());
  EXPECT_EQ(Triangles(), 1) << "64 triangles, then the last one alone";
  EXPECT_NEAR(V(0).u, kCentre, 1e-4f) << "a face toward the viewer reflects the centre";
  TW3DPrimitive::DrawFacetReflection(back.Get());
  const std::vector<std::uint16_t> after = Pixels();
  EXPECT_EQ(Count(after, coretest::kRed565), 0) << "every drawn pixel took the reflection";
  EXPECT_EQ(Count(after, coretest::kGreen565), red) << "nothing where the surface was not drawn";
  EXPECT_EQ(TW3DRender::CachedRenderState(platform::d3d::RS_ZFUNC), platform::d3d::CMP_LESSEQUAL);

  // The skinned variant leaves rigid primitives alone.
  TW3DPrimitive::DrawFacetReflectionSkinned(front.Get());
  EXPECT_EQ(Count(Pixels(), coretest::kGreen565), red);
}

TEST_F(EnvMappedTest, TheWobbleIsASmallRotationThatMovesWithTheFrameTime) {
  TW3DRender::ResetEnvWobble();
  TW3DRender::UpdateEnvWobble();
  const TW3DMatrix first = TW3DDrawState::Get().wobble;
  TW3DRender::UpdateEnvWobble();
  const TW3DMatrix& w = TW3DDrawState::Get().wobble;
  bool moved = false;
  for (int i = 0; i < 9; ++i) {
    moved |= w.m[i] != first.m[i];
    EXPECT_NEAR(w.m[i], kIdentity.m[i], 0.03f) << i;
  }
  EXPECT_TRUE(moved);
  for (int r = 0; r < 3; ++r)
    EXPECT_NEAR(w.m[3 * r] * w.m[3 * r] + w.m[3 * r + 1] * w.m[3 * r + 1] + w.m[3 * r + 2] * w.m[3 * r + 2], 1.0f,
                1e-5f);
}

}  // namespace
}  // namespace meshdrawtest

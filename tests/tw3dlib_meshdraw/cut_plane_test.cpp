// The drawers cut by the camera's clip plane, with the default planes
// (0, 1, 0, 0): the reflected drawer mirrors in y = 0 and keeps the camera
// half y <= 0, the lit clipped drawer keeps the half y >= 0;
// a reflected vertex behind the near distance keeps its cut-away bit too.
#include "meshdraw_fixture.h"
#include "tw3dlib/render/material.h"

namespace meshdrawtest {
namespace {

class CutPlaneTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    if (HasFatalFailure()) return;
    saved_ = TW3DCamera::Get().cameraMatrix;
    TW3DCamera::Get().cameraMatrix.SetIdentity();  // world = camera space
    float* plane = TW3DCamera::Get().clipPlaneCamera;
    for (int i = 0; i < 4; ++i) savedPlane_[i] = plane[i];
    plane[0] = 0, plane[1] = 1, plane[2] = 0, plane[3] = 0;  // the default plane, seen from there
  }
  void TearDown() override {
    for (int i = 0; i < 4; ++i) TW3DCamera::Get().clipPlaneCamera[i] = savedPlane_[i];
    TW3DCamera::Get().cameraMatrix = saved_;
    DrawTest::TearDown();
  }
  TW3DMatrix saved_{};
  float savedPlane_[4] = {};
};

TEST_F(CutPlaneTest, TheDefaultPlaneSplitsTheReflectedAndTheLitClippedHalves) {
  struct Case {
    const char* what;
    float y;  // height of the flat triangle (world)
    int reflected, litClipped;
  };
  // Above the ground: its mirror image lies at camera y -3 (kept by the
  // reflected drawer), the triangle itself at +3 (kept by the lit clipped
  // one). Below the ground both land on the cut-away side.
  const Case cases[] = {{"above the ground", 3.0f, 1, 1}, {"below the ground", -3.0f, 0, 0}};
  for (const Case& c : cases) {
    OwnedPrimitive p(TW3DMaterial::kTwoSided);
    p.Add(-5, c.y, 10);
    p.Add(5, c.y, 10);
    p.Add(0, c.y, 20);
    p.Tri(0, 1, 2);
    TW3DBatch::Begin(0);
    TW3DPrimitive::DrawReflected(p.Get());
    EXPECT_EQ(Triangles(), c.reflected) << c.what << ": reflected";
    TW3DBatch::Begin(0);
    TW3DPrimitive::DrawLitClipped(p.Get());
    EXPECT_EQ(Triangles(), c.litClipped) << c.what << ": lit clipped";
  }
}

TEST_F(CutPlaneTest, AReflectedVertexBehindTheNearDistanceKeepsTheCutAwayBit) {
  // Below the ground, so mirrored beyond the plane; one corner behind the eye.
  OwnedPrimitive p(TW3DMaterial::kTwoSided);
  p.Add(-5, -3, 10);
  p.Add(5, -3, 10);
  p.Add(0, -3, -1);
  p.Tri(0, 1, 2);
  TW3DBatch::Begin(0);
  TW3DPrimitive::DrawReflected(p.Get());
  const std::int32_t* codes = TW3DBatch::Get().codes;
  EXPECT_EQ(codes[2] & (TW3DBatch::kNear | TW3DBatch::kCutAway), TW3DBatch::kNear | TW3DBatch::kCutAway);
  EXPECT_NE(codes[0] & TW3DBatch::kCutAway, 0);
  EXPECT_EQ(Triangles(), 0) << "wholly beyond the clip plane: dropped";
  EXPECT_EQ(gSubmits, 0);
}

}  // namespace
}  // namespace meshdrawtest

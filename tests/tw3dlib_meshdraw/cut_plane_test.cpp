// The drawers cut by the camera's clip plane, with the default planes
// (0, 1, 0, 0): the reflected drawer mirrors in y = 0 and keeps the camera
// half y <= 0, the lit clipped drawer keeps the half y >= 0;
// a reflected vertex behind the near distance keeps its cut-away bit too;
// the cut-height drawer closes its cut with a band only when both layers
// crossed the cut as often.
#include "meshdraw_fixture.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/meshdraw/draw_object.h"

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

int gBandDraws = 0;
int gBandVertices = 0;
int CaptureBand(const void*, std::uint16_t count, const std::uint16_t*, std::int32_t) {
  ++gBandDraws;
  gBandVertices = count;
  return 0;
}

// Two walls cut at height 5, each with one corner above the cut: either
// layer records two crossings and the band joins them. The band is left out
// when the object asks, when the second layer is off, and when the inner
// layer records fewer crossings than the outer: here the primitive fills the
// batch all but the outer layer's four cut vertices, the first wall stands
// at the right edge of the view so that its inner layer (moved 0.35 along
// its normal, -x, outward to the right) is clipped there and takes the room
// the second wall's crossing needed.
TEST_F(CutPlaneTest, TheBandClosesTheCutOnlyWhenBothLayersCrossedItAlike) {
  TW3DCamera::SetLookAt({0, 0, 0}, {0, 0, 1});
  TW3DDrawState& s = TW3DDrawState::Get();
  s.objectMatrix = &TW3DCamera::Get().cameraMatrix;  // model space = world space
  const float cut[4] = {0, -1, 0, 5.0f};
  TW3DCamera::SetClipPlane(cut);
  const float z = 40.0f;
  const float edge = z / TW3DCamera::Get().scaleX;  // world x of the right edge at depth z
  struct Case {
    const char* what;
    bool batchFull, noBand, secondLayerOff;
    int bands;
  };
  const Case cases[] = {{"both layers alike", false, false, false, 1},
                        {"the object leaves the band out", false, true, false, 0},
                        {"no second layer", false, false, true, 0},
                        {"the inner layer crossed fewer times", true, false, false, 0}};
  for (const Case& c : cases) {
    OwnedPrimitive p;
    p.Add(edge - 6.0f, 0, z, -1, 0, 0);
    p.Add(edge - 0.1f, 0, z, -1, 0, 0);
    p.Add(edge - 3.0f, 10, z, -1, 0, 0);
    p.Add(-3, 0, z, 0, 0, -1);
    p.Add(3, 0, z, 0, 0, -1);
    p.Add(0, 10, z, 0, 0, -1);
    p.Tri(0, 1, 2);
    p.Tri(3, 4, 5);
    if (c.batchFull)
      while (static_cast<int>(p.vertices.size()) < TW3DBatch::kMaxVertices - 4) p.vertices.push_back(p.vertices[3]);
    TW3DDrawObject object;
    object.noCutBand = c.noBand;
    s.object = &object;
    s.secondLayer = c.secondLayerOff ? 0 : 1;
    gBandDraws = 0;
    gSubmits = 0;
    TW3DBatch::SetDrawHooks(&CaptureBand, nullptr);
    TW3DPrimitive::DrawSubmerged(p.Get());
    TW3DBatch::SetDrawHooks(nullptr, nullptr);
    s.object = nullptr;
    s.secondLayer = 1;
    EXPECT_GE(gSubmits, 1) << c.what << ": the part below the cut is drawn";
    EXPECT_EQ(gBandDraws, c.bands) << c.what;
    if (c.bands == 1) {
      EXPECT_EQ(gBandVertices, 8) << "two crossings of each layer";
    }
  }
  const float ground[4] = {0, 1, 0, 0};
  TW3DCamera::SetClipPlane(ground);
}

}  // namespace
}  // namespace meshdrawtest

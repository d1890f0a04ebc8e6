// The engine camera: projection and its inverse ray, the near-plane and
// truncation edges, the look-at in its corner cases, letterbox bars, the clip
// plane's camera form, the light, overrides and shakes.
#include "tw3dlib/camera/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/render/material.h"

namespace {

TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Length(const TW3DVector& v) { return std::sqrt(v.Dot(v)); }

class Camera : public ::testing::Test {
 protected:
  void SetUp() override {
    blocks_ = TW3DMem::LiveBlocks();
    materials_ = TW3DMaterial::Count();
    TW3DCamera::Init(800, 600);
  }
  void TearDown() override {
    TW3DCamera& cam = TW3DCamera::Get();
    cam.overrideMode = 0;
    cam.letterbox = 0.0f;
    cam.shakesEnabled = 1;
    TW3DCamera::Close();
    EXPECT_EQ(TW3DMem::LiveBlocks(), blocks_);
    EXPECT_EQ(TW3DMaterial::Count(), materials_);
  }
  std::int32_t blocks_ = 0;
  int materials_ = 0;
};

TEST_F(Camera, InitSetsTheViewportTheDefaultsAndOneDefaultMaterial) {
  const TW3DCamera& cam = TW3DCamera::Get();
  EXPECT_EQ(cam.nearDistance, 3.5f);
  EXPECT_FLOAT_EQ(cam.fov, 1.2217305f);
  EXPECT_EQ(cam.maxX, 799.0f);
  EXPECT_EQ(cam.maxY, 599.0f);
  EXPECT_FLOAT_EQ(cam.scaleX, 1.0f / std::tan(1.2217305f / 2));
  EXPECT_FLOAT_EQ(cam.scaleY, cam.scaleX * 800.0f / 600.0f);
  EXPECT_FLOAT_EQ(cam.nearHalfWidth, 3.5f * std::tan(1.2217305f / 2));
  EXPECT_FLOAT_EQ(cam.sidePlane.x, std::sin(1.2217305f / 2));
  EXPECT_EQ(cam.eye.x, 20.0f);
  EXPECT_EQ(cam.currentTransform, &cam.cameraMatrix);
  ASSERT_NE(cam.defaultMaterial, nullptr);
  EXPECT_EQ(cam.defaultMaterial->blendMode, 0);
  EXPECT_EQ(TW3DMaterial::Count(), materials_ + 1);
  TW3DCamera::Init(640, 480);  // a renderer restart keeps the one material
  EXPECT_EQ(TW3DMaterial::Count(), materials_ + 1);
  TW3DCamera::SetViewport(0, -3);  // no division by a zero size
  EXPECT_TRUE(std::isfinite(TW3DCamera::Get().aspect));
}

TEST_F(Camera, AWorldPointProjectedAndCastBackAsARayHitsThePoint) {
  TW3DCamera::SetLookAt({30, 40, -60}, {5, 0, 10});
  const TW3DCamera& cam = TW3DCamera::Get();
  const TW3DVector points[] = {{5, 0, 10}, {-5, 3, 15}, {15, -5, 5}, {0, 10, 20}, {8, 6, -5}, {-10, -8, 30}};
  for (const TW3DVector& p : points) {
    std::int32_t x = 0, y = 0;
    float depth = 0.0f;
    ASSERT_EQ(TW3DCamera::ProjectToScreen(p, &x, &y, &depth), 2);
    EXPECT_GT(depth, cam.nearDistance);
    // The ray through the pixel, at the point's depth, lands within a pixel of it.
    TW3DVector hit{};
    TW3DCamera::ScreenToWorldRay(x, y, hit, depth);
    const float pixel = depth * cam.nearHalfWidth / cam.nearDistance / cam.halfWidth;
    EXPECT_LT(Length(Sub(hit, p)), 1.5f * pixel) << p.x << "," << p.y << "," << p.z;
    // The ray runs through the eye: the near-plane point, the hit and the eye are in one line.
    TW3DVector nearPoint{};
    TW3DCamera::ScreenToWorldRay(x, y, nearPoint, 0.0f);
    TW3DVector across{};
    Sub(nearPoint, cam.eye).Cross(across, Sub(hit, cam.eye));
    EXPECT_LT(Length(across), 1e-3f * Length(Sub(hit, cam.eye)));
    // And back: the ray point projects onto the same pixel at the same depth.
    float fx = 0.0f, fy = 0.0f, d2 = 0.0f;
    ASSERT_EQ(TW3DCamera::ProjectToScreenF(hit, &fx, &fy, &d2), 2);
    EXPECT_NEAR(fx, static_cast<float>(x), 2e-3f);
    EXPECT_NEAR(fy, static_cast<float>(y), 2e-3f);
    EXPECT_NEAR(d2, depth, 1e-3f * depth);
    EXPECT_EQ(TW3DCamera::IsPointOnScreen(p), 1);
  }
}

TEST_F(Camera, NearDistanceAndTruncationDecideFrontAndOnScreen) {
  TW3DCamera::SetLookAt({0, 0, 0}, {0, 0, 1});  // forward +z, right +x, up +y
  const TW3DCamera& cam = TW3DCamera::Get();
  std::int32_t x = -7, y = -7;
  float depth = 0.0f;
  EXPECT_NE(TW3DCamera::ProjectToScreen({0, 0, 3.5f}, &x, &y, &depth), 0);  // exactly at the near distance
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
  x = y = -7;
  EXPECT_EQ(TW3DCamera::ProjectToScreen({0, 0, 3.4999f}, &x, &y, &depth), 0);
  EXPECT_FLOAT_EQ(depth, 3.4999f);  // the depth is written anyway
  EXPECT_EQ(x, -7);                 // the rest is not
  EXPECT_EQ(TW3DCamera::ProjectPoint({0, 0, -10}, &x, &y), 0);
  EXPECT_EQ(TW3DCamera::IsPointOnScreen({0, 0, -10}), 0);

  // Points at depth 100 whose screen x is given, through the inverse of the projection.
  const auto atScreenX = [&](float sx) {
    return TW3DVector{(sx / cam.halfWidth - 1.0f) * 100.0f / cam.scaleX, 0, 100};
  };
  struct Case {
    float screenX;
    int result;
    std::int32_t x;
  };
  const Case cases[] = {{799.5f, 2, 799}, {-0.5f, 2, 0}, {-1.5f, 1, -1}, {800.5f, 1, 800}, {0.25f, 2, 0}};
  for (const Case& c : cases) {
    float fx = 0.0f, fy = 0.0f;
    ASSERT_EQ(TW3DCamera::ProjectToScreenF(atScreenX(c.screenX), &fx, &fy, &depth), c.screenX < 0 ? 1 : c.result);
    EXPECT_NEAR(fx, c.screenX, 1e-3f);
    EXPECT_EQ(TW3DCamera::ProjectPoint(atScreenX(c.screenX), &x, &y), c.result) << c.screenX;
    EXPECT_EQ(x, c.x) << c.screenX;
  }
}

TEST_F(Camera, LookingStraightDownStaysDefinedAndTheHeadingFollowsTheView) {
  TW3DCamera::SetLookAt({0, 10, 0}, {0, 0, 0});
  const TW3DCamera& cam = TW3DCamera::Get();
  TW3DVector f{-0.0001f, -10.0f, 0.0f};
  f.Normalise();
  EXPECT_FLOAT_EQ(cam.forward.x, f.x);
  EXPECT_FLOAT_EQ(cam.forward.y, f.y);
  for (float v : cam.view.m) EXPECT_TRUE(std::isfinite(v));
  for (float v : cam.heading.m) EXPECT_TRUE(std::isfinite(v));
  std::int32_t x = 0, y = 0;
  EXPECT_EQ(TW3DCamera::ProjectPoint({0, 0, 0}, &x, &y), 2);
  EXPECT_EQ(x, 400);

  // Heading toward +x: angle 0, so the heading turns by pi/2.
  TW3DCamera::SetLookAt({0, 0, 0}, {10, 0, 0});
  EXPECT_NEAR(cam.heading.m[0], 0.0f, 1e-6f);
  EXPECT_NEAR(cam.heading.m[2], 1.0f, 1e-6f);
  EXPECT_NEAR(cam.heading.m[6], -1.0f, 1e-6f);
  EXPECT_NEAR(cam.heading.m[8], 0.0f, 1e-6f);
  // The camera-to-world matrix undoes the view.
  TW3DVector p{3, 4, 5};
  cam.view.TransformPoint(p);
  cam.cameraToWorld.TransformPoint(p);
  EXPECT_NEAR(p.x, 3.0f, 1e-5f);
  EXPECT_NEAR(p.z, 5.0f, 1e-5f);
}

TEST_F(Camera, LetterboxBarsAndViewFractions) {
  struct Case {
    int width, height;
    float amount;
    std::int32_t bar;
  };
  const Case cases[] = {{800, 600, 1.0f, 75}, {800, 600, 0.0f, 0},     {800, 600, 0.5f, 37},
                        {640, 480, 1.0f, 60}, {1920, 800, 1.0f, -140}, {1920, 800, 0.5f, -70}};
  TW3DCamera& cam = TW3DCamera::Get();
  for (const Case& c : cases) {
    TW3DCamera::SetViewport(c.width, c.height);
    cam.letterbox = c.amount;
    EXPECT_EQ(TW3DCamera::GetLetterboxHeight(), c.bar) << c.width << "x" << c.height << " " << c.amount;
    EXPECT_EQ(TW3DRender::GetLetterboxBarHeight(), c.bar);
  }
  TW3DCamera::SetViewport(800, 600);
  cam.letterbox = 1.0f;
  float u = 0.0f, v = 0.0f;
  TW3DCamera::ScreenToViewFraction(400, 75, &u, &v);
  EXPECT_EQ(u, 0.5f);
  EXPECT_EQ(v, 0.0f);
  TW3DCamera::ScreenToViewFraction(200, 525, &u, &v);
  EXPECT_EQ(u, 0.25f);
  EXPECT_EQ(v, 1.0f);
  std::int32_t x = 0, y = 0;
  TW3DCamera::ViewFractionToScreen(0.5f, 0.5f, &x, &y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
  TW3DCamera::ViewFractionToScreen(0.999f, 1.0f, &x, &y);
  EXPECT_EQ(x, 799);
  EXPECT_EQ(y, 525);
}

TEST_F(Camera, TheClipPlaneKeepsItsPointsInCameraSpace) {
  TW3DCamera::SetLookAt({-30, 25, 40}, {10, 0, -5});
  const TW3DCamera& cam = TW3DCamera::Get();
  const float planes[][4] = {{0, -1, 0, 0}, {0, 1, 0, 0}, {0, 2, 0, -10}, {1, 1, 0, 3}, {0.3f, -0.2f, 0.9f, 12}};
  const TW3DVector probes[] = {{0, 0, 0}, {5, 7, -3}, {-20, -4, 11}, {13, 2, 30}};
  for (const auto& plane : planes) {
    TW3DCamera::SetClipPlane(plane);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cam.clipPlane[i], plane[i]);
    for (const TW3DVector& w : probes) {
      TW3DVector c = w;
      cam.view.TransformPoint(c);
      const float world = plane[0] * w.x + plane[1] * w.y + plane[2] * w.z + plane[3];
      const float camera = cam.clipPlaneCamera[0] * c.x + cam.clipPlaneCamera[1] * c.y + cam.clipPlaneCamera[2] * c.z +
                           cam.clipPlaneCamera[3];
      EXPECT_NEAR(camera, world, 1e-3f * (1.0f + std::fabs(world)));
    }
  }
  // Recomputed when the camera moves.
  TW3DCamera::SetLookAt({0, 50, 0}, {1, 0, 1});
  TW3DVector c{4, 0, 4};
  cam.view.TransformPoint(c);
  const float* k = cam.clipPlaneCamera;
  EXPECT_NEAR(k[0] * c.x + k[1] * c.y + k[2] * c.z + k[3], 0.3f * 4 + 0.9f * 4 + 12, 1e-3f);
  const float none[4] = {0, 0, 0, 1};
  TW3DCamera::SetClipPlane(none);
  for (float v : cam.clipPlaneCamera) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(Camera, LightOverridesAndTheGivenOrientation) {
  TW3DCamera& cam = TW3DCamera::Get();
  TW3DVector out{};
  const TW3DVector light{100, 200, 300};
  EXPECT_EQ(&TW3DRender::SetLightPosition(out, light), &out);
  EXPECT_EQ(out.y, 200.0f);
  TW3DVector expected = light;
  cam.cameraMatrix.TransformPoint(expected);
  EXPECT_EQ(cam.lightCamera.x, expected.x);
  EXPECT_EQ(cam.lightCamera.z, expected.z);
  EXPECT_EQ(cam.deviceLight.position[2], 300.0f);

  cam.overrideMode = 1;
  cam.overrideTarget = {0, 0, 100};
  TW3DCamera::SetLookAt({0, 0, 0}, {50, 50, 50});
  EXPECT_EQ(cam.target.z, 100.0f);
  EXPECT_EQ(cam.eye.x, 0.0f);
  cam.overrideMode = 2;
  cam.overrideEye = {1, 2, 3};
  TW3DCamera::SetLookAt({0, 0, 0}, {50, 50, 50});
  EXPECT_EQ(cam.eye.y, 2.0f);
  cam.overrideMode = 0;

  // Orientation rows: right, up and backward. The identity looks along -z.
  TW3DMatrix orientation{};
  orientation.SetIdentity();
  TW3DCamera::SetLookAtWithOrientation({0, 0, 0}, {0, 0, -1}, orientation);
  EXPECT_NEAR(orientation.m[8], -1.0f, 1e-4f);  // rows normalised through FastInvSqrt
  EXPECT_NEAR(orientation.m[0], 1.0f, 1e-4f);
  EXPECT_EQ(orientation.m[1], 0.0f);
  std::int32_t x = 0, y = 0;
  EXPECT_EQ(TW3DCamera::ProjectPoint({0, 0, -20}, &x, &y), 2);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
  EXPECT_EQ(TW3DCamera::ProjectPoint({0, 0, 20}, &x, &y), 0);
  EXPECT_EQ(TW3DCamera::ProjectPoint({-5, 5, -20}, &x, &y), 2);
  EXPECT_LT(x, 400);  // -x stays on the left, +y on top
  EXPECT_LT(y, 300);
}

TEST_F(Camera, ShakesActFadeAgeAndFree) {
  TW3DCamera& cam = TW3DCamera::Get();
  TW3DCamera::SetLookAt({0, 0, 0}, {0, 0, 10});
  EXPECT_EQ(TW3DCamera::AddShake(50, 0, 0, 5, 2.0f, 1000, 0), 1000);
  EXPECT_EQ(TW3DCamera::AddShake(50, 0, 0, 5, 8.0f, 0, 0), 0);  // no duration: nothing added
  ASSERT_EQ(TW3DCamera::ShakeCount(), 1);
  EXPECT_EQ(TW3DMem::LiveBlocks(), blocks_ + 1);

  // Half the time gone: half the amplitude, six independent draws.
  TW3DCamera::UpdateShakes(500);
  SeedVisualRand(5);
  float draws[6];
  for (float& d : draws) d = RandomFloatRange(-1.0f, 1.0f);
  SeedVisualRand(5);
  TW3DVector eye{0, 0, 0}, target{0, 0, 10};
  TW3DCamera::ApplyShake(eye, target);
  EXPECT_FLOAT_EQ(eye.x, draws[0]);
  EXPECT_FLOAT_EQ(eye.z, draws[2]);
  EXPECT_FLOAT_EQ(target.y, draws[4]);
  EXPECT_FLOAT_EQ(target.z, 10.0f + draws[5]);

  // A newer vertical-only shake at the same distance wins: x and z stay.
  TW3DCamera::AddShake(50, 0, 0, -5, 2.0f, 1000, 1);
  eye = {0, 0, 0}, target = {0, 0, 10};
  TW3DCamera::ApplyShake(eye, target);
  EXPECT_EQ(eye.x, 0.0f);
  EXPECT_EQ(target.z, 10.0f);
  EXPECT_NE(eye.y, 0.0f);

  // Out of range: nothing.
  TW3DCamera::SetLookAt({0, 0, 200}, {0, 0, 300});
  eye = {1, 1, 1}, target = {2, 2, 2};
  TW3DCamera::ApplyShake(eye, target);
  EXPECT_EQ(eye.x, 1.0f);
  EXPECT_EQ(target.y, 2.0f);

  // Disabled: neither acts nor ages.
  TW3DCamera::SetLookAt({0, 0, 0}, {0, 0, 10});
  cam.shakesEnabled = 0;
  TW3DCamera::UpdateShakes(5000);
  EXPECT_EQ(TW3DCamera::ShakeCount(), 2);
  eye = {0, 0, 0};
  TW3DCamera::ApplyShake(eye, target);
  EXPECT_EQ(eye.y, 0.0f);
  cam.shakesEnabled = 1;

  // The older one runs out first; the second goes at exactly 0 left.
  TW3DRender::AgeTimedList(500);
  EXPECT_EQ(TW3DCamera::ShakeCount(), 1);
  EXPECT_EQ(TW3DMem::LiveBlocks(), blocks_ + 1);
  TW3DCamera::UpdateShakes(500);
  EXPECT_EQ(TW3DCamera::ShakeCount(), 0);
  EXPECT_EQ(TW3DMem::LiveBlocks(), blocks_);
  TW3DCamera::AddShake(50, 0, 0, 0, 1.0f, 100, 0);  // Close frees what is left
}

}  // namespace

// The SSE twins of the ground colour queries and of the on-screen test
// against the plain code: random points (a fixed seed) on, between and off
// the blocks, on corners, just outside a cell, infinite or not a number;
// random objects about a random camera, touching the near plane and the
// screen edges, and holding the eye.
#include <gtest/gtest.h>

#include "tests/tw3dlib_landscape/landscape_fixture.h"
#include "tests/tw3dlib_object/object_fixture.h"
#include "tests/tw3dlib_simd/simd_twin.h"

namespace {

class ColourQueryTwin : public landtest::LandscapeTest {
 protected:
  void SetUp() override {
    LandscapeTest::SetUp();
    path_.Apply();
  }
  simdtwin::ForcedPath path_;
};

TEST_F(ColourQueryTwin, RandomPointsMatchThePlainQueries) {
  // Blocks under cells 0..200 only; every corner there painted at random.
  ASSERT_EQ(WriteAndLoad(landtest::Plateau(0, 200, 20)), 1);
  std::mt19937 rng(424242);
  for (int x = 0; x < 210; ++x)
    for (int z = 0; z < 210; ++z) {
      TW3DLandscapeCorner* c = TW3DLandscape::CellCorner(x, z);
      if (c == nullptr) continue;
      const std::uint32_t r = static_cast<std::uint32_t>(rng());
      c->red = static_cast<std::uint8_t>(r);
      c->green = static_cast<std::uint8_t>(r >> 8);
      c->blue = static_cast<std::uint8_t>(r >> 16);
      c->light = static_cast<std::uint8_t>(r >> 24);
    }
  const bool simd = simdtwin::Forced();
  int onBlocks = 0;
  for (int n = 0; n < 100000; ++n) {
    // World points: anywhere near the blocks, on a corner, or an edge value.
    TW3DVector p{std::uniform_real_distribution<float>(0.0f, 2400.0f)(rng), 0.0f,
                 std::uniform_real_distribution<float>(0.0f, 2400.0f)(rng)};
    switch (rng() % 8) {
      case 0: p.x = 10.0f * static_cast<float>(rng() % 220); break;  // on a corner line
      case 1: p.z = simdtwin::Pick(rng, 6000.0f); break;
      case 2: p.x = -static_cast<float>(rng() % 1000) / 100.0f; break;   // just outside cell 0
      default: break;
    }
    std::uint32_t light[2] = {1, 1}, colour[2] = {1, 1};
    std::uint32_t* wantLight = rng() % 16 == 0 ? nullptr : &light[0];
    TW3DLandscape::GetColourAt(p, wantLight, &colour[0]);
    if (simd)
      TW3DLandscape::GetColourAtPlain(p, wantLight == nullptr ? nullptr : &light[1], &colour[1]);
    else
      TW3DLandscape::GetColourAtSIMD(p, wantLight == nullptr ? nullptr : &light[1], &colour[1]);
    ASSERT_EQ(light[0], light[1]) << "world case " << n << " at " << p.x << ", " << p.z;
    ASSERT_EQ(colour[0], colour[1]) << "world case " << n << " at " << p.x << ", " << p.z;
    onBlocks += colour[0] != 0xFF000000u;

    // Map positions: cells -2..513 with any fraction (the cell's high bits signed).
    const int cx = static_cast<int>(rng() % 516) - 2, cz = static_cast<int>(rng() % 240);
    const std::uint32_t fx = rng() % 4 == 0 ? 0u : (rng() & 0xFFFFu), fz = rng() & 0xFFFFu;
    const std::int32_t mx = landtest::Map(cx & 0xFFFF, fx), mz = landtest::Map(cz, fz);
    TW3DLandscape::GetColourAtMap(mx, mz, &light[0], &colour[0]);
    if (simd)
      TW3DLandscape::GetColourAtMapPlain(mx, mz, &light[1], &colour[1]);
    else
      TW3DLandscape::GetColourAtMapSIMD(mx, mz, &light[1], &colour[1]);
    ASSERT_EQ(light[0], light[1]) << "map case " << n;
    ASSERT_EQ(colour[0], colour[1]) << "map case " << n;
  }
  EXPECT_GT(onBlocks, 30000);
}

TEST_F(ColourQueryTwin, CornersOwnValuesAndTheOffMapAnswer) {
  ASSERT_EQ(WriteAndLoad(landtest::Plateau(0, 200, 20)), 1);
  TW3DLandscapeCorner* c = TW3DLandscape::CellCorner(150, 160);
  c->red = 0x12, c->green = 0x34, c->blue = 0x56, c->light = 200;
  std::uint32_t light = 0, colour = 0;
  // Exactly on the corner: its own colour, opaque, and its light's grey.
  TW3DLandscape::GetColourAt(TW3DVector{1500.0f, 0.0f, 1600.0f}, &light, &colour);
  EXPECT_EQ(colour, 0xFF123456u);
  EXPECT_EQ(light, 0xFFC8C8C8u);
  TW3DLandscape::GetColourAtMap(landtest::Map(150), landtest::Map(160), &light, &colour);
  EXPECT_EQ(colour, 0xFF123456u);
  // Cell 512 and a point not a number lie off the map.
  for (const TW3DVector& p : {TW3DVector{5120.0f, 0.0f, 1600.0f}, TW3DVector{NAN, 0.0f, 1600.0f}}) {
    TW3DLandscape::GetColourAt(p, &light, &colour);
    EXPECT_EQ(colour, 0xFF000000u);
    EXPECT_EQ(light, TW3DLandscape::GreyRamp()[255]);
  }
}

class OnScreenTwin : public objecttest::ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    path_.Apply();
  }
  simdtwin::ForcedPath path_;
};

struct ScreenAnswer {
  int result, onScreen, underPointer;
  bool clipping;
  float depth, radius;
};

ScreenAnswer Ask(TW3DObject* object, bool plain, bool simd) {
  object->SetClipping(false);
  TW3DObject::RenderFlags().onScreen = TW3DObject::RenderFlags().underPointer = 7;
  const int result = plain ? (simd ? TW3DObject::IsOnScreenSIMD(object) : TW3DObject::IsOnScreenPlain(object))
                           : TW3DObject::IsOnScreen(object);
  const TW3DObjectFlags& f = TW3DObject::RenderFlags();
  return {result, f.onScreen, f.underPointer, object->NeedsClipping(), TW3DObject::ScreenTest().depth,
          TW3DObject::ScreenTest().radius};
}

TEST_F(OnScreenTwin, RandomObjectsMatchThePlainTest) {
  meshbuild::Mesh m;
  m.parts.push_back(meshbuild::Part{0, {objecttest::Box(0.5f, 0.25f, 0, 1, 1, 1)}, {}});
  TW3DMesh* mesh = objecttest::MeshOf(m);
  TW3DObject* object = TW3DObject::Create(0);
  object->SetMesh(mesh);
  std::mt19937 rng(777);
  const bool simd = simdtwin::Forced();
  int seen = 0, inside = 0, edge = 0;
  for (int n = 0; n < 100000; ++n) {
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    const TW3DVector eye{uniform(-50, 50), uniform(-50, 50), uniform(-50, 50)};
    TW3DCamera::SetLookAt(eye, {eye.x + uniform(-1, 1), eye.y + uniform(-1, 1), eye.z + uniform(0.1f, 1)});
    object->SetPosition(eye.x + uniform(-80, 80), eye.y + uniform(-60, 60), eye.z + uniform(-10, 120));
    object->scale = rng() % 8 == 0 ? simdtwin::Pick(rng, 40.0f) : uniform(0.1f, 5.0f);
    switch (rng() % 6) {
      case 0: object->matrix.m[9] = eye.x, object->matrix.m[10] = eye.y, object->matrix.m[11] = eye.z; break;
      case 1: object->matrix.m[rng() % 12] = simdtwin::Pick(rng, 100.0f); break;
      default: break;
    }
    TW3DObject::SetPointer(static_cast<int>(rng() % 700) - 30, static_cast<int>(rng() % 540) - 30);
    const ScreenAnswer a = Ask(object, false, false);
    const ScreenAnswer b = Ask(object, true, !simd);
    ASSERT_EQ(a.result, b.result) << n;
    ASSERT_EQ(a.onScreen, b.onScreen) << n;
    ASSERT_EQ(a.underPointer, b.underPointer) << n;
    ASSERT_EQ(a.clipping, b.clipping) << n;
    ASSERT_TRUE(simdtwin::SameFloat(a.depth, b.depth)) << n;
    ASSERT_TRUE(simdtwin::SameFloat(a.radius, b.radius)) << n;
    seen += a.result;
    inside += a.result == 1 && !a.clipping;
    edge += a.result == 1 && a.clipping;
  }
  // Every answer is reached often.
  EXPECT_GT(seen, 10000);
  EXPECT_GT(inside, 5000);
  EXPECT_GT(edge, 5000);
  object->Release();
  TW3DMesh::Release(mesh);
}

}  // namespace

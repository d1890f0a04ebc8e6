// Display objects drawn on the GL device: the detail bands of Render for
// static, animated (rest pose) and complex objects at depths 50, 120 and
// 200; picking a known pixel; the construction draw cut at half height; the
// module's counters and the mesh references objects hold.
#include <cmath>
#include <string>

#include "object_fixture.h"
#include "platform/d3d/draw_observer.h"
#include "tests/support/debug_capture.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/material.h"

namespace objecttest {
namespace {

struct Band {
  float depth;
  int passMask;
  std::uint32_t alpha;  // the colour's alpha after Render
  bool drawn;
};
// f = 1 (radius x level of detail): 50 < 66.7 gives mask 2; 120 lies in the
// fading band (alpha round(255 x 53.333 / 86.667) = 157); 200 is the far path.
constexpr Band kBands[3] = {{50.0f, 2, 255, true}, {120.0f, 4, 157, true}, {200.0f, 4, 255, false}};

class RenderBandTest : public ObjectTest {
 protected:
  // Renders `object` placed so that its sphere centre lies at `depth`; the picture.
  std::vector<std::uint16_t> RenderAt(TW3DObject* object, float depth) {
    ClearAll(0xFF000000u);
    object->SetPosition(0, 0, depth);
    object->colour = 0xFFFFFFFFu;
    object->SetPassMask(1);
    TW3DObject::RenderFlags().visible = 1;
    object->Render();
    return Pixels();
  }
  // Which boxes show: left (pass 1), middle (pass 2), right (pass 4).
  static void ExpectBoxes(const std::vector<std::uint16_t>& pixels, float depth, bool left, bool middle, bool right,
                          const char* what) {
    const int centre[3] = {Column({-kBoxStep, 0, depth}), Column({0, 0, depth}), Column({kBoxStep, 0, depth})};
    const bool want[3] = {left, middle, right};
    for (int i = 0; i < 3; ++i) {
      const int n = LitIn(pixels, centre[i] - 1, centre[i] + 2);
      if (want[i])
        EXPECT_GT(n, 0) << what << " box " << i << " at depth " << depth;
      else
        EXPECT_EQ(n, 0) << what << " box " << i << " at depth " << depth;
    }
  }
};

TEST_F(RenderBandTest, StaticAndAnimatedObjectsTakeThePassMaskFadeAndFarPathOfTheirDepth) {
  TW3DMesh* rigid = ThreePassMesh(false);
  TW3DMesh* skinned = ThreePassMesh(true);
  ASSERT_NE(rigid, nullptr);
  ASSERT_NE(skinned, nullptr);
  ASSERT_NEAR(rigid->radius, skinned->radius, 1e-4f);
  TW3DOptions().levelOfDetail = 1.0f / rigid->radius;  // f = 1

  TW3DObject* still = TW3DObject::Create(0);
  TW3DObject* animated = TW3DObject::Create(2);
  ASSERT_NE(still, nullptr);
  ASSERT_NE(animated, nullptr);
  still->SetMesh(rigid);
  animated->SetMesh(skinned);
  for (const Band& band : kBands) {
    for (TW3DObject* object : {still, animated}) {
      const char* what = object == still ? "static" : "animated";
      const std::vector<std::uint16_t> pixels = RenderAt(object, band.depth);
      EXPECT_NEAR(TW3DObject::ScreenTest().depth, band.depth, 1e-3f);
      EXPECT_EQ(object->GetPassMask(), band.drawn ? band.passMask : 1) << what;
      EXPECT_EQ(object->colour >> 24, band.alpha) << what << " at " << band.depth;
      EXPECT_FALSE(object->IsFaded()) << "the draw that honours FADED clears it";
      EXPECT_EQ(TW3DObject::RenderFlags().visible, band.drawn ? 1 : 0) << what;
      if (band.drawn) {
        ExpectBoxes(pixels, band.depth, false, band.passMask == 2, band.passMask == 4, what);
      } else {
        EXPECT_EQ(LitAll(pixels), 0) << what << ": the far path draws no mesh";
      }
    }
  }
  // The rest pose draws the skinned mesh where the rigid one is.
  const std::vector<std::uint16_t> a = RenderAt(still, 50.0f);
  const std::vector<std::uint16_t> b = RenderAt(animated, 50.0f);
  EXPECT_EQ(a, b);
  // The faded draw is dimmer than the same band drawn without FADES.
  const std::vector<std::uint16_t> faded = RenderAt(still, 120.0f);
  still->SetFades(false);
  const std::vector<std::uint16_t> solid = RenderAt(still, 120.0f);
  EXPECT_EQ(still->colour >> 24, 255u);
  const int x = Column({kBoxStep, 0, 120.0f}), y = coretest::kSize / 2;
  const coretest::Rgb f = coretest::Widen565(faded[y * coretest::kSize + x]);
  const coretest::Rgb s = coretest::Widen565(solid[y * coretest::kSize + x]);
  EXPECT_GT(s.g, f.g);
  EXPECT_GT(f.g, 0);
  // Without FADES the far band draws pass 4.
  const std::vector<std::uint16_t> far = RenderAt(still, 200.0f);
  EXPECT_EQ(still->GetPassMask(), 4);
  ExpectBoxes(far, 200.0f, false, false, true, "static without FADES");

  still->Release();
  animated->Release();
  TW3DMesh::Release(rigid);
  TW3DMesh::Release(skinned);
}

// f is capped at 5: an object whose radius x level of detail is 100 switches
// bands where one with exactly 5 does (70/3, 200/3 and 260/3 times 5).
TEST_F(RenderBandTest, AHugeObjectSwitchesBandsAtTheCappedFactorOfFive) {
  TW3DMesh* rigid = ThreePassMesh(false);
  ASSERT_NE(rigid, nullptr);
  TW3DObject* object = TW3DObject::Create(0);
  object->SetMesh(rigid);
  struct Case {
    float depth;
    int passMask;
  };
  const Case cases[] = {{110.0f, 1}, {120.0f, 2}, {330.0f, 2}, {340.0f, 4}, {430.0f, 4}};
  for (const float rL : {100.0f, 5.0f}) {
    TW3DOptions().levelOfDetail = rL / rigid->radius;
    for (const Case& c : cases) {
      RenderAt(object, c.depth);
      ASSERT_NEAR(TW3DObject::ScreenTest().depth, c.depth, 1e-2f) << "on screen at " << c.depth;
      EXPECT_EQ(object->GetPassMask(), c.passMask) << "r x L " << rL << " at depth " << c.depth;
    }
  }
  object->Release();
  TW3DMesh::Release(rigid);
}

TEST_F(RenderBandTest, AComplexObjectKeepsItsPassMaskAndDrawsEveryPartAtEveryDepth) {
  TW3DMesh* skinned = ThreePassMesh(true);
  ASSERT_NE(skinned, nullptr);
  TW3DOptions().levelOfDetail = 1.0f / skinned->radius;
  auto* complex = static_cast<TW3DComplexObject*>(TW3DObject::Create(3));
  ASSERT_NE(complex, nullptr);
  EXPECT_EQ(complex->highlightColour, 0x006090FFu);
  complex->SetMesh(skinned);
  TW3DMatrix parts[3];
  complex->partMatrices = parts;
  for (const Band& band : kBands) {
    for (TW3DMatrix& m : parts) m = TW3DMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, band.depth}};
    const std::vector<std::uint16_t> pixels = RenderAt(complex, band.depth);
    EXPECT_EQ(complex->GetPassMask(), 1);
    EXPECT_EQ(complex->colour >> 24, 255u);
    ExpectBoxes(pixels, band.depth, true, true, true, "complex");
  }
  // Deferred: Render only marks it; the end of the frame draws it once.
  complex->deferred = 1;
  ClearAll(0xFF000000u);
  complex->Render();
  EXPECT_EQ(LitAll(Pixels()), 0);
  EXPECT_EQ(complex->drawnThisFrame, 1);
  TW3DComplexObject::DrawDeferred();
  EXPECT_GT(LitAll(Pixels()), 0);
  EXPECT_EQ(complex->drawnThisFrame, 0);
  complex->Release();
  TW3DMesh::Release(skinned);
}

TEST_F(RenderBandTest, TheFarBlobShadowTakesTheSizeOfTheObjectDrawingIt) {
  TW3DMesh* rigid = ThreePassMesh(false);
  TW3DOptions().levelOfDetail = 1.0f / rigid->radius;
  TW3DObject* a = TW3DObject::Create(0);
  TW3DObject* b = TW3DObject::Create(0);
  a->SetMesh(rigid);
  b->SetMesh(rigid);
  a->SetShadowModeOne();
  b->SetShadowModeOne();
  int rounds = 0;
  TW3DObject::World().drawRoundShadow = [](const TW3DVector&, float) {};
  for (TW3DObject* o : {a, b}) {
    o->scale = o == a ? 1.0f : 4.0f;
    o->SetPosition(0, 0, 200.0f * o->scale);  // the far path for either size
    o->Render();
    EXPECT_FLOAT_EQ(TW3DObject::BlobShadowSize(), 0.3f * o->scale);
    ++rounds;
  }
  EXPECT_EQ(rounds, 2);
  a->Release();
  b->Release();
  TW3DMesh::Release(rigid);
}

TEST_F(ObjectTest, PickTestHitsAKnownPixelWithItsDepthAndMissesOutside) {
  meshbuild::Mesh m;
  m.parts.push_back(meshbuild::Part{0, {Box(0, 0, 0, 3, 3, 3)}, {}});
  TW3DMesh* mesh = MeshOf(m);
  ASSERT_NE(mesh, nullptr);
  TW3DObject* object = TW3DObject::Create(0);
  object->SetMesh(mesh);
  object->SetPosition(0, 0, 30.0f);
  TW3DDrawState& s = TW3DDrawState::Get();
  s.pickX = coretest::kSize / 2;
  s.pickY = coretest::kSize / 2;
  ASSERT_TRUE(object->HitTest());
  // The front face lies at depth 27: rhw = near / 27.
  EXPECT_NEAR(s.pickDepth, TW3DCamera::Get().nearDistance / 27.0f, 1e-4f);
  s.pickX = 2, s.pickY = 2;
  EXPECT_FALSE(object->HitTest());
  // A pixel just beside the face's edge misses; one just inside hits.
  const int right = Column({3.0f, 0, 27.0f});
  s.pickY = coretest::kSize / 2;
  s.pickX = right + 2;
  EXPECT_FALSE(object->HitTest());
  s.pickX = right - 1;
  EXPECT_TRUE(object->HitTest());
  object->Release();
  TW3DMesh::Release(mesh);
}

TEST_F(ObjectTest, TheConstructionDrawAtHalfHeightDrawsOnlyTheLowerHalf) {
  // A tower from y 0 to 12 (its base part) seen from the side.
  meshbuild::Mesh m;
  m.parts.push_back(meshbuild::Part{0, {Box(0, 6, 0, 3, 6, 3)}, {}});
  TW3DMesh* mesh = MeshOf(m);
  ASSERT_NE(mesh, nullptr);
  TW3DCamera::SetLookAt({0, 6, 0}, {0, 6, 1});
  TW3DObject* object = TW3DObject::Create(0);
  object->SetMesh(mesh);
  object->SetPosition(0, 0, 40.0f);
  object->Draw();
  const std::vector<std::uint16_t> whole = Pixels();
  ClearAll(0xFF000000u);
  object->DrawConstruction(0.5f);
  const std::vector<std::uint16_t> half = Pixels();
  const int cutRow = Row({0, 6.0f, 37.0f});
  const int topRow = Row({0, 12.0f, 37.0f});
  int above = 0, below = 0, wholeAbove = 0;
  for (int y = 0; y < coretest::kSize; ++y)
    for (int x = 0; x < coretest::kSize; ++x) {
      const bool lit = half[y * coretest::kSize + x] != 0;
      if (y < cutRow - 1) above += lit;
      if (y > cutRow + 1) below += lit;
      if (y < cutRow - 1 && y > topRow) wholeAbove += whole[y * coretest::kSize + x] != 0;
    }
  EXPECT_GT(wholeAbove, 20) << "the whole tower reaches above the cut";
  EXPECT_EQ(above, 0) << "nothing above half height";
  EXPECT_GT(below, 20);
  // The clip plane is back at the ground.
  EXPECT_FLOAT_EQ(TW3DCamera::Get().clipPlane[1], 1.0f);
  EXPECT_FLOAT_EQ(TW3DCamera::Get().clipPlane[3], 0.0f);
  object->Release();
  TW3DMesh::Release(mesh);
}

// The ends of the construction: at 0 the building is cut at its base and
// the scaffolding (the top detail stage) is drawn whole, lowered by twice the
// half-height; at 1 the building is whole and the scaffolding is cut at the
// base, so nothing of it shows.
TEST_F(ObjectTest, TheConstructionDrawAtItsEndsLowersOrCutsAwayTheScaffolding) {
  meshbuild::Mesh m;
  m.parts.push_back(meshbuild::Part{0, {Box(0, 6, 0, 3, 6, 3)}, {}});       // the building, y 0 to 12
  m.parts.push_back(meshbuild::Part{1u << 4, {Box(8, 6, 0, 1, 6, 1)}, {}});  // the scaffolding, stage 1
  TW3DMesh* mesh = MeshOf(m);
  ASSERT_NE(mesh, nullptr);
  TW3DCamera::SetLookAt({0, 0, 0}, {0, 0, 1});
  TW3DObject* object = TW3DObject::Create(0);
  object->SetMesh(mesh);
  object->SetPosition(0, 0, 40.0f);
  auto lit = [](const std::vector<std::uint16_t>& pixels, const TW3DVector& p) {
    const int x = Column(p), y = Row(p);
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px >= 0 && py >= 0 && px < coretest::kSize && py < coretest::kSize)
          n += pixels[py * coretest::kSize + px] != 0;
      }
    return n > 0;
  };
  struct Case {
    float progress;
    bool building, scaffoldUp, scaffoldLowered;
  };
  const Case cases[] = {{0.0f, false, false, true}, {1.0f, true, false, false}};
  for (const Case& c : cases) {
    ClearAll(0xFF000000u);
    object->DrawConstruction(c.progress);
    const std::vector<std::uint16_t> pixels = Pixels();
    EXPECT_EQ(lit(pixels, {0, 6.0f, 37.0f}), c.building) << c.progress;
    EXPECT_EQ(lit(pixels, {8, 6.0f, 39.0f}), c.scaffoldUp) << c.progress;
    EXPECT_EQ(lit(pixels, {8, -6.0f, 39.0f}), c.scaffoldLowered) << c.progress;
  }
  object->Release();
  TW3DMesh::Release(mesh);
}

TEST_F(ObjectTest, SubmergedDrawsNothingWhenTheCutIsBelowTwoTenthsAboveTheObject) {
  meshbuild::Mesh m;
  m.parts.push_back(meshbuild::Part{0, {Box(0, 6, 0, 3, 6, 3)}, {}});
  TW3DMesh* mesh = MeshOf(m);
  TW3DObject* object = TW3DObject::Create(0);
  object->SetMesh(mesh);
  object->SetPosition(0, 0, 40.0f);
  TW3DCamera::SetLookAt({0, 6, 0}, {0, 6, 1});
  object->DrawConstruction(0.01f);  // cut 0.12 above the base
  EXPECT_EQ(LitAll(Pixels()), 0);
  object->Release();
  TW3DMesh::Release(mesh);
}

// The cut keeps only what lies below it: a vertex exactly at the cut height
// counts as above it. A wide slab at the top of a tower, seen from above, is
// cut away by the whole-height construction draw when it lies exactly at the
// cut and drawn when it lies just below.
TEST_F(ObjectTest, AVertexExactlyAtTheCutHeightIsCutAway) {
  struct Case {
    float slabY;
    bool drawn;
  };
  const Case cases[] = {{12.0f, false}, {11.9f, true}};
  for (const Case& c : cases) {
    meshbuild::Mesh m;
    m.parts.push_back(meshbuild::Part{0, {Box(0, 6, 0, 3, 6, 3), Box(0, c.slabY, 0, 10, 0, 10)}, {}});
    TW3DMesh* mesh = MeshOf(m);
    ASSERT_NE(mesh, nullptr);
    TW3DObject* object = TW3DObject::Create(0);
    object->SetMesh(mesh);
    object->SetPosition(0, 0, 40.0f);
    TW3DCamera::SetLookAt({0, 40, 10}, {0, 0, 40});
    ClearAll(0xFF000000u);
    object->DrawConstruction(1.0f);  // cut at 0 + 2 x 6 x 1 = 12
    const std::vector<std::uint16_t> pixels = Pixels();
    const int x0 = Column({7.0f, c.slabY, 40.0f}), x1 = Column({9.5f, c.slabY, 40.0f});
    ASSERT_LT(x0, x1);
    if (c.drawn)
      EXPECT_GT(LitIn(pixels, x0, x1), 0) << c.slabY;
    else
      EXPECT_EQ(LitIn(pixels, x0, x1), 0) << c.slabY;
    object->Release();
    TW3DMesh::Release(mesh);
  }
}

TEST_F(ObjectTest, CountersFollowTheStaticLevelsAndCloseReportsNothingOnceReleased) {
  TW3DMesh* mesh = ThreePassMesh(false);
  EXPECT_EQ(TW3DObject::StaticCount(), 0);
  TW3DObject* objects[5] = {TW3DObject::Create(0), TW3DObject::Create(1), TW3DObject::Create(2),
                            TW3DObject::Create(3), TW3DObject::Create(8)};
  for (TW3DObject* o : objects) ASSERT_NE(o, nullptr);
  EXPECT_EQ(TW3DObject::StaticCount(), 1 + 2 + 1 + 3);
  EXPECT_EQ(TW3DObject::AnimatedCount(), 1);
  EXPECT_EQ(TW3DObject::ComplexCount(), 1);
  EXPECT_EQ(TW3DObject::LiveCount(), 5);
  {
    testsupport::DebugCapture capture;
    EXPECT_EQ(TW3DObject::Create(9), nullptr);
    EXPECT_NE(capture.Text().find("TW3DObject::Create Bad Type.\n"), std::string::npos);
  }
  for (TW3DObject* o : objects) o->SetMesh(mesh);
  EXPECT_EQ(mesh->refCount, 1 + 4 + 4);  // the animated object holds it four times
  // Released in any order.
  for (int i : {3, 0, 4, 2, 1}) objects[i]->Release();
  EXPECT_EQ(mesh->refCount, 1);
  EXPECT_EQ(TW3DObject::StaticCount(), 0);
  EXPECT_EQ(TW3DObject::AnimatedCount(), 0);
  EXPECT_EQ(TW3DObject::ComplexCount(), 0);
  EXPECT_EQ(TW3DObject::FirstObject(), nullptr);
  TW3DMesh::Release(mesh);
  testsupport::DebugCapture capture;
  EXPECT_EQ(TW3DObject::Close(), 1);
  EXPECT_EQ(capture.Text().find("not released"), std::string::npos) << capture.Text();
  EXPECT_EQ(TW3DObject::Open(), 1);
}

TEST_F(ObjectTest, CloseReportsTheStaticLevelsOfAnObjectLeftAlive) {
  TW3DObject* ground = TW3DObject::Create(1);
  {
    testsupport::DebugCapture capture;
    EXPECT_EQ(TW3DObject::Close(), 1);
    EXPECT_NE(capture.Text().find("# TW3DObject: 2 static objects not released.\n"), std::string::npos);
    EXPECT_EQ(TW3DObject::Close(), 0);
    EXPECT_NE(capture.Text().find("# TW3DObject::Close not open!\n"), std::string::npos);
  }
  EXPECT_EQ(TW3DObject::Open(), 1);
  ground->Release();
}

TEST_F(ObjectTest, HandingAnObjectTheMeshItHoldsKeepsTheMeshAlive) {
  TW3DMesh* mesh = ThreePassMesh(false);
  TW3DObject* object = TW3DObject::Create(0);
  object->SetMesh(mesh);
  TW3DMesh::Release(mesh);  // only the object holds it now
  ASSERT_EQ(mesh->refCount, 1);
  object->SetMesh(mesh);
  EXPECT_EQ(mesh->refCount, 1);
  EXPECT_EQ(object->GetMesh(), mesh);
  object->Release();  // the last reference goes with the object
}

// A dissolve at alpha 1 draws nothing (the complex object's own dissolve
// does not even scroll); a partial one draws and gives LIT and SHADOWED back
// exactly as they were.
TEST_F(ObjectTest, DissolvesKeepLitAndShadowedAndAWholeDissolveDrawsNothing) {
  TW3DOptions().light = 1;
  TW3DOptions().shadowsOnObjects = 1;
  TW3DMesh* rigid = ThreePassMesh(false);
  TW3DMesh* skinned = ThreePassMesh(true);
  ASSERT_NE(rigid, nullptr);
  ASSERT_NE(skinned, nullptr);
  TW3DObject* still = TW3DObject::Create(0);
  still->SetMesh(rigid);
  still->SetPosition(0, 0, 40.0f);
  for (bool on : {false, true}) {
    still->SetLit(on);
    still->SetShadowed(on);
    ClearAll(0xFF000000u);
    still->DrawDissolve(1.0f, nullptr);
    EXPECT_EQ(LitAll(Pixels()), 0);
    still->DrawDissolve(0.5f, nullptr);
    EXPECT_GT(LitAll(Pixels()), 0);
    EXPECT_EQ(still->IsLit(), on);
    EXPECT_EQ(still->IsShadowed(), on);
  }

  auto* complex = static_cast<TW3DComplexObject*>(TW3DObject::Create(3));
  complex->SetMesh(skinned);
  TW3DMatrix parts[3];
  for (TW3DMatrix& m : parts) m = TW3DMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 40.0f}};
  complex->partMatrices = parts;
  complex->SetPosition(0, 0, 40.0f);
  complex->dissolveU = 0.25f;
  complex->dissolveV = 0.5f;
  complex->dissolveAmount = 1.0f;
  ClearAll(0xFF000000u);
  complex->Draw();
  EXPECT_EQ(LitAll(Pixels()), 0);
  EXPECT_EQ(complex->dissolveU, 0.25f);
  EXPECT_EQ(complex->dissolveV, 0.5f);
  complex->dissolveAmount = 0.5f;
  complex->Draw();
  EXPECT_GT(LitAll(Pixels()), 0);
  complex->Release();
  still->Release();
  TW3DMesh::Release(rigid);
  TW3DMesh::Release(skinned);
}

// The device draws of the snow pass: those made under the alpha-reference
// override, with the reference each used.
std::vector<int> gSnowReferences;
void ObserveSnow(std::uint32_t, const void*, std::uint32_t, const std::uint16_t*, std::uint32_t, bool, bool) {
  if (TW3DRender::AlphaRefOverride() != 0) gSnowReferences.push_back(TW3DRender::AlphaRefOverrideValue());
}

// A snow level of 4 draws no snow; 5 draws the snow pass with the alpha
// threshold 250, and the override is off again afterwards.
TEST_F(ObjectTest, SnowAboveFourAddsThePassAtTheLevelsThreshold) {
  TW3DMesh* rigid = ThreePassMesh(false);
  ASSERT_NE(rigid, nullptr);
  TW3DMaterial* snow = TW3DMaterial::Create(6, nullptr);
  ASSERT_NE(snow, nullptr);
  TW3DObject::World().snowMaterial = snow;
  TW3DObject* object = TW3DObject::Create(0);
  object->SetMesh(rigid);
  object->SetPosition(0, 0, 40.0f);
  platform::d3d::SetDrawObserver(&ObserveSnow);
  for (const int level : {4, 5}) {
    gSnowReferences.clear();
    object->SetSnowLevel(level);
    object->Draw();
    if (level == 4) EXPECT_TRUE(gSnowReferences.empty());
    else {
      ASSERT_FALSE(gSnowReferences.empty());
      for (int reference : gSnowReferences) EXPECT_EQ(reference, 250);
    }
    EXPECT_EQ(TW3DRender::AlphaRefOverride(), 0);
  }
  platform::d3d::SetDrawObserver(nullptr);
  object->Release();
  TW3DMaterial::Free(snow);
  TW3DMesh::Release(rigid);
}

// The blend weight is clamped to 0..1: above 1 the mesh takes the second
// source whole and stores 255; below 0 the first, stores 0 and leaves
// BLENDED as it was.
TEST_F(ObjectTest, MeshBlendWeightsAreClampedAndOnlyANonZeroWeightMarksTheBlend) {
  meshbuild::Mesh lifted;
  for (int i = 0; i < 3; ++i) {
    meshbuild::Part part;
    part.flags = 0x20000000u << i;
    part.primitives.push_back(Box(kBoxStep * static_cast<float>(i - 1), 2.0f, 0, kBoxHalf, kBoxHalf, kBoxHalf));
    lifted.parts.push_back(part);
  }
  TW3DMesh* own = ThreePassMesh(false);
  TW3DMesh* first = ThreePassMesh(false);
  TW3DMesh* second = MeshOf(lifted);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(second, nullptr);
  TW3DDrawState::Get().passMask = 7;
  auto firstY = [](TW3DMesh* mesh) {
    TW3DVertex a{}, b{}, c{};
    TW3DMesh::GetTriangle(mesh, 0, &a, &b, &c);
    return a.y;
  };
  TW3DObject* object = TW3DObject::Create(0);
  object->SetMesh(own);
  object->SetBlend(first, second, -1.0f);
  EXPECT_EQ(object->blendWeight, 0);
  EXPECT_FALSE(object->IsBlended());
  EXPECT_FLOAT_EQ(firstY(own), firstY(first));
  object->SetBlend(first, second, 1.7f);
  EXPECT_EQ(object->blendWeight, 255);
  EXPECT_TRUE(object->IsBlended());
  EXPECT_FLOAT_EQ(firstY(own), firstY(second));
  object->SetBlend(first, second, -1.0f);
  EXPECT_TRUE(object->IsBlended()) << "nothing clears the mark";
  object->Release();
  TW3DMesh::Release(own);
  TW3DMesh::Release(first);
  TW3DMesh::Release(second);
}

TEST_F(ObjectTest, FlagOperationsKeepTheirRules) {
  TW3DObject* object = TW3DObject::Create(0);
  EXPECT_EQ(object->GetPassMask(), 1);
  EXPECT_TRUE(object->Fades());
  EXPECT_TRUE(object->NeedsClipping());
  EXPECT_FALSE(object->SetTextureOffset(0, 0));
  EXPECT_FALSE(object->GetTextureOffsetFlag());
  EXPECT_TRUE(object->SetTextureOffset(0, 0.5f));
  EXPECT_TRUE(object->GetTextureOffsetFlag());
  TW3DOptions().light = 0;
  object->SetLit(true);
  EXPECT_FALSE(object->IsLit());
  TW3DOptions().shadowsOnObjects = 0;
  object->SetShadowed(true);
  EXPECT_FALSE(object->IsShadowed());
  TW3DVector out;
  EXPECT_FALSE(object->GetNamedPointPosition(0, &out));  // no mesh: the object's position
  object->SetUserField(7);
  EXPECT_EQ(object->GetUserField(), 3);
  object->Release();
  EXPECT_EQ(TW3DObject::ModulateColour(0xFF808080u, 0x80FF0000u), 0x7F7F0000u);
}

// Tagged matrices are numbered among the records sharing a bit with the
// mask; the snow level is the scaled, capped snow above 20.
TEST_F(ObjectTest, TaggedMatricesCountOnlyMatchingRecordsAndSnowStartsAboveTwenty) {
  meshbuild::Mesh m;
  m.parts.push_back(meshbuild::Part{0, {Box(0, 0, 0, 1, 1, 1)}, {}});
  m.anchors = true;
  for (std::uint32_t i = 0; i < 3; ++i) {
    meshbuild::Anchor a;
    a.position = {static_cast<float>(i + 1), 0, 0};
    a.mask = i == 1 ? 2u : 1u;
    m.anchorEntries.push_back(a);
  }
  TW3DMesh* mesh = MeshOf(m);
  ASSERT_NE(mesh, nullptr);
  TW3DObject* object = TW3DObject::Create(0);
  object->SetMesh(mesh);
  TW3DMatrix out{};
  ASSERT_TRUE(object->GetTaggedMatrix(1, 1u, &out));
  EXPECT_EQ(out.m[9], 3.0f);  // the third record's translation, in mesh space
  EXPECT_FALSE(object->GetTaggedMatrix(2, 1u, &out));
  EXPECT_EQ(object->CountTagged(1u), 2);
  EXPECT_EQ(object->CountTagged(4u), 0);

  static std::int32_t snow = 0;
  TW3DObject::World().sampleSnow = [](const TW3DVector&) { return snow; };
  struct Case {
    std::int32_t snow, factor, cap, level;
  } cases[] = {{20, 255, 255, 0}, {5, 255, 255, 0}, {220, 128, 255, 100}, {220, 255, 60, 60}};
  for (const Case& c : cases) {
    snow = c.snow;
    object->snowFactor = c.factor;
    object->snowCap = c.cap;
    object->UpdateSnowLevel({0, 0, 0});
    EXPECT_EQ(object->snowLevel, c.level) << c.snow << " " << c.factor;
  }
  object->Release();
  TW3DMesh::Release(mesh);
}

// The animated object keeps one reference per detail slot and one for the
// shown mesh, and gives all of them back when its meshes change.
TEST_F(ObjectTest, AnimatedDetailMeshesHoldAReferenceEachAndGiveThemBack) {
  TW3DMesh* a = ThreePassMesh(true);
  TW3DMesh* b = ThreePassMesh(true);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const std::int32_t before = a->refCount;
  TW3DObject* object = TW3DObject::Create(2);
  object->SetMesh(a, nullptr, nullptr);
  EXPECT_EQ(a->refCount, before + 4);
  EXPECT_EQ(object->GetMesh(), a);
  object->SetMesh(b, nullptr, nullptr);
  EXPECT_EQ(a->refCount, before);
  EXPECT_EQ(object->GetMesh(), b);
  object->SetMesh(a, b, nullptr);  // shown: the second; slot 4 falls back to the first
  EXPECT_EQ(a->refCount, before + 2);
  EXPECT_EQ(object->GetMesh(), b);
  object->Release();
  EXPECT_EQ(a->refCount, before);
  TW3DMesh::Release(a);
  TW3DMesh::Release(b);
}

TEST_F(ObjectTest, TheVisibilityTestAnswersBehindInsideAndAtTheEdge) {
  meshbuild::Mesh m;
  m.parts.push_back(meshbuild::Part{0, {Box(0, 0, 0, 1, 1, 1)}, {}});
  TW3DMesh* mesh = MeshOf(m);
  TW3DObject* object = TW3DObject::Create(0);
  object->SetMesh(mesh);
  const float r = mesh->radius;
  TW3DObjectFlags& flags = TW3DObject::RenderFlags();
  // Wholly behind the near plane.
  object->SetPosition(0, 0, -5.0f);
  EXPECT_EQ(TW3DObject::IsOnScreen(object), 0);
  EXPECT_EQ(flags.onScreen, 0);
  EXPECT_EQ(flags.underPointer, 0);
  // The camera inside a large object whose centre is off screen.
  object->scale = 20.0f;
  object->SetPosition(0, 0, -10.0f);
  EXPECT_EQ(TW3DObject::IsOnScreen(object), 1);
  EXPECT_EQ(flags.onScreen, 1);
  EXPECT_EQ(flags.underPointer, 1);
  EXPECT_TRUE(object->NeedsClipping());
  // Well inside the view: no clipping; under the pointer at its centre.
  object->scale = 1.0f;
  object->SetPosition(0, 0, 40.0f);
  TW3DObject::SetPointer(coretest::kSize / 2, coretest::kSize / 2);
  EXPECT_EQ(TW3DObject::IsOnScreen(object), 1);
  EXPECT_FALSE(object->NeedsClipping());
  EXPECT_EQ(flags.underPointer, 1);
  TW3DObject::SetPointer(0, 0);
  EXPECT_EQ(TW3DObject::IsOnScreen(object), 1);
  EXPECT_EQ(flags.underPointer, 0);
  EXPECT_FLOAT_EQ(TW3DObject::ScreenTest().radius, r);
  // Across the left edge: drawn with clipping; wholly beyond it: not drawn.
  const TW3DCamera& cam = TW3DCamera::Get();
  const float screenRadius = r * cam.scaleX * cam.halfWidth / 40.0f;
  const float atEdge = -(cam.halfWidth - screenRadius) / cam.halfWidth * 40.0f / cam.scaleX;
  object->SetPosition(atEdge - 0.05f, 0, 40.0f);
  EXPECT_EQ(TW3DObject::IsOnScreen(object), 1);
  EXPECT_TRUE(object->NeedsClipping());
  object->SetPosition(-60.0f, 0, 40.0f);
  EXPECT_EQ(TW3DObject::IsOnScreen(object), 0);
  // Centre just before the near plane, beside the camera: no screen circle
  // to measure (the depth may be 0), so it is drawn clipped and never taken
  // as under the pointer.
  TW3DObject::SetPointer(coretest::kSize / 2, coretest::kSize / 2);
  object->SetPosition(5.0f, 0, cam.nearDistance - 0.25f * r);
  EXPECT_EQ(TW3DObject::IsOnScreen(object), 1);
  EXPECT_EQ(flags.onScreen, 1);
  EXPECT_EQ(flags.underPointer, 0);
  EXPECT_TRUE(object->NeedsClipping());
  TW3DObject::SetPointer(0, 0);
  object->Release();
  TW3DMesh::Release(mesh);
}

}  // namespace
}  // namespace objecttest

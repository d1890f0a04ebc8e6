// The animated object's other draws: reflections and environment maps posed
// in the world land where the rigid mesh's do; the cross-fade hook lives
// only inside one draw; the highlight leaves the pipeline as it found it;
// the blend between two animations shows the first alone at 0 and the
// second alone at 1.
#include <array>
#include <string>

#include "object_fixture.h"
#include "tests/support/temp_dir.h"
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "platform/d3d/draw_observer.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/screen_triangles.h"

namespace objecttest {
namespace {

class AnimatedDrawTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    rigid_ = ThreePassMesh(false);
    skinned_ = ThreePassMesh(true);
    ASSERT_NE(rigid_, nullptr);
    ASSERT_NE(skinned_, nullptr);
    still_ = TW3DObject::Create(0);
    animated_ = TW3DObject::Create(2);
    still_->SetMesh(rigid_);
    animated_->SetMesh(skinned_);
    for (TW3DObject* o : {still_, animated_}) {
      o->SetPassMask(2);
      o->SetLit(true);
    }
  }
  void TearDown() override {
    if (still_ != nullptr) still_->Release();
    if (animated_ != nullptr) animated_->Release();
    if (rigid_ != nullptr) TW3DMesh::Release(rigid_);
    if (skinned_ != nullptr) TW3DMesh::Release(skinned_);
    ObjectTest::TearDown();
  }
  // The picture of one draw of each object.
  template <class Draw>
  std::pair<std::vector<std::uint16_t>, std::vector<std::uint16_t>> Both(Draw draw) {
    ClearAll(0xFF000000u);
    draw(still_);
    std::vector<std::uint16_t> a = Pixels();
    ClearAll(0xFF000000u);
    draw(animated_);
    return {a, Pixels()};
  }

  TW3DMesh* rigid_ = nullptr;
  TW3DMesh* skinned_ = nullptr;
  TW3DObject* still_ = nullptr;
  TW3DObject* animated_ = nullptr;
};

TEST_F(AnimatedDrawTest, WorldPosedDrawsMatchTheRigidMesh) {
  // The boxes stand 8 above the water; their mirror images show below.
  TW3DCamera::SetLookAt({0, 0, 0}, {0, -0.3f, 1});
  for (TW3DObject* o : {still_, animated_}) o->SetPosition(0, 8, 40);
  const auto reflected = Both([](TW3DObject* o) { o->DrawReflected(); });
  EXPECT_GT(LitAll(reflected.first), 20);
  EXPECT_EQ(reflected.first, reflected.second) << "the reflection";

  TW3DCamera::SetLookAt({0, 0, 0}, {0, 0, 1});
  for (TW3DObject* o : {still_, animated_}) o->SetPosition(0, 0, 40);
  const auto sphere = Both([](TW3DObject* o) { o->DrawSphereMapped(); });
  EXPECT_GT(LitAll(sphere.first), 20);
  EXPECT_EQ(LitAll(sphere.first), LitAll(sphere.second)) << "the sphere map covers the same faces";
  const auto posed = Both([](TW3DObject* o) {
    if (o->IsAnimated()) static_cast<TW3DAnimatedObject*>(o)->DrawPosedBlended();
    else o->Draw();
  });
  EXPECT_EQ(LitAll(posed.first), LitAll(posed.second)) << "posed in the world, blended";
}

TEST_F(AnimatedDrawTest, TheCrossFadeHookLastsOneDrawAndTheHighlightRestoresThePipeline) {
  animated_->SetPosition(0, 0, 40);
  animated_->SetBlend(skinned_, rigid_, 0.5f);
  animated_->flags |= TW3DObject::kBlended;
  animated_->Draw();
  EXPECT_GT(LitAll(Pixels()), 20);
  EXPECT_EQ(TW3DRender::SubmitTriangles(), &TW3DRender::DrawScreenTriangles) << "the default hook is back";

  ClearAll(0xFF000000u);
  TW3DDrawState::Get().blendPairSwitch = 1;
  animated_->DrawHighlighted(1.0f, 0x00FF0000u, nullptr);
  const std::vector<std::uint16_t> lit = Pixels();
  EXPECT_GT(LitAll(lit), 20);
  EXPECT_EQ(TW3DDrawState::Get().blendPairSwitch, 1);
  EXPECT_EQ(TW3DRender::MaterialSwitch(), 1);
  EXPECT_EQ(TW3DRender::SubmitTriangles(), &TW3DRender::DrawScreenTriangles);
  // The highlight tints toward red: the middle box's centre keeps red.
  const int x = Column({0, 0, 36.0f}), y = coretest::kSize / 2;
  EXPECT_GT(coretest::Widen565(lit[y * coretest::kSize + x]).r, 100);
}

int gReceived = 0;
void CountReceived(TW3DObject*) { ++gReceived; }
int gOverlayDraws = 0;
void ObserveOverlay(std::uint32_t, const void*, std::uint32_t, const std::uint16_t*, std::uint32_t, bool, bool) {
  if (TW3DRender::AlphaRefOverride() != 0) ++gOverlayDraws;
}

// SWIRL replaces only the part loop: the snow pass and the received shadows
// that follow it still run, as they do without SWIRL.
TEST_F(AnimatedDrawTest, TheSnowAndReceivedShadowPassesStillRunWithSwirl) {
  TW3DObjectWorld& world = TW3DObject::World();
  const TW3DObjectWorld kept = world;
  TW3DMaterial* snow = TW3DMaterial::Create(6, nullptr);
  ASSERT_NE(snow, nullptr);
  world.snowMaterial = snow;
  world.drawReceivedShadows = &CountReceived;
  animated_->SetPosition(0, 0, 40);
  animated_->SetSnowLevel(5);
  const int shadowsWere = TW3DOptions().shadowsOnObjects;
  TW3DOptions().shadowsOnObjects = 1;
  animated_->SetShadowed(true);
  ASSERT_TRUE(animated_->IsShadowed());
  platform::d3d::SetDrawObserver(&ObserveOverlay);
  for (const bool swirl : {false, true}) {
    animated_->SetSwirl(swirl);
    gReceived = gOverlayDraws = 0;
    animated_->Draw();
    EXPECT_EQ(gReceived, 1) << "swirl " << swirl;
    EXPECT_GT(gOverlayDraws, 0) << "swirl " << swirl << ": the snow pass";
  }
  platform::d3d::SetDrawObserver(nullptr);
  animated_->SetSwirl(false);
  animated_->SetShadowed(false);
  TW3DOptions().shadowsOnObjects = shadowsWere;
  world = kept;
  TW3DMaterial::Free(snow);
}

}  // namespace
}  // namespace objecttest

namespace objecttest {
namespace {

int gMeshShadows = 0, gRoundShadows = 0;
TW3DVector gRoundAt{};
void CountMeshShadow(const TW3DObject*, const TW3DVector&, const std::uint8_t*) { ++gMeshShadows; }
void CountRoundShadow(const TW3DVector& at, float) {
  ++gRoundShadows;
  gRoundAt = at;
}

// The animated draw's shadow passes: a mesh shadow only above 0.2, the
// colour's alpha raised to 150 for good, the blob one scale above the object;
// with SWIRL the swirl draw replaces the part loop.
TEST_F(AnimatedDrawTest, ShadowPassesRaiseTheAlphaAndNeedHeightAndSwirlReplacesThePartLoop) {
  TW3DObjectWorld& world = TW3DObject::World();
  const TW3DObjectWorld kept = world;
  world.drawMeshShadow = &CountMeshShadow;
  world.drawRoundShadow = &CountRoundShadow;
  animated_->SetShadowModeOne();
  animated_->SetGroundShadow(true);
  animated_->SetBlobShadow(true);
  animated_->scale = 2.0f;
  struct Case {
    float height;
    int meshShadows;
  } cases[] = {{0.1f, 0}, {5.0f, 1}};
  for (const Case& c : cases) {
    gMeshShadows = gRoundShadows = 0;
    animated_->colour = 0x50FFFFFFu;  // alpha 80
    animated_->SetPosition(0, c.height, 40);
    animated_->Draw();
    EXPECT_EQ(gMeshShadows, c.meshShadows) << "height " << c.height;
    EXPECT_EQ(gRoundShadows, 1);
    EXPECT_FLOAT_EQ(gRoundAt.y, c.height + 2.0f);
    EXPECT_EQ(animated_->colour >> 24, 150u) << "kept after the draw";
  }
  world = kept;

  animated_->SetPosition(0, 0, 40);
  animated_->colour = 0xFFFFFFFFu;
  ClearAll(0xFF000000u);
  animated_->Draw();
  const std::vector<std::uint16_t> plain = Pixels();
  animated_->SetSwirl(true);
  ClearAll(0xFF000000u);
  animated_->Draw();
  EXPECT_GT(LitAll(plain), 20);
  EXPECT_NE(Pixels(), plain) << "drawn through the swirl, not the part loop";
  animated_->SetSwirl(false);
}

// One skinned box and two animations that carry its bone 10 to the left
// and 10 to the right: blend 0 draws the first pose only, 1 the second only
// (the first sampled at weight 0), a half blend the pose between them.
TEST_F(ObjectTest, TheAnimationBlendShowsTheFirstAtZeroAndTheSecondAtOne) {
  meshbuild::Mesh body;
  meshbuild::Part part;
  part.flags = 0x20000000u | 1u;
  part.bones.push_back(meshbuild::Bone{});
  part.primitives.push_back(Box(0, 0, 0, 2, 2, 2));
  part.primitives[0].skinRuns.push_back({static_cast<std::uint16_t>(part.primitives[0].vertices.size()), 0});
  body.parts.push_back(part);
  TW3DMesh* mesh = MeshOf(body);
  ASSERT_NE(mesh, nullptr);
  testsupport::TempDir dir("veldmark-blend");
  TW3DAnim* anims[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    meshbuild::Anim a;
    std::array<float, 12> moved = meshbuild::Identity();
    moved[9] = i == 0 ? -10.0f : 10.0f;
    a.frames.assign(2, std::vector<std::vector<std::array<float, 12>>>(1, {moved}));
    const std::string path = dir.File(i == 0 ? "left.anm" : "right.anm");
    std::string error;
    ASSERT_TRUE(meshbuild::WriteAnimFile(path, a, &error)) << error;
    anims[i] = TW3DAnim::Load(path.c_str());
    ASSERT_NE(anims[i], nullptr);
  }
  auto* object = static_cast<TW3DAnimatedObject*>(TW3DObject::Create(2));
  object->SetMesh(mesh);
  object->SetPosition(0, 0, 40);
  object->SetAnimation(anims[0]);
  object->SetSecondAnimation(anims[1]);
  const int columns[3] = {Column({-10, 0, 38}), Column({0, 0, 38}), Column({10, 0, 38})};
  struct Case {
    float blend;
    int shown;  // 0 left, 1 middle, 2 right
  };
  const Case cases[] = {{0.0f, 0}, {1.0f, 2}, {0.5f, 1}};
  for (const Case& c : cases) {
    object->SetAnimationBlend(c.blend);
    ClearAll(0xFF000000u);
    object->Draw();
    const std::vector<std::uint16_t> pixels = Pixels();
    for (int k = 0; k < 3; ++k) {
      const int n = LitIn(pixels, columns[k] - 1, columns[k] + 2);
      if (k == c.shown)
        EXPECT_GT(n, 0) << "blend " << c.blend << " pose " << k;
      else
        EXPECT_EQ(n, 0) << "blend " << c.blend << " pose " << k;
    }
  }
  object->Release();
  for (TW3DAnim* a : anims) TW3DMem::Free(a);
  TW3DMesh::Release(mesh);
}

}  // namespace
}  // namespace objecttest

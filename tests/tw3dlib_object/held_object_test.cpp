// Things held close to the camera: one record an object, the replacement
// mesh given back on release with the object's own flags, the eyes made only
// for a mesh with an eye block and a known kind, the copy drawn turning at
// 225 degrees a second while the object itself keeps its yaw, and the eyes
// placed on the carrying bone.
#include <array>
#include <cmath>
#include <cstring>

#include "object_fixture.h"
#include "tests/support/temp_dir.h"
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/effects/held_object.h"
#include "tw3dlib/render/frame.h"

namespace objecttest {
namespace {

// The skinned three-box mesh, with an eye block naming bone 1 and two eye
// places when `eyes` is set.
TW3DMesh* HeldMesh(bool eyes) {
  meshbuild::Mesh m;
  for (int i = 0; i < 3; ++i) {
    meshbuild::Part part;
    part.flags = 0x20000000u << i | 1u;
    part.bones.push_back(meshbuild::Bone{});
    meshbuild::Primitive p = Box(kBoxStep * static_cast<float>(i - 1), 0, 0, kBoxHalf, kBoxHalf, kBoxHalf);
    p.skinRuns.push_back({static_cast<std::uint16_t>(p.vertices.size()), 0});
    part.primitives.push_back(p);
    m.parts.push_back(part);
  }
  if (eyes) {
    m.shadowShape = true;
    const std::int32_t bone = 1;
    const float places[6] = {-0.5f, 2.0f, 1.0f, 0.5f, 2.0f, 1.0f};
    m.shadowBytes.resize(28);
    std::memcpy(m.shadowBytes.data(), &bone, 4);
    std::memcpy(m.shadowBytes.data() + 4, places, 24);
  }
  return MeshOf(m);
}

class HeldObjectTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    own_ = ThreePassMesh(true);
    ASSERT_NE(own_, nullptr);
    object_ = static_cast<TW3DAnimatedObject*>(TW3DObject::Create(2));
    object_->SetMesh(own_);
    object_->SetPosition(0, 0, 60);
  }
  void TearDown() override {
    TW3DObjectInHand::ReleaseAll();
    if (object_ != nullptr) object_->Release();
    if (own_ != nullptr) TW3DMesh::Release(own_);
    ObjectTest::TearDown();
  }
  TW3DMesh* own_ = nullptr;
  TW3DAnimatedObject* object_ = nullptr;
};

TEST_F(HeldObjectTest, OneRecordAnObjectAndReleaseGivesEverythingBack) {
  object_->SetGroundShadow(true);
  object_->SetFades(true);
  TW3DMesh* better = HeldMesh(false);
  TW3DObjectInHand* held = TW3DObjectInHand::Create(object_, 0, better);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(object_->GetMesh(), better);
  EXPECT_EQ(held->Eyes(), nullptr) << "no eye block, no eyes";
  // While held, the object's ground shadow and fading are the record's.
  EXPECT_FALSE(object_->GetGroundShadow());
  EXPECT_FALSE(object_->Fades());
  ASSERT_EQ(TW3DHeldShadow::First(), held->Shadow());
  EXPECT_EQ(held->Shadow()->drawFlag, 1);

  // A second record for the same object is refused and changes nothing.
  TW3DMesh* other = HeldMesh(false);
  EXPECT_EQ(TW3DObjectInHand::Create(object_, 0, other), nullptr);
  EXPECT_EQ(object_->GetMesh(), better);
  TW3DMesh::Release(other);

  const int before = TW3DMesh::LoadedCount();
  TW3DObjectInHand::ReleaseFor(object_);
  EXPECT_EQ(TW3DObjectInHand::Find(object_), nullptr);
  EXPECT_EQ(object_->GetMesh(), own_);
  for (int mask : {1, 2, 4}) EXPECT_EQ(object_->DetailMesh(mask), own_);
  EXPECT_EQ(TW3DMesh::LoadedCount(), before - 1) << "the replacement mesh is freed";
  EXPECT_TRUE(object_->GetGroundShadow());
  EXPECT_TRUE(object_->Fades());
  EXPECT_EQ(TW3DHeldShadow::First(), nullptr);
}

TEST_F(HeldObjectTest, EyesOnlyForAnEyeBlockAndAKind) {
  struct Case {
    bool block;
    int32_t kind;
    bool eyes;
  };
  for (const Case& c : {Case{true, 0, true}, Case{true, 2, true}, Case{true, -1, false}, Case{false, 1, false},
                        Case{true, 3, false}}) {
    TW3DObjectInHand* held = TW3DObjectInHand::Create(object_, c.kind, HeldMesh(c.block));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Eyes() != nullptr, c.eyes) << c.block << " " << c.kind;
    if (held->Eyes() != nullptr) {
      EXPECT_EQ(held->Eyes()->Kind(), c.kind);
      for (int32_t part = 0; part < kEyeParts; ++part) EXPECT_NE(held->Eyes()->Part(part), nullptr);
    }
    held->Release();
    EXPECT_EQ(object_->GetMesh(), own_);
  }
}

TEST_F(HeldObjectTest, TheDrawnCopyTurnsAQuarterInFourTenthsOfASecond) {
  TW3DObjectInHand* held = TW3DObjectInHand::Create(object_, -1, nullptr);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(object_->GetMesh(), own_) << "no replacement: the object keeps its mesh";
  // The object jumps a quarter turn about the vertical.
  const float quarter = 1.5707964f;
  object_->SetPosAngleScale({0, 0, 60}, {quarter, 0, 0}, 1.0f);
  const float target = TW3DObjectInHand::YawOf(object_->matrix);
  const TW3DMatrix own = object_->matrix;
  for (int i = 0; i < 20; ++i) TW3DObjectInHand::DrawAll(10);
  EXPECT_NEAR(target, quarter, 1e-4f);
  EXPECT_NEAR(held->ShownYaw(), quarter / 2, 0.01f);
  EXPECT_NEAR(std::fabs(TW3DObjectInHand::YawOf(held->DrawnMatrix()) - target), quarter / 2, 0.01f);
  EXPECT_EQ(std::memcmp(object_->matrix.m, own.m, sizeof own.m), 0) << "the object itself is not turned";
  EXPECT_GT(LitAll(Pixels()), 0);
  for (int i = 0; i < 20; ++i) TW3DObjectInHand::DrawAll(10);
  EXPECT_NEAR(TW3DObjectInHand::YawOf(held->DrawnMatrix()), target, 0.01f);

  // Flag bit 1 keeps the shown yaw on the object's own.
  held->flags |= 2;
  object_->SetPosAngleScale({0, 0, 60}, {0, 0, 0}, 1.0f);
  TW3DObjectInHand::DrawAll(10);
  EXPECT_NEAR(TW3DObjectInHand::YawOf(held->DrawnMatrix()), TW3DObjectInHand::YawOf(object_->matrix), 0.001f);
}

// The swimming animation draws every part of its pass, whatever its detail
// threshold; any other animation only the detail-0 parts.
TEST_F(HeldObjectTest, TheSwimmingAnimationDrawsEveryPartOfItsPassPlainly) {
  meshbuild::Mesh m;
  for (int i = 0; i < 2; ++i) {
    meshbuild::Part part;
    part.flags = 0x20000000u | 1u | (i == 1 ? 5u << 4 : 0u);  // the right box: detail threshold 5
    part.bones.push_back(meshbuild::Bone{});
    meshbuild::Primitive p = Box(i == 0 ? -kBoxStep : kBoxStep, 0, 0, kBoxHalf, kBoxHalf, kBoxHalf);
    p.skinRuns.push_back({static_cast<std::uint16_t>(p.vertices.size()), 0});
    part.primitives.push_back(p);
    m.parts.push_back(part);
  }
  testsupport::TempDir dir("veldmark-swim");
  auto anim = [&](const char* name) {
    meshbuild::Anim a;
    a.name = name;
    a.frames.assign(2, std::vector<std::vector<std::array<float, 12>>>(2, {meshbuild::Identity()}));
    std::string error;
    EXPECT_TRUE(meshbuild::WriteAnimFile(dir.File(std::string(name) + ".anm"), a, &error)) << error;
    return TW3DAnim::Load(dir.File(std::string(name) + ".anm").c_str());
  };
  TW3DAnim* swim = anim(kHeldSwimAnimation);
  TW3DAnim* walk = anim("M_P_Walk");
  ASSERT_NE(swim, nullptr);
  ASSERT_NE(walk, nullptr);
  const int right = Column({kBoxStep, 0, 60});
  for (TW3DAnim* shown : {walk, swim}) {
    ClearAll(0xFF000000u);
    TW3DMesh* body = MeshOf(m);
    TW3DAnimatedObject* person = static_cast<TW3DAnimatedObject*>(TW3DObject::Create(2));
    person->SetMesh(body);
    TW3DMesh::Release(body);
    person->SetPosition(0, 0, 60);
    person->SetAnimation(shown);
    TW3DObjectInHand* held = TW3DObjectInHand::Create(person, -1, nullptr);
    ASSERT_NE(held, nullptr);
    held->Draw(10);
    const std::vector<std::uint16_t> pixels = Pixels();
    EXPECT_GT(LitIn(pixels, 0, coretest::kSize / 2), 0) << shown->name;
    EXPECT_EQ(LitIn(pixels, right - 2, right + 3) > 0, shown == swim) << shown->name;
    held->Release();
    person->Release();
  }
  TW3DMem::Free(swim);
  TW3DMem::Free(walk);
}

TEST_F(HeldObjectTest, HeldForASceneWithoutAModelKeepsItsMeshAndCastsNoShadow) {
  int thing = 0;
  TW3DObjectInHand* held = TW3DObjectInHand::HoldForScene(object_, &thing);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->thing, &thing);
  EXPECT_EQ(held->Replacement(), nullptr);
  EXPECT_EQ(held->Eyes(), nullptr);
  EXPECT_EQ(held->Shadow()->drawFlag, 0);
  // Held: the ordinary pass leaves it to the record.
  EXPECT_TRUE(object_->IsHeld());
  const int drawsBefore = TW3DRender::ObjectDrawCount();
  object_->Render();
  EXPECT_EQ(TW3DRender::ObjectDrawCount(), drawsBefore);
  TW3DObjectInHand::DrawAll(10);
  EXPECT_EQ(TW3DRender::ObjectDrawCount(), drawsBefore + 1);
  int32_t kind = 5;
  EXPECT_EQ(TW3DObjectInHand::ModelFor(own_, &kind), nullptr);
  EXPECT_EQ(kind, -1);
  EXPECT_EQ(TW3DObjectInHand::HoldForScene(object_, &thing), nullptr);
  held->Release();
  EXPECT_FALSE(object_->IsHeld());
  object_->Render();
  EXPECT_EQ(TW3DRender::ObjectDrawCount(), drawsBefore + 2) << "given back to the ordinary pass";
}

TEST_F(HeldObjectTest, EyesSitOnTheCarryingBoneAndLidsFollowTheBlink) {
  TW3DObjectInHand* held = TW3DObjectInHand::Create(object_, 1, HeldMesh(true));
  ASSERT_NE(held, nullptr);
  ASSERT_NE(held->Eyes(), nullptr);
  TW3DEyes& eyes = *held->Eyes();
  TW3DMatrix bones[3];
  for (TW3DMatrix& b : bones) b.SetIdentity();
  bones[1].SetIdentityAt({10, 20, 30});
  eyes.Draw(16, bones, 3);
  // Right eye at (-0.5, 2, 1) in bone 1's space, the left at (0.5, 2, 1);
  // each eye faces back out of the head (turned half a turn).
  EXPECT_NEAR(eyes.EyeMatrix(0).m[9], 9.5f, 1e-5f);
  EXPECT_NEAR(eyes.EyeMatrix(1).m[9], 10.5f, 1e-5f);
  EXPECT_NEAR(eyes.EyeMatrix(0).m[10], 22.0f, 1e-5f);
  EXPECT_NEAR(eyes.EyeMatrix(0).m[11], 31.0f, 1e-5f);
  EXPECT_NEAR(eyes.EyeMatrix(0).m[0], -1.0f, 1e-5f);
  // Each eye is lit by the engine's light direction (normalised, pointing
  // toward the light) against the eye's fixed direction from its kind's
  // angle pair; where the light or the eye stands plays no part.
  ASSERT_EQ(eyes.Kind(), 1);
  const float yaw = -0.15625f, pitch = -0.045f;  // the right eye of kind 1
  const TW3DVector right{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
  TW3DCamera& camera = TW3DCamera::Get();
  const TW3DVector savedDirection = camera.lightDirection, savedPosition = camera.lightPosition;
  struct Case {
    float along;  // the light direction: the right eye's, times this
    int32_t ambient;
    int32_t rightLow, rightHigh, leftLow, leftHigh;
  };
  const Case cases[] = {
      {4.0f, 90, 253, 254, 230, 232},   // facing the light: full; the left eye looks aside
      {-4.0f, 90, 90, 90, 90, 90},      // the light behind: the base level
      {4.0f, 210, 254, 254, 247, 249},  // a brighter draw raises the base to 210
      {-1.0f, 210, 210, 210, 210, 210},
  };
  for (const Case& c : cases) {
    camera.lightDirection = {right.x * c.along, right.y * c.along, right.z * c.along};
    TW3DDrawState::Get().ambient = c.ambient;
    for (const TW3DVector& at : {TW3DVector{-500000, 500000, -500000}, TW3DVector{10, 20, 40}}) {
      camera.lightPosition = at;
      eyes.Draw(16, bones, 3);
      EXPECT_GE(eyes.EyeLightLevel(0), c.rightLow) << c.along << " " << c.ambient;
      EXPECT_LE(eyes.EyeLightLevel(0), c.rightHigh) << c.along << " " << c.ambient;
      EXPECT_GE(eyes.EyeLightLevel(1), c.leftLow) << c.along << " " << c.ambient;
      EXPECT_LE(eyes.EyeLightLevel(1), c.leftHigh) << c.along << " " << c.ambient;
    }
  }
  camera.lightDirection = savedDirection;
  camera.lightPosition = savedPosition;
  TW3DDrawState::Get().ambient = 90;
  // The lids are drawn at the eye, turned by the closure.
  TW3DObject* upper = eyes.Part(2);
  EXPECT_NEAR(upper->matrix.m[9], 10.5f, 1e-4f);
}

}  // namespace
}  // namespace objecttest

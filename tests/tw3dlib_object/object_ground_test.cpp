// A ground-following object on a sloped block: its vertices are lifted by
// the ground under each of them, so a wall placed across the slope climbs
// with it, where a static object with the same mesh stays level.
#include <string>

#include "object_fixture.h"
#include "tools/landbuild/land_writer.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/landscape/landscape.h"
#include "twlib/simd/float_to_int.h"

namespace objecttest {
namespace {

float Ground(float x, float z) {
  return TW3DLandscape::GetHeight(TWFloatToInt(x * 65536.0f * 0.1f), TWFloatToInt(z * 65536.0f * 0.1f));
}

// A two-sided wall from x -40 to 40, 0 to 4 high, in the plane z = 0,
// cut into 16 columns so that it can bend.
TW3DMesh* Wall() {
  meshbuild::Primitive p;
  p.mode = 0;
  p.materialFlags = 1;
  for (int i = 0; i <= 16; ++i) {
    for (int k = 0; k < 2; ++k) {
      meshbuild::Vertex v;
      v.x = -40.0f + 5.0f * static_cast<float>(i);
      v.y = 4.0f * static_cast<float>(k);
      v.nz = -1;
      p.vertices.push_back(v);
    }
    if (i > 0) {
      const auto a = static_cast<std::uint16_t>(2 * i - 2);
      p.triangles.push_back({a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 3)});
      p.triangles.push_back({a, static_cast<std::uint16_t>(a + 3), static_cast<std::uint16_t>(a + 2)});
    }
  }
  meshbuild::Mesh m;
  m.parts.push_back(meshbuild::Part{0, {p}, {}});
  return MeshOf(m);
}

class GroundFollowTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    if (HasFatalFailure()) return;
    // Flat at 40 below cell x 140, rising three steps a cell up to cell 210.
    landbuild::Landscape land = landbuild::Landscape::Empty();
    for (int x = 0; x < 512; ++x)
      for (int z = 100; z < 300; ++z) land.Height(x, z) = static_cast<std::uint8_t>(x < 140 ? 40 : (x < 210 ? 40 + 3 * (x - 140) : 250));
    land.MaskLand();
    for (auto& l : land.light) l = 100;
    std::string error;
    ASSERT_TRUE(landbuild::Write("slope.dat", land, &error)) << error;
    TW3DLandscape::SetFileName("slope.dat");
    ASSERT_EQ(TW3DLandscape::Load(), 1) << TW3DLandscape::LastLoadError();
  }
  void TearDown() override {
    TW3DLandscape::FreeData();
    ObjectTest::TearDown();
  }
};

TEST_F(GroundFollowTest, AGroundObjectClimbsTheSlopeWhereAStaticOneStaysLevel) {
  const float cx = 1700.0f, cz = 2000.0f;
  const float g0 = Ground(cx, cz), gLeft = Ground(cx - 37.5f, cz), gRight = Ground(cx + 37.5f, cz);
  ASSERT_GT(gRight - gLeft, 10.0f) << "the block slopes along x";
  TW3DMesh* mesh = Wall();
  ASSERT_NE(mesh, nullptr);
  TW3DCamera::SetLookAt({cx, g0, cz - 70.0f}, {cx, g0, cz});
  TW3DObject* follower = TW3DObject::Create(1);
  TW3DObject* level = TW3DObject::Create(0);
  ASSERT_NE(follower, nullptr);
  for (TW3DObject* o : {follower, level}) {
    o->SetMesh(mesh);
    o->SetPosition(cx, g0, cz);
  }
  auto* ground = static_cast<TW3DGroundObject*>(follower);
  EXPECT_EQ(ground->OffsetCount(), 34);
  follower->BakeGroundOffsets();
  EXPECT_NEAR(ground->offsets[33], Ground(cx + 40.0f, cz) - g0, 1e-3f);

  follower->Draw();
  const std::vector<std::uint16_t> bent = Pixels();
  ClearAll(0xFF000000u);
  level->Draw();
  const std::vector<std::uint16_t> flat = Pixels();
  auto lit = [](const std::vector<std::uint16_t>& pixels, const TW3DVector& p) {
    float x = 0, y = 0, depth = 0;
    if (TW3DCamera::ProjectToScreenF(p, &x, &y, &depth) != 2) return false;
    return pixels[static_cast<int>(y) * coretest::kSize + static_cast<int>(x)] != 0;
  };
  // The middle of the wall's height above the ground at both ends.
  const TW3DVector left{cx - 37.5f, gLeft + 2.0f, cz}, right{cx + 37.5f, gRight + 2.0f, cz};
  EXPECT_TRUE(lit(bent, left));
  EXPECT_TRUE(lit(bent, right));
  EXPECT_FALSE(lit(flat, left)) << "the level wall floats above the low end";
  EXPECT_FALSE(lit(flat, right)) << "the level wall sinks into the high end";
  EXPECT_TRUE(lit(flat, {cx, g0 + 2.0f, cz}));
  follower->Release();
  level->Release();
  TW3DMesh::Release(mesh);
}

// The offset array holds one float per vertex of every primitive, zeroed,
// and goes back to the engine allocator when the mesh is taken away.
TEST_F(ObjectTest, AGroundObjectGetsFourZeroedBytesForEveryVertexOfItsMesh) {
  meshbuild::Part part;
  for (int count : {10, 20, 30}) {
    meshbuild::Primitive p;
    p.mode = 0;
    for (int i = 0; i < count; ++i) {
      meshbuild::Vertex v;
      v.x = static_cast<float>(i);
      v.y = static_cast<float>(i % 2);
      p.vertices.push_back(v);
    }
    p.triangles.push_back({0, 1, 2});
    part.primitives.push_back(p);
  }
  meshbuild::Mesh m;
  m.parts.push_back(part);
  TW3DMesh* mesh = MeshOf(m);
  ASSERT_NE(mesh, nullptr);
  TW3DObject* object = TW3DObject::Create(1);
  ASSERT_NE(object, nullptr);
  const std::int32_t before = TW3DMem::LiveBytes();
  object->SetMesh(mesh);
  auto* ground = static_cast<TW3DGroundObject*>(object);
  EXPECT_EQ(TW3DMem::LiveBytes() - before, 240);
  ASSERT_EQ(ground->OffsetCount(), 60);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(ground->offsets[i], 0.0f) << i;
  object->SetMesh(nullptr);
  EXPECT_EQ(TW3DMem::LiveBytes(), before);
  EXPECT_EQ(ground->OffsetArray(), nullptr);
  object->Release();
  TW3DMesh::Release(mesh);
}

// A citadel going up is hit only below its current height; finished, or a
// plain ground object, it is hit wherever its mesh is.
TEST_F(ObjectTest, ACitadelUnderConstructionIsHitOnlyBelowItsHeight) {
  meshbuild::Mesh m;
  m.parts.push_back(meshbuild::Part{0, {Box(0, 6, 0, 3, 6, 3)}, {}});  // y 0 to 12
  TW3DMesh* mesh = MeshOf(m);
  ASSERT_NE(mesh, nullptr);
  TW3DCamera::SetLookAt({0, 6, 0}, {0, 6, 1});
  struct Case {
    int type;
    float progress;
    float y;  // height of the picked point on the front face
    bool hit;
  };
  const Case cases[] = {
      {8, 0.5f, 3.0f, true}, {8, 0.5f, 9.0f, false}, {8, 1.0f, 9.0f, true}, {1, 0.5f, 9.0f, true},
  };
  for (const Case& c : cases) {
    TW3DObject* object = TW3DObject::Create(c.type);
    ASSERT_NE(object, nullptr);
    object->SetMesh(mesh);
    object->SetPosition(0, 0, 40.0f);
    if (c.type == 8) static_cast<TW3DCitadelObject*>(object)->progress = c.progress;
    TW3DDrawState& s = TW3DDrawState::Get();
    s.pickX = coretest::kSize / 2;
    s.pickY = Row({0, c.y, 37.0f});
    EXPECT_EQ(object->HitTest(), c.hit) << "type " << c.type << " progress " << c.progress << " y " << c.y;
    object->Release();
  }
  TW3DMesh::Release(mesh);
}

}  // namespace
}  // namespace objecttest

// The mesh walks objects draw through, on the GL device: triangle access by
// pass and detail, the progressive mesh against the full draw, the
// room-scene walk's overrides and picking, the complex objects' shadow
// casters, and the offline mesh tools.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "object_fixture.h"
#include "tests/support/temp_dir.h"
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/mesh/progressive_mesh.h"
#include "tw3dlib/meshdraw/haze.h"
#include "tw3dlib/meshdraw/room_scene.h"
#include "tw3dlib/render/colour_ops.h"
#include "tw3dlib/meshdraw/shadow_raster.h"
#include "tw3dlib/shadow/mesh_shadow.h"
#include "tw3dlib/shadow/shadow_texture.h"
#include "tw3dlib/texture/texture.h"

namespace objecttest {
namespace {

TEST_F(ObjectTest, TrianglesAreCountedAndFetchedOverThePassMaskOnly) {
  TW3DMesh* mesh = ThreePassMesh(false);
  ASSERT_NE(mesh, nullptr);
  TW3DDrawState& s = TW3DDrawState::Get();
  s.passMask = 1 | 4;
  EXPECT_EQ(TW3DMesh::CountTriangles(mesh), 24) << "parts of passes 1 and 4, twelve triangles each";
  // Triangle 12 is the first of the pass-4 box (x about +12): the middle
  // box is not counted.
  TW3DVertex a{}, b{}, c{};
  TW3DMesh::GetTriangle(mesh, 12, &a, &b, &c);
  EXPECT_GT(a.x, kBoxStep - kBoxHalf - 0.01f);
  // n equal to the count copies nothing.
  TW3DVertex untouched{};
  untouched.x = 1234.0f;
  TW3DVertex b2 = untouched, c2 = untouched, a2 = untouched;
  TW3DMesh::GetTriangle(mesh, 24, &a2, &b2, &c2);
  EXPECT_EQ(a2.x, 1234.0f);
  TW3DMesh::Release(mesh);
}

TEST(ColourOps, ModulateAndAddSaturateKeepTheFirstAlpha) {
  EXPECT_EQ(TWColour::Modulate(0x80FF8040u, 0x12804020u), 0x807F2008u);
  EXPECT_EQ(TWColour::AddSaturate(0x40F01020u, 0xFF201010u), 0x40FF2030u);
}

TEST_F(ObjectTest, AProgressiveDrawAboveTheLargestCountIsTheFullMeshAndFewerPositionsDrawLess) {
  meshbuild::Mesh m;
  m.parts.push_back(meshbuild::Part{0, {Box(0, 0, 0, 4, 4, 4)}, {}});
  TW3DMesh* mesh = MeshOf(m);
  ASSERT_NE(mesh, nullptr);
  TW3DProgressiveMesh data;
  ASSERT_TRUE(TW3DProgressiveMesh::Build(mesh, &data));
  EXPECT_EQ(data.maxCount, 8) << "the 24 corners share 8 positions";
  EXPECT_LT(data.minCount, data.maxCount);
  EXPECT_EQ(data.corners.size(), 24u);
  // Every corner leads to a live position at every count.
  for (std::int32_t n = data.minCount; n <= data.maxCount; ++n)
    for (const auto& corner : data.corners) EXPECT_LT(TW3DProgressiveMesh::LivePosition(data, corner.position, n), n);

  TW3DObject* object = TW3DObject::Create(0);
  object->SetMesh(mesh);
  object->SetPosition(2.0f, 1.0f, 30.0f);
  object->SetPassMask(1);
  object->SetLit(true);
  object->Draw();
  const int full = LitAll(Pixels());
  ASSERT_GT(full, 0);
  ClearAll(0xFF000000u);
  object->DrawProgressive(&data, 1000);
  EXPECT_EQ(LitAll(Pixels()), full) << "clamped to the largest count: the whole box";
  ClearAll(0xFF000000u);
  object->DrawProgressive(&data, 0);
  EXPECT_LT(LitAll(Pixels()), full) << "the smallest count draws a collapsed shape";
  object->Release();
  TW3DMesh::Release(mesh);
}

// Two boxes (parts 0 and 1, left and right at depth 60) with room records
// whose boxes are theirs and no bone slot.
// A room part's record: no bone, its frames unturned, its box from `lo`
// to `hi`.
std::array<std::uint32_t, 56> RoomPartRecord(const TW3DVector& lo, const TW3DVector& hi) {
  std::array<std::uint32_t, 56> record{};
  auto put = [&record](int word, float f) { std::memcpy(&record[static_cast<std::size_t>(word)], &f, 4); };
  record[25] = 0xFFFFFFFFu;
  for (int base : {26, 38}) put(base, 1), put(base + 4, 1), put(base + 8, 1);
  put(50, lo.x), put(51, lo.y), put(52, lo.z), put(53, hi.x), put(54, hi.y), put(55, hi.z);
  return record;
}

class RoomSceneTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    if (HasFatalFailure()) return;
    meshbuild::Mesh m;
    m.roomParts = true;
    for (int i = 0; i < 2; ++i) {
      const float cx = i == 0 ? -8.0f : 8.0f;
      m.parts.push_back(meshbuild::Part{0, {Box(cx, 0, 60, 4, 4, 4)}, {}});
      m.roomPartRecords.push_back(RoomPartRecord({cx - 4, -4, 56}, {cx + 4, 4, 64}));
    }
    mesh_ = MeshOf(m);
    ASSERT_NE(mesh_, nullptr);
    ASSERT_EQ(mesh_->roomPartCount, 2);
    object_ = TW3DObject::Create(0);
    object_->SetMesh(mesh_);
    object_->SetPassMask(7);
  }
  void TearDown() override {
    if (object_ != nullptr) object_->Release();
    if (mesh_ != nullptr) TW3DMesh::Release(mesh_);
    TW3DObject::SetPointer(-10000, -10000);
    ObjectTest::TearDown();
  }
  TW3DMesh* mesh_ = nullptr;
  TW3DObject* object_ = nullptr;
};

TEST_F(RoomSceneTest, ThePartUnderThePointerIsPickedWithItsPointAndAHiddenOverrideDrawsNothing) {
  const int left = Column({-8, 0, 56}), right = Column({8, 0, 56}), row = Row({0, 0, 56});
  TW3DObject::SetPointer(right, row);
  EXPECT_EQ(object_->DrawRoomScene(nullptr, 0, 0, 0, 1), 1);
  EXPECT_GT(LitIn(Pixels(), left - 1, left + 2), 0);
  EXPECT_GT(LitIn(Pixels(), right - 1, right + 2), 0);
  // The point under the pointer lies on the right box's front face, in the
  // frame of its box (the object stands at the origin).
  EXPECT_NEAR(TW3DRoomScene::PickedPoint().z, 56.0f, 0.5f);
  EXPECT_NEAR(TW3DRoomScene::PickedPoint().x, 8.0f, 2.0f);
  TW3DObject::SetPointer(left, row);
  EXPECT_EQ(object_->DrawRoomScene(nullptr, 0, 0, 0, 1), 0);
  EXPECT_EQ(object_->DrawRoomScene(nullptr, 0, 0, 0, 0), -1) << "no pick without the switch";
  TW3DObject::SetPointer(1, 1);
  EXPECT_EQ(object_->DrawRoomScene(nullptr, 0, 0, 0, 1), -1) << "nothing under the pointer";

  ClearAll(0xFF000000u);
  TW3DRoomOverride hide;
  hide.part = 0;
  hide.mode = TW3DRoomOverride::kHidden;
  TW3DObject::SetPointer(left, row);
  EXPECT_EQ(object_->DrawRoomScene(&hide, 1, 0, 0, 1), -1) << "a hidden part is never picked";
  EXPECT_EQ(LitIn(Pixels(), left - 1, left + 2), 0);
  EXPECT_GT(LitIn(Pixels(), right - 1, right + 2), 0);
  EXPECT_EQ(TW3DRender::GlobalWrap(), 1) << "the walk leaves the force-wrap flag set";
  TW3DRender::GlobalWrap() = 0;
}

TEST_F(RoomSceneTest, AnOverrideMovesItsPartOffScreen) {
  TW3DRoomOverride moved;
  moved.part = 1;
  moved.matrix.m[10] = 100.0f;  // lifted far above the view
  moved.tint = 0xFFFFFFFFu;
  object_->DrawRoomScene(&moved, 1, 0, 0, 0);
  const int left = Column({-8, 0, 56}), right = Column({8, 0, 56});
  EXPECT_GT(LitIn(Pixels(), left - 1, left + 2), 0);
  EXPECT_EQ(LitIn(Pixels(), right - 1, right + 2), 0) << "the moved part's box is off screen: skipped";
  TW3DRender::GlobalWrap() = 0;
}

// The room's haze follows each vertex's depth: along one long part, from
// its near end with almost none to its far end deep in the haze (a haze
// taken for the whole part would give both ends the same).
TEST_F(RoomSceneTest, TheHazeGrowsAlongAPartWithEachVertexsDepth) {
  meshbuild::Mesh m;
  m.roomParts = true;
  m.parts.push_back(meshbuild::Part{0, {Box(0, -6, 70, 3, 1, 50)}, {}});
  m.roomPartRecords.push_back(RoomPartRecord({-3, -7, 20}, {3, -5, 120}));
  TW3DMesh* strip = MeshOf(m);
  ASSERT_NE(strip, nullptr);
  object_->SetMesh(strip);
  // Blue haze, no darkening, from depth 20 to 120.
  ASSERT_TRUE(TW3DHaze::Set(0, 0, 255, 0, 20, 120));
  object_->DrawRoomScene(nullptr, 0, 0, 0, 0);
  TW3DHaze::Set(0, 0, 0, 0, 0, 1);
  object_->SetMesh(mesh_);
  TW3DMesh::Release(strip);
  TW3DRender::GlobalWrap() = 0;
  const std::vector<std::uint16_t> pixels = Pixels();
  const auto at = [&pixels](float z) {
    const TW3DVector p{0, -5, z};
    const int x = Column(p), y = Row(p);
    EXPECT_TRUE(x >= 0 && x < coretest::kSize && y >= 0 && y < coretest::kSize) << z;
    return coretest::Widen565(pixels[static_cast<size_t>(std::clamp(y, 0, coretest::kSize - 1) * coretest::kSize +
                                                         std::clamp(x, 0, coretest::kSize - 1))]);
  };
  const coretest::Rgb nearEnd = at(26), farEnd = at(110);
  std::printf("near %d %d %d, far %d %d %d\n", nearEnd.r, nearEnd.g, nearEnd.b, farEnd.r, farEnd.g, farEnd.b);
  EXPECT_GT(nearEnd.r + nearEnd.g, 0) << "the strip drawn";
  EXPECT_LT(nearEnd.b - nearEnd.r, 40) << "little haze at the near end";
  EXPECT_GT(farEnd.b - farEnd.r, 100) << "deep in the haze at the far end";
}

class ShadowCasterTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    if (HasFatalFailure()) return;
    savedLight_ = TW3DCamera::Get().lightPosition;
    mesh_ = ThreePassMesh(false);
    ASSERT_NE(mesh_, nullptr);
    object_ = static_cast<TW3DComplexObject*>(TW3DObject::Create(3));
    ASSERT_NE(object_, nullptr);
    object_->SetMesh(mesh_);
    object_->SetPosition(100, 5, 100);
    TW3DObject::CreateShadowCaster(object_);
    ASSERT_NE(object_->GetShadowCaster(), nullptr);
  }
  void TearDown() override {
    TW3DCamera::Get().lightPosition = savedLight_;
    if (object_ != nullptr) object_->Release();
    if (mesh_ != nullptr) TW3DMesh::Release(mesh_);
    ObjectTest::TearDown();
  }
  TW3DVector savedLight_{};
  TW3DMesh* mesh_ = nullptr;
  TW3DComplexObject* object_ = nullptr;
};

TEST_F(ShadowCasterTest, TheLightStaysAboveOrIsRaisedToFortyFiveDegrees) {
  TW3DShadowTexture* caster = object_->GetShadowCaster();
  // Sun straight above: the light stays (nearly) above the object.
  TW3DCamera::Get().lightPosition = {100, 10000, 100};
  TW3DObject::UpdateShadowCaster(object_);
  EXPECT_EQ(caster->enabled, 1);
  EXPECT_GT(caster->lightPosition.y, 5.0f);
  EXPECT_LT(std::fabs(caster->lightPosition.x - 100.0f), 1.0f);
  // The shadow parts (pass 1: the left box) give a ground rectangle.
  EXPECT_LT(caster->minX, caster->maxX);
  EXPECT_LT(caster->minZ, caster->maxZ);
  // Sun on the horizon far away: raised to 45 degrees.
  TW3DCamera::Get().lightPosition = {100000, 5, 100};
  TW3DObject::UpdateShadowCaster(object_);
  EXPECT_NEAR(caster->lightPosition.y - 5.0f, caster->lightPosition.x - 100.0f, 1.0f);
  // Light from above: 200 over the object.
  object_->lightFromAbove = 1;
  TW3DObject::UpdateShadowCaster(object_);
  EXPECT_NEAR(caster->lightPosition.y, 205.0f, 1e-3f);
  EXPECT_NEAR(caster->lightPosition.x, 100.0f, 1e-3f);
  // Shadow off disables the caster.
  object_->shadowOff = 1;
  TW3DObject::UpdateShadowCaster(object_);
  EXPECT_EQ(caster->enabled, 0);
}

TEST_F(ShadowCasterTest, AnAnimatedShadowObjectCastsInItsCurrentFrame) {
  // The shadow object: one skinned box, and a walk that carries its bone 60
  // units along x.
  meshbuild::Mesh body;
  meshbuild::Part part;
  part.flags = 0x20000000u | 1u;
  part.bones.push_back(meshbuild::Bone{});
  part.primitives.push_back(Box(0, 0, 0, 2, 2, 2));
  part.primitives[0].skinRuns.push_back({static_cast<std::uint16_t>(part.primitives[0].vertices.size()), 0});
  body.parts.push_back(part);
  TW3DMesh* bodyMesh = MeshOf(body);
  ASSERT_NE(bodyMesh, nullptr);
  meshbuild::Anim carry;
  std::array<float, 12> moved = meshbuild::Identity();
  moved[9] = 60.0f;
  carry.frames.assign(2, std::vector<std::vector<std::array<float, 12>>>(1, {moved}));
  testsupport::TempDir dir("veldmark-caster");
  std::string error;
  ASSERT_TRUE(meshbuild::WriteAnimFile(dir.File("carry.anm"), carry, &error)) << error;
  TW3DAnim* anim = TW3DAnim::Load(dir.File("carry.anm").c_str());
  ASSERT_NE(anim, nullptr);
  TW3DObject* held = TW3DObject::Create(2);
  held->SetMesh(bodyMesh);
  held->SetPosition(100, 5, 100);
  object_->SetShadowObject(held);
  TW3DCamera::Get().lightPosition = {100, 10000, 100};

  TW3DObject::UpdateShadowCaster(object_);
  const float restMaxX = object_->GetShadowCaster()->maxX;
  held->SetAnimation(anim);
  TW3DObject::UpdateShadowCaster(object_);
  const float posedMaxX = object_->GetShadowCaster()->maxX;
  // The box's far side: 102 at rest (inside the caster's own parts), 162 carried.
  EXPECT_LT(restMaxX, 120.0f);
  EXPECT_GT(posedMaxX, 160.0f);

  object_->SetShadowObject(nullptr);
  held->Release();
  TW3DMem::Free(anim);
  TW3DMesh::Release(bodyMesh);
}

// The footprint grid's triangle fill and the 2 x 2 box smoothing of its
// coverage, the top four bits of each 16-bit texel.
TEST(FootprintGrid, TrianglesFillTheirPointsAndTheBoxAveragesFourNeighbours) {
  std::uint16_t grid[32 * 32] = {};
  TW3DFootprintTarget target;
  target.user = grid;
  // Either winding fills the same points, edges included.
  const std::int32_t clockwise[3][4] = {{0, 0, 0, 0}, {8, 0, 0, 0}, {0, 8, 0, 0}};
  const std::int32_t other[3][4] = {{0, 0, 0, 0}, {0, 8, 0, 0}, {8, 0, 0, 0}};
  TW3DMeshShadow::RasteriseFootprintTriangle(&target, clockwise);
  std::uint16_t first[32 * 32];
  std::memcpy(first, grid, sizeof grid);
  std::memset(grid, 0, sizeof grid);
  TW3DMeshShadow::RasteriseFootprintTriangle(&target, other);
  EXPECT_EQ(std::memcmp(first, grid, sizeof grid), 0);
  EXPECT_EQ(grid[0 * 32 + 8], 0xF000) << "a corner";
  EXPECT_EQ(grid[4 * 32 + 4], 0xF000) << "on the long edge";
  EXPECT_EQ(grid[4 * 32 + 5], 0) << "beyond it";
  // A pattern gives the coverage: its byte's top four bits.
  std::uint8_t pattern[64 * 64];
  std::memset(pattern, 0x80, sizeof pattern);
  target.pixels = pattern;
  const std::int32_t far[3][4] = {{20, 20, 0, 0}, {30, 20, 63, 0}, {20, 30, 0, 63}};
  TW3DMeshShadow::RasteriseFootprintTriangle(&target, far);
  EXPECT_EQ(grid[22 * 32 + 22], 0x8000);

  std::uint16_t smooth[32 * 32];
  TW3DMeshShadow::BoxFilter(grid, smooth);
  struct Case {
    int z, x;
    std::uint16_t want;
  } cases[] = {
      {1, 1, 0xF000},          // all four covered
      {0, 7, (45 / 4) << 12},  // three of four: (1, 8) lies outside
      {0, 8, (15 / 4) << 12},  // only itself
      {31, 31, 0},             // the edge: no neighbours beyond
      {22, 22, 0x8000},        // pattern coverage inside the far triangle
  };
  for (const Case& c : cases) EXPECT_EQ(smooth[c.z * 32 + c.x], c.want) << c.z << ", " << c.x;
}

// A shadow source with a rasteriser of its own fills the picture with its
// footprint seen from the light, smoothed, in place of the silhouette.
TEST_F(ShadowCasterTest, ASourceWithItsOwnRasteriserFillsThePictureWithItsFootprint) {
  meshbuild::Mesh body;
  body.parts.push_back(meshbuild::Part{0x20000000u, {Box(0, 0, 0, 4, 2, 4)}, {}});
  TW3DMesh* bodyMesh = MeshOf(body);
  ASSERT_NE(bodyMesh, nullptr);
  TW3DObject* held = TW3DObject::Create(0);
  held->SetMesh(bodyMesh);
  held->SetPosition(100, 5, 130);
  object_->SetShadowObject(held);
  TW3DCamera::Get().lightPosition = {100, 10000, 100};
  TW3DShadowTexture* caster = object_->GetShadowCaster();
  ASSERT_NE(caster->texture, nullptr);
  const auto texels = [caster]() {
    std::vector<std::uint16_t> out(32 * 32);
    TW3DTextureLock lock;
    if (TW3DTexture::Lock(caster->texture, &lock) != 0 && lock.pixels != nullptr)
      for (int z = 0; z < 32; ++z)
        std::memcpy(&out[static_cast<std::size_t>(z) * 32], lock.pixels + z * (lock.pitch / 2), 64);
    TW3DTexture::Unlock(caster->texture);
    return out;
  };
  // The texel under a world point.
  const auto texelAt = [caster](float x, float z) {
    const int col = static_cast<int>((x - caster->liveMinX) * 32.0f / (caster->liveMaxX - caster->liveMinX));
    const int row = static_cast<int>((z - caster->liveMinZ) * 32.0f / (caster->liveMaxZ - caster->liveMinZ));
    return std::clamp(row, 0, 31) * 32 + std::clamp(col, 0, 31);
  };

  TW3DObject::UpdateShadowCaster(object_);
  const std::vector<std::uint16_t> silhouette = texels();
  held->SetOwnShadowRasteriser(true);
  TW3DObject::UpdateShadowCaster(object_);
  const std::vector<std::uint16_t> own = texels();
  // The bounds still cover both meshes; the picture is the held box only.
  EXPECT_LT(caster->liveMinZ, 100.0f);
  EXPECT_GT(caster->liveMaxZ, 130.0f);
  EXPECT_EQ(own[static_cast<std::size_t>(texelAt(100.0f, 130.0f))] >> 12, 15) << "under the held box";
  // The caster's shadow part: the box left of its middle.
  const auto shadowPart = static_cast<std::size_t>(texelAt(100.0f - kBoxStep, 100.0f));
  EXPECT_EQ(own[shadowPart], 0) << "the caster's own parts are not drawn";
  EXPECT_NE(silhouette[shadowPart], 0) << "the silhouette draws them";
  for (std::uint16_t t : own) EXPECT_EQ(t & 0x0FFFu, 0u) << "coverage only in the top four bits";

  object_->SetShadowObject(nullptr);
  held->Release();
  TW3DMesh::Release(bodyMesh);
}

TEST_F(ObjectTest, ExportedIndicesFollowEachPrimitivesVerticesAndRadialUNormalisesPerPrimitive) {
  meshbuild::Mesh m;
  m.parts.push_back(meshbuild::Part{0, {Box(0, 0, 0, 1, 1, 1), Box(10, 0, 0, 1, 1, 1)}, {}});
  TW3DMesh* mesh = MeshOf(m);
  ASSERT_NE(mesh, nullptr);
  std::vector<float> positions(48 * 3), normals(48 * 3);
  std::vector<std::int32_t> triangles(24 * 3);
  TW3DMesh::ExportArrays(mesh, positions.data(), normals.data(), triangles.data());
  EXPECT_EQ(triangles[36], 24) << "the second box's first index follows the first box's 24 vertices";
  EXPECT_NEAR(positions[24 * 3], 11.0f, 1e-5f);
  TW3DMesh::SetRadialU(mesh);
  float largest = 0.0f;
  for (int k = 0; k < 2; ++k) {
    const TW3DPrimitive* p = mesh->parts[0]->primitives[k];
    for (int v = 0; v < p->vertexCount; ++v) largest = std::max(largest, p->vertices[v].u);
  }
  EXPECT_FLOAT_EQ(largest, 1.0f);
  const TW3DVertex& corner = mesh->parts[0]->primitives[1]->vertices[0];
  EXPECT_GT(corner.u, 0.8f) << "every corner of the far box is nearly as far as its farthest";
  TW3DMesh::Release(mesh);
}

}  // namespace
}  // namespace objecttest

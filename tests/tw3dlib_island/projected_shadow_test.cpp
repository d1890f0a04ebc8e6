// Projected shadows on the island: a box held up over the land casts a dark
// patch on the ground under it (darker inside its predicted ground
// rectangle than around it, and than the same ground without it); the fade
// by distance against the object's size and by its block's distance; a
// shadow that fades to nothing, and one over a corner below height byte 2,
// draws nothing there.
#include <cmath>

#include "island_fixture.h"
#include "tools/meshbuild/mesh_writer.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/shadow/dynamic_texture.h"
#include "tw3dlib/shadow/shadow_texture.h"

namespace islandtest {
namespace {

meshbuild::Primitive BoxPrimitive(float h) {
  meshbuild::Primitive p;
  p.mode = 0;
  p.materialFlags = 1;
  const float c[8][3] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                         {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
  for (const auto& k : c) {
    meshbuild::Vertex v;
    v.x = k[0], v.y = k[1], v.z = k[2], v.ny = 1;
    p.vertices.push_back(v);
  }
  const std::uint16_t faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
  for (const auto& f : faces) {
    p.triangles.push_back({f[0], f[1], f[2]});
    p.triangles.push_back({f[0], f[2], f[3]});
  }
  return p;
}

class ProjectedShadowTest : public IslandTest {
 protected:
  void SetUp() override {
    IslandTest::SetUp();
    if (HasFatalFailure()) return;
    meshbuild::Mesh m;
    meshbuild::Part part;
    part.flags = 0xE0000000u;
    part.primitives.push_back(BoxPrimitive(kHalf));
    m.parts.push_back(part);
    const std::vector<std::uint8_t> image = meshbuild::WriteMesh(m);
    mesh_ = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 1);
    ASSERT_NE(mesh_, nullptr);
    object_ = TW3DObject::Create(0);
    object_->SetMesh(mesh_);
    FindFlatLand();
  }
  void TearDown() override {
    TW3DDynamicTexture::Free(handle_);
    if (object_ != nullptr) object_->Release();
    if (mesh_ != nullptr) TW3DMesh::Release(mesh_);
    TW3DDynamicTexture::SetShadowDistance(TW3DDynamicTexture::kDefaultShadowDistance);
    IslandTest::TearDown();
  }
  // The most level land point of the island's middle (ground 20 units
  // round it varying least).
  void FindFlatLand() {
    int best = 256;
    for (int cz = 120; cz < 392; cz += 2)
      for (int cx = 120; cx < 392; cx += 2) {
        const TW3DLandscapeCorner* c = TW3DLandscape::CellCorner(cx, cz);
        if (c == nullptr || c->height < 12) continue;
        int low = 255, high = 0;
        for (int dz = -2; dz <= 2; ++dz)
          for (int dx = -2; dx <= 2; ++dx) {
            const TW3DLandscapeCorner* n = TW3DLandscape::CellCorner(cx + dx, cz + dz);
            if (n == nullptr) continue;
            low = std::min<int>(low, n->height);
            high = std::max<int>(high, n->height);
          }
        if (high - low < best) {
          best = high - low;
          x_ = static_cast<float>(cx) * 10.0f;
          z_ = static_cast<float>(cz) * 10.0f;
        }
      }
    ASSERT_LT(best, 256) << "no land on the island";
    ground_ = Ground(x_, z_);
  }
  static float Ground(float x, float z) {
    return TW3DLandscape::GetHeight(static_cast<std::int32_t>(x * 6553.6f), static_cast<std::int32_t>(z * 6553.6f));
  }
  void Place(float height) {
    object_->matrix = TW3DMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, x_, ground_ + height, z_}};
    object_->scale = 1.0f;
  }
  // Mean luminance of the ground pixels inside the square of half size
  // `inner` round the point, and of those between `inner + 2` and `outer`.
  void Means(const std::vector<std::uint16_t>& pixels, float inner, float outer, double* in, double* ring) const {
    double sumIn = 0, sumRing = 0;
    int nIn = 0, nRing = 0;
    const TW3DVector e = TW3DCamera::Get().eye;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        TW3DVector p;
        TW3DCamera::ScreenToWorldRay(x, y, p, 0.0f);
        if (p.y >= e.y) continue;
        const float t = (e.y - ground_) / (e.y - p.y);
        const float dx = std::fabs(e.x + (p.x - e.x) * t - x_), dz = std::fabs(e.z + (p.z - e.z) * t - z_);
        const float d = std::max(dx, dz);
        const Rgb c = Widen565(pixels[y * kWidth + x]);
        const double lum = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
        if (d < inner) sumIn += lum, ++nIn;
        else if (d > inner + 2.0f && d < outer) sumRing += lum, ++nRing;
      }
    ASSERT_GT(nIn, 20);
    ASSERT_GT(nRing, 20);
    *in = sumIn / nIn;
    *ring = sumRing / nRing;
  }
  void LookDown() { Look({x_, ground_ + 120.0f, z_ - 60.0f}, {x_, ground_, z_}); }

  static constexpr float kHalf = 4.0f;
  TW3DMesh* mesh_ = nullptr;
  TW3DObject* object_ = nullptr;
  TW3DDynamicTexture* handle_ = nullptr;
  float x_ = 0, z_ = 0, ground_ = 0;
};

TEST_F(ProjectedShadowTest, AnAirborneBoxDarkensTheGroundUnderIt) {
  LookDown();
  DrawLand(0xFF000000u);  // the blocks' textures, distances and visibility
  DrawLand(0xFF000000u);
  const std::vector<std::uint16_t> bare = Pixels();

  handle_ = TW3DDynamicTexture::Create();
  ASSERT_NE(handle_, nullptr);
  ASSERT_NE(handle_->record, nullptr);
  EXPECT_EQ(handle_->record->landscapeOnly, 1);
  Place(20.0f);
  TW3DDynamicTexture::Update(handle_, object_);
  const TW3DShadowTexture* r = handle_->record;
  EXPECT_EQ(r->alpha, 255);
  // Straight down from the light far above: the box's square on the ground,
  // a little wider for the texture's clear border.
  EXPECT_NEAR(r->minX, x_ - kHalf, 1.5f);
  EXPECT_NEAR(r->maxX, x_ + kHalf, 1.5f);
  EXPECT_NEAR(r->minZ, z_ - kHalf, 1.5f);
  EXPECT_NEAR(r->maxZ, z_ + kHalf, 1.5f);
  DrawLand(0xFF000000u);
  const std::vector<std::uint16_t> shadowed = Pixels();

  double in = 0, ring = 0, bareIn = 0, bareRing = 0;
  Means(shadowed, kHalf - 1.0f, kHalf + 10.0f, &in, &ring);
  Means(bare, kHalf - 1.0f, kHalf + 10.0f, &bareIn, &bareRing);
  EXPECT_LT(in, ring - 10.0) << "the predicted ground rectangle is darker than round it";
  EXPECT_LT(in, bareIn - 10.0) << "and darker than the same ground without the shadow";
  EXPECT_NEAR(ring, bareRing, 3.0) << "the ground round it keeps its light";

  // Faded to nothing: the shadow keeps its bounds and is not drawn.
  TW3DDynamicTexture::SetShadowDistance(1.0f);
  TW3DDynamicTexture::Update(handle_, object_);
  EXPECT_EQ(r->alpha, 0);
  EXPECT_EQ(TW3DShadowTexture::IsShown(r), 0);
  DrawLand(0xFF000000u);
  Means(Pixels(), kHalf - 1.0f, kHalf + 10.0f, &in, &ring);
  EXPECT_NEAR(in, bareIn, 3.0);
}

TEST_F(ProjectedShadowTest, TheFadeFollowsDistanceOverSizeAndTheBlocksDistance) {
  LookDown();
  DrawLand(0xFF000000u);
  Place(20.0f);
  const TW3DVector e = TW3DCamera::Get().eye;
  const float dx = x_ - e.x, dy = ground_ - e.y, dz = z_ - e.z;
  const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  const struct {
    float r;  // distance / (scale x mesh radius)
    float fade;
  } cases[] = {{40.0f, 255.0f}, {50.0f, 255.0f}, {65.0f, 127.5f}, {80.0f, 0.0f}, {90.0f, 0.0f}};
  for (const auto& c : cases) {
    object_->scale = distance / (c.r * mesh_->radius);
    EXPECT_NEAR(TW3DDynamicTexture::ComputeFade(object_), c.fade, 1.0f) << "r = " << c.r;
  }
  // On a block as far as the shadow distance: none, though its neighbours
  // are near.
  object_->scale = distance / (40.0f * mesh_->radius);
  TW3DLandscapeBlock* own = TW3DLandscape::BlockAt(static_cast<int>(x_ / 10.0f) >> 4, static_cast<int>(z_ / 10.0f) >> 4);
  ASSERT_NE(own, nullptr);
  const float kept = own->distance;
  own->distance = TW3DDynamicTexture::kDefaultShadowDistance;
  EXPECT_EQ(TW3DDynamicTexture::ComputeFade(object_), 0.0f);
  own->distance = kept;
  EXPECT_EQ(TW3DDynamicTexture::ComputeFade(object_), 255.0f);
}

}  // namespace
}  // namespace islandtest

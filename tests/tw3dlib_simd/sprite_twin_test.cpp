// The sprite quad's SSE twin against the plain draw: random sprites (a fixed
// seed) facing the camera or lying flat, turned, offset, of any sheet frame
// (no columns too), in view, across its edges, behind the eye and through
// the near plane, under random cameras: the same draw calls, vertices,
// codes and triangles. Plus the frame's sheet cell and the near-distance cut.
#include <gtest/gtest.h>

#include <vector>

#include "tests/tw3dlib_simd/simd_twin.h"
#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/sprite/sprite.h"

namespace {

using V = TW3DBatch::Vertex;

struct Drawn {
  std::vector<V> vertices;
  std::vector<std::uint16_t> indices;
};
std::vector<Drawn> gDrawn;
int Capture(const void* vertices, std::uint16_t count, const std::uint16_t* indices, std::int32_t indexCount) {
  const V* v = static_cast<const V*>(vertices);
  gDrawn.push_back({{v, v + count}, {indices, indices + indexCount}});
  return 0;
}

bool Same(const Drawn& a, const Drawn& b) {
  if (a.indices != b.indices || a.vertices.size() != b.vertices.size()) return false;
  for (std::size_t i = 0; i < a.vertices.size(); ++i) {
    const V &p = a.vertices[i], &q = b.vertices[i];
    if (!simdtwin::SameFloat(p.x, q.x) || !simdtwin::SameFloat(p.y, q.y) || !simdtwin::SameFloat(p.z, q.z) ||
        !simdtwin::SameFloat(p.rhw, q.rhw) || !simdtwin::SameFloat(p.u, q.u) || !simdtwin::SameFloat(p.v, q.v) ||
        p.diffuse != q.diffuse || p.specular != q.specular)
      return false;
  }
  return true;
}

class SpriteTwin : public ::testing::Test {
 protected:
  void SetUp() override {
    TW3DCamera::Init(640, 480);
    TW3DBatch::SetDrawHooks(Capture, Capture);
    sprite_ = TW3DSprite::AllocArray(1, 0);
    path_.Apply();
  }
  void TearDown() override {
    TW3DSprite::FreeArray(sprite_);
    TW3DBatch::SetDrawHooks(nullptr, nullptr);
    TW3DCamera::Close();
  }
  std::vector<Drawn> DrawWith(void (*draw)(TW3DSprite*)) {
    gDrawn.clear();
    draw(sprite_);
    return gDrawn;
  }
  simdtwin::ForcedPath path_;
  TW3DSprite* sprite_ = nullptr;
};

TEST_F(SpriteTwin, RandomSpritesDrawTheSame) {
  std::mt19937 rng(8080);
  const bool simd = simdtwin::Forced();
  int drawn = 0, clipped = 0;
  for (int n = 0; n < 100000; ++n) {
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    const TW3DVector eye{uniform(-20, 20), uniform(0, 20), uniform(-20, 20)};
    TW3DCamera::SetLookAt(eye, {eye.x + uniform(-1, 1), eye.y + uniform(-1, 1), eye.z + uniform(-1, 1)});
    TW3DSprite& s = *sprite_;
    s.position = {eye.x + uniform(-30, 30), eye.y + uniform(-30, 30), eye.z + uniform(-30, 30)};
    s.size = rng() % 16 == 0 ? simdtwin::Pick(rng, 50.0f) : uniform(0.1f, 12.0f);
    s.aspect = uniform(0.2f, 3.0f);
    s.angle = rng() % 3 == 0 ? 0.0f : uniform(-7.0f, 7.0f);
    s.offsetX = rng() % 2 == 0 ? 0.0f : uniform(-3, 3);
    s.offsetY = rng() % 2 == 0 ? 0.0f : uniform(-3, 3);
    s.colour = static_cast<std::uint32_t>(rng());
    s.colour2 = static_cast<std::uint32_t>(rng());
    s.flags = static_cast<std::uint32_t>(rng() % 64) | (rng() % 2 == 0 ? TW3DSprite::kFlat : 0u);
    s.columns = static_cast<std::uint8_t>(rng() % 9);
    TW3DBatch::Get().twoSided = static_cast<std::int32_t>(rng() % 2);
    const std::vector<Drawn> viaEntry = DrawWith(TW3DSprite::Draw);
    const std::vector<Drawn> other = DrawWith(simd ? TW3DSprite::DrawPlain : TW3DSprite::DrawSIMD);
    ASSERT_EQ(viaEntry.size(), other.size()) << "case " << n;
    for (std::size_t i = 0; i < other.size(); ++i) ASSERT_TRUE(Same(viaEntry[i], other[i])) << "case " << n;
    drawn += !viaEntry.empty();
    clipped += !viaEntry.empty() && viaEntry[0].vertices.size() > 4;
  }
  EXPECT_GT(drawn, 15000);
  EXPECT_GT(clipped, 2000);
}

TEST_F(SpriteTwin, SheetCellAndTheNearDistance) {
  TW3DCamera::SetLookAt({0, 0, 0}, {0, 0, 1});
  TW3DSprite& s = *sprite_;
  s.position = {0, 0, 20};
  s.flags = 5;  // frame 5 of a 4 x 4 sheet: column 1, row 1
  s.columns = 4;
  for (auto draw : {TW3DSprite::DrawPlain, TW3DSprite::DrawSIMD}) {
    const std::vector<Drawn> d = DrawWith(draw);
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].vertices.size(), 4u);
    EXPECT_EQ(d[0].vertices[0].u, 0.25f);
    EXPECT_EQ(d[0].vertices[0].v, 0.25f);
    EXPECT_EQ(d[0].vertices[2].u, 0.5f);
    EXPECT_EQ(d[0].vertices[2].v, 0.5f);
  }
  // A facing sprite whose centre lies exactly at the near distance is not drawn.
  s.position = {0, 0, TW3DCamera::Get().nearDistance};
  EXPECT_TRUE(DrawWith(TW3DSprite::DrawPlain).empty());
  EXPECT_TRUE(DrawWith(TW3DSprite::DrawSIMD).empty());
}

}  // namespace

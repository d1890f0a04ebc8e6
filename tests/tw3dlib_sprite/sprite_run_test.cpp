// Sprites drawn in a run against the same sprites drawn one by one: the
// triangles handed to the renderer (each corner's vertex by value), their
// order and the material current at their draw are the same, in fewer draws;
// a run's draw holds one material, and a sprite that another drawing follows
// is drawn before it. Random sprites (a fixed seed) of three materials and
// none, in view, across its edges, behind the eye and through the near
// plane, each way through the plain and the SSE quads.
#include "tw3dlib/sprite/sprite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/simd/simd_setup.h"

namespace {

using V = TW3DBatch::Vertex;

struct Triangle {
  V corners[3];
  const TW3DMaterial* material;
  bool operator==(const Triangle& o) const {
    return std::memcmp(corners, o.corners, sizeof corners) == 0 && material == o.material;
  }
};

struct Capture {
  std::vector<Triangle> triangles;
  std::vector<const TW3DMaterial*> draws;  // the material current at each draw
  int clipped = 0;                          // draws of one quad that clipping grew
};
Capture gCapture;

int Record(const void* vertices, std::uint16_t count, const std::uint16_t* indices, std::int32_t indexCount) {
  const V* v = static_cast<const V*>(vertices);
  const TW3DMaterial* material = TW3DRender::CurrentMaterial();
  gCapture.draws.push_back(material);
  gCapture.clipped += count > 4 && count < 64;
  for (std::int32_t i = 0; i + 2 < indexCount; i += 3) {
    Triangle t{{}, material};
    for (int k = 0; k < 3; ++k) {
      EXPECT_LT(indices[i + k], count);
      t.corners[k] = v[indices[i + k]];
    }
    gCapture.triangles.push_back(t);
  }
  return 0;
}

class SpriteRun : public ::testing::Test {
 protected:
  void SetUp() override {
    TW3DCamera::Init(640, 480);
    TW3DBatch::SetDrawHooks(Record, Record);
    for (TW3DMaterial*& m : materials_) m = TW3DMaterial::Create(0, nullptr);
  }
  void TearDown() override {
    TW3DUseSIMD = simd_;
    if (sprites_ != nullptr) TW3DSprite::FreeArray(sprites_);
    for (TW3DMaterial* m : materials_) TW3DMaterial::Free(m);
    TW3DBatch::SetDrawHooks(nullptr, nullptr);
    TW3DCamera::Close();
  }

  // `count` random sprites about the eye, their materials in runs of random
  // length (a quarter apply none); `near` puts most at the near plane.
  void MakeSprites(int count, std::uint32_t seed, bool nearPlane) {
    sprites_ = TW3DSprite::AllocArray(count, 1);
    ASSERT_NE(sprites_, nullptr);
    count_ = count;
    std::mt19937 rng(seed);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    TW3DCamera::SetLookAt({0, 5, -20}, {0, 0, 0});
    int material = 0;
    for (int i = 0; i < count; ++i) {
      TW3DSprite& s = sprites_[i];
      if (rng() % 4 == 0) material = static_cast<int>(rng() % 4);
      s.material = material < 3 ? materials_[material] : nullptr;
      if (material == 3) s.flags &= ~TW3DSprite::kApplyMaterial;
      s.position = nearPlane ? TW3DVector{uniform(-3, 3), uniform(2, 8), uniform(-19.5f, -17)}
                             : TW3DVector{uniform(-40, 40), uniform(-20, 30), uniform(-40, 40)};
      s.size = uniform(0.1f, nearPlane ? 4.0f : 12.0f);
      s.aspect = uniform(0.2f, 3.0f);
      s.angle = rng() % 3 == 0 ? 0.0f : uniform(-7.0f, 7.0f);
      s.offsetX = uniform(-1, 1);
      s.offsetY = uniform(-1, 1);
      s.colour = static_cast<std::uint32_t>(rng());
      s.colour2 = static_cast<std::uint32_t>(rng());
      s.flags |= static_cast<std::uint32_t>(rng() % 64) | (rng() % 3 == 0 ? TW3DSprite::kFlat : 0u);
    }
  }

  static const TW3DMaterial* Applied(const TW3DSprite& s) {
    return (s.flags & TW3DSprite::kApplyMaterial) != 0 ? s.material : nullptr;
  }

  Capture DrawOneByOne() {
    gCapture = {};
    for (int i = 0; i < count_; ++i) TW3DSprite::Draw(&sprites_[i]);
    return gCapture;
  }
  // In a run; every `breakEvery`-th sprite is followed by a flush, as when
  // another drawing comes between them.
  Capture DrawInRun(int breakEvery) {
    gCapture = {};
    TW3DSprite::BeginRun();
    for (int i = 0; i < count_; ++i) {
      TW3DSprite::DrawInRun(&sprites_[i]);
      if (breakEvery > 0 && i % breakEvery == 0) TW3DSprite::FlushRun();
    }
    TW3DSprite::EndRun();
    return gCapture;
  }

  TW3DMaterial* materials_[3] = {};
  TW3DSprite* sprites_ = nullptr;
  int count_ = 0;
  const std::int32_t simd_ = TW3DUseSIMD;
};

TEST_F(SpriteRun, ARunDrawsTheSameTrianglesUnderTheSameMaterialsInFewerDraws) {
  struct Case {
    const char* what;
    int count;
    bool nearPlane;
    int breakEvery;
  };
  const Case cases[] = {
      {"about the view", 3000, false, 0},
      {"through the near plane, clipped", 3000, true, 0},
      {"flushed between", 600, false, 7},
  };
  for (const Case& c : cases) {
    for (const std::int32_t simd : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.what << (simd != 0 ? ", SSE" : ", plain"));
      TW3DUseSIMD = simd;
      MakeSprites(c.count, 4242u + static_cast<std::uint32_t>(c.count), c.nearPlane);
      const Capture alone = DrawOneByOne();
      const Capture run = DrawInRun(c.breakEvery);
      ASSERT_GT(alone.triangles.size(), static_cast<std::size_t>(c.count) / 2);
      if (c.nearPlane) EXPECT_GT(alone.clipped, c.count / 10);
      ASSERT_EQ(run.triangles.size(), alone.triangles.size());
      for (std::size_t i = 0; i < alone.triangles.size(); ++i)
        ASSERT_TRUE(run.triangles[i] == alone.triangles[i]) << "triangle " << i;
      // Fewer draws: without flushes one a change of the material applied
      // (and one each time the batch runs short of room) at most.
      EXPECT_LT(run.draws.size(), alone.draws.size());
      std::size_t changes = 1;
      for (int i = 1; i < c.count; ++i) changes += Applied(sprites_[i]) != Applied(sprites_[i - 1]);
      if (c.breakEvery == 0) EXPECT_LE(run.draws.size(), changes + alone.triangles.size() / 1000);
      TW3DSprite::FreeArray(sprites_);
      sprites_ = nullptr;
    }
  }
}

}  // namespace

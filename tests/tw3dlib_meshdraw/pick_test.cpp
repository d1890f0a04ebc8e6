// The screen-point pick tests: a triangle is hit only as drawn (a
// single-sided one never from behind, a two-sided one from both sides), a
// triangle reaching off screen is tested through its clipped pieces with the
// depth of the same plane, and the nearest-hit scan keeps the nearest depth
// and counts every hit.
#include "meshdraw_fixture.h"
#include "tw3dlib/meshdraw/pick.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/texture/texture.h"

namespace meshdrawtest {
namespace {

class PickTest : public DrawTest {
 protected:
  // One triangle (camera space) tested at a pixel: hit, and the depth there.
  static std::pair<int, float> PickAt(std::uint8_t flags, const float corners[3][3], int x, int y) {
    OwnedPrimitive p(flags);
    for (int k = 0; k < 3; ++k) p.Add(corners[k][0], corners[k][1], corners[k][2]);
    p.Tri(0, 1, 2);
    TW3DDrawState& s = TW3DDrawState::Get();
    s.pickX = x, s.pickY = y;
    s.pickDepth = -1.0f;
    const int hit = TW3DPrimitive::PickTest(p.Get());
    return {hit, s.pickDepth};
  }
};

TEST_F(PickTest, OnlyWhatIsDrawnIsHitAndOffScreenCornersAreClippedAway) {
  // A triangle at depth 10 round the middle of the 64 x 64 screen, and the
  // same triangle wound the other way.
  const float one[3][3] = {{-5, -5, 10}, {5, -5, 10}, {0, 5, 10}};
  const float other[3][3] = {{-5, -5, 10}, {0, 5, 10}, {5, -5, 10}};
  const auto oneSided = std::make_pair(PickAt(0, one, 32, 32).first, PickAt(0, other, 32, 32).first);
  EXPECT_EQ(oneSided.first + oneSided.second, 1) << "a single-sided triangle is hit from its front only";
  EXPECT_EQ(PickAt(TW3DMaterial::kTwoSided, one, 32, 32).first, 1);
  EXPECT_EQ(PickAt(TW3DMaterial::kTwoSided, other, 32, 32).first, 1) << "two-sided: from both sides";
  const float depth = PickAt(TW3DMaterial::kTwoSided, one, 32, 32).second;
  EXPECT_GT(depth, 0.0f);
  // Reaching far off the left edge: the piece on screen is hit, at the same
  // plane's depth; a pixel outside every piece misses.
  const float wide[3][3] = {{-50, -5, 10}, {5, -5, 10}, {5, 5, 10}};
  const auto inside = PickAt(TW3DMaterial::kTwoSided, wide, 44, 40);
  EXPECT_EQ(inside.first, 1);
  EXPECT_NEAR(inside.second, depth, 1e-5f);
  EXPECT_EQ(PickAt(TW3DMaterial::kTwoSided, wide, 44, 8).first, 0);
}

// Two triangles whose screen images share an edge (the second lies twice
// as far, scaled by two): a point on that edge hits the first in list order,
// which the depth tells apart.
TEST_F(PickTest, APointOnASharedEdgeHitsTheFirstTriangleInListOrder) {
  const float nearTri[3][3] = {{-5, -5, 10}, {5, -5, 10}, {5, 5, 10}};
  const float farTri[3][3] = {{-10, -10, 20}, {10, 10, 20}, {-10, 10, 20}};
  const float nearDepth = PickAt(TW3DMaterial::kTwoSided, nearTri, 32, 32).second;
  const float farDepth = PickAt(TW3DMaterial::kTwoSided, farTri, 32, 32).second;
  ASSERT_GT(nearDepth, farDepth) << "the point lies on both triangles' edge";
  ASSERT_GT(farDepth, 0.0f);
  const float(*orders[2][2])[3] = {{nearTri, farTri}, {farTri, nearTri}};
  for (const auto& order : orders) {
    OwnedPrimitive p(TW3DMaterial::kTwoSided);
    for (const auto* tri : order)
      for (int k = 0; k < 3; ++k) p.Add(tri[k][0], tri[k][1], tri[k][2]);
    p.Tri(0, 1, 2);
    p.Tri(3, 4, 5);
    TW3DDrawState& s = TW3DDrawState::Get();
    s.pickX = 32, s.pickY = 32;
    s.pickDepth = -1.0f;
    EXPECT_EQ(TW3DPrimitive::PickTest(p.Get()), 1);
    EXPECT_FLOAT_EQ(s.pickDepth, order[0] == nearTri ? nearDepth : farDepth);
  }
}

TEST_F(PickTest, TheNearestScanCountsEveryHitAndKeepsTheNearestDepth) {
  // Three screen triangles over pixel (10, 10): rhw 0.2, 0.5, then 0.5 again.
  TLVertex v[9] = {};
  const float rhw[3] = {0.2f, 0.5f, 0.5f};
  for (int t = 0; t < 3; ++t) {
    v[3 * t + 0].x = 0, v[3 * t + 0].y = 0;
    v[3 * t + 1].x = 30, v[3 * t + 1].y = 0;
    v[3 * t + 2].x = 0, v[3 * t + 2].y = 30;
    for (int k = 0; k < 3; ++k) v[3 * t + k].rhw = rhw[t];
  }
  const std::uint16_t indices[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  TW3DDrawState& s = TW3DDrawState::Get();
  s.pickX = 10, s.pickY = 10;
  s.hitCount = 0;
  TW3DRender::PickNearest(v, indices, 9);
  EXPECT_EQ(s.hitCount, 3);
  EXPECT_FLOAT_EQ(s.nearestDepth, 0.5f) << "the largest rhw is the nearest";
  // A pixel beyond the triangles adds no hit.
  s.pickX = 40, s.pickY = 40;
  TW3DRender::PickNearest(v, indices, 9);
  EXPECT_EQ(s.hitCount, 3);
}

// The masked test counts a triangle only where its pack texture's mask is
// not zero (the texel under the point, perspective-correct); the lifted
// test raises each vertex by the offset stream first.
TEST_F(PickTest, TheMaskedTestSkipsClearTexelsAndTheLiftedTestRaisesTheVertices) {
  // Depth 10; u runs from 0 at x = -5 to 1 at x = 5.
  OwnedPrimitive p(TW3DMaterial::kTwoSided);
  p.Add(-5, -5, 10, 0, 0, 0, 0.0f, 0.0f);
  p.Add(5, -5, 10, 0, 0, 0, 1.0f, 0.0f);
  p.Add(5, 5, 10, 0, 0, 0, 1.0f, 1.0f);
  p.Tri(0, 1, 2);
  std::uint8_t mask[64 * 64] = {};
  for (int y = 0; y < 64; ++y)
    for (int x = 32; x < 64; ++x) mask[y * 64 + x] = 1;  // only the right half (u >= 0.5) is solid
  TW3DTexture texture{};
  texture.flags = TW3DTexture::kPack;
  texture.alphaMask = mask;
  p.p.material.texture = &texture;
  TW3DDrawState& s = TW3DDrawState::Get();
  struct Case {
    int x, y;
    int plain, masked;
  };
  const Case cases[] = {{44, 40, 1, 1}, {28, 40, 1, 0}};  // right of the middle, then left of it
  for (const Case& c : cases) {
    s.pickX = c.x, s.pickY = c.y;
    EXPECT_EQ(TW3DPrimitive::PickTest(p.Get()), c.plain) << c.x;
    EXPECT_EQ(TW3DPrimitive::PickTestMasked(p.Get()), c.masked) << c.x;
  }
  EXPECT_GT(s.pickU, 0.0f);
  EXPECT_LT(s.pickU, 0.5f);  // the texel looked at last lies in the clear half
  p.p.material.texture = nullptr;

  // Lifted far enough, the triangle leaves the point; the stream moves on
  // by one value a vertex.
  s.pickX = 44, s.pickY = 40;
  const float lift[3] = {30.0f, 30.0f, 30.0f};
  s.vertexOffsets = lift;
  EXPECT_EQ(TW3DPrimitive::PickTestLifted(p.Get()), 0);
  EXPECT_EQ(s.vertexOffsets, lift + 3);
  const float none[3] = {0.0f, 0.0f, 0.0f};
  s.vertexOffsets = none;
  EXPECT_EQ(TW3DPrimitive::PickTestLifted(p.Get()), 1);
  s.vertexOffsets = nullptr;
}

}  // namespace
}  // namespace meshdrawtest

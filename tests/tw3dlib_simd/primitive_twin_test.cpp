// The four SSE primitive drawers against their plain twins: random
// primitives (a fixed seed) rigid and skinned, lit and unlit, textured or
// not, displaced, with vertices in view, across every plane, behind the eye
// and exactly on a plane, and triangles naming missing vertices; and more
// kept triangles than the index list holds: the same batch (vertices,
// codes) and the same submitted triangles. Forced on, the twins run their
// 256-bit transform where the processor has AVX2; forced off, their 128-bit
// one.
#include <gtest/gtest.h>

#include <vector>

#include "tests/tw3dlib_meshdraw/meshdraw_fixture.h"
#include "tests/tw3dlib_simd/simd_twin.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_triangles.h"

namespace {

using V = TW3DBatch::Vertex;

struct Submitted {
  std::vector<V> vertices;
  std::vector<std::uint16_t> indices;
};
std::vector<Submitted> gSubmitted;
int Capture(V* v, std::uint32_t count, const std::uint16_t* i, std::uint32_t n) {
  gSubmitted.push_back({{v, v + count}, {i, i + n}});
  return 0;
}

struct Outcome {
  std::vector<Submitted> submitted;
  std::vector<V> vertices;
  std::vector<std::int32_t> codes;
  std::int32_t counter;
};

bool SameVertex(const V& p, const V& q) {
  return simdtwin::SameFloat(p.x, q.x) && simdtwin::SameFloat(p.y, q.y) && simdtwin::SameFloat(p.z, q.z) &&
         simdtwin::SameFloat(p.rhw, q.rhw) && simdtwin::SameFloat(p.u, q.u) && simdtwin::SameFloat(p.v, q.v) &&
         p.diffuse == q.diffuse && p.specular == q.specular;
}

std::string Differs(const Outcome& a, const Outcome& b) {
  if (a.counter != b.counter) return "primitive counter";
  if (a.codes != b.codes) return "codes";
  if (a.vertices.size() != b.vertices.size()) return "vertex count";
  for (std::size_t i = 0; i < a.vertices.size(); ++i)
    if (!SameVertex(a.vertices[i], b.vertices[i])) return "vertex " + std::to_string(i);
  if (a.submitted.size() != b.submitted.size()) return "submissions";
  for (std::size_t s = 0; s < a.submitted.size(); ++s) {
    if (a.submitted[s].indices != b.submitted[s].indices) return "submitted indices";
    if (a.submitted[s].vertices.size() != b.submitted[s].vertices.size()) return "submitted vertices";
  }
  return "";
}

alignas(16) unsigned char gNotATexture[64];

class PrimitiveTwin : public ::testing::Test {
 protected:
  void SetUp() override {
    TW3DCamera::Init(640, 480);
    TW3DDrawState::Reset();
    savedSwitch_ = TW3DRender::MaterialSwitch();
    TW3DRender::MaterialSwitch() = 0;
    TW3DRender::SubmitTriangles() = &Capture;
    TW3DMeshPart::Current() = &part_;
    path_.Apply();
  }
  void TearDown() override {
    TW3DRender::SubmitTriangles() = &TW3DRender::DrawScreenTriangles;
    TW3DRender::MaterialSwitch() = savedSwitch_;
    TW3DMeshPart::Current() = nullptr;
    TW3DDrawState::Reset();
    TW3DCamera::Close();
  }
  // One drawer's outcome from a batch whose stale contents are the same each time.
  Outcome Run(void (*draw)(TW3DPrimitive*), TW3DPrimitive* p, const float* offsets) {
    std::memset(TW3DBatch::Get().storage, 0x5A, 256 * sizeof(V));  // more than any primitive here uses
    TW3DDrawState& s = TW3DDrawState::Get();
    s.vertexOffsets = offsets;
    s.primitiveCounter = 0;
    gSubmitted.clear();
    draw(p);
    const TW3DBatch& b = TW3DBatch::Get();
    Outcome o{gSubmitted, {}, {}, s.primitiveCounter};
    o.vertices.assign(const_cast<TW3DBatch&>(b).Vertices(), const_cast<TW3DBatch&>(b).Vertices() + b.vertexCount);
    o.codes.assign(b.codes, b.codes + b.vertexCount);
    return o;
  }
  simdtwin::ForcedPath path_;
  TW3DPart part_{};
  int savedSwitch_ = 1;
};

TEST_F(PrimitiveTwin, RandomPrimitivesMatchThePlainDrawers) {
  using Draw = void (*)(TW3DPrimitive*);
  const Draw plain[4] = {TW3DPrimitive::Draw, TW3DPrimitive::DrawLit, TW3DPrimitive::DrawLitUnclipped,
                         TW3DPrimitive::DrawLitDisplaced};
  const Draw simd[4] = {TW3DPrimitive::DrawSIMD, TW3DPrimitive::DrawLitSIMD, TW3DPrimitive::DrawLitUnclippedSIMD,
                        TW3DPrimitive::DrawLitDisplacedSIMD};
  std::mt19937 rng(4242);
  std::vector<TW3DMatrix> bones(8);
  std::vector<float> offsets(3 * 256);
  int withTriangles = 0;
  for (int n = 0; n < 100000; ++n) {
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    TW3DCamera::SetLookAt({uniform(-5, 5), uniform(-5, 5), uniform(-30, -10)}, {0, 0, 0});
    TW3DDrawState& s = TW3DDrawState::Get();
    s.objectMatrix = &TW3DCamera::Get().cameraMatrix;
    s.ambient = static_cast<std::int32_t>(rng() % 256);
    s.objectLight = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
    s.objectSpecular = static_cast<std::uint32_t>(rng());
    TW3DRender::ObjectColour() = static_cast<std::uint32_t>(rng());
    // Skinned now and then: bones about the camera matrix.
    const bool skinned = rng() % 4 == 0;
    part_.flags = skinned ? 1u : 0u;
    for (TW3DMatrix& b : bones) {
      b = TW3DCamera::Get().cameraMatrix;
      for (int k = 9; k < 12; ++k) b.m[k] += uniform(-4, 4);
    }
    s.boneCursor = skinned ? bones.data() : nullptr;

    meshdrawtest::OwnedPrimitive prim(static_cast<std::uint8_t>(rng() % 2), static_cast<std::uint32_t>(rng()));
    if (rng() % 2 == 0) prim.p.material.texture = reinterpret_cast<TW3DTexture*>(gNotATexture);
    const int vertices = 1 + static_cast<int>(rng() % 70);
    for (int i = 0; i < vertices; ++i) {
      float x = uniform(-25, 25), y = uniform(-25, 25), z = uniform(-25, 25);
      if (rng() % 32 == 0) x = simdtwin::Pick(rng, 1e4f);
      prim.Add(x, y, z, uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), uniform(-2, 2), uniform(-2, 2));
    }
    const int triangles = static_cast<int>(rng() % 80);
    for (int t = 0; t < triangles; ++t)
      prim.Tri(static_cast<std::uint16_t>(rng() % (vertices + 2)), static_cast<std::uint16_t>(rng() % vertices),
               static_cast<std::uint16_t>(rng() % vertices));
    if (skinned)
      for (int left = vertices; left > 0;) {
        const auto count = static_cast<std::uint16_t>(1 + rng() % 20);
        prim.runs.push_back(TW3DSkinRun{count, static_cast<std::uint16_t>(rng() % bones.size())});
        left -= count;
      }
    for (float& o : offsets) o = uniform(-3, 3);
    const int which = static_cast<int>(rng() % 4);
    TW3DPrimitive* p = prim.Get();
    const Outcome a = Run(plain[which], p, offsets.data());
    const Outcome b = Run(simd[which], p, offsets.data());
    ASSERT_EQ(Differs(a, b), "") << "case " << n << ", drawer " << which;
    withTriangles += !a.submitted.empty();
  }
  EXPECT_GT(withTriangles, 30000);
}

// Vertices exactly on each clip plane, at the near distance, at the eye,
// behind it, with not-a-number, infinite, huge, tiny and negative-zero
// coordinates, and zero-area triangles (a repeated vertex, a line): every
// drawer gives its plain twin's batch with each vertex at every place of an
// eight-wide group and in the tails after one, rigid and in skin runs.
TEST_F(PrimitiveTwin, EdgeVerticesMatchThePlainDrawersAtEveryLane) {
  TW3DCamera::SetLookAt({0, 0, -20}, {0, 0, 0});
  const TW3DMatrix identity{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  TW3DDrawState& s = TW3DDrawState::Get();
  s.objectMatrix = &identity;
  s.ambient = 90;
  s.objectLight = {0.3f, -0.5f, 0.8f};
  std::vector<TW3DMatrix> bones(2, identity);
  bones[1].m[9] = 0.5f;
  const float n = TW3DCamera::Get().nearDistance, w = 10.0f;
  const float edges[][3] = {{w, 0, w},         {-w, 0, w},       {0, w, w},         {0, -w, w},       {w, w, w},
                            {0, 0, n},         {0, 0, 0},        {0, 0, -5},        {NAN, 1, w},      {1, 1, NAN},
                            {INFINITY, 0, w},  {0, -INFINITY, w}, {0, 0, INFINITY}, {-0.0f, -0.0f, w}, {1e30f, 0, w},
                            {1e-40f, 0, 1e-40f}, {1, 2, 3},      {-2, 1, 4},        {3, -1, 6},       {0.5f, 0.5f, w}};
  constexpr int kEdges = sizeof edges / sizeof edges[0];
  using Draw = void (*)(TW3DPrimitive*);
  const Draw plain[4] = {TW3DPrimitive::Draw, TW3DPrimitive::DrawLit, TW3DPrimitive::DrawLitUnclipped,
                         TW3DPrimitive::DrawLitDisplaced};
  const Draw simd[4] = {TW3DPrimitive::DrawSIMD, TW3DPrimitive::DrawLitSIMD, TW3DPrimitive::DrawLitUnclippedSIMD,
                        TW3DPrimitive::DrawLitDisplacedSIMD};
  std::vector<float> offsets(3 * 64, 0.25f);
  for (int shift = 0; shift < 8; ++shift)
    for (int count = 8; count <= kEdges + 3; count += 5)
      for (int skinned = 0; skinned < 2; ++skinned) {
        meshdrawtest::OwnedPrimitive prim;
        for (int i = 0; i < count; ++i) {
          const float* e = edges[(i + shift) % kEdges];
          prim.Add(e[0], e[1], e[2], 0.6f, -0.48f, 0.64f, 0.1f * static_cast<float>(i), 0.5f);
        }
        for (int i = 0; i + 2 < count; ++i) prim.Tri(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1),
                                                     static_cast<std::uint16_t>(i + 2));
        prim.Tri(0, 0, 0);
        prim.Tri(1, 2, 1);
        // Three points on one line (in view).
        prim.Add(1, 1, w), prim.Add(2, 2, w), prim.Add(3, 3, w);
        prim.Tri(static_cast<std::uint16_t>(count), static_cast<std::uint16_t>(count + 1),
                 static_cast<std::uint16_t>(count + 2));
        part_.flags = skinned != 0 ? 1u : 0u;
        s.boneCursor = skinned != 0 ? bones.data() : nullptr;
        prim.runs = {TW3DSkinRun{3, 0}, TW3DSkinRun{9, 1}, TW3DSkinRun{64, 0}};
        if (skinned == 0) prim.runs.clear();
        for (int which = 0; which < 4; ++which) {
          const Outcome a = Run(plain[which], prim.Get(), offsets.data());
          const Outcome b = Run(simd[which], prim.Get(), offsets.data());
          ASSERT_EQ(Differs(a, b), "") << "shift " << shift << ", count " << count << ", skinned " << skinned
                                       << ", drawer " << which;
        }
      }
}

// More kept triangles than the batch's index list holds: the list fills
// part-way through a group of four, and both drawers keep the same first
// triangles and drop the rest.
TEST_F(PrimitiveTwin, AFullIndexListDropsTheSameTriangles) {
  TW3DCamera::SetLookAt({0, 0, -20}, {0, 0, 0});
  TW3DDrawState::Get().objectMatrix = &TW3DCamera::Get().cameraMatrix;
  // Several mixes of kept and dropped triangles, so the list fills at every
  // place in a group.
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    meshdrawtest::OwnedPrimitive prim;
    for (int i = 0; i < 8; ++i)
      prim.Add(static_cast<float>(i % 4) - 1.5f, static_cast<float>(i / 4) - 0.5f, 0, 0, 0, -1, 0, 0);
    std::mt19937 rng(seed);
    for (int t = 0; t < 12001; ++t)
      prim.Tri(static_cast<std::uint16_t>(rng() % 8), static_cast<std::uint16_t>(rng() % 8),
               static_cast<std::uint16_t>(rng() % 8));
    const Outcome a = Run(TW3DPrimitive::Draw, prim.Get(), nullptr);
    const Outcome b = Run(TW3DPrimitive::DrawSIMD, prim.Get(), nullptr);
    ASSERT_EQ(a.submitted.size(), 1u);
    EXPECT_EQ(a.submitted[0].indices.size(), static_cast<std::size_t>(TW3DBatch::kMaxIndices / 3 * 3)) << seed;
    EXPECT_EQ(Differs(a, b), "") << seed;
  }
}

}  // namespace

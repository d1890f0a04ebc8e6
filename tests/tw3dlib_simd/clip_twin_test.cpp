// The batch clipper's SSE twin against the plain clipper: random triangles
// (a fixed seed) whose vertices are in the view, across its planes, exactly
// on a plane, behind the eye, degenerate, infinite or not a number, clipped
// both ways from the same batch, from the near plane and from any other; and
// the halfway colour blend of a cut.
#include <gtest/gtest.h>

#include <vector>

#include "tests/tw3dlib_simd/simd_twin.h"
#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"

namespace {

using V = TW3DBatch::Vertex;

struct Outcome {
  std::vector<V> vertices;
  std::vector<std::int32_t> codes;
  std::vector<std::uint16_t> indices;
};

Outcome Take() {
  TW3DBatch& b = TW3DBatch::Get();
  Outcome o;
  o.vertices.assign(b.Vertices(), b.Vertices() + b.vertexCount);
  o.codes.assign(b.codes, b.codes + b.vertexCount);
  o.indices.assign(b.indices, b.indices + b.indexCount);
  return o;
}

std::string Differs(const Outcome& a, const Outcome& b) {
  if (a.vertices.size() != b.vertices.size()) return "vertex count";
  if (a.indices != b.indices) return "indices";
  for (std::size_t i = 0; i < a.vertices.size(); ++i) {
    const V &p = a.vertices[i], &q = b.vertices[i];
    if (a.codes[i] != b.codes[i]) return "code of vertex " + std::to_string(i);
    if (!simdtwin::SameFloat(p.x, q.x) || !simdtwin::SameFloat(p.y, q.y) || !simdtwin::SameFloat(p.z, q.z) ||
        !simdtwin::SameFloat(p.rhw, q.rhw) || !simdtwin::SameFloat(p.u, q.u) || !simdtwin::SameFloat(p.v, q.v))
      return "position or texture of vertex " + std::to_string(i);
    if (p.diffuse != q.diffuse || p.specular != q.specular) return "colour of vertex " + std::to_string(i);
  }
  return "";
}

// A vertex at camera-space x, y, w as the pipeline leaves it: its code, and
// projected when the code is 0.
V Place(float x, float y, float w, std::int32_t* code) {
  V v{x, y, 0.0f, w, 0, 0, 0, 0};
  *code = TW3DBatch::ClassifyCamera(x, y, w);
  if (*code == 0) TW3DBatch::ProjectInPlace(v);
  return v;
}

class ClipTwin : public ::testing::Test {
 protected:
  void SetUp() override {
    TW3DCamera::Init(640, 480);
    TW3DCamera::SetLookAt({0, 0, 0}, {0, 0, 1});
    path_.Apply();
  }
  void TearDown() override { TW3DCamera::Close(); }
  simdtwin::ForcedPath path_;
};

struct Input {
  V v[3];
  std::int32_t code[3];
  std::int32_t twoSided;
};

Input RandomTriangle(std::mt19937& rng) {
  Input in{};
  const float near = TW3DCamera::Get().nearDistance;
  for (int i = 0; i < 3; ++i) {
    float w = std::abs(simdtwin::Pick(rng, 60.0f));
    if (rng() % 8 == 0) w = -w;  // behind the eye
    float x = simdtwin::Pick(rng, 1.6f) * (std::isfinite(w) ? w : 1.0f);
    float y = simdtwin::Pick(rng, 1.6f) * (std::isfinite(w) ? w : 1.0f);
    switch (rng() % 10) {  // exactly on a plane
      case 0: x = w; break;
      case 1: x = -w; break;
      case 2: y = w; break;
      case 3: y = -w; break;
      case 4: w = near; break;
      default: break;
    }
    in.v[i] = Place(x, y, w, &in.code[i]);
    in.v[i].diffuse = static_cast<std::uint32_t>(rng());
    in.v[i].specular = static_cast<std::uint32_t>(rng());
    in.v[i].u = simdtwin::Pick(rng, 4.0f);
    in.v[i].v = simdtwin::Pick(rng, 4.0f);
  }
  if (rng() % 16 == 0) {  // zero area: two vertices the same
    in.v[2] = in.v[0];
    in.code[2] = in.code[0];
  }
  in.twoSided = rng() % 4 == 0 ? 1 : 0;
  return in;
}

void Load(const Input& in, std::uint16_t count) {
  TW3DBatch& b = TW3DBatch::Get();
  TW3DBatch::Begin(count);
  b.twoSided = in.twoSided;
  for (int i = 0; i < 3; ++i) {
    b.Vertices()[i] = in.v[i];
    b.codes[i] = in.code[i];
  }
}

TEST_F(ClipTwin, RandomTrianglesAndEdgesMatchThePlainClipper) {
  std::mt19937 rng(1234567);
  const bool simd = simdtwin::Forced();
  const std::int32_t planes[] = {1, 2, 4, 8, 16, 32};
  int cut = 0, emitted = 0;
  for (int n = 0; n < 100000; ++n) {
    const Input in = RandomTriangle(rng);
    // The entry point takes the forced path; the other body is called directly.
    Load(in, 3);
    TW3DBatch::ClipTriangle(0, 1, 2, TW3DBatch::kNear);
    const Outcome viaEntry = Take();
    Load(in, 3);
    if (simd)
      TW3DBatch::ClipTrianglePlain(0, 1, 2, TW3DBatch::kNear);
    else
      TW3DBatch::ClipTriangleSIMD(0, 1, 2, TW3DBatch::kNear);
    const Outcome other = Take();
    const std::string d = Differs(viaEntry, other);
    ASSERT_EQ(d, "") << "triangle case " << n;
    cut += viaEntry.vertices.size() > 3;
    emitted += !viaEntry.indices.empty();

    // One edge against any plane (the lowest one names no plane: a copy at t 0).
    const std::int32_t plane = planes[rng() % 6];
    Load(in, 4);
    TW3DBatch::ClipEdge(plane, 0, 1, 3);
    const Outcome edgeEntry = Take();
    Load(in, 4);
    if (simd)
      TW3DBatch::ClipEdgePlain(plane, 0, 1, 3);
    else
      TW3DBatch::ClipEdgeSIMD(plane, 0, 1, 3);
    ASSERT_EQ(Differs(edgeEntry, Take()), "") << "edge case " << n << " plane " << plane;

    // The triangle from that plane down, so that a vertex behind the eye
    // reaches the side planes' cuts.
    Load(in, 3);
    TW3DBatch::ClipTriangle(0, 1, 2, plane);
    const Outcome lowerEntry = Take();
    Load(in, 3);
    if (simd)
      TW3DBatch::ClipTrianglePlain(0, 1, 2, plane);
    else
      TW3DBatch::ClipTriangleSIMD(0, 1, 2, plane);
    ASSERT_EQ(Differs(lowerEntry, Take()), "") << "triangle case " << n << " from plane " << plane;
  }
  // The generator reaches the cuts and the emits, not only the drops.
  EXPECT_GT(cut, 10000);
  EXPECT_GT(emitted, 10000);
}

TEST_F(ClipTwin, HalfwayCutRoundsTheWeightAndTruncatesTheBlend) {
  // Inside at depth 7 (projected, rhw exactly 0.5), outside at depth 0: the
  // near plane (3.5) lies halfway, t 0.5, weight 128.
  struct Case {
    std::uint32_t inside, outside, blended;
  };
  const Case cases[] = {{0x00000000u, 0xFFFFFFFFu, 0x7F7F7F7Fu}, {0xFFFFFFFFu, 0x00000000u, 0x7E7E7E7Eu}};
  for (const Case& c : cases) {
    Input in{};
    in.v[0] = Place(0, 0, 7.0f, &in.code[0]);
    in.v[1] = Place(0, 0, 0.0f, &in.code[1]);
    in.v[0].diffuse = in.v[0].specular = c.inside;
    in.v[1].diffuse = in.v[1].specular = c.outside;
    Load(in, 4);
    TW3DBatch::ClipEdge(TW3DBatch::kNear, 0, 1, 3);
    const V& n = TW3DBatch::Get().Vertices()[3];
    EXPECT_EQ(n.diffuse, c.blended);
    EXPECT_EQ(n.specular, c.blended);
    EXPECT_EQ(n.rhw, 1.0f);  // projected at the near plane
  }
}

}  // namespace

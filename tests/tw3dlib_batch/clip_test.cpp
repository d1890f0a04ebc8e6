// The shared batch: clip codes and projection, triangle clipping against the
// near plane and the screen edges (a table of cases), edge interpolation of
// positions, texture coordinates and colours in both strides, the back-face
// test, the clip-plane variants, cut lines and the capacity checks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/debug_capture.h"
#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/render_states.h"

namespace {

using V = TW3DBatch::Vertex;

struct Drawn {
  int calls = 0;
  int vertexCount = 0;
  std::vector<std::uint16_t> indices;
  std::vector<V> vertices;
};
Drawn gDrawn;

int CaptureDraw(const void* vertices, std::uint16_t vertexCount, const std::uint16_t* indices, std::int32_t count) {
  ++gDrawn.calls;
  gDrawn.vertexCount = vertexCount;
  gDrawn.indices.assign(indices, indices + count);
  const V* v = static_cast<const V*>(vertices);
  gDrawn.vertices.assign(v, v + vertexCount);
  return 0;
}

// The camera at the origin looking along +z, so world x, y, z are view
// right, up and depth; 640 x 480.
class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    TW3DCamera::Init(640, 480);
    TW3DCamera::SetLookAt({0, 0, 0}, {0, 0, 1});
    TW3DBatch::Get().twoSided = 0;
    TW3DBatch::SetDrawHooks(CaptureDraw, CaptureDraw);
    TW3DCutLines::Clear();
    gDrawn = {};
  }
  void TearDown() override {
    TW3DBatch::SetDrawHooks(nullptr, nullptr);
    TW3DCamera::Close();
  }
  // World points (in units of depth: x and y given as fractions of the view
  // half-extent at that depth), loaded as batch vertices 0..n-1.
  static void Load(const std::vector<TW3DVector>& fractions, std::vector<std::uint32_t> colours = {}) {
    const TW3DCamera& cam = TW3DCamera::Get();
    std::vector<TW3DVector> points;
    for (const TW3DVector& f : fractions) points.push_back({f.x * f.z / cam.scaleX, f.y * f.z / cam.scaleY, f.z});
    TW3DBatch& b = TW3DBatch::Get();
    TW3DBatch::Begin(static_cast<std::uint16_t>(points.size()));
    TW3DBatch::TransformAndClassify(b.Vertices(), b.codes, points.data(), static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
      b.Vertices()[i].diffuse = i < colours.size() ? colours[i] : 0xFFFFFFFFu;
      b.Vertices()[i].specular = 0;
      b.Vertices()[i].u = static_cast<float>(i);
      b.Vertices()[i].v = 0.0f;
    }
  }
  static float Cross(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    const V* v = TW3DBatch::Get().Vertices();
    return (v[c].y - v[a].y) * (v[b].x - v[a].x) - (v[b].y - v[a].y) * (v[c].x - v[a].x);
  }
  // Every emitted vertex is projected, on screen and every triangle clockwise.
  static void ExpectDrawable() {
    const TW3DBatch& b = TW3DBatch::Get();
    ASSERT_EQ(b.indexCount % 3, 0);
    for (int i = 0; i < b.indexCount; ++i) {
      const std::uint16_t k = b.indices[i];
      ASSERT_LT(k, b.vertexCount);
      EXPECT_EQ(b.codes[k] & TW3DBatch::kViewBits, 0) << k;
      const V& v = TW3DBatch::Get().Vertices()[k];
      EXPECT_GE(v.x, 0.0f);
      EXPECT_LE(v.x, 639.0f);
      EXPECT_GE(v.y, 0.0f);
      EXPECT_LE(v.y, 479.0f);
      EXPECT_GE(v.z, 0.0f);
      EXPECT_LT(v.z, 1.0f);
    }
    if (b.twoSided == 0) {
      for (int i = 0; i < b.indexCount; i += 3)
        EXPECT_GT(Cross(b.indices[i], b.indices[i + 1], b.indices[i + 2]), 0.0f);
    }
  }
};

TEST_F(Batch, CodesAndProjectionOfSingleVertices) {
  struct Case {
    TW3DVector fraction;
    std::int32_t code;
  };
  const Case cases[] = {
      {{0, 0, 3.5f}, 0},     {{0, 0, 3.4999f}, 32},   {{1, 0, 10}, 0},      {{1.01f, 0, 10}, 16},
      {{-1.01f, 0, 10}, 8},  {{0, 1.01f, 10}, 4},     {{0, -1.01f, 10}, 2}, {{2, 2, 1}, 32 | 16 | 4},
      {{-2, -2, 10}, 8 | 2}, {{0.5f, -0.5f, 100}, 0},
  };
  for (const Case& c : cases) {
    Load({c.fraction});
    EXPECT_EQ(TW3DBatch::Get().codes[0], c.code) << c.fraction.x << "," << c.fraction.y << "," << c.fraction.z;
  }
  // Exactly at the near distance: z 0 and rhw 1, at the screen centre.
  Load({{0, 0, 3.5f}});
  const V& v = TW3DBatch::Get().Vertices()[0];
  EXPECT_EQ(v.z, 0.0f);
  EXPECT_EQ(v.rhw, 1.0f);
  EXPECT_EQ(v.x, 320.0f);
  EXPECT_EQ(v.y, 240.0f);
  // x exactly on the right edge is inside and clamps to the last pixel.
  Load({{1, -1, 10}});
  EXPECT_EQ(TW3DBatch::Get().Vertices()[0].x, 639.0f);
  EXPECT_EQ(TW3DBatch::Get().Vertices()[0].y, 479.0f);
  EXPECT_NEAR(TW3DBatch::Get().Vertices()[0].rhw, 0.35f, 1e-6f);
  // ProjectPoints neither clamps nor classifies; rhw is 1 / w.
  const TW3DCamera& cam = TW3DCamera::Get();
  const TW3DVector p{2.0f * 10 / cam.scaleX, 0, 10};
  V out{};
  TW3DBatch::ProjectPoints(&out, &p, 1);
  EXPECT_NEAR(out.x, 960.0f, 1e-3f);
  EXPECT_NEAR(out.rhw, 0.1f, 1e-7f);
}

TEST_F(Batch, TrianglesAgainstTheNearPlaneAndTheScreenEdges) {
  struct Case {
    const char* name;
    std::vector<TW3DVector> fractions;
    int twoSided;
    int triangles;    // emitted; -1: some, the count depending on the planes cut
    int newVertices;  // appended by clipping
  };
  const Case cases[] = {
      {"inside, clockwise on screen", {{-0.5f, 0.5f, 10}, {0.5f, 0.5f, 10}, {0, -0.5f, 10}}, 0, 1, 0},
      {"inside, counter-clockwise", {{-0.5f, 0.5f, 10}, {0, -0.5f, 10}, {0.5f, 0.5f, 10}}, 0, 0, 0},
      {"inside, counter-clockwise, two-sided", {{-0.5f, 0.5f, 10}, {0, -0.5f, 10}, {0.5f, 0.5f, 10}}, 1, 1, 0},
      {"degenerate", {{-0.5f, 0, 10}, {0, 0, 10}, {0.5f, 0, 10}}, 0, 0, 0},
      {"one behind the near plane", {{-0.5f, 0.5f, 10}, {0.5f, 0.5f, 10}, {0, -0.1f, 2}}, 0, 2, 2},
      {"two behind the near plane", {{-0.5f, 0.5f, 2}, {0.5f, 0.5f, 2}, {0, -0.5f, 10}}, 0, 1, 2},
      {"one off the right edge", {{-0.5f, 0.5f, 10}, {3, 0.5f, 10}, {0, -0.5f, 10}}, 0, 2, 2},
      {"two off the left edge", {{-3, 0.5f, 10}, {0.5f, 0.5f, 10}, {-3, -0.5f, 10}}, 0, 1, 2},
      {"one off the top, one off the bottom", {{-0.5f, 3, 10}, {0.5f, 0.5f, 10}, {0, -3, 10}}, 0, 4, 6},
      {"all right of the screen", {{2, 0.5f, 10}, {3, 0.5f, 10}, {2, -0.5f, 10}}, 0, 0, 0},
      {"all right, one also behind", {{2, 0.5f, 10}, {3, 0.5f, 1}, {2, -0.5f, 10}}, 0, 0, 0},
      {"right, above and left without a common bit, past a corner",
       {{1.5f, 0.9f, 10}, {2, 2, 10}, {0.9f, 1.5f, 10}},
       0,
       0,
       2},
      {"right, left and above around the screen", {{3, -0.5f, 10}, {-3, -0.5f, 10}, {0, 3, 10}}, 1, -1, 0},
      {"covering the whole screen", {{-9, 9, 10}, {9, 9, 10}, {0, -9, 10}}, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.fractions);
    TW3DBatch& b = TW3DBatch::Get();
    b.twoSided = c.twoSided;
    TW3DBatch::AddTriangle(0, 1, 2);
    ExpectDrawable();
    if (c.triangles < 0) {
      EXPECT_GT(b.indexCount, 0);
      continue;
    }
    EXPECT_EQ(b.indexCount, 3 * c.triangles);
    EXPECT_EQ(b.vertexCount, 3 + c.newVertices);
  }
}

TEST_F(Batch, ClippedAreaMatchesTheScreenPart) {
  // A triangle twice the screen's size, centred: what survives covers the
  // whole screen exactly.
  Load({{-3, 3, 10}, {3, 3, 10}, {3, -3, 10}});
  TW3DBatch::AddTriangle(0, 1, 2);
  const TW3DBatch& b = TW3DBatch::Get();
  float area = 0.0f;
  for (int i = 0; i < b.indexCount; i += 3) area += 0.5f * Cross(b.indices[i], b.indices[i + 1], b.indices[i + 2]);
  // Upper-right half of the screen (clamped to the last pixel): 639 x 479 / 2.
  // A corner clamped onto the last pixel and later turned back into camera
  // space for a further cut moves that cut by a fraction of a pixel.
  EXPECT_NEAR(area, 639.0f * 479.0f / 2.0f, 100.0f);
  ExpectDrawable();
}

TEST_F(Batch, EdgesInterpolatePositionUvAndColourInBothStrides) {
  // Inside at w = near + 1 (projected), outside at w = near - 1: t = 0.5.
  Load({{0.2f, 0.4f, 4.5f}, {0.6f, -0.4f, 2.5f}}, {0x00000000u, 0xFFFFFFFFu});
  TW3DBatch& b = TW3DBatch::Get();
  b.Vertices()[0].specular = 0x00FF00FFu;
  b.Vertices()[1].specular = 0xFF00FF00u;
  b.Vertices()[1].v = 1.0f;
  ASSERT_EQ(b.codes[0], 0);
  ASSERT_EQ(b.codes[1] & TW3DBatch::kNear, TW3DBatch::kNear);
  TW3DBatch::ClipEdge(TW3DBatch::kNear, 0, 1, 2);
  const V& n = b.Vertices()[2];
  EXPECT_EQ(b.codes[2], 0);
  EXPECT_NEAR(n.rhw, 1.0f, 1e-6f);  // on the near plane
  EXPECT_NEAR(n.z, 0.0f, 1e-6f);
  EXPECT_NEAR(n.u, 0.5f, 1e-6f);
  EXPECT_NEAR(n.v, 0.5f, 1e-6f);
  EXPECT_EQ(n.diffuse, 0x7F7F7F7Fu);   // 255 x 128 >> 8: never quite the far end
  EXPECT_EQ(n.specular, 0x7F7E7F7Eu);  // 255 from the inside end: 255 x 127 >> 8
  // The midpoint of the camera-space positions, projected.
  const TW3DCamera& cam = TW3DCamera::Get();
  const float x = (0.2f * 4.5f + 0.6f * 2.5f) / 2, y = (0.4f * 4.5f - 0.4f * 2.5f) / 2;
  EXPECT_NEAR(n.x, (x / 3.5f + 1.0f) * cam.halfWidth, 2e-3f);
  EXPECT_NEAR(n.y, cam.halfHeight - cam.halfHeight * y / 3.5f, 2e-3f);

  // The same edge at the 40-byte stride: colours in floating point, ties to even.
  TW3DBatch::Vertex2* w = b.Vertices2();
  w[0] = {b.Vertices()[0].x, b.Vertices()[0].y, b.Vertices()[0].z, b.Vertices()[0].rhw, 0, 0x00FF00FFu, 0, 0, 0, 2};
  w[1] = {b.Vertices()[1].x, b.Vertices()[1].y, 0, b.Vertices()[1].rhw, 0xFFFFFFFFu, 0xFF00FF00u, 1, 1, 4, 6};
  TW3DBatch::ClipEdge2UV(TW3DBatch::kNear, 0, 1, 2);
  EXPECT_EQ(w[2].diffuse, 0x80808080u);
  EXPECT_EQ(w[2].specular, 0x80808080u);
  EXPECT_NEAR(w[2].u2, 2.0f, 1e-6f);
  EXPECT_NEAR(w[2].v2, 4.0f, 1e-6f);
  EXPECT_NEAR(w[2].rhw, 1.0f, 1e-6f);

  // A crossing that is itself outside a later plane keeps camera space and that code.
  Load({{0.5f, 0, 4.5f}, {3, 0, 2.5f}});
  TW3DBatch::ClipEdge(TW3DBatch::kNear, 0, 1, 2);
  EXPECT_EQ(b.codes[2], TW3DBatch::kRight);
  EXPECT_NEAR(b.Vertices()[2].rhw, 3.5f, 1e-5f);

  // The 40-byte clipper runs whole triangles too.
  TW3DBatch::Begin(3);
  const TW3DBatch::Vertex2 tri[3] = {{-1, 2, 0, 10, 0xFFFFFFFFu, 0, 0, 0, 0, 0},
                                     {1, 2, 0, 10, 0xFFFFFFFFu, 0, 1, 0, 1, 0},
                                     {0, -1, 0, 2, 0xFFFFFFFFu, 0, 0, 1, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    w[i] = tri[i];
    b.codes[i] = TW3DBatch::ClassifyCamera(tri[i].x, tri[i].y, tri[i].rhw);
  }
  b.twoSided = 1;
  TW3DBatch::ClipTriangle2UV(0, 1, 2, TW3DBatch::kNear);
  EXPECT_GT(b.indexCount, 0);
  for (int i = 0; i < b.indexCount; ++i) EXPECT_EQ(b.codes[b.indices[i]], 0);
  EXPECT_EQ(TW3DBatch::Draw2UV(), 0);
  EXPECT_EQ(gDrawn.calls, 1);
}

// The world clip plane y = 0; vertices above it are cut away.
class BatchAtPlane : public Batch {
 protected:
  void SetUp() override {
    Batch::SetUp();
    const float plane[4] = {0, -1, 0, 0};
    TW3DCamera::SetClipPlane(plane);
  }
  static void Mark() {
    TW3DBatch& b = TW3DBatch::Get();
    const TW3DCamera& cam = TW3DCamera::Get();
    for (int i = 0; i < b.vertexCount; ++i) {
      const V& v = b.Vertices()[i];
      const float y = (b.codes[i] & TW3DBatch::kViewBits) == 0 ? cam.halfHeight - v.y : v.y;
      if (y > 0.0f) b.codes[i] |= TW3DBatch::kCutAway;
    }
  }
  // World y of a batch vertex.
  static float WorldY(int i) {
    const TW3DBatch& b = TW3DBatch::Get();
    const TW3DCamera& cam = TW3DCamera::Get();
    V v = TW3DBatch::Get().Vertices()[i];
    if ((b.codes[i] & TW3DBatch::kViewBits) == 0) {
      const float w = cam.nearDistance / v.rhw;
      return (cam.halfHeight - v.y) * cam.invHalfHeight * w / cam.scaleY;
    }
    return v.y / cam.scaleY;
  }
};

TEST_F(BatchAtPlane, CutsAtTheWorldPlaneThenClipsTheRest) {
  struct Case {
    const char* name;
    std::vector<TW3DVector> fractions;
    int triangles;
  };
  const Case cases[] = {
      {"none cut", {{-0.5f, -0.1f, 10}, {0.5f, -0.1f, 10}, {0, -0.5f, 10}}, 1},
      {"all cut", {{-0.5f, 0.5f, 10}, {0.5f, 0.5f, 10}, {0, 0.1f, 10}}, 0},
      {"one cut", {{-0.5f, 0.5f, 10}, {0.5f, -0.5f, 10}, {-0.5f, -0.5f, 10}}, 2},
      {"two cut", {{-0.5f, 0.5f, 10}, {0.5f, 0.5f, 10}, {0, -0.5f, 10}}, 1},
      {"two cut, the crossing behind the near plane", {{-0.5f, 0.5f, 10}, {0.5f, 0.5f, 10}, {0, -0.5f, 3}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.fractions);
    Mark();
    TW3DCutLines::Clear();
    TW3DBatch::ClipTriangleAtPlaneOutlined(0, 1, 2);
    TW3DBatch& b = TW3DBatch::Get();
    EXPECT_EQ(b.indexCount, 3 * c.triangles);
    ExpectDrawable();
    for (int i = 0; i < b.indexCount; ++i) EXPECT_LE(WorldY(b.indices[i]), 1e-3f);
    const bool cut = b.vertexCount > 3;
    EXPECT_EQ(TW3DCutLines::Get().count, cut ? 1 : 0);
    if (cut) {
      // The plane crossings themselves, in camera space, lie at world y = 0.
      EXPECT_NEAR(WorldY(3), 0.0f, 1e-4f);
      EXPECT_NEAR(WorldY(4), 0.0f, 1e-4f);
      const V* seg = TW3DCutLines::Get().segments[0];
      EXPECT_NEAR(seg[0].y, 0.0f, 1e-4f);
      EXPECT_NEAR(seg[1].y, 0.0f, 1e-4f);
      EXPECT_GT(seg[0].rhw, 3.0f);  // w, not a reciprocal
    }
  }
  // The plain variant records nothing.
  Load({{-0.5f, 0.5f, 10}, {0.5f, -0.5f, 10}, {-0.5f, -0.5f, 10}});
  Mark();
  TW3DCutLines::Clear();
  TW3DRender::ClipTriangleUserPlane(0, 1, 2);
  EXPECT_EQ(TW3DBatch::Get().indexCount, 6);
  EXPECT_EQ(TW3DCutLines::Get().count, 0);
  // Crossings blend colours in floating point, ties to even: halfway is 128.
  Load({{0, -0.5f, 2}, {0, 0.5f, 2}}, {0x00000000u, 0xFFFFFFFFu});
  TW3DBatch::ClipEdgeAtPlane(0, 1, 2);
  EXPECT_EQ(TW3DBatch::Get().Vertices()[2].diffuse, 0x80808080u);
  EXPECT_EQ(TW3DBatch::Get().codes[2], TW3DBatch::kNear);  // classified against all five planes
  EXPECT_NEAR(WorldY(2), 0.0f, 1e-6f);
}

TEST_F(Batch, CutLinesBandAndOverflow) {
  // Two passes of one segment each: one quad, in the object colour at 3/4.
  const TW3DCamera& cam = TW3DCamera::Get();
  const auto at = [&](float fx, float fy, float w) {
    V v{};
    v.x = fx * cam.scaleX * w / cam.scaleX;
    v.y = fy * w;
    v.rhw = w;
    v.specular = 0x11223344u;
    return v;
  };
  TW3DCutLines::Add(at(-0.5f, 0, 10), at(0.5f, 0, 10));
  TW3DCutLines::Add(at(-0.5f, -0.5f, 10), at(0.5f, -0.5f, 10));
  TW3DRender::ObjectColour() = 0x80FF8040u;
  TW3DCutLines::DrawBand();
  ASSERT_EQ(gDrawn.calls, 1);
  EXPECT_EQ(gDrawn.indices, (std::vector<std::uint16_t>{0, 1, 2, 3, 1, 2}));
  EXPECT_EQ(gDrawn.vertices[0].diffuse, 0x80BF6030u);
  EXPECT_EQ(gDrawn.vertices[3].specular, 0x11223344u);
  EXPECT_EQ(TW3DCutLines::Get().count, 2);  // the mesh pass empties it

  // A band partly behind the near plane is clipped, not skipped.
  TW3DCutLines::Clear();
  TW3DCutLines::Add(at(-0.5f, 0, 10), at(0.5f, 0, 2));
  TW3DCutLines::Add(at(-0.5f, -0.5f, 10), at(0.5f, -0.5f, 2));
  TW3DCutLines::DrawBand();
  EXPECT_EQ(gDrawn.calls, 2);
  EXPECT_GT(gDrawn.vertexCount, 4);

  // 1001 segments fit; the 1002nd overflows and the band draws nothing.
  TW3DCutLines::Clear();
  for (int i = 0; i < 1001; ++i) TW3DCutLines::Add(at(0, 0, 10), at(0.1f, 0, 10));
  EXPECT_EQ(TW3DCutLines::Get().count, 1001);
  EXPECT_EQ(TW3DCutLines::Get().overflow, 0);
  TW3DCutLines::Add(at(0, 0, 10), at(0.1f, 0, 10));
  EXPECT_EQ(TW3DCutLines::Get().count, 1001);
  EXPECT_EQ(TW3DCutLines::Get().overflow, 1);
  TW3DRender::DrawCutLineBand();
  EXPECT_EQ(gDrawn.calls, 2);
  EXPECT_EQ(TW3DCutLines::Get().count, 0);
  EXPECT_EQ(TW3DCutLines::Get().overflow, 0);
}

TEST_F(Batch, AFullBatchDropsTrianglesInsteadOfWritingPastIt) {
  testsupport::DebugCapture capture;
  TW3DBatch& b = TW3DBatch::Get();
  // A triangle that needs clipping at the last vertex slots.
  Load({{-0.5f, 0.5f, 10}, {3, 0.5f, 10}, {0, -0.5f, 10}});
  b.Vertices()[4094] = b.Vertices()[0], b.codes[4094] = b.codes[0];
  b.Vertices()[4095] = b.Vertices()[1], b.codes[4095] = b.codes[1];
  b.Vertices()[4093] = b.Vertices()[2], b.codes[4093] = b.codes[2];
  b.vertexCount = 4096;
  TW3DBatch::AddTriangle(4094, 4095, 4093);
  EXPECT_EQ(b.indexCount, 0);
  EXPECT_EQ(b.vertexCount, 4096);
  // An index past the batch.
  TW3DBatch::ClipTriangle(0, 5000, 2, TW3DBatch::kNear);
  EXPECT_EQ(b.indexCount, 0);
  // A full index list.
  Load({{-0.5f, 0.5f, 10}, {0.5f, 0.5f, 10}, {0, -0.5f, 10}});
  b.indexCount = TW3DBatch::kMaxIndices - 2;
  TW3DBatch::AddTriangle(0, 1, 2);
  EXPECT_EQ(b.indexCount, TW3DBatch::kMaxIndices - 2);
  EXPECT_EQ(capture.Text(), "TW3DBatch: batch full, triangles dropped.\nTW3DBatch: batch full, triangles dropped.\n");
  // The 40-byte stride has its own, smaller limit.
  TW3DBatch::Begin(TW3DBatch::kMaxVertices2);
  TW3DBatch::ClipTriangle2UV(0, 1, TW3DBatch::kMaxVertices2, TW3DBatch::kNear);
  EXPECT_EQ(b.indexCount, 0);
}

}  // namespace

// Shared set-up of the mesh-drawing tests: the renderer started on the GL
// device (64 x 64), the draw state reset, a rigid current part, the object
// matrix the identity (so vertices are given in camera space), a counting
// submission hook that still draws, and primitives built in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/tw3dlib_core/core_fixture.h"
#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_part.h"
#include "tw3dlib/meshdraw/draw_state.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_triangles.h"

namespace meshdrawtest {

using coretest::d3d::TLVertex;

// Twelve values: nine of rotation, then the translation in m[9] to m[11], so a test lowers an
// object by writing m[10].
inline const TW3DMatrix kIdentity{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};

// A primitive whose arrays live in the record.
struct OwnedPrimitive {
  std::vector<TW3DVertex> vertices;
  std::vector<TW3DTriangle> triangles;
  std::vector<TW3DSkinRun> runs;
  std::vector<TW3DBlendPair> pairs;
  TW3DPrimitive p{};

  explicit OwnedPrimitive(std::uint8_t materialFlags = 0, std::uint32_t colour = 0xFFFFFFFFu) {
    p.material.blendMode = 0;
    p.material.flags = materialFlags;
    p.material.colour = colour;
    p.material.texture = nullptr;
    p.textureId = -1;
  }
  // Refreshes every count and pointer from the vectors, so it is called after the last Add, Tri or
  // change of runs and pairs: a later push_back may move an array and leave p pointing at freed
  // memory. An empty array becomes count 0 with a null pointer. The result lives only as long as
  // this record.
  TW3DPrimitive* Get() {
    p.vertexCount = static_cast<std::int32_t>(vertices.size());
    p.vertices = vertices.empty() ? nullptr : vertices.data();
    p.triangleCount = static_cast<std::int32_t>(triangles.size());
    p.triangles = triangles.empty() ? nullptr : triangles.data();
    p.skinRunCount = static_cast<std::int32_t>(runs.size());
    p.skinRuns = runs.empty() ? nullptr : runs.data();
    p.blendPairCount = static_cast<std::int32_t>(pairs.size());
    p.blendPairs = pairs.empty() ? nullptr : pairs.data();
    return &p;
  }
  // The normal comes before u and v in the arguments but after them in TW3DVertex, hence the
  // changed order below.
  void Add(float x, float y, float z, float nx = 0, float ny = 0, float nz = 0, float u = 0, float v = 0) {
    vertices.push_back(TW3DVertex{x, y, z, u, v, nx, ny, nz});
  }
  void Tri(std::uint16_t a, std::uint16_t b, std::uint16_t c) { triangles.push_back(TW3DTriangle{{a, b, c}}); }
};

inline int gSubmits = 0;
// Counts submissions, not triangles: one call with six indices adds 1. The real submission's
// result is passed on, so the pixels can be tested too.
inline int CountingSubmit(TLVertex* v, std::uint32_t count, const std::uint16_t* i, std::uint32_t n) {
  ++gSubmits;
  return TW3DRender::DrawScreenTriangles(v, count, i, n);
}

class DrawTest : public coretest::RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    if (HasFatalFailure()) return;
    TW3DDrawState::Reset();
    TW3DDrawState::Get().objectMatrix = &kIdentity;
    // The top three bits put the part in every pass a test selects (passMask 1 goes with
    // 0x20000000). Bit 0 is clear, which makes the part rigid; skinning tests set it and supply a
    // bone cursor.
    part_.flags = 0xE0000000u;
    TW3DMeshPart::Current() = &part_;
    TW3DMeshPart::DetailLevel() = 0;
    TW3DRender::ObjectColour() = 0xFFFFFFFFu;
    gSubmits = 0;
    TW3DRender::SubmitTriangles() = &CountingSubmit;
    ASSERT_EQ(Dev().BeginScene(), coretest::d3d::D3D_OK);
    ClearAll(0xFF000000u);
  }
  void TearDown() override {
    TW3DRender::SubmitTriangles() = &TW3DRender::DrawScreenTriangles;
    // part_ dies with the fixture, so the global pointer to it must not outlive the test.
    TW3DMeshPart::Current() = nullptr;
    TW3DDrawState::Reset();
    RendererTest::TearDown();
  }
  static TW3DBatch& Batch() { return TW3DBatch::Get(); }
  static const TLVertex& V(int i) { return TW3DBatch::Get().Vertices()[i]; }
  static int Triangles() { return TW3DBatch::Get().indexCount / 3; }
  static const TW3DCamera& Cam() { return TW3DCamera::Get(); }
  // Pixels that are not black.
  static int Lit() { return coretest::kSize * coretest::kSize - Count(Pixels(), coretest::kBlack565); }

  TW3DPart part_{};
};

}  // namespace meshdrawtest

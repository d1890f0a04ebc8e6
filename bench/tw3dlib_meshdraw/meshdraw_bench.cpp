// Vertices per second through the mesh pipeline (transform, colour, outcodes,
// projection, triangle set-up, clipping at the screen edge) for a mesh of
// 10,000 triangles, unlit and lit. No device: the submission hook returns at
// once and the material switch is off, so only the processor work is timed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_part.h"
#include "tw3dlib/meshdraw/draw_state.h"
#include "tw3dlib/meshdraw/lighting.h"
#include "tw3dlib/meshdraw/pipeline.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_triangles.h"

namespace {

constexpr int kPrimitives = 5, kColumns = 40, kRows = 25;  // 5 x 2,000 triangles

int NoSubmit(platform::d3d::TLVertex*, std::uint32_t, const std::uint16_t*, std::uint32_t) { return 0; }

// Five wavy sheets side by side in front of the camera, the outer ones
// crossing the screen edges.
struct Mesh {
  std::vector<std::vector<TW3DVertex>> vertices;
  std::vector<std::vector<TW3DTriangle>> triangles;
  std::vector<TW3DPrimitive> primitives;
  std::vector<TW3DPrimitive*> table;
  TW3DPart part{};
  TW3DPart* parts[1] = {&part};
  TW3DMesh mesh{};
  int vertexCount = 0;

  Mesh() : vertices(kPrimitives), triangles(kPrimitives), primitives(kPrimitives) {
    for (int p = 0; p < kPrimitives; ++p) {
      for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kColumns; ++c) {
          const float x = static_cast<float>(p - 2) * 12.0f + static_cast<float>(c) * 0.3f - 6.0f;
          const float y = static_cast<float>(r) * 0.4f - 5.0f;
          const float z = 0.5f * std::sin(x) * std::cos(y);
          TW3DVertex v{x, y, z, static_cast<float>(c) / kColumns, static_cast<float>(r) / kRows, 0, 0, -1};
          const float k = 1.0f / std::sqrt(1.0f + z * z);
          v.nx = z * k, v.nz = -k;
          vertices[p].push_back(v);
        }
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
          const auto a = static_cast<std::uint16_t>(r * (kColumns + 1) + c);
          const auto b = static_cast<std::uint16_t>(a + 1), d = static_cast<std::uint16_t>(a + kColumns + 1);
          triangles[p].push_back({{a, d, b}});
          triangles[p].push_back({{b, d, static_cast<std::uint16_t>(d + 1)}});
        }
      TW3DPrimitive& prim = primitives[p];
      prim.material.blendMode = 0;
      prim.material.flags = 0;
      prim.vertexCount = static_cast<std::int32_t>(vertices[p].size());
      prim.vertices = vertices[p].data();
      prim.triangleCount = static_cast<std::int32_t>(triangles[p].size());
      prim.triangles = triangles[p].data();
      table.push_back(&prim);
      vertexCount += prim.vertexCount;
    }
    part.flags = 0xE0000000u;
    part.primitiveCount = kPrimitives;
    part.primitives = table.data();
    mesh.partCount = 1;
    mesh.parts = parts;
  }
};

void Run(benchmark::State& state, TW3DMeshDraw::PrimitiveDrawer drawer) {
  static Mesh mesh;
  TW3DCamera::Init(800, 600);
  TW3DCamera::SetLookAt({0, 0, -30}, {0, 0, 0});
  TW3DDrawState::Reset();
  TW3DDrawState::Get().objectMatrix = &TW3DCamera::Get().cameraMatrix;
  TW3DVector unused;
  TW3DRender::SetLightPosition(unused, {-100000.0f, 50000.0f, -80000.0f});
  TW3DMatrix identity{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  TW3DRender::SetObjectLight(identity);
  TW3DRender::MaterialSwitch() = 0;
  TW3DRender::SubmitTriangles() = &NoSubmit;
  for (auto _ : state) {
    TW3DMeshDraw::DrawParts(&mesh.mesh, nullptr, drawer);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * mesh.vertexCount);
  state.counters["triangles"] = kPrimitives * kColumns * kRows * 2;
  // Triangles the last sheet (half across the screen edge) left in the batch.
  state.counters["lastSheetDrawn"] = TW3DBatch::Get().indexCount / 3;
  TW3DRender::SubmitTriangles() = &TW3DRender::DrawScreenTriangles;
  TW3DRender::MaterialSwitch() = 1;
  TW3DCamera::Close();
}

void BM_MeshUnlit(benchmark::State& state) { Run(state, &TW3DPrimitive::Draw); }
void BM_MeshLit(benchmark::State& state) { Run(state, &TW3DPrimitive::DrawLit); }
BENCHMARK(BM_MeshUnlit);
BENCHMARK(BM_MeshLit);

}  // namespace

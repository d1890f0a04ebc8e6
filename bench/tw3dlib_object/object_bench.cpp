// Frames per second at 1024 x 768 of the default island with six villages
// of display objects in view (houses, trees and people: static and animated
// objects through the object module's Render), the picture read back as
// every presented frame is; and the same frame's triangles, recorded as they
// reach the device, through the platform's minimal direct OpenGL loop, in
// alternating rounds in one process, with both rates and their ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/support/island_renderer.h"
#include "platform/d3d/reference_loop.h"
#include "platform/win/window.h"
#include "tools/landbuild/land_writer.h"
#include "tools/meshbuild/mesh_writer.h"
#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/block_synth.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_triangles.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1024, kHeight = 768;
// The eye stands 420 above y 0 and looks along rising z, so the villages, at x 2300 to 2580 and z
// 1750 to 1986, lie between it and the target.
const TW3DVector kEye{2560, 420, 1250}, kTarget{2560, 0, 2300};

// A closed box from y 0 to `top` with a pitched roof of `roof` above it.
meshbuild::Primitive House(float hx, float hz, float top, float roof, std::uint32_t colour) {
  meshbuild::Primitive p;
  p.mode = 0;
  p.colour = colour;
  // Corners 0 to 3 are the wall at -hz and 4 to 7 the one at +hz, in the same order; 8 and 9 are
  // the ends of the roof ridge. The triangle table below depends on this numbering.
  const float c[10][3] = {{-hx, 0, -hz}, {hx, 0, -hz}, {hx, top, -hz}, {-hx, top, -hz}, {-hx, 0, hz},
                          {hx, 0, hz},   {hx, top, hz}, {-hx, top, hz}, {0, top + roof, -hz}, {0, top + roof, hz}};
  for (const auto& k : c) {
    meshbuild::Vertex v;
    v.x = k[0], v.y = k[1], v.z = k[2], v.ny = 1;
    p.vertices.push_back(v);
  }
  // Two triangles for each of the four walls, one for each gable (3, 2, 8 and 6, 7, 9) and two for
  // each roof slope: 14 in all.
  const std::uint16_t tris[][3] = {{0, 1, 2}, {0, 2, 3}, {5, 4, 7}, {5, 7, 6}, {4, 0, 3}, {4, 3, 7}, {1, 5, 6},
                                   {1, 6, 2}, {3, 2, 8}, {6, 7, 9}, {3, 8, 9}, {3, 9, 7}, {2, 6, 9}, {2, 9, 8}};
  for (const auto& t : tris) p.triangles.push_back({t[0], t[1], t[2]});
  return p;
}

// Goes through the mesh file format: the primitive is written as a file image in memory and loaded
// by the engine's own loader, so the objects draw meshes made the way loaded ones are.
TW3DMesh* MeshOf(const meshbuild::Primitive& p, bool skinned) {
  meshbuild::Mesh m;
  meshbuild::Part part;
  part.primitives.push_back(p);
  if (skinned) {
    part.flags = 1;
    part.bones.push_back(meshbuild::Bone{});
    // A single run spans the whole primitive, 10 vertices for a House, to go with the single bone
    // added above.
    part.primitives[0].skinRuns.push_back({static_cast<std::uint16_t>(p.vertices.size()), 0});
  }
  m.parts.push_back(part);
  const std::vector<std::uint8_t> image = meshbuild::WriteMesh(m);
  // The image is freed on return, so the mesh must not depend on its bytes afterwards.
  return TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 1);
}

// Filled once by Ready, 6 x 30 = 180 objects, and walked in that order by each EngineFrame.
std::vector<TW3DObject*> gObjects;

// The renderer, the island and the villages, once per process.
bool Ready() {
  // 0 means not tried, -1 failed and 1 ready, so the set-up runs at most once.
  static int state = 0;
  if (state != 0) return state > 0;
  // Marked as failed before the work starts, so an early return is remembered and a later call
  // does not start the renderer again.
  state = -1;
  if (!benchisland::StartRendererOverIsland("object", kWidth, kHeight)) return false;
  TW3DOptions().levelOfDetail = 1.0f;
  TW3DMesh* house = MeshOf(House(4, 3, 4, 2.5f, 0xFFC08040u), false);
  TW3DMesh* tree = MeshOf(House(1.2f, 1.2f, 6, 4, 0xFF208020u), false);
  TW3DMesh* person = MeshOf(House(0.3f, 0.2f, 1.4f, 0.4f, 0xFFE0C0A0u), true);
  // Six villages in front of the camera, each 12 houses, 10 trees, 8 people.
  for (int v = 0; v < 6; ++v) {
    // v % 3 picks the column and v / 3 the row: village 4 starts at x 2410, z 1930.
    const float vx = 2300.0f + 110.0f * static_cast<float>(v % 3), vz = 1750.0f + 180.0f * static_cast<float>(v / 3);
    for (int i = 0; i < 30; ++i) {
      // i 0 to 11 are houses, 12 to 21 trees and 22 to 29 people.
      const int kind = i < 12 ? 0 : (i < 22 ? 1 : 2);
      // Kind 2 must go with the skinned mesh, the other two with the rigid ones.
      TW3DObject* o = TW3DObject::Create(kind == 2 ? 2 : 0);
      o->SetMesh(kind == 0 ? house : (kind == 1 ? tree : person));
      const float x = vx + 12.0f * static_cast<float>(i % 6), z = vz + 14.0f * static_cast<float>(i / 6);
      // The scale is 65536 / 10, which gives 16.16 fixed point in steps of ten world units: x 2300
      // becomes 230 << 16.
      const float y = TW3DLandscape::GetHeight(static_cast<std::int32_t>(x * 6553.6f), static_cast<std::int32_t>(z * 6553.6f));
      o->SetPosition(x, y, z);
      TW3DObject::UpdateLighting(o, 0xFFFFFFFFu, 0);
      gObjects.push_back(o);
    }
  }
  // Released only after the last SetMesh, since all the objects share these three meshes.
  TW3DMesh::Release(house);
  TW3DMesh::Release(tree);
  TW3DMesh::Release(person);
  state = 1;
  return true;
}

// One whole frame, used alike for warming up, recording and timing, so the recorded triangles are
// those of the frame being timed.
void EngineFrame() {
  platform::d3d::Device& dev = *TW3DRender::Device();
  TW3DCamera::SetLookAt(kEye, kTarget);
  dev.BeginScene();
  dev.Clear(platform::d3d::kClearTarget | platform::d3d::kClearZBuffer, 0xFF000000u, 1.0F, 0);
  TW3DLandscape::RunTextureJobs();
  TW3DLandscape::DrawVisibleBlocks();
  for (TW3DObject* o : gObjects) {
    // Set again before each Render so that every frame starts from the same colour.
    o->colour = 0xFFFFFFFFu;
    o->Render();
  }
  // Must follow the blocks and objects, so that whatever they put in the queue is drawn in this
  // frame, and must come before EndScene.
  TW3DRender::DrawSortedQueue();
  dev.EndScene();
  dev.ReadBackTarget();
}

using benchisland::Recorded;
// Set only while the two recording hooks are installed; Keep uses it without a check.
Recorded* gRecord = nullptr;

// Copies each draw call into its own pair of lists, so indices stay relative to that call's
// vertices and the caller may reuse its buffers.
void Keep(const platform::d3d::TLVertex* v, std::uint32_t count, const std::uint16_t* indices, std::uint32_t n) {
  gRecord->vertices.emplace_back(v, v + count);
  gRecord->indices.emplace_back(indices, indices + n);
}
// The batch's hook: it records, then passes the call on, so the frame is still drawn and the
// caller gets the real result.
int RecordBatch(const void* vertices, std::uint16_t count, const std::uint16_t* indices, std::int32_t n) {
  const auto* v = static_cast<const platform::d3d::TLVertex*>(vertices);
  Keep(v, count, indices, static_cast<std::uint32_t>(n));
  return TW3DRender::DrawScreenTriangles(const_cast<platform::d3d::TLVertex*>(v), count, indices,
                                         static_cast<std::uint32_t>(n));
}
// The same for triangles that reach the device through the submission pointer instead of the batch
// hook.
int RecordSubmit(platform::d3d::TLVertex* v, std::uint32_t count, const std::uint16_t* indices, std::uint32_t n) {
  Keep(v, count, indices, n);
  return TW3DRender::DrawScreenTriangles(v, count, indices, n);
}

void BM_VillagesOverDirect(benchmark::State& state) {
  if (!Ready()) return state.SkipWithError("no renderer");
  // Draws at least two frames, then goes on until no texture jobs are left or 400 frames are done,
  // so that pending texture work stays out of the timing.
  for (int i = 0; i < 400 && (i < 2 || TW3DLandscape::TextureJobCount() > 0); ++i) EngineFrame();
  Recorded record;
  gRecord = &record;
  TW3DBatch::SetDrawHooks(&RecordBatch, nullptr);
  TW3DRender::SubmitTriangles() = &RecordSubmit;
  // The counter keeps running, so the recorded frame's object count is the difference around it.
  const int drawsBefore = TW3DRender::ObjectDrawCount();
  EngineFrame();
  const int objectDraws = TW3DRender::ObjectDrawCount() - drawsBefore;
  // Both hooks come off before gRecord is cleared and before timing starts, so no timed frame pays
  // for the copying.
  TW3DRender::SubmitTriangles() = &TW3DRender::DrawScreenTriangles;
  TW3DBatch::SetDrawHooks(nullptr, nullptr);
  gRecord = nullptr;
  std::int64_t triangles = 0;
  for (const auto& i : record.indices) triangles += static_cast<std::int64_t>(i.size() / 3);
  constexpr int kFrames = 10;
  double engineSeconds = 0, directSeconds = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    // Ten engine frames, then ten direct ones in each round, so a slow drift in machine speed
    // falls on both sides.
    for (int i = 0; i < kFrames; ++i) EngineFrame();
    engineSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    if (!benchisland::TimeDirectLoop(record, kWidth, kHeight, kFrames, &directSeconds)) return state.SkipWithError("no GL");
  }
  // With three iterations of ten frames this is 30, the count behind both rates.
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.counters["engine fps"] = frames / engineSeconds;
  state.counters["direct fps"] = frames / directSeconds;
  // Above 1 the engine takes longer than the direct loop for the same triangles.
  state.counters["engine/direct time"] = engineSeconds / directSeconds;
  state.counters["triangles/frame"] = static_cast<double>(triangles);
  state.counters["objects drawn"] = static_cast<double>(objectDraws);
}
BENCHMARK(BM_VillagesOverDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

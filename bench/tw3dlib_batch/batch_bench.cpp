// The batch's per-sprite and per-triangle costs without a device: billboards
// accepted whole, billboards clipped at the screen edge, and triangles cut by
// the near plane.
#include <benchmark/benchmark.h>

#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/sprite/sprite.h"

namespace {

// Stands in for both draw hooks, so submitted geometry goes nowhere and only the batch's own work
// is timed.
int NoDraw(const void*, std::uint16_t, const std::uint16_t*, std::int32_t) { return 0; }

// Each benchmark calls this first and ends with TW3DCamera::Close, so none depends on the camera
// another left.
void SetUpCamera() {
  TW3DCamera::Init(800, 600);
  TW3DCamera::SetLookAt({0, 5, -30}, {0, 0, 0});
  TW3DBatch::SetDrawHooks(NoDraw, NoDraw);
}

void BM_BillboardInside(benchmark::State& state) {
  SetUpCamera();
  TW3DSprite* s = TW3DSprite::AllocArray(1, 0);
  s->size = 2;
  for (auto _ : state) {
    TW3DSprite::Draw(s);
    benchmark::DoNotOptimize(TW3DBatch::Get().indexCount);
  }
  TW3DSprite::FreeArray(s);
  TW3DCamera::Close();
}
BENCHMARK(BM_BillboardInside);

void BM_BillboardClipped(benchmark::State& state) {
  SetUpCamera();
  TW3DSprite* s = TW3DSprite::AllocArray(1, 0);
  s->size = 6;
  // Some 30 units from the eye, 22 sideways is about 36 degrees off the view axis.
  s->position = {22, 0, 0};
  for (auto _ : state) {
    TW3DSprite::Draw(s);
    benchmark::DoNotOptimize(TW3DBatch::Get().indexCount);
  }
  TW3DSprite::FreeArray(s);
  TW3DCamera::Close();
}
BENCHMARK(BM_BillboardClipped);

void BM_NearPlaneTriangles(benchmark::State& state) {
  SetUpCamera();
  // Replaces the shared view: with the eye at the origin looking along +z, a point's z is its
  // depth.
  TW3DCamera::SetLookAt({0, 0, 0}, {0, 0, 1});
  // Depths are 10, 10 and 1, so a near plane between 1 and 10 cuts off the last corner.
  const TW3DVector points[3] = {{-1, 1, 10}, {1, 1, 10}, {0, -1, 1}};
  TW3DBatch& b = TW3DBatch::Get();
  for (auto _ : state) {
    TW3DBatch::Begin(3);
    TW3DBatch::TransformAndClassify(b.Vertices(), b.codes, points, 3);
    // The three vertices are transformed once for 100 triangles, so divide an iteration's time by
    // 100 for the cost of one.
    for (int i = 0; i < 100; ++i) TW3DBatch::AddTriangle(0, 1, 2);
    benchmark::DoNotOptimize(b.indexCount);
  }
  TW3DCamera::Close();
}
BENCHMARK(BM_NearPlaneTriangles);

}  // namespace

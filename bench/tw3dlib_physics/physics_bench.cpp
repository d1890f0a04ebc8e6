// Rigid bodies integrated a second, headless: N boxes of eight points
// thrown in all directions over flat ground, each stepped through the four
// body operations of a sub-step (predict, environment, contact forces,
// integrate). Arguments: the number of bodies (100, 1,000); items are body
// sub-steps.
#include <benchmark/benchmark.h>

#include <vector>

#include "tw3dlib/physics/physics_body.h"

namespace {

// Level ground at height 0 with its normal straight up and no sea, so a body's cost comes from its
// own step and not from a terrain lookup.
class Flat : public TW3DPhysicsGround {
 public:
  float Height(float, float) const override { return 0.0f; }
  void Normal(float, float, TW3DVector* out) const override { out->Set(0.0f, 1.0f, 0.0f); }
  bool IsSeaCell(int32_t, int32_t) const override { return false; }
};

TW3DPhysicsMesh Box() {
  TW3DPhysicsMesh mesh;
  TW3DPhysicsMeshPart part;
  part.flags = kPhysicsPartChosen;
  TW3DPhysicsPrimitive box;
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i choose the signs of x, y and z: corner 5 is (0.5, -0.5, 0.5).
    box.vertices.push_back(TW3DVector{(i & 1) != 0 ? 0.5f : -0.5f, (i & 2) != 0 ? 0.5f : -0.5f,
                                      (i & 4) != 0 ? 0.5f : -0.5f});
  }
  // Two triangles a face, using the bit numbering above: 0, 2, 1 and 1, 2, 3 make the face at z
  // -0.5.
  box.triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  part.primitives.push_back(box);
  mesh.parts.push_back(part);
  // Has to match the corners' y of 0.5; Init below is given the same figure.
  mesh.halfExtentY = 0.5f;
  return mesh;
}

void BM_BodiesIntegrated(benchmark::State& state) {
  Flat ground;
  TW3DPhysicsSetGround(&ground);
  const TW3DPhysicsMesh mesh = Box();
  const float row[6] = {2.5f, 200.0f, 2.0f, 0.9f, 0.85f, 0.05f};
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<TW3DPhysicsBody> bodies(n);
  // Puts the bodies on a grid 40 wide and 3 apart, so the unit boxes start clear of each other.
  // Body 45 starts at x 15, y 8, z 3.
  auto reset = [&]() {
    for (size_t i = 0; i < n; ++i) {
      TW3DMatrix at;
      at.SetIdentityAt(TW3DVector{static_cast<float>(i % 40) * 3.0f, 5.0f + static_cast<float>(i % 7),
                                  static_cast<float>(i / 40) * 3.0f});
      // A fresh body first, so no force, contact or motion from the last run survives into Init.
      bodies[i] = TW3DPhysicsBody{};
      bodies[i].Init(at, 1.0f, 0.5f);
      bodies[i].SetParameters(8.0f, row, 1);
      bodies[i].BuildFromMeshData(mesh, nullptr);
      bodies[i].velocity.Set(static_cast<float>(i % 9) - 4.0f, 3.0f, static_cast<float>(i % 5) - 2.0f);
      bodies[i].angularMomentum.Set(0.2f, 0.1f * static_cast<float>(i % 3), 0.0f);
    }
  };
  reset();
  int64_t steps = 0;
  for (auto _ : state) {
    for (TW3DPhysicsBody& b : bodies) {
      // The order matters: each sub-step is prepared, then gathers its forces, and only then
      // integrates them.
      b.PrepareStep();
      b.ApplyEnvironment();
      b.ApplyContactForces();
      benchmark::DoNotOptimize(b.Integrate());
    }
    // Throws the bodies again every 2,000 sub-steps, off the clock, so the average is not taken
    // over boxes long since landed.
    if (++steps % 2000 == 0) {
      state.PauseTiming();
      reset();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
  // The ground is a local, so the global pointer to it is cleared before it goes out of scope.
  TW3DPhysicsSetGround(nullptr);
}
BENCHMARK(BM_BodiesIntegrated)->Arg(100)->Arg(1000);

}  // namespace

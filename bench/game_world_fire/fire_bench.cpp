// The fire's game turn over a forest of 2,000 trees on flat land, headless:
// every fire's turn (cooling or feeding, damage, the spiral walk over the
// cells within its reach, heat passed to the trees there, the groups). The
// argument: 0 lights one tree at the forest's corner and the turn is timed
// while the fire spreads through it (the first 600 turns), 1 lights every
// tree (every fire spreading at full intensity). Goal: within 1 ms a turn.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/thingtable.h"
#include "game/world/fire/fireeffect.h"
#include "game/world/fire/fires.h"
#include "game/world/gmap.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"
#include "game/world/things/worldthings.h"
#include "tests/support/game_context.h"

namespace {

constexpr int32_t kTrees = 2000;
constexpr int32_t kRow = 50;            // trees a row
constexpr float kSpacing = 2.0f;        // world units between trees: each within its neighbours' reach
constexpr float kMapPerWorld = 6553.6f;
constexpr int32_t kKind = 20;

class Flat final : public LandscapeQuery {
 public:
  float GetHeight(int32_t, int32_t) const override { return 0.0f; }
  bool GetCell(uint32_t row, uint32_t column, LandscapeCell* cell) const override {
    if (row >= 512 || column >= 512) return false;
    cell->flags = 0;
    return true;
  }
};

void BM_FireTurnOverForest(benchmark::State& state) {
  const bool allLit = state.range(0) != 0;
  testsupport::ScopedGameContext context;
  if (!CreateGameHeap()) {
    state.SkipWithError("no game heap");
    return;
  }
  Flat land;
  SetLandscapeQuery(&land);
  auto* map = new (__FILE__, __LINE__) GMap();
  map->Init(512, 512, 0);
  auto* data = new (__FILE__, __LINE__) GData();
  BindGameData(data);
  data->syncSeed = kSessionSeed;
  data->SetupDataTables();
  MeshBounds tree;  // 2 x 6 x 2
  tree.halfExtent[1] = 3.0f;
  SetMeshList(&tree, 1);
  GObjectInfo& kind = ObjectInfoTable()[kKind];
  kind.SetObjectType(kKind);
  kind.own.SetF32(GObjectInfo::kIgnitionTemperature, 150.0f);
  kind.own.SetF32(GObjectInfo::kHeatCapacity, 1.0f);
  kind.own.SetI32(GObjectInfo::kBurnTime, 467);
  std::vector<Object*> trees;
  for (int32_t i = 0; i < kTrees; ++i) {
    const float x = 1000.0f + kSpacing * static_cast<float>(i % kRow);
    const float z = 1000.0f + kSpacing * static_cast<float>(i / kRow);
    const MapCoords at(static_cast<int32_t>(x * kMapPerWorld), static_cast<int32_t>(z * kMapPerWorld));
    auto* o = new (__FILE__, __LINE__) Object(at, &kind);
    o->position = at;
    o->InitDisplay(at);
    o->InsertInMap();
    trees.push_back(o);
  }
  Fires& fires = context.fires;
  if (allLit) {
    for (Object* o : trees) fires.SetBurningFraction(o, 1.0f);
  } else {
    fires.SetBurningFraction(trees[0], 1.0f);
  }
  int64_t burning = 0;
  for (auto _ : state) {
    ++data->gameTurn;
    fires.ProcessAll();
    ProcessDeferredDeletions(false);  // the trees burnt out
    burning += fires.Count();
  }
  state.counters["fires a turn"] = static_cast<double>(burning) / static_cast<double>(state.iterations());
  DeleteAllWorldThings();
  map->Delete();
  BindGameData(nullptr);
  SetMeshList(nullptr, 0);
  SetLandscapeQuery(nullptr);
  ForgetAllThings();
  DestroyGameHeap();
}
BENCHMARK(BM_FireTurnOverForest)->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

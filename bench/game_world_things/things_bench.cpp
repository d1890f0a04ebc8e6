// Game turns a second with the world's things on the default land, headless:
// buildings on the island's land, mobile objects lying about and livings
// walking from place to place, the turn running the things' steps (living
// turns, path followers, the sync sum, deferred deletion). Arguments: the
// number of things; the cost per turn should grow close to linearly.
#include <benchmark/benchmark.h>

#include <string>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/thingtable.h"
#include "game/world/gmap.h"
#include "game/world/landload.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/fixed.h"
#include "game/world/things/living.h"
#include "game/world/things/mobile.h"
#include "game/world/things/worldthings.h"
#include "tests/support/game_context.h"

namespace {

uint32_t Draw(uint32_t n) { return GameRand(n, __FILE__, __LINE__); }

MapCoords RandomLand() {
  for (int tries = 0; tries < 64; ++tries) {
    const MapCoords at(static_cast<int32_t>(Draw(512u << 16)), static_cast<int32_t>(Draw(512u << 16)));
    if (at.IsLand() != 0) return at;
  }
  return MapCoords(256 << 16, 256 << 16);
}

void BM_TurnWithThings(benchmark::State& state) {
  const int32_t things = static_cast<int32_t>(state.range(0));
  // No game state: the world's things ask a context of stand-ins.
  testsupport::ScopedGameContext context;
  if (!CreateGameHeap()) {
    state.SkipWithError("no game heap");
    return;
  }
  const std::string land = std::string(VELDMARK_WORLD_DIR) + "/Data/Landscape/Land2.dat";
  const bool defaultLand = LoadLand(land.c_str()) == 1;
  auto* map = new (__FILE__, __LINE__) GMap();
  map->Init(kMapSide, kMapSide, 0);
  auto* data = new (__FILE__, __LINE__) GData();
  BindGameData(data);
  data->syncSeed = kSessionSeed;
  data->SetupDataTables();
  MeshBounds meshes[3];
  meshes[1].halfExtent[0] = 12.0f;
  meshes[1].halfExtent[2] = 4.0f;
  meshes[1].radius = 12.65f;
  meshes[2].halfExtent[0] = meshes[2].halfExtent[2] = 5.0f;
  meshes[2].radius = 7.1f;
  SetMeshList(meshes, 3);
  static GLivingInfo kind;
  kind.SetObjectType(1);
  kind.own.SetF32(0, 1.0f);
  kind.own.SetI32(4, 40);
  kind.own.SetI32(8, 3000);
  // A tenth buildings, two fifths mobile objects, half livings.
  for (int32_t i = 0; i < things; ++i) {
    const MapCoords at = RandomLand();
    if (i % 10 == 0) {
      auto* b = new (__FILE__, __LINE__) MultiMapFixed(at, &ObjectInfoTable()[0], static_cast<float>(Draw(628)) * 0.01f,
                                                       1.0f, 1.0f, 0);
      b->InitDisplay(at);
    } else if (i % 2 == 1) {
      auto* l = new (__FILE__, __LINE__) Living(at, &kind);
      l->InitDisplay(at);
    } else {
      MobileObject::Create(at, &ObjectInfoTable()[2], nullptr, 0.0f, 1.0f);
    }
  }
  for (auto _ : state) {
    ++data->gameTurn;
    for (Living* l = LivingListHead(); l != nullptr; l = l->nextLiving)
      if (!l->IsWalking()) l->WalkTo(RandomLand(), 2);
    ProcessWorldThingLists();
    ProcessLivingThings();
    AddMobilePositionsToSyncCheck();
    ProcessDeferredDeletions(false);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["turns_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(defaultLand ? "default land" : "no default land: flat water");
  DeleteAllWorldThings();
  map->Delete();
  BindGameData(nullptr);
  SetMeshList(nullptr, 0);
  UnloadLand();
  ForgetAllThings();
  DestroyGameHeap();
}
// Real time: a turn's waits (page faults, the allocator) are a player's too.
BENCHMARK(BM_TurnWithThings)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond)->UseRealTime();

class Hut : public SingleMapFixed {
 public:
  using SingleMapFixed::SingleMapFixed;
  int32_t GetMeshIndex() override { return 0; }
};

// Walker-turns a second on the default island: 150 round single-cell
// buildings, 50 long multi-cell ones (rows of circles), and the argument's
// number of walkers on routed walks to random land points (obstacle search,
// circling, leaving, water circles, one side look-ahead a turn).
void BM_WalkerTurns(benchmark::State& state) {
  const int32_t walkers = static_cast<int32_t>(state.range(0));
  testsupport::ScopedGameContext context;
  if (!CreateGameHeap()) {
    state.SkipWithError("no game heap");
    return;
  }
  const std::string land = std::string(VELDMARK_WORLD_DIR) + "/Data/Landscape/Land2.dat";
  const bool defaultLand = LoadLand(land.c_str()) == 1;
  auto* map = new (__FILE__, __LINE__) GMap();
  map->Init(kMapSide, kMapSide, 0);
  auto* data = new (__FILE__, __LINE__) GData();
  BindGameData(data);
  data->syncSeed = kSessionSeed;
  data->SetupDataTables();
  MeshBounds meshes[2];
  meshes[0].halfExtent[0] = meshes[0].halfExtent[1] = meshes[0].halfExtent[2] = 3.0f;
  meshes[0].radius = 4.3f;
  meshes[1].halfExtent[0] = 16.0f;
  meshes[1].halfExtent[1] = 3.0f;
  meshes[1].halfExtent[2] = 3.5f;
  meshes[1].radius = 16.4f;
  SetMeshList(meshes, 2);
  static GLivingInfo kind;
  kind.SetObjectType(1);
  kind.own.SetF32(0, 1.0f);
  kind.own.SetI32(4, 40);
  kind.own.SetI32(8, 3000);
  for (int32_t i = 0; i < 150; ++i) {
    MapCoords at = RandomLand();
    at.x = static_cast<int32_t>((static_cast<uint32_t>(at.x) & 0xFFFF0000u) | 0x8000u);
    at.z = static_cast<int32_t>((static_cast<uint32_t>(at.z) & 0xFFFF0000u) | 0x8000u);
    auto* h = new (__FILE__, __LINE__) Hut(at, &ObjectInfoTable()[0], 0.0f, 1.0f);
    h->InitDisplay(at);
  }
  for (int32_t i = 0; i < 50; ++i) {
    const MapCoords at = RandomLand();
    auto* b = new (__FILE__, __LINE__) MultiMapFixed(at, &ObjectInfoTable()[0], static_cast<float>(Draw(628)) * 0.01f,
                                                     1.0f, 1.0f, 0);
    b->InitDisplay(at);
  }
  for (int32_t i = 0; i < walkers; ++i) {
    const MapCoords at = RandomLand();
    auto* l = new (__FILE__, __LINE__) Living(at, &kind);
    l->InitDisplay(at);
  }
  for (auto _ : state) {
    ++data->gameTurn;
    for (Living* l = LivingListHead(); l != nullptr; l = l->nextLiving)
      if (!l->IsWalking()) l->MoveTo(RandomLand(), 2);
    ProcessLivingThings();
    ResolveWalkerSides();
    ProcessDeferredDeletions(false);
  }
  state.SetItemsProcessed(state.iterations() * walkers);
  state.counters["walker_turns_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * walkers, benchmark::Counter::kIsRate);
  state.counters["ns_per_walker_turn"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * walkers, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(defaultLand ? "default land" : "no default land: flat water");
  DeleteAllWorldThings();
  map->Delete();
  BindGameData(nullptr);
  SetMeshList(nullptr, 0);
  UnloadLand();
  ForgetAllThings();
  DestroyGameHeap();
}
BENCHMARK(BM_WalkerTurns)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

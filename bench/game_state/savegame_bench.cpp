// Saving and loading a game on the default land with 5,000 things (a tenth
// mobile statics, half villagers, the rest mobile objects, and 50 mists):
// the whole save through its temporary file, the whole load (the file read
// and checked, the running game kept aside, reset and rebuilt), and the
// full state hash of the same world.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/inforegistry.h"
#include "game/core/kernel/savefactory.h"
#include "game/core/kernel/thingtable.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/landload.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/living.h"
#include "game/world/things/mist.h"
#include "game/world/things/mobile.h"
#include "game/world/things/mobilestatic.h"

namespace {

class BenchVillager : public Living {
 public:
  BenchVillager() = default;
  BenchVillager(const MapCoords& at, GObjectInfo* record) : Living(at, record) {}
  int32_t GetSaveType() override { return 6; }
};

uint32_t Draw(uint32_t n) { return GameRand(n, __FILE__, __LINE__); }

MapCoords RandomLand() {
  for (int tries = 0; tries < 64; ++tries) {
    const MapCoords at(static_cast<int32_t>(Draw(512u << 16)), static_cast<int32_t>(Draw(512u << 16)));
    if (at.IsLand() != 0) return at;
  }
  return MapCoords(256 << 16, 256 << 16);
}

struct BenchWorld {
  GameState* game = nullptr;
  GLivingInfo kind;
  std::string path;
  bool defaultLand = false;
};

bool MakeWorld(BenchWorld* w, int32_t things) {
  if (!CreateGameHeap()) return false;
  // The game runs in its data folder and names its land relative to it.
  std::error_code error;
  std::filesystem::current_path(VELDMARK_WORLD_DIR, error);
  const std::string land = "Data\\Landscape\\Land2.dat";
  // The game first: loading the land asks its context.
  w->game = new (__FILE__, __LINE__) GameState();
  w->defaultLand = !error && LoadLand(land.c_str()) == 1;
  if (w->defaultLand) std::snprintf(w->game->landscapeFile, sizeof w->game->landscapeFile, "%s", land.c_str());
  w->game->map.Init(kMapSide, kMapSide, 0);
  w->game->data.syncSeed = kSessionSeed;
  w->game->data.SetupDataTables();
  static MeshBounds meshes[3];
  meshes[2].halfExtent[0] = meshes[2].halfExtent[2] = 5.0f;
  meshes[2].radius = 7.1f;
  SetMeshList(meshes, 3);
  RegisterInfo(&ObjectInfoTable()[2]);
  RegisterInfo(&MobileStaticInfoTable()[12]);
  w->kind.SetObjectType(1);
  w->kind.own.SetF32(0, 1.0f);
  w->kind.own.SetI32(4, 40);
  w->kind.own.SetI32(8, 3000);
  RegisterInfo(&w->kind);
  VELDMARK_SAVE_CLASS(6, BenchVillager);
  for (int32_t i = 0; i < 50; ++i) Mist::Create(RandomLand(), 3.0f, 0x80FFFFFFu, 1.0f);
  for (int32_t i = 0; i < things; ++i) {
    const MapCoords at = RandomLand();
    if (i % 10 == 0) {
      MobileStatic::Create(at, &MobileStaticInfoTable()[12], nullptr, 0, static_cast<float>(Draw(628)) * 0.01f, 1.0f);
    } else if (i % 2 == 1) {
      auto* l = new (__FILE__, __LINE__) BenchVillager(at, &w->kind);
      l->InitDisplay(at);
    } else {
      MobileObject::Create(at, &ObjectInfoTable()[2], nullptr, 0.0f, 1.0f);
    }
  }
  w->path = "/tmp/veldmark-savebench.sav";
  return true;
}

void FreeWorld(BenchWorld* w) {
  w->game->ResetForLoad();
  RegisterSaveClass(6, nullptr, "");
  ClearInfoRegistry();
  SetMeshList(nullptr, 0);
  UnloadLand();  // while the game's context is there to tell
  delete w->game;
  ForgetAllThings();
  DestroyGameHeap();
  std::remove(w->path.c_str());
}

void BM_SaveGame(benchmark::State& state) {
  BenchWorld w;
  if (!MakeWorld(&w, static_cast<int32_t>(state.range(0)))) {
    state.SkipWithError("no game heap");
    return;
  }
  for (auto _ : state) {
    if (!SaveGameFile(*w.game, w.path.c_str()).ok) state.SkipWithError("the save failed");
  }
  state.SetLabel(w.defaultLand ? "default land" : "no default land: flat water");
  FreeWorld(&w);
}
BENCHMARK(BM_SaveGame)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state) {
  BenchWorld w;
  if (!MakeWorld(&w, static_cast<int32_t>(state.range(0)))) {
    state.SkipWithError("no game heap");
    return;
  }
  if (!SaveGameFile(*w.game, w.path.c_str()).ok) state.SkipWithError("the save failed");
  for (auto _ : state) {
    const SaveGameResult r = LoadGameFile(*w.game, w.path.c_str());
    if (!r.ok) state.SkipWithError(r.error.c_str());
  }
  state.SetLabel(w.defaultLand ? "default land" : "no default land: flat water");
  FreeWorld(&w);
}
BENCHMARK(BM_LoadGame)->Arg(5000)->Unit(benchmark::kMillisecond);

// The full state hash the network sends at the sync interval, of the same world.
void BM_FullStateHash(benchmark::State& state) {
  BenchWorld w;
  if (!MakeWorld(&w, static_cast<int32_t>(state.range(0)))) {
    state.SkipWithError("no game heap");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ComputeFullStateHash(*w.game));
  state.SetLabel(w.defaultLand ? "default land" : "no default land: flat water");
  FreeWorld(&w);
}
BENCHMARK(BM_FullStateHash)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

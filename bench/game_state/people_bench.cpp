// A headless game turn of a land of many people: the default land with ten
// towns more (each a town of its own tribe and owner on open land) and N
// villagers shared among them, every one a real villager of its town's
// tribe, and (the second benchmark) herds of the default land's livestock
// beside them, 20 animals a herd, each herd one town's; one iteration is one
// whole game turn (the livings, the towns, the temples and the rest of the
// world's step).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "game/core/balance/infotables.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/world/landground.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/flock.h"
#include "game/world/landload.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "game/world/things/physicsconstants.h"
#include "platform/net/session.h"
#include "bench/support/default_land_game.h"

namespace {

constexpr int32_t kTowns = 10;

uint32_t Draw(uint32_t n) { return GameRand(n, __FILE__, __LINE__); }

// A land point within `cells` of a centre cell, by the synchronized generator.
MapCoords LandNear(int32_t row, int32_t column, int32_t cells) {
  for (int tries = 0; tries < 64; ++tries) {
    const int32_t r = row - cells + static_cast<int32_t>(Draw(static_cast<uint32_t>(2 * cells + 1)));
    const int32_t c = column - cells + static_cast<int32_t>(Draw(static_cast<uint32_t>(2 * cells + 1)));
    if (r < 0 || c < 0 || r >= static_cast<int32_t>(kMapSide) || c >= static_cast<int32_t>(kMapSide)) continue;
    LandscapeCell cell{};
    if (!LandscapeCellAt(static_cast<uint32_t>(r), static_cast<uint32_t>(c), &cell) || (cell.flags & kLandCellWater) != 0)
      continue;
    MapCoords at = MapCoords::FromCell(static_cast<uint32_t>(r), static_cast<uint32_t>(c));
    at.x += static_cast<int32_t>(Draw(0x8000));
    at.z += static_cast<int32_t>(Draw(0x8000));
    return at;
  }
  return MapCoords::FromCell(static_cast<uint32_t>(row), static_cast<uint32_t>(column));
}

struct PeopleWorld {
  GameState* game = nullptr;
  bool ok = false;
};

constexpr int32_t kHerdSize = 20;

bool MakeWorld(PeopleWorld* w, int32_t villagers, int32_t animals = 0) {
  w->game = benchland::MakeGame(VELDMARK_WORLD_DIR);
  if (!benchland::Loaded(w->game)) return false;
  GameState& g = *w->game;
  TW3DVector centre;
  GetLandCentre(&centre);
  const int32_t row = static_cast<int32_t>(centre.x / 10.0f), column = static_cast<int32_t>(centre.z / 10.0f);
  Town* towns[kTowns] = {};
  for (int32_t t = 0; t < kTowns; ++t) {
    const MapCoords at = LandNear(row, column, 40);
    towns[t] = MakeSetupTown(at, t % 3 == 2 ? -1 : t % 3, t % 6, 100 + t);
    if (towns[t] == nullptr) return false;
  }
  for (int32_t i = 0; i < villagers; ++i) {
    Town* town = towns[i % kTowns];
    GVillagerInfo* kind = FindVillagerKind(town->tribe, i % 5);
    if (kind == nullptr) kind = FindVillagerKind(town->tribe, 0);
    const MapCoords home = town->position;
    Villager* v = Villager::Create(LandNear(home.CellRow(), home.CellColumn(), 3), kind, 18 + Draw(30), 0);
    if (v == nullptr) return false;
    town->AddVillager(v);
  }
  // The herds: the default land's livestock kind (its first town herd's).
  GAnimalInfo* livestock = nullptr;
  for (Flock* f : g.animals.Flocks())
    if (livestock == nullptr && f != nullptr && f->town != nullptr && !f->Members().empty())
      if (auto* a = dynamic_cast<Animal*>(f->Members().front())) livestock = a->Kind();
  if (animals > 0 && livestock == nullptr) return false;
  for (int32_t i = 0; i < animals; i += kHerdSize) {
    Town* town = towns[(i / kHerdSize) % kTowns];
    const MapCoords pasture = LandNear(town->position.CellRow(), town->position.CellColumn(), 6);
    Animal* first = Animal::CreateInNewFlock(pasture, livestock, town, 0);
    if (first == nullptr || first->flock == nullptr) return false;
    auto* herd = dynamic_cast<Flock*>(first->flock);
    for (int32_t n = 1; n < kHerdSize && i + n < animals; ++n)
      if (Animal::CreateInFlock(LandNear(pasture.CellRow(), pasture.CellColumn(), 1), livestock, town, herd, 0) ==
          nullptr)
        return false;
  }
  w->ok = true;
  return true;
}

void FreeWorld(PeopleWorld* w) { benchland::FreeGame(w->game); }

// One whole game turn per iteration, after every newborn wait (at most 501
// turns) and the first decisions behind it.
void RunTurns(benchmark::State& state, int32_t villagers, int32_t animals) {
  PeopleWorld w;
  if (!MakeWorld(&w, villagers, animals)) {
    state.SkipWithError("the default world did not load");
    FreeWorld(&w);
    return;
  }
  for (int i = 0; i < 600; ++i) {
    w.game->packet.FlushCommandPacket();
    w.game->RunSessionTurn();
  }
  for (auto _ : state) {
    w.game->packet.FlushCommandPacket();
    w.game->RunSessionTurn();
  }
  state.counters["villagers"] = static_cast<double>(w.game->people.CountVillagers());
  if (animals > 0) {
    int32_t herded = 0;
    for (Flock* f : w.game->animals.Flocks()) herded += f != nullptr ? f->MemberCount() : 0;
    state.counters["herded"] = static_cast<double>(herded);
  }
  state.counters["turns/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  FreeWorld(&w);
}

void BM_PeopleTurn(benchmark::State& state) { RunTurns(state, static_cast<int32_t>(state.range(0)), 0); }
BENCHMARK(BM_PeopleTurn)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same land with 1,000 animals in 50 herds beside its 2,000 villagers.
void BM_PeopleAndHerdsTurn(benchmark::State& state) {
  RunTurns(state, static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
}
BENCHMARK(BM_PeopleAndHerdsTurn)->Args({2000, 1000})->Unit(benchmark::kMillisecond);

}  // namespace

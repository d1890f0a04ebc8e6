// The whole game turn of the default land with a forest of 2,000 trees on
// fire: the land's own trees, people and weather, and 2,000 trees of the
// grove's kind added to the grove's forest, two world units apart on the land
// round the grove (each within its neighbours' reach). One iteration is one
// whole game turn (every step of the world's update). The argument: 0 lights
// one tree at the forest's corner and times the first 600 turns while the
// fire spreads through it, 1 lights every tree at once. Goal: the whole turn
// within 1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/support/default_land_game.h"
#include "game/core/kernel/baseinfo.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/state/gamestate.h"
#include "game/world/fire/fires.h"
#include "game/world/trees/tree.h"

namespace {

constexpr int32_t kTrees = 2000;
constexpr int32_t kSide = 50;  // trees a row of the forest's square
constexpr int32_t kStep = static_cast<int32_t>(6553.6f * 2.0f);

bool OnLand(const MapCoords& at) {
  LandscapeCell cell{};
  return LandscapeCellAt(at.CellRow(), at.CellColumn(), &cell) && (cell.flags & kLandCellWater) == 0;
}

// The forest round the grove's first tree, spiralling out square by square
// over land; the trees made, in the order made.
std::vector<Tree*> PlantForest() {
  std::vector<Tree*> trees;
  Tree* grove = Tree::ListHead();
  if (grove == nullptr) return trees;
  const MapCoords centre = grove->position;
  for (int32_t ring = 1; ring < 4 * kSide && static_cast<int32_t>(trees.size()) < kTrees; ++ring)
    for (int32_t i = -ring; i <= ring && static_cast<int32_t>(trees.size()) < kTrees; ++i)
      for (int32_t j = -ring; j <= ring && static_cast<int32_t>(trees.size()) < kTrees; ++j) {
        if (std::max(i < 0 ? -i : i, j < 0 ? -j : j) != ring) continue;
        MapCoords at = centre;
        at.x += i * kStep;
        at.z += j * kStep;
        if (!OnLand(at)) continue;
        if (Tree* t = Tree::Create(at, grove->Kind(), grove->GetForest(), grove->scale, 0.0f, grove->scale))
          trees.push_back(t);
      }
  return trees;
}

void BM_ForestFireGameTurn(benchmark::State& state) {
  GameState* game = benchland::MakeGame(VELDMARK_WORLD_DIR);
  std::vector<Tree*> trees;
  if (benchland::Loaded(game)) trees = PlantForest();
  if (static_cast<int32_t>(trees.size()) < kTrees) {
    state.SkipWithError("the default world did not load or has no room for the forest");
    benchland::FreeGame(game);
    return;
  }
  // The land settles first (its people's first decisions). Its foresters may
  // fell planted trees meanwhile, so the trees are held by weak references and
  // only those still standing are lit.
  std::vector<BaseInfo> planted(trees.size());
  for (size_t i = 0; i < trees.size(); ++i) planted[i].Set(trees[i]);
  for (int i = 0; i < 50; ++i) {
    game->packet.FlushCommandPacket();
    game->RunSessionTurn();
  }
  trees.clear();
  for (const BaseInfo& ref : planted)
    if (Tree* t = ref.GetAs<Tree>()) trees.push_back(t);
  if (trees.empty()) {
    state.SkipWithError("every planted tree was felled while the land settled");
    benchland::FreeGame(game);
    return;
  }
  if (state.range(0) == 0) {
    game->fires.SetBurningFraction(trees.back(), 1.0f);  // the outermost ring's last: a corner
  } else {
    for (Tree* t : trees) game->fires.SetBurningFraction(t, 1.0f);
  }
  state.counters["lit standing"] = static_cast<double>(trees.size());
  int32_t most = 0;
  for (auto _ : state) {
    game->packet.FlushCommandPacket();
    game->RunSessionTurn();
    most = std::max(most, game->fires.Count());
  }
  state.counters["fires"] = static_cast<double>(most);
  state.counters["trees"] = static_cast<double>(Tree::ListCount());
  benchland::FreeGame(game);
}
BENCHMARK(BM_ForestFireGameTurn)->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

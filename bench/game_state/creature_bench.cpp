// The creature's body on the default land, headless: two creatures (player
// one's from the land's set-up and one made for player two beside it), each
// iteration one turn of both (the creature's turn and its body's step, as
// the living pass runs them) and one frame's pose of each between its last
// two turns' poses (the blend the drawn body makes before skinning). The
// creatures idle and wander as their minds choose; the per-creature time is
// the iteration's half.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/core/kernel/gdata.h"
#include "game/core/state/gamestate.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturebelief.h"
#include "game/world/creature/creaturevision.h"
#include "tw3dlib/creature/body_core.h"
#include "bench/support/default_land_game.h"

namespace {

struct CreatureWorld {
  GameState* game = nullptr;
  Creature* creatures[2] = {};
};

bool MakeWorld(CreatureWorld* w) {
  w->game = benchland::MakeGame(VELDMARK_WORLD_DIR);
  if (!benchland::Loaded(w->game)) return false;
  GameState& g = *w->game;
  w->creatures[0] = g.players[0].creature;
  if (w->creatures[0] == nullptr) return false;
  MapCoords beside = w->creatures[0]->position;
  beside.x += 3 * 65536;
  w->creatures[1] = Creature::CreateForPlayer(beside, w->creatures[0]->Kind(), &g.players[1]);
  return w->creatures[1] != nullptr;
}

void FreeWorld(CreatureWorld* w) { benchland::FreeGame(w->game); }

// The drawn body's blend of one frame: halfway between the last two poses.
void PoseFrame(const Creature& c, std::vector<TW3DMatrix>* pose) {
  const std::vector<TW3DMatrix>& now = c.body.GetBoneMatrices();
  *pose = now;
  if (c.body.previousPose.size() != now.size() || now.empty()) return;
  const int count = static_cast<int>(now.size() * 12);
  TW3DBlendPoses((*pose)[0].m, now[0].m, 0.5f, count, true);
  TW3DBlendPoses((*pose)[0].m, c.body.previousPose[0].m, 0.5f, count, false);
}

void BM_TwoCreaturesTurnAndPose(benchmark::State& state) {
  CreatureWorld w;
  if (!MakeWorld(&w)) {
    state.SkipWithError("the default world or its creatures did not load");
    FreeWorld(&w);
    return;
  }
  // Out of their appearing and into their first choices.
  for (int i = 0; i < 100; ++i)
    for (Creature* c : w.creatures) {
      c->Update();
      c->BodyTurn();
    }
  std::vector<TW3DMatrix> pose;
  float sink = 0.0f;
  for (auto _ : state) {
    for (Creature* c : w.creatures) {
      c->Update();
      c->BodyTurn();
      PoseFrame(*c, &pose);
      if (!pose.empty()) sink += pose[0].m[9];
    }
    ++w.game->data.gameTurn;
  }
  benchmark::DoNotOptimize(sink);
  state.counters["bones"] = static_cast<double>(w.creatures[0]->body.GetBoneMatrices().size());
  state.counters["creature turns/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 2.0, benchmark::Counter::kIsRate);
  FreeWorld(&w);
}
// Rated by real time: a creature's turn may hand its owner's files to the
// disk, a wait the processor time does not show.
BENCHMARK(BM_TwoCreaturesTurnAndPose)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The mind's think cycle of both creatures, each iteration one turn: the
// forgetting sweep, the nearest town and temple noticed, the vision's sweep
// and attention, the look point and the decision step (a desire or two
// scored over the beliefs, the plans compared). The goal: under 0.2 ms an
// iteration.
void BM_TwoCreaturesThink(benchmark::State& state) {
  CreatureWorld w;
  if (!MakeWorld(&w)) {
    state.SkipWithError("the default world or its creatures did not load");
    FreeWorld(&w);
    return;
  }
  // Into their first choices, with the beliefs of what they saw round them.
  for (int i = 0; i < 100; ++i)
    for (Creature* c : w.creatures) {
      c->Update();
      c->BodyTurn();
    }
  for (auto _ : state) {
    for (Creature* c : w.creatures) {
      CreatureForgetRemovedThings(c);
      CreatureNoticeNearestTownAndCitadel(c);
      CreatureLookAround(c);
      CreatureUpdateLookPoint(c);
      c->DecideNextAction();
    }
    ++w.game->data.gameTurn;
  }
  state.counters["beliefs"] = static_cast<double>(w.creatures[0]->mind.beliefs->List(0).count +
                                                  w.creatures[0]->mind.beliefs->List(1).count);
  FreeWorld(&w);
}
BENCHMARK(BM_TwoCreaturesThink)->Unit(benchmark::kMicrosecond);

}  // namespace

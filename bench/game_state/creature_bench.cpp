// The creature's body on the default land, headless: two creatures (player
// one's from the land's set-up and one made for player two beside it), each
// iteration one turn of both (the creature's turn and its body's step, as
// the living pass runs them) and one frame's pose of each between its last
// two turns' poses (the blend the drawn body makes before skinning). The
// creatures idle and wander as their minds choose; the per-creature time is
// the iteration's half.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/infotables.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gdata.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "game/world/things/physicsconstants.h"
#include "platform/net/session.h"
#include "tw3dlib/creature/body_core.h"

namespace {

struct CreatureWorld {
  GameState* game = nullptr;
  Creature* creatures[2] = {};
};

bool MakeWorld(CreatureWorld* w) {
  std::error_code error;
  std::filesystem::current_path(VELDMARK_WORLD_DIR, error);
  if (error || !CreateGameHeap()) return false;
  LoadInfoTables();
  if (LoadPhysicsConstants() != 1) return false;
  w->game = new (__FILE__, __LINE__) GameState();
  GameState& g = *w->game;
  if (TWNetBase::OpenLocalSession(TheNetBase(), 0) != TW_OK) return false;
  g.AttachSession(TheNetBase()->GetSession());
  g.players[0].Setup(kPlayerHuman, 0, "Player");
  g.players[1].Setup(kPlayerHuman, 1, "Player two");
  g.players[kNeutralPlayer].Setup(kPlayerNeutral, kNeutralPlayer, "Neutral");
  if (g.map.Init(kMapSide, kMapSide, 0) != 1) return false;
  g.data.SetupDataTables();
  g.InstallSetupWorld();
  if (SetupNewLand() != 1 || !TheLandGround().Loaded()) return false;
  w->creatures[0] = g.players[0].creature;
  if (w->creatures[0] == nullptr) return false;
  MapCoords beside = w->creatures[0]->position;
  beside.x += 3 * 65536;
  w->creatures[1] = Creature::CreateForPlayer(beside, w->creatures[0]->Kind(), &g.players[1]);
  return w->creatures[1] != nullptr;
}

void FreeWorld(CreatureWorld* w) {
  if (w->game != nullptr) {
    w->game->ResetForLoad();
    w->game->RemoveSetupWorld();
    w->game->DetachSession();
    delete w->game;
  }
  TWNetBase::Reset(TheNetBase());
  ResetInfoTables();
  ClearPhysicsConstants();
  DestroyGameHeap();
}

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
BENCHMARK(BM_TwoCreaturesTurnAndPose)->Unit(benchmark::kMicrosecond);

}  // namespace

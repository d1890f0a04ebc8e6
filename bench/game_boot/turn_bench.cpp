// The frame loop's own overhead with no world: game turns a second through
// RunDueTurns on a local session (queued keys, the turn's packet read-back,
// the per-turn steps and the packet flush), every turn due.
#include <benchmark/benchmark.h>

#include "game/boot/game.h"
#include "game/core/command/commandcodes.h"
#include "game/core/kernel/gameheap.h"
#include "platform/net/session.h"

namespace {

void BM_GameTurnNoWorld(benchmark::State& state) {
  if (!CreateGameHeap()) {
    state.SkipWithError("no game heap");
    return;
  }
  GGame* game = new GGame();
  SetTheGame(game);
  TWNetBase::OpenLocalSession(TheNetBase(), 0);
  game->SetupPlayers();
  game->State().map.Init(kMapSide, kMapSide, 0);
  game->State().flags |= kGameAlwaysDue;
  for (auto _ : state) {
    game->turnsThisFrame = 0;
    game->RunDueTurns();
    game->State().packet.SendCommand(kCmdInterfaceAction);
    game->State().packet.FlushCommandPacket();
  }
  state.SetItemsProcessed(state.iterations());
  delete game;
  SetTheGame(nullptr);
  TWNetBase::Reset(TheNetBase());
  DestroyGameHeap();
}
BENCHMARK(BM_GameTurnNoWorld);

}  // namespace

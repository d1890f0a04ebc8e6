// Three computer players on the default land, headless: players two, three
// and four handed to their computer players, each iteration one turn of
// the three thinking (their records kept current, their hands' steps, the
// desire tree's evaluation when due). The game's own turn does not run, so
// the time is theirs alone. The goal: under 0.3 ms an iteration.
#include <benchmark/benchmark.h>

#include "game/core/kernel/gdata.h"
#include "game/core/state/gamestate.h"
#include "game/player/computer/computerplayer.h"
#include "bench/support/default_land_game.h"

namespace {

void BM_ThreeComputerPlayersThink(benchmark::State& state) {
  GameState* game = benchland::MakeGame(VELDMARK_WORLD_DIR);
  if (!benchland::Loaded(game)) {
    state.SkipWithError("the default world did not load");
    benchland::FreeGame(game);
    return;
  }
  GComputerPlayer* players[3] = {};
  for (int i = 0; i < 3; ++i) {
    game->players[i + 1].Setup(kPlayerUnused, i + 1, "Rival");
    game->players[i + 1].SetComputerControlled(true);
    players[i] = game->computerPlayers.Of(game->players[i + 1]);
    if (players[i] == nullptr) {
      state.SkipWithError("a computer player was not made");
      benchland::FreeGame(game);
      return;
    }
  }
  // Past their first set-up and into their first choices.
  for (int t = 0; t < 50; ++t) {
    for (GComputerPlayer* cp : players) cp->Think();
    ++game->data.gameTurn;
  }
  for (auto _ : state) {
    for (GComputerPlayer* cp : players) cp->Think();
    ++game->data.gameTurn;
  }
  state.counters["turns/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  benchland::FreeGame(game);
}
BENCHMARK(BM_ThreeComputerPlayersThink)->Unit(benchmark::kMicrosecond);

}  // namespace

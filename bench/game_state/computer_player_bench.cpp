// Three computer players on the default land, headless: players two, three
// and four handed to their computer players, each iteration one turn of
// the three thinking (their records kept current, their hands' steps, the
// desire tree's evaluation when due). In the first the game's own turn does
// not run; in the second the whole game turn runs between iterations, out
// of the timing, so the three think in a living world (their hands' work
// lands, towns grow and need) and the time is still theirs alone. The goal:
// under 0.3 ms an iteration.
#include <benchmark/benchmark.h>

#include "game/core/kernel/gdata.h"
#include "game/core/state/gamestate.h"
#include "game/player/computer/computerplayer.h"
#include "bench/support/default_land_game.h"

namespace {

// Players two, three and four handed to their computer players; false (and
// the benchmark skipped, the game freed) when the land or a player fails.
bool MakeThree(benchmark::State& state, GameState** made, GComputerPlayer* players[3]) {
  GameState* game = benchland::MakeGame(VELDMARK_WORLD_DIR);
  *made = game;
  if (!benchland::Loaded(game)) {
    state.SkipWithError("the default world did not load");
    benchland::FreeGame(game);
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    game->players[i + 1].Setup(kPlayerUnused, i + 1, "Rival");
    game->players[i + 1].SetComputerControlled(true);
    players[i] = game->computerPlayers.Of(game->players[i + 1]);
    if (players[i] == nullptr) {
      state.SkipWithError("a computer player was not made");
      benchland::FreeGame(game);
      return false;
    }
  }
  return true;
}

void BM_ThreeComputerPlayersThink(benchmark::State& state) {
  GameState* game = nullptr;
  GComputerPlayer* players[3] = {};
  if (!MakeThree(state, &game, players)) return;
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

void BM_ThreeComputerPlayersThinkInARunningGame(benchmark::State& state) {
  GameState* game = nullptr;
  GComputerPlayer* players[3] = {};
  if (!MakeThree(state, &game, players)) return;
  // The game's turn runs with the three switched off (it would have them
  // think a second time); each then thinks once, timed.
  auto worldTurn = [&]() {
    for (GComputerPlayer* cp : players) cp->SetEnabled(false);
    game->packet.FlushCommandPacket();
    game->RunSessionTurn();
    for (GComputerPlayer* cp : players) cp->SetEnabled(true);
  };
  for (int t = 0; t < 50; ++t) {
    worldTurn();
    for (GComputerPlayer* cp : players) cp->Think();
  }
  for (auto _ : state) {
    state.PauseTiming();
    worldTurn();
    state.ResumeTiming();
    for (GComputerPlayer* cp : players) cp->Think();
  }
  state.counters["turns/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  benchland::FreeGame(game);
}
BENCHMARK(BM_ThreeComputerPlayersThinkInARunningGame)->Unit(benchmark::kMicrosecond);

}  // namespace

// The real game turn a player feels: the default land as the game starts
// it (its three villages, the creature, the rival computer player, the story
// scripts run by the script machine the build puts in the world's plug-ins), one iteration one
// whole GameState::ProcessTurn. Single turns spike (a town's desires, the
// creature's planning, a script's burst), so the median alone hides what a
// player feels: the counters give the median, the 90th percentile and the
// worst turn of the timed run (with its number) and the turns over 5 ms, those
// of them the system did not interrupt for another program, and the turns
// that waited (for the disk, a lock) at all. With the argument "tracked" at 1
// the game's leak tracker records every game-heap block from the land's
// making on, as the played game has it. The second benchmark compiles
// the default story with its headers, as a new game does before its first
// turn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>

#include "game/core/kernel/base.h"
#include "game/core/local/leaklog.h"
#include "game/core/state/gamestate.h"
#include "game/player/player.h"
#include "twlib/memory/memoryleak.h"
#include "bench/support/default_land_game.h"
#include "bench/support/process_memory.h"

namespace {

// Turns run before the timing: the introduction's first tasks and the
// villagers' first decisions are a start-up cost, not a turn's.
constexpr int kWarmTurns = 50;

// This thread's processor time: a loaded machine's waits do not count.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// This thread's context switches so far: the ones it asked for (it waited:
// for the disk, a lock, a sleep) and the ones the system made (another
// program took the processor).
struct Switches {
  long waited = 0, preempted = 0;
};
Switches ThreadSwitches() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  return {usage.ru_nvcsw, usage.ru_nivcsw};
}

// One turn of the game timed by the wall and in this thread's processor
// time, with whether the thread waited or was interrupted during it.
struct TimedTurn {
  double wall = 0.0, cpu = 0.0;
  bool waited = false, preempted = false;
};
TimedTurn RunTimedTurn(GameState* game) {
  const Switches before = ThreadSwitches();
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ThreadSeconds();
  game->ProcessTurn();
  TimedTurn t;
  t.cpu = ThreadSeconds() - cpuStart;
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const Switches after = ThreadSwitches();
  t.waited = after.waited > before.waited;
  t.preempted = after.preempted > before.preempted;
  return t;
}

double Percentile(std::vector<double> samples, double fraction) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  const auto at = static_cast<size_t>(fraction * static_cast<double>(samples.size() - 1));
  return samples[at];
}

// The game's leak tracker on (its log in the working folder the benchmark
// started in) or off, for the life of one benchmark run.
class LeakTracking {
 public:
  explicit LeakTracking(bool on) : on_(on) {
    if (!on_) return;
    StartGameLeakLog().SetReportFlag(true);
    SetGameLeakRecording(true);
  }
  ~LeakTracking() {
    if (on_) SetGameLeakRecording(false);
  }
  LeakTracking(const LeakTracking&) = delete;
  LeakTracking& operator=(const LeakTracking&) = delete;

 private:
  bool on_;
};

// The default land's game with its story's scripts running and its play
// begun, as the game starts it: player two is the rival computer player the
// land hands it to; null (the benchmark skipped with the reason) when the
// world, the rival or the script machine is missing. The caller ends it with
// EndDefaultGame.
GameState* StartDefaultGame(benchmark::State& state) {
  GameState* game = benchland::MakeGame(VELDMARK_WORLD_DIR, kPlayerUnused);
  const char* missing = !benchland::Loaded(game)                       ? "the default world did not load"
                        : game->players[1].type != kPlayerComputer ? "the land gave player two no computer player"
                        : !game->script.LoadScriptMachine()          ? "no script machine in the world's plug-ins"
                                                                       : nullptr;
  if (missing != nullptr) {
    state.SkipWithError(missing);
    benchland::FreeGame(game);
    return nullptr;
  }
  game->StartLandScripts();
  game->BeginPlay();
  return game;
}

void EndDefaultGame(GameState* game) {
  game->script.UnloadScriptMachine();
  benchland::FreeGame(game);
}

void BM_DefaultLandTurnWithStory(benchmark::State& state) {
  const LeakTracking tracking(state.range(0) != 0);
  GameState* game = StartDefaultGame(state);
  if (game == nullptr) return;
  // The first turns make the villages' and the players' first objects (the
  // leak tracker's records among them, when it is on): their worst is a
  // counter of its own, by the wall and in processor time, with the number
  // of them the system interrupted for another program (on a loaded machine
  // one such interruption costs a first turn several milliseconds that are
  // not the turn's own).
  double warmWorst = 0.0, warmCpuWorst = 0.0;
  int32_t warmCpuWorstTurn = 0;
  int warmPreempted = 0;
  for (int i = 0; i < kWarmTurns; ++i) {
    const TimedTurn t = RunTimedTurn(game);
    warmWorst = std::max(warmWorst, t.wall);
    warmPreempted += t.preempted ? 1 : 0;
    if (t.cpu > warmCpuWorst) {
      warmCpuWorst = t.cpu;
      warmCpuWorstTurn = static_cast<int32_t>(game->data.gameTurn);
    }
  }
  std::vector<double> micros, cpuMicros;
  micros.reserve(4096);
  cpuMicros.reserve(4096);
  int32_t worstTurn = 0, worstWallTurn = 0;
  double worstCpu = 0.0, worstWall = 0.0;
  int waitingTurns = 0, slowUnpreempted = 0;
  const uint32_t allocationsBefore = BaseAllocationCount();
  for (auto _ : state) {
    const TimedTurn t = RunTimedTurn(game);
    const double seconds = t.wall, cpu = t.cpu;
    state.SetIterationTime(seconds);
    micros.push_back(seconds * 1e6);
    cpuMicros.push_back(cpu * 1e6);
    waitingTurns += t.waited ? 1 : 0;
    slowUnpreempted += seconds > 0.005 && !t.preempted ? 1 : 0;
    if (seconds > worstWall) {
      worstWall = seconds;
      worstWallTurn = static_cast<int32_t>(game->data.gameTurn);
    }
    if (cpu > worstCpu) {
      worstCpu = cpu;
      worstTurn = static_cast<int32_t>(game->data.gameTurn);
    }
  }
  // Wall time is what a player waits; the thread's processor time is the
  // turn's own work, unchanged by other programs on a loaded machine.
  state.counters["median_us"] = Percentile(micros, 0.5);
  state.counters["p90_us"] = Percentile(micros, 0.9);
  state.counters["worst_us"] = worstWall * 1e6;
  state.counters["worst_turn"] = worstWallTurn;
  state.counters["turns_over_5ms"] = static_cast<double>(
      std::count_if(micros.begin(), micros.end(), [](double us) { return us > 5000.0; }));
  // A slow turn the system never interrupted is the turn's own; a turn that
  // waited at all is one a quiet machine feels too.
  state.counters["turns_over_5ms_unpreempted"] = slowUnpreempted;
  state.counters["turns_waiting"] = waitingTurns;
  state.counters["cpu_median_us"] = Percentile(cpuMicros, 0.5);
  state.counters["cpu_p90_us"] = Percentile(cpuMicros, 0.9);
  state.counters["cpu_worst_us"] = worstCpu * 1e6;
  state.counters["cpu_worst_turn"] = worstTurn;
  state.counters["first_turns_worst_us"] = warmWorst * 1e6;
  state.counters["first_turns_cpu_worst_us"] = warmCpuWorst * 1e6;
  state.counters["first_turns_cpu_worst_turn"] = warmCpuWorstTurn;
  state.counters["first_turns_preempted"] = warmPreempted;
  // What the tracker pays for: the game-heap objects a turn makes.
  state.counters["heap_news_per_turn"] = static_cast<double>(BaseAllocationCount() - allocationsBefore) /
                                         static_cast<double>(std::max<int64_t>(1, state.iterations()));
  if (const TWMemoryLeak* tracker = GameLeakTracker(); tracker != nullptr && state.range(0) != 0)
    state.counters["leak_records"] = static_cast<double>(tracker->RecordCount());
  EndDefaultGame(game);
}
// 3,000 turns: five minutes of play, long enough for the towns' desire
// periods and the story's first challenges to come round.
BENCHMARK(BM_DefaultLandTurnWithStory)
    ->ArgName("tracked")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

// Half an hour of the default game's play headless (ten turns a second:
// 18,000 turns, as fast as the machine runs them, the leak tracker on as
// the played game has it), its memory sampled every minute of play: the
// resident set, malloc's blocks in use and its free space inside its heaps,
// the game heap's footprint and its live blocks, the things listed, the
// reactions among them and the leak tracker's records. Each sample goes to
// the error stream as a line of the curve; the counters give the first
// minute's and the last sample and the most any sample after the first
// minute held, so a store that grows shows as its last sample above its
// first minute's.
constexpr int kTurnsPerMinute = 600;
constexpr int kHalfHourMinutes = 30;

void BM_DefaultLandHalfHourMemory(benchmark::State& state) {
  const LeakTracking tracking(true);
  GameState* game = StartDefaultGame(state);
  if (game == nullptr) return;
  benchmemory::MemorySample first, last, most;
  double cpuSeconds = 0.0;
  for (auto _ : state) {
    benchmemory::PrintCurveHeading();
    for (int minute = 1; minute <= kHalfHourMinutes; ++minute) {
      const double cpuStart = ThreadSeconds();
      for (int turn = 0; turn < kTurnsPerMinute; ++turn) game->ProcessTurn();
      cpuSeconds += ThreadSeconds() - cpuStart;
      last = benchmemory::SampleMemory();
      benchmemory::PrintCurveLine(minute, last);
      if (minute == 1) first = most = last;
      most = {std::max(most.residentMB, last.residentMB),         std::max(most.mallocInUseMB, last.mallocInUseMB),
              std::max(most.mallocFreeMB, last.mallocFreeMB),     std::max(most.gameHeapUsedMB, last.gameHeapUsedMB),
              std::max(most.gameHeapBlocks, last.gameHeapBlocks), std::max(most.things, last.things),
              std::max(most.reactions, last.reactions),           std::max(most.leakRecords, last.leakRecords)};
    }
  }
  const auto report = [&state](const char* name, double atFirst, double atEnd, double atMost) {
    state.counters[std::string(name) + " at 1 min"] = atFirst;
    state.counters[std::string(name) + " at end"] = atEnd;
    state.counters[std::string(name) + " most"] = atMost;
    state.counters[std::string(name) + " growth after 1 min"] = atEnd - atFirst;
  };
  report("resident MB", first.residentMB, last.residentMB, most.residentMB);
  report("malloc in use MB", first.mallocInUseMB, last.mallocInUseMB, most.mallocInUseMB);
  report("malloc free MB", first.mallocFreeMB, last.mallocFreeMB, most.mallocFreeMB);
  report("game heap MB", first.gameHeapUsedMB, last.gameHeapUsedMB, most.gameHeapUsedMB);
  report("game heap blocks", first.gameHeapBlocks, last.gameHeapBlocks, most.gameHeapBlocks);
  report("things", first.things, last.things, most.things);
  report("reactions", first.reactions, last.reactions, most.reactions);
  report("leak records", first.leakRecords, last.leakRecords, most.leakRecords);
  state.counters["cpu ms per minute of play"] = cpuSeconds * 1e3 / kHalfHourMinutes;
  EndDefaultGame(game);
}
BENCHMARK(BM_DefaultLandHalfHourMemory)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_CompileDefaultStory(benchmark::State& state) {
  GameState* game = benchland::MakeGame(VELDMARK_WORLD_DIR);
  if (!benchland::Loaded(game) || !game->script.LoadScriptMachine()) {
    state.SkipWithError("the default world or its script machine did not load");
    benchland::FreeGame(game);
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    game->script.Reset(false);
    state.ResumeTiming();
    if (game->script.CompileScriptList("DefaultLand.txt") != 0) {
      state.SkipWithError("the default story did not compile");
      break;
    }
  }
  game->script.UnloadScriptMachine();
  benchland::FreeGame(game);
}
BENCHMARK(BM_CompileDefaultStory)->Unit(benchmark::kMillisecond);

}  // namespace

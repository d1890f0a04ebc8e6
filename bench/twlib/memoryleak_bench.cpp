// The leak tracker's price on the game heap's every new and delete: one
// block recorded and deleted (recording on, as the played game has it),
// called from `depth` nested frames, about as deep as a game turn's
// allocations are; with the stack flag off (the game's setting) and on. The
// tracker's log goes to a temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "twlib/memory/memoryleak.h"

namespace {

// Recurses `depth` frames before recording, so the captured stacks are as
// long as a game turn's.
[[gnu::noinline]] void RecordAt(TWMemoryLeak& tracker, int depth, const void* block) {
  if (depth > 0) {
    RecordAt(tracker, depth - 1, block);
    benchmark::ClobberMemory();  // not a tail call: the frame stays
    return;
  }
  tracker.AddAllocation(__FILE__, __LINE__, block, 64);
  tracker.AddDeletion(block);
}

void BM_LeakTrackerNewAndDelete(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path previous = fs::current_path();
  const fs::path dir = fs::temp_directory_path() / ("veldmark-leak-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  {
    TWMemoryLeak tracker;
    tracker.SetReportFlag(true);
    tracker.SetStackFlag(state.range(1) != 0);
    static char blocks[4096];
    std::size_t next = 0;
    for (auto _ : state) {
      RecordAt(tracker, static_cast<int>(state.range(0)), &blocks[next]);
      next = (next + 1) % sizeof blocks;
    }
    state.counters["records"] = static_cast<double>(tracker.RecordCount());
  }
  fs::current_path(previous);
  std::error_code error;
  fs::remove_all(dir, error);
}
BENCHMARK(BM_LeakTrackerNewAndDelete)
    ->ArgNames({"depth", "stacks"})
    ->ArgsProduct({{4, 20}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

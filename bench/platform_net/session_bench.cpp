// Turns per second of a lock-step session on loopback with no turn wait
// (idle period 0): the session's own overhead, from the start barrier to the
// last player's last turn, with every player writing commands and sending a
// sync record every turn. Two and eight netpeer processes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/net/peerprocess.h"

namespace {

constexpr uint32_t kTurns = 3000;

void SessionTurns(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "veldmark-netbench";
  std::random_device random;
  for (auto _ : state) {
    const std::string offset = std::to_string(3000 + random() % 40000);
    std::vector<std::unique_ptr<TWPeerProcess>> procs;
    const auto start = std::chrono::steady_clock::now();
    for (int p = 0; p < players; ++p) {
      const std::filesystem::path out = dir / ("peer" + std::to_string(p));
      std::filesystem::create_directories(out);
      std::vector<std::string> args = {"--number", std::to_string(p), "--players", std::to_string(players),
                                       "--bind", "127.0.0." + std::to_string(p + 1), "--offset", offset,
                                       "--idle", "0", "--turns", std::to_string(kTurns), "--out", out.string()};
      if (p == 0) args.push_back("--host");
      procs.push_back(std::make_unique<TWPeerProcess>());
      if (!procs.back()->Start(NETPEER_PATH, args)) state.SkipWithError("cannot start netpeer");
    }
    bool ok = true;
    for (auto& proc : procs) {
      int code = -1;
      ok = proc->Wait(600000, &code) && code == 0 && ok;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok) state.SkipWithError("a peer failed");
    state.SetIterationTime(seconds);
  }
  state.counters["turns_per_second"] =
      benchmark::Counter(static_cast<double>(kTurns) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

}  // namespace

BENCHMARK(SessionTurns)->Arg(2)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

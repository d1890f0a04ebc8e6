// Time to compile the balance tables from their text sources and to load
// the compiled "scripts\info.dat".
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "game/core/balance/infotables.h"
#include "game/core/kernel/gameheap.h"

namespace {

namespace fs = std::filesystem;

// A private copy of the sources, so the benchmark never writes into the tree;
// empty, with `why` set, when the sources are not where the source folder
// (VELDMARK_SOURCE_DIR, else the working folder) says.
std::string MakeRoot(std::string* why) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  const fs::path from = fs::path(source != nullptr ? source : ".") / "data" / "scripts";
  std::error_code error;
  fs::directory_iterator sources(from, error);
  if (error) {
    *why = "no balance sources in " + from.string() + " (set VELDMARK_SOURCE_DIR to the source tree)";
    return {};
  }
  fs::path root = fs::temp_directory_path() / ("veldmark_balance_bench_" + std::to_string(std::random_device{}()));
  fs::remove_all(root);
  fs::create_directories(root / "scripts");
  for (const auto& entry : sources) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), root / "scripts" / entry.path().filename());
  }
  return root.string();
}

void BM_CompileFromText(benchmark::State& state) {
  std::string why;
  const std::string root = MakeRoot(&why);
  if (root.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  CreateGameHeap();
  for (auto _ : state) {
    fs::remove(fs::path(root) / "scripts" / "info.dat");
    ResetInfoTables();
    InfoTablesResult result = LoadInfoTablesFrom(root, nullptr, false);
    if (!result.Ok()) state.SkipWithError("the tables did not compile");
  }
  ResetInfoTables();
  DestroyGameHeap();
  fs::remove_all(root);
}
BENCHMARK(BM_CompileFromText)->Unit(benchmark::kMillisecond);

void BM_LoadCompiled(benchmark::State& state) {
  std::string why;
  const std::string root = MakeRoot(&why);
  if (root.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  CreateGameHeap();
  LoadInfoTablesFrom(root, nullptr, false);
  for (auto _ : state) {
    ResetInfoTables();
    InfoTablesResult result = LoadInfoTablesFrom(root, nullptr, false);
    if (result.rebuilt) state.SkipWithError("the compiled file was not used");
  }
  ResetInfoTables();
  DestroyGameHeap();
  fs::remove_all(root);
}
BENCHMARK(BM_LoadCompiled)->Unit(benchmark::kMillisecond);

}  // namespace

// Lines compiled per second over a large generated script file.
#include <benchmark/benchmark.h>

#include <string>

#include "scriptmachine/compiler/name_table.h"
#include "scriptmachine/compiler/script_compiler.h"
#include "scriptmachine/vm/twvm.h"

namespace {

// `scripts` scripts of some forty lines each, mixing every statement family.
std::string Generate(int scripts, int* lines) {
  std::string s = "global sum = 0\nglobal table[8]\n";
  *lines = 2;
  for (int i = 0; i < scripts; ++i) {
    // The index goes into both the script's name and its parameter, so script 7 is s7(p7) and no
    // two scripts in the source share a name.
    const std::string n = std::to_string(i);
    s += "begin script s" + n + "(p" + n + ")\ncount = 0\nspot = 1.5\nstart\n";
    for (int j = 0; j < 3; ++j) {
      s += "count += p" + n + " * 2 + (spot - 1) / 3\n"
           "table[2] = count % 4\n"
           "if count > 10 and not sum < 3\n  say \"big\"\nelsif count == 2\n  sum++\nelse\n  sum--\nend if\n"
           "while count < 20\n  count++\n  wait 0.5 seconds\nend while\n"
           "move get ITEM at [count, 0, spot] radius 5 position to [1, 2] + [3, 0, 4] radius 2\n"
           "wait until get ITEM at [1, 2, 3] exists or count >= 3\n";
      *lines += 16;
    }
    s += "begin loop\n  sum = sqrt sum + abs count\n  until sum > 100\n    say \"done\"\nend loop\n";
    s += "end script s" + n + "\n";
    *lines += 10;
  }
  return s;
}

void BM_CompileLines(benchmark::State& state) {
  // The generated move and wait statements use ITEM, so it must be defined before the first
  // compile; doing it here also keeps it out of the timing.
  ScriptCompilerDefines().ImportHeaderText("enum { ITEM = 4 };", [](const char*) {});
  int lines = 0;
  const std::string source = Generate(static_cast<int>(state.range(0)), &lines);
  for (auto _ : state) {
    // A new machine each time round keeps one compile's code from adding to the next; its
    // construction and destruction are timed too.
    TWVM vm;
    if (ScriptCompileText(vm, "bench.txt", source, nullptr) != 0) {
      state.SkipWithError("compile failed");
      break;
    }
    benchmark::DoNotOptimize(vm.CodeSize());
  }
  // The library expects the total for the whole run, hence iterations times lines, and divides it
  // by time itself.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * lines);
  state.counters["lines"] = lines;
}
// The argument is the number of scripts; similar rates at 20 and 200 mean compile time grows in
// proportion to source size.
BENCHMARK(BM_CompileLines)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

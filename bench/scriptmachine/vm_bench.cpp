// The script machine's dispatch speed against Lua 5.4 on the same loops:
// an arithmetic loop (a = a * 1.0001 + 1) and a native-call loop
// (a = add(a, 1), a host function taking two values and giving one).
// Each benchmark reports "iterations/s" (one loop iteration = the same work in
// both) and the machine's benchmarks also "instructions/s".
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "scriptmachine/vm/twvm.h"
#include "tests/scriptmachine/compiled_loop.h"

namespace {

constexpr int kIterations = 100000;

TWVM* g_vm = nullptr;

void AddTwo() {
  const float b = VMWordToReal(g_vm->Pop(nullptr));
  const float a = VMWordToReal(g_vm->Pop(nullptr));
  g_vm->Push(VMRealToWord(a + b), VM_REAL);
}

// The loop runs in one scheduler step: the jump back to the condition
// continues in the same turn (mode 2) instead of waiting for the next step,
// so that the whole run is dispatch.
void BuildLoop(TWVM& vm, bool native) { BuildCompiledLoop(vm, native, 1, 2, kIterations); }

void RunMachine(benchmark::State& state, bool native) {
  std::vector<NativeFunctionTable> table(kNativeFunctionCount);
  table[1] = {&AddTwo, 2, 1, 0, "ADD_TWO"};
  TWVM vm;
  g_vm = &vm;
  vm.Initialise(VMHostInterface{table.data(), nullptr, nullptr, nullptr, 0, nullptr});
  BuildLoop(vm, native);
  std::uint64_t instructions = 0;
  for (auto _ : state) {
    const std::uint32_t before = vm.InstructionsExecuted();
    vm.RunScript(1);
    vm.LookIn(1);
    instructions += vm.InstructionsExecuted() - before;
    if (vm.NumTasks() != 0) {
      state.SkipWithError("the loop did not finish within one step");
      break;
    }
  }
  state.counters["iterations/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kIterations, benchmark::Counter::kIsRate);
  state.counters["instructions/s"] = benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
}

int LuaAdd(lua_State* L) {
  lua_pushnumber(L, lua_tonumber(L, 1) + lua_tonumber(L, 2));
  return 1;
}

// The same loops with Lua locals (its fastest form), all values reals.
void RunLua(benchmark::State& state, bool native) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_register(L, "add", &LuaAdd);
  const char* arithmetic =
      "return function(n) local a, i = 0.0, 0.0 while i < n do a = a * 1.0001 + 1.0 i = i + 1.0 end return a end";
  const char* calls =
      "return function(n) local add = add local a, i = 0.0, 0.0 while i < n do a = add(a, 1.0) i = i + 1.0 end "
      "return a end";
  if (luaL_dostring(L, native ? calls : arithmetic) != LUA_OK) {
    state.SkipWithError(lua_tostring(L, -1));
    lua_close(L);
    return;
  }
  const int fn = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
    lua_pushnumber(L, kIterations);  // a real, as the machine's loop bound
    lua_call(L, 1, 1);
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  state.counters["iterations/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kIterations, benchmark::Counter::kIsRate);
  lua_close(L);
}

void BM_Machine_Arithmetic(benchmark::State& s) { RunMachine(s, false); }
void BM_Lua_Arithmetic(benchmark::State& s) { RunLua(s, false); }
void BM_Machine_NativeCall(benchmark::State& s) { RunMachine(s, true); }
void BM_Lua_NativeCall(benchmark::State& s) { RunLua(s, true); }

BENCHMARK(BM_Machine_Arithmetic);
BENCHMARK(BM_Lua_Arithmetic);
BENCHMARK(BM_Machine_NativeCall);
BENCHMARK(BM_Lua_NativeCall);

}  // namespace

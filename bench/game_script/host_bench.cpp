// Native calls per second through the game's script host: the real plug-in
// runs a compiled script of straight-line "get distance" lines (six values
// popped, one pushed through the exports, the pre-call call-back, the
// handler), against Lua 5.4 calling a C function with six arguments and one
// result the same number of times.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/thingtable.h"
#include "game/core/state/gamestate.h"
#include "game/script/scriptdll.h"
#include "twlib/plugin/tw_dll.h"

namespace {

namespace fs = std::filesystem;
// Both benchmarks unroll this many calls into straight-line text, so neither spends time on a loop
// counter and their rates compare call for call.
constexpr int kCalls = 2000;

// The stream is a temporary, so the file is flushed and closed when the statement ends, before the
// script is compiled.
void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

void BM_Host_NativeCall(benchmark::State& state) {
  const fs::path old = fs::current_path();
  const fs::path dir = fs::temp_directory_path() / ("veldmark-hostbench-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir / "Plug Ins");
  fs::create_symlink(fs::path(VELDMARK_BUILD_DIR) / "world" / "Plug Ins" / "GlyphworksR.so", dir / "Plug Ins" / "GlyphworksR.so");
  fs::create_directories(dir / "Scripts");
  fs::copy(fs::path(VELDMARK_SOURCE_DIR) / "data" / "scripts" / "headers", dir / "Scripts" / "Headers",
           fs::copy_options::recursive);
  // The two points differ by 3 in x and 4 in z, so each line must leave exactly 5 in D, which
  // starts at 0 to show up a script that never ran.
  std::string script = "global D = 0\nbegin script Calls\nstart\n";
  for (int i = 0; i < kCalls; ++i) script += "\tD = get distance from [1, 0, 1] to [4, 0, 5]\n";
  script += "end script Calls\n";
  WriteText(dir / "Scripts" / "Quests" / "calls.txt", script);
  fs::current_path(dir);
  CreateGameHeap();
  {
    GameState* game = new (__FILE__, __LINE__) GameState();
    if (!game->script.LoadScriptMachine() || game->script.CompileScript("calls.txt") != 0) {
      state.SkipWithError("the script machine or the script did not load");
    } else {
      for (auto _ : state) {
        // The script runs to its end in each iteration, so it is started anew; this start and the
        // prologue's turn are timed along with the calls.
        game->script.StartScript("Calls");
        game->script.ProcessTurn();  // the prologue
        game->script.ProcessTurn();  // the calls
      }
      if (game->script.GetGlobalValue("D") != 5.0f) state.SkipWithError("wrong distance");
    }
    game->script.UnloadScriptMachine();
    // The game goes before the heap is destroyed below.
    delete game;
  }
  ForgetAllThings();
  DestroyGameHeap();
  TWDLL::ReleaseAll();
  // The working folder is put back before the scratch folder is removed.
  fs::current_path(old);
  fs::remove_all(dir);
  state.counters["calls/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCalls, benchmark::Counter::kIsRate);
}

// Arguments 1 to 3 are the first point and 4 to 6 the second; the heights, 2 and 5, are not read.
// The returned 1 tells Lua how many results were pushed.
int LuaDistance(lua_State* L) {
  const double dx = lua_tonumber(L, 4) - lua_tonumber(L, 1);
  const double dz = lua_tonumber(L, 6) - lua_tonumber(L, 3);
  lua_pushnumber(L, std::sqrt(dx * dx + dz * dz));
  return 1;
}

void BM_Lua_NativeCall(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_register(L, "distance", &LuaDistance);
  std::string chunk = "local d = 0\n";
  for (int i = 0; i < kCalls; ++i) chunk += "d = distance(1, 0, 1, 4, 0, 5)\n";
  chunk += "return d\n";
  if (luaL_loadstring(L, chunk.c_str()) != LUA_OK) {
    // The message belongs to the Lua state, so it is read before the state closes.
    state.SkipWithError(lua_tostring(L, -1));
    lua_close(L);
    return;
  }
  // lua_call consumes the function it runs, so the compiled chunk is kept in the registry and
  // pushed again for each iteration.
  const int fn = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
    lua_call(L, 0, 1);
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    // Without this pop the stack would grow by one result an iteration.
    lua_pop(L, 1);
  }
  lua_close(L);
  state.counters["calls/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCalls, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Host_NativeCall);
BENCHMARK(BM_Lua_NativeCall);

}  // namespace

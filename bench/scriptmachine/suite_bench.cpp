// The script machine on programs written in the script language and compiled
// by its own compiler, against the same programs in Lua 5.4, one pair per
// shape of work the game's scripts do: arithmetic, conditions, a loop that
// waits every time round, arrays, native calls through the host (with the
// host's pre-call callback, as the game's host has one) and reference work
// (a script run with a variable passed by reference, every time round) and
// string work (a script's name handed to the host as a string constant,
// which the host reads and looks for, every time round). Two more show what
// the scheduler's rules cost on their own: a loop that does nothing but go
// round (one step a round), and one that runs a script with nothing to do
// (three steps a round, as for the references: the script gives up its turn
// at its start, and the caller goes on in the step after it ended).
//
// Each benchmark runs its program to the end and reports "iterations/s" (one
// time round the program's loop, the same work in both languages) and, for
// the machine, the scheduler steps the run took. The machine's loop ends its
// step every time round (the jump back waits for the scheduler's next look),
// so each Lua program is a coroutine that yields once a round to the host,
// which resumes it as the scheduler looks in on a task. The ratio a reader
// wants is the machine's iterations/s over Lua's for the same shape: for
// every shape "against a Lua call" (BM_Suite_Lua_*), where a script run is a
// plain Lua function call.
//
// The script run shapes (References, ScriptRunOnly) have a second Lua peer,
// "against a Lua task" (BM_Suite_LuaTask_*), that does the scheduling work
// the script language asks of a run: the called script is a task of its own.
// A small host scheduler resumes its list of coroutines in order once a step;
// a coroutine that yields a function asks for it to run as a task: the host
// makes a coroutine for it and lists it last, so it runs its start in the
// same step and yields (the script's start gives up its turn), runs its body
// in the next step and ends; the step's ageing pass frees it and wakes the
// caller, which resumes in the step after. That is three steps a round, as
// on the machine; both report "steps" (a run's scheduler steps) to show it,
// and the task peer its coroutine resumes a round.
//
// Beside the time, each benchmark reports "instructions/round": the
// instructions the processor retired in user space over the timed part, per
// time round the loop, read from the kernel's hardware counter. Unlike the
// time it hardly moves when the machine is loaded, so a cut of a few per cent
// shows. Where the kernel gives no such counter (no hardware counters in a
// virtual machine, or a paranoid setting) the figure is left out and the
// benchmark says why in its label.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/scriptcompiler/compile_fixture.h"

namespace {

constexpr int kRounds = 20000;

// The retired user-space instructions of this thread, counted only between
// Start and Stop (and summed over every such stretch).
class InstructionCounter {
 public:
  InstructionCounter() {
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_HARDWARE;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    if (fd_ < 0) {
      refusal_ = std::string("no instruction counter: ") + std::strerror(errno);
    } else if (ioctl(fd_, PERF_EVENT_IOC_RESET, 0) != 0) {
      Refuse("reset");
    }
  }
  ~InstructionCounter() {
    if (fd_ >= 0) close(fd_);
  }
  InstructionCounter(const InstructionCounter&) = delete;
  InstructionCounter& operator=(const InstructionCounter&) = delete;

  void Start() {
    if (fd_ >= 0 && ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0) != 0) Refuse("enable");
  }
  void Stop() {
    if (fd_ >= 0 && ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0) != 0) Refuse("disable");
  }
  // Reports the count per round on `state`, or why there is none.
  void Report(benchmark::State& state, double rounds) {
    std::uint64_t count = 0;
    if (fd_ >= 0 && read(fd_, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) Refuse("read");
    if (fd_ < 0) {
      state.SetLabel(refusal_);
      return;
    }
    if (rounds > 0) state.counters["instructions/round"] = static_cast<double>(count) / rounds;
  }

 private:
  void Refuse(const char* what) {
    refusal_ = std::string("instruction counter failed to ") + what + ": " + std::strerror(errno);
    close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
  std::string refusal_;
};

struct Shape {
  const char* name;
  const char* script;  // the body of script main's loop
  const char* lua;     // the same, as a Lua function of the round count
  // For a script run: the same with the called script as a task (a yield of
  // the function and its arguments), or null.
  const char* luaTask = nullptr;
};

// Globals acc bias cyc tally rowpos bumped and the array list[16] are declared for every shape.
const Shape kShapes[] = {
    {"Arithmetic", "acc = (acc + i) * 0.5 + bias * 0.25\n",
     "return function(n) local a, b, i = 0.0, 3.0, 0.0 while i < n do a = (a + i) * 0.5 + b * 0.25 coroutine.yield() i = i + 1.0 end "
     "return a end"},
    {"Conditions",
     "cyc++\nif cyc >= 3\n  cyc = 0\nend if\nif cyc == 0\n  tally += 1\nelsif cyc == 1\n  tally -= 0.5\nelse\n  tally += 2\nend if\n",
     "return function(n) local c, x, i = 0.0, 0.0, 0.0 while i < n do c = c + 1.0 if c >= 3.0 then c = 0.0 end "
     "if c == 0.0 then x = x + 1.0 elseif c == 1.0 then x = x - 0.5 else x = x + 2.0 end coroutine.yield() i = i + 1.0 end "
     "return x end"},
    {"LoopWithWait", "tally += 1\nwait until tally >= 0\n",
     "return function(n) local x, i = 0.0, 0.0 while i < n do x = x + 1.0 coroutine.yield() i = i + 1.0 end "
     "return x end"},
    {"Arrays", "list[rowpos] = list[rowpos] + i\nrowpos++\nif rowpos >= 16\n  rowpos = 0\nend if\n",
     "return function(n) local list, j, i = {}, 0, 0.0 for k = 0, 15 do list[k] = 0.0 end while i < n do "
     "list[j] = list[j] + i j = j + 1 if j >= 16 then j = 0 end coroutine.yield() i = i + 1.0 end return list[0] end"},
    {"NativeCalls", "acc = acc + number from 0 to 1\n",
     "return function(n) local rnd = rnd local a, i = 0.0, 0.0 while i < n do a = a + rnd(0.0, 1.0) coroutine.yield() i = i + 1.0 end "
     "return a end"},
    {"Strings", "stop script \"helper\"\n",
     "return function(n) local stop = stop local i = 0.0 while i < n do stop(\"helper\") coroutine.yield() i = i + 1.0 end "
     "return i end"},
    {"References", "run script bump(&bumped)\n",
     "local function bump(dest) dest[1] = dest[1] + 1.0 end "
     "return function(n) local sum, i = {0.0}, 0.0 while i < n do bump(sum) coroutine.yield() i = i + 1.0 end return sum[1] end",
     "local function bump(dest) coroutine.yield() dest[1] = dest[1] + 1.0 end "
     "return function(n) local sum, i = {0.0}, 0.0 while i < n do coroutine.yield(bump, sum) coroutine.yield() i = i + 1.0 end "
     "return sum[1] end"},
    {"RoundOnly", "",
     "return function(n) local i = 0.0 while i < n do coroutine.yield() i = i + 1.0 end return i end"},
    {"ScriptRunOnly", "run script idle\n",
     "local function idle() end "
     "return function(n) local i = 0.0 while i < n do idle() coroutine.yield() i = i + 1.0 end return i end",
     "local function idle() coroutine.yield() end "
     "return function(n) local i = 0.0 while i < n do coroutine.yield(idle) coroutine.yield() i = i + 1.0 end return i end"},
};

std::string Program(const Shape& shape) {
  std::string s =
      "global acc = 0\nglobal bias = 3\nglobal cyc = 0\nglobal tally = 0\nglobal rowpos = 0\nglobal bumped = 0\nglobal list[16]\n"
      "run script main\ndefine script bump(*dest)\ndefine script idle\n"
      "begin script main\ni = 0\nstart\nwhile i < " +
      std::to_string(kRounds) + "\n";
  s += shape.script;
  s += "i++\nend while\nend script main\n"
       "begin script bump(*dest)\nstart\ndest[0] = dest[0] + 1\nend script bump\n"
       "begin script idle\nstart\nend script idle\n";
  return s;
}

// "number from low to high": the low bound, as cheap as a host call gets.
void NumberFrom() {
  TWVM& vm = *smtest::Host::machine;
  vm.Pop(nullptr);
  const std::uint32_t low = vm.Pop(nullptr);
  vm.Push(low, VM_REAL);
}

// "stop script name": the host reads the script's name from the string
// constant and looks for it (no task of that name runs here).
std::uint32_t g_namesMatched = 0;
void StopScriptNamed() {
  TWVM& vm = *smtest::Host::machine;
  const char* name = vm.String(vm.Pop(nullptr));
  if (std::strcmp(name, "helper") == 0) ++g_namesMatched;
  if (VMTask* task = vm.FindTaskOfScript(name)) vm.StopTask(task->taskId);
}

void RunMachine(benchmark::State& state, const Shape& shape) {
  sctest::Compiler comp;
  if (comp.Compile(Program(shape), "scripts\\suite.txt") != 0) {
    state.SkipWithError(comp.AllMessages().c_str());
    return;
  }
  const std::vector<std::uint8_t> image = comp.vm.SaveBinaryBytes();
  std::uint64_t steps = 0;
  InstructionCounter counter;
  for (auto _ : state) {
    // A fresh machine loads the program for every run (out of the timing
    // and the count).
    state.PauseTiming();
    auto vm = std::make_unique<TWVM>();
    smtest::Host host(*vm, false);
    host.Set(ScriptNativeNumber("RANDOM"), &NumberFrom, 2, 1);
    host.Set(ScriptNativeNumber("STOP_SCRIPT"), &StopScriptNamed, 1, 0);
    vm->Initialise(host.Interface());
    if (vm->LoadBinaryBytes(image) != kVMOk) {
      state.SkipWithError(vm->LoadError().c_str());
      break;
    }
    state.ResumeTiming();
    counter.Start();
    for (const std::uint32_t id : std::vector<std::uint32_t>(vm->AutoStarts())) vm->RunScript(id);
    while (vm->NumTasks() != 0) {
      vm->LookIn(0x7f);
      ++steps;
    }
    counter.Stop();
    state.PauseTiming();
    vm.reset();
    state.ResumeTiming();
  }
  state.counters["iterations/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kRounds, benchmark::Counter::kIsRate);
  state.counters["steps"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
  counter.Report(state, static_cast<double>(state.iterations()) * kRounds);
}

int LuaNumberFrom(lua_State* L) {
  lua_pushnumber(L, lua_tonumber(L, 1));
  return 1;
}

int LuaStopNamed(lua_State* L) {
  const char* name = lua_tostring(L, 1);
  if (name != nullptr && std::strcmp(name, "helper") == 0) ++g_namesMatched;
  return 0;
}

void RunLua(benchmark::State& state, const Shape& shape) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_register(L, "rnd", &LuaNumberFrom);
  lua_register(L, "stop", &LuaStopNamed);
  if (luaL_dostring(L, shape.lua) != LUA_OK) {
    state.SkipWithError(lua_tostring(L, -1));
    lua_close(L);
    return;
  }
  const int fn = luaL_ref(L, LUA_REGISTRYINDEX);
  InstructionCounter counter;
  for (auto _ : state) {
    // The host resumes the coroutine once a step, as the machine's
    // scheduler looks in on its task.
    counter.Start();
    lua_State* co = lua_newthread(L);
    lua_rawgeti(co, LUA_REGISTRYINDEX, fn);
    lua_pushnumber(co, kRounds);
    int args = 1, results = 0;
    while (lua_resume(co, L, args, &results) == LUA_YIELD) {
      lua_pop(co, results);
      args = 0;
    }
    lua_pop(L, 1);
    counter.Stop();
  }
  state.counters["iterations/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kRounds, benchmark::Counter::kIsRate);
  counter.Report(state, static_cast<double>(state.iterations()) * kRounds);
  lua_close(L);
}

// The task peer's host scheduler (see the header). The coroutines are held
// on the host state's stack, one slot each, so the collector keeps them while
// they are listed; a freed slot is taken by the next task.
class LuaTasks {
 public:
  explicit LuaTasks(lua_State* host) : L_(host) {}

  // Lists a new task whose coroutine the caller then gives its function
  // and the `args` values above it; its first turn is the next one the pass
  // reaches. Null when the host's stack has no room.
  lua_State* Start(int args) {
    if (freeSlots_.empty() && !lua_checkstack(L_, 1)) return nullptr;
    lua_State* co = lua_newthread(L_);
    int slot = lua_gettop(L_);
    if (!freeSlots_.empty()) {
      slot = freeSlots_.back();
      freeSlots_.pop_back();
      lua_replace(L_, slot);
    }
    tasks_.push_back(Task{co, slot, args, ++lastId_, 0, false});
    return co;
  }

  // One step: every task not waiting gets its turn, in order (those started
  // in the step too), then the ageing pass frees the ended ones and wakes
  // their callers. False, with the error in `error`, when a task failed.
  bool Step(std::string& error) {
    ++steps_;
    for (std::size_t k = 0; k < tasks_.size(); ++k) {
      if (tasks_[k].awaited != 0 || tasks_[k].ended) continue;
      lua_State* co = tasks_[k].co;
      const int args = tasks_[k].args;
      tasks_[k].args = 0;
      int results = 0;
      ++resumes_;
      const int status = lua_resume(co, L_, args, &results);
      if (status == LUA_OK) {
        lua_pop(co, results);
        tasks_[k].ended = true;
      } else if (status == LUA_YIELD) {
        if (results > 0) {
          // A run: the function and its arguments; the caller waits for it.
          lua_State* called = Start(results - 1);
          if (called == nullptr) {
            error = "no room for a task";
            return false;
          }
          lua_xmove(co, called, results);
          tasks_[k].awaited = lastId_;
        }
      } else {
        error = lua_tostring(co, -1) ? lua_tostring(co, -1) : "task failed";
        return false;
      }
    }
    for (const Task& done : tasks_) {
      if (!done.ended) continue;
      lua_pushnil(L_);
      lua_replace(L_, done.slot);
      freeSlots_.push_back(done.slot);
      for (Task& t : tasks_) {
        if (t.awaited == done.id) t.awaited = 0;
      }
    }
    std::erase_if(tasks_, [](const Task& t) { return t.ended; });
    return true;
  }

  bool Empty() const { return tasks_.empty(); }
  std::uint64_t Steps() const { return steps_; }
  std::uint64_t Resumes() const { return resumes_; }

 private:
  struct Task {
    lua_State* co;
    int slot;
    int args;  // handed to its first resume
    std::uint32_t id;
    std::uint32_t awaited;  // the task it waits for, or 0
    bool ended;
  };
  lua_State* L_;
  std::vector<Task> tasks_;
  std::vector<int> freeSlots_;
  std::uint32_t lastId_ = 0;
  std::uint64_t steps_ = 0;
  std::uint64_t resumes_ = 0;
};

void RunLuaTasks(benchmark::State& state, const Shape& shape) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  if (luaL_dostring(L, shape.luaTask) != LUA_OK) {
    state.SkipWithError(lua_tostring(L, -1));
    lua_close(L);
    return;
  }
  const int fn = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_settop(L, 0);
  InstructionCounter counter;
  std::uint64_t steps = 0, resumes = 0;
  std::string error;
  for (auto _ : state) {
    counter.Start();
    {
      LuaTasks tasks(L);
      lua_State* first = tasks.Start(1);
      lua_rawgeti(first, LUA_REGISTRYINDEX, fn);
      lua_pushnumber(first, kRounds);
      while (!tasks.Empty()) {
        if (!tasks.Step(error)) break;
      }
      steps += tasks.Steps();
      resumes += tasks.Resumes();
    }
    lua_settop(L, 0);
    counter.Stop();
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  const double rounds = static_cast<double>(state.iterations()) * kRounds;
  state.counters["iterations/s"] = benchmark::Counter(rounds, benchmark::Counter::kIsRate);
  state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
  if (rounds > 0) state.counters["resumes/round"] = static_cast<double>(resumes) / rounds;
  counter.Report(state, rounds);
  lua_close(L);
}

const int kRegistered = [] {
  for (const Shape& shape : kShapes) {
    benchmark::RegisterBenchmark((std::string("BM_Suite_Machine_") + shape.name).c_str(),
                                 [&shape](benchmark::State& s) { RunMachine(s, shape); });
    benchmark::RegisterBenchmark((std::string("BM_Suite_Lua_") + shape.name).c_str(),
                                 [&shape](benchmark::State& s) { RunLua(s, shape); });
    if (shape.luaTask != nullptr) {
      benchmark::RegisterBenchmark((std::string("BM_Suite_LuaTask_") + shape.name).c_str(),
                                   [&shape](benchmark::State& s) { RunLuaTasks(s, shape); });
    }
  }
  return 0;
}();

}  // namespace

// Shared helpers of the script-machine tests: an assembler over the store
// operations and a host with a native table whose handlers reach the machine.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "scriptmachine/native_table.h"
#include "scriptmachine/vm/twvm.h"
#include "tests/support/temp_dir.h"

namespace smtest {

inline std::uint32_t R(float f) { return VMRealToWord(f); }
inline float F(std::uint32_t w) { return VMWordToReal(w); }

// Emits instructions into a machine and hands back their addresses.
struct Asm {
  TWVM& vm;
  std::uint32_t Op(std::uint32_t opcode, std::uint32_t mode = 1, std::uint32_t type = 0, std::uint32_t value = 0) {
    vm.AddInstruction(opcode, mode, type, value, 0);
    return vm.CodeSize() - 1;
  }
  std::uint32_t Int(std::uint32_t v) { return Op(OP_PUSH, 1, VM_INTEGER, v); }
  std::uint32_t Real(float v) { return Op(OP_PUSH, 1, VM_REAL, R(v)); }
  std::uint32_t Var(std::uint32_t n) { return Op(OP_PUSH, 2, VM_REAL, R(static_cast<float>(n))); }
  std::uint32_t Store(std::uint32_t n) { return Op(OP_POP, 2, 0, n); }
  std::uint32_t Call(std::uint32_t native) { return Op(OP_CALL, 1, 0, native); }
  std::uint32_t Here() const { return vm.CodeSize(); }
  void Patch(std::uint32_t address, std::uint32_t value) {
    VMInstruction i = vm.Code()[address];
    vm.SetInstruction(address, i.opcode, i.mode, i.type, value, i.line);
  }
};

// The natives the tests use. Handlers have no arguments: they reach the
// machine through `machine`.
struct Host {
  static inline TWVM* machine = nullptr;
  static inline std::map<std::uint32_t, int> references;  // handle -> count held by variables
  static inline std::vector<std::string> messages;
  static inline std::vector<std::uint32_t> stoppedTasks;
  static inline std::vector<std::uint32_t> log;  // values the "record" native popped
  static inline std::uint32_t preCalls = 0;

  std::vector<NativeFunctionTable> table = std::vector<NativeFunctionTable>(kNativeFunctionCount);

  static constexpr std::uint32_t kRecord = 1;      // pops 1 value into the log
  static constexpr std::uint32_t kAddTwo = 2;      // pops b, a; pushes a + b (reals)
  static constexpr std::uint32_t kStopSelf = 3;    // stops the calling task
  static constexpr std::uint32_t kNoHandler = 4;   // no handler: pops 2, pushes 1
  static constexpr std::uint32_t kVariable = 57;   // no handler, variable count
  static constexpr std::uint32_t kCounter = 5;     // pushes an increasing integer
  static constexpr std::uint32_t kFlag = 6;        // pushes `flag` as a raw word
  static inline std::uint32_t flag = 0;

  explicit Host(TWVM& vm, bool initialise = true) {
    machine = &vm;
    references.clear();
    messages.clear();
    stoppedTasks.clear();
    log.clear();
    preCalls = 0;
    Set(kRecord, &Record, 1, 0);
    Set(kAddTwo, &AddTwo, 2, 1);
    Set(kStopSelf, &StopSelf, 0, 0);
    Set(kNoHandler, nullptr, 2, 1);
    Set(kVariable, nullptr, kNativeVariableCount, 0);
    Set(kCounter, &Counter, 0, 1);
    Set(kFlag, &Flag, 0, 1);
    flag = 0;
    Set(SCRIPT_FUNCTION_DLL_GETTIME, nullptr, 0, 1);
    Set(SCRIPT_FUNCTION_GAME_ADD_REFERENCE, &AddRef, 1, 1);
    Set(SCRIPT_FUNCTION_GAME_REMOVE_REFERENCE, &RemoveRef, 1, 1);
    if (initialise) vm.Initialise(Interface());
  }
  VMHostInterface Interface() {
    return VMHostInterface{table.data(), &OnMessage, &OnPreCall, nullptr, 0, &OnTaskStopped};
  }
  void Set(std::uint32_t n, NativeFunction f, std::uint32_t popped, std::uint32_t pushed) {
    table[n].Function = f;
    table[n].Popped = popped;
    table[n].Pushed = pushed;
  }

  static std::int32_t OnMessage(std::int32_t, const char* text) {
    messages.emplace_back(text);
    return 0;
  }
  static void OnPreCall(std::uint32_t) { ++preCalls; }
  static void OnTaskStopped(std::uint32_t id) { stoppedTasks.push_back(id); }
  static void Record() { log.push_back(machine->Pop(nullptr)); }
  static void AddTwo() {
    float b = F(machine->Pop(nullptr));
    float a = F(machine->Pop(nullptr));
    machine->Push(R(a + b), VM_REAL);
  }
  static void StopSelf() { machine->StopTask(machine->CurrentTask()->taskId); }
  static void Counter() {
    static std::uint32_t n = 0;
    machine->Push(++n, VM_INTEGER);
  }
  static void Flag() { machine->Push(flag, VM_BOOL); }
  static void AddRef() { ++references[machine->Pop(nullptr)]; }
  static void RemoveRef() { --references[machine->Pop(nullptr)]; }
};

// A program that touches most of the machine: globals, locals, an exception
// block, a background child with a parameter, a sleep, a wait on a global,
// a stored thing, references and the clock. Tasks are started; run with mask 1.
inline void BuildRichProgram(TWVM& vm) {
  Asm a{vm};
  const std::uint32_t g = vm.AddVariable("g", VM_REAL, 0, true);
  const std::uint32_t h = vm.AddVariable("h", VM_REAL, 0, true);
  vm.AddArrayVariable("garr", VM_REAL, 2, true);

  vm.AddScript("main", "scripts\\main.txt", 1);
  const std::uint32_t x = vm.AddVariable("x", VM_REAL, 0, false);
  vm.AddVariable("ref", VM_REAL, 0, false);
  const std::uint32_t except = a.Op(OP_EXCEPT, 1, 0, 0);
  a.Op(OP_ENDEXCEPT, 2);
  const std::uint32_t body = a.Var(g);
  a.Real(1.0f);
  a.Op(OP_ADD, 1, VM_REAL);
  a.Store(g);
  a.Var(g);
  a.Op(OP_RUN, 2, 0, 2);  // child takes g as its argument
  a.Call(SCRIPT_FUNCTION_DLL_GETTIME);
  a.Store(h);
  a.Op(OP_PUSH, 1, VM_THING, 5);
  a.Store(x);
  a.Real(static_cast<float>(x));
  a.Op(OP_REF_PUSH, 1);
  a.Store(x + 1);
  a.Op(OP_JUMP, 1, 0, body);
  const std::uint32_t test = a.Var(g);
  a.Real(6.0f);
  a.Op(OP_GEQ, 1, VM_REAL);
  const std::uint32_t wait = a.Op(OP_WAIT, 2, 0, 0);
  a.Op(OP_BRKEXCEPT);
  const std::uint32_t out = a.Op(OP_JUMP, 2, 0, 0);
  const std::uint32_t fail = a.Op(OP_FAILEXCEPT);
  const std::uint32_t end = a.Op(OP_END);
  a.Patch(except, test);
  a.Patch(wait, fail);
  a.Patch(out, end);

  vm.AddScript("child", "scripts\\child.txt", 1);
  vm.AddParameter();
  const std::uint32_t c = vm.AddVariable("c", VM_REAL, 0, false);
  a.Store(c);
  const std::uint32_t nap = a.Real(0.3f);
  a.Op(OP_SLEEP);
  a.Op(OP_WAIT, 1, 0, nap);
  a.Var(c);
  a.Var(h);
  a.Op(OP_ADD, 1, VM_REAL);
  a.Store(h);
  a.Op(OP_END);

  vm.AddScript("waiter", "scripts\\waiter.txt", 3);
  const std::uint32_t top = a.Var(g);
  a.Real(4.0f);
  a.Op(OP_GEQ, 1, VM_REAL);
  a.Op(OP_WAIT, 1, 0, top);
  a.Op(OP_END);

  vm.AddString("a text");
  vm.AddAutoStart(1);
  vm.AddAutoStart(3);
  for (std::uint32_t id : vm.AutoStarts()) vm.RunScript(id);
}

// A fresh temporary folder (the tests' shared one), removed at the end of the test.
struct TempDir : testsupport::TempDir {
  TempDir() : testsupport::TempDir("sm-test") {}
  const std::filesystem::path& path = Path();
};

}  // namespace smtest

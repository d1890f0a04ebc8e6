// The run loop's combined steps against plain execution: the same programs
// run on two machines, one with combined steps and one without, must agree on
// the saved state, the counters and the host's view after every step.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "scriptmachine/native_table.h"
#include "scriptmachine/vm/twvm.h"
#include "tests/scriptmachine/compiled_loop.h"

namespace {

std::uint32_t R(float f) { return VMRealToWord(f); }
float F(std::uint32_t w) { return VMWordToReal(w); }

// What the host saw of one machine.
struct HostView {
  std::map<std::uint32_t, int> references;
  std::vector<std::uint32_t> log;
  std::vector<std::uint32_t> stopped;
  std::vector<std::string> messages;
  bool operator==(const HostView&) const = default;
};

// The machine whose natives are running, and its host view.
TWVM* g_vm = nullptr;
HostView* g_view = nullptr;

constexpr std::uint32_t kRecord = 1;   // pops 1 value into the log
constexpr std::uint32_t kAddTwo = 2;   // pops b, a; pushes a + b (reals)
constexpr std::uint32_t kPatch = 3;    // turns the number at address 1 of the code from x into -x - 1
constexpr std::uint32_t kToggle = 5;   // turns an addition at address 6 into a subtraction and back
constexpr std::uint32_t kFill = 4;     // pushes 5 values
constexpr std::uint32_t kNoHandler = 7;  // no handler: pops 2, pushes 1

void Record() { g_view->log.push_back(g_vm->Pop(nullptr)); }
void AddTwo() {
  const float b = F(g_vm->Pop(nullptr));
  const float a = F(g_vm->Pop(nullptr));
  g_vm->Push(R(a + b), VM_REAL);
}
void Patch() {
  if (g_vm->CodeSize() < 2) return;
  const VMInstruction i = g_vm->Code()[1];
  // A variable number becomes a reference and back: what may run combined changes.
  g_vm->SetInstruction(1, i.opcode, i.mode, i.type, R(-F(i.value) - 1.0f), i.line);
}
void Toggle() {
  if (g_vm->CodeSize() < 7) return;
  const VMInstruction j = g_vm->Code()[6];  // an addition becomes a subtraction and back
  if (j.opcode == OP_ADD || j.opcode == OP_MINUS)
    g_vm->SetInstruction(6, j.opcode == OP_ADD ? OP_MINUS : OP_ADD, j.mode, j.type, j.value, j.line);
}
void Fill() {
  for (std::uint32_t k = 0; k < 5; ++k) g_vm->Push(R(static_cast<float>(k)), VM_REAL);
}
void AddRef() { ++g_view->references[g_vm->Pop(nullptr)]; }
void RemoveRef() { --g_view->references[g_vm->Pop(nullptr)]; }
std::int32_t OnMessage(std::int32_t, const char* text) {
  g_view->messages.emplace_back(text);
  return 0;
}
void OnTaskStopped(std::uint32_t id) { g_view->stopped.push_back(id); }

// One machine with its own native table and host view.
struct Side {
  TWVM vm;
  HostView view;
  std::vector<NativeFunctionTable> table = std::vector<NativeFunctionTable>(kNativeFunctionCount);

  explicit Side(bool fusion) {
    Set(kRecord, &Record, 1, 0);
    Set(kAddTwo, &AddTwo, 2, 1);
    Set(kPatch, &Patch, 0, 0);
    Set(kFill, &Fill, 0, 5);
    Set(kToggle, &Toggle, 0, 0);
    Set(kNoHandler, nullptr, 2, 1);
    Set(SCRIPT_FUNCTION_DLL_GETTIME, nullptr, 0, 1);
    Set(SCRIPT_FUNCTION_GAME_ADD_REFERENCE, &AddRef, 1, 1);
    Set(SCRIPT_FUNCTION_GAME_REMOVE_REFERENCE, &RemoveRef, 1, 1);
    Use();
    vm.Initialise(VMHostInterface{table.data(), &OnMessage, nullptr, nullptr, 0, &OnTaskStopped});
    vm.SetFusion(fusion);
  }
  void Set(std::uint32_t n, NativeFunction f, std::uint32_t popped, std::uint32_t pushed) {
    table[n].Function = f;
    table[n].Popped = popped;
    table[n].Pushed = pushed;
  }
  void Use() {
    g_vm = &vm;
    g_view = &view;
  }
  void Step(std::uint32_t mask) {
    Use();
    vm.LookIn(mask);
  }
};

void ExpectSame(Side& a, Side& b, int step) {
  ASSERT_EQ(a.vm.SaveStateBytes(), b.vm.SaveStateBytes()) << "step " << step;
  ASSERT_EQ(a.vm.InstructionsExecuted(), b.vm.InstructionsExecuted()) << "step " << step;
  ASSERT_EQ(a.vm.SchedulerSteps(), b.vm.SchedulerSteps()) << "step " << step;
  ASSERT_EQ(a.vm.NumTasks(), b.vm.NumTasks()) << "step " << step;
  for (VMTask *s = a.vm.FirstTask(), *t = b.vm.FirstTask(); s && t; s = s->next, t = t->next) {
    ASSERT_EQ(s->address, t->address) << "step " << step;
    ASSERT_EQ(s->waitCounter, t->waitCounter) << "step " << step;
    ASSERT_EQ(s->stack.size, t->stack.size) << "step " << step;
    ASSERT_EQ(s->stack.pushCount, t->stack.pushCount) << "step " << step;
    ASSERT_EQ(s->stack.popCount, t->stack.popCount) << "step " << step;
    for (std::uint32_t i = 0; i < s->stack.size; ++i) {
      ASSERT_EQ(s->stack.values[i], t->stack.values[i]) << "step " << step;
      ASSERT_EQ(s->stack.types[i], t->stack.types[i]) << "step " << step;
    }
  }
  ASSERT_EQ(a.vm.GlobalStack().size, b.vm.GlobalStack().size) << "step " << step;
  ASSERT_EQ(a.vm.GlobalStack().pushCount, b.vm.GlobalStack().pushCount) << "step " << step;
  ASSERT_EQ(a.vm.GlobalStack().popCount, b.vm.GlobalStack().popCount) << "step " << step;
  ASSERT_TRUE(a.view == b.view) << "step " << step;
}

// Runs both sides in lockstep, comparing after every step; true when every
// task ended.
bool RunBoth(Side& on, Side& off, int steps, std::uint32_t mask = 1) {
  for (int step = 0; step < steps; ++step) {
    on.Step(mask);
    off.Step(mask);
    ExpectSame(on, off, step);
    if (::testing::Test::HasFatalFailure()) return false;
    if (on.vm.NumTasks() == 0) return true;
  }
  return on.vm.NumTasks() == 0;
}

using Builder = void (*)(TWVM&, std::uint32_t);


TEST(FusedSteps, BenchmarkLoopsMatchPlainExecution) {
  for (bool native : {false, true}) {
    for (std::uint32_t loopMode : {1u, 2u}) {
      Side on(true);
      Side off(false);
      for (Side* s : {&on, &off}) {
        s->Use();
        BuildCompiledLoop(s->vm, native, kAddTwo, loopMode, 200);
        s->vm.RunScript(1);
      }
      EXPECT_TRUE(RunBoth(on, off, 1000)) << "native " << native << " mode " << loopMode;
      EXPECT_GT(on.vm.InstructionsExecuted(), 200u * 20u);
    }
  }
}

// Random code from pieces the compiler emits (and damaged forms of them):
// assignments, variable reads, constants and their casts, real arithmetic,
// comparisons and waits, stores through references, array elements by an
// index held in a variable, things, natives, full stacks and jumps into the
// middle of sequences; some programs have no END, so that
// a task runs off the end of the code, perhaps straight out of a combined step. Jumps
// and waits that do not end the turn go forward only, so every turn ends.
// `farTargets`: half the jumps and waits land past the end of the code (else
// one in eight), so that every step that may set the address is seen
// landing there, not only the commonest.
void BuildRandom(TWVM& vm, std::mt19937& rng, bool farTargets = false) {
  auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
  const std::uint32_t globals = 1 + pick(3);
  for (std::uint32_t k = 0; k < globals; ++k) vm.AddVariable(("g" + std::to_string(k)).c_str(), VM_REAL, 0, true);
  vm.AddScript("main", "main.txt", 1);
  const std::uint32_t base = globals;  // locals are base + 1 ...
  const std::uint32_t locals = 1 + pick(4);
  for (std::uint32_t k = 0; k < locals; ++k) vm.AddVariable(("l" + std::to_string(k)).c_str(), VM_REAL, 0, false);

  std::vector<std::uint32_t> forward;  // instructions whose target is set at the end
  auto op = [&](std::uint32_t opcode, std::uint32_t mode, std::uint32_t type, std::uint32_t value) {
    vm.AddInstruction(opcode, mode, type, value, 0);
    return vm.CodeSize() - 1;
  };
  // A variable number: mostly this task's or a global, sometimes out of range.
  auto variable = [&]() -> float {
    switch (pick(8)) {
      case 0: return 0.0f;
      case 1: return static_cast<float>(base + locals + 1 + pick(3));
      case 2: return static_cast<float>(pick(globals + 1));
      case 3: return static_cast<float>(base + 1 + pick(locals)) + 0.5f;
      default: return static_cast<float>(base + 1 + pick(locals));
    }
  };
  auto constant = [&]() -> std::uint32_t {
    switch (pick(6)) {
      case 0: return R(-static_cast<float>(pick(4)));
      case 1: return R(static_cast<float>(pick(100)) / 7.0f);
      case 2: return rng();
      default: return R(static_cast<float>(pick(10)));
    }
  };
  auto type = [&]() -> std::uint32_t {
    static const std::uint32_t kTypes[] = {VM_REAL, VM_REAL, VM_REAL, VM_INTEGER, VM_COORD, VM_THING, VM_BOOL,
                                           VM_REFERENCE, 0};
    return kTypes[pick(9)];
  };
  auto arith = [&]() -> std::uint32_t {
    static const std::uint32_t kOps[] = {OP_ADD, OP_MINUS, OP_TIMES, OP_DIVIDE, OP_MODULUS};
    return kOps[pick(5)];
  };
  auto mode = [&] { return pick(4) == 0 ? 1u : 2u; };

  const std::uint32_t pieces = 10 + pick(40);
  for (std::uint32_t p = 0; p < pieces; ++p) {
    switch (pick(24)) {
      case 23: {  // "row[k] = row[k] op operand" on an array of this task or a global one, sometimes on a nearly full stack
        if (pick(3) == 0) {
          for (std::uint32_t k = 26 + pick(6); k > 0; --k) op(OP_PUSH, 1, VM_REAL, R(static_cast<float>(k)));
        }
        const float row = pick(3) ? static_cast<float>(base + 1) : static_cast<float>(pick(globals));
        auto index = [&] { op(OP_PUSH, pick(8) ? 2 : 1, VM_REFERENCE, R(variable())); };
        index();
        op(OP_PUSH, pick(5) ? 1 : 2, VM_REFERENCE, pick(8) ? R(row) : constant());
        op(OP_REF_AND_OFFSET_PUSH, pick(8) ? 2 : 1, VM_REFERENCE, 0);
        op(OP_POP, pick(8) ? 1 : 2, VM_INTEGER, 0);
        if (pick(4)) {  // the element read: the index plus the array's first number
          index();
          op(OP_PUSH, pick(6) ? 1 : 2, VM_REAL, pick(6) ? R(row) : constant());
          op(pick(6) ? OP_ADD : arith(), 1, pick(6) ? VM_REAL : type(), 0);
          op(OP_REF_PUSH, mode(), 0, 0);
        } else {
          op(OP_PUSH, 1, type(), constant());
        }
        op(OP_PUSH, pick(2) ? 1 : 2, pick(2) ? VM_REAL : VM_REFERENCE, pick(2) ? constant() : R(variable()));
        op(arith(), 1, pick(6) ? VM_REAL : type(), 0);
        op(OP_REF_AND_OFFSET_POP, pick(8) ? 2 : 1, VM_REAL, 0);
        break;
      }
      case 18: {  // a compound assignment ("x += operand"), sometimes on a nearly full stack
        if (pick(3) == 0) {
          for (std::uint32_t k = 24 + pick(8); k > 0; --k) op(OP_PUSH, 1, VM_REAL, R(static_cast<float>(k)));
        }
        op(OP_PUSH, 1, VM_REAL, pick(6) ? R(0.0f) : R(static_cast<float>(pick(2))));
        op(OP_PUSH, 1, VM_REFERENCE, R(pick(6) ? static_cast<float>(base + 1 + pick(locals)) : variable()));
        op(OP_REF_AND_OFFSET_PUSH, pick(8) ? 2 : 1, VM_REFERENCE, 0);
        if (pick(2))
          op(OP_PUSH, 1, type(), constant());
        else
          op(OP_PUSH, mode(), VM_REFERENCE, pick(6) ? R(variable()) : constant());
        op(arith(), 1, pick(6) ? VM_REAL : type(), 0);
        op(OP_REF_AND_OFFSET_POP, mode(), VM_REAL, 0);
        break;
      }
      case 19: {  // operands (constants or variable reads) and real arithmetic, nested
        for (std::uint32_t k = 1 + pick(3); k > 0; --k) {
          if (pick(2))
            op(OP_PUSH, 1, type(), constant());
          else
            op(OP_PUSH, mode(), VM_REFERENCE, pick(6) ? R(variable()) : constant());
        }
        for (std::uint32_t k = 1 + pick(3); k > 0; --k) op(arith(), 1, pick(5) ? VM_REAL : type(), 0);
        break;
      }
      case 21: {  // an element read through a variable (a base or a reference), sometimes on a nearly full stack
        if (pick(3) == 0) {
          for (std::uint32_t k = 27 + pick(5); k > 0; --k) op(OP_PUSH, 1, VM_REAL, R(static_cast<float>(k)));
        }
        if (pick(2))
          op(OP_PUSH, 1, VM_REAL, pick(3) ? R(0.0f) : R(static_cast<float>(pick(3))));
        else
          op(OP_PUSH, 2, VM_REFERENCE, R(variable()));
        op(OP_PUSH, pick(6) ? 2 : 1, VM_REFERENCE, R(variable()));
        op(pick(2) ? OP_REF_AND_OFFSET_PUSH : OP_REF_ADD_PUSH, 1, VM_REFERENCE, 0);
        break;
      }
      case 22: {  // constants, each perhaps cast (a coordinate, a native's arguments), sometimes on a nearly full stack
        if (pick(3) == 0) {
          for (std::uint32_t k = 22 + pick(9); k > 0; --k) op(OP_PUSH, 1, VM_REAL, R(static_cast<float>(k)));
        }
        for (std::uint32_t k = 1 + pick(8); k > 0; --k) {
          op(OP_PUSH, 1, type(), constant());
          if (pick(3) != 0) op(OP_INTCAST, pick(6) ? 1 : 2, type(), static_cast<std::uint32_t>(variable()));
        }
        if (pick(2)) op(OP_CALL, 1, 0, pick(2) ? kAddTwo : kRecord);
        break;
      }
      case 20:  // "wait until" on a variable: the turn ends until it holds
        op(OP_PUSH, mode(), VM_REFERENCE, R(variable()));
        op(OP_PUSH, 1, type(), constant());
        op(OP_EQ + pick(6), 1, pick(5) ? VM_REAL : type(), 0);
        forward.push_back(op(OP_WAIT, 1, 0, 0));
        break;
      case 16:  // a thing into a variable
        op(OP_PUSH, 1, VM_THING, 1 + pick(3));
        op(OP_POP, 2, 0, base + 1 + pick(locals));
        [[fallthrough]];
      case 17: {  // a whole assignment, sometimes on a nearly full stack
        if (pick(2)) {
          for (std::uint32_t k = 20 + pick(12); k > 0; --k) op(OP_PUSH, 1, VM_REAL, R(static_cast<float>(k)));
        }
        op(OP_PUSH, 1, VM_REAL, pick(8) ? R(0.0f) : R(static_cast<float>(pick(2))));
        op(OP_PUSH, 1, VM_REFERENCE, R(pick(8) ? static_cast<float>(base + 1 + pick(locals)) : variable()));
        op(OP_REF_AND_OFFSET_PUSH, 2, VM_REFERENCE, 0);
        op(OP_POP, 1, VM_INTEGER, 0);
        op(OP_PUSH, 2, VM_REFERENCE, R(variable()));
        op(OP_PUSH, 1, VM_REAL, constant());
        op(arith(), 1, VM_REAL, 0);
        if (pick(2)) {
          op(OP_PUSH, 1, VM_REAL, constant());
          op(arith(), 1, VM_REAL, 0);
        }
        op(OP_REF_AND_OFFSET_POP, 2, VM_REAL, 0);
        break;
      }
      case 0:
      case 1: {  // assignment start, sometimes damaged
        op(OP_PUSH, pick(6) ? 1 : 2, VM_REAL, pick(4) ? R(0.0f) : constant());
        op(OP_PUSH, pick(6) ? 1 : 2, VM_REFERENCE, pick(5) ? R(variable()) : constant());
        op(pick(10) ? OP_REF_AND_OFFSET_PUSH : OP_REF_ADD_PUSH, pick(5) ? 2 : 1, VM_REFERENCE, 0);
        op(OP_POP, pick(6) ? 1 : 2, VM_INTEGER, static_cast<std::uint32_t>(variable()));
        break;
      }
      case 2:
      case 3: {  // variable, constant, arithmetic, maybe a store
        op(OP_PUSH, mode(), VM_REFERENCE, pick(6) ? R(variable()) : constant());
        op(OP_PUSH, 1, type(), constant());
        op(arith(), 1, pick(5) ? VM_REAL : type(), 0);
        if (pick(2)) op(OP_REF_AND_OFFSET_POP, mode(), VM_REAL, 0);
        break;
      }
      case 4: {  // constant, arithmetic, store
        op(OP_PUSH, 1, type(), constant());
        op(arith(), 1, pick(5) ? VM_REAL : type(), 0);
        op(OP_REF_AND_OFFSET_POP, mode(), VM_REAL, 0);
        break;
      }
      case 5: {  // condition and wait
        op(OP_PUSH, mode(), VM_REFERENCE, R(variable()));
        op(OP_PUSH, 1, type(), constant());
        op(OP_EQ + pick(6), 1, pick(5) ? VM_REAL : type(), 0);
        forward.push_back(op(OP_WAIT, mode(), 0, 0));
        break;
      }
      case 6:  // a read and a constant before a native
        op(OP_PUSH, mode(), VM_REFERENCE, R(variable()));
        op(OP_PUSH, 1, type(), constant());
        op(OP_CALL, 1, 0, pick(2) ? kAddTwo : kNoHandler);
        break;
      case 7:  // a thing or a reference into a variable: stores over them take the full rule
        if (pick(2)) {
          op(OP_PUSH, 1, VM_THING, 1 + pick(3));
        } else {
          op(OP_PUSH, 1, VM_REAL, R(variable()));
          op(OP_REF_PUSH, 1, 0, 0);
        }
        op(OP_POP, 2, 0, static_cast<std::uint32_t>(variable()));
        break;
      case 8: {  // a reference base for a store
        op(OP_PUSH, 1, VM_REAL, R(variable()));
        op(OP_REF_PUSH, 1, 0, 0);
        op(OP_PUSH, 1, VM_REAL, R(0.0f));
        break;
      }
      case 9: {  // fill the stack
        const std::uint32_t n = pick(12);
        for (std::uint32_t k = 0; k < n; ++k) op(OP_PUSH, 1, type(), constant());
        if (pick(3) == 0) op(OP_CALL, 1, 0, kFill);
        break;
      }
      case 10:  // empty it a little
        for (std::uint32_t k = pick(6); k > 0; --k) op(OP_POP, 1, 0, 0);
        break;
      case 11:
        forward.push_back(op(OP_JUMP, mode(), 0, 0));
        break;
      case 12:  // a jump back, waiting for the next step
        op(OP_JUMP, 1, 0, pick(vm.CodeSize() + 1));
        break;
      case 13: {  // something else
        static const std::uint32_t kOps[] = {OP_SWAP, OP_STACK_COPY, OP_INTCAST, OP_NOT, OP_UMINUS,
                                             OP_LINE, OP_SLEEP, OP_REF_PUSH};
        op(kOps[pick(8)], mode(), type(), pick(4));
        break;
      }
      case 14:
        if (pick(4) == 0) op(OP_CALL, 1, 0, kPatch);
        if (pick(4) == 0) op(OP_CALL, 1, 0, kToggle);
        if (pick(4) == 0) op(OP_CALL, 1, 0, kRecord);
        if (pick(8) == 0) op(pick(2) ? OP_END : 99u, 1, 0, 0);
        break;
      default:  // a store
        op(OP_REF_AND_OFFSET_POP, mode(), VM_REAL, 0);
        break;
    }
  }
  if (pick(4) != 0) op(OP_END, 0, 0, 0);
  const std::uint32_t size = vm.CodeSize();
  for (std::uint32_t at : forward) {
    const VMInstruction i = vm.Code()[at];
    // Mode 1 ends the turn, so any target will do; otherwise forward only,
    // sometimes far past the end of the code.
    std::uint32_t target = i.mode == 1 ? pick(size + 1) : at + 1 + pick(size - at);
    if (pick(farTargets ? 2 : 8) == 0) target = size + 1 + pick(1000);
    vm.SetInstruction(at, i.opcode, i.mode, i.type, target, 0);
  }
}

TEST(FusedSteps, RandomProgramsMatchPlainExecution) {
  for (const bool farTargets : {false, true}) {
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
      Side on(true);
      Side off(false);
      for (Side* s : {&on, &off}) {
        std::mt19937 rng(seed);
        s->Use();
        BuildRandom(s->vm, rng, farTargets);
        const std::uint32_t tasks = 1 + seed % 3;
        for (std::uint32_t k = 0; k < tasks; ++k) s->vm.RunScript(1);
      }
      RunBoth(on, off, 60);
      ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "seed " << seed << " far targets " << farTargets;
    }
  }
}

// The table follows the code: instructions changed between steps, a state
// restored into a fresh machine, and fusion switched while tasks wait.
TEST(FusedSteps, ChangedCodeAndRestoredStateMatch) {
  Side on(true);
  Side off(false);
  for (Side* s : {&on, &off}) {
    s->Use();
    BuildCompiledLoop(s->vm, false, kAddTwo, 1, 30);
    s->vm.RunScript(1);
  }
  for (int step = 0; step < 10; ++step) {
    on.Step(1);
    off.Step(1);
    ExpectSame(on, off, step);
  }
  // The bound of the loop condition (address 6), then its comparison.
  for (Side* s : {&on, &off}) {
    s->Use();
    s->vm.SetInstruction(6, OP_PUSH, 1, VM_REAL, R(12.0f), 0);
  }
  for (int step = 10; step < 12; ++step) {
    on.Step(1);
    off.Step(1);
    ExpectSame(on, off, step);
  }
  for (Side* s : {&on, &off}) {
    s->Use();
    s->vm.SetInstruction(7, OP_LEQ, 1, VM_REAL, 0, 0);
  }
  // A restored copy of the fused side runs on as a third machine.
  Side restored(true);
  restored.Use();
  ASSERT_EQ(restored.vm.RestoreStateBytes(on.vm.SaveStateBytes()), kVMOk);
  restored.view = on.view;
  for (int step = 12; step < 40; ++step) {
    on.Step(1);
    off.Step(1);
    restored.Step(1);
    ExpectSame(on, off, step);
    ExpectSame(restored, off, step);
    if (step == 20) on.vm.SetFusion(false);
    if (step == 25) on.vm.SetFusion(true);
  }
  EXPECT_EQ(on.vm.NumTasks(), 0u);
}

// A native rewriting the code under the running task: the table is rebuilt
// before the task goes on.
TEST(FusedSteps, CodeChangedByANativeMatches) {
  Side on(true);
  Side off(false);
  for (Side* s : {&on, &off}) {
    s->Use();
    TWVM& vm = s->vm;
    vm.AddScript("main", "main.txt", 1);
    const std::uint32_t x = vm.AddVariable("x", VM_REAL, 0, false);
    vm.AddInstruction(OP_PUSH, 1, VM_REAL, R(0.0f), 0);                             // 0
    vm.AddInstruction(OP_PUSH, 1, VM_REFERENCE, R(static_cast<float>(x)), 0);       // 1
    vm.AddInstruction(OP_REF_AND_OFFSET_PUSH, 2, VM_REFERENCE, 0, 0);              // 2
    vm.AddInstruction(OP_POP, 1, VM_INTEGER, 0, 0);                                 // 3
    vm.AddInstruction(OP_PUSH, 2, VM_REFERENCE, R(static_cast<float>(x)), 0);       // 4
    vm.AddInstruction(OP_PUSH, 1, VM_REAL, R(2.0f), 0);                             // 5
    vm.AddInstruction(OP_ADD, 1, VM_REAL, 0, 0);                                    // 6: toggled
    vm.AddInstruction(OP_REF_AND_OFFSET_POP, 2, VM_REAL, 0, 0);                    // 7
    vm.AddInstruction(OP_CALL, 1, 0, kToggle, 0);                                   // 8
    vm.AddInstruction(OP_JUMP, 1, 0, 0, 0);                                         // 9
    vm.RunScript(1);
  }
  for (int step = 0; step < 8; ++step) {
    on.Step(1);
    off.Step(1);
    ExpectSame(on, off, step);
    // x + 2 and x - 2 by turns: the change of the addition took effect.
    ASSERT_NE(on.vm.FirstTask(), nullptr);
    EXPECT_EQ(F(on.vm.FirstTask()->locals[0].value), step % 2 == 0 ? 2.0f : 0.0f) << "step " << step;
  }
}

// Exception blocks and scripts run by scripts, as compiled: every script
// opens a block whose handler fails at once, and the loop's own block has a
// handler of the kind the table names. Handlers that all fail at once are
// passed without entering the task; the others run.
TEST(FusedSteps, ExceptionHandlersAndRunScriptsMatchPlainExecution) {
  enum Handler { kFails, kBreaksLater, kEndsLater, kOutsideCode };
  const struct {
    const char* name;
    Handler handler;
    std::uint32_t runMode;  // 1 waits for the script it runs, 2 does not
  } kCases[] = {
      {"failing handlers, waiting", kFails, 1},
      {"failing handlers, not waiting", kFails, 2},
      {"a handler that breaks its block once i >= 3", kBreaksLater, 1},
      {"a handler that ends the task once i >= 3", kEndsLater, 2},
      {"a handler outside the code", kOutsideCode, 1},
  };
  for (const auto& c : kCases) {
    Side on(true);
    Side off(false);
    for (Side* s : {&on, &off}) {
      s->Use();
      TWVM& vm = s->vm;
      const std::uint32_t g = vm.AddVariable("g", VM_REAL, 0, true);
      auto op = [&](std::uint32_t opcode, std::uint32_t mode, std::uint32_t type, std::uint32_t value) {
        vm.AddInstruction(opcode, mode, type, value, 0);
        return vm.CodeSize() - 1;
      };
      auto increment = [&](std::uint32_t v) {  // v += 1, as compiled
        op(OP_PUSH, 1, VM_REAL, R(0.0f));
        op(OP_PUSH, 1, VM_REFERENCE, R(static_cast<float>(v)));
        op(OP_REF_AND_OFFSET_PUSH, 2, VM_REFERENCE, 0);
        op(OP_PUSH, 1, VM_REAL, R(1.0f));
        op(OP_ADD, 1, VM_REAL, 0);
        op(OP_REF_AND_OFFSET_POP, 2, VM_REAL, 0);
      };
      vm.AddScript("main", "main.txt", 1);
      const std::uint32_t i = vm.AddVariable("i", VM_REAL, 0, false);
      const std::uint32_t outer = op(OP_EXCEPT, 1, 0, 0);
      op(OP_ENDEXCEPT, 2, 0, 0);
      const std::uint32_t inner = op(OP_EXCEPT, 1, 0, 0);
      const std::uint32_t loop = op(OP_RUN, c.runMode, 0, 2);
      increment(i);
      op(OP_JUMP, 1, 0, loop);
      const std::uint32_t handler = vm.CodeSize();
      if (c.handler == kBreaksLater || c.handler == kEndsLater) {
        op(OP_PUSH, 2, VM_REFERENCE, R(static_cast<float>(i)));
        op(OP_PUSH, 1, VM_REAL, R(3.0f));
        op(OP_GEQ, 1, VM_REAL, 0);
        const std::uint32_t wait = op(OP_WAIT, 2, 0, 0);
        op(c.handler == kBreaksLater ? OP_BRKEXCEPT : OP_END, 1, 0, 0);
        vm.SetInstruction(wait, OP_WAIT, 2, 0, vm.CodeSize(), 0);
      }
      op(OP_FAILEXCEPT, 1, 0, 0);
      const std::uint32_t outerHandler = op(OP_FAILEXCEPT, 1, 0, 0);
      vm.SetInstruction(outer, OP_EXCEPT, 1, 0, outerHandler, 0);
      vm.SetInstruction(inner, OP_EXCEPT, 1, 0, c.handler == kOutsideCode ? 100000u : handler, 0);

      vm.AddScript("child", "main.txt", 1);
      const std::uint32_t childBlock = op(OP_EXCEPT, 1, 0, 0);
      increment(g);
      op(OP_ENDEXCEPT, 1, 0, 0);
      op(OP_END, 0, 0, 0);
      vm.SetInstruction(childBlock, OP_EXCEPT, 1, 0, op(OP_FAILEXCEPT, 1, 0, 0), 0);
      vm.RunScript(1);
      vm.RunScript(1);
    }
    RunBoth(on, off, 40);
    ASSERT_FALSE(::testing::Test::HasFatalFailure()) << c.name;
    // The children ran: the program did what it was built for.
    EXPECT_GT(F(on.vm.GlobalValues()[1].value), 0.0f) << c.name;
  }
}


// The scheduler remembers that a task's handlers all fail at once, and
// looks again when a handler is pushed or the code changes: each case's task
// would be passed wrongly by a stale answer, while plain execution enters the
// handler that now does something (it ends the task).
TEST(FusedSteps, HandlersKnownToFailAreLookedAtAgainAfterAChange) {
  enum Change { kPushedHandler, kHandlerRewritten };
  const struct {
    const char* name;
    Change change;
  } kCases[] = {
      {"a handler that ends the task pushed after the others were passed", kPushedHandler},
      {"a passed handler rewritten to end the task", kHandlerRewritten},
  };
  for (const auto& c : kCases) {
    Side on(true);
    Side off(false);
    std::uint32_t fails = 0;
    for (Side* s : {&on, &off}) {
      s->Use();
      TWVM& vm = s->vm;
      vm.AddScript("main", "main.txt", 1);
      vm.AddVariable("i", VM_REAL, 0, false);
      auto op = [&](std::uint32_t opcode, std::uint32_t mode, std::uint32_t value) {
        vm.AddInstruction(opcode, mode, 0, value, 0);
        return vm.CodeSize() - 1;
      };
      const std::uint32_t block = op(OP_EXCEPT, 1, 0);
      op(OP_JUMP, 1, 2);  // 1: each jump ends the turn
      op(OP_JUMP, 1, 3);  // 2
      const std::uint32_t pushed = op(c.change == kPushedHandler ? OP_EXCEPT : OP_LINE, 1, 0);  // 3
      op(OP_JUMP, 1, 4);  // 4: for ever
      const std::uint32_t ends = op(OP_END, 1, 0);
      fails = op(OP_FAILEXCEPT, 1, 0);
      vm.SetInstruction(block, OP_EXCEPT, 1, 0, fails, 0);
      if (c.change == kPushedHandler) vm.SetInstruction(pushed, OP_EXCEPT, 1, 0, ends, 0);
      vm.RunScript(1);
    }
    for (int step = 0; step < 12; ++step) {
      if (step == 6 && c.change == kHandlerRewritten) {
        for (Side* s : {&on, &off}) {
          s->Use();
          s->vm.SetInstruction(fails, OP_END, 1, 0, 0, 0);
        }
      }
      on.Step(1);
      off.Step(1);
      ExpectSame(on, off, step);
      ASSERT_FALSE(::testing::Test::HasFatalFailure()) << c.name;
    }
    // The handler that ends the task was entered.
    EXPECT_EQ(off.vm.NumTasks(), 0u) << c.name;
  }
}

}  // namespace

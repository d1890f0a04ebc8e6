// Programs built instruction by instruction: tasks, the scheduler, variables,
// references and native calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/scriptmachine/vm_fixture.h"

using namespace smtest;

namespace {

class Machine : public ::testing::Test {
 protected:
  TWVM vm;
  Host host{vm};
  Asm a{vm};

  VMTask& Task(std::uint32_t id) {
    VMTask* t = vm.FindTask(id);
    EXPECT_NE(t, nullptr);
    return *t;
  }
  std::uint32_t Start(const char* name) { return vm.StartTask(vm.FindScriptByName(name)); }
  void Steps(int n, std::uint32_t mask = 1) {
    for (int i = 0; i < n; ++i) vm.LookIn(mask);
  }
};

TEST_F(Machine, StartedScriptFindsItsFirstArgumentOnTop) {
  vm.AddScript("three", "f.txt", 1);
  vm.AddParameter();
  vm.AddParameter();
  vm.AddParameter();
  a.Op(OP_JUMP, 1, 0, 0);
  vm.Push(1, VM_INTEGER);  // a
  vm.Push(2, VM_INTEGER);  // b
  vm.Push(3, VM_INTEGER);  // c, on top
  VMTask& t = Task(Start("three"));
  ASSERT_EQ(t.stack.size, 3u);
  EXPECT_EQ(t.stack.values[2], 1u);
  EXPECT_EQ(t.stack.values[1], 2u);
  EXPECT_EQ(t.stack.values[0], 3u);
  EXPECT_EQ(vm.GlobalStack().size, 0u);
  EXPECT_EQ(t.waitCounter, 1u);
}

// A started script takes as many values as it has parameters (at most 32)
// off the caller's stack by the stacks' rules: a value missing there comes
// as the real 0, a value past the new stack's room is dropped, and every
// pop and push counts on both stacks.
TEST_F(Machine, StartedScriptTakesItsArgumentsByTheStackRules) {
  struct Case {
    std::uint32_t given;       // integers 1..given on the caller's stack
    std::uint32_t parameters;  // of the script
    std::uint32_t taken;       // pops and pushes counted
    std::uint32_t kept;        // the new stack's size
  };
  const Case cases[] = {
      {3, 3, 3, 3},     // all there
      {4, 2, 2, 2},     // the two on top, the rest left to the caller
      {1, 3, 3, 3},     // two missing: real zeros below the first argument
      {0, 2, 2, 2},     // nothing there at all
      {31, 40, 32, 31}, // at most 32 taken; the 32nd finds the new stack full
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.given << " values for " << c.parameters << " parameters");
    TWVM machine;
    Host h(machine);
    Asm code{machine};
    machine.AddScript("takes", "f.txt", 1);
    for (std::uint32_t i = 0; i < c.parameters; ++i) machine.AddParameter();
    code.Op(OP_JUMP, 1, 0, 0);
    for (std::uint32_t i = 1; i <= c.given; ++i) machine.Push(i, VM_INTEGER);
    const VMStack& caller = machine.GlobalStack();
    const std::uint32_t callerPops = caller.popCount;
    const VMTask* t = machine.FindTask(machine.StartTask(machine.FindScriptByName("takes")));
    ASSERT_NE(t, nullptr);
    const std::uint32_t popped = std::min(c.given, c.taken);
    EXPECT_EQ(caller.size, c.given - popped);
    EXPECT_EQ(caller.popCount - callerPops, c.taken);
    EXPECT_EQ(t->stack.pushCount, c.taken);
    EXPECT_EQ(t->stack.popCount, 0u);
    ASSERT_EQ(t->stack.size, c.kept);
    for (std::uint32_t i = 0; i < c.kept; ++i) {
      SCOPED_TRACE(i);
      if (i < popped) {  // from the caller's top down
        EXPECT_EQ(t->stack.values[i], c.given - i);
        EXPECT_EQ(t->stack.types[i], VM_INTEGER);
      } else {
        EXPECT_EQ(t->stack.values[i], 0u);
        EXPECT_EQ(t->stack.types[i], VM_REAL);
      }
    }
  }
}

TEST_F(Machine, ChildRunsInTheSameStepAndParentResumesInTheNext) {
  vm.AddScript("parent", "f.txt", 1);
  a.Op(OP_RUN, 1, 0, 2);
  a.Int(100);
  a.Call(Host::kRecord);
  a.Op(OP_JUMP, 1, 0, a.Here());
  vm.AddScript("child", "f.txt", 1);
  a.Int(7);
  a.Call(Host::kRecord);
  a.Op(OP_END);
  std::uint32_t parent = Start("parent");
  vm.LookIn(1);
  EXPECT_EQ(Host::log, (std::vector<std::uint32_t>{7}));
  EXPECT_EQ(Task(parent).awaitedTask, 0u);
  EXPECT_EQ(vm.NumTasks(), 1u);
  vm.LookIn(1);
  EXPECT_EQ(Host::log, (std::vector<std::uint32_t>{7, 100}));
  EXPECT_EQ(Host::stoppedTasks, (std::vector<std::uint32_t>{2}));
}

// A parent waits for the script it ran while another task stands between
// them in the list (the child is added at the end), and goes on in the step
// after the child ends: every step records who ran.
TEST_F(Machine, ParentWaitsForItsChildPastATaskBetweenThem) {
  vm.AddScript("parent", "f.txt", 1);
  a.Op(OP_RUN, 1, 0, 3);
  a.Int(100);
  a.Call(Host::kRecord);
  a.Op(OP_JUMP, 1, 0, a.Here());
  vm.AddScript("between", "f.txt", 1);
  a.Op(OP_JUMP, 1, 0, a.Here());
  vm.AddScript("child", "f.txt", 1);
  a.Int(7);
  a.Call(Host::kRecord);
  a.Op(OP_JUMP, 1, 0, a.Here() + 1);  // gives up its turn once
  a.Int(8);
  a.Call(Host::kRecord);
  a.Op(OP_END);
  const std::uint32_t parent = Start("parent");
  Start("between");
  vm.LookIn(1);
  EXPECT_EQ(Host::log, (std::vector<std::uint32_t>{7}));
  EXPECT_NE(Task(parent).awaitedTask, 0u);
  vm.LookIn(1);  // the child ends: the parent wakes at the ageing
  EXPECT_EQ(Host::log, (std::vector<std::uint32_t>{7, 8}));
  EXPECT_EQ(Task(parent).awaitedTask, 0u);
  vm.LookIn(1);
  EXPECT_EQ(Host::log, (std::vector<std::uint32_t>{7, 8, 100}));
}

// The scripts of the order cases below record their own numbers: parent 1
// and 2 (3 and 4 in its handler), a task listed after it 5, child 7 and 8,
// the child's own child 9 and 10.
namespace order {

// parent: records 1, runs child (script 2), waiting unless `background`,
// records 2 and ends.
void Parent(TWVM& vm, Asm& a, bool background) {
  vm.AddScript("parent", "f.txt", 1);
  a.Int(1);
  a.Call(Host::kRecord);
  a.Op(OP_RUN, background ? 2 : 1, 0, 2);
  a.Int(2);
  a.Call(Host::kRecord);
  a.Op(OP_END);
}

// child: records 7, runs grandchild (script 3) and waits for it when
// `calls`, gives up its turn (woken, in the step after), records 8 and ends.
void Child(TWVM& vm, Asm& a, std::uint32_t type, bool calls) {
  vm.AddScript("child", "f.txt", type);
  a.Int(7);
  a.Call(Host::kRecord);
  if (calls) a.Op(OP_RUN, 1, 0, 3);
  a.Op(OP_JUMP, 1, 0, a.Here() + 1);
  a.Int(8);
  a.Call(Host::kRecord);
  a.Op(OP_END);
}

// grandchild: records 9, gives up its turn, records 10 and ends.
void Grandchild(TWVM& vm, Asm& a) {
  vm.AddScript("grandchild", "f.txt", 1);
  a.Int(9);
  a.Call(Host::kRecord);
  a.Op(OP_JUMP, 1, 0, a.Here() + 1);
  a.Int(10);
  a.Call(Host::kRecord);
  a.Op(OP_END);
}

// between: records 5 every step.
void Between(TWVM& vm, Asm& a) {
  vm.AddScript("between", "f.txt", 1);
  const std::uint32_t top = a.Int(5);
  a.Call(Host::kRecord);
  a.Op(OP_JUMP, 1, 0, top);
}

// parent with a handler: sets up a block whose handler always holds, then
// records 3 and gives up its turn, over and over. The handler (run in the
// exception pass of the next step) runs child and waits for it, records 4,
// breaks out of the block and ends.
void ParentWithHandler(TWVM& vm, Asm& a) {
  vm.AddScript("parent", "f.txt", 1);
  const std::uint32_t except = a.Op(OP_EXCEPT, 1, 0, 0);
  const std::uint32_t loop = a.Int(3);
  a.Call(Host::kRecord);
  a.Op(OP_JUMP, 1, 0, loop);
  const std::uint32_t handler = a.Op(OP_RUN, 1, 0, 2);
  a.Int(4);
  a.Call(Host::kRecord);
  a.Op(OP_BRKEXCEPT);
  a.Op(OP_END);
  a.Patch(except, handler);
}

void Start(TWVM& vm, const char* name) { vm.StartTask(vm.FindScriptByName(name)); }

}  // namespace order

// Who runs in each step when a script runs another and waits for it: the
// new task is added at the end of the list and has its first turn in the
// same pass, after every task listed between them; in the main pass only
// (not among the handlers of the exception pass), when the step's mask
// takes its type; and the pass goes on after it (no task runs twice in a
// step). A background run does not wait: the caller goes on first.
TEST(MachineOrder, ACalledScriptsFirstTurnComesWhereTheSchedulerGivesIt) {
  using namespace order;
  struct Case {
    const char* name;
    std::function<void(TWVM&, Asm&)> build;  // the scripts, and the tasks started
    std::vector<std::vector<std::uint32_t>> steps;  // each step's records, under mask 1
  };
  const Case cases[] = {
      {"the caller listed last",
       [](TWVM& vm, Asm& a) {
         Parent(vm, a, false);
         Child(vm, a, 1, false);
         Start(vm, "parent");
       },
       {{1, 7}, {8}, {2}, {}}},
      {"a task listed after the caller",
       [](TWVM& vm, Asm& a) {
         Parent(vm, a, false);
         Child(vm, a, 1, false);
         Between(vm, a);
         Start(vm, "parent");
         Start(vm, "between");
       },
       {{1, 5, 7}, {5, 8}, {2, 5}, {5}}},
      {"a child of a type the mask leaves out",
       [](TWVM& vm, Asm& a) {
         Parent(vm, a, false);
         Child(vm, a, 2, false);
         Start(vm, "parent");
       },
       {{1}, {}, {}}},
      {"a background run",
       [](TWVM& vm, Asm& a) {
         Parent(vm, a, true);
         Child(vm, a, 1, false);
         Start(vm, "parent");
       },
       {{1, 2, 7}, {8}, {}}},
      {"the child runs a script of its own in its first turn",
       [](TWVM& vm, Asm& a) {
         Parent(vm, a, false);
         Child(vm, a, 1, true);
         Grandchild(vm, a);
         Start(vm, "parent");
       },
       {{1, 7, 9}, {10}, {}, {8}, {2}, {}}},
      {"a handler runs the script",
       [](TWVM& vm, Asm& a) {
         ParentWithHandler(vm, a);
         Child(vm, a, 1, false);
         Start(vm, "parent");
       },
       {{3}, {7}, {8}, {4}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWVM vm;
    Host host{vm};
    Asm a{vm};
    c.build(vm, a);
    for (std::size_t step = 0; step < c.steps.size(); ++step) {
      Host::log.clear();
      vm.LookIn(1);
      EXPECT_EQ(Host::log, c.steps[step]) << "step " << step + 1;
    }
  }
}

TEST_F(Machine, BackgroundRunDoesNotWait) {
  vm.AddScript("parent", "f.txt", 1);
  a.Op(OP_RUN, 2, 0, 2);
  a.Int(100);
  a.Call(Host::kRecord);
  a.Op(OP_END);
  vm.AddScript("child", "f.txt", 1);
  a.Int(7);
  a.Call(Host::kRecord);
  a.Op(OP_END);
  Start("parent");
  vm.LookIn(1);
  EXPECT_EQ(Host::log, (std::vector<std::uint32_t>{100, 7}));
  EXPECT_EQ(vm.NumTasks(), 0u);
}

// A loop with an "until g >= 3" block, as the compiler lays it out: the block
// is tested at the start of each step, the body runs one iteration per step.
TEST_F(Machine, ExceptionBlockIsTestedEveryStepAndBreaksOut) {
  std::uint32_t g = vm.AddVariable("g", VM_REAL, 0, true);
  vm.AddScript("loop", "f.txt", 1);
  std::uint32_t except = a.Op(OP_EXCEPT, 1, 0, 0);
  a.Op(OP_ENDEXCEPT, 2);
  std::uint32_t body = a.Var(g);
  a.Real(1.0f);
  a.Op(OP_ADD, 1, VM_REAL);
  a.Store(g);
  a.Int(1);
  a.Call(Host::kRecord);
  a.Op(OP_JUMP, 1, 0, body);
  std::uint32_t test = a.Var(g);
  a.Real(3.0f);
  a.Op(OP_GEQ, 1, VM_REAL);
  std::uint32_t wait = a.Op(OP_WAIT, 2, 0, 0);
  a.Int(99);
  a.Call(Host::kRecord);
  a.Op(OP_BRKEXCEPT);
  std::uint32_t jumpOut = a.Op(OP_JUMP, 2, 0, 0);
  std::uint32_t fail = a.Op(OP_FAILEXCEPT);
  std::uint32_t end = a.Op(OP_END);
  a.Patch(except, test);
  a.Patch(wait, fail);
  a.Patch(jumpOut, end);

  Start("loop");
  struct Step {
    std::vector<std::uint32_t> log;
    bool alive;
  };
  const Step expected[] = {
      {{}, true}, {{1}, true}, {{1, 1}, true}, {{1, 1, 1}, true}, {{1, 1, 1, 99}, false}};
  for (const Step& s : expected) {
    vm.LookIn(1);
    EXPECT_EQ(Host::log, s.log);
    EXPECT_EQ(vm.NumTasks(), s.alive ? 1u : 0u);
  }
  EXPECT_EQ(F(vm.GlobalValues()[g].value), 3.0f);
}

// Blocks are tried from the innermost outwards: the inner test fails, the
// outer one holds, and breaking out drops both blocks.
TEST_F(Machine, FailedInnerBlockFallsBackToTheOuterOne) {
  vm.AddScript("nested", "f.txt", 1);
  const std::uint32_t outer = a.Op(OP_EXCEPT, 1, 0, 0);
  const std::uint32_t inner = a.Op(OP_EXCEPT, 1, 0, 0);
  a.Op(OP_ENDEXCEPT, 2);
  const std::uint32_t body = a.Int(1);
  a.Call(Host::kRecord);
  a.Op(OP_JUMP, 1, 0, body);
  const std::uint32_t innerTest = a.Int(0);  // never holds
  const std::uint32_t innerWait = a.Op(OP_WAIT, 2, 0, 0);
  const std::uint32_t innerFail = a.Op(OP_FAILEXCEPT);
  const std::uint32_t outerTest = a.Int(1);  // always holds
  a.Op(OP_WAIT, 2, 0, 0);
  a.Int(55);
  a.Call(Host::kRecord);
  a.Op(OP_BRKEXCEPT);
  const std::uint32_t out = a.Op(OP_JUMP, 2, 0, 0);
  a.Patch(outer, outerTest);
  a.Patch(inner, innerTest);
  a.Patch(innerWait, innerFail);
  a.Patch(out, body);
  const std::uint32_t id = Start("nested");
  vm.LookIn(1);  // prologue
  EXPECT_EQ(Task(id).exceptionStack.size(), 2u);
  vm.LookIn(1);  // inner fails, outer holds, both dropped, body runs in the main pass
  EXPECT_EQ(Host::log, (std::vector<std::uint32_t>{55, 1}));
  EXPECT_TRUE(Task(id).exceptionStack.empty());
  EXPECT_FALSE(Task(id).inException);
  vm.LookIn(1);
  EXPECT_EQ(Host::log, (std::vector<std::uint32_t>{55, 1, 1}));
}

TEST_F(Machine, WaitRetriesEachStepAndTakesMinusZeroAsTrue) {
  vm.AddScript("w", "f.txt", 1);
  std::uint32_t top = a.Call(Host::kFlag);
  a.Op(OP_WAIT, 1, 0, top);
  a.Int(5);
  a.Call(Host::kRecord);
  a.Op(OP_JUMP, 1, 0, a.Here());
  std::uint32_t id = Start("w");
  Steps(3);
  EXPECT_TRUE(Host::log.empty());
  EXPECT_EQ(Task(id).waitCounter, 4u);
  Host::flag = R(-0.0f);
  vm.LookIn(1);
  EXPECT_EQ(Host::log, (std::vector<std::uint32_t>{5}));
  EXPECT_EQ(Task(id).waitCounter, 2u);  // reset to 1 by the true wait, then aged
}

TEST_F(Machine, SleepWakesOnceTheWaitCounterPassesTheTurns) {
  vm.AddScript("s", "f.txt", 1);
  std::uint32_t top = a.Real(0.2f);  // two turns
  a.Op(OP_SLEEP);
  a.Op(OP_WAIT, 1, 0, top);
  a.Int(1);
  a.Call(Host::kRecord);
  a.Op(OP_END);
  std::uint32_t id = Start("s");
  vm.LookIn(1);
  EXPECT_TRUE(Task(id).sleeping);
  vm.LookIn(1);
  EXPECT_TRUE(Host::log.empty());
  vm.LookIn(1);
  EXPECT_EQ(Host::log.size(), 1u);
}

// A task started after others ended or were stopped part-way (locals
// changed, an exception block open, values left on its stack, awaiting a
// child) starts exactly as new, whichever of them it follows.
TEST_F(Machine, TaskStartedAfterOthersEndedStartsAsNew) {
  vm.AddScript("busy", "f.txt", 1);
  const std::uint32_t local = vm.AddVariable("x", VM_REAL, 0, false);
  const std::uint32_t except = a.Op(OP_EXCEPT, 1, 0, 0);
  a.Real(5.0f);
  a.Store(local);
  a.Int(1);
  a.Int(2);
  a.Op(OP_RUN, 1, 0, 2);
  a.Op(OP_JUMP, 1, 0, a.Here());
  a.Patch(except, a.Op(OP_FAILEXCEPT));
  vm.AddScript("child", "f.txt", 2);
  a.Op(OP_JUMP, 1, 0, a.Here());
  vm.AddScript("fresh", "g.txt", 4);
  vm.AddVariable("y", VM_REAL, 0, false);
  a.Op(OP_JUMP, 1, 0, a.Here());

  for (const bool stopEarly : {false, true}) {
    SCOPED_TRACE(stopEarly);
    const std::uint32_t busy = Start("busy");
    Steps(2);
    ASSERT_EQ(F(Task(busy).locals[0].value), 5.0f);
    ASSERT_EQ(Task(busy).exceptionStack.size(), 1u);
    ASSERT_EQ(Task(busy).stack.size, 2u);
    ASSERT_NE(Task(busy).awaitedTask, 0u);
    if (stopEarly) vm.StopAllTasks(); else vm.StopTasksOfType(3);
    ASSERT_EQ(vm.NumTasks(), 0u);
    const VMTask& t = Task(Start("fresh"));
    EXPECT_EQ(t.locals.size(), 1u);
    EXPECT_EQ(t.locals[0].name, "y");
    EXPECT_EQ(t.locals[0].value, 0u);
    EXPECT_TRUE(t.exceptionStack.empty());
    EXPECT_EQ(t.stack.size, 0u);
    EXPECT_EQ(t.stack.pushCount, 0u);
    EXPECT_EQ(t.stack.popCount, 0u);
    EXPECT_EQ(t.awaitedTask, 0u);
    EXPECT_EQ(t.resumeAddress, 0u);
    EXPECT_EQ(t.exceptionIndex, 0u);
    EXPECT_EQ(t.waitCounter, 1u);
    EXPECT_EQ(t.scriptType, 4u);
    EXPECT_EQ(*t.scriptName, "fresh");
    EXPECT_EQ(*t.sourceFile, "g.txt");
    EXPECT_EQ(t.address, vm.FindScriptByName("fresh")->startAddress);
    EXPECT_EQ(t.inException | t.stopped | t.yielded | t.sleeping | t.freeing, 0);
    EXPECT_EQ(t.next, nullptr);
    EXPECT_EQ(t.prev, nullptr);
    vm.StopAllTasks();
  }
}

// A freed task comes back for the next start, whatever script that is: its
// locals are the new script's, each the real 0 under its own name, however
// many the old one had and whatever it left in them.
TEST_F(Machine, ReusedTaskTakesTheLocalsOfItsNewScript) {
  vm.AddScript("three", "f.txt", 1);
  const std::uint32_t first = vm.AddVariable("alpha", VM_REAL, 0, false);
  vm.AddVariable("beta", VM_REAL, 0, false);
  vm.AddVariable("gamma", VM_REAL, 0, false);
  a.Int(7);
  a.Store(first);
  a.Op(OP_PUSH, 1, VM_BOOL, 1);
  a.Store(first + 1);
  a.Op(OP_END);
  vm.AddScript("one", "f.txt", 1);
  const std::uint32_t only = vm.AddVariable("alphabet", VM_REAL, 0, false);
  a.Int(9);
  a.Store(only);
  a.Op(OP_END);
  vm.AddScript("two", "f.txt", 1);
  vm.AddVariable("alpha", VM_REAL, 0, false);
  vm.AddVariable("b", VM_REAL, 0, false);
  a.Op(OP_JUMP, 1, 0, a.Here());

  struct Case {
    const char* ended;
    const char* next;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"three", "one", {"alphabet"}},
      {"one", "two", {"alpha", "b"}},
      {"three", "two", {"alpha", "b"}},
      {"one", "three", {"alpha", "beta", "gamma"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ended) + " then " + c.next);
    Start(c.ended);
    Steps(1);
    ASSERT_EQ(vm.NumTasks(), 0u);
    const VMTask& t = Task(Start(c.next));
    ASSERT_EQ(t.locals.size(), c.names.size());
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(t.locals[i].name, c.names[i]);
      EXPECT_EQ(t.locals[i].type, static_cast<std::uint32_t>(VM_REAL));
      EXPECT_EQ(t.locals[i].value, 0u);
    }
    vm.StopAllTasks();
  }
}

// A freed task started again for the same script finds its locals' names
// written already; what it left in them is gone all the same, and names that
// changed since (a local added to the script, the scripts made anew after a
// reboot) are the new ones.
TEST_F(Machine, ReusedTaskForTheSameScriptStartsItsLocalsAnew) {
  enum Change { kNone, kLocalAdded, kRebooted };
  const struct {
    const char* name;
    Change change;
    std::vector<std::string> names;
  } kCases[] = {
      {"the same script again", kNone, {"alpha", "beta"}},
      {"a local added to the script", kLocalAdded, {"alpha", "beta", "extra"}},
      {"the scripts made anew", kRebooted, {"first", "other"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    vm.Reboot();
    auto build = [&](const char* one, const char* two) {
      vm.AddScript("main", "f.txt", 1);
      const std::uint32_t local = vm.AddVariable(one, VM_REAL, 0, false);
      vm.AddVariable(two, VM_REAL, 0, false);
      a.Int(7);
      a.Store(local);
      a.Op(OP_PUSH, 1, VM_THING, 0);  // no thing: nothing to count
      a.Store(local + 1);
      a.Op(OP_END);
    };
    build("alpha", "beta");
    Start("main");
    Steps(1);
    ASSERT_EQ(vm.NumTasks(), 0u);
    if (c.change == kLocalAdded) vm.AddVariable("extra", VM_REAL, 0, false);
    if (c.change == kRebooted) {
      vm.Reboot();
      build("first", "other");
    }
    const VMTask& t = Task(Start("main"));
    ASSERT_EQ(t.locals.size(), c.names.size());
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(t.locals[i].name, c.names[i]);
      EXPECT_EQ(t.locals[i].type, static_cast<std::uint32_t>(VM_REAL));
      EXPECT_EQ(t.locals[i].value, 0u);
    }
    vm.StopAllTasks();
  }
}

TEST_F(Machine, EndedTaskIsFreedInTheAgeingPassAndTasksAheadAgeTwice) {
  vm.AddScript("loop", "f.txt", 1);
  a.Op(OP_JUMP, 1, 0, 0);
  vm.AddScript("end", "f.txt", 1);
  a.Op(OP_END);
  std::uint32_t loop = Start("loop");
  Start("end");
  vm.LookIn(1);
  EXPECT_EQ(vm.NumTasks(), 1u);
  EXPECT_EQ(Task(loop).waitCounter, 3u);
}

// A task waiting for another goes on (its address one on, the wait cleared)
// in the first ageing pass that finds no task of that id listed, wherever
// the other is listed: a state restored from a file may list it before its
// waiter, or name the waiter itself or a task that is gone.
TEST_F(Machine, WaiterWakesOnlyOnceNoTaskOfTheAwaitedIdIsListed) {
  vm.AddScript("loop", "f.txt", 1);
  a.Op(OP_JUMP, 1, 0, a.Here());
  a.Op(OP_JUMP, 1, 0, a.Here());  // where a woken waiter goes on
  struct Case {
    const char* name;
    int awaited;  // 0 the task before the waiter, 1 the waiter, 2 the task after it, 3 an id no task has
    bool wakesAtOnce;
    bool wakesOnceStopped;
  };
  const Case cases[] = {
      {"listed before", 0, false, true},
      {"itself", 1, false, false},
      {"listed after", 2, false, true},
      {"gone", 3, true, true},
  };
  for (const Case& c : cases) {
    const std::uint32_t ids[] = {Start("loop"), Start("loop"), Start("loop"), 9999};
    VMTask& waiter = Task(ids[1]);
    waiter.awaitedTask = ids[c.awaited];
    const std::uint32_t address = waiter.address;
    vm.LookIn(1);
    EXPECT_EQ(waiter.awaitedTask == 0, c.wakesAtOnce) << c.name;
    if (c.awaited != 1) vm.StopTask(ids[c.awaited]);
    vm.LookIn(1);
    EXPECT_EQ(waiter.awaitedTask == 0, c.wakesOnceStopped) << c.name;
    EXPECT_EQ(waiter.address, c.wakesOnceStopped ? address + 1 : address) << c.name;
    vm.StopAllTasks();
  }
}

TEST_F(Machine, MaskFreezesTasksOfOtherTypes) {
  vm.AddScript("help", "f.txt", 2);
  a.Int(1);
  a.Call(Host::kRecord);
  a.Op(OP_JUMP, 1, 0, 0);
  std::uint32_t id = Start("help");
  Steps(3, 1);
  EXPECT_TRUE(Host::log.empty());
  EXPECT_EQ(Task(id).waitCounter, 1u);
  vm.LookIn(2);
  EXPECT_EQ(Host::log.size(), 1u);
  EXPECT_EQ(vm.SchedulerSteps(), 4u);
}

TEST_F(Machine, NativeStoppingItsOwnTaskEndsItAfterTheCall) {
  vm.AddScript("s", "f.txt", 1);
  a.Call(Host::kStopSelf);
  a.Int(1);
  a.Call(Host::kRecord);
  a.Op(OP_JUMP, 1, 0, 0);
  std::uint32_t id = Start("s");
  vm.LookIn(1);
  EXPECT_TRUE(Host::log.empty());
  EXPECT_EQ(vm.NumTasks(), 0u);
  EXPECT_EQ(Host::stoppedTasks, (std::vector<std::uint32_t>{id}));
}

// What a native sees of the task that called it, and what it may change.
struct Probe {
  static inline std::vector<std::uint32_t> seen;
  static void Look() {  // the caller's address, stack and the instruction count
    TWVM& vm = *Host::machine;
    const VMStack& s = vm.CurrentStack();
    seen = {vm.CurrentTask()->address, s.size, s.values[s.size - 1], vm.InstructionsExecuted()};
  }
  static void Grow() {  // adds code while the caller runs; it must still be reached
    TWVM& vm = *Host::machine;
    for (int i = 0; i < 1000; ++i) vm.AddInstruction(OP_LINE, 1, 0, 0, 0);
    vm.AddInstruction(OP_PUSH, 1, VM_INTEGER, 77, 0);
    vm.AddInstruction(OP_CALL, 1, 0, Host::kRecord, 0);
    vm.AddInstruction(OP_END, 1, 0, 0, 0);
  }
  static void Skip() { ++Host::machine->CurrentTask()->address; }  // moves its caller on by one
};

TEST_F(Machine, NativeSeesAndChangesTheRunningTaskAsItIs) {
  host.Set(20, &Probe::Look, 0, 0);
  host.Set(21, &Probe::Grow, 0, 0);
  host.Set(22, &Probe::Skip, 0, 0);
  vm.AddScript("s", "f.txt", 1);
  a.Int(5);
  a.Int(6);
  const std::uint32_t look = a.Call(20);
  a.Op(OP_POP);
  a.Op(OP_POP);
  a.Int(9);
  a.Call(22);
  a.Int(1);  // skipped
  a.Call(Host::kRecord);
  a.Call(21);  // falls through into the code it adds
  const std::uint32_t before = vm.InstructionsExecuted();
  Start("s");
  vm.LookIn(1);
  EXPECT_EQ(Probe::seen, (std::vector<std::uint32_t>{look, 2u, 6u, before + 3}));
  EXPECT_EQ(Host::log, (std::vector<std::uint32_t>{9u, 77u}));
  EXPECT_EQ(vm.NumTasks(), 0u);
  EXPECT_EQ(vm.InstructionsExecuted(), before + 9 + 1000 + 3);
}

TEST_F(Machine, BadCodeEndsItsTaskInsteadOfRunningAway) {
  vm.AddScript("off", "f.txt", 1);
  a.Int(1);  // runs off the end of the code
  vm.AddScript("bad", "f.txt", 1);
  a.Op(45);
  a.Op(OP_END);
  Start("off");
  Start("bad");
  vm.LookIn(1);
  EXPECT_EQ(vm.NumTasks(), 0u);
}

// A reboot empties the globals: a program loaded after it without globals of
// its own reads the null variable (number 0) as the real 0, not as what the
// program before the reboot wrote into it.
TEST_F(Machine, RebootForgetsWhatTheNullVariableHeld) {
  vm.AddVariable("g", VM_REAL, 0, true);
  vm.AddScript("before", "f.txt", 1);
  a.Real(42.0f);
  a.Store(0);
  a.Var(0);
  a.Call(Host::kRecord);
  a.Op(OP_END);
  Start("before");
  vm.LookIn(1);
  ASSERT_EQ(Host::log, (std::vector<std::uint32_t>{R(42.0f)}));
  ASSERT_EQ(vm.Reboot(), kVMOk);
  vm.AddScript("after", "f.txt", 1);
  a.Var(0);
  a.Call(Host::kRecord);
  a.Op(OP_END);
  Start("after");
  vm.LookIn(1);
  EXPECT_EQ(Host::log, (std::vector<std::uint32_t>{R(42.0f), R(0.0f)}));
}

TEST_F(Machine, RebootStartsIdsAgainFromOne) {
  for (int round = 0; round < 2; ++round) {
    vm.AddScript("a", "f.txt", 1);
    a.Op(OP_JUMP, 1, 0, 0);
    vm.AddScript("b", "f.txt", 1);
    EXPECT_EQ(vm.FindScriptByName("b")->scriptId, 2u);
    EXPECT_EQ(Start("a"), 1u);
    EXPECT_EQ(Start("b"), 2u);
    vm.LookIn(1);
    EXPECT_EQ(vm.Reboot(), kVMOk);
    EXPECT_EQ(vm.NumTasks(), 0u);
    EXPECT_EQ(vm.CodeSize(), 0u);
    EXPECT_EQ(vm.SchedulerSteps(), 0u);
  }
}

TEST_F(Machine, VariableNamesFollowTheScopeRules) {
  EXPECT_EQ(vm.AddVariable("g", VM_REAL, 0, true), 1u);
  EXPECT_EQ(vm.GlobalValues()[0].name, "Null variable");
  vm.AddScript("s", "dir\\s.txt", 1);
  EXPECT_EQ(vm.FindScriptByName("s")->sourceFile, "s.txt");
  EXPECT_EQ(vm.AddVariable("g", VM_REAL, 0, false), 0u);  // local named like a global
  EXPECT_EQ(Host::messages.back(), "Global variable of same name already exists\n");
  EXPECT_EQ(vm.AddVariable("loc", VM_REAL, 0, false), 2u);
  EXPECT_EQ(vm.AddVariable("loc", VM_REAL, 0, false), 0u);
  EXPECT_EQ(Host::messages.back(), "Vrel: Local variable of same name already exists\n");
  vm.AddScript("t", "t.txt", 1);
  EXPECT_EQ(vm.AddVariable("loc", VM_REAL, 0, true), 0u);  // global named like an earlier local
  EXPECT_EQ(Host::messages.back(), "Vrel: Variable loc already exists as local in s.txt\n");
  std::uint32_t first = vm.AddArrayVariable("arr", VM_REAL, 3, true);
  EXPECT_EQ(first, 2u);
  EXPECT_EQ(vm.GlobalValues()[2].name, "arr");
  EXPECT_EQ(vm.GlobalValues()[3].name, "TWVMA");
  EXPECT_EQ(vm.GlobalValues()[4].name, "TWVMA");
  EXPECT_EQ(vm.AddScript("s", "x.txt", 1), kVMFail);
  EXPECT_EQ(Host::messages.back(), "Script already exists\n");
}

TEST_F(Machine, StoredThingsAreCountedAndReleased) {
  vm.AddScript("s", "f.txt", 1);
  std::uint32_t x = vm.AddVariable("x", VM_REAL, 0, false);
  std::uint32_t y = vm.AddVariable("y", VM_REAL, 0, false);
  a.Op(OP_PUSH, 1, VM_THING, 0);  // handle 0 counts nothing
  a.Store(x);
  a.Op(OP_PUSH, 1, VM_THING, 7);
  a.Store(x);
  a.Op(OP_PUSH, 1, VM_THING, 7);
  a.Store(x);  // same handle again: +1 -1
  a.Op(OP_PUSH, 1, VM_THING, 7);
  a.Store(y);
  a.Op(OP_PUSH, 1, VM_THING, 9);
  a.Store(y);  // 9 counted, 7 released
  a.Op(OP_PUSH, 1, VM_THING, 9);
  a.Store(x);
  a.Op(OP_END);
  Start("s");
  vm.LookIn(1);
  EXPECT_EQ(Host::references[0], 0);
  EXPECT_EQ(Host::references[7], 0);
  EXPECT_EQ(Host::references[9], 0);  // both locals held 9; the freed task released it twice
}

TEST_F(Machine, ReferencesReachAnotherTasksLocal) {
  std::uint32_t g = vm.AddVariable("g", VM_REAL, 0, true);
  vm.AddScript("owner", "f.txt", 1);
  std::uint32_t x = vm.AddVariable("x", VM_REAL, 0, false);
  a.Real(static_cast<float>(g));
  a.Op(OP_REF_PUSH, 1);  // a global's number stays as it is
  a.Call(Host::kRecord);
  a.Real(static_cast<float>(x));
  a.Op(OP_REF_PUSH, 1);  // a local gets a table entry
  a.Store(g);            // the store copies it into an entry of its own
  a.Op(OP_JUMP, 1, 0, a.Here());
  vm.AddScript("writer", "f.txt", 1);
  a.Var(g);  // base
  a.Real(0.0f);
  a.Real(42.0f);
  a.Op(OP_REF_AND_OFFSET_POP, 2);
  a.Op(OP_END);
  std::uint32_t owner = Start("owner");
  vm.LookIn(1);
  EXPECT_EQ(Host::log, (std::vector<std::uint32_t>{R(static_cast<float>(g))}));
  EXPECT_EQ(F(vm.GlobalValues()[g].value), -2.0f);
  EXPECT_EQ(vm.References().Entry(2).taskId, owner);
  Start("writer");
  vm.LookIn(1);
  EXPECT_EQ(F(Task(owner).locals[0].value), 42.0f);
}

TEST_F(Machine, OutOfRangeElementsResolveToTheNullVariable) {
  vm.AddVariable("g", VM_REAL, 0, true);
  vm.AddScript("s", "f.txt", 1);
  std::uint32_t arr = vm.AddArrayVariable("arr", VM_REAL, 3, false);
  for (float offset : {3.0f, 1000.0f, -5000.0f}) {
    a.Real(static_cast<float>(arr));
    a.Real(offset);
    a.Real(42.0f);
    a.Op(OP_REF_AND_OFFSET_POP, 2);
  }
  a.Real(1.0f);  // in range: element 1
  a.Real(static_cast<float>(arr));
  a.Op(OP_REF_AND_OFFSET_PUSH, 1);
  a.Real(9999.0f);
  a.Real(static_cast<float>(arr));
  a.Op(OP_REF_AND_OFFSET_PUSH, 1);
  a.Op(OP_JUMP, 1, 0, a.Here());
  std::uint32_t id = Start("s");
  vm.LookIn(1);
  VMTask& t = Task(id);
  for (const VMVariable& v : t.locals) EXPECT_EQ(v.value, R(0.0f));
  EXPECT_EQ(vm.GlobalValues()[1].value, R(0.0f));  // g untouched
  EXPECT_EQ(F(vm.GlobalValues()[0].value), 42.0f);  // writes went to the null variable
  ASSERT_EQ(t.stack.size, 2u);
  EXPECT_EQ(F(t.stack.values[0]), 0.0f);
  EXPECT_EQ(F(t.stack.values[1]), 42.0f);
}

TEST(ReferenceTable, HandsOutInOrderReusesReleasedAndRefusesWhenFull) {
  TWVM vm;
  Host host(vm);
  for (std::uint32_t i = 1; i <= 512; ++i) ASSERT_EQ(vm.AllocReference(1, i), i);
  EXPECT_EQ(vm.AllocReference(1, 1000), 0u);
  EXPECT_FALSE(Host::messages.empty());
  EXPECT_EQ(vm.References().Entry(1).variable, 1u);  // entry 1 not overwritten
  vm.ReleaseReference(-5.0f);
  EXPECT_EQ(vm.AllocReference(2, 77), 5u);
  EXPECT_EQ(vm.CopyReference(-5.0f), 0u);  // full again
  EXPECT_EQ(vm.ResolveReference(-513.0f), nullptr);
  EXPECT_EQ(vm.ResolveReference(0.0f), nullptr);
  EXPECT_EQ(vm.ResolveReference(-5.0f)->variable, 77u);
}

class NativeCall : public Machine {
 protected:
  // Runs `code` after pushing 1, 2, 3 and returns the stack.
  VMStack Run(std::uint32_t native) {
    vm.AddScript("c", "f.txt", 1);
    a.Int(1);
    a.Int(2);
    a.Int(3);
    a.Call(native);
    a.Op(OP_JUMP, 1, 0, a.Here());
    Start("c");
    vm.LookIn(1);
    return vm.FirstTask()->stack;
  }
};

TEST_F(NativeCall, RecordWithoutHandlerIsBalancedWithZeros) {
  VMStack s = Run(Host::kNoHandler);
  ASSERT_EQ(s.size, 2u);
  EXPECT_EQ(s.values[0], 1u);
  EXPECT_EQ(s.values[1], R(0.0f));
  EXPECT_EQ(s.types[1], static_cast<std::uint32_t>(VM_REAL));
}

TEST_F(NativeCall, VariableCountWithoutHandlerPopsNothing) { EXPECT_EQ(Run(Host::kVariable).size, 3u); }

TEST_F(NativeCall, NumbersOutsideTheTableChangeNothing) {
  for (std::uint32_t n : {0u, 0xFFFFFFFFu, kNativeFunctionCount}) {
    vm.Reboot();
    EXPECT_EQ(Run(n).size, 3u) << n;
  }
  EXPECT_EQ(Host::preCalls, 0u);
}

TEST_F(NativeCall, HandlerSeesItsArgumentsAndCountersStartAtZero) {
  VMStack s = Run(Host::kAddTwo);  // pops 3 and 2 as reals' bits, pushes their sum
  ASSERT_EQ(s.size, 2u);
  EXPECT_EQ(s.pushCount, 1u);
  EXPECT_EQ(s.popCount, 2u);
  EXPECT_EQ(Host::preCalls, 1u);
}

TEST_F(Machine, ClockReadsTheSchedulerSteps) {
  ASSERT_EQ(host.table[SCRIPT_FUNCTION_DLL_GETTIME].Function, &TWVM::ScriptGetTime);
  vm.AddScript("clock", "f.txt", 1);
  std::uint32_t top = a.Call(SCRIPT_FUNCTION_DLL_GETTIME);
  a.Call(Host::kRecord);
  a.Op(OP_JUMP, 1, 0, top);
  Start("clock");
  Steps(11);
  ASSERT_EQ(Host::log.size(), 11u);
  EXPECT_EQ(F(Host::log[0]), 0.0f);
  EXPECT_NEAR(F(Host::log[10]), 1.0f, 1e-6f);
}

TEST_F(Machine, StringAnswersEmptyOutsideTheData) {
  std::uint32_t hello = vm.AddString("hello");
  std::uint32_t world = vm.AddString("world");
  EXPECT_STREQ(vm.String(hello), "hello");
  EXPECT_STREQ(vm.String(world), "world");
  EXPECT_STREQ(vm.String(12), "");
  EXPECT_STREQ(vm.String(0xFFFFFFFF), "");
}

TEST_F(Machine, StopOperations) {
  vm.AddScript("a", "one.txt", 1);
  a.Op(OP_JUMP, 1, 0, 0);
  vm.AddScript("b", "two.txt", 2);
  a.Op(OP_JUMP, 1, 0, 1);
  std::uint32_t t1 = Start("a");
  Start("b");
  Start("a");
  EXPECT_EQ(vm.StopTask(999), kVMFail);
  vm.StopTasksOfType(2);
  EXPECT_EQ(vm.NumTasks(), 2u);
  vm.StopScripts([](const char*, const char* file) -> std::uint8_t { return std::string(file) == "one.txt"; });
  EXPECT_EQ(vm.NumTasks(), 0u);
  EXPECT_EQ(Host::stoppedTasks.front(), 2u);
  Start("a");
  vm.StopAllTasks();
  EXPECT_EQ(vm.NumTasks(), 0u);
  EXPECT_EQ(vm.FindTask(t1), nullptr);
}

TEST_F(Machine, ReentrantRebootFromANativeIsRefused) {
  static TWVM* target = nullptr;
  target = &vm;
  host.Set(7, [] { Host::log.push_back(static_cast<std::uint32_t>(target->Reboot())); }, 0, 0);
  vm.AddScript("r", "f.txt", 1);
  a.Call(7);
  a.Op(OP_END);
  Start("r");
  vm.LookIn(1);
  EXPECT_EQ(Host::log, (std::vector<std::uint32_t>{static_cast<std::uint32_t>(kVMFail)}));
  EXPECT_EQ(vm.CodeSize(), 2u);
}

}  // namespace

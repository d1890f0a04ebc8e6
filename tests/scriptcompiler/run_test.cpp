// A script using every statement family compiles, goes through the image
// file and runs in the machine with test natives to the expected results.
#include <gtest/gtest.h>

#include "tests/scriptcompiler/compile_fixture.h"

namespace {

// The numbers are chosen so that each construct leaves a mark. The while loop fills list with 2,
// 4, 6. The helper writes 5 into sum through its reference parameter, which releases the wait. The
// loop then raises sum to 6, 7 and 8, says "done" and leaves. With sum at 8 and list[2] at 6 the
// elsif branch is the one taken.
constexpr const char* kFixture = R"(// every statement family
global sum = 0
global list[3]
global prop = 0
run script main
define script helper(a, *dest)

begin script main
count = 0
constant FARMER = VILLAGER_FARMER
start
say "hello"
while count < 3
  count++
  list[count - 1] = count * 2
end while
run script helper(5, &sum)
wait until sum == 5
begin loop
  sum += 1
  until sum >= 8
    say "done"
end loop
if sum == 9
  say "nine"
elsif sum == 8 and list[2] == 6
  say "eight"
else
  say "other"
end if
begin dialogue
  say single line "in dialogue"
  eject good spirit
end dialogue
FARMER of prop = number from 4 to 10
state prop FARMER
wait 0.5 seconds
end script main

begin script helper(a, *dest)
start
dest[0] = a
end script helper
)";

// Natives are plain functions without a context argument, so they find the machine through
// Host::machine and keep their results in static members. Operands come off the stack last pushed
// first, and each function must pop and push as many values as Install declares for it.
struct Natives {
  static inline std::vector<std::string> said;
  static inline std::vector<std::uint32_t> values;
  static void TempText() {
    TWVM& vm = *smtest::Host::machine;
    vm.Pop(nullptr);  // narrator
    vm.Pop(nullptr);  // interaction
    said.emplace_back(vm.String(vm.Pop(nullptr)));
    vm.Pop(nullptr);  // single line
  }
  // Answers true at the first call, so the dialogue block is not held up.
  static void Ready() { smtest::Host::machine->Push(1, VM_BOOL); }
  // Returns the lower bound to keep the run repeatable. The upper bound was pushed last and is
  // dropped first; "from 4 to 10" therefore gives 4.
  static void Random() {
    TWVM& vm = *smtest::Host::machine;
    vm.Pop(nullptr);
    const std::uint32_t low = vm.Pop(nullptr);
    vm.Push(low, VM_REAL);
  }
  // Records the property number and discards the object above it. The 0 it returns is not the
  // value later set, so a mix-up of the two would show.
  static void GetProperty() {
    TWVM& vm = *smtest::Host::machine;
    vm.Pop(nullptr);
    values.push_back(vm.Pop(nullptr));
    vm.Push(smtest::R(0.0f), VM_REAL);
  }
  static void SetProperty() {
    TWVM& vm = *smtest::Host::machine;
    values.push_back(vm.Pop(nullptr));  // value
    vm.Pop(nullptr);
    values.push_back(vm.Pop(nullptr));  // property
  }
  // Records both operands in pop order, so the last one pushed comes first in values.
  static void Record2() {
    TWVM& vm = *smtest::Host::machine;
    values.push_back(vm.Pop(nullptr));
    values.push_back(vm.Pop(nullptr));
  }
  // The lists are static and outlive a test, so they are emptied before the natives are
  // registered. The two numbers after each function are its operand and result counts.
  static void Install(smtest::Host& host) {
    said.clear();
    values.clear();
    host.Set(ScriptNativeNumber("TEMP_TEXT"), &TempText, 4, 0);
    host.Set(ScriptNativeNumber("START_DIALOGUE"), &Ready, 0, 1);
    host.Set(ScriptNativeNumber("RANDOM"), &Random, 2, 1);
    host.Set(ScriptNativeNumber("GET_PROPERTY"), &GetProperty, 2, 1);
    host.Set(ScriptNativeNumber("SET_PROPERTY"), &SetProperty, 3, 0);
    host.Set(ScriptNativeNumber("SET_SCRIPT_STATE"), &Record2, 2, 0);
    host.Set(ScriptNativeNumber("SPIRIT_EJECT"), &smtest::Host::Record, 1, 0);
  }
};

// Starts the auto-start scripts from a copy of the list, then steps the machine until no task is
// left. The limit of 200 steps turns a script that never ends into a failure instead of a hang.
void RunToEnd(TWVM& vm) {
  for (const std::uint32_t id : std::vector<std::uint32_t>(vm.AutoStarts())) vm.RunScript(id);
  for (int step = 0; step < 200 && vm.NumTasks() != 0; ++step) vm.LookIn(0x7f);
  EXPECT_EQ(vm.NumTasks(), 0u);
}

// Compiles in one machine and runs in another, so whatever the script needs at run time has to
// come through the saved image.
TEST(ScriptRun, FixtureCompilesSavesLoadsAndRuns) {
  sctest::Compiler comp;
  ASSERT_EQ(comp.Compile(kFixture, "scripts\\fixture.txt"), 0) << comp.AllMessages();
  const std::vector<std::uint8_t> image = comp.vm.SaveBinaryBytes();

  TWVM vm;
  smtest::Host host(vm, false);
  Natives::Install(host);
  vm.Initialise(host.Interface());
  ASSERT_EQ(vm.LoadBinaryBytes(image), kVMOk) << vm.LoadError();
  RunToEnd(vm);

  EXPECT_EQ(Natives::said, (std::vector<std::string>{"hello", "done", "eight", "in dialogue"}));
  EXPECT_EQ(smtest::Host::log, std::vector<std::uint32_t>{1});  // the good spirit ejected
  // The property pair: get (FARMER), set (FARMER, 4.0); then the state.
  EXPECT_EQ(Natives::values, (std::vector<std::uint32_t>{9, smtest::R(4.0f), 9, 9, 0}));
  // Entry 0 is not a declared global: sum is entry 1 and the three elements of list are entries 2
  // to 4.
  const auto& g = vm.GlobalValues();
  EXPECT_EQ(smtest::F(g[1].value), 8.0f);  // sum
  EXPECT_EQ(smtest::F(g[2].value), 2.0f);
  EXPECT_EQ(smtest::F(g[3].value), 4.0f);
  EXPECT_EQ(smtest::F(g[4].value), 6.0f);
}

}  // namespace

namespace {

// Ordered comparisons on either side of equality and at it, through both of
// the machine's paths: a variable against a constant (the combined
// compare-and-branch step) and a variable against a variable. Each "if"
// records 1 from its own branch and 2 from its "else" branch.
TEST(ScriptRun, ComparisonsAtEqualityAndElseBranches) {
  struct Case {
    const char* op;
    int left;  // compared with 2
    bool holds;
  };
  const Case cases[] = {
      {"<=", 2, true},  {"<=", 1, true},  {"<=", 3, false},
      {">=", 2, true},  {">=", 3, true},  {">=", 1, false},
      {"<", 2, false},  {"<", 1, true},   {"<", 3, false},
      {">", 2, false},  {">", 3, true},   {">", 1, false},
      {"==", 2, true},  {"==", 3, false}, {"!=", 2, false}, {"!=", 1, true},
  };
  const std::size_t n = std::size(cases);
  std::string body;
  // Each case is used twice, first against the literal 2 and then against b, which holds 2. With
  // 16 cases, slots 0 to 15 take the constant path and 16 to 31 the variable path.
  for (std::size_t i = 0; i < 2 * n; ++i) {
    const Case& c = cases[i % n];
    const std::string slot = "r[" + std::to_string(i) + "]";
    body += "a = " + std::to_string(c.left) + "\n";
    body += std::string("if a ") + c.op + (i < n ? " 2\n" : " b\n");
    // Both branches write, so a comparison that goes the wrong way shows up as the other number.
    body += "  " + slot + " = 1\nelse\n  " + slot + " = 2\nend if\n";
  }
  const std::string source = "global r[" + std::to_string(2 * n) + "]\nrun script main\n" +
                             "begin script main\na = 0\nb = 2\nstart\n" + body + "end script main\n";
  sctest::Compiler comp;
  ASSERT_EQ(comp.Compile(source), 0) << comp.AllMessages();
  RunToEnd(comp.vm);
  const auto& g = comp.vm.GlobalValues();
  // Guards the indexing below: the 32 slots follow entry 0, so at least 33 values are needed.
  ASSERT_GE(g.size(), 1 + 2 * n);
  for (std::size_t i = 0; i < 2 * n; ++i) {
    const Case& c = cases[i % n];
    EXPECT_EQ(smtest::F(g[1 + i].value), c.holds ? 1.0f : 2.0f)
        << c.left << " " << c.op << " 2, against a " << (i < n ? "constant" : "variable");
  }
}

}  // namespace

// Each opcode's effect on the stack, one table row per case.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/scriptmachine/vm_fixture.h"

using namespace smtest;

namespace {

// One stack slot: a raw 32-bit word and a tag saying how to read it. Reals are held by bit
// pattern, so comparing two values compares bits, not numbers.
struct Entry {
  std::uint32_t value;
  std::uint32_t type;
};

// One table row. The test compares the whole stack left behind, so a row can also prove that
// deeper entries stay untouched: 9, 9, 0 divided must leave 9, 0.
struct OpCase {
  // Also becomes the test's name suffix, so it must stay unique even after spaces and signs turn
  // into underscores.
  const char* name;
  std::vector<Entry> before;  // bottom first
  // Only opcode, mode, type and value reach the machine; RunOne doesn't pass the line on. For
  // STACK_COPY the value counts down from the top, starting at 0: on the stack 1, 2 a value of 1
  // copies the 1, while 2 finds no entry and gives a real 0.
  VMInstruction op;
  std::vector<Entry> after;
  float tolerance = 0.0f;  // > 0: compare reals within it
};

Entry I(std::uint32_t v) { return {v, VM_INTEGER}; }
Entry Re(float v) { return {R(v), VM_REAL}; }
// Tags a single component; a coordinate is three of these in a row. Where a scalar goes depends on
// the operation: multiplying takes it from beneath the coordinate, as in 2, (1, 2, 3), but
// dividing takes it from the top, as in (2, 4, 6), 2.
Entry C(float v) { return {R(v), VM_COORD}; }
Entry B(std::uint32_t v) { return {v, VM_BOOL}; }
// The defaults suit rows that need only a type. SWAP also uses mode and value n: mode 1 copies the
// top entry beneath the n topmost, so n = 4 turns 1, 2, 3, 4 into 4, 1, 2, 3, 4; mode 2 moves the
// n-th entry from the top up to the top, so n = 3 gives 1, 3, 4, 2.
VMInstruction Op(std::uint32_t opcode, std::uint32_t type, std::uint32_t mode = 1, std::uint32_t value = 0) {
  return VMInstruction{opcode, mode, type, value, 0};
}

// Runs pushes, the instruction and a yielding jump; returns the task's stack.
VMStack RunOne(TWVM& vm, const OpCase& c) {
  Asm a{vm};
  vm.AddScript("t", "t.txt", 1);
  // Pushed in list order, so the row's last entry ends on top.
  for (const Entry& e : c.before) a.Op(OP_PUSH, 1, e.type, e.value);
  a.Op(c.op.opcode, c.op.mode, c.op.type, c.op.value);
  // Taken before the jump is emitted, so it is the jump's own address. The task circles there
  // instead of ending, which keeps its stack available to FirstTask after LookIn returns.
  std::uint32_t self = a.Here();
  a.Op(OP_JUMP, 1, 0, self);
  vm.StartTask(vm.FindScriptByName("t"));
  vm.LookIn(1);
  return vm.FirstTask()->stack;
}

class OpcodeTable : public ::testing::TestWithParam<OpCase> {};

TEST_P(OpcodeTable, LeavesTheStackAsSpecified) {
  const OpCase& c = GetParam();
  TWVM vm;
  Host host(vm);
  VMStack s = RunOne(vm, c);
  // Stops on a wrong size, since the loop indexes the stack up to the expected length.
  ASSERT_EQ(s.size, c.after.size()) << c.name;
  for (std::size_t i = 0; i < c.after.size(); ++i) {
    EXPECT_EQ(s.types[i], c.after[i].type) << c.name << " entry " << i;
    if (c.tolerance > 0.0f) {
      EXPECT_NEAR(F(s.values[i]), F(c.after[i].value), c.tolerance) << c.name << " entry " << i;
    } else {
      // Compares raw words, so a real result must match to the bit: -0.0 in place of 0.0 fails
      // here although the two are equal as numbers.
      EXPECT_EQ(s.values[i], c.after[i].value) << c.name << " entry " << i << " got real " << F(s.values[i]);
    }
  }
}

// Its word is 0x80000000. The logical opcodes test the word and see true, while the real
// comparisons test the number and find it equal to 0.0.
const float kNegZero = -0.0f;

// Integer arithmetic is unsigned even where a row writes a negative: -6 is 4294967290, and half of
// that is 2147483645. Dividing by zero gives 0, as does modulus by zero. A real modulus takes the
// dividend's sign (-7.5 by 2 gives -1.5) and cuts the divisor to a whole number first, so 7.5 by
// 0.5 counts as by 0. Casting 0xFFFFFFFF to a real gives 4294967296, the nearest float.
INSTANTIATE_TEST_SUITE_P(
    Opcodes, OpcodeTable,
    ::testing::Values(
        // integers: 32-bit wrapping, unsigned division and ordering
        OpCase{"int add wraps", {I(0xFFFFFFFF), I(2)}, Op(OP_ADD, VM_INTEGER), {I(1)}},
        OpCase{"int minus wraps", {I(1), I(2)}, Op(OP_MINUS, VM_INTEGER), {I(0xFFFFFFFF)}},
        OpCase{"int times wraps", {I(0x80000000), I(2)}, Op(OP_TIMES, VM_INTEGER), {I(0)}},
        OpCase{"int divide unsigned", {I(static_cast<std::uint32_t>(-6)), I(2)}, Op(OP_DIVIDE, VM_INTEGER), {I(2147483645)}},
        OpCase{"int divide by zero", {I(9), I(9), I(0)}, Op(OP_DIVIDE, VM_INTEGER), {I(9), I(0)}},
        OpCase{"int modulus", {I(7), I(3)}, Op(OP_MODULUS, VM_INTEGER), {I(1)}},
        OpCase{"int modulus by zero", {I(7), I(0)}, Op(OP_MODULUS, VM_INTEGER), {I(0)}},
        OpCase{"int negate", {I(5)}, Op(OP_UMINUS, VM_INTEGER), {I(static_cast<std::uint32_t>(-5))}},
        // reals
        OpCase{"real add", {Re(1.5f), Re(2.25f)}, Op(OP_ADD, VM_REAL), {Re(3.75f)}},
        OpCase{"real minus", {Re(1.0f), Re(2.5f)}, Op(OP_MINUS, VM_REAL), {Re(-1.5f)}},
        OpCase{"real times", {Re(1.5f), Re(-2.0f)}, Op(OP_TIMES, VM_REAL), {Re(-3.0f)}},
        OpCase{"real divide", {Re(7.0f), Re(2.0f)}, Op(OP_DIVIDE, VM_REAL), {Re(3.5f)}},
        OpCase{"real divide by zero", {Re(7.0f), Re(0.0f)}, Op(OP_DIVIDE, VM_REAL), {Re(0.0f)}},
        OpCase{"real modulus", {Re(7.5f), Re(2.0f)}, Op(OP_MODULUS, VM_REAL), {Re(1.5f)}},
        OpCase{"real modulus negative", {Re(-7.5f), Re(2.0f)}, Op(OP_MODULUS, VM_REAL), {Re(-1.5f)}},
        OpCase{"real modulus truncated divisor 0", {Re(7.5f), Re(0.5f)}, Op(OP_MODULUS, VM_REAL), {Re(0.0f)}},
        OpCase{"real modulus by zero", {Re(7.5f), Re(0.0f)}, Op(OP_MODULUS, VM_REAL), {Re(0.0f)}},
        OpCase{"real negate", {Re(2.0f)}, Op(OP_UMINUS, VM_REAL), {Re(-2.0f)}},
        // coordinates: x, y, z with z on top
        OpCase{"coord add", {C(1), C(2), C(3), C(10), C(20), C(30)}, Op(OP_ADD, VM_COORD), {C(11), C(22), C(33)}},
        OpCase{"coord minus", {C(10), C(20), C(30), C(1), C(2), C(3)}, Op(OP_MINUS, VM_COORD), {C(9), C(18), C(27)}},
        OpCase{"coord times scalar", {Re(2), C(1), C(2), C(3)}, Op(OP_TIMES, VM_COORD), {C(2), C(4), C(6)}},
        OpCase{"coord divide", {C(2), C(4), C(6), Re(2)}, Op(OP_DIVIDE, VM_COORD), {C(1), C(2), C(3)}},
        OpCase{"coord divide by zero", {I(7), C(2), C(4), C(6), Re(0)}, Op(OP_DIVIDE, VM_COORD), {I(7), C(0), C(0), C(0)}},
        OpCase{"coord modulus pops nothing", {C(1)}, Op(OP_MODULUS, VM_COORD), {C(1), C(0), C(0), C(0)}},
        OpCase{"coord negate", {C(1), C(-2), C(3)}, Op(OP_UMINUS, VM_COORD), {C(-1), C(2), C(-3)}},
        OpCase{"other type pushes a real 0", {I(3), I(4)}, Op(OP_ADD, VM_THING), {I(3), I(4), Re(0)}},
        // truth of raw words: a real -0.0 is true
        OpCase{"not of 0", {I(0)}, Op(OP_NOT, 0), {B(1)}},
        OpCase{"not of real -0.0", {Re(kNegZero)}, Op(OP_NOT, 0), {B(0)}},
        OpCase{"and", {I(2), I(0)}, Op(OP_AND, 0), {B(0)}},
        OpCase{"and of -0.0", {Re(kNegZero), I(1)}, Op(OP_AND, 0), {B(1)}},
        OpCase{"or", {I(0), Re(0.5f)}, Op(OP_OR, 0), {B(1)}},
        // comparisons
        OpCase{"int gt unsigned", {I(static_cast<std::uint32_t>(-1)), I(0)}, Op(OP_GT, VM_INTEGER), {B(1)}},
        OpCase{"int lt unsigned", {I(static_cast<std::uint32_t>(-1)), I(0)}, Op(OP_LT, VM_INTEGER), {B(0)}},
        OpCase{"int eq", {I(5), I(5)}, Op(OP_EQ, VM_INTEGER), {B(1)}},
        OpCase{"real eq", {Re(0.0f), Re(kNegZero)}, Op(OP_EQ, VM_REAL), {B(1)}},
        OpCase{"real geq", {Re(-1.0f), Re(0.0f)}, Op(OP_GEQ, VM_REAL), {B(0)}},
        OpCase{"real leq", {Re(-1.0f), Re(0.0f)}, Op(OP_LEQ, VM_REAL), {B(1)}},
        OpCase{"real neq", {Re(1.0f), Re(2.0f)}, Op(OP_NEQ, VM_REAL), {B(1)}},
        // ordered comparisons at equality
        OpCase{"real geq equal", {Re(2.5f), Re(2.5f)}, Op(OP_GEQ, VM_REAL), {B(1)}},
        OpCase{"real leq equal", {Re(2.5f), Re(2.5f)}, Op(OP_LEQ, VM_REAL), {B(1)}},
        OpCase{"real gt equal", {Re(2.5f), Re(2.5f)}, Op(OP_GT, VM_REAL), {B(0)}},
        OpCase{"real lt equal", {Re(2.5f), Re(2.5f)}, Op(OP_LT, VM_REAL), {B(0)}},
        OpCase{"real geq of 0 and -0", {Re(0.0f), Re(kNegZero)}, Op(OP_GEQ, VM_REAL), {B(1)}},
        OpCase{"int geq equal", {I(7), I(7)}, Op(OP_GEQ, VM_INTEGER), {B(1)}},
        OpCase{"int leq equal", {I(7), I(7)}, Op(OP_LEQ, VM_INTEGER), {B(1)}},
        OpCase{"int gt equal", {I(7), I(7)}, Op(OP_GT, VM_INTEGER), {B(0)}},
        OpCase{"int lt equal", {I(7), I(7)}, Op(OP_LT, VM_INTEGER), {B(0)}},
        OpCase{"bool neq", {B(1), B(0)}, Op(OP_NEQ, VM_BOOL), {B(1)}},
        OpCase{"bool ordering pops nothing", {B(1), B(0)}, Op(OP_GT, VM_BOOL), {B(1), B(0), B(0)}},
        OpCase{"coord eq pops nothing", {C(1), C(1)}, Op(OP_EQ, VM_COORD), {C(1), C(1), B(0)}},
        OpCase{"coord neq pops nothing", {C(1), C(1)}, Op(OP_NEQ, VM_COORD), {C(1), C(1), B(1)}},
        // conversions
        OpCase{"intcast to integer", {Re(-3.7f)}, Op(OP_INTCAST, VM_INTEGER), {I(static_cast<std::uint32_t>(-3))}},
        OpCase{"intcast to real is unsigned", {I(0xFFFFFFFF)}, Op(OP_INTCAST, VM_REAL), {Re(4294967296.0f)}},
        OpCase{"intcast retags", {Re(1.0f)}, Op(OP_INTCAST, VM_COORD), {C(1.0f)}},
        OpCase{"intcast other type does nothing", {Re(1.0f)}, Op(OP_INTCAST, VM_REFERENCE), {Re(1.0f)}},
        // stack rearrangement
        OpCase{"swap integer", {I(1), I(2)}, Op(OP_SWAP, VM_INTEGER), {I(2), I(1)}},
        OpCase{"swap mode 1 n=1 duplicates", {I(1), I(2)}, Op(OP_SWAP, VM_REAL, 1, 1), {I(1), I(2), I(2)}},
        OpCase{"swap mode 1 n=4", {I(1), I(2), I(3), I(4)}, Op(OP_SWAP, VM_REAL, 1, 4), {I(4), I(1), I(2), I(3), I(4)}},
        OpCase{"swap mode 2 n=3", {I(1), I(2), I(3), I(4)}, Op(OP_SWAP, VM_REAL, 2, 3), {I(1), I(3), I(4), I(2)}},
        OpCase{"swap n=0 does nothing", {I(1), I(2)}, Op(OP_SWAP, VM_REAL, 2, 0), {I(1), I(2)}},
        OpCase{"stack copy 0", {I(1), I(2)}, Op(OP_STACK_COPY, 0, 1, 0), {I(1), I(2), I(2)}},
        OpCase{"stack copy 1", {I(1), I(2)}, Op(OP_STACK_COPY, 0, 1, 1), {I(1), I(2), I(1)}},
        OpCase{"stack copy too deep", {I(1), I(2)}, Op(OP_STACK_COPY, 0, 1, 2), {I(1), I(2), Re(0)}},
        // functions of reals, in degrees
        OpCase{"sin 90", {Re(90)}, Op(OP_SIN, 0), {Re(1)}, 1e-6f},
        OpCase{"cos 60", {Re(60)}, Op(OP_COS, 0), {Re(0.5f)}, 1e-6f},
        OpCase{"tan 45", {Re(45)}, Op(OP_TAN, 0), {Re(1)}, 1e-6f},
        OpCase{"arctan 1", {Re(1)}, Op(OP_ARCTAN, 0), {Re(45)}, 1e-4f},
        OpCase{"arcsin 1", {Re(1)}, Op(OP_ARCSIN, 0), {Re(90)}, 1e-4f},
        OpCase{"arccos 0 of an integer word", {I(0)}, Op(OP_ARCCOS, 0), {Re(90)}, 1e-4f},
        OpCase{"arctan2 y=1 x=0", {Re(1), Re(0)}, Op(OP_ARCTAN2, 0), {Re(90)}, 1e-4f},
        OpCase{"square root", {Re(16)}, Op(OP_SQUARE_ROOT, 0), {Re(4)}},
        OpCase{"abs", {Re(-3)}, Op(OP_ABS, 0), {Re(3)}}),
    [](const ::testing::TestParamInfo<OpCase>& param) {
      // Google Test accepts only letters, digits and underscores here, so "swap mode 1 n=4"
      // becomes swap_mode_1_n_4.
      std::string n = param.param.name;
      for (char& ch : n) {
        // The cast is needed because isalnum has undefined behaviour for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

// The counters follow calls, not contents: a push that finds the stack full still counts, and so
// does a pop that finds it empty.
TEST(VMStack, HoldsThirtyOneAndCountsEveryPushAndPop) {
  VMStack s;
  for (std::uint32_t i = 0; i < 32; ++i) s.Push(i, VM_INTEGER);
  EXPECT_EQ(s.size, 31u);
  EXPECT_EQ(s.pushCount, 32u);
  EXPECT_EQ(s.values[30], 30u);  // the 32nd push was dropped
  s.Clear();
  std::uint32_t type = 1234;
  EXPECT_EQ(s.Pop(&type), 0u);
  EXPECT_EQ(type, 1234u);  // an empty pop leaves the type alone
  // Clear accounts for 31 of these, one for each entry held, and the empty pop for the last.
  EXPECT_EQ(s.popCount, 32u);
}

// Past the last name the result is an empty string, not null, and EXPECT_STREQ tells the two
// apart.
TEST(VMOpcodeNames, NamesOpcodesUpTo35Only) {
  EXPECT_STREQ(VMOpcodeName(OP_CALL), "CALL");
  EXPECT_STREQ(VMOpcodeName(OP_STACK_COPY), "STACK COPY");
  EXPECT_STREQ(VMOpcodeName(OP_REF_ADD_PUSH), "REF ADD PUSH");
  EXPECT_STREQ(VMOpcodeName(OP_TAN), "");
  EXPECT_STREQ(VMOpcodeName(0xFFFFFFFF), "");
}

}  // namespace

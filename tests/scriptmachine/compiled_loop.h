// The loop the script compiler emits for a counted while loop, built
// instruction by instruction: shared by the machine's tests and its benchmark.
#pragma once

#include <cstdint>

#include "scriptmachine/vm/twvm.h"

// The compiler's shape of
//   a = 0   i = 0
//   while i < n
//     a = a * 1.0001 + 1      (or: a = add(a, 1))
//     i = i + 1
//   end while
// with the loop-back waiting for the next step (mode 1, as compiled) or not
// (mode 2). Assignments go through REF_AND_OFFSET_PUSH / REF_AND_OFFSET_POP
// and variables are read as PUSH(2, 7, n), as compiled; the native form calls
// `nativeRecord`, which pops b, a and pushes a + b.
inline void BuildCompiledLoop(TWVM& vm, bool native, std::uint32_t nativeRecord, std::uint32_t loopMode,
                              std::uint32_t n) {
  vm.AddScript("loop", "loop.txt", 1);
  const std::uint32_t a = vm.AddVariable("a", VM_REAL, 0, false);
  const std::uint32_t i = vm.AddVariable("i", VM_REAL, 0, false);
  auto op = [&](std::uint32_t opcode, std::uint32_t mode, std::uint32_t type, std::uint32_t value) {
    vm.AddInstruction(opcode, mode, type, value, 0);
    return vm.CodeSize() - 1;
  };
  auto real = [&](float v) { op(OP_PUSH, 1, VM_REAL, VMRealToWord(v)); };
  auto read = [&](std::uint32_t v) { op(OP_PUSH, 2, VM_REFERENCE, VMRealToWord(static_cast<float>(v))); };
  auto assignTo = [&](std::uint32_t v) {
    real(0.0f);
    op(OP_PUSH, 1, VM_REFERENCE, VMRealToWord(static_cast<float>(v)));
    op(OP_REF_AND_OFFSET_PUSH, 2, VM_REFERENCE, 0);
    op(OP_POP, 1, VM_INTEGER, 0);
  };
  auto store = [&] { op(OP_REF_AND_OFFSET_POP, 2, VM_REAL, 0); };

  real(0.0f);
  op(OP_POP, 2, VM_REAL, a);
  real(0.0f);
  op(OP_POP, 2, VM_REAL, i);
  const std::uint32_t except = op(OP_EXCEPT, 1, VM_INTEGER, 0);
  const std::uint32_t top = vm.CodeSize();
  read(i);
  real(static_cast<float>(n));
  op(OP_LT, 1, VM_REAL, 0);
  const std::uint32_t exit = op(OP_WAIT, 1, VM_INTEGER, 0);
  assignTo(a);
  if (native) {
    read(a);
    real(1.0f);
    op(OP_CALL, 1, 0, nativeRecord);
  } else {
    read(a);
    real(1.0001f);
    op(OP_TIMES, 1, VM_REAL, 0);
    real(1.0f);
    op(OP_ADD, 1, VM_REAL, 0);
  }
  store();
  assignTo(i);
  read(i);
  real(1.0f);
  op(OP_ADD, 1, VM_REAL, 0);
  store();
  op(OP_JUMP, loopMode, VM_INTEGER, top);
  vm.SetInstruction(exit, OP_WAIT, 2, VM_INTEGER, vm.CodeSize(), 0);
  op(OP_ENDEXCEPT, 1, VM_INTEGER, 0);
  const std::uint32_t leave = op(OP_JUMP, 1, VM_INTEGER, 0);
  vm.SetInstruction(except, OP_EXCEPT, 1, VM_INTEGER, vm.CodeSize(), 0);
  op(OP_FAILEXCEPT, 1, VM_INTEGER, 0);
  vm.SetInstruction(leave, OP_JUMP, 2, VM_INTEGER, vm.CodeSize(), 0);
  op(OP_END, 0, 0, 0);
}

// Script values, stacks, instructions and variables of the script machine.
//
// Contract: plain data, used on the game thread only. Everything here feeds
// game state and must compute identically on every machine.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

// The type word that travels with every 32-bit value.
enum VMValueType : std::uint32_t {
  VM_INTEGER = 1,    // unsigned for division, modulus and ordering
  VM_REAL = 2,       // IEEE single
  VM_COORD = 3,      // one component of a coordinate (x, y, z; z on top)
  VM_THING = 4,      // a host handle; 0 is none
  VM_BOOL = 6,       // 0 or 1
  VM_REFERENCE = 7,  // a real: >= 0 a variable number, < 0 minus a reference-table entry
};

enum VMOpcode : std::uint32_t {
  OP_END, OP_WAIT, OP_PUSH, OP_POP, OP_ADD, OP_CALL, OP_MINUS, OP_UMINUS, OP_TIMES,
  OP_DIVIDE, OP_MODULUS, OP_NOT, OP_AND, OP_OR, OP_EQ, OP_NEQ, OP_GEQ, OP_LEQ, OP_GT,
  OP_LT, OP_JUMP, OP_SLEEP, OP_EXCEPT, OP_INTCAST, OP_RUN, OP_ENDEXCEPT, OP_RETEXCEPT,
  OP_FAILEXCEPT, OP_BRKEXCEPT, OP_SWAP, OP_STACK_COPY, OP_LINE, OP_REF_AND_OFFSET_PUSH,
  OP_REF_AND_OFFSET_POP, OP_REF_PUSH, OP_REF_ADD_PUSH, OP_TAN, OP_SIN, OP_COS, OP_ARCTAN,
  OP_ARCSIN, OP_ARCCOS, OP_ARCTAN2, OP_SQUARE_ROOT, OP_ABS,
  VM_OPCODE_COUNT  // 45
};

// Opcodes 0 to 35 have names; the others answer "".
inline constexpr std::uint32_t kNamedOpcodeCount = 36;
const char* VMOpcodeName(std::uint32_t opcode);

// Five words, also the layout of the compiled-script file.
struct VMInstruction {
  std::uint32_t opcode = 0;
  std::uint32_t mode = 1;  // 1, or anything else for the second branch
  std::uint32_t type = 0;
  std::uint32_t value = 0;
  std::uint32_t line = 0;  // source line; unused when running
};

// A task's (or the machine's global) value stack. It holds at most 31
// entries: a push onto 31 is dropped, a pop from empty yields 0 and leaves
// the caller's type alone; both still count.
struct VMStack {
  static constexpr std::uint32_t kCapacity = 31;
  std::uint32_t size = 0;
  std::uint32_t values[32] = {};
  std::uint32_t types[32] = {};
  std::uint32_t pushCount = 0;
  std::uint32_t popCount = 0;

  void Push(std::uint32_t value, std::uint32_t type) {
    ++pushCount;
    if (size < kCapacity) {
      values[size] = value;
      types[size] = type;
      ++size;
    }
  }
  std::uint32_t Pop(std::uint32_t* type) {
    ++popCount;
    if (size == 0) return 0;
    --size;
    if (type) *type = types[size];
    return values[size];
  }
  void Clear() {
    while (size) Pop(nullptr);
  }
};

struct VMVariable {
  std::uint32_t type = VM_REAL;
  std::uint32_t value = 0;
  std::string name;
};

inline float VMWordToReal(std::uint32_t word) { return std::bit_cast<float>(word); }
inline std::uint32_t VMRealToWord(float real) { return std::bit_cast<std::uint32_t>(real); }

// Truncation of a real toward zero into 32 bits. A real outside the range
// (or NaN) gives 0x80000000, the same answer on every machine.
inline std::int32_t VMTruncate(float real) {
  if (!(real > -2147483904.0f && real < 2147483648.0f)) return INT32_MIN;
  return static_cast<std::int32_t>(real);
}

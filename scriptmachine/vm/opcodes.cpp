// What each instruction does, and the run loop that executes them.
#include "scriptmachine/vm/values.h"

#include <cmath>

#include "scriptmachine/vm/twvm.h"

namespace {

const char* const kOpcodeNames[kNamedOpcodeCount] = {
    "END", "WAIT", "PUSH", "POP", "ADD", "CALL", "MINUS", "UMINUS", "TIMES", "DIVIDE", "MODULUS", "NOT",
    "AND", "OR", "EQ", "NEQ", "GEQ", "LEQ", "GT", "LT", "JUMP", "SLEEP", "EXCEPT", "INTCAST", "RUN",
    "ENDEXCEPT", "RETEXCEPT", "FAILEXCEPT", "BRKEXCEPT", "SWAP", "STACK COPY", "LINE",
    "REF_AND_OFFSET_PUSH", "REF_AND_OFFSET_POP", "REF PUSH", "REF ADD PUSH"};

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295776f;

enum class Arith { Add, Minus, Times, Divide, Modulus };
enum class Compare { Eq, Neq, Geq, Leq, Gt, Lt };

inline std::uint32_t R(float f) { return VMRealToWord(f); }
inline float F(std::uint32_t w) { return VMWordToReal(w); }

// The types INTCAST (mode 1) casts the value on top to; to any other it
// takes and leaves nothing.
inline bool CastsTo(std::uint32_t type) {
  return type == VM_INTEGER || type == VM_REAL || type == VM_COORD || type == VM_THING || type == VM_BOOL;
}
// What the cast makes of the word.
inline std::uint32_t CastWord(std::uint32_t type, std::uint32_t word) {
  switch (type) {
    case VM_INTEGER: return static_cast<std::uint32_t>(VMTruncate(F(word)));
    case VM_REAL: return R(static_cast<float>(word));
    default: return word;
  }
}

}  // namespace

const char* VMOpcodeName(std::uint32_t opcode) { return opcode < kNamedOpcodeCount ? kOpcodeNames[opcode] : ""; }

// The running task's hot state. While a task runs, its stack size and
// counters, its address, the machine's instruction count and the places of
// its variables live in locals (registers, once the handlers are inlined into
// the run loop) instead of going through memory on every instruction. Save()
// writes them back before anything outside the run loop may look at them or
// change them (a native, a host call-back, a new task taking its arguments);
// Load() reads them all again afterwards, together with the code, which a
// native may have added to. Nothing may take the address of a VMRun, or it
// would have to live in memory after all.
struct VMRun {
  TWVM& vm;
  VMTask& t;
  const void* const* labels;  // the run loop's step labels, for a table built anew
  const VMInstruction* code;
  const void* const* next;  // where the run loop goes at each address of `code`, and one past its end
  const std::uint32_t* operands;  // the dispatch table's variable numbers
  std::uint32_t codeSize;
  std::uint32_t address;
  std::uint32_t executed;
  VMStack& stack;  // its arrays; one register for both
  std::uint32_t size;
  std::uint32_t pushCount;
  std::uint32_t popCount;
  // The task's variables (VMVariableTables), each in a register of its own.
  std::uint32_t base;
  VMVariable* locals;
  std::size_t localCount;
  VMVariable* globals;
  std::size_t globalCount;

  VMRun(TWVM& machine, VMTask& task, const void* const* stepLabels)
      : vm(machine), t(task), labels(stepLabels), stack(task.stack) {
    Load();
  }

  [[gnu::always_inline]] void Save() {
    stack.size = size;
    stack.pushCount = pushCount;
    stack.popCount = popCount;
    t.address = address;
    vm.instructionsExecuted_ = executed;
  }
  [[gnu::always_inline]] void Load() {
    if (!vm.dispatchValid_) vm.BuildDispatch(labels);
    next = vm.threaded_.data();
    operands = vm.operands_.data();
    code = vm.code_.data();
    codeSize = vm.dispatchSize_;
    address = t.address;
    executed = vm.instructionsExecuted_;
    LoadStack();
    const VMVariableTables vars = vm.Tables(t);
    base = vars.base;
    locals = vars.locals;
    localCount = vars.localCount;
    globals = vars.globals;
    globalCount = vars.globalCount;
  }
  [[gnu::always_inline]] void LoadStack() {
    size = stack.size;
    pushCount = stack.pushCount;
    popCount = stack.popCount;
  }

  // The running task's variables (TWVM::Resolve and TWVM::ResolveReal).
  [[gnu::always_inline]] VMVariable& Variable(std::uint32_t number) {
    // A local of the task first (as VMVariableTables::Find), without a
    // null test on the way.
    const std::uint64_t pos = std::uint64_t{number} - base - 1;
    if (pos < localCount) [[likely]] return locals[pos];
    if (number > base || number >= globalCount) return *vm.NullVariable();
    return globals[number];
  }
  [[gnu::always_inline]] VMVariable& Element(VMTask& owner, float number) {
    if (&owner != &t) return vm.ResolveReal(owner, number);
    VMVariable* v = VMVariableTables{base, locals, localCount, globals, globalCount}.Find(number);
    return v ? *v : *vm.NullVariable();
  }

  // The stack rules of VMStack: at most 31 entries, a push onto a full stack
  // is dropped, a pop from empty yields 0 and leaves `type` alone; both count.
  [[gnu::always_inline]] void Push(std::uint32_t value, std::uint32_t type) {
    ++pushCount;
    if (size < VMStack::kCapacity) {
      stack.values[size] = value;
      stack.types[size] = type;
      ++size;
    }
  }
  [[gnu::always_inline]] std::uint32_t Pop(std::uint32_t* type) {
    ++popCount;
    if (size == 0) return 0;
    --size;
    if (type) *type = stack.types[size];
    return stack.values[size];
  }
  // A pop whose type is never written (an empty stack) reads as a real.
  [[gnu::always_inline]] std::uint32_t PopT(std::uint32_t* type) {
    *type = VM_REAL;
    return Pop(type);
  }
  [[gnu::always_inline]] std::uint32_t Pop() { return Pop(nullptr); }
  [[gnu::always_inline]] float PopF() { return F(Pop(nullptr)); }
};

// Friend of TWVM: the handlers reach the machine's private parts through it.
// Each handler answers whether the task's turn may have ended with it (it
// set a flag of the task itself, or called out of the machine, where anything
// may have happened); the run loop only looks at the task's flags then.
struct VMOps {
  // Every handler is inlined into the run loop, so that VMRun stays in
  // registers.
#define VM_HANDLER [[gnu::always_inline]] static inline bool

  // ---- flow ----
  VM_HANDLER End(VMRun& r, const VMInstruction&) {
    r.t.stopped = 1;
    return true;
  }

  VM_HANDLER Wait(VMRun& r, const VMInstruction& ins) {
    if (r.Pop() != 0) {
      r.t.waitCounter = 1;
      return false;
    }
    if (ins.mode == 1) {
      r.address = ins.value;
      r.t.yielded = 1;
      return true;
    }
    r.address = ins.value - 1;
    return false;
  }

  VM_HANDLER Jump(VMRun& r, const VMInstruction& ins) {
    if (ins.mode == 1) {
      r.address = ins.value;
      r.t.yielded = 1;
      return true;
    }
    r.address = ins.value - 1;
    return false;
  }

  VM_HANDLER Sleep(VMRun& r, const VMInstruction&) {
    const float seconds = r.PopF();
    const auto turns = static_cast<std::uint32_t>(VMTruncate(seconds * 10.0f));
    if (turns < r.t.waitCounter) {
      r.t.sleeping = 0;
      r.Push(1, VM_BOOL);
    } else {
      r.t.sleeping = 1;
      r.Push(0, VM_BOOL);
    }
    return false;
  }

  // The new task takes its arguments from the current stack, this task's.
  // Starting a task calls no host and changes no code or variables: of this
  // task only its stack, which the arguments leave, needs reading again.
  VM_HANDLER Run(VMRun& r, const VMInstruction& ins) {
    r.Save();
    const std::uint32_t id = r.vm.RunScript(ins.value);
    r.LoadStack();
    if (ins.mode != 2) r.t.awaitedTask = id;
    return true;
  }

  VM_HANDLER Call(VMRun& r, const VMInstruction& ins) {
    r.Save();
    r.vm.OpCall(r.t, ins);
    r.Load();
    return true;
  }

  VM_HANDLER Line(VMRun&, const VMInstruction&) { return false; }

  // ---- exception blocks ----
  VM_HANDLER Except(VMRun& r, const VMInstruction& ins) {
    r.t.exceptionStack.push_back(ins.value);
    r.t.handlersFailUnder = 0;
    return false;
  }

  VM_HANDLER EndExcept(VMRun& r, const VMInstruction& ins) {
    if (ins.mode == 1) {
      if (!r.t.exceptionStack.empty()) r.t.exceptionStack.pop_back();
      return false;
    }
    r.t.yielded = 1;
    ++r.address;
    return true;
  }

  VM_HANDLER RetExcept(VMRun& r, const VMInstruction&) {
    r.address = r.t.resumeAddress;
    r.t.resumeAddress = 0;
    r.t.inException = 0;
    return true;
  }

  VM_HANDLER FailExcept(VMRun& r, const VMInstruction&) {
    VMTask& t = r.t;
    const std::uint32_t index = ++t.exceptionIndex;
    const std::size_t count = t.exceptionStack.size();
    if (index < count) {
      r.address = t.exceptionStack[count - 1 - index] - 1;
    } else {
      r.address = t.resumeAddress;
      t.resumeAddress = 0;
      t.inException = 0;
    }
    return true;
  }

  VM_HANDLER BrkExcept(VMRun& r, const VMInstruction&) {
    VMTask& t = r.t;
    std::size_t remove = static_cast<std::size_t>(t.exceptionIndex) + 1;
    if (remove > t.exceptionStack.size()) remove = t.exceptionStack.size();
    t.exceptionStack.resize(t.exceptionStack.size() - remove);
    ++r.address;
    t.resumeAddress = 0;
    t.inException = 0;
    return true;
  }

  // ---- values and variables ----
  // Whether a value of this type needs the store rule's bookkeeping (a host
  // reference count or a reference-table entry), which may call the host.
  static bool Counted(std::uint32_t type, std::uint32_t value) {
    // A real first: the common case takes one compare.
    return type != VM_REAL && (type == VM_THING || (type == VM_REFERENCE && F(value) < 0.0f));
  }

  // The store rule into `var`, which `locate` finds again. Plain values over
  // plain values are written in place; everything else takes the full rule
  // with the task's state saved, since the host may be called.
  template <class Locate>
  [[gnu::always_inline]] static inline bool Store(VMRun& r, std::uint32_t value, std::uint32_t type, VMVariable& var,
                                                  Locate locate) {
    if (!Counted(type, value) && !Counted(var.type, var.value)) {
      var.value = value;
      var.type = type;
      return false;
    }
    r.Save();
    r.vm.StoreRule(value, type, locate);
    r.Load();
    return true;
  }

  VM_HANDLER StoreVariable(VMRun& r, std::uint32_t number, std::uint32_t value, std::uint32_t type) {
    TWVM& vm = r.vm;  // not `r`: the locator must not take the registers' address
    VMTask& t = r.t;
    return Store(r, value, type, r.Variable(number), [&vm, &t, number] { return &vm.Resolve(t, number); });
  }

  [[gnu::always_inline]] static inline void ReadVariable(VMRun& r, float real) {
    TWVM& vm = r.vm;
    const std::int32_t n = VMTruncate(real);
    const VMVariable* v;
    if (n >= 0) {
      v = &r.Variable(static_cast<std::uint32_t>(n));
    } else {
      const VMReference* e = vm.references_.Resolve(static_cast<float>(n));
      if (!e) {
        v = &r.Variable(0);
      } else {
        VMTask* owner = vm.FindTask(e->taskId);
        if (!owner) {
          r.Push(R(0.0f), VM_REAL);
          return;
        }
        v = &vm.Resolve(*owner, e->variable);
      }
    }
    r.Push(v->value, v->type);
  }

  VM_HANDLER PushOp(VMRun& r, const VMInstruction& ins) {
    if (ins.mode == 1) {
      r.Push(ins.value, ins.type);
    } else {
      ReadVariable(r, F(ins.value));
    }
    return false;
  }

  VM_HANDLER PopOp(VMRun& r, const VMInstruction& ins) {
    std::uint32_t type;
    const std::uint32_t value = r.PopT(&type);
    if (ins.mode == 1) return false;
    return StoreVariable(r, ins.value, value, type);
  }

  VM_HANDLER IntCast(VMRun& r, const VMInstruction& ins) {
    if (ins.mode != 1) {
      if (ins.type == VM_REAL) return StoreVariable(r, ins.value, R(0.0f), VM_REAL);
      return false;
    }
    if (CastsTo(ins.type)) {
      const std::uint32_t word = r.Pop();
      r.Push(CastWord(ins.type, word), ins.type);
    }
    return false;
  }

  // Where base + offset lands: `owner` null when the reference names a task
  // that has ended.
  struct Element {
    VMTask* owner;
    float number;
  };
  static Element Locate(TWVM& vm, VMTask& t, float base, float offset) {
    if (!(base < 0.0f)) return Element{&t, base + offset};
    const VMReference* e = vm.references_.Resolve(base);
    if (!e) return Element{&t, 0.0f};
    VMTask* owner = vm.FindTask(e->taskId);
    if (!owner) return Element{nullptr, 0.0f};
    return Element{owner, static_cast<float>(e->variable) + offset};
  }

  VM_HANDLER RefAndOffsetPush(VMRun& r, const VMInstruction& ins) {
    const std::uint32_t baseWord = r.Pop();
    const std::uint32_t offsetWord = r.Pop();
    if (ins.mode != 1) {
      r.Push(baseWord, VM_REFERENCE);
      r.Push(offsetWord, VM_REAL);
    }
    const Element el = Locate(r.vm, r.t, F(baseWord), F(offsetWord));
    if (!el.owner) {
      r.Push(R(0.0f), VM_REAL);
      return false;
    }
    const VMVariable& v = r.Element(*el.owner, el.number);
    r.Push(v.value, v.type);
    return false;
  }

  VM_HANDLER RefAndOffsetPop(VMRun& r, const VMInstruction& ins) {
    if (ins.mode == 1) {
      r.Pop();
      r.Pop();
      r.Pop();
      return false;
    }
    std::uint32_t type;
    const std::uint32_t value = r.PopT(&type);
    const float offset = r.PopF();
    const float base = r.PopF();
    TWVM& vm = r.vm;
    VMTask& t = r.t;
    const Element el = Locate(vm, t, base, offset);
    if (!el.owner) return false;
    return Store(r, value, type, r.Element(*el.owner, el.number), [&vm, &t, base, offset]() -> VMVariable* {
      const Element again = Locate(vm, t, base, offset);
      return again.owner ? &vm.ResolveReal(*again.owner, again.number) : nullptr;
    });
  }

  // A new reference-table entry; a full table reports through the host.
  [[gnu::always_inline]] static inline std::uint32_t AllocReference(VMRun& r, std::uint32_t taskId, float number) {
    r.Save();
    const std::uint32_t entry = r.vm.AllocReference(taskId, static_cast<std::uint32_t>(VMTruncate(number)));
    r.Load();
    return entry;
  }

  VM_HANDLER RefPush(VMRun& r, const VMInstruction& ins) {
    const std::uint32_t word = r.Pop();
    const float x = F(word);
    if (ins.mode != 1) {
      ReadVariable(r, x);
      return false;
    }
    if (!(x > static_cast<float>(r.t.variableBase))) {
      r.Push(word, VM_REFERENCE);
      return false;
    }
    const std::uint32_t entry = AllocReference(r, r.t.taskId, x);
    r.Push(R(-static_cast<float>(entry)), VM_REFERENCE);
    return true;
  }

  VM_HANDLER RefAddPush(VMRun& r, const VMInstruction& ins) {
    if (ins.mode == 1) return RefAndOffsetPush(r, ins);
    const float base = r.PopF();
    const float offset = r.PopF();
    const Element el = Locate(r.vm, r.t, base, offset);
    if (!el.owner) {
      r.Push(R(0.0f), VM_REAL);
      return false;
    }
    if (el.number > static_cast<float>(el.owner->variableBase)) {
      const std::uint32_t entry = AllocReference(r, el.owner->taskId, el.number);
      r.Push(R(-static_cast<float>(entry)), VM_REFERENCE);
      return true;
    }
    r.Push(R(el.number), VM_REFERENCE);
    return false;
  }

  // ---- stack rearrangement ----
  VM_HANDLER Swap(VMRun& r, const VMInstruction& ins) {
    VMStack temp;
    std::uint32_t type;
    if (ins.type == VM_INTEGER) {
      const std::uint32_t a = r.PopT(&type);
      const std::uint32_t ta = type;
      const std::uint32_t b = r.PopT(&type);
      r.Push(a, ta);
      r.Push(b, type);
      return false;
    }
    std::uint32_t n = ins.value;
    if (n == 0) return false;
    if (n > VMStack::kCapacity) n = VMStack::kCapacity;
    for (std::uint32_t i = 0; i < n; ++i) {  // temp holds the top first
      const std::uint32_t v = r.PopT(&type);
      temp.Push(v, type);
    }
    if (ins.mode == 1) {
      r.Push(temp.values[0], temp.types[0]);
      for (std::uint32_t i = n; i-- > 0;) r.Push(temp.values[i], temp.types[i]);
    } else {
      for (std::uint32_t i = n - 1; i-- > 0;) r.Push(temp.values[i], temp.types[i]);
      r.Push(temp.values[n - 1], temp.types[n - 1]);
    }
    return false;
  }

  VM_HANDLER StackCopy(VMRun& r, const VMInstruction& ins) {
    if (r.size > ins.value) {
      const std::uint32_t at = r.size - 1 - ins.value;
      r.Push(r.stack.values[at], r.stack.types[at]);
    } else {
      r.Push(R(0.0f), VM_REAL);
    }
    return false;
  }

  // ---- arithmetic ----
  template <Arith op>
  [[gnu::always_inline]] static inline float RealArith(float lhs, float rhs) {
    float out = 0.0f;
    switch (op) {
      case Arith::Add: out = lhs + rhs; break;
      case Arith::Minus: out = lhs - rhs; break;
      case Arith::Times: out = lhs * rhs; break;
      case Arith::Divide: out = rhs == 0.0f ? 0.0f : lhs / rhs; break;
      case Arith::Modulus: {
        const std::int64_t ri = VMTruncate(rhs);
        if (ri != 0) {
          const std::int64_t quotient = static_cast<std::int64_t>(VMTruncate(lhs)) / ri;
          out = lhs - static_cast<float>(quotient * ri);
        }
        break;
      }
    }
    return out;
  }

  template <Arith op>
  VM_HANDLER ArithOp(VMRun& r, const VMInstruction& ins) {
    switch (ins.type) {
      case VM_INTEGER: {
        const std::uint32_t rhs = r.Pop();
        const std::uint32_t lhs = r.Pop();
        std::uint32_t out = 0;
        switch (op) {
          case Arith::Add: out = lhs + rhs; break;
          case Arith::Minus: out = lhs - rhs; break;
          case Arith::Times: out = lhs * rhs; break;
          case Arith::Divide: out = rhs ? lhs / rhs : 0; break;
          case Arith::Modulus: out = rhs ? lhs % rhs : 0; break;
        }
        r.Push(out, VM_INTEGER);
        return false;
      }
      case VM_REAL: {
        const float rhs = r.PopF();
        const float lhs = r.PopF();
        r.Push(R(RealArith<op>(lhs, rhs)), VM_REAL);
        return false;
      }
      case VM_COORD: {
        float out[3] = {0.0f, 0.0f, 0.0f};
        switch (op) {
          case Arith::Add:
          case Arith::Minus: {
            float rc[3], lc[3];
            for (int i = 2; i >= 0; --i) rc[i] = r.PopF();
            for (int i = 2; i >= 0; --i) lc[i] = r.PopF();
            for (int i = 0; i < 3; ++i) out[i] = op == Arith::Add ? lc[i] + rc[i] : lc[i] - rc[i];
            break;
          }
          case Arith::Times: {
            float c[3];
            for (int i = 2; i >= 0; --i) c[i] = r.PopF();
            const float scalar = r.PopF();
            for (int i = 0; i < 3; ++i) out[i] = scalar * c[i];
            break;
          }
          case Arith::Divide: {
            const float d = r.PopF();
            float c[3];
            for (int i = 2; i >= 0; --i) c[i] = r.PopF();
            if (d != 0.0f) {
              for (int i = 0; i < 3; ++i) out[i] = c[i] / d;
            }
            break;
          }
          case Arith::Modulus:
            break;  // three zeros, nothing taken
        }
        for (float v : out) r.Push(R(v), VM_COORD);
        return false;
      }
      default:
        r.Push(R(0.0f), VM_REAL);
        return false;
    }
  }

  VM_HANDLER UMinus(VMRun& r, const VMInstruction& ins) {
    switch (ins.type) {
      case VM_INTEGER:
        r.Push(0u - r.Pop(), VM_INTEGER);
        break;
      case VM_REAL:
        r.Push(R(-r.PopF()), VM_REAL);
        break;
      case VM_COORD: {
        float c[3];
        for (int i = 2; i >= 0; --i) c[i] = r.PopF();
        for (float v : c) r.Push(R(-v), VM_COORD);
        break;
      }
      default:
        r.Push(R(0.0f), VM_REAL);
        break;
    }
    return false;
  }

  // ---- logic and comparison ----
  VM_HANDLER Not(VMRun& r, const VMInstruction&) {
    r.Push(r.Pop() == 0 ? 1 : 0, VM_BOOL);
    return false;
  }
  VM_HANDLER And(VMRun& r, const VMInstruction&) {
    const std::uint32_t rhs = r.Pop();
    const std::uint32_t lhs = r.Pop();
    r.Push(lhs != 0 && rhs != 0 ? 1 : 0, VM_BOOL);
    return false;
  }
  VM_HANDLER Or(VMRun& r, const VMInstruction&) {
    const std::uint32_t rhs = r.Pop();
    const std::uint32_t lhs = r.Pop();
    r.Push(lhs != 0 || rhs != 0 ? 1 : 0, VM_BOOL);
    return false;
  }

  template <class T>
  static bool Order(Compare op, T l, T r) {
    switch (op) {
      case Compare::Eq: return !(l < r) && !(l > r);
      case Compare::Neq: return l != r;
      case Compare::Geq: return l >= r;
      case Compare::Leq: return l <= r;
      case Compare::Gt: return l > r;
      case Compare::Lt: return l < r;
    }
    return false;
  }

  template <Compare op>
  VM_HANDLER CompareOp(VMRun& r, const VMInstruction& ins) {
    const bool equality = op == Compare::Eq || op == Compare::Neq;
    bool result;
    if (ins.type == VM_INTEGER || (ins.type == VM_BOOL && equality)) {
      const std::uint32_t rhs = r.Pop();
      const std::uint32_t lhs = r.Pop();
      result = Order(op, lhs, rhs);
    } else if (ins.type == VM_REAL) {
      const float rhs = r.PopF();
      const float lhs = r.PopF();
      result = Order(op, lhs, rhs);
    } else {
      result = op == Compare::Neq;  // nothing taken
    }
    r.Push(result ? 1 : 0, VM_BOOL);
    return false;
  }

  // ---- functions of reals (degrees in and out) ----
  template <float (*fn)(float)>
  VM_HANDLER Trig(VMRun& r, const VMInstruction&) {
    r.Push(R(fn(r.PopF() * kDegToRad)), VM_REAL);
    return false;
  }
  template <float (*fn)(float)>
  VM_HANDLER ArcTrig(VMRun& r, const VMInstruction&) {
    r.Push(R(fn(r.PopF()) * kRadToDeg), VM_REAL);
    return false;
  }
  VM_HANDLER ArcTan2(VMRun& r, const VMInstruction&) {
    const float x = r.PopF();
    const float y = r.PopF();
    r.Push(R(std::atan2(y, x) * kRadToDeg), VM_REAL);
    return false;
  }
  VM_HANDLER SquareRoot(VMRun& r, const VMInstruction&) {
    r.Push(R(std::sqrt(r.PopF())), VM_REAL);
    return false;
  }
  VM_HANDLER Abs(VMRun& r, const VMInstruction&) {
    r.Push(R(std::fabs(r.PopF())), VM_REAL);
    return false;
  }

  // ---- combined steps ----
  // Each runs a fixed sequence that BuildDispatch found at ins[0] and checked
  // for everything the code itself decides (opcodes, modes, types, constant
  // operands). What depends on the running state (room on the stack, the
  // values stored over) is checked first, before anything changes; when it
  // does not hold the step answers false and the first instruction runs by
  // itself instead. None of these sequences can end the turn, call out of the
  // machine or leave the code, so one step gives the same values, stack,
  // counters and address as the instructions one by one. Entries written to
  // the stack and dropped again inside a sequence are not written: nothing
  // reads a stack above its top.
#define VM_FUSED [[gnu::always_inline]] static inline bool

  // A combined step of `count` instructions that leaves one value on top,
  // at entry `s`, having pushed `pushes` values and popped `pops` in all (the
  // dispatch counted its first instruction).
  [[gnu::always_inline]] static inline bool Leave(VMRun& r, std::uint32_t s, std::uint32_t value,
                                                  std::uint32_t type, std::uint32_t count, std::uint32_t pushes,
                                                  std::uint32_t pops) {
    r.stack.values[s] = value;
    r.stack.types[s] = type;
    r.size = s + 1;
    r.pushCount += pushes;
    r.popCount += pops;
    r.address += count;
    r.executed += count - 1;
    return true;
  }

  // The variable the PUSH (mode 2) at `address` reads, its number already
  // checked to be a variable number (>= 0) rather than a reference.
  [[gnu::always_inline]] static inline const VMVariable& ReadConstVariable(VMRun& r, std::uint32_t address) {
    return r.Variable(r.operands[address]);
  }

  // The variable REF_AND_OFFSET_POP (mode 2) writes `value` (a real) into,
  // for base and offset taken from the stack; null when it needs the full
  // store rule (a reference base, or a counted value stored over).
  [[gnu::always_inline]] static inline VMVariable* PlainTarget(VMRun& r, std::uint32_t baseWord,
                                                              std::uint32_t offsetWord) {
    const float base = F(baseWord);
    if (base < 0.0f) return nullptr;
    VMVariable& var = r.Element(r.t, base + F(offsetWord));
    if (Counted(var.type, var.value)) return nullptr;
    return &var;
  }

  // The word an operand instruction the table found to be a constant (PUSH
  // mode 1) or a variable read, at `address`, pushes; and it as a real.
  [[gnu::always_inline]] static inline std::uint32_t OperandWord(VMRun& r, const VMInstruction& ins,
                                                                 std::uint32_t address) {
    return ins.mode == 1 ? ins.value : ReadConstVariable(r, address).value;
  }
  [[gnu::always_inline]] static inline float OperandAt(VMRun& r, const VMInstruction& ins, std::uint32_t address) {
    return F(OperandWord(r, ins, address));
  }

  // PUSH offset; PUSH base; REF_AND_OFFSET_PUSH 2; POP 1: leaves the
  // reference and the offset of an assignment's target. The offset is a
  // constant or a variable read (an array's element, "row[i] = ..."), the
  // base a variable number or a variable read holding it. The element read
  // and dropped by the last two is not looked at (reading it changes
  // nothing).
  VM_FUSED AssignStart(VMRun& r, const VMInstruction* ins) {
    const std::uint32_t s = r.size;
    if (s + 3 > VMStack::kCapacity) return false;
    r.stack.values[s] = OperandWord(r, ins[1], r.address + 1);
    r.stack.types[s] = VM_REFERENCE;
    r.stack.values[s + 1] = OperandWord(r, ins[0], r.address);
    r.stack.types[s + 1] = VM_REAL;
    r.size = s + 2;
    r.pushCount += 5;
    r.popCount += 3;
    r.address += 4;
    r.executed += 3;
    return true;
  }

  // PUSH variable; PUSH constant.
  VM_FUSED VarConst(VMRun& r, const VMInstruction* ins) {
    const std::uint32_t s = r.size;
    if (s + 2 > VMStack::kCapacity) return false;
    const VMVariable& v = ReadConstVariable(r, r.address);
    r.stack.values[s] = v.value;
    r.stack.types[s] = v.type;
    r.stack.values[s + 1] = ins[1].value;
    r.stack.types[s + 1] = ins[1].type;
    r.size = s + 2;
    r.pushCount += 2;
    r.address += 2;
    r.executed += 1;
    return true;
  }

  // PUSH variable; PUSH constant; compare as reals; WAIT 2.
  template <Compare op>
  VM_FUSED CondWait(VMRun& r, const VMInstruction* ins) {
    if (r.size + 2 > VMStack::kCapacity) return false;
    const VMVariable& v = ReadConstVariable(r, r.address);
    const bool result = Order(op, F(v.value), F(ins[1].value));
    r.pushCount += 3;
    r.popCount += 3;
    r.executed += 3;
    if (result) {
      r.t.waitCounter = 1;
      r.address += 4;
    } else {
      r.address = ins[3].value;
    }
    return true;
  }

  // PUSH variable; PUSH constant; arithmetic on reals.
  template <Arith op>
  VM_FUSED VarConstArith(VMRun& r, const VMInstruction* ins) {
    const std::uint32_t s = r.size;
    if (s + 2 > VMStack::kCapacity) return false;
    const VMVariable& v = ReadConstVariable(r, r.address);
    return Leave(r, s, R(RealArith<op>(F(v.value), F(ins[1].value))), VM_REAL, 3, 3, 2);
  }

  // PUSH operand (a constant or a variable read); arithmetic on reals;
  // REF_AND_OFFSET_POP 2 into a variable of this task, over a plain value.
  template <Arith op>
  VM_FUSED OperandArithStore(VMRun& r, const VMInstruction* ins) {
    const std::uint32_t s = r.size;
    if (s < 3 || s + 1 > VMStack::kCapacity) return false;
    const float operand = OperandAt(r, ins[0], r.address);
    VMVariable* var = PlainTarget(r, r.stack.values[s - 3], r.stack.values[s - 2]);
    if (!var) return false;
    var->value = R(RealArith<op>(F(r.stack.values[s - 1]), operand));
    var->type = VM_REAL;
    r.size = s - 3;
    r.pushCount += 2;
    r.popCount += 5;
    r.address += 3;
    r.executed += 2;
    return true;
  }

  // PUSH variable; PUSH constant; arithmetic on reals; REF_AND_OFFSET_POP 2
  // into a variable of this task, over a plain value.
  template <Arith op>
  VM_FUSED VarConstArithStore(VMRun& r, const VMInstruction* ins) {
    const std::uint32_t s = r.size;
    if (s < 2 || s + 2 > VMStack::kCapacity) return false;
    const float value = RealArith<op>(F(ReadConstVariable(r, r.address).value), F(ins[1].value));
    VMVariable* var = PlainTarget(r, r.stack.values[s - 2], r.stack.values[s - 1]);
    if (!var) return false;
    var->value = R(value);
    var->type = VM_REAL;
    r.size = s - 2;
    r.pushCount += 3;
    r.popCount += 5;
    r.address += 4;
    r.executed += 3;
    return true;
  }

  // Real arithmetic by opcode (ADD, MINUS, TIMES or DIVIDE, as checked when
  // the table was built).
  [[gnu::always_inline]] static inline float RealArithOf(std::uint32_t opcode, float lhs, float rhs) {
    switch (opcode) {
      case OP_ADD: return RealArith<Arith::Add>(lhs, rhs);
      case OP_MINUS: return RealArith<Arith::Minus>(lhs, rhs);
      case OP_TIMES: return RealArith<Arith::Times>(lhs, rhs);
      default: return RealArith<Arith::Divide>(lhs, rhs);
    }
  }

  // A whole assignment of a plain variable of this task:
  //   assignment start (c1, c2); PUSH variable; PUSH constant; arithmetic;
  //   REF_AND_OFFSET_POP 2
  // The target is element c2 + c1, a whole number below 2^24 known from the
  // code, which finds the same variable by its number as by its real; the
  // two entries the start leaves are taken again by the store, so the stack
  // ends as it began.
  // One step for each operator, so that none is chosen while it runs.
  template <Arith op>
  VM_FUSED AssignUpdate(VMRun& r, const VMInstruction* ins) {
    if (r.size + 4 > VMStack::kCapacity) return false;
    VMVariable& var = r.Variable(r.operands[r.address + 1]);
    if (Counted(var.type, var.value)) return false;
    const float value = RealArith<op>(F(ReadConstVariable(r, r.address + 4).value), F(ins[5].value));
    var.value = R(value);
    var.type = VM_REAL;
    r.pushCount += 8;
    r.popCount += 8;
    r.address += 8;
    r.executed += 7;
    return true;
  }

  // The same with a second constant and arithmetic step before the store:
  //   assignment start (c1, c2); PUSH variable; PUSH constant; arithmetic;
  //   PUSH constant; arithmetic; REF_AND_OFFSET_POP 2
  template <Arith first, Arith second>
  VM_FUSED AssignCompute(VMRun& r, const VMInstruction* ins) {
    if (r.size + 4 > VMStack::kCapacity) return false;
    VMVariable& var = r.Variable(r.operands[r.address + 1]);
    if (Counted(var.type, var.value)) return false;
    const float inner = RealArith<first>(F(ReadConstVariable(r, r.address + 4).value), F(ins[5].value));
    const float value = RealArith<second>(inner, F(ins[7].value));
    var.value = R(value);
    var.type = VM_REAL;
    r.pushCount += 10;
    r.popCount += 10;
    r.address += 10;
    r.executed += 9;
    return true;
  }
  // PUSH operand; PUSH operand; arithmetic on reals (each operand a
  // constant or a variable read).
  VM_FUSED OperandArith(VMRun& r, const VMInstruction* ins) {
    const std::uint32_t s = r.size;
    if (s + 2 > VMStack::kCapacity) return false;
    const float lhs = OperandAt(r, ins[0], r.address);
    const float rhs = OperandAt(r, ins[1], r.address + 1);
    return Leave(r, s, R(RealArithOf(ins[2].opcode, lhs, rhs)), VM_REAL, 3, 3, 2);
  }

  // PUSH operand; PUSH operand; arithmetic on reals; REF_PUSH (not mode 1):
  // the variable at a number worked out (an element of an array of this
  // task or a global one by its index, "row[i]" read), found as the
  // instruction finds it, reference table and all.
  VM_FUSED ComputedRead(VMRun& r, const VMInstruction* ins) {
    if (r.size + 2 > VMStack::kCapacity) return false;
    const float lhs = OperandAt(r, ins[0], r.address);
    const float rhs = OperandAt(r, ins[1], r.address + 1);
    r.pushCount += 3;
    r.popCount += 3;
    ReadVariable(r, RealArithOf(ins[2].opcode, lhs, rhs));
    r.address += 4;
    r.executed += 3;
    return true;
  }

  // PUSH operand; arithmetic on reals with the value below it.
  VM_FUSED StackArith(VMRun& r, const VMInstruction* ins) {
    const std::uint32_t s = r.size;
    if (s == 0 || s + 1 > VMStack::kCapacity) return false;
    const float rhs = OperandAt(r, ins[0], r.address);
    r.stack.values[s - 1] = R(RealArithOf(ins[1].opcode, F(r.stack.values[s - 1]), rhs));
    r.stack.types[s - 1] = VM_REAL;
    r.pushCount += 2;
    r.popCount += 2;
    r.address += 2;
    r.executed += 1;
    return true;
  }

  // A compound assignment of a plain variable of this task ("x += 1",
  // "i++", "x *= y"):
  //   PUSH c1; PUSH c2; REF_AND_OFFSET_PUSH 2; PUSH operand; arithmetic;
  //   REF_AND_OFFSET_POP 2
  // The target is element c2 + c1, a whole number below 2^24 known from the
  // code; its value is read, combined with the operand and stored back, and
  // the stack ends as it began.
  template <Arith op>
  VM_FUSED CompoundUpdate(VMRun& r, const VMInstruction* ins) {
    if (r.size + 4 > VMStack::kCapacity) return false;
    VMVariable& var = r.Variable(r.operands[r.address + 1]);
    if (Counted(var.type, var.value)) return false;
    const float current = F(var.value);
    const float operand = OperandAt(r, ins[3], r.address + 3);
    var.value = R(RealArith<op>(current, operand));
    var.type = VM_REAL;
    r.pushCount += 7;
    r.popCount += 7;
    r.address += 6;
    r.executed += 5;
    return true;
  }

  // PUSH operand (the offset); PUSH operand (the base: a variable number or
  // a reference); REF_AND_OFFSET_PUSH or REF_ADD_PUSH, mode 1: an element
  // read through a base held in a variable, as of an array or a reference
  // passed to a script ("dest[0]", "row[i]"). The element is found as the
  // instruction finds it, reference table and all.
  VM_FUSED ElementRead(VMRun& r, const VMInstruction* ins) {
    const std::uint32_t s = r.size;
    if (s + 2 > VMStack::kCapacity) return false;
    const std::uint32_t offsetWord = OperandWord(r, ins[0], r.address);
    const std::uint32_t baseWord = OperandWord(r, ins[1], r.address + 1);
    const Element el = Locate(r.vm, r.t, F(baseWord), F(offsetWord));
    if (!el.owner) return Leave(r, s, R(0.0f), VM_REAL, 3, 3, 2);
    const VMVariable& v = r.Element(*el.owner, el.number);
    return Leave(r, s, v.value, v.type, 3, 3, 2);
  }

  // PUSH variable; PUSH constant; compare as reals; WAIT 1 ("wait until"):
  // on false the task goes back to the condition and its turn ends.
  template <Compare op>
  VM_FUSED CondYield(VMRun& r, const VMInstruction* ins) {
    if (r.size + 2 > VMStack::kCapacity) return false;
    const VMVariable& v = ReadConstVariable(r, r.address);
    const bool result = Order(op, F(v.value), F(ins[1].value));
    r.pushCount += 3;
    r.popCount += 3;
    r.executed += 3;
    if (result) {
      r.t.waitCounter = 1;
      r.address += 4;
    } else {
      r.address = ins[3].value;
      r.t.yielded = 1;
    }
    return true;
  }

  // A run of constant pushes, each perhaps cast (PUSH constant; INTCAST
  // mode 1), as a coordinate's components or a native's arguments: the
  // values the table worked out from the code land on the stack together.
  VM_FUSED Constants(VMRun& r, const VMInstruction*) {
    const std::uint32_t* run = r.vm.constantWords_.data() + r.vm.constantRuns_[r.address];
    const std::uint32_t length = run[0];
    const std::uint32_t casts = run[1];
    const std::uint32_t count = run[2];
    const std::uint32_t s = r.size;
    if (s + count > VMStack::kCapacity) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      r.stack.values[s + i] = run[3 + i];
      r.stack.types[s + i] = run[3 + count + i];
    }
    r.size = s + count;
    r.pushCount += count + casts;
    r.popCount += casts;
    r.address += length;
    r.executed += length - 1;
    return true;
  }
#undef VM_FUSED
#undef VM_HANDLER
};

namespace {
float Tan(float a) { return std::tan(a); }
float Sin(float a) { return std::sin(a); }
float Cos(float a) { return std::cos(a); }
float ATan(float a) { return std::atan(a); }
float ASin(float a) { return std::asin(a); }
float ACos(float a) { return std::acos(a); }
}  // namespace

// What the run loop does at an address besides an opcode's own step.
namespace {
enum Step : std::uint8_t {
  kStepBad = VM_OPCODE_COUNT,  // an unknown opcode: the task ends
  kStepAssignStart,
  kStepVarConst,
  kStepCondWait,  // + Compare
  kStepVarConstArith = kStepCondWait + 6,  // + Arith (Add to Divide)
  kStepOperandArithStore = kStepVarConstArith + 4,
  kStepVarConstArithStore = kStepOperandArithStore + 4,
  kStepAssignUpdate = kStepVarConstArithStore + 4,  // + Arith
  kStepAssignCompute = kStepAssignUpdate + 4,  // + 4 x the first Arith + the second
  kStepOperandArith = kStepAssignCompute + 16,
  kStepStackArith,
  kStepCompoundUpdate,  // + Arith
  kStepCondYield = kStepCompoundUpdate + 4,  // + Compare
  kStepElementRead = kStepCondYield + 6,
  kStepConstants,
  kStepComputedRead,
  kStepCount
};

bool IsConst(const VMInstruction& i) { return i.opcode == OP_PUSH && i.mode == 1; }
// A PUSH reading a variable by its number (not through a reference).
bool IsVarRead(const VMInstruction& i) {
  return i.opcode == OP_PUSH && i.mode != 1 && VMTruncate(F(i.value)) >= 0;
}
bool IsRealArith(const VMInstruction& i, std::uint8_t& which) {
  if (i.type != VM_REAL) return false;
  switch (i.opcode) {
    case OP_ADD: which = 0; return true;
    case OP_MINUS: which = 1; return true;
    case OP_TIMES: which = 2; return true;
    case OP_DIVIDE: which = 3; return true;
    default: return false;
  }
}
bool IsRealCompare(const VMInstruction& i, std::uint8_t& which) {
  if (i.type != VM_REAL || i.opcode < OP_EQ || i.opcode > OP_LT) return false;
  which = static_cast<std::uint8_t>(i.opcode - OP_EQ);  // the order of Compare
  return true;
}
bool IsPlainStore(const VMInstruction& i) { return i.opcode == OP_REF_AND_OFFSET_POP && i.mode != 1; }
// Reading the element at base + offset, the two taken from the stack.
bool IsElementRead(const VMInstruction& i) {
  return (i.opcode == OP_REF_AND_OFFSET_PUSH || i.opcode == OP_REF_ADD_PUSH) && i.mode == 1;
}
// A constant or a variable read.
bool IsOperand(const VMInstruction& i) { return IsConst(i) || IsVarRead(i); }
// Whether the element base + offset is a whole number in [0, 2^24): then the
// variable it finds by its real is the one its number finds.
float ElementOf(const VMInstruction& base, const VMInstruction& offset) { return F(base.value) + F(offset.value); }
bool WholeTarget(const VMInstruction& base, const VMInstruction& offset) {
  const float n = ElementOf(base, offset);
  return n >= 0.0f && n < 16777216.0f && static_cast<float>(static_cast<std::uint32_t>(n)) == n;
}

// The combined step starting at code[0] (of `left` instructions) other than
// a run of constants, or 0.
std::uint8_t PatternStep(const VMInstruction* c, std::size_t left) {
  std::uint8_t which = 0;
  const bool targetRead = left >= 4 && c[2].opcode == OP_REF_AND_OFFSET_PUSH && c[2].mode != 1 &&
                          c[3].opcode == OP_POP && c[3].mode == 1;
  const bool assignStart = targetRead && IsConst(c[0]);
  // The target's base read from a variable (an array passed by reference),
  // or its offset (an array's element by its index).
  if ((assignStart && IsVarRead(c[1])) || (targetRead && IsVarRead(c[0]) && IsOperand(c[1])))
    return kStepAssignStart;
  if (assignStart && IsConst(c[1]) && !(F(c[1].value) < 0.0f)) {
    if (left >= 8 && WholeTarget(c[1], c[0]) && IsVarRead(c[4]) && IsConst(c[5]) && IsRealArith(c[6], which)) {
      if (IsPlainStore(c[7])) return static_cast<std::uint8_t>(kStepAssignUpdate + which);
      std::uint8_t second = 0;
      if (left >= 10 && IsConst(c[7]) && IsRealArith(c[8], second) && IsPlainStore(c[9]))
        return static_cast<std::uint8_t>(kStepAssignCompute + 4 * which + second);
    }
    return kStepAssignStart;
  }
  if (left >= 6 && IsConst(c[0]) && IsConst(c[1]) && !(F(c[1].value) < 0.0f) && WholeTarget(c[1], c[0]) &&
      c[2].opcode == OP_REF_AND_OFFSET_PUSH && c[2].mode != 1 && IsOperand(c[3]) && IsRealArith(c[4], which) &&
      IsPlainStore(c[5]))
    return static_cast<std::uint8_t>(kStepCompoundUpdate + which);
  if (left >= 3 && IsOperand(c[0]) && IsOperand(c[1]) && IsElementRead(c[2])) return kStepElementRead;
  if (left >= 4 && IsOperand(c[0]) && IsOperand(c[1]) && IsRealArith(c[2], which) && c[3].opcode == OP_REF_PUSH &&
      c[3].mode != 1)
    return kStepComputedRead;
  if (left >= 2 && IsVarRead(c[0]) && IsConst(c[1])) {
    if (left >= 4 && IsRealCompare(c[2], which) && c[3].opcode == OP_WAIT && c[3].mode != 1)
      return static_cast<std::uint8_t>(kStepCondWait + which);
    if (left >= 4 && IsRealCompare(c[2], which) && c[3].opcode == OP_WAIT && c[3].mode == 1)
      return static_cast<std::uint8_t>(kStepCondYield + which);
    if (left >= 3 && IsRealArith(c[2], which)) {
      if (left >= 4 && IsPlainStore(c[3])) return static_cast<std::uint8_t>(kStepVarConstArithStore + which);
      return static_cast<std::uint8_t>(kStepVarConstArith + which);
    }
    return kStepVarConst;
  }
  if (left >= 3 && IsOperand(c[0]) && IsOperand(c[1]) && IsRealArith(c[2], which)) return kStepOperandArith;
  if (left >= 3 && IsOperand(c[0]) && IsRealArith(c[1], which) && IsPlainStore(c[2]))
    return static_cast<std::uint8_t>(kStepOperandArithStore + which);
  if (left >= 2 && IsOperand(c[0]) && IsRealArith(c[1], which)) return kStepStackArith;
  return 0;
}

// A cast of the value below that a run of constants can work out beforehand.
bool IsConstantCast(const VMInstruction& i) { return i.opcode == OP_INTCAST && i.mode == 1 && CastsTo(i.type); }

// The run of constants (each perhaps cast) starting at code[0]: at most as
// many as a stack holds, and stopping where another combined step starts,
// so that it does not take that step's first constants. Its instruction count,
// 0 for none: two plain pushes cost no more than the step, so a run holds a
// cast or three constants at least.
// `patterns` holds PatternStep of each address from code[0] on.
std::uint32_t ConstantRun(const VMInstruction* c, std::size_t left, const std::uint8_t* patterns) {
  std::uint32_t length = 0;
  std::uint32_t count = 0;
  while (length < left && count < VMStack::kCapacity && IsConst(c[length]) &&
         (length == 0 || patterns[length] == 0)) {
    ++count;
    ++length;
    if (length < left && IsConstantCast(c[length])) ++length;
  }
  return length > count || count >= 3 ? length : 0;
}
}  // namespace

void TWVM::RecordConstantRun(std::size_t at, std::uint32_t length) {
  std::uint32_t count = 0;
  for (std::uint32_t k = 0; k < length; ++k) count += code_[at + k].opcode == OP_PUSH ? 1 : 0;
  const std::size_t head = constantWords_.size();
  constantRuns_[at] = static_cast<std::uint32_t>(head);
  constantWords_.resize(head + 3 + 2 * std::size_t{count});
  std::uint32_t* values = constantWords_.data() + head + 3;
  std::uint32_t* types = values + count;
  std::uint32_t n = 0;
  for (std::uint32_t k = 0; k < length; ++k) {
    const VMInstruction& i = code_[at + k];
    if (i.opcode == OP_PUSH) {
      values[n] = i.value;
      types[n] = i.type;
      ++n;
    } else {  // a cast of the constant before it
      values[n - 1] = CastWord(i.type, values[n - 1]);
      types[n - 1] = i.type;
    }
  }
  constantWords_[head] = length;
  constantWords_[head + 1] = length - count;  // the casts
  constantWords_[head + 2] = count;
}

void TWVM::BuildDispatch(const void* const* labels) {
  const std::size_t n = code_.size();
  dispatch_.resize(n);
  operands_.assign(n, 0);
  for (std::size_t a = 0; a < n; ++a) {
    const VMInstruction& i = code_[a];
    if (IsVarRead(i)) operands_[a] = static_cast<std::uint32_t>(VMTruncate(F(i.value)));
  }
  for (std::size_t a = 0; a + 1 < n; ++a) {
    if (IsConst(code_[a]) && IsConst(code_[a + 1]) && WholeTarget(code_[a + 1], code_[a]))
      operands_[a + 1] = static_cast<std::uint32_t>(ElementOf(code_[a + 1], code_[a]));
  }
  constantRuns_.assign(n, 0);
  constantWords_.clear();
  // The combined steps of fixed patterns first (0 where none starts): runs
  // of constants stop where one does.
  for (std::size_t a = 0; a < n; ++a) dispatch_[a] = fusion_ ? PatternStep(&code_[a], n - a) : 0;
  // Inside a run its instructions run one by one when a jump lands there.
  std::size_t runEnd = 0;
  for (std::size_t a = 0; a < n; ++a) {
    if (dispatch_[a] != 0) continue;
    if (fusion_ && a >= runEnd) {
      if (const std::uint32_t length = ConstantRun(&code_[a], n - a, &dispatch_[a])) {
        dispatch_[a] = kStepConstants;
        RecordConstantRun(a, length);
        runEnd = a + length;
        continue;
      }
    }
    const std::uint32_t opcode = code_[a].opcode;
    dispatch_[a] = opcode < VM_OPCODE_COUNT ? static_cast<std::uint8_t>(opcode) : std::uint8_t{kStepBad};
  }
  // The run loop jumps straight to each address's step; the entry one past
  // the end runs off the code, so that stepping on from the last
  // instruction needs no test of its own.
  threaded_.resize(n + 1);
  for (std::size_t a = 0; a < n; ++a) threaded_[a] = labels[dispatch_[a]];
  threaded_[n] = labels[kStepBad];
  dispatchSize_ = static_cast<std::uint32_t>(n);
  dispatchValid_ = true;
  if (++dispatchVersion_ == 0) {
    // Once in 2^32 tables: what the tasks know was found under an old one.
    dispatchVersion_ = 1;
    for (VMTask* t = head_; t; t = t->next) t->handlersFailUnder = 0;
  }
}

// The run loop. The handler is found by indexing a table with the opcode, and
// each handler ends in its own jump to the next one (threaded dispatch, a
// GCC/Clang extension), which predicts far better than one shared switch.
//
// A task that runs a script and waits for it ends its turn there, and when it
// is the last task listed the scheduler's next move is to give the new task
// (appended after it) its first turn. The run loop gives it that turn itself
// (CanHandOff) once the caller's state is written back, as RunTask would,
// without the way back through the scheduler's pass. Returns the task whose
// turn ended last, where the pass goes on.
VMTask* TWVM::RunSteps(VMTask& task) {
  const std::uint8_t wasInException = task.inException;
  task.yielded = 0;
  currentTask_ = &task;
  static void* const kLabels[] = {
      &&L_END, &&L_WAIT, &&L_PUSH, &&L_POP, &&L_ADD, &&L_CALL, &&L_MINUS, &&L_UMINUS, &&L_TIMES, &&L_DIVIDE,
      &&L_MODULUS, &&L_NOT, &&L_AND, &&L_OR, &&L_EQ, &&L_NEQ, &&L_GEQ, &&L_LEQ, &&L_GT, &&L_LT, &&L_JUMP,
      &&L_SLEEP, &&L_EXCEPT, &&L_INTCAST, &&L_RUN, &&L_ENDEXCEPT, &&L_RETEXCEPT, &&L_FAILEXCEPT, &&L_BRKEXCEPT,
      &&L_SWAP, &&L_STACK_COPY, &&L_LINE, &&L_REF_AND_OFFSET_PUSH, &&L_REF_AND_OFFSET_POP, &&L_REF_PUSH,
      &&L_REF_ADD_PUSH, &&L_TAN, &&L_SIN, &&L_COS, &&L_ARCTAN, &&L_ARCSIN, &&L_ARCCOS, &&L_ARCTAN2,
      &&L_SQUARE_ROOT, &&L_ABS,
      // the steps of the dispatch table beyond the opcodes
      &&runOff, &&F_ASSIGN_START, &&F_VAR_CONST, &&F_COND_WAIT_EQ, &&F_COND_WAIT_NEQ, &&F_COND_WAIT_GEQ,
      &&F_COND_WAIT_LEQ, &&F_COND_WAIT_GT, &&F_COND_WAIT_LT, &&F_VCA_ADD, &&F_VCA_MINUS, &&F_VCA_TIMES,
      &&F_VCA_DIVIDE, &&F_CAS_ADD, &&F_CAS_MINUS, &&F_CAS_TIMES, &&F_CAS_DIVIDE, &&F_VCAS_ADD, &&F_VCAS_MINUS,
      &&F_VCAS_TIMES, &&F_VCAS_DIVIDE, &&F_AU_ADD, &&F_AU_MINUS, &&F_AU_TIMES, &&F_AU_DIVIDE,
      &&F_AC_ADD_ADD, &&F_AC_ADD_MINUS, &&F_AC_ADD_TIMES, &&F_AC_ADD_DIVIDE, &&F_AC_MINUS_ADD, &&F_AC_MINUS_MINUS,
      &&F_AC_MINUS_TIMES, &&F_AC_MINUS_DIVIDE, &&F_AC_TIMES_ADD, &&F_AC_TIMES_MINUS, &&F_AC_TIMES_TIMES,
      &&F_AC_TIMES_DIVIDE, &&F_AC_DIVIDE_ADD, &&F_AC_DIVIDE_MINUS, &&F_AC_DIVIDE_TIMES, &&F_AC_DIVIDE_DIVIDE,
      &&F_OPERAND_ARITH, &&F_STACK_ARITH, &&F_CU_ADD, &&F_CU_MINUS, &&F_CU_TIMES, &&F_CU_DIVIDE, &&F_COND_YIELD_EQ, &&F_COND_YIELD_NEQ, &&F_COND_YIELD_GEQ, &&F_COND_YIELD_LEQ,
      &&F_COND_YIELD_GT, &&F_COND_YIELD_LT, &&F_ELEMENT_READ, &&F_CONSTANTS,
      &&F_COMPUTED_READ};
  static_assert(sizeof(kLabels) / sizeof(kLabels[0]) == kStepCount);
  VMRun r(*this, task, kLabels);
  const VMInstruction* ins = nullptr;
  // Fetch: code that runs off its end or holds an unknown opcode ends its
  // task. Every instruction counts, even one that is refused. The threaded
  // table says where the run loop goes at the address: the opcode's step, a
  // combined step (which counts its instructions itself) or the end of the
  // task, also one past the last instruction. An address stepped on from
  // one the table holds is at most that far, so it needs no test; an
  // address a step set otherwise (a jump, a wait, a handler, the task's
  // own on entry or after a call out of the machine) is tested first.
#define VM_NEXT()                                        \
  do {                                                   \
    ++r.executed;                                        \
    ins = r.code + r.address;                            \
    goto* r.next[r.address];                             \
  } while (0)
#define VM_DISPATCH()                                    \
  do {                                                   \
    if (r.address > r.codeSize) {                        \
      ++r.executed;                                      \
      goto runOff;                                       \
    }                                                    \
    VM_NEXT();                                           \
  } while (0)
  // After a handler: the turn ends when the task stopped, yielded, awaits a
  // child or changed its exception mode; only a handler that set one of these
  // itself or called out of the machine can have done so. A handler that
  // answers false moved on by one instruction, unless it jumps (VM_OP_JUMP).
#define VM_AFTER(handler)                                                                          \
  if (handler(r, *ins)) {                                                                          \
    if ((task.stopped | task.yielded | static_cast<std::uint8_t>(task.inException != wasInException)) || \
        task.awaitedTask != 0)                                                                     \
      goto done;                                                                                   \
    ++r.address;                                                                                   \
    VM_DISPATCH();                                                                                 \
  }                                                                                                \
  ++r.address;
#define VM_OP(label, handler) \
  label:                      \
  VM_AFTER(handler)           \
  VM_NEXT();
#define VM_OP_JUMP(label, handler) \
  label:                           \
  VM_AFTER(handler)                \
  VM_DISPATCH();

  VM_DISPATCH();
  VM_OP(L_END, VMOps::End)
  VM_OP_JUMP(L_WAIT, VMOps::Wait)
  VM_OP(L_PUSH, VMOps::PushOp)
  VM_OP(L_POP, VMOps::PopOp)
  VM_OP(L_ADD, VMOps::ArithOp<Arith::Add>)
  VM_OP(L_CALL, VMOps::Call)
  VM_OP(L_MINUS, VMOps::ArithOp<Arith::Minus>)
  VM_OP(L_UMINUS, VMOps::UMinus)
  VM_OP(L_TIMES, VMOps::ArithOp<Arith::Times>)
  VM_OP(L_DIVIDE, VMOps::ArithOp<Arith::Divide>)
  VM_OP(L_MODULUS, VMOps::ArithOp<Arith::Modulus>)
  VM_OP(L_NOT, VMOps::Not)
  VM_OP(L_AND, VMOps::And)
  VM_OP(L_OR, VMOps::Or)
  VM_OP(L_EQ, VMOps::CompareOp<Compare::Eq>)
  VM_OP(L_NEQ, VMOps::CompareOp<Compare::Neq>)
  VM_OP(L_GEQ, VMOps::CompareOp<Compare::Geq>)
  VM_OP(L_LEQ, VMOps::CompareOp<Compare::Leq>)
  VM_OP(L_GT, VMOps::CompareOp<Compare::Gt>)
  VM_OP(L_LT, VMOps::CompareOp<Compare::Lt>)
  VM_OP_JUMP(L_JUMP, VMOps::Jump)
  VM_OP(L_SLEEP, VMOps::Sleep)
  VM_OP(L_EXCEPT, VMOps::Except)
  VM_OP(L_INTCAST, VMOps::IntCast)
  // Starting a task calls no host and changes none of this task's flags but
  // the one it waits by: a wait for the new task ends the turn.
  L_RUN:
  VMOps::Run(r, *ins);
  if (task.awaitedTask != 0) {
    if (CanHandOff(task)) goto handOff;
    goto done;
  }
  ++r.address;
  VM_DISPATCH();
  VM_OP(L_ENDEXCEPT, VMOps::EndExcept)
  VM_OP(L_RETEXCEPT, VMOps::RetExcept)
  VM_OP(L_FAILEXCEPT, VMOps::FailExcept)
  VM_OP(L_BRKEXCEPT, VMOps::BrkExcept)
  VM_OP(L_SWAP, VMOps::Swap)
  VM_OP(L_STACK_COPY, VMOps::StackCopy)
  VM_OP(L_LINE, VMOps::Line)
  VM_OP(L_REF_AND_OFFSET_PUSH, VMOps::RefAndOffsetPush)
  VM_OP(L_REF_AND_OFFSET_POP, VMOps::RefAndOffsetPop)
  VM_OP(L_REF_PUSH, VMOps::RefPush)
  VM_OP(L_REF_ADD_PUSH, VMOps::RefAddPush)
  VM_OP(L_TAN, VMOps::Trig<Tan>)
  VM_OP(L_SIN, VMOps::Trig<Sin>)
  VM_OP(L_COS, VMOps::Trig<Cos>)
  VM_OP(L_ARCTAN, VMOps::ArcTrig<ATan>)
  VM_OP(L_ARCSIN, VMOps::ArcTrig<ASin>)
  VM_OP(L_ARCCOS, VMOps::ArcTrig<ACos>)
  VM_OP(L_ARCTAN2, VMOps::ArcTan2)
  VM_OP(L_SQUARE_ROOT, VMOps::SquareRoot)
  VM_OP(L_ABS, VMOps::Abs)
  // A combined step that cannot run here runs its first instruction alone.
#define VM_FUSED_OP(label, handler)             \
  label:                                        \
  if (!handler(r, ins)) goto* kLabels[ins->opcode]; \
  VM_NEXT();
  // One that may jump (a wait whose condition failed).
#define VM_FUSED_JUMP_OP(label, handler)        \
  label:                                        \
  if (!handler(r, ins)) goto* kLabels[ins->opcode]; \
  VM_DISPATCH();
  VM_FUSED_OP(F_ASSIGN_START, VMOps::AssignStart)
  VM_FUSED_OP(F_VAR_CONST, VMOps::VarConst)
  VM_FUSED_JUMP_OP(F_COND_WAIT_EQ, VMOps::CondWait<Compare::Eq>)
  VM_FUSED_JUMP_OP(F_COND_WAIT_NEQ, VMOps::CondWait<Compare::Neq>)
  VM_FUSED_JUMP_OP(F_COND_WAIT_GEQ, VMOps::CondWait<Compare::Geq>)
  VM_FUSED_JUMP_OP(F_COND_WAIT_LEQ, VMOps::CondWait<Compare::Leq>)
  VM_FUSED_JUMP_OP(F_COND_WAIT_GT, VMOps::CondWait<Compare::Gt>)
  VM_FUSED_JUMP_OP(F_COND_WAIT_LT, VMOps::CondWait<Compare::Lt>)
  VM_FUSED_OP(F_VCA_ADD, VMOps::VarConstArith<Arith::Add>)
  VM_FUSED_OP(F_VCA_MINUS, VMOps::VarConstArith<Arith::Minus>)
  VM_FUSED_OP(F_VCA_TIMES, VMOps::VarConstArith<Arith::Times>)
  VM_FUSED_OP(F_VCA_DIVIDE, VMOps::VarConstArith<Arith::Divide>)
  VM_FUSED_OP(F_CAS_ADD, VMOps::OperandArithStore<Arith::Add>)
  VM_FUSED_OP(F_CAS_MINUS, VMOps::OperandArithStore<Arith::Minus>)
  VM_FUSED_OP(F_CAS_TIMES, VMOps::OperandArithStore<Arith::Times>)
  VM_FUSED_OP(F_CAS_DIVIDE, VMOps::OperandArithStore<Arith::Divide>)
  VM_FUSED_OP(F_VCAS_ADD, VMOps::VarConstArithStore<Arith::Add>)
  VM_FUSED_OP(F_VCAS_MINUS, VMOps::VarConstArithStore<Arith::Minus>)
  VM_FUSED_OP(F_VCAS_TIMES, VMOps::VarConstArithStore<Arith::Times>)
  VM_FUSED_OP(F_VCAS_DIVIDE, VMOps::VarConstArithStore<Arith::Divide>)
  VM_FUSED_OP(F_AU_ADD, VMOps::AssignUpdate<Arith::Add>)
  VM_FUSED_OP(F_AU_MINUS, VMOps::AssignUpdate<Arith::Minus>)
  VM_FUSED_OP(F_AU_TIMES, VMOps::AssignUpdate<Arith::Times>)
  VM_FUSED_OP(F_AU_DIVIDE, VMOps::AssignUpdate<Arith::Divide>)
  VM_FUSED_OP(F_AC_ADD_ADD, (VMOps::AssignCompute<Arith::Add, Arith::Add>))
  VM_FUSED_OP(F_AC_ADD_MINUS, (VMOps::AssignCompute<Arith::Add, Arith::Minus>))
  VM_FUSED_OP(F_AC_ADD_TIMES, (VMOps::AssignCompute<Arith::Add, Arith::Times>))
  VM_FUSED_OP(F_AC_ADD_DIVIDE, (VMOps::AssignCompute<Arith::Add, Arith::Divide>))
  VM_FUSED_OP(F_AC_MINUS_ADD, (VMOps::AssignCompute<Arith::Minus, Arith::Add>))
  VM_FUSED_OP(F_AC_MINUS_MINUS, (VMOps::AssignCompute<Arith::Minus, Arith::Minus>))
  VM_FUSED_OP(F_AC_MINUS_TIMES, (VMOps::AssignCompute<Arith::Minus, Arith::Times>))
  VM_FUSED_OP(F_AC_MINUS_DIVIDE, (VMOps::AssignCompute<Arith::Minus, Arith::Divide>))
  VM_FUSED_OP(F_AC_TIMES_ADD, (VMOps::AssignCompute<Arith::Times, Arith::Add>))
  VM_FUSED_OP(F_AC_TIMES_MINUS, (VMOps::AssignCompute<Arith::Times, Arith::Minus>))
  VM_FUSED_OP(F_AC_TIMES_TIMES, (VMOps::AssignCompute<Arith::Times, Arith::Times>))
  VM_FUSED_OP(F_AC_TIMES_DIVIDE, (VMOps::AssignCompute<Arith::Times, Arith::Divide>))
  VM_FUSED_OP(F_AC_DIVIDE_ADD, (VMOps::AssignCompute<Arith::Divide, Arith::Add>))
  VM_FUSED_OP(F_AC_DIVIDE_MINUS, (VMOps::AssignCompute<Arith::Divide, Arith::Minus>))
  VM_FUSED_OP(F_AC_DIVIDE_TIMES, (VMOps::AssignCompute<Arith::Divide, Arith::Times>))
  VM_FUSED_OP(F_AC_DIVIDE_DIVIDE, (VMOps::AssignCompute<Arith::Divide, Arith::Divide>))
  VM_FUSED_OP(F_OPERAND_ARITH, VMOps::OperandArith)
  VM_FUSED_OP(F_STACK_ARITH, VMOps::StackArith)
  VM_FUSED_OP(F_CU_ADD, VMOps::CompoundUpdate<Arith::Add>)
  VM_FUSED_OP(F_CU_MINUS, VMOps::CompoundUpdate<Arith::Minus>)
  VM_FUSED_OP(F_CU_TIMES, VMOps::CompoundUpdate<Arith::Times>)
  VM_FUSED_OP(F_CU_DIVIDE, VMOps::CompoundUpdate<Arith::Divide>)
  VM_FUSED_OP(F_ELEMENT_READ, VMOps::ElementRead)
  VM_FUSED_OP(F_CONSTANTS, VMOps::Constants)
  VM_FUSED_OP(F_COMPUTED_READ, VMOps::ComputedRead)
  // A combined step that may end the turn (a wait that yields).
#define VM_FUSED_YIELD_OP(label, handler)            \
  label:                                            \
  if (!handler(r, ins)) goto* kLabels[ins->opcode]; \
  if (task.yielded) goto done;                      \
  VM_NEXT();
  VM_FUSED_YIELD_OP(F_COND_YIELD_EQ, VMOps::CondYield<Compare::Eq>)
  VM_FUSED_YIELD_OP(F_COND_YIELD_NEQ, VMOps::CondYield<Compare::Neq>)
  VM_FUSED_YIELD_OP(F_COND_YIELD_GEQ, VMOps::CondYield<Compare::Geq>)
  VM_FUSED_YIELD_OP(F_COND_YIELD_LEQ, VMOps::CondYield<Compare::Leq>)
  VM_FUSED_YIELD_OP(F_COND_YIELD_GT, VMOps::CondYield<Compare::Gt>)
  VM_FUSED_YIELD_OP(F_COND_YIELD_LT, VMOps::CondYield<Compare::Lt>)
#undef VM_FUSED_YIELD_OP
#undef VM_FUSED_JUMP_OP
#undef VM_FUSED_OP
#undef VM_OP_JUMP
#undef VM_OP
#undef VM_AFTER
#undef VM_DISPATCH
#undef VM_NEXT
runOff:
  task.stopped = 1;
done:
  r.Save();
  currentTask_ = nullptr;
  return &task;
handOff:
  r.Save();
  VMTask& started = *task.next;
  MakeCurrent(started);
  // A tail call: optimised builds turn it into a jump back to the start.
  return RunSteps(started);
}

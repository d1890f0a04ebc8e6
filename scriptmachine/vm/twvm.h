// TWVM: the script machine - code store, scripts, globals, cooperative tasks
// and their scheduler, native calls and the machine's files.
//
// Contract: single-threaded. Every call comes from the host's game thread;
// native handlers run synchronously inside LookIn on that thread and may call
// Push, Pop, String, the task queries, StartScript and the stop operations.
// The machine owns its code, scripts, variables and tasks; the host owns the
// native-function table and the call-backs it hands to Initialise. Everything
// the machine holds feeds game state and must evolve identically on every
// machine of a networked game; it reads no clock and no local state.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "scriptmachine/native_table.h"
#include "scriptmachine/vm/reference_table.h"
#include "scriptmachine/vm/values.h"

struct VMScriptDeclaration {
  VMScriptDeclaration() = default;
  VMScriptDeclaration(std::string n, std::uint32_t count) : name(std::move(n)), parameterCount(count) {}
  virtual ~VMScriptDeclaration() = default;
  std::string name;
  std::uint32_t parameterCount = 0;
};

struct VMLocalName {
  std::string name;
  std::uint32_t initialValue = 0;
};

struct VMScript : VMScriptDeclaration {
  std::string sourceFile;  // without its folder
  std::vector<VMLocalName> localNames;
  std::uint32_t startAddress = 0;
  std::uint32_t variableBase = 0;
  std::uint32_t scriptId = 0;
  std::uint32_t scriptType = 0;
};

struct VMGlobalName {
  std::string name;
  std::uint32_t initialValue = 0;
};

struct VMVariableTables;

// A freed task is kept as a spare and reset field by field (FreeTask): a
// field added here is reset there too (all but `namesOf`).
struct VMTask {
  std::vector<VMVariable> locals;
  std::uint32_t scriptId = 0;
  std::uint32_t taskId = 0;
  std::uint32_t address = 0;
  std::uint32_t resumeAddress = 0;
  std::uint32_t awaitedTask = 0;
  std::uint32_t variableBase = 0;
  VMStack stack;
  std::uint32_t exceptionIndex = 0;
  std::vector<std::uint32_t> exceptionStack;
  // The run loop's table (its TWVM::dispatchVersion_) under which every
  // handler on exceptionStack was found to fail at once, so that the
  // scheduler need not look at them again in every step; 0 when not known.
  // Pushing a handler forgets it (popping keeps it true).
  std::uint32_t handlersFailUnder = 0;
  std::uint32_t waitCounter = 0;
  std::uint8_t inException = 0;
  std::uint8_t stopped = 0;
  std::uint8_t yielded = 0;
  std::uint8_t sleeping = 0;
  const std::string* scriptName = nullptr;  // the script's texts, not owned
  const std::string* sourceFile = nullptr;
  std::uint32_t scriptType = 0;

  std::uint8_t freeing = 0;  // being freed (its call-backs may ask again)
  VMTask* prev = nullptr;  // task list, in creation order (a spare's next: the next spare)
  VMTask* next = nullptr;
  // The script whose local names `locals` holds (as many as it has), kept
  // while the task is a spare: starting that script again writes no name.
  const VMScript* namesOf = nullptr;
};

// What the host hands over with Initialise.
struct VMHostInterface {
  NativeFunctionTable* table = nullptr;  // kNativeFunctionCount records
  ScriptMessageCallback message = nullptr;
  ScriptNativeCallback preCall = nullptr;
  ScriptNativeCallback postCall = nullptr;
  std::uint32_t reserved = 0;
  ScriptTaskStoppedCallback taskStopped = nullptr;
};

// Message levels.
inline constexpr std::int32_t kVMLevelInfo = 0;
inline constexpr std::int32_t kVMLevelNote = 1;
inline constexpr std::int32_t kVMLevelError = 2;
inline constexpr std::int32_t kVMLevelCompileError = 3;

// Return codes of the machine's operations.
inline constexpr std::int32_t kVMOk = 0;
inline constexpr std::int32_t kVMFail = 2;

class TWVM {
 public:
  static constexpr std::uint32_t kVersion = 8;

  TWVM();
  ~TWVM();
  TWVM(const TWVM&) = delete;
  TWVM& operator=(const TWVM&) = delete;

  // ---- host interface (natives, references, clock) ----
  // Keeps the interface, installs the clock into record 29 and reboots.
  // kVMFail (and nothing changes) when called from inside a native.
  std::int32_t Initialise(const VMHostInterface& host);
  std::int32_t UnInitialise();
  void Message(std::int32_t level, const char* text) const;
  void AddGameReference(std::uint32_t handle);
  void RemoveGameReference(std::uint32_t handle);
  // The clock handler put into "DLL_GETTIME": pushes steps x 0.1 on the machine
  // that installed it last.
  static void ScriptGetTime();

  // ---- values ----
  void Push(std::uint32_t value, std::uint32_t type) { currentStack_->Push(value, type); }
  std::uint32_t Pop(std::uint32_t* type) { return currentStack_->Pop(type); }
  // The string constant at `offset`; "" when the offset is outside the data.
  const char* String(std::uint32_t offset) const;

  // ---- store operations (the compiler's and the loaders') ----
  std::int32_t AddScript(const char* name, const char* sourcePath, std::uint32_t scriptType);
  std::int32_t AddInstruction(std::uint32_t opcode, std::uint32_t mode, std::uint32_t type,
                              std::uint32_t value, std::uint32_t line);
  std::int32_t SetInstruction(std::uint32_t address, std::uint32_t opcode, std::uint32_t mode,
                              std::uint32_t type, std::uint32_t value, std::uint32_t line);
  std::uint32_t AddVariable(const char* name, std::uint32_t type, std::uint32_t initialValue, bool global);
  std::uint32_t AddArrayVariable(const char* name, std::uint32_t type, std::uint32_t count, bool global);
  bool CheckVariableName(const char* name, bool global);
  std::uint32_t GetVariableNumber(const char* name);
  void AddParameter();
  std::uint32_t GetParameterCount(const char* scriptName);
  void DeclareScript(const char* name, std::uint32_t parameterCount);
  void CheckDeclarations();
  std::uint32_t AddString(const char* text);
  void AddAutoStart(std::uint32_t scriptId);
  VMScript* FindScriptByName(const char* name) const;
  std::uint32_t ScriptPosition(const char* name) const;
  std::int32_t CheckScriptDefined(const char* name) const;
  void SetVariableKind(std::uint32_t number, std::uint32_t kind);
  std::uint32_t GetVariableKind(std::uint32_t number) const;
  void SetNamedKind(const char* name, std::uint32_t scope, std::uint32_t kind);
  std::uint32_t GetNamedKind(const char* name, std::uint32_t scope) const;
  // The compiler reports errors and warnings of the declaration checks through
  // this hook (it adds file, line and token); unset, they go out bare at
  // levels 3 and 1.
  using CompilerReport = void (*)(void* context, bool error, const char* text);
  void SetCompilerReport(CompilerReport report, void* context);

  // ---- tasks ----
  std::uint32_t StartTask(const VMScript* script);
  std::uint32_t RunScript(std::uint32_t n);
  std::int32_t FreeTask(VMTask* task);
  std::int32_t StopTask(std::uint32_t taskId);
  void StopAllTasks();
  void StopTasksOfType(std::uint32_t mask);
  using StopTest = std::uint8_t (*)(const char* scriptName, const char* sourceFile);
  void StopScripts(StopTest test);
  void LookIn(std::uint32_t mask);
  // Empties the machine. kVMFail (and nothing changes) when called from inside a native.
  std::int32_t Reboot();
  VMTask* FindTask(std::uint32_t taskId) const;
  VMTask* FindTaskOfScript(const char* scriptName) const;
  bool TaskExists(std::uint32_t taskId) const { return FindTask(taskId) != nullptr; }

  // ---- files (all-or-nothing: a refused file leaves the machine as it was) ----
  std::int32_t SaveBinary(const char* path) const;
  std::int32_t LoadBinary(const char* path);
  std::int32_t SaveState(const char* path) const;
  std::int32_t RestoreState(const char* path);
  std::vector<std::uint8_t> SaveBinaryBytes() const;
  std::vector<std::uint8_t> SaveStateBytes() const;
  std::int32_t LoadBinaryBytes(std::span<const std::uint8_t> bytes);
  std::int32_t RestoreStateBytes(std::span<const std::uint8_t> bytes);
  // Why the last load was refused ("" after a successful one).
  const std::string& LoadError() const { return loadError_; }

  // ---- queries ----
  std::uint32_t CodeSize() const { return static_cast<std::uint32_t>(code_.size()); }
  const std::vector<VMInstruction>& Code() const { return code_; }
  const std::vector<std::unique_ptr<VMScript>>& Scripts() const { return scripts_; }
  const std::vector<VMVariable>& GlobalValues() const { return globalValues_; }
  const std::vector<VMGlobalName>& GlobalNames() const { return globalNames_; }
  const std::vector<std::uint32_t>& AutoStarts() const { return autoStart_; }
  const std::vector<char>& DataSegment() const { return data_; }
  const VMReferenceTable& References() const { return references_; }
  VMTask* FirstTask() const { return head_; }
  VMTask* LastTask() const { return tail_; }
  std::uint32_t NumTasks() const { return taskCount_; }
  VMTask* CurrentTask() const { return currentTask_; }
  const VMStack& GlobalStack() const { return globalStack_; }
  const VMStack& CurrentStack() const { return *currentStack_; }
  std::uint32_t SchedulerSteps() const { return steps_; }
  std::uint32_t LineNumber() const { return currentLine_; }
  std::uint32_t InstructionsExecuted() const { return instructionsExecuted_; }
  bool FileParsed(const char* path) const;

  // ---- combined steps ----
  // The run loop executes some fixed instruction sequences the compiler emits
  // (an assignment's start, a loop condition, an arithmetic step and its
  // store, an element read through a base held in a variable, a run of
  // constants such as a coordinate's or a native's arguments) in one step
  // each, from a table built from the code, and passes exception handlers
  // that fail at once without entering their task. Off,
  // every instruction runs by itself; the results are the same either way.
  void SetFusion(bool on) {
    fusion_ = on;
    dispatchValid_ = false;
  }
  bool Fusion() const { return fusion_; }

  // ---- reference table ----
  std::uint32_t AllocReference(std::uint32_t taskId, std::uint32_t variable);
  const VMReference* ResolveReference(float r) const { return references_.Resolve(r); }
  std::uint32_t CopyReference(float r);
  void ReleaseReference(float r) { references_.Release(r); }
  void ClearReferences() { references_.Clear(); }

  // ---- used by the opcode handlers ----
  void StoreVariable(VMTask& task, std::uint32_t number, std::uint32_t value, std::uint32_t type);
  void OpCall(VMTask& task, const VMInstruction& ins);

 private:
  friend struct VMOps;
  friend struct VMRun;
  friend class VMImageReader;
  friend class VMImageWriter;

  struct VariableKind {
    std::uint32_t number;
    std::uint32_t kind;
  };
  struct NamedKind {
    std::string name;
    std::uint32_t scope;
    std::uint32_t kind;
  };

  // Runs `task` until its turn ends. The scheduler asks it of every task in
  // every step, most of them stopped or waiting: those are answered here
  // without entering the run loop. Returns the task whose turn ended last
  // (`task`, or one the run loop handed the turn to after it).
  VMTask* RunTask(VMTask& task) {
    if (task.stopped) return &task;  // stopped by a native earlier in this step
    // A task waiting for the script it ran does nothing until the ageing pass
    // sees that script end.
    if (task.awaitedTask != 0) {
      task.yielded = 0;
      return &task;
    }
    MakeCurrent(task);
    return RunSteps(task);
  }
  // The run loop itself (a task neither stopped nor waiting).
  VMTask* RunSteps(VMTask& task);
  // Whether the scheduler's next move, once `task` ended its turn waiting
  // for the task it just started (StartTask appends it: the last listed), is
  // that task's first turn: in the main pass (the exception pass runs only
  // tasks in exception mode, the main pass only the others), `task` the last
  // task listed before the start, and the new one enabled by the step's mask.
  bool CanHandOff(const VMTask& task) const {
    return task.inException == 0 && task.next == tail_ && (tail_->scriptType & lookMask_) != 0;
  }
  // The exception pass of a task whose every handler starts by failing (the
  // compiler's blocks without a condition to test): their outcome without
  // entering the task, when the combined steps are on. False (and nothing
  // changed) when a handler has more to do.
  bool PassFailingHandlers(VMTask& task);
  void MakeCurrent(VMTask& task);
  void AppendTask(VMTask* task);
  void UnlinkTask(VMTask* task);
  bool Busy() const { return currentTask_ != nullptr; }
  void ReportCompiler(bool error, const char* text);
  VMVariable* NullVariable();
  // The arrays `task`'s variable numbers point into, as they are now.
  VMVariableTables Tables(VMTask& task);
  // Where variable `number` lives for `task` (unsigned numbering); the null
  // variable when outside the arrays.
  VMVariable& Resolve(VMTask& task, std::uint32_t number);
  // The element at a real variable number of `task` (reference opcodes).
  VMVariable& ResolveReal(VMTask& task, float number);
  // Writes value/type into `var` after the reference bookkeeping of the store
  // rule; `locate` finds the variable again after the host was called.
  template <class Locate>
  void StoreRule(std::uint32_t value, std::uint32_t type, Locate locate);
  void EmptyDefinitions();
  // Rebuilds the run loop's table of what starts at each address, and the
  // threaded table of where it goes there (`labels`: the run loop's, by step).
  void BuildDispatch(const void* const* labels);
  // Works out the values of the run of constants of `length` instructions at `at`.
  void RecordConstantRun(std::size_t at, std::uint32_t length);
  static const std::string& NotCompiledName();
#ifdef GLYPHWORKS_DEBUG
  void CheckConsistency() const;
#endif

  std::vector<VMInstruction> code_;
  // What the run loop does at each address of code_: the opcode's own step,
  // a combined step, or ending the task. Stale as soon as the code changes.
  std::vector<std::uint8_t> dispatch_;
  // The same as the run loop's own places, one past the end included.
  std::vector<const void*> threaded_;
  // Variable numbers the combined steps use, worked out from the code: for a
  // PUSH reading a variable its number; for the second PUSH of an
  // assignment's start the number of the element it names.
  std::vector<std::uint32_t> operands_;
  // Runs of constant pushes (each perhaps cast to a type): for the first
  // address of a run, where its words start in constantWords_; there, the
  // run's instruction count, its casts, its value count, then the values and
  // then their types, as they land on the stack.
  std::vector<std::uint32_t> constantRuns_;
  std::vector<std::uint32_t> constantWords_;
  bool dispatchValid_ = false;
  // Counts the tables built (never 0 once one is): what a task's
  // `handlersFailUnder` was found under.
  std::uint32_t dispatchVersion_ = 0;
  std::uint32_t dispatchSize_ = 0;  // the addresses the table was built for
  bool fusion_ = true;
  std::vector<VMGlobalName> globalNames_;
  std::vector<VMVariable> globalValues_;
  std::vector<std::unique_ptr<VMScript>> scripts_;
  std::vector<std::unique_ptr<VMScriptDeclaration>> declarations_;
  std::vector<std::uint32_t> autoStart_;
  std::vector<char> data_;
  VMTask* head_ = nullptr;
  VMTask* tail_ = nullptr;
  std::uint32_t taskCount_ = 0;  // tasks listed from head_ (hosts ask every step)
  // Freed tasks kept for the next starts (reset to new, unlisted).
  static constexpr std::size_t kSpareTasks = 16;
  VMTask* spareTasks_ = nullptr;  // through their `next`
  std::size_t spareCount_ = 0;
  VMStack globalStack_;
  VMStack* currentStack_ = &globalStack_;
  std::vector<std::uint32_t>* currentExceptionStack_ = nullptr;
  VMTask* currentTask_ = nullptr;
  // The mask of the scheduler's step under way (or the last one): the tasks
  // the run loop may hand the turn on to (CanHandOff).
  std::uint32_t lookMask_ = 0;
  VMReferenceTable references_;
  std::vector<VariableKind> variableKinds_;
  std::vector<NamedKind> namedKinds_;
  VMVariable scratchNull_;  // stands in for the null variable when there are no globals

  std::uint32_t steps_ = 0;
  std::uint32_t lastTaskId_ = 0;
  std::uint32_t lastScriptId_ = 0;
  std::uint32_t currentLine_ = 0;
  std::uint32_t instructionsExecuted_ = 0;

  VMHostInterface host_;
  CompilerReport compilerReport_ = nullptr;
  void* compilerReportContext_ = nullptr;
  std::string loadError_;

 public:
  // Compiler state the machine keeps across files (the compiler itself lives
  // elsewhere): set by Reboot so the next compilation empties its define
  // tables; set when a compilation reported errors.
  bool firstCompileSinceReboot = true;
  bool compileFailed = false;
  // The compiler, when one is linked in: compiles the open source file
  // (`file` is a platform::FileHandle) into the machine; 0, 2 or 3.
  using CompileFileFn = std::int32_t (*)(TWVM& vm, const char* path, const char* headerFolder, void* file);
  CompileFileFn compileFile = nullptr;
};

// The store rule: count a thing, give a stored reference its own entry,
// write, then release what the variable held before.
template <class Locate>
inline void TWVM::StoreRule(std::uint32_t value, std::uint32_t type, Locate locate) {
  if (type == VM_THING) AddGameReference(value);
  std::uint32_t copied = 0;
  if (type == VM_REFERENCE && VMWordToReal(value) < 0.0f) {
    copied = CopyReference(VMWordToReal(value));
    value = VMRealToWord(-static_cast<float>(copied));
  }
  // Found only now: the host's reference handler may have changed the tasks.
  VMVariable* var = locate();
  if (!var) {
    if (type == VM_THING) RemoveGameReference(value);
    if (copied) references_.Release(static_cast<float>(copied));
    return;
  }
  const std::uint32_t oldType = var->type;
  const std::uint32_t oldValue = var->value;
  var->value = value;
  var->type = type;
  if (oldType == VM_THING) {
    RemoveGameReference(oldValue);
  } else if (oldType == VM_REFERENCE && VMWordToReal(oldValue) < 0.0f) {
    references_.Release(VMWordToReal(oldValue));
  }
}

// Where a task's variable lives, from its variable base, its locals and the
// globals; null outside both arrays. By unsigned number (PUSH, POP, INTCAST)
// or by real number (the reference opcodes).
struct VMVariableTables {
  std::uint32_t base;
  VMVariable* locals;
  std::size_t localCount;
  VMVariable* globals;
  std::size_t globalCount;

  [[gnu::always_inline]] VMVariable* Find(std::uint32_t number) const {
    // A local's place, worked out in 64 bits: for a number at or below the
    // base the difference wraps past any count of locals, so one compare
    // finds a local (the common case in a running task).
    const std::uint64_t pos = std::uint64_t{number} - base - 1;
    if (pos < localCount) [[likely]] return &locals[pos];
    if (number > base) return nullptr;
    return number < globalCount ? &globals[number] : nullptr;
  }
  [[gnu::always_inline]] VMVariable* Find(float number) const {
    if (number > static_cast<float>(base)) {
      const std::int32_t pos = VMTruncate(number - static_cast<float>(base) - 1.0f);
      return pos >= 0 && static_cast<std::uint32_t>(pos) < localCount ? &locals[pos] : nullptr;
    }
    const std::int32_t n = VMTruncate(number);
    return n >= 0 && static_cast<std::uint32_t>(n) < globalCount ? &globals[n] : nullptr;
  }
};

inline VMVariableTables TWVM::Tables(VMTask& task) {
  return VMVariableTables{task.variableBase, task.locals.data(), task.locals.size(), globalValues_.data(),
                          globalValues_.size()};
}

inline VMVariable& TWVM::Resolve(VMTask& task, std::uint32_t number) {
  VMVariable* v = Tables(task).Find(number);
  return v ? *v : *NullVariable();
}

inline VMVariable& TWVM::ResolveReal(VMTask& task, float number) {
  VMVariable* v = Tables(task).Find(number);
  return v ? *v : *NullVariable();
}

inline void TWVM::StoreVariable(VMTask& task, std::uint32_t number, std::uint32_t value, std::uint32_t type) {
  StoreRule(value, type, [&] { return &Resolve(task, number); });
}

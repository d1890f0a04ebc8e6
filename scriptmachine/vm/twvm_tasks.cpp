// Tasks and the scheduler step.
#include <algorithm>

#include "scriptmachine/vm/twvm.h"

#ifdef GLYPHWORKS_DEBUG
#include "platform/twlog/tw_assert.h"
#endif

namespace {
const std::string kNotCompiled = "Not compiled";

// Whether two (short) names are equal, compared in place rather than through
// the library's out-of-line comparison.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}
}  // namespace

void TWVM::AppendTask(VMTask* task) {
  task->prev = tail_;
  task->next = nullptr;
  if (tail_) tail_->next = task; else head_ = task;
  tail_ = task;
  ++taskCount_;
}

void TWVM::UnlinkTask(VMTask* task) {
  if (task->prev) task->prev->next = task->next; else head_ = task->next;
  if (task->next) task->next->prev = task->prev; else tail_ = task->prev;
  task->prev = task->next = nullptr;
  --taskCount_;
}

VMTask* TWVM::FindTask(std::uint32_t taskId) const {
  for (VMTask* t = head_; t; t = t->next) {
    if (t->taskId == taskId) return t;
  }
  return nullptr;
}

VMTask* TWVM::FindTaskOfScript(const char* scriptName) const {
  if (!scriptName) return nullptr;
  for (VMTask* t = head_; t; t = t->next) {
    if (t->scriptName && *t->scriptName == scriptName) return t;
  }
  return nullptr;
}

std::uint32_t TWVM::StartTask(const VMScript* script) {
  if (!script) return 0;
  VMTask* task = spareTasks_;
  if (task) {
    spareTasks_ = task->next;
    --spareCount_;
  } else {
    task = new VMTask;
  }
  task->taskId = ++lastTaskId_;
  task->address = script->startAddress;
  AppendTask(task);
  // The caller pushed the arguments first to last; moving them reverses the
  // order, so the first argument ends on top of the new task's stack.
  const std::uint32_t count = std::min<std::uint32_t>(script->parameterCount, VMStack::kCapacity + 1);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t type = VM_REAL;
    std::uint32_t value = currentStack_->Pop(&type);
    task->stack.Push(value, type);
  }
  // Each local starts as the real 0 (the default variable) under its name. A
  // spare task keeps its locals' names: a script that runs the same script
  // again and again finds them written already (a script's names are only
  // ever added to, and the spares forget them when the scripts go).
  const std::size_t localCount = script->localNames.size();
  if (task->namesOf == script && task->locals.size() == localCount) {
    for (VMVariable& v : task->locals) {
      v.type = VM_REAL;
      v.value = 0;
    }
  } else {
    task->locals.resize(localCount);
    for (std::size_t i = 0; i < localCount; ++i) {
      VMVariable& v = task->locals[i];
      v.type = VM_REAL;
      v.value = 0;
      const std::string& name = script->localNames[i].name;
      if (!SameText(v.name, name)) v.name = name;
    }
    task->namesOf = script;
  }
  task->waitCounter = 1;
  task->scriptId = script->scriptId;
  task->variableBase = script->variableBase;
  task->scriptType = script->scriptType;
  task->scriptName = &script->name;
  task->sourceFile = &script->sourceFile;
  return task->taskId;
}

std::uint32_t TWVM::RunScript(std::uint32_t n) {
  if (n < 1 || n > scripts_.size()) return 0;
  return StartTask(scripts_[n - 1].get());
}

std::int32_t TWVM::FreeTask(VMTask* task) {
  if (!task) return kVMFail;
  // A task cannot be freed under its own run loop (a native stopping its
  // caller): it is marked stopped and the ageing pass frees it.
  if (task == currentTask_) {
    task->stopped = 1;
    return kVMOk;
  }
  if (task->freeing) return kVMOk;
  task->freeing = 1;
  if (host_.taskStopped) host_.taskStopped(task->taskId);
  for (const VMVariable& v : task->locals) {
    if (v.type == VM_THING) {
      RemoveGameReference(v.value);
    } else if (v.type == VM_REFERENCE && VMWordToReal(v.value) < 0.0f) {
      references_.Release(VMWordToReal(v.value));
    }
  }
  UnlinkTask(task);
  if (currentStack_ == &task->stack) {
    currentStack_ = &globalStack_;
    currentExceptionStack_ = nullptr;
  }
  // Scripts that run scripts start and end a task every few steps: the task
  // goes back as new, keeping its arrays' room and its locals (the next start
  // writes each of them anew), for the next start. Its stack is emptied
  // without popping (no one counts the pops of a task that is gone) and its
  // entries above the top are left as they are: nothing reads them (nor
  // saves them).
  if (spareCount_ < kSpareTasks) {
    task->exceptionStack.clear();
    task->stack.size = task->stack.pushCount = task->stack.popCount = 0;  // emptied
    task->scriptId = task->taskId = task->address = task->resumeAddress = task->awaitedTask = 0;
    task->variableBase = task->exceptionIndex = task->waitCounter = task->scriptType = 0;
    task->handlersFailUnder = 0;
    task->inException = task->stopped = task->yielded = task->sleeping = task->freeing = 0;
    task->scriptName = task->sourceFile = nullptr;
    task->next = spareTasks_;
    spareTasks_ = task;
    ++spareCount_;
  } else {
    delete task;
  }
  return kVMOk;
}

std::int32_t TWVM::StopTask(std::uint32_t taskId) { return FreeTask(FindTask(taskId)); }

template <class Pred>
static std::vector<std::uint32_t> TaskIdsWhere(VMTask* head, Pred pred) {
  std::vector<std::uint32_t> ids;
  for (VMTask* t = head; t; t = t->next) {
    if (!t->freeing && pred(*t)) ids.push_back(t->taskId);
  }
  return ids;
}

void TWVM::StopAllTasks() {
  // Call-backs may start or stop tasks meanwhile: go on until only the task
  // running at this moment (if any) is left, marked stopped.
  for (;;) {
    std::vector<std::uint32_t> ids = TaskIdsWhere(head_, [&](const VMTask& t) { return &t != currentTask_; });
    if (ids.empty()) break;
    for (std::uint32_t id : ids) FreeTask(FindTask(id));
  }
  if (currentTask_) {
    currentTask_->stopped = 1;
  } else {
    currentStack_ = &globalStack_;
    currentExceptionStack_ = nullptr;
  }
}

void TWVM::StopTasksOfType(std::uint32_t mask) {
  std::vector<std::uint32_t> ids = TaskIdsWhere(head_, [&](const VMTask& t) { return (t.scriptType & mask) != 0; });
  for (std::uint32_t id : ids) FreeTask(FindTask(id));
}

void TWVM::StopScripts(StopTest test) {
  if (!test) return;
  std::vector<std::uint32_t> ids = TaskIdsWhere(head_, [&](const VMTask& t) {
    return test(t.scriptName ? t.scriptName->c_str() : "", t.sourceFile ? t.sourceFile->c_str() : "") != 0;
  });
  for (std::uint32_t id : ids) FreeTask(FindTask(id));
}

void TWVM::MakeCurrent(VMTask& task) {
  currentStack_ = &task.stack;
  currentExceptionStack_ = &task.exceptionStack;
}

// Inlined into LookIn, which asks it of every task with exception blocks in
// every step.
[[gnu::always_inline]] inline bool TWVM::PassFailingHandlers(VMTask& task) {
  if (!fusion_ || task.stopped) return false;
  // Known from an earlier step under the same table (the code unchanged
  // since, the handlers only popped since): the handlers' loads are a chain
  // the scheduler would otherwise wait on in every step.
  if (!dispatchValid_ || task.handlersFailUnder != dispatchVersion_) {
    const VMInstruction* code = code_.data();
    const std::size_t codeSize = code_.size();
    for (const std::uint32_t handler : task.exceptionStack) {
      if (handler >= codeSize || code[handler].opcode != OP_FAILEXCEPT) return false;
    }
    // The code may have changed since the table was built: nothing is
    // kept until it is built again.
    if (dispatchValid_) task.handlersFailUnder = dispatchVersion_;
  }
  // What running them leaves: every handler tried and failed, the task back
  // where it was, one instruction counted for each.
  const auto count = static_cast<std::uint32_t>(task.exceptionStack.size());
  task.exceptionIndex = count;
  task.resumeAddress = 0;
  task.yielded = 0;
  instructionsExecuted_ += count;
  return true;
}

void TWVM::LookIn(std::uint32_t mask) {
  if (Busy()) return;  // not from inside a native
  lookMask_ = mask;
  auto enabled = [mask](const VMTask& t) { return (t.scriptType & mask) != 0; };

  // Exception pass: every enabled task first tests its exception blocks.
  // A task's stack is made current only when it is about to run: most tasks
  // in most steps have no handler to test, or wait, and run nothing.
  for (VMTask* t = head_; t; t = t->next) {
    if (!enabled(*t)) continue;
    if (t->inException) {
      RunTask(*t);
    } else if (t->awaitedTask == 0) {
      t->exceptionIndex = 0;
      if (!t->exceptionStack.empty() && !PassFailingHandlers(*t)) {
        t->resumeAddress = t->address;
        t->address = t->exceptionStack.back();
        t->inException = 1;
        RunTask(*t);
      }
    }
  }
  // Main pass. The run loop may give the turn on to the tasks after the one
  // it was asked to run (RunSteps); the pass goes on after the last of them.
  for (VMTask* t = head_; t; t = t->next) {
    if (!enabled(*t) || t->inException) continue;
    t = RunTask(*t);
  }
  // Ageing pass: free the ended tasks, age the enabled ones, wake parents.
  for (VMTask* t = head_; t;) {
    if (t->stopped) {
      FreeTask(t);
      t = head_;
      continue;
    }
    if (enabled(*t)) {
      ++t->waitCounter;
      if (t->awaitedTask != 0 && !TaskExists(t->awaitedTask)) {
        t->awaitedTask = 0;
        ++t->address;
      }
    }
    t = t->next;
  }
  ++steps_;
  currentStack_ = &globalStack_;
  currentExceptionStack_ = nullptr;
#ifdef GLYPHWORKS_DEBUG
  CheckConsistency();
#endif
}

std::int32_t TWVM::Reboot() {
  if (Busy()) return kVMFail;
  StopAllTasks();
  globalValues_.clear();
  globalNames_.clear();
  EmptyDefinitions();
  autoStart_.clear();
  code_.clear();
  dispatchValid_ = false;
  data_.clear();
  references_.Clear();
  steps_ = 0;
  lastTaskId_ = 0;
  lastScriptId_ = 0;
  currentLine_ = 0;
  instructionsExecuted_ = 0;
  currentTask_ = nullptr;
  currentStack_ = &globalStack_;
  currentExceptionStack_ = nullptr;
  globalStack_.Clear();
  firstCompileSinceReboot = true;
  compileFailed = false;
  return kVMOk;
}

const std::string& TWVM::NotCompiledName() { return kNotCompiled; }

#ifdef GLYPHWORKS_DEBUG
void TWVM::CheckConsistency() const {
  VMTask* prev = nullptr;
  for (VMTask* t = head_; t; prev = t, t = t->next) {
    TW_ASSERT("Glyphworks", t->prev == prev, "task list broken", return;);
    TW_ASSERT("Glyphworks", t->stack.size <= VMStack::kCapacity, "task stack overfull", return;);
    TW_ASSERT("Glyphworks", !t->freeing, "freed task still listed", return;);
    if (dispatchValid_ && t->handlersFailUnder == dispatchVersion_) {
      for (const std::uint32_t h : t->exceptionStack) {
        TW_ASSERT("Glyphworks", h < code_.size() && code_[h].opcode == OP_FAILEXCEPT, "a handler known to fail does not",
                  return;);
      }
    }
  }
  TW_ASSERT("Glyphworks", tail_ == prev, "task list tail broken", return;);
  TW_ASSERT("Glyphworks", globalStack_.size <= VMStack::kCapacity, "global stack overfull", return;);
}
#endif

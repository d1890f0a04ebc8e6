// The machine's store operations, host interface, native calls and references.
#include "scriptmachine/vm/twvm.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/twlog/tw_sprintf.h"

namespace {

// The machine whose Initialise installed the clock last: the clock handler
// has no arguments, as every native handler.
TWVM* g_clockMachine = nullptr;

constexpr std::size_t kMaxName = 254;

// Names longer than the files can carry are cut, so that whatever the
// machine holds it can also save and load again.
std::string BoundName(const char* text) {
  if (!text) return std::string();
  return std::string(text, strnlen(text, kMaxName));
}

std::string FileWithoutFolder(const char* path) {
  if (!path) return std::string();
  const char* base = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/') base = p + 1;
  }
  return BoundName(base);
}

bool IsUnnamed(const std::string& name) { return name.empty() || name == "TWVMA"; }

}  // namespace

TWVM::TWVM() { scratchNull_.name = "Null variable"; }

TWVM::~TWVM() {
  // Tasks are freed without host call-backs: the host may be gone already.
  host_ = VMHostInterface{};
  currentTask_ = nullptr;
  while (head_) {
    VMTask* t = head_;
    UnlinkTask(t);
    delete t;
  }
  while (spareTasks_) {
    VMTask* t = spareTasks_;
    spareTasks_ = t->next;
    delete t;
  }
  if (g_clockMachine == this) g_clockMachine = nullptr;
}

// ---------------------------------------------------------------- host interface

std::int32_t TWVM::Initialise(const VMHostInterface& host) {
  if (Busy()) return kVMFail;
  host_ = host;
  if (host_.table) {
    host_.table[SCRIPT_FUNCTION_DLL_GETTIME].Function = &TWVM::ScriptGetTime;
    g_clockMachine = this;
  }
  return Reboot();
}

std::int32_t TWVM::UnInitialise() {
  if (Reboot() != kVMOk) return kVMFail;
  EmptyDefinitions();
  return kVMOk;
}

void TWVM::Message(std::int32_t level, const char* text) const {
  if (host_.message) host_.message(level, text);
}

void TWVM::AddGameReference(std::uint32_t handle) {
  if (handle == 0 || !host_.table) return;
  NativeFunction f = host_.table[SCRIPT_FUNCTION_GAME_ADD_REFERENCE].Function;
  if (!f) return;
  Push(handle, VM_THING);
  f();
}

void TWVM::RemoveGameReference(std::uint32_t handle) {
  if (handle == 0 || !host_.table) return;
  NativeFunction f = host_.table[SCRIPT_FUNCTION_GAME_REMOVE_REFERENCE].Function;
  if (!f) return;
  Push(handle, VM_THING);
  f();
}

void TWVM::ScriptGetTime() {
  if (!g_clockMachine) return;
  float seconds = static_cast<float>(g_clockMachine->steps_) * 0.1f;
  g_clockMachine->Push(VMRealToWord(seconds), VM_REAL);
}

void TWVM::OpCall(VMTask&, const VMInstruction& ins) {
  const std::uint32_t n = ins.value;
  if (!host_.table || n < 1 || n >= kNativeFunctionCount) return;
  const NativeFunctionTable& record = host_.table[n];
  if (record.Function) {
    currentStack_->pushCount = 0;
    currentStack_->popCount = 0;
    if (host_.preCall) host_.preCall(n);
    record.Function();
    if (host_.postCall) host_.postCall(n);
    return;
  }
  // No handler: keep the script's stack balanced from the declared counts. A
  // variable count cannot be balanced and takes nothing; popping more than the
  // stack holds or pushing more than it takes changes nothing further.
  std::uint32_t pops = record.Popped == kNativeVariableCount ? 0 : record.Popped;
  pops = std::min(pops, currentStack_->size);
  for (std::uint32_t i = 0; i < pops; ++i) currentStack_->Pop(nullptr);
  const std::uint32_t pushes = std::min(record.Pushed, VMStack::kCapacity + 1);
  for (std::uint32_t i = 0; i < pushes; ++i) currentStack_->Push(VMRealToWord(0.0f), VM_REAL);
}

const char* TWVM::String(std::uint32_t offset) const {
  // The data segment always ends with a NUL (AddString writes one, the
  // loaders refuse a segment without it).
  if (offset >= data_.size()) return "";
  return data_.data() + offset;
}

// ---------------------------------------------------------------- references

std::uint32_t TWVM::AllocReference(std::uint32_t taskId, std::uint32_t variable) {
  std::uint32_t n = references_.Allocate(taskId, variable);
  if (n == 0) Message(kVMLevelError, "VM reference table full: reference refused\n");
  return n;
}

std::uint32_t TWVM::CopyReference(float r) {
  const VMReference* e = references_.Resolve(r);
  if (!e) return 0;
  VMReference pair = *e;
  return AllocReference(pair.taskId, pair.variable);
}

// ---------------------------------------------------------------- variables

VMVariable* TWVM::NullVariable() {
  if (!globalValues_.empty()) return &globalValues_[0];
  scratchNull_.type = VM_REAL;
  scratchNull_.value = 0;
  return &scratchNull_;
}

// ---------------------------------------------------------------- store operations

std::int32_t TWVM::AddScript(const char* name, const char* sourcePath, std::uint32_t scriptType) {
  std::string n = BoundName(name);
  if (!n.empty() && FindScriptByName(n.c_str())) {
    Message(kVMLevelError, "Script already exists\n");
    return kVMFail;
  }
  auto script = std::make_unique<VMScript>();
  script->name = std::move(n);
  script->sourceFile = FileWithoutFolder(sourcePath);
  script->startAddress = CodeSize();
  script->variableBase = static_cast<std::uint32_t>(globalNames_.size());
  script->scriptId = ++lastScriptId_;
  script->scriptType = scriptType;
  scripts_.push_back(std::move(script));
  return kVMOk;
}

std::int32_t TWVM::AddInstruction(std::uint32_t opcode, std::uint32_t mode, std::uint32_t type,
                                  std::uint32_t value, std::uint32_t line) {
  code_.push_back(VMInstruction{opcode, mode, type, value, line});
  dispatchValid_ = false;
  return kVMOk;
}

std::int32_t TWVM::SetInstruction(std::uint32_t address, std::uint32_t opcode, std::uint32_t mode,
                                  std::uint32_t type, std::uint32_t value, std::uint32_t line) {
  if (address >= code_.size()) return kVMFail;
  code_[address] = VMInstruction{opcode, mode, type, value, line};
  dispatchValid_ = false;
  return kVMOk;
}

bool TWVM::CheckVariableName(const char* name, bool global) {
  if (globalValues_.empty()) globalValues_.push_back(VMVariable{VM_REAL, 0, "Null variable"});
  std::string n = BoundName(name);
  if (IsUnnamed(n)) return true;
  for (const VMGlobalName& g : globalNames_) {
    if (g.name == n) {
      Message(kVMLevelError, "Global variable of same name already exists\n");
      return false;
    }
  }
  if (!scripts_.empty()) {
    for (const VMLocalName& l : scripts_.back()->localNames) {
      if (l.name == n) {
        Message(kVMLevelError, "Vrel: Local variable of same name already exists\n");
        return false;
      }
    }
  }
  if (!global) return true;
  for (const auto& s : scripts_) {
    for (const VMLocalName& l : s->localNames) {
      if (l.name == n) {
        TWSPrintf text("Vrel: Variable %s already exists as local in %s\n", n.c_str(), s->sourceFile.c_str());
        Message(kVMLevelError, text);
        return false;
      }
    }
  }
  return true;
}

std::uint32_t TWVM::AddVariable(const char* name, std::uint32_t type, std::uint32_t initialValue, bool global) {
  if (!CheckVariableName(name, global)) return 0;
  std::string n = BoundName(name);
  if (global) {
    globalNames_.push_back(VMGlobalName{n, initialValue});
    globalValues_.push_back(VMVariable{type, initialValue, std::move(n)});
    return static_cast<std::uint32_t>(globalNames_.size());
  }
  if (scripts_.empty()) return 0;
  VMScript& s = *scripts_.back();
  s.localNames.push_back(VMLocalName{std::move(n), initialValue});
  return s.variableBase + static_cast<std::uint32_t>(s.localNames.size());
}

std::uint32_t TWVM::AddArrayVariable(const char* name, std::uint32_t type, std::uint32_t count, bool global) {
  std::uint32_t first = AddVariable(name, type, 0, global);
  if (first == 0) return 0;
  for (std::uint32_t i = 1; i < count; ++i) AddVariable("TWVMA", type, 0, global);
  return first;
}

std::uint32_t TWVM::GetVariableNumber(const char* name) {
  std::string n = BoundName(name);
  for (std::size_t i = 0; i < globalNames_.size(); ++i) {
    if (globalNames_[i].name == n) return static_cast<std::uint32_t>(i + 1);
  }
  if (!scripts_.empty()) {
    const VMScript& s = *scripts_.back();
    for (std::size_t i = 0; i < s.localNames.size(); ++i) {
      if (s.localNames[i].name == n) return s.variableBase + static_cast<std::uint32_t>(i + 1);
    }
  }
  Message(kVMLevelError, "Unable to find variable\n");
  return 0;
}

void TWVM::AddParameter() {
  if (!scripts_.empty()) ++scripts_.back()->parameterCount;
}

void TWVM::SetCompilerReport(CompilerReport report, void* context) {
  compilerReport_ = report;
  compilerReportContext_ = context;
}

void TWVM::ReportCompiler(bool error, const char* text) {
  if (compilerReport_) {
    compilerReport_(compilerReportContext_, error, text);
    return;
  }
  Message(error ? kVMLevelCompileError : kVMLevelNote, text);
}

std::uint32_t TWVM::GetParameterCount(const char* scriptName) {
  std::string n = BoundName(scriptName);
  if (const VMScript* s = FindScriptByName(n.c_str())) return s->parameterCount;
  for (const auto& d : declarations_) {
    if (d->name == n) return d->parameterCount;
  }
  ReportCompiler(false, TWSPrintf("Get argument failed on script \"%s\"", n.c_str()));
  return 0;
}

void TWVM::DeclareScript(const char* name, std::uint32_t parameterCount) {
  std::string n = BoundName(name);
  if (FindScriptByName(n.c_str())) {
    ReportCompiler(true, TWSPrintf("Script already defined \"%s\"", n.c_str()));
    return;
  }
  for (const auto& d : declarations_) {
    if (d->name != n) continue;
    if (d->parameterCount == parameterCount) {
      ReportCompiler(false, TWSPrintf("Script already defined \"%s\"", n.c_str()));
    } else {
      ReportCompiler(true, TWSPrintf("Script already defined with different parameter count\"%s\"", n.c_str()));
    }
    return;
  }
  declarations_.push_back(std::make_unique<VMScriptDeclaration>(n, parameterCount));
}

void TWVM::CheckDeclarations() {
  for (const auto& d : declarations_) {
    const VMScript* s = FindScriptByName(d->name.c_str());
    if (!s) {
      ReportCompiler(true, TWSPrintf("Script defined but not declared\"%s\"", d->name.c_str()));
    } else if (s->parameterCount != d->parameterCount) {
      ReportCompiler(true, TWSPrintf("Script defined but different argument count\"%s\"", d->name.c_str()));
    }
  }
  declarations_.clear();
}

std::uint32_t TWVM::AddString(const char* text) {
  const std::size_t length = text ? std::strlen(text) : 0;
  const std::size_t offset = data_.size();
  // Offsets are 32-bit words in the code and the files.
  if (length + 1 > 0xFFFFFFFFu - offset) {
    Message(kVMLevelError, "VM unable to reallocate data segment\n");
    return 0;
  }
  try {
    data_.insert(data_.end(), text, text + length);
    data_.push_back('\0');
  } catch (const std::bad_alloc&) {
    data_.resize(offset);
    Message(kVMLevelError, "VM unable to reallocate data segment\n");
    return 0;
  }
  return static_cast<std::uint32_t>(offset);
}

void TWVM::AddAutoStart(std::uint32_t scriptId) {
  if (scriptId != 0) autoStart_.push_back(scriptId);
}

VMScript* TWVM::FindScriptByName(const char* name) const {
  if (!name) return nullptr;
  for (const auto& s : scripts_) {
    if (s->name == name) return s.get();
  }
  return nullptr;
}

std::uint32_t TWVM::ScriptPosition(const char* name) const {
  for (std::size_t i = 0; i < scripts_.size(); ++i) {
    if (name && scripts_[i]->name == name) return static_cast<std::uint32_t>(i + 1);
  }
  Message(kVMLevelError, "Script doesn't exist\n");
  return 0;
}

std::int32_t TWVM::CheckScriptDefined(const char* name) const {
  if (!name || !*name || FindScriptByName(name)) return kVMOk;
  return kVMFail;
}

void TWVM::SetVariableKind(std::uint32_t number, std::uint32_t kind) {
  for (VariableKind& k : variableKinds_) {
    if (k.number == number) {
      k.kind = kind;
      return;
    }
  }
  variableKinds_.push_back(VariableKind{number, kind});
}

std::uint32_t TWVM::GetVariableKind(std::uint32_t number) const {
  for (const VariableKind& k : variableKinds_) {
    if (k.number == number) return k.kind;
  }
  return 0;
}

void TWVM::SetNamedKind(const char* name, std::uint32_t scope, std::uint32_t kind) {
  std::string n = BoundName(name);
  for (NamedKind& k : namedKinds_) {
    if (k.scope == scope && k.name == n) {
      k.kind = kind;
      return;
    }
  }
  namedKinds_.push_back(NamedKind{std::move(n), scope, kind});
}

std::uint32_t TWVM::GetNamedKind(const char* name, std::uint32_t scope) const {
  for (const NamedKind& k : namedKinds_) {
    if (k.scope == scope && name && k.name == name) return k.kind;
  }
  return 0;
}

bool TWVM::FileParsed(const char* path) const {
  std::string base = FileWithoutFolder(path);
  for (const auto& s : scripts_) {
    if (s->sourceFile == base) return true;
  }
  return false;
}

void TWVM::EmptyDefinitions() {
  // The spares' names belong to scripts about to go (a new script may be
  // made where one of them was).
  for (VMTask* t = spareTasks_; t; t = t->next) t->namesOf = nullptr;
  scripts_.clear();
  declarations_.clear();
  variableKinds_.clear();
  namedKinds_.clear();
}

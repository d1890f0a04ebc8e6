/*
 * Looks up the script machine's exports by name, keeps them as typed function pointers, and
 * forwards each wrapper call through its own pointer. GetAPI fills the pointers and ResetAPI
 * empties them; in between, a wrapper whose pointer is null answers a fixed fallback instead of
 * calling. Native handlers use the free functions at the end, which go through one shared pointer
 * set by SetTheScriptDLL and carry every value as a 32-bit word plus a type. Until that pointer is
 * set, pushes are dropped and pops and strings answer 0 or "".
 */
#include "game/script/scriptdll.h"

#include <cstring>

namespace {
// Borrowed, not owned: nothing here deletes through it, so it must be set to null or replaced
// before the object it names goes away.
ScriptDLL* g_dll = nullptr;
}  // namespace

ScriptDLL* TheScriptDLL() { return g_dll; }
// Swaps the pointer and nothing else: the former machine is neither reset nor deleted, and the new
// one is not checked for being bound.
void SetTheScriptDLL(ScriptDLL* dll) { g_dll = dll; }

// Registration decides which object survives. If the registry answers with another object, the new
// one is deleted at once and the registered one is handed out, so callers must use the returned
// pointer. The dynamic_cast makes the result null when the registered library is not a ScriptDLL.
ScriptDLL* ScriptDLL::Create(const char* name) {
  auto* dll = new ScriptDLL(name);
  TWDLL* registered = TWDLL::Register(dll);
  if (registered != dll) {
    delete dll;
    return dynamic_cast<ScriptDLL*>(registered);
  }
  return dll;
}

// Clears `all` on a miss but never sets it, so one missing name stays recorded through all the
// later calls. The cast does not check the signature: Fn must match what the export really takes,
// or the call through it is undefined.
template <class Fn>
Fn ScriptDLL::Bind(const char* name, bool* all) {
  void* p = Symbol(name);
  if (p == nullptr) *all = false;
  return reinterpret_cast<Fn>(p);
}

// Goes on after a miss, so every export that exists becomes usable. With 44 of the 45 names found
// it returns false and Bound() is false, yet the 44 wrappers forward normally, because they test
// their own pointer and not bound_.
bool ScriptDLL::GetAPI() {
  bool all = true;
  // The three entry points, with the machine's own signatures.
  initialise_ = Bind<glyphworks::InitialiseFn>("Initialise", &all);
  lookIn_ = Bind<glyphworks::LookInFn>("LookIn", &all);
  unInitialise_ = Bind<glyphworks::UnInitialiseFn>("UnInitialise", &all);
  parseFile_ = Bind<glyphworks::ParseFileFn>("ParseFile", &all);
  startScript_ = Bind<glyphworks::StartScriptFn>("StartScript", &all);
  findScript_ = Bind<glyphworks::FindScriptFn>("FindScript", &all);
  stopTask_ = Bind<glyphworks::StopTaskFn>("StopTask", &all);
  stopAllTasks_ = Bind<glyphworks::StopAllTasksFn>("StopAllTasks", &all);
  stopTasksOfType_ = Bind<glyphworks::StopTasksOfTypeFn>("StopTasksOfType", &all);
  // PUSH, POP and STRING are looked up in capitals, unlike the other names; the spelling has to be
  // the export's own.
  push_ = Bind<glyphworks::PushFn>("PUSH", &all);
  pop_ = Bind<glyphworks::PopFn>("POP", &all);
  string_ = Bind<glyphworks::StringFn>("STRING", &all);
  autoStart_ = Bind<glyphworks::AutoStartFn>("AutoStart", &all);
  loadBinary_ = Bind<glyphworks::LoadBinaryFn>("LoadBinary", &all);
  saveBinary_ = Bind<glyphworks::SaveBinaryFn>("SaveBinary", &all);
  saveState_ = Bind<glyphworks::SaveStateFn>("SaveState", &all);
  restoreState_ = Bind<glyphworks::RestoreStateFn>("RestoreState", &all);
  reboot_ = Bind<glyphworks::RebootFn>("Reboot", &all);
  numTasks_ = Bind<glyphworks::NumTasksFn>("NumTasks", &all);
  lineNumber_ = Bind<glyphworks::LineNumberFn>("LineNumber", &all);
  taskNumber_ = Bind<glyphworks::TaskNumberFn>("TaskNumber", &all);
  taskFilename_ = Bind<glyphworks::TaskFilenameFn>("TaskFilename", &all);
  taskName_ = Bind<glyphworks::TaskNameFn>("TaskName", &all);
  getTaskName_ = Bind<glyphworks::GetTaskNameFn>("GetTaskName", &all);
  getTaskFilename_ = Bind<glyphworks::GetTaskFilenameFn>("GetTaskFilename", &all);
  opCode_ = Bind<glyphworks::OpCodeFn>("OpCode", &all);
  getCurrentScriptType_ = Bind<glyphworks::GetCurrentScriptTypeFn>("GetCurrentScriptType", &all);
  getScriptInstructionCount_ = Bind<glyphworks::GetScriptInstructionCountFn>("GetScriptInstructionCount", &all);
  mode_ = Bind<glyphworks::ModeFn>("Mode", &all);
  type_ = Bind<glyphworks::TypeFn>("Type", &all);
  value_ = Bind<glyphworks::ValueFn>("Value", &all);
  opCodeName_ = Bind<glyphworks::OpCodeNameFn>("OpCodeName", &all);
  stopScripts_ = Bind<glyphworks::StopScriptsFn>("StopScripts", &all);
  getScriptId_ = Bind<glyphworks::GetScriptIDFn>("GetScriptID", &all);
  version_ = Bind<glyphworks::VersionFn>("Version", &all);
  codeSize_ = Bind<glyphworks::CodeSizeFn>("CodeSize", &all);
  loopTaskVariables_ = Bind<glyphworks::LoopTaskVariablesFn>("LoopTaskVariables", &all);
  loopGlobalVariables_ = Bind<glyphworks::LoopGlobalVariablesFn>("LoopGlobalVariables", &all);
  getPreviousTask_ = Bind<glyphworks::GetPreviousTaskFn>("GetPreviousTask", &all);
  getNextTask_ = Bind<glyphworks::GetNextTaskFn>("GetNextTask", &all);
  getHighestRunningTask_ = Bind<glyphworks::GetHighestRunningTaskFn>("GetHighestRunningTask", &all);
  getFirstRunningTaskId_ = Bind<glyphworks::GetFirstRunningTaskIdFn>("GetFirstRunningTaskId", &all);
  getScriptType_ = Bind<glyphworks::GetScriptTypeFn>("GetScriptType", &all);
  getGlobalVariableValue_ = Bind<glyphworks::GetGlobalVariableValueFn>("GetGlobalVariableValue", &all);
  getLocalVariableValue_ = Bind<glyphworks::GetLocalVariableValueFn>("GetLocalVariableValue", &all);
  bound_ = all;
  return all;
}

// Each pointer set in GetAPI needs its line here too. One left behind would pass its wrapper's
// null test and call into a library that may no longer be loaded.
bool ScriptDLL::ResetAPI() {
  bound_ = false;
  initialise_ = nullptr;
  lookIn_ = nullptr;
  unInitialise_ = nullptr;
  parseFile_ = nullptr;
  startScript_ = nullptr;
  findScript_ = nullptr;
  stopTask_ = nullptr;
  stopAllTasks_ = nullptr;
  stopTasksOfType_ = nullptr;
  push_ = nullptr;
  pop_ = nullptr;
  string_ = nullptr;
  autoStart_ = nullptr;
  loadBinary_ = nullptr;
  saveBinary_ = nullptr;
  saveState_ = nullptr;
  restoreState_ = nullptr;
  reboot_ = nullptr;
  numTasks_ = nullptr;
  lineNumber_ = nullptr;
  taskNumber_ = nullptr;
  taskFilename_ = nullptr;
  taskName_ = nullptr;
  getTaskName_ = nullptr;
  getTaskFilename_ = nullptr;
  opCode_ = nullptr;
  getCurrentScriptType_ = nullptr;
  getScriptInstructionCount_ = nullptr;
  mode_ = nullptr;
  type_ = nullptr;
  value_ = nullptr;
  opCodeName_ = nullptr;
  stopScripts_ = nullptr;
  getScriptId_ = nullptr;
  version_ = nullptr;
  codeSize_ = nullptr;
  loopTaskVariables_ = nullptr;
  loopGlobalVariables_ = nullptr;
  getPreviousTask_ = nullptr;
  getNextTask_ = nullptr;
  getHighestRunningTask_ = nullptr;
  getFirstRunningTaskId_ = nullptr;
  getScriptType_ = nullptr;
  getGlobalVariableValue_ = nullptr;
  getLocalVariableValue_ = nullptr;
  return true;
}

// The texts go back to "" and not to null, so readers of the last... fields can use them without a
// test.
void ScriptDLL::ClearCache() {
  lastTaskName = "";
  lastFileName = "";
  lastTaskNumber = 0;
  lastLineNumber = 0;
}

// Expands to a complete return statement, so anything a wrapper must do besides the call has to
// stand before it. The arguments are evaluated only when the export is bound.
#define SCRIPT_CALL(fn, fallback, ...) return fn != nullptr ? fn(__VA_ARGS__) : (fallback)

TW_RETURN ScriptDLL::Initialise(NativeFunctionTable* table, ScriptMessageCallback message,
                                ScriptNativeCallback preCall, ScriptNativeCallback postCall,
                                std::uint32_t reservedWord, ScriptTaskStoppedCallback taskStopped) {
  // Tested by hand and not through SCRIPT_CALL because the Version calls come in between: without
  // the entry point the machine is not even asked its version.
  if (initialise_ == nullptr) return TW_FAIL;
  (void)Version();
  (void)Version();
  return initialise_(_library_end, table, message, preCall, postCall, reservedWord, taskStopped);
}
// _library_end goes first to the exports whose signature has it. Others, such as UnInitialise,
// StopAllTasks, String and Push, do not take it, so a new wrapper must follow its function type in
// glyphworks.h.
TW_RETURN ScriptDLL::LookIn(std::uint32_t mask) { SCRIPT_CALL(lookIn_, TW_FAIL, _library_end, mask); }
TW_RETURN ScriptDLL::UnInitialise() { SCRIPT_CALL(unInitialise_, TW_FAIL); }
TW_RETURN ScriptDLL::ParseFile(const char* path, const char* headerFolder) {
  SCRIPT_CALL(parseFile_, TW_FAIL, _library_end, path, headerFolder);
}
std::uint32_t ScriptDLL::StartScript(const char* name, std::uint32_t mask) {
  SCRIPT_CALL(startScript_, 0u, _library_end, name, mask);
}
std::uint32_t ScriptDLL::FindScript(const char* name) { SCRIPT_CALL(findScript_, 0u, _library_end, name); }
TW_RETURN ScriptDLL::StopTask(std::uint32_t taskId) { SCRIPT_CALL(stopTask_, TW_FAIL, _library_end, taskId); }
TW_RETURN ScriptDLL::StopAllTasks() { SCRIPT_CALL(stopAllTasks_, TW_FAIL); }
TW_RETURN ScriptDLL::StopTasksOfType(std::uint32_t mask) {
  SCRIPT_CALL(stopTasksOfType_, TW_FAIL, _library_end, mask);
}
// Two cases end in "": the export is missing, or the machine answers null for the offset. Callers
// therefore never receive null.
const char* ScriptDLL::String(std::uint32_t offset) {
  const char* s = string_ != nullptr ? string_(offset) : nullptr;
  return s != nullptr ? s : "";
}
TW_RETURN ScriptDLL::AutoStart() { SCRIPT_CALL(autoStart_, TW_FAIL); }
TW_RETURN ScriptDLL::LoadBinary(const char* path) { SCRIPT_CALL(loadBinary_, TW_FAIL, _library_end, path); }
TW_RETURN ScriptDLL::SaveBinary(const char* path) { SCRIPT_CALL(saveBinary_, TW_FAIL, _library_end, path); }
TW_RETURN ScriptDLL::SaveState(const char* path) { SCRIPT_CALL(saveState_, TW_FAIL, _library_end, path); }
TW_RETURN ScriptDLL::RestoreState(const char* path) { SCRIPT_CALL(restoreState_, TW_FAIL, _library_end, path); }
// The kept answers are cleared first, since SCRIPT_CALL returns; they are cleared even when the
// reboot export is missing and the result is TW_FAIL.
TW_RETURN ScriptDLL::Reboot() {
  ClearCache();
  SCRIPT_CALL(reboot_, TW_FAIL);
}
std::uint32_t ScriptDLL::NumTasks() { SCRIPT_CALL(numTasks_, 0u); }
// The fallback is stored as well: without the export lastLineNumber becomes 0 and does not keep an
// older line.
std::uint32_t ScriptDLL::LineNumber() {
  lastLineNumber = lineNumber_ != nullptr ? lineNumber_() : 0;
  return lastLineNumber;
}
std::uint32_t ScriptDLL::TaskNumber() {
  lastTaskNumber = taskNumber_ != nullptr ? taskNumber_() : 0;
  return lastTaskNumber;
}
// Keeps the machine's pointer and not a copy of the text. lastFileName is shared with
// GetTaskFilename, so it holds whichever of the two was asked last.
const char* ScriptDLL::TaskFilename() {
  const char* s = taskFilename_ != nullptr ? taskFilename_() : nullptr;
  lastFileName = s != nullptr ? s : "";
  return lastFileName;
}
const char* ScriptDLL::TaskName() {
  const char* s = taskName_ != nullptr ? taskName_() : nullptr;
  lastTaskName = s != nullptr ? s : "";
  return lastTaskName;
}
// Overwrites the same field as TaskName: after TaskName() and then GetTaskName(7), lastTaskName is
// task 7's name and no longer the current task's.
const char* ScriptDLL::GetTaskName(std::uint32_t taskId) {
  const char* s = getTaskName_ != nullptr ? getTaskName_(_library_end, taskId) : nullptr;
  lastTaskName = s != nullptr ? s : "";
  return lastTaskName;
}
// Takes a script index, while GetTaskName takes a task id; the two numbers are not
// interchangeable.
const char* ScriptDLL::GetTaskFilename(std::uint32_t scriptIndex) {
  const char* s = getTaskFilename_ != nullptr ? getTaskFilename_(_library_end, scriptIndex) : nullptr;
  lastFileName = s != nullptr ? s : "";
  return lastFileName;
}
std::uint32_t ScriptDLL::OpCode() { SCRIPT_CALL(opCode_, 0u); }
std::uint32_t ScriptDLL::Mode() { SCRIPT_CALL(mode_, 0u); }
std::uint32_t ScriptDLL::Type() { SCRIPT_CALL(type_, 0u); }
std::uint32_t ScriptDLL::Value() { SCRIPT_CALL(value_, 0u); }
const char* ScriptDLL::OpCodeName(std::uint32_t opcode) {
  const char* s = opCodeName_ != nullptr ? opCodeName_(_library_end, opcode) : nullptr;
  return s != nullptr ? s : "";
}
// A null visitor is stopped here, so the machine is never given one to call.
void ScriptDLL::LoopTaskVariables(glyphworks::VariableVisitor visitor, std::uint32_t taskId) {
  if (loopTaskVariables_ != nullptr && visitor != nullptr) loopTaskVariables_(_library_end, visitor, taskId);
}
void ScriptDLL::LoopGlobalVariables(glyphworks::VariableVisitor visitor) {
  if (loopGlobalVariables_ != nullptr && visitor != nullptr) loopGlobalVariables_(_library_end, visitor);
}
// The fallback is 1 here and in GetScriptType, where the other number wrappers answer 0.
std::uint32_t ScriptDLL::GetCurrentScriptType() { SCRIPT_CALL(getCurrentScriptType_, 1u); }
std::uint32_t ScriptDLL::GetScriptInstructionCount() { SCRIPT_CALL(getScriptInstructionCount_, 0u); }
TW_RETURN ScriptDLL::StopScripts(glyphworks::StopScriptsTest test) {
  SCRIPT_CALL(stopScripts_, TW_FAIL, _library_end, test);
}
std::uint32_t ScriptDLL::GetScriptID() { SCRIPT_CALL(getScriptId_, 0u); }
std::uint32_t ScriptDLL::Version() { SCRIPT_CALL(version_, 0u); }
std::uint32_t ScriptDLL::CodeSize() { SCRIPT_CALL(codeSize_, 0u); }
std::uint32_t ScriptDLL::GetHighestRunningTask() { SCRIPT_CALL(getHighestRunningTask_, 0u); }
std::uint32_t ScriptDLL::GetNextTask(std::uint32_t taskId) { SCRIPT_CALL(getNextTask_, 0u, _library_end, taskId); }
std::uint32_t ScriptDLL::GetPreviousTask(std::uint32_t taskId) {
  SCRIPT_CALL(getPreviousTask_, 0u, _library_end, taskId);
}
std::uint32_t ScriptDLL::GetFirstRunningTaskId(const char* scriptName) {
  SCRIPT_CALL(getFirstRunningTaskId_, 0u, _library_end, scriptName);
}
std::uint32_t ScriptDLL::GetScriptType(std::uint32_t taskId) {
  SCRIPT_CALL(getScriptType_, 1u, _library_end, taskId);
}
// A missing export gives the same 0.0 as a variable that holds 0; Bound() being true rules the
// missing export out.
float ScriptDLL::GetGlobalVariableValue(const char* name) {
  SCRIPT_CALL(getGlobalVariableValue_, 0.0f, _library_end, name);
}
float ScriptDLL::GetLocalVariableValue(const char* script, const char* variable) {
  SCRIPT_CALL(getLocalVariableValue_, 0.0f, _library_end, script, variable);
}

#undef SCRIPT_CALL

namespace {
// In a shared build the exported functions below may be interposed, so the
// compiler never inlines one into another: each goes through these instead.
inline void PushWord(std::uint32_t value, std::uint32_t type) {
  if (g_dll != nullptr) g_dll->Push(value, type);
}
// Without a machine, or without the POP export, `type` is left unwritten, so a caller that reads
// it must set it beforehand.
inline std::uint32_t PopWord(std::uint32_t* type) { return g_dll != nullptr ? g_dll->Pop(type) : 0; }
}  // namespace

void ScriptPush(std::uint32_t value, std::uint32_t type) { PushWord(value, type); }
std::uint32_t ScriptPop(std::uint32_t* type) { return PopWord(type); }
// Takes the word's bits as a float without asking its type, so the script must have pushed a real:
// 0x3F800000 gives 1.0, but an integer 1 would come out as about 1.4e-45. memcpy is the defined
// way to reread the bits.
float ScriptPopFloat() {
  const std::uint32_t w = PopWord(nullptr);
  float f;
  std::memcpy(&f, &w, sizeof f);
  return f;
}
std::int32_t ScriptPopWhole() {
  // Given a value first because a pop without a machine does not write it; the word is then 0 and
  // so is the result.
  std::uint32_t type = 0;
  const std::uint32_t w = PopWord(&type);
  // Any type but a real keeps its bits, so the word 0xFFFFFFFF comes out as -1.
  if (type != VM_REAL) return static_cast<std::int32_t>(w);
  float f;
  std::memcpy(&f, &w, sizeof f);
  // Beyond the integers (or not a number): the nearest end, 0 for NaN.
  if (!(f == f)) return 0;
  // NaN has to be caught before these limits: it compares false with both and would fall through
  // to the cast.
  if (f >= 2147483520.0f) return 2147483647;
  if (f <= -2147483648.0f) return -2147483647 - 1;
  // Only values that fit get here, as casting a float outside the integer range is undefined. -3.7
  // gives -3.
  return static_cast<std::int32_t>(f);
}
// The mirror of ScriptPopFloat: 1.5 travels as the word 0x3FC00000 marked VM_REAL, the mark by
// which ScriptPopWhole knows to convert it.
void ScriptPushFloat(float value) {
  std::uint32_t w;
  std::memcpy(&w, &value, sizeof w);
  PushWord(w, VM_REAL);
}
const char* ScriptString(std::uint32_t offset) { return g_dll != nullptr ? g_dll->String(offset) : ""; }

// The plug-in's exported C functions over the one machine of the process.
#include <type_traits>

#include "platform/twlog/tw_sprintf.h"
#include "platform/win/file.h"
#include "scriptmachine/compiler/script_compiler.h"
#include "scriptmachine/glyphworks.h"
#include "scriptmachine/vm/twvm.h"

// Exposes one process-wide script machine as unmangled C functions that the host can bind by name.
// Nearly all of them reach the machine through Machine() or the g_machine pointer, and whichever
// comes first creates it. Most calls simply forward; the queries look up a task, script,
// instruction or variable and turn a miss into a fixed fallback value, so no error code tells the
// host about it. The static_asserts at the end tie each export's signature to the function-pointer
// type the host uses.
#define GLYPHWORKS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The plug-in's one machine once made (the host calls on one thread only).
TWVM* g_machine = nullptr;

// Makes the machine, with the script compiler behind its ParseFile: called
// only until it is made.
[[gnu::noinline, gnu::cold]] TWVM& MakeMachine() {
  // A function-local static is constructed on the first pass through here and keeps its address,
  // so g_machine can hold a plain pointer to it.
  static TWVM machine;
  // The compiler is installed before the pointer is published, so whoever gets the machine through
  // g_machine finds its compile hook already set.
  ScriptCompilerInstall(machine);
  g_machine = &machine;
  return machine;
}

// Inlined: a native's every argument and result comes through it, and once
// the machine is made it is one load.
[[gnu::always_inline]] inline TWVM& Machine() {
  TWVM* machine = g_machine;
  if (machine != nullptr) [[likely]] return *machine;
  return MakeMachine();
}

const VMInstruction* CurrentInstruction() {
  const VMTask* t = Machine().CurrentTask();
  // Null covers two cases: no task is current, or its address lies at or past the end of the code,
  // as with address 10 in code of size 10.
  if (!t || t->address >= Machine().CodeSize()) return nullptr;
  return &Machine().Code()[t->address];
}

}  // namespace

// ---------------------------------------------------------------- set-up and stepping

GLYPHWORKS_EXPORT TW_RETURN Initialise(void*, NativeFunctionTable* table, ScriptMessageCallback message,
                                       ScriptNativeCallback preCall, ScriptNativeCallback postCall,
                                       std::uint32_t reservedWord, ScriptTaskStoppedCallback taskStopped) {
  // The braces fill VMHostInterface by position, so the order here must follow that type and not
  // the parameter list, where reservedWord also comes just before taskStopped.
  return Machine().Initialise(VMHostInterface{table, message, preCall, postCall, reservedWord, taskStopped});
}

GLYPHWORKS_EXPORT TW_RETURN LookIn(void*, std::uint32_t mask) {
  // The step's outcome is not passed on: the host gets TW_OK whatever the scripts did.
  Machine().LookIn(mask);
  return TW_OK;
}

GLYPHWORKS_EXPORT TW_RETURN UnInitialise() { return Machine().UnInitialise(); }
GLYPHWORKS_EXPORT TW_RETURN Reboot() { return Machine().Reboot(); }
// This needs no machine and does not create one.
GLYPHWORKS_EXPORT std::uint32_t Version() { return TWVM::kVersion; }

// ---------------------------------------------------------------- compiling and files

GLYPHWORKS_EXPORT std::uint32_t ParsedFile(const char* path) { return Machine().FileParsed(path) ? 1 : 0; }

GLYPHWORKS_EXPORT TW_RETURN ParseFile(void*, const char* path, const char* headerFolder) {
  TWVM& vm = Machine();
  // Once compileFailed is set, every later parse is refused here, before the file is opened and
  // without a message.
  if (vm.compileFailed) return TW_FAIL;
  platform::FileHandle file =
      path ? platform::FileOpen(path, platform::FileAccess::Read, platform::FileCreation::OpenExisting) : nullptr;
  // A null path skips the open and lands here too, reported with an empty name.
  if (!file) {
    vm.Message(kVMLevelError, TWSPrintf("Unable to open file for parsing:%s", path ? path : ""));
    return TW_FAIL;
  }
  TW_RETURN result;
  // The repeat test comes after the open, so a file parsed earlier that can no longer be opened
  // returns TW_FAIL, not the "ignored" note with TW_OK.
  if (vm.FileParsed(path)) {
    vm.Message(kVMLevelNote, TWSPrintf("Compilation ignored: Repeated File:%s", path));
    result = TW_OK;
  } else {
    // The hook only borrows the handle. It is closed below on both branches, so the hook must
    // leave it open.
    result = vm.compileFile(vm, path, headerFolder, file);
  }
  platform::FileClose(file);
  return result;
}

GLYPHWORKS_EXPORT TW_RETURN SaveBinary(void*, const char* path) { return Machine().SaveBinary(path); }
GLYPHWORKS_EXPORT TW_RETURN LoadBinary(void*, const char* path) { return Machine().LoadBinary(path); }
GLYPHWORKS_EXPORT TW_RETURN SaveState(void*, const char* path) { return Machine().SaveState(path); }
GLYPHWORKS_EXPORT TW_RETURN RestoreState(void*, const char* path) { return Machine().RestoreState(path); }
GLYPHWORKS_EXPORT std::uint32_t CodeSize() { return Machine().CodeSize(); }

// ---------------------------------------------------------------- starting and stopping

GLYPHWORKS_EXPORT std::uint32_t StartScript(void*, const char* scriptName, std::uint32_t mask) {
  const VMScript* s = Machine().FindScriptByName(scriptName);
  // One shared bit is enough: type 4 with mask 6 starts the script, while mask 3 gives 0 and does
  // not. A mask of 0 starts nothing, and the host cannot tell a wrong type from an unknown name,
  // as both return 0.
  if (!s || (s->scriptType & mask) == 0) return 0;
  return Machine().StartTask(s);
}

GLYPHWORKS_EXPORT std::uint32_t FindScript(void*, const char* scriptName) {
  const VMScript* s = Machine().FindScriptByName(scriptName);
  return s ? s->scriptId : 0;
}

GLYPHWORKS_EXPORT TW_RETURN AutoStart() {
  // Copied: a started task may not change the list, but the list is the machine's.
  const std::vector<std::uint32_t> ids = Machine().AutoStarts();
  // Scripts run in list order, and one that does not start neither ends the loop nor changes the
  // result.
  for (std::uint32_t id : ids) Machine().RunScript(id);
  return TW_OK;
}

GLYPHWORKS_EXPORT TW_RETURN StopTask(void*, std::uint32_t taskId) { return Machine().StopTask(taskId); }

GLYPHWORKS_EXPORT TW_RETURN StopAllTasks() {
  Machine().StopAllTasks();
  return TW_OK;
}

GLYPHWORKS_EXPORT TW_RETURN StopTasksOfType(void*, std::uint32_t mask) {
  Machine().StopTasksOfType(mask);
  return TW_OK;
}

GLYPHWORKS_EXPORT TW_RETURN StopScripts(void*, glyphworks::StopScriptsTest test) {
  Machine().StopScripts(test);
  return TW_OK;
}

// ---------------------------------------------------------------- tasks and the running instruction

GLYPHWORKS_EXPORT std::uint32_t NumTasks() { return Machine().NumTasks(); }

GLYPHWORKS_EXPORT std::uint32_t GetHighestRunningTask() {
  // Takes the end of the task list, which is the highest id only while the list is kept in
  // ascending order of id. GetNextTask relies on the same order.
  const VMTask* t = Machine().LastTask();
  return t ? t->taskId : 0;
}

GLYPHWORKS_EXPORT std::uint32_t GetNextTask(void*, std::uint32_t taskId) {
  // The given id need not exist. With tasks 3, 5 and 9, both 3 and 4 give 5. Past the end the last
  // id comes back, so 9 gives 9 again: a caller walking the tasks must stop when the id no longer
  // grows. With no tasks the result is 0.
  for (const VMTask* t = Machine().FirstTask(); t; t = t->next) {
    if (t->taskId > taskId) return t->taskId;
  }
  return GetHighestRunningTask();
}

GLYPHWORKS_EXPORT std::uint32_t GetPreviousTask(void*, std::uint32_t taskId) {
  // Unlike GetNextTask this needs the id of a live task: with tasks 3, 5 and 9, asking for 5 gives
  // 3, but 4 gives 0, just as the first task does.
  const VMTask* t = Machine().FindTask(taskId);
  return t && t->prev ? t->prev->taskId : 0;
}

GLYPHWORKS_EXPORT std::uint32_t GetFirstRunningTaskId(void*, const char* scriptName) {
  const VMTask* t = Machine().FindTaskOfScript(scriptName);
  return t ? t->taskId : 0;
}

GLYPHWORKS_EXPORT const char* GetTaskName(void*, std::uint32_t taskId) {
  const VMTask* t = Machine().FindTask(taskId);
  // An empty name is returned as it is; only a missing task or name pointer gives the fallback,
  // whereas TaskName replaces an empty name as well.
  return t && t->scriptName ? t->scriptName->c_str() : "No Task Name";
}

GLYPHWORKS_EXPORT const char* GetTaskFilename(void*, std::uint32_t scriptIndex) {
  const auto& scripts = Machine().Scripts();
  // The argument indexes the script list and is not a task id. Out of range gives null, not a
  // placeholder text, so the caller has to test for it.
  return scriptIndex < scripts.size() ? scripts[scriptIndex]->sourceFile.c_str() : nullptr;
}

GLYPHWORKS_EXPORT std::uint32_t GetScriptType(void*, std::uint32_t taskId) {
  const VMTask* t = Machine().FindTask(taskId);
  // An unknown task reports type 1, so a result of 1 does not prove that the task exists.
  return t ? t->scriptType : 1;
}

GLYPHWORKS_EXPORT std::uint32_t TaskNumber() {
  const VMTask* t = Machine().CurrentTask();
  return t ? t->taskId : 0;
}

GLYPHWORKS_EXPORT const char* TaskName() {
  const VMTask* t = Machine().CurrentTask();
  if (!t) return "No Task";
  // Two fallbacks keep the cases apart: "No Task" when nothing is current, "Unnamed Task" when the
  // current task has no name or an empty one.
  return t->scriptName && !t->scriptName->empty() ? t->scriptName->c_str() : "Unnamed Task";
}

GLYPHWORKS_EXPORT const char* TaskFilename() {
  const VMTask* t = Machine().CurrentTask();
  return t && t->sourceFile ? t->sourceFile->c_str() : "No Filename";
}

GLYPHWORKS_EXPORT std::uint32_t GetScriptID() {
  const VMTask* t = Machine().CurrentTask();
  return t ? t->scriptId : 0;
}

GLYPHWORKS_EXPORT std::uint32_t GetCurrentScriptType() {
  const VMTask* t = Machine().CurrentTask();
  return t ? t->scriptType : 1;
}

GLYPHWORKS_EXPORT std::uint32_t OpCode() {
  const VMInstruction* i = CurrentInstruction();
  return i ? i->opcode : 0;
}
GLYPHWORKS_EXPORT std::uint32_t Mode() {
  const VMInstruction* i = CurrentInstruction();
  // Without a current instruction, mode and type fall back to 1 while opcode and value fall back
  // to 0.
  return i ? i->mode : 1;
}
GLYPHWORKS_EXPORT std::uint32_t Type() {
  const VMInstruction* i = CurrentInstruction();
  return i ? i->type : 1;
}
GLYPHWORKS_EXPORT std::uint32_t Value() {
  const VMInstruction* i = CurrentInstruction();
  return i ? i->value : 0;
}

GLYPHWORKS_EXPORT const char* OpCodeName(void*, std::uint32_t opcode) { return VMOpcodeName(opcode); }
GLYPHWORKS_EXPORT std::uint32_t LineNumber() { return Machine().LineNumber(); }
GLYPHWORKS_EXPORT std::uint32_t GetScriptInstructionCount() { return Machine().InstructionsExecuted(); }

// ---------------------------------------------------------------- values

// The rare first call takes the out-of-line path as its own tail, so that
// the common one saves no registers.
[[gnu::noinline]] static void PushMaking(std::uint32_t value, std::uint32_t type) { MakeMachine().Push(value, type); }
[[gnu::noinline]] static std::uint32_t PopMaking(std::uint32_t* type) { return MakeMachine().Pop(type); }

GLYPHWORKS_EXPORT void PUSH(std::uint32_t value, std::uint32_t type) {
  // Repeats the test in Machine() so that the creating path can be a separate tail call.
  if (TWVM* machine = g_machine) [[likely]] {
    machine->Push(value, type);
    return;
  }
  PushMaking(value, type);
}
GLYPHWORKS_EXPORT std::uint32_t POP(std::uint32_t* type) {
  if (TWVM* machine = g_machine) [[likely]] return machine->Pop(type);
  return PopMaking(type);
}
GLYPHWORKS_EXPORT const char* STRING(std::uint32_t offset) { return Machine().String(offset); }

GLYPHWORKS_EXPORT float GetGlobalVariableValue(void*, const char* name) {
  if (!name) return 0.0f;
  for (const VMVariable& v : Machine().GlobalValues()) {
    // The first variable with this name wins. Its type is not consulted, so the word is converted
    // as a real whatever it holds, and a result of 0.0 may also mean the name was not found.
    if (v.name == name) return VMWordToReal(v.value);
  }
  return 0.0f;
}

GLYPHWORKS_EXPORT float GetLocalVariableValue(void*, const char* scriptName, const char* variableName) {
  // Only the one task that FindTaskOfScript returns is searched, even if the script has other
  // tasks running.
  const VMTask* t = Machine().FindTaskOfScript(scriptName);
  if (!t || !variableName) return 0.0f;
  for (const VMVariable& v : t->locals) {
    if (v.name == variableName) return VMWordToReal(v.value);
  }
  return 0.0f;
}

GLYPHWORKS_EXPORT void LoopGlobalVariables(void*, glyphworks::VariableVisitor visitor) {
  if (!visitor) return;
  const auto& values = Machine().GlobalValues();
  // The visitor gets the raw word with its type and must interpret it itself. The size is read
  // again on each pass and no iterator is held across the call.
  for (std::size_t i = 0; i < values.size(); ++i) visitor(values[i].name.c_str(), values[i].type, values[i].value);
}

GLYPHWORKS_EXPORT void LoopTaskVariables(void*, glyphworks::VariableVisitor visitor, std::uint32_t taskId) {
  const VMTask* t = Machine().FindTask(taskId);
  if (!visitor || !t) return;
  // The task pointer is used again after each call, so the task must stay alive until the visitor
  // has seen the last local.
  for (std::size_t i = 0; i < t->locals.size(); ++i) visitor(t->locals[i].name.c_str(), t->locals[i].type, t->locals[i].value);
}

// The exports keep the prototypes the host binds them with.
#define GLYPHWORKS_CHECK(name) static_assert(std::is_same_v<decltype(&name), glyphworks::name##Fn>, #name)
// The macro pastes Fn onto the name, so this line compares Initialise with
// glyphworks::InitialiseFn; a changed parameter or return type stops the build. A new export needs
// both its Fn type and a line here.
GLYPHWORKS_CHECK(Initialise);
GLYPHWORKS_CHECK(LookIn);
GLYPHWORKS_CHECK(UnInitialise);
GLYPHWORKS_CHECK(Reboot);
GLYPHWORKS_CHECK(Version);
GLYPHWORKS_CHECK(ParseFile);
GLYPHWORKS_CHECK(ParsedFile);
GLYPHWORKS_CHECK(SaveBinary);
GLYPHWORKS_CHECK(LoadBinary);
GLYPHWORKS_CHECK(SaveState);
GLYPHWORKS_CHECK(RestoreState);
GLYPHWORKS_CHECK(CodeSize);
GLYPHWORKS_CHECK(StartScript);
GLYPHWORKS_CHECK(FindScript);
GLYPHWORKS_CHECK(AutoStart);
GLYPHWORKS_CHECK(StopTask);
GLYPHWORKS_CHECK(StopAllTasks);
GLYPHWORKS_CHECK(StopTasksOfType);
GLYPHWORKS_CHECK(StopScripts);
GLYPHWORKS_CHECK(NumTasks);
GLYPHWORKS_CHECK(GetHighestRunningTask);
GLYPHWORKS_CHECK(GetNextTask);
GLYPHWORKS_CHECK(GetPreviousTask);
GLYPHWORKS_CHECK(GetFirstRunningTaskId);
GLYPHWORKS_CHECK(GetTaskName);
GLYPHWORKS_CHECK(GetTaskFilename);
GLYPHWORKS_CHECK(GetScriptType);
GLYPHWORKS_CHECK(TaskNumber);
GLYPHWORKS_CHECK(TaskName);
GLYPHWORKS_CHECK(TaskFilename);
GLYPHWORKS_CHECK(GetScriptID);
GLYPHWORKS_CHECK(GetCurrentScriptType);
GLYPHWORKS_CHECK(OpCode);
GLYPHWORKS_CHECK(Mode);
GLYPHWORKS_CHECK(Type);
GLYPHWORKS_CHECK(Value);
GLYPHWORKS_CHECK(OpCodeName);
GLYPHWORKS_CHECK(LineNumber);
GLYPHWORKS_CHECK(GetScriptInstructionCount);
GLYPHWORKS_CHECK(GetGlobalVariableValue);
GLYPHWORKS_CHECK(GetLocalVariableValue);
GLYPHWORKS_CHECK(LoopGlobalVariables);
GLYPHWORKS_CHECK(LoopTaskVariables);
// These three are written out because their types are spelt PushFn, PopFn and StringFn, which
// pasting Fn onto PUSH, POP or STRING would not produce.
static_assert(std::is_same_v<decltype(&PUSH), glyphworks::PushFn>);
static_assert(std::is_same_v<decltype(&POP), glyphworks::PopFn>);
static_assert(std::is_same_v<decltype(&STRING), glyphworks::StringFn>);

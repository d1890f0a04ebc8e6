// ScriptDLL: the loaded script machine plug-in ("Plug Ins/GlyphworksR.so")
// with its 45 exports bound by name, and one forwarding call per export.
// Contract: game thread only. One ScriptDLL exists at a time (the loader's
// registry owns it); native handlers reach the machine through
// TheScriptDLL(). Every wrapper is safe to call when an export is missing:
// it does nothing and answers 0 / "" (the host then runs without a machine).
// GAME STATE: what the machine computes feeds the game turn.
#pragma once

#include <cstdint>

#include "scriptmachine/glyphworks.h"
#include "twlib/plugin/tw_dll.h"

class ScriptDLL final : public TWDLL {
 public:
  // Makes and registers the library for the plug-in name (".\Plug Ins\Glyphworks");
  // an already registered library of the same file is returned instead.
  static ScriptDLL* Create(const char* name);

  explicit ScriptDLL(const char* name) : TWDLL(name) {}

  // True only when all 42 further names (and the three entry points) were found.
  bool GetAPI() override;
  bool ResetAPI() override;
  bool Bound() const { return bound_; }

  TW_RETURN Initialise(NativeFunctionTable* table, ScriptMessageCallback message, ScriptNativeCallback preCall,
                       ScriptNativeCallback postCall, std::uint32_t reservedWord,
                       ScriptTaskStoppedCallback taskStopped);
  TW_RETURN LookIn(std::uint32_t mask);
  TW_RETURN UnInitialise();

  TW_RETURN ParseFile(const char* path, const char* headerFolder);
  std::uint32_t StartScript(const char* name, std::uint32_t mask);
  std::uint32_t FindScript(const char* name);
  TW_RETURN StopTask(std::uint32_t taskId);
  TW_RETURN StopAllTasks();
  TW_RETURN StopTasksOfType(std::uint32_t mask);
  // Every native argument and result passes through these two: defined here
  // so that a native's pops reach the machine in one call.
  void Push(std::uint32_t value, std::uint32_t type) {
    if (push_ != nullptr) push_(value, type);
  }
  std::uint32_t Pop(std::uint32_t* type) { return pop_ != nullptr ? pop_(type) : 0u; }
  const char* String(std::uint32_t offset);
  TW_RETURN AutoStart();
  TW_RETURN LoadBinary(const char* path);
  TW_RETURN SaveBinary(const char* path);
  TW_RETURN SaveState(const char* path);
  TW_RETURN RestoreState(const char* path);
  TW_RETURN Reboot();
  std::uint32_t NumTasks();
  std::uint32_t LineNumber();
  std::uint32_t TaskNumber();
  const char* TaskFilename();
  const char* TaskName();
  const char* GetTaskName(std::uint32_t taskId);
  const char* GetTaskFilename(std::uint32_t scriptIndex);
  std::uint32_t OpCode();
  // The instruction being run: its mode, value type and value, and an opcode's name.
  std::uint32_t Mode();
  std::uint32_t Type();
  std::uint32_t Value();
  const char* OpCodeName(std::uint32_t opcode);
  // Every variable of a task, or every global, handed to the visitor.
  void LoopTaskVariables(glyphworks::VariableVisitor visitor, std::uint32_t taskId);
  void LoopGlobalVariables(glyphworks::VariableVisitor visitor);
  std::uint32_t GetCurrentScriptType();
  std::uint32_t GetScriptInstructionCount();
  TW_RETURN StopScripts(glyphworks::StopScriptsTest test);
  std::uint32_t GetScriptID();
  std::uint32_t Version();
  std::uint32_t CodeSize();
  std::uint32_t GetHighestRunningTask();
  std::uint32_t GetNextTask(std::uint32_t taskId);
  std::uint32_t GetPreviousTask(std::uint32_t taskId);
  std::uint32_t GetFirstRunningTaskId(const char* scriptName);
  std::uint32_t GetScriptType(std::uint32_t taskId);
  float GetGlobalVariableValue(const char* name);
  float GetLocalVariableValue(const char* script, const char* variable);

  // Answers the wrappers kept (cleared by ClearCache, i.e. a reboot through the host).
  void ClearCache();
  const char* lastTaskName = "";
  const char* lastFileName = "";
  std::uint32_t lastTaskNumber = 0;
  std::uint32_t lastLineNumber = 0;

 private:
  template <class Fn>
  Fn Bind(const char* name, bool* all);

  bool bound_ = false;
  glyphworks::InitialiseFn initialise_ = nullptr;
  glyphworks::LookInFn lookIn_ = nullptr;
  glyphworks::UnInitialiseFn unInitialise_ = nullptr;
  glyphworks::ParseFileFn parseFile_ = nullptr;
  glyphworks::StartScriptFn startScript_ = nullptr;
  glyphworks::FindScriptFn findScript_ = nullptr;
  glyphworks::StopTaskFn stopTask_ = nullptr;
  glyphworks::StopAllTasksFn stopAllTasks_ = nullptr;
  glyphworks::StopTasksOfTypeFn stopTasksOfType_ = nullptr;
  glyphworks::PushFn push_ = nullptr;
  glyphworks::PopFn pop_ = nullptr;
  glyphworks::StringFn string_ = nullptr;
  glyphworks::AutoStartFn autoStart_ = nullptr;
  glyphworks::LoadBinaryFn loadBinary_ = nullptr;
  glyphworks::SaveBinaryFn saveBinary_ = nullptr;
  glyphworks::SaveStateFn saveState_ = nullptr;
  glyphworks::RestoreStateFn restoreState_ = nullptr;
  glyphworks::RebootFn reboot_ = nullptr;
  glyphworks::NumTasksFn numTasks_ = nullptr;
  glyphworks::LineNumberFn lineNumber_ = nullptr;
  glyphworks::TaskNumberFn taskNumber_ = nullptr;
  glyphworks::TaskFilenameFn taskFilename_ = nullptr;
  glyphworks::TaskNameFn taskName_ = nullptr;
  glyphworks::GetTaskNameFn getTaskName_ = nullptr;
  glyphworks::GetTaskFilenameFn getTaskFilename_ = nullptr;
  glyphworks::OpCodeFn opCode_ = nullptr;
  glyphworks::GetCurrentScriptTypeFn getCurrentScriptType_ = nullptr;
  glyphworks::GetScriptInstructionCountFn getScriptInstructionCount_ = nullptr;
  glyphworks::ModeFn mode_ = nullptr;
  glyphworks::TypeFn type_ = nullptr;
  glyphworks::ValueFn value_ = nullptr;
  glyphworks::OpCodeNameFn opCodeName_ = nullptr;
  glyphworks::StopScriptsFn stopScripts_ = nullptr;
  glyphworks::GetScriptIDFn getScriptId_ = nullptr;
  glyphworks::VersionFn version_ = nullptr;
  glyphworks::CodeSizeFn codeSize_ = nullptr;
  glyphworks::LoopTaskVariablesFn loopTaskVariables_ = nullptr;
  glyphworks::LoopGlobalVariablesFn loopGlobalVariables_ = nullptr;
  glyphworks::GetPreviousTaskFn getPreviousTask_ = nullptr;
  glyphworks::GetNextTaskFn getNextTask_ = nullptr;
  glyphworks::GetHighestRunningTaskFn getHighestRunningTask_ = nullptr;
  glyphworks::GetFirstRunningTaskIdFn getFirstRunningTaskId_ = nullptr;
  glyphworks::GetScriptTypeFn getScriptType_ = nullptr;
  glyphworks::GetGlobalVariableValueFn getGlobalVariableValue_ = nullptr;
  glyphworks::GetLocalVariableValueFn getLocalVariableValue_ = nullptr;
};

// The one loaded machine, or null when none is loaded and bound.
ScriptDLL* TheScriptDLL();
void SetTheScriptDLL(ScriptDLL* dll);

// The value crossings of the native handlers: no-ops (answering 0) without a machine.
void ScriptPush(std::uint32_t value, std::uint32_t type);
std::uint32_t ScriptPop(std::uint32_t* type = nullptr);
float ScriptPopFloat();
// A whole-number argument: a real is truncated toward zero, an integer,
// boolean or constant is taken as it is.
std::int32_t ScriptPopWhole();
void ScriptPushFloat(float value);
// A text of the data segment; "" for none or without a machine.
const char* ScriptString(std::uint32_t offset);

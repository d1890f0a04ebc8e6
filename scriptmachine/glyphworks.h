// The Glyphworks plug-in's exported C interface, as function-pointer types for
// the host that binds the exports by name ("Initialise", "LookIn", ...).
//
// Contract: every export is called on the host's game thread; "PUSH", "POP",
// "STRING" and the task queries are also called by native handlers from
// inside "LookIn". Texts returned are owned by the machine and stay valid
// until the machine is rebooted or reloaded. The first `void*` argument of
// most exports is reserved for the host's channel object and ignored.
// Return codes are TW_RETURN: 0 success, 2 failure, 3 compilation errors.
// The machine feeds game state: its results must be the same on every peer.
#pragma once

#include <cstdint>

#include "platform/twlog/tw_return.h"
#include "scriptmachine/native_table.h"

namespace glyphworks {

using StopScriptsTest = std::uint8_t (*)(const char* scriptName, const char* sourceFile);
using VariableVisitor = void (*)(const char* name, std::uint32_t type, std::uint32_t value);

using InitialiseFn = TW_RETURN (*)(void* reserved, NativeFunctionTable* table, ScriptMessageCallback message,
                                   ScriptNativeCallback preCall, ScriptNativeCallback postCall,
                                   std::uint32_t reservedWord, ScriptTaskStoppedCallback taskStopped);
using LookInFn = TW_RETURN (*)(void* reserved, std::uint32_t mask);
using UnInitialiseFn = TW_RETURN (*)();
using RebootFn = TW_RETURN (*)();
using VersionFn = std::uint32_t (*)();

using ParseFileFn = TW_RETURN (*)(void* reserved, const char* path, const char* headerFolder);
using ParsedFileFn = std::uint32_t (*)(const char* path);
using SaveBinaryFn = TW_RETURN (*)(void* reserved, const char* path);
using LoadBinaryFn = TW_RETURN (*)(void* reserved, const char* path);
using SaveStateFn = TW_RETURN (*)(void* reserved, const char* path);
using RestoreStateFn = TW_RETURN (*)(void* reserved, const char* path);
using CodeSizeFn = std::uint32_t (*)();

using StartScriptFn = std::uint32_t (*)(void* reserved, const char* scriptName, std::uint32_t mask);
using FindScriptFn = std::uint32_t (*)(void* reserved, const char* scriptName);
using AutoStartFn = TW_RETURN (*)();
using StopTaskFn = TW_RETURN (*)(void* reserved, std::uint32_t taskId);
using StopAllTasksFn = TW_RETURN (*)();
using StopTasksOfTypeFn = TW_RETURN (*)(void* reserved, std::uint32_t mask);
using StopScriptsFn = TW_RETURN (*)(void* reserved, StopScriptsTest test);

using NumTasksFn = std::uint32_t (*)();
using GetHighestRunningTaskFn = std::uint32_t (*)();
using GetNextTaskFn = std::uint32_t (*)(void* reserved, std::uint32_t taskId);
using GetPreviousTaskFn = std::uint32_t (*)(void* reserved, std::uint32_t taskId);
using GetFirstRunningTaskIdFn = std::uint32_t (*)(void* reserved, const char* scriptName);
using GetTaskNameFn = const char* (*)(void* reserved, std::uint32_t taskId);
using GetTaskFilenameFn = const char* (*)(void* reserved, std::uint32_t scriptIndex);
using GetScriptTypeFn = std::uint32_t (*)(void* reserved, std::uint32_t taskId);
using TaskNumberFn = std::uint32_t (*)();
using TaskNameFn = const char* (*)();
using TaskFilenameFn = const char* (*)();
using GetScriptIDFn = std::uint32_t (*)();
using GetCurrentScriptTypeFn = std::uint32_t (*)();
using OpCodeFn = std::uint32_t (*)();
using ModeFn = std::uint32_t (*)();
using TypeFn = std::uint32_t (*)();
using ValueFn = std::uint32_t (*)();
using OpCodeNameFn = const char* (*)(void* reserved, std::uint32_t opcode);
using LineNumberFn = std::uint32_t (*)();
using GetScriptInstructionCountFn = std::uint32_t (*)();

using PushFn = void (*)(std::uint32_t value, std::uint32_t type);
using PopFn = std::uint32_t (*)(std::uint32_t* type);
using StringFn = const char* (*)(std::uint32_t offset);
using GetGlobalVariableValueFn = float (*)(void* reserved, const char* name);
using GetLocalVariableValueFn = float (*)(void* reserved, const char* scriptName, const char* variableName);
using LoopGlobalVariablesFn = void (*)(void* reserved, VariableVisitor visitor);
using LoopTaskVariablesFn = void (*)(void* reserved, VariableVisitor visitor, std::uint32_t taskId);

}  // namespace glyphworks

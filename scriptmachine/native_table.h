// The native-function table: the records through which scripts reach the game.
//
// Contract: the host (the game) owns the table, builds it once before the
// machine is initialised and keeps it alive while the machine runs; the
// machine reads the counts and handlers and writes only the clock handler of
// record 29 ("DLL_GETTIME"). Handlers run on the game thread inside the
// machine's scheduler step, with the calling task's stack current. The
// numbering feeds game state: compiled scripts and saved machine states name
// natives by record index, so the table is append-only between versions.
#pragma once

#include <cstdint>

#include "scriptmachine/vm/values.h"

// A native handler takes its arguments from, and leaves its results on, the
// machine's current stack (the exports "POP" and "PUSH").
using NativeFunction = void (*)();

struct NativeFunctionTable {
  NativeFunction Function = nullptr;  // empty: the machine balances the stack itself
  std::uint32_t Popped = 0;           // values taken; kNativeVariableCount for a variable number
  std::uint32_t Pushed = 0;           // values left (a coordinate counts 3)
  std::uint32_t ControlFlag = 0;      // 1: the native takes script control of the things it is given
  char Name[128] = {};                // NUL-terminated, NUL-padded
};

// The game's table has exactly this many records (0 .. 463); the machine
// never reads a record outside it.
inline constexpr std::uint32_t kNativeFunctionCount = 464;
inline constexpr std::uint32_t kNativeVariableCount = 0xFFFFFFFFu;

// Records the machine itself uses.
inline constexpr std::uint32_t SCRIPT_FUNCTION_NONE = 0;
inline constexpr std::uint32_t SCRIPT_FUNCTION_DLL_GETTIME = 29;
inline constexpr std::uint32_t SCRIPT_FUNCTION_GAME_ADD_REFERENCE = 110;
inline constexpr std::uint32_t SCRIPT_FUNCTION_GAME_REMOVE_REFERENCE = 111;

// Call-backs the host hands to "Initialise"; any of them may be empty.
// Message levels: 0 compiler summaries, 1 notes and warnings, 2 machine
// errors, 3 compiler errors. The result is ignored.
using ScriptMessageCallback = std::int32_t (*)(std::int32_t level, const char* text);
using ScriptNativeCallback = void (*)(std::uint32_t native);        // before / after a native call
using ScriptTaskStoppedCallback = void (*)(std::uint32_t taskId);  // a task is being freed

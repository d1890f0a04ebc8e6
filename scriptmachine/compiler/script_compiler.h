// The script compiler: turns script source files into code, scripts,
// variables and strings of a TWVM, one file at a time.
//
// Contract: game thread (the host's calling thread), never during LookIn.
// All compiler state (define tables, game enumerations) is per process and
// unlocked. The machine passed in owns everything the compilation adds; the
// compiled code feeds game state. Messages go to the machine's message
// callback at levels 0 (summaries), 1 (warnings), 2 (driver errors) and 3
// (compile errors).
#pragma once

#include <cstdint>
#include <string_view>

class TWVM;
class ScriptDefines;

// The machine's compile hook (TWVM::compileFile): compiles the open file
// `file` (a platform::FileHandle) named `path`, reading the game's
// enumeration headers from `headerFolder` on the first compilation of the
// process. 0 on success, 2 when it cannot run, 3 on compilation errors.
std::int32_t ScriptCompileFile(TWVM& vm, const char* path, const char* headerFolder, void* file);

// The same over source text already in memory, with the checks the
// "ParseFile" export makes first (a failed earlier file, a repeated file).
std::int32_t ScriptCompileText(TWVM& vm, const char* path, std::string_view text, const char* headerFolder);

// Makes `vm` compile through this compiler.
void ScriptCompilerInstall(TWVM& vm);

// The process's define tables (tests and tools may pre-load game enums).
ScriptDefines& ScriptCompilerDefines();

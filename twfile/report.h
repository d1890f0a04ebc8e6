// How the file library reports: one set of calls for both copies of the
// library. The audio library's copy (built with TWFILE_LOGGED) hands them to
// the logging library; the game's copy makes the same checks, returns the
// same codes and reports nothing. Internal to twfile.
#pragma once

#include <cstdint>

#include "platform/twlog/tw_return.h"

namespace twfile_report {

// Every call takes the caller's source file and line by default.

// A failed check of the calling contract. The check's correction is always
// applied: every one of them guards memory or the file's integrity, so an
// answer of "go on" is not honoured. Returns TW_ERROR for the caller to return.
// `correction` names what the caller does, for the corrective log line.
TW_RETURN Refuse(const char* expression, const char* text, const char* correction = "return TW_ERROR;",
                 const char* file = __builtin_FILE(), int line = __builtin_LINE());
// The same with the texts that name a value ("%s", "%lu").
TW_RETURN RefuseName(const char* expression, const char* format, const char* name,
                     const char* file = __builtin_FILE(), int line = __builtin_LINE());
TW_RETURN RefuseSize(const char* expression, const char* format, unsigned long size,
                     const char* file = __builtin_FILE(), int line = __builtin_LINE());

// The thread's last platform error.
void PlatformError(const char* file = __builtin_FILE(), int line = __builtin_LINE());
// A coded error of the library's table, naming the file:
// 0 not a segmented file, 1 not found, 2 short write.
void CodedError(std::uint32_t code, const char* name,
                const char* file = __builtin_FILE(), int line = __builtin_LINE());
// A plain log text.
void Log(const char* text, const char* file = __builtin_FILE(), int line = __builtin_LINE());
void OutOfMemory(const char* file = __builtin_FILE(), int line = __builtin_LINE());

}  // namespace twfile_report

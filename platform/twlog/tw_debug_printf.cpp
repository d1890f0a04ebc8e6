/*
 * Formats into a fixed stack buffer, needing no heap, and passes the result to the debugger
 * output.
 */
#include "platform/twlog/tw_debug_printf.h"

#include <cstdarg>
#include <cstdio>

#include "platform/win/debugout.h"

void DebugPrintf(const char* format, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  platform::OutputDebugString(buffer);
}

// Diagnostics to the debugger output (never shown to the player).
//
// Contract: any thread; local-only.
#pragma once

// printf-style; the text is cut to 2047 characters.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

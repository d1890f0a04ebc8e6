// Instruction-set path flags, decided once from the processor class.
//
// Contract: TWSetUpCPUPaths runs on the main thread (the 3-D engine's start);
// the flags are written only there, all 0 before, and keep their values until
// the program ends. Flag readers on the main thread read them directly;
// TWFloatToInt, which may run on any thread, reads TWUseSSE2 atomically.
// Local-only: the flags choose drawing paths. The one state-changing effect
// is flush-to-zero on the calling thread (see TWSetUpCPUPaths).
#pragma once

#include <cstdint>

extern int32_t TWUseSSE2;  // SSE2 may be used (read by TWFloatToInt)
extern int32_t TWUseSSE;   // SSE may be used
extern int32_t TWUseMMX;   // MMX may be used
extern int32_t TWUseP6;    // family-6-or-later instructions may be used

// Processor class flags: at most one of them is 1.
extern uint8_t TWIsP4Class;
extern uint8_t TWIsP3Class;
extern uint8_t TWIsP6Class;
extern uint8_t TWIsP5Class;

// Sets the flags above from TWCPUClass, probing first while it is 0.
// For the SSE classes (TWCPUClass 0x80 and above) it also turns on
// flush-to-zero in the calling thread's SIMD control register: from then on,
// float results on that thread that would be denormal become zero. The
// engine calls it on the main thread, which also runs the game turn, so every
// machine of an x86-64 session computes game state with flush-to-zero on.
void TWSetUpCPUPaths();

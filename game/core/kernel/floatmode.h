// The floating-point mode every game turn runs in, the same on every
// machine: round to nearest, flush-to-zero and denormals-are-zero OFF (IEEE
// gradual underflow), every exception masked. Set on the game thread at the
// start of GameMain and again after every step that may change it.
// Contract: the calling thread only (the mode is per thread).
#pragma once

#include <cstdint>

// The control word the game runs with (SSE MXCSR with its flags cleared).
inline constexpr uint32_t kGameFloatControl = 0x1F80;

void SetGameFloatMode();
// The current thread's control bits (rounding, FTZ, DAZ, masks; no flags).
uint32_t CurrentFloatControl();

// The game core's per-session globals: the front-end mode, the session start
// tick (for the low-memory rule) and their reset at every session.
// Contract: main thread; local-only.
#pragma once

#include <cstdint>

// 7 playing on the land; 5 when the temple was entered from the front end.
extern int32_t FrontEndMode;
// timeGetTime() at the last ResetSessionGlobals.
extern uint32_t SessionStartTick;

void ResetSessionGlobals();

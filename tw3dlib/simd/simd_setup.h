// The 3-D engine's SIMD switch.
//
// Contract: TW3DSetUpSIMD runs once on the main thread from the renderer's
// start; TW3DUseSIMD is read on the main (render) thread by every plain
// drawing routine that has a SIMD twin, which then hands its unchanged
// arguments to the twin. Local-only: it chooses drawing paths, never game
// state.
#pragma once

#include <cstdint>

// 1 when the SIMD twins are to be used: a copy of TWIsP4Class once the
// set-up has run, 0 before.
extern int32_t TW3DUseSIMD;

// Runs TWSetUpCPUPaths (probing the processor if that has not happened yet,
// and turning on flush-to-zero on this thread for the SSE classes), then
// copies TWIsP4Class into TW3DUseSIMD. The renderer's finish does not undo it.
void TW3DSetUpSIMD();

// The 3-D engine's SIMD switch.
//
// Contract: TW3DSetUpSIMD runs once on the main thread from the renderer's
// start; TW3DUseSIMD is read on the main (render) thread by every plain
// drawing routine that has a SIMD twin, which then hands its unchanged
// arguments to the twin, and TW3DUseAVX2 by the twins that have a 256-bit
// form. Local-only: they choose drawing paths, never game state.
#pragma once

#include <cstdint>

// 1 when the SIMD twins are to be used: a copy of TWIsP4Class once the
// set-up has run, 0 before.
extern int32_t TW3DUseSIMD;

// 1 when the twins with a 256-bit form use it: set by the set-up when the
// SIMD switch is on and the processor runs AVX2, 0 before and otherwise.
// The twin gives the same results either way; tests force it off to check
// the 128-bit form.
extern int32_t TW3DUseAVX2;

// Whether this processor (and its system) runs AVX2: probed on the first
// call, the answer kept.
bool TW3DProcessorHasAVX2();

// Runs TWSetUpCPUPaths (probing the processor if that has not happened yet,
// and turning on flush-to-zero on this thread for the SSE classes), then
// copies TWIsP4Class into TW3DUseSIMD and sets TW3DUseAVX2. The renderer's
// finish does not undo it.
void TW3DSetUpSIMD();

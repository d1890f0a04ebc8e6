// Fast approximate transcendental functions on four packed floats (PS, PS2)
// or on one float (SS, SS2).
//
// Contract: pure functions, any thread. Local-only: the approximate
// reciprocal instruction they use answers differently on different processor
// makers, so their results must never feed game state (they serve drawing).
// Accuracy is about 12 to 22 bits. The PS/SS forms correspond to the
// SSE+MMX routines and the PS2/SS2 forms to the SSE2 ones; on x86-64 both are
// built from SSE2 and give identical results, so a caller may pick either by
// TWCPUClass.
#pragma once

#include <xmmintrin.h>

// sin x: x reduced to quarter turns, then the seventh-order Taylor series of
// sin(pi f / 2) on the fraction.
__m128 TWSinPS(__m128 x);
__m128 TWSinPS2(__m128 x);
float TWSinSS(float x);
float TWSinSS2(float x);

// cos x, as the sine of |x| + pi/2.
__m128 TWCosPS(__m128 x);
__m128 TWCosPS2(__m128 x);
float TWCosSS(float x);
float TWCosSS2(float x);

// sin x and cos x from one reduction, stored through the two pointers.
void TWSinCosPS(__m128 x, __m128* sinOut, __m128* cosOut);
void TWSinCosPS2(__m128 x, __m128* sinOut, __m128* cosOut);
void TWSinCosSS(float x, float* sinOut, float* cosOut);
void TWSinCosSS2(float x, float* sinOut, float* cosOut);

// tan x.
__m128 TWTanPS(__m128 x);
__m128 TWTanPS2(__m128 x);
float TWTanSS(float x);
float TWTanSS2(float x);

// atan x.
__m128 TWAtanPS(__m128 x);
float TWAtanSS(float x);
float TWAtanSS2(float x);

// atan2(y, x): atan(y / x), moved by pi (with the sign of y) when x < 0.
__m128 TWAtan2PS(__m128 y, __m128 x);
float TWAtan2SS(float y, float x);
// atan2(y, 1 / r) for a caller that already holds the reciprocal r of x.
float TWAtan2RecipSS(float y, float r);

// e^x, x clamped to +-88.3763.
__m128 TWExpPS(__m128 x);
__m128 TWExpPS2(__m128 x);
float TWExpSS(float x);
float TWExpSS2(float x);

// 2^x, x clamped to +-127.5.
__m128 TWExp2PS(__m128 x);
__m128 TWExp2PS2(__m128 x);
float TWExp2SS(float x);
float TWExp2SS2(float x);

// ln x; x below the smallest normal float (0, negatives, NaN) counts as it.
__m128 TWLogPS(__m128 x);
__m128 TWLogPS2(__m128 x);
float TWLogSS(float x);
float TWLogSS2(float x);

// log2 x, with the same floor as TWLogPS.
__m128 TWLog2PS(__m128 x);
__m128 TWLog2PS2(__m128 x);
float TWLog2SS(float x);
float TWLog2SS2(float x);

// x^y as 2^(y log2 x); lanes with x not above 0 give 0.
__m128 TWPowPS(__m128 x, __m128 y);
__m128 TWPowPS2(__m128 x, __m128 y);
float TWPowSS(float x, float y);
float TWPowSS2(float x, float y);

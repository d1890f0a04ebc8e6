// Deterministic maths of the particle system: sine, cosine, arc tangent,
// exponential and logarithm from fixed polynomials over IEEE double
// arithmetic, so that every machine of a networked game computes the same
// bits (the C library's transcendental functions differ between versions).
// Contract: pure functions, any thread. GAME STATE: synchronised effects move
// and kill things with these results; only + - * / and sqrt are used, with no
// contraction (the build passes -ffp-contract=off).
#pragma once

#include <cstdint>

inline constexpr float kPSysPi = 3.1415927f;
inline constexpr float kPSysTwoPi = 6.2831855f;
inline constexpr float kPSysHalfPi = 1.5707964f;

// Radians in, within 2e-7 of the true value for |x| below 1e5; larger
// arguments lose accuracy gracefully (still the same bits everywhere).
float PSysSin(float x);
float PSysCos(float x);
void PSysSinCos(float x, float* s, float* c);
// atan2(y, x) in [-pi, pi]; (0, 0) gives 0.
float PSysAtan2(float y, float x);
// e^x; 0 for x below -104, +inf above 89.
float PSysExp(float x);
// Natural logarithm; -inf for 0, NaN for negatives.
float PSysLog(float x);
// x^y for x > 0 (exp(y log x)); 0^y is 0 for y > 0 and 1 for y = 0.
float PSysPow(float x, float y);

// Engine angle functions. Angles are radians.
//
// Contract: pure functions, any thread. Feed game state: they use only
// IEEE-exact arithmetic (the arc tangent is our own, in double precision,
// rounded to float), so every machine computes the same bits.
#pragma once

// The engine's float constants for pi, 2 pi and pi/2.
inline constexpr float TW_PI = 3.1415927f;
inline constexpr float TW_TWO_PI = 6.2831855f;
inline constexpr float TW_HALF_PI = 1.5707964f;

// The angle of the vector (x, y) in [-pi, pi], that is atan2(y, x), decided
// by octant so that the smaller coordinate is always divided by the larger.
// Ties on the diagonals go to the earlier octant: (1, 1) gives pi/4 from
// atan(y / x). (0, 0) gives NaN.
float TWAtan2(float x, float y);

// The square of a - b measured along the shorter arc, for a and b in [-pi, pi].
float TWAngleDifferenceSquared(float a, float b);

// The angle moved into [-pi, pi] by at most one step of 2 pi (3 pi gives pi;
// 10 gives 10 - 2 pi, still above pi).
float TWWrapAngle(float a);

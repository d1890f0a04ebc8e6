// Sine, cosine, arc tangent and arc sine of the engine's own: a fixed range
// reduction and fixed polynomials (series for the arcs) in double precision
// with a fixed order of operations, so every machine and every build
// computes the same bits, whatever the maths library. Within a unit in the
// last place of a float of the true value for the angles the game uses.
//
// Contract: pure functions, any thread. Feed game state: the game kernel's
// GameSin/GameCos/GameAtan2/GameAsin are these, and the engine's matrix
// rotations and the creature body's posing use them, so a pose computed
// headless equals the drawn one. A non-finite input gives NaN.
#pragma once

float TWFixedSin(float radians);
float TWFixedCos(float radians);
void TWFixedSinCos(float radians, float* sine, float* cosine);
// Angle of (x, y) from the +x axis, in (-pi, pi]; 0 for (0, 0).
float TWFixedAtan2(float y, float x);
// Clamped to [-1, 1] first.
float TWFixedAsin(float x);

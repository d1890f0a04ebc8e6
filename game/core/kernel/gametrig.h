// The game's own sine and cosine of angles in radians: one implementation
// (range reduction by pi/2 in two parts, then fixed polynomials in double
// precision with a fixed order of operations), so every machine and every
// build computes the same bits, whatever the maths library. Within a unit in
// the last place of a float of the true value for angles the game uses.
// Contract: pure functions, any thread. Feeds game state (angles to map
// offsets, headings, footprints); digests of their results are pinned by
// tests. A non-finite angle gives NaN.
#pragma once

float GameSin(float radians);
float GameCos(float radians);
void GameSinCos(float radians, float* sine, float* cosine);

// The base-2 logarithm of x > 0: the exponent taken exactly from the
// number's bits, the rest from a fixed series on [sqrt(1/2), sqrt(2)) in
// double precision, so every machine computes the same bits. Within a few
// units in the last place of a double. 0 or less gives -infinity, a
// non-finite x NaN (infinity: infinity).
double GameLog2(double x);

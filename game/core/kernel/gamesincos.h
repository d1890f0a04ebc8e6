// Sine and cosine for game state: plain IEEE double arithmetic (a range
// reduction and fixed polynomials), so every machine gets the same bits,
// unlike the maths library (whose results differ between versions) or the
// packed approximations (which use the processor's approximate reciprocal).
// Contract: pure, any thread. Accurate to about 1e-9 before rounding to float.
#pragma once

void GameSinCos(float angle, float* sine, float* cosine);

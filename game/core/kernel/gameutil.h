// General helpers of the game: a shuffled permutation, a coarse-to-fine
// spreading of points, a sort comparator, the logistic response curve, path
// splitting and the impact point handed to the world renderer.
// Contract: main (game) thread. RandomPermutation draws from the
// synchronized generator (GAME STATE); the impact point is local-only
// display state.
#pragma once

#include <cstddef>
#include <cstdint>

struct TW3DVector;

// buffer[i] = i for i < n; with shuffle = 1, n + GameRand(n) swaps of
// buffer[GameRand(n)] and buffer[GameRand(n)] (count first, then each
// swap's first index before its second).
void RandomPermutation(uint8_t n, uint8_t* buffer, int shuffle);
// The n-th point of a coarse-to-fine spreading over 0..size: 0, s/2, s/4,
// 3s/4, s/8, 5s/8, ... (each new point halves the largest gap).
uint32_t ProgressiveSlot(uint32_t n, uint32_t size);
// Comparator of records whose first word is an int32: descending by the low
// 27 bits of that word, sign-extended.
int CompareLow27Descending(const void* a, const void* b);
// The response curve's entry for x around centre c (0.0 when c is 1.0).
float ResponseCurve41(float c, float x);
float ResponseCurveFalloff(float a, float b);
// The text after the last backslash (the whole path without one); null for null.
const char* FileNamePart(const char* path);
// Copies the path up to and including its last backslash into `out`
// (at most capacity - 1 characters, always terminated); 0 for a null path.
int DirectoryPart(const char* path, char* out, size_t capacity);

void SetImpactPoint(const TW3DVector& world);
// The last impact point; returns its flag (1 once one was set).
int32_t GetImpactPoint(TW3DVector* out);

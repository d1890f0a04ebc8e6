// Fixed-point tables of the simulation: sine, arctangent, reciprocal square
// root, the cell-walk directions and the logistic response curve.
// Contract: read-only constant data, safe from any thread; every result here
// feeds game state and is bit-identical on every machine.
#pragma once

#include <cstdint>

inline constexpr int kSineTableSize = 2560;     // one turn (2048) plus a quarter
inline constexpr int kAtanTableSize = 257;
inline constexpr int kInvSqrtTableSize = 1024;
inline constexpr int kResponseCurveSize = 41;

// Sine of angle a (2048 to a turn) x 65536, truncated; cosine is entry a + 512.
extern const int32_t* const SineTable;
// trunc(atan(k / 256) x 1024 / pi) for k = 0..256.
extern const uint16_t* const AtanTable;
// Top ten mantissa bits of 1/sqrt(f) for the 1024 values of f in [0.5, 2).
extern const uint32_t* const InvSqrtTable;
// Logistic response curve, 41 entries (entry 20 = 0.5).
extern const float* const ResponseCurveTable;

struct CellStep {
  int16_t dx;
  int16_t dz;
};
// Square-spiral legs: +x, +z, -x, -z.
extern const CellStep SpiralDirections[4];
// The eight neighbours anticlockwise from +x, then (0, 0).
extern const CellStep NeighbourDirections[9];

// The rule InvSqrtTable was made by (used to check the constant data).
uint32_t InvSqrtEntryFor(uint32_t i);

// 1/sqrt(x) for x > 0 with a 10-bit mantissa; TableInvSqrt(1.0) = 0.99951171875.
float TableInvSqrt(float x);
// 1 / TableInvSqrt(x).
float TableSqrt(float x);

// floor(log2 b); 0 for b = 0.
uint32_t BitLengthOfByte(uint8_t b);
// floor(log2 v); 0 for v = 0 and v = 1.
uint32_t HighestSetBit(uint32_t v);

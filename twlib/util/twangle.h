// Angle helpers.
//
// Contract: any thread, no state. TWAngle2048 is integer-only and the same on
// every machine; TWAngle uses the floating-point arctangent and serves local
// work (screen, mouse) only.
#pragma once

#include <cstdint>

// The direction of (a, b) in 2048ths of a turn, 0 .. 2047: 0 along negative
// b, 512 along positive a, 1024 along positive b, 1536 along negative a;
// 0 for (0, 0).
std::int32_t TWAngle2048(std::int32_t a, std::int32_t b);

// The angle of (x, y) in radians, 0 .. 2pi.
float TWAngle(float x, float y);

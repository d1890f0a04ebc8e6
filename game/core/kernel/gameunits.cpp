/*
 * Converts world floats, map units and angles, scales lengths by table sines and cosines, and
 * steps headings round the circle. It keeps no state, so calls need no order. AngleBetweenPoints
 * passes wrapped differences to AngleFromDelta, which folds them into an eighth of a turn for the
 * table; TurnAngleTowards gets its size from AngleDifference and its sign from AngleTurnDirection.
 */
#include "game/core/kernel/gameunits.h"

#include "game/core/kernel/fixedtables.h"
#include "twlib/simd/float_to_int.h"

namespace {

// Subtracts as unsigned because signed overflow is undefined, while coordinates far apart must
// wrap identically everywhere.
int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

constexpr float kRadiansPerUnit = 0.0030679617f;
constexpr float kUnitsPerRadian = 325.9493f;
constexpr float kHalfRadiansPerUnit = 0.0015339808f;
constexpr float kQuarterTurn = 1.5707964f;

// The mask keeps 16 bits, not 11, so it does not fold a turn: 2048 stays 2048. Callers keep the
// index in range.
int32_t Sine(int32_t a) { return SineTable[static_cast<uint32_t>(a) & 0xFFFFu]; }
// The quarter turn is added after the mask, so angle 2047 reads entry 2559, past the end of one
// turn.
int32_t Cosine(int32_t a) { return SineTable[(static_cast<uint32_t>(a) & 0xFFFFu) + 512]; }

// 32-bit product with wrap-around, then an arithmetic shift.
int32_t MulShift(int32_t t, int32_t v, int shift) {
  const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(t) * static_cast<uint32_t>(v));
  return product >> shift;
}

}  // namespace

// The exact product, rounded once to single precision (so large values are
// not rounded twice).

int32_t WorldToMapUnits(float w) { return TWFloatToInt(w / 10.0f * 65536.0f); }
int32_t WorldToMapUnits2(float w) { return WorldToMapUnits(w); }

// For example 19.9 becomes 19, then 1.9 cells, then 124518.
int32_t SnapWorldToMapUnits(float w) {
  return TWFloatToInt(static_cast<float>(TWFloatToInt(w)) / 10.0f * 65536.0f);
}
int32_t SnapWorldToMapUnits2(float w) { return SnapWorldToMapUnits(w); }

// Shifting as unsigned keeps negative cells defined: cell -1 gives -32768, the middle of the cell
// below zero.
int32_t CellToMapUnits(int16_t cell) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<int32_t>(cell)) << 16) + 0x8000u);
}

float MapUnitsToHalfCells(float v) { return v * 0.5f / 65536.0f; }

float Angle2048ToRadians(int32_t a) { return static_cast<float>(a & 0x7FF) * kRadiansPerUnit; }

// Masking after truncation wraps negative angles too: -0.1 gives -32, which becomes 2016.
int32_t RadiansToAngle2048(float r) { return TWFloatToInt(r * kUnitsPerRadian) & 0x7FF; }

int32_t RadiansToAngle2048MinusQuarter(float r) { return RadiansToAngle2048(r - kQuarterTurn); }

// Doubling the angle and using the half step cancel out. The result is not reduced to one turn:
// 2047 gives about 7.85.
float Angle2048ToRadiansPlusQuarter(int32_t a) {
  return static_cast<float>((a & 0xFFFF) * 2) * kHalfRadiansPerUnit + kQuarterTurn;
}

// The three scales differ in where low bits are lost and when the product wraps. With a table
// value of 65536 and v = 65536, the 16-bit form wraps to 0, while the others compute 4096 x 65536
// >> 12 and 256 x 65536 >> 8, both 65536.
int32_t FixedCosMul16(int32_t a, int32_t v) { return MulShift(Cosine(a), v, 16); }
int32_t FixedSinMul16(int32_t a, int32_t v) { return MulShift(Sine(a), v, 16); }
int32_t FixedCosMul12(int32_t a, int32_t v) { return MulShift(Cosine(a), v >> 4, 12); }
int32_t FixedSinMul12(int32_t a, int32_t v) { return MulShift(Sine(a), v >> 4, 12); }
int32_t FixedCosMul(int32_t a, int32_t v) { return MulShift(Cosine(a), v >> 8, 8); }
int32_t FixedSinMul(int32_t a, int32_t v) { return MulShift(Sine(a), v >> 8, 8); }

float FloatCosMul(int32_t a, float v) { return static_cast<float>(Cosine(a)) * v * (1.0f / 65536.0f); }
float FloatSinMul(int32_t a, float v) { return static_cast<float>(Sine(a)) * v * (1.0f / 65536.0f); }

// Dividing by 10 gives cells, and the table's 65536 scale turns them into map units: 25 at full
// scale gives 163840.
int32_t WorldCosToMapUnits(int32_t a, float d) { return TWFloatToInt(static_cast<float>(Cosine(a)) * (d / 10.0f)); }
int32_t WorldSinToMapUnits(int32_t a, float d) { return TWFloatToInt(static_cast<float>(Sine(a)) * (d / 10.0f)); }

int32_t AngleFromDelta(int32_t dx, int32_t dz) {
  // Besides defining the angle of no movement, this keeps the divisor below from being zero.
  if (dx == 0 && dz == 0) return 0;
  const uint32_t ax = dx < 0 ? 0u - static_cast<uint32_t>(dx) : static_cast<uint32_t>(dx);
  const uint32_t az = dz < 0 ? 0u - static_cast<uint32_t>(dz) : static_cast<uint32_t>(dz);
  const bool zMajor = az >= ax;
  const uint32_t smaller = zMajor ? ax : az;
  const uint32_t larger = zMajor ? az : ax;
  // The smaller delta x 256 in 32 bits (wraps beyond 2^24), divided unsigned.
  // k <= 256: the wrapped product is never above the true one.
  const uint32_t k = (smaller << 8) / larger;
  const int32_t t = AtanTable[k];
  int32_t angle;
  // Each branch measures t from the nearest axis. For dx = 50, dz = -200, k is 64 and the angle is
  // 1536 + AtanTable[64].
  if (dz >= 0) {
    if (dx > 0) angle = zMajor ? 512 - t : t;
    else angle = zMajor ? 512 + t : 1024 - t;
  } else {
    if (dx <= 0) angle = zMajor ? 1536 - t : 1024 + t;
    else angle = zMajor ? 1536 + t : 2048 - t;
  }
  // When t is 0, 2048 - t is a full turn, which the mask brings back to 0.
  return angle & 0x7FF;
}

int32_t AngleBetweenPoints(int32_t x1, int32_t z1, int32_t x2, int32_t z2) {
  return AngleFromDelta(WrapSub(x2, x1), WrapSub(z2, z1));
}

// Expects both angles in 0..2047: 2040 and 8 differ by 2032, so the answer is 16.
int32_t AngleDifference(int32_t a, int32_t b) {
  const int32_t d = AbsInt(WrapSub(a, b));
  return d <= 1024 ? d : 2048 - d;
}

int32_t AngleTurnDirection(int32_t from, int32_t to) {
  if (from == to) return 0;
  int32_t c = WrapSub(to, from);
  // From 2040 to 8, -2032 becomes 16, so the turn is positive. An exact half turn is left alone
  // and keeps the sign of the plain difference.
  if (AbsInt(c) > 1024) c = c < 0 ? c + 2048 : c - 2048;
  return c >= 0 ? 1 : -1;
}

int32_t TurnAngleTowards(uint16_t* angle, int32_t target, int32_t maxStep) {
  const int32_t d = AngleDifference(*angle, target);
  if (d == 0) return 1;
  // Limiting the step to the remaining distance prevents overshoot. From 2040 towards 8 with
  // maxStep 10, the first call stores 2 and returns 0; the second stores 8 and returns 1.
  int32_t step = maxStep < d ? maxStep : d;
  if (AngleTurnDirection(*angle, target) == -1) step = -step;
  *angle = static_cast<uint16_t>((*angle + step) & 0x7FF);
  return *angle == target ? 1 : 0;
}

// The most negative value has no positive counterpart and comes back unchanged.
int32_t AbsInt(int32_t v) {
  return v < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
}

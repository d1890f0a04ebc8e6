// Units and angles of the simulation: map units, cells and world units;
// 11-bit angles (2048 to a turn, 0 along +x, 512 along +z) and radians; the
// fixed-point sine and cosine products; angle arithmetic.
// Contract: pure functions, any thread. GAME STATE: every result is
// bit-identical on every machine; float-to-integer conversions truncate
// toward zero, and integer products wrap at 32 bits exactly as the rules say.
#pragma once

#include <cstdint>

// Map units (65536 to a cell) to world units (10 to a cell), one rounding
// (inline: the herds and walkers ask it many times a turn).
inline float MapUnitsToWorld(int32_t v) { return static_cast<float>(static_cast<double>(v) * (10.0 / 65536.0)); }
// trunc(w / 10 x 65536). The second form exists for its callers' sake.
int32_t WorldToMapUnits(float w);
int32_t WorldToMapUnits2(float w);
// trunc(trunc(w) / 10 x 65536): whole world units first.
int32_t SnapWorldToMapUnits(float w);
int32_t SnapWorldToMapUnits2(float w);
// The centre of a cell: (cell << 16) + 0x8000.
int32_t CellToMapUnits(int16_t cell);
float MapUnitsToHalfCells(float v);

float Angle2048ToRadians(int32_t a);
// trunc(r x 325.9493) masked to 11 bits.
int32_t RadiansToAngle2048(float r);
int32_t RadiansToAngle2048MinusQuarter(float r);
float Angle2048ToRadiansPlusQuarter(int32_t a);

// (table x v) >> 16, (table x (v >> 4)) >> 12 and (table x (v >> 8)) >> 8,
// the table being SineTable[a] (sine) or SineTable[a + 512] (cosine); the
// products are 32-bit and wrap. The angle is an index 0..2047.
int32_t FixedCosMul16(int32_t a, int32_t v);
int32_t FixedSinMul16(int32_t a, int32_t v);
int32_t FixedCosMul12(int32_t a, int32_t v);
int32_t FixedSinMul12(int32_t a, int32_t v);
int32_t FixedCosMul(int32_t a, int32_t v);
int32_t FixedSinMul(int32_t a, int32_t v);
float FloatCosMul(int32_t a, float v);
float FloatSinMul(int32_t a, float v);
// The cosine or sine part of a world distance, in map units.
int32_t WorldCosToMapUnits(int32_t a, float d);
int32_t WorldSinToMapUnits(int32_t a, float d);

// The 11-bit angle of a delta through AtanTable. Exact for deltas below 2^24
// (256 cells); larger ones overflow 32 bits as they always have (kept: every
// machine must agree on the same wrong answer).
int32_t AngleFromDelta(int32_t dx, int32_t dz);
int32_t AngleBetweenPoints(int32_t x1, int32_t z1, int32_t x2, int32_t z2);
// The shorter way round, 0..1024.
int32_t AngleDifference(int32_t a, int32_t b);
// 0 when equal, else +1 or -1: the shorter way from `from` to `to`.
int32_t AngleTurnDirection(int32_t from, int32_t to);
// Turns `angle` by at most `maxStep` towards `target`; 1 when it arrives.
int32_t TurnAngleTowards(uint16_t* angle, int32_t target, int32_t maxStep);

int32_t AbsInt(int32_t v);

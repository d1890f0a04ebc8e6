// FastInvSqrt: approximately 1/sqrt(x) for x > 0, relative error below 1e-4.
//
// Contract: pure function of x, any thread (its 128-entry table is built at
// compile time). Feeds game state wherever a normalisation does: integer
// operations, one table read and one Newton step, identical on every machine.
#pragma once

float FastInvSqrt(float x);

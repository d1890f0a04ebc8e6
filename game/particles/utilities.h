// Spline, noise and vector utilities of the effects: a Catmull-Rom sampler,
// value noise in one, two and three dimensions over the game's lattice and
// interpolation of map positions.
//
// Contract: pure functions over the lattice (which the game state fills from
// the synchronised generator when it is made, so the noise is the same on
// every machine); every noise answers 0 before the lattice exists.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct MapCoords;

// n >= 4 points; t clamped to [0, 1].
float CatmullRomSample(float t, int32_t n, const float* points);
float ValueNoise1Linear(float x);
float ValueNoise1Cubic(float x);
float ValueNoise2Cubic(float x, float y);
float ValueNoise3Cubic(float x, float y, float z);
float ValueNoise3Linear(float x, float y, float z);
void ValueNoisePair3Linear(const TW3DVector& p, float* a, float* b);
MapCoords LerpMapPosition(const MapCoords& a, const MapCoords& b, float t);

#include "game/core/kernel/gametrig.h"

#include "tw3dlib/maths/fixed_trig.h"

void GameSinCos(float radians, float* sine, float* cosine) { TWFixedSinCos(radians, sine, cosine); }
float GameSin(float radians) { return TWFixedSin(radians); }
float GameCos(float radians) { return TWFixedCos(radians); }

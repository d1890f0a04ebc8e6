/*
 * Forwards both calls unchanged to the tw3dlib maths functions.
 */
#include "game/core/kernel/gamearc.h"

#include "tw3dlib/maths/fixed_trig.h"

float GameAtan2(float y, float x) { return TWFixedAtan2(y, x); }
float GameAsin(float x) { return TWFixedAsin(x); }

#include "tw3dlib/engine/random_float.h"

#include "platform/win/crand.h"

float RandomFloatRange(float a, float b) {
  const float r = static_cast<float>(platform::CRand());
  return a + r * (1.0f / 32767.0f) * (b - a);
}

#include "tw3dlib/maths/angles.h"

#include <cmath>

float TWAtan2(float x, float y) {
  // The quotient and the arc tangent are taken in double precision, and pi
  // and pi/2 join them as the engine's float constants widened.
  const double dx = x;
  const double dy = y;
  if (x >= y && x >= -y) return static_cast<float>(std::atan(dy / dx));
  if (y >= x && y >= -x) return static_cast<float>(double{TW_HALF_PI} - std::atan(dx / dy));
  if (x <= -y && x < y) {
    const double turn = y >= 0.0f ? double{TW_PI} : -double{TW_PI};
    return static_cast<float>(std::atan(dy / dx) + turn);
  }
  return static_cast<float>(-double{TW_HALF_PI} - std::atan(dx / dy));
}

float TWAngleDifferenceSquared(float a, float b) {
  float d = a - b;
  if (std::fabs(d) >= TW_PI) d = a >= 0.0f ? d - TW_TWO_PI : d + TW_TWO_PI;
  return d * d;
}

float TWWrapAngle(float a) {
  if (a > TW_PI) return a - TW_TWO_PI;
  if (a < -TW_PI) return a + TW_TWO_PI;
  return a;
}

#include "tw3dlib/maths/angles.h"

#include <cmath>

namespace {

// The arc tangent of t in [-1, 1] (the octant test below never gives more),
// from IEEE-exact operations alone (+, -, x, / and the square root), so every
// machine gets the same bits whatever its maths library: t is brought under
// tan(pi/8) by atan t = pi/4 + atan((t - 1) / (t + 1)), halved once more by
// atan u = 2 atan(u / (1 + sqrt(1 + u^2))), and the series summed, its terms
// smallest first, to well below double precision. NaN stays NaN.
double ArcTangent(double t) {
  constexpr double kQuarterPi = 0.78539816339744830962;
  constexpr double kTanEighthPi = 0.41421356237309504880;
  if (!(t == t)) return t;
  const bool negative = t < 0.0;
  double u = negative ? -t : t;
  double base = 0.0;
  if (u > kTanEighthPi) {
    base = kQuarterPi;
    u = (u - 1.0) / (u + 1.0);
  }
  const double v = u / (1.0 + std::sqrt(1.0 + u * u));
  const double v2 = v * v;
  constexpr int kTerms = 15;
  double sum = 0.0;
  for (int k = kTerms - 1; k >= 0; --k) {
    const double term = 1.0 / static_cast<double>(2 * k + 1);
    sum = (k % 2 == 0 ? term : -term) + v2 * sum;
  }
  const double result = base + 2.0 * v * sum;
  return negative ? -result : result;
}

}  // namespace

float TWAtan2(float x, float y) {
  // The quotient and the arc tangent are taken in double precision, and pi
  // and pi/2 join them as the engine's float constants widened.
  const double dx = x;
  const double dy = y;
  if (x >= y && x >= -y) return static_cast<float>(ArcTangent(dy / dx));
  if (y >= x && y >= -x) return static_cast<float>(double{TW_HALF_PI} - ArcTangent(dx / dy));
  if (x <= -y && x < y) {
    const double turn = y >= 0.0f ? double{TW_PI} : -double{TW_PI};
    return static_cast<float>(ArcTangent(dy / dx) + turn);
  }
  return static_cast<float>(-double{TW_HALF_PI} - ArcTangent(dx / dy));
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

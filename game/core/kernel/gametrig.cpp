#include "game/core/kernel/gametrig.h"

#include <cmath>
#include <limits>

#include "tw3dlib/maths/fixed_trig.h"

void GameSinCos(float radians, float* sine, float* cosine) { TWFixedSinCos(radians, sine, cosine); }
float GameSin(float radians) { return TWFixedSin(radians); }
float GameCos(float radians) { return TWFixedCos(radians); }

double GameLog2(double x) {
  if (std::isnan(x)) return x;
  if (x <= 0.0) return -std::numeric_limits<double>::infinity();
  if (std::isinf(x)) return x;
  int exponent = 0;
  double m = std::frexp(x, &exponent);  // x = m * 2^exponent, m in [0.5, 1): exact
  if (m < 0.70710678118654752440) {
    m *= 2.0;
    --exponent;
  }
  // ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.1716: the odd series
  // to s^41 leaves less than one part in 10^17.
  const double s = (m - 1.0) / (m + 1.0);
  const double s2 = s * s;
  double sum = 0.0;
  for (int k = 41; k >= 3; k -= 2) sum = (sum + 1.0 / static_cast<double>(k)) * s2;
  const double ln = 2.0 * s * (1.0 + sum);
  return static_cast<double>(exponent) + ln * 1.44269504088896340736;
}

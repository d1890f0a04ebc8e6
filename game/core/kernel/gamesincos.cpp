#include "game/core/kernel/gamesincos.h"

#include <cmath>

void GameSinCos(float angle, float* sine, float* cosine) {
  constexpr double kTwoPi = 6.283185307179586476925;
  double x = static_cast<double>(angle);
  if (!(x == x) || x > 1.0e9 || x < -1.0e9) {  // NaN or beyond any turn count: no reduction
    *sine = 0.0f;
    *cosine = 1.0f;
    return;
  }
  x -= kTwoPi * std::floor(x / kTwoPi + 0.5);  // now within [-pi, pi]
  const double x2 = x * x;
  // Taylor series to x^19 and x^20: the last terms are below 1e-9 on [-pi, pi].
  double s = 1.0 / 121645100408832000.0;  // 1/19!
  s = s * -x2 + 1.0 / 355687428096000.0;
  s = s * -x2 + 1.0 / 1307674368000.0;
  s = s * -x2 + 1.0 / 6227020800.0;
  s = s * -x2 + 1.0 / 39916800.0;
  s = s * -x2 + 1.0 / 362880.0;
  s = s * -x2 + 1.0 / 5040.0;
  s = s * -x2 + 1.0 / 120.0;
  s = s * -x2 + 1.0 / 6.0;
  s = s * -x2 + 1.0;
  double c = 1.0 / 2432902008176640000.0;  // 1/20!
  c = c * -x2 + 1.0 / 6402373705728000.0;
  c = c * -x2 + 1.0 / 20922789888000.0;
  c = c * -x2 + 1.0 / 87178291200.0;
  c = c * -x2 + 1.0 / 479001600.0;
  c = c * -x2 + 1.0 / 3628800.0;
  c = c * -x2 + 1.0 / 40320.0;
  c = c * -x2 + 1.0 / 720.0;
  c = c * -x2 + 1.0 / 24.0;
  c = c * -x2 + 0.5;
  c = c * -x2 + 1.0;
  *sine = static_cast<float>(x * s);
  *cosine = static_cast<float>(c);
}

#include "game/core/kernel/gametrig.h"

#include <cmath>
#include <cstdint>

namespace {

// pi/2 in two parts: the first with its low bits clear, so k x part1 is
// exact for the k the game meets.
constexpr double kPiOver2Part1 = 1.57079632673412561417e+00;
constexpr double kPiOver2Part2 = 6.07710050650619224932e-11;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kTwoPi = 6.28318530717958647693e+00;

// Minimax polynomials on [-pi/4, pi/4].
double KernelSin(double r) {
  const double z = r * r;
  const double p = -1.66666666666666324348e-01 +
                   z * (8.33333333332248946124e-03 +
                        z * (-1.98412698298579493134e-04 +
                             z * (2.75573137070700676789e-06 +
                                  z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10))));
  return r + (r * z) * p;
}

double KernelCos(double r) {
  const double z = r * r;
  const double p = 4.16666666666666019037e-02 +
                   z * (-1.38888888888741095749e-03 +
                        z * (2.48015872894767294178e-05 +
                             z * (-2.75573143513906633035e-07 +
                                  z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11))));
  return 1.0 - 0.5 * z + (z * z) * p;
}

}  // namespace

void GameSinCos(float radians, float* sine, float* cosine) {
  double x = static_cast<double>(radians);
  if (!std::isfinite(x)) {
    *sine = *cosine = radians - radians;  // NaN
    return;
  }
  // Far angles first come into one turn (fmod is exact).
  if (std::fabs(x) > 1.0e6) x = std::fmod(x, kTwoPi);
  const double k = std::floor(x * kTwoOverPi + 0.5);
  const double r = (x - k * kPiOver2Part1) - k * kPiOver2Part2;
  const double s = KernelSin(r);
  const double c = KernelCos(r);
  const int32_t quadrant = static_cast<int32_t>(static_cast<int64_t>(k) & 3);
  double sOut = s;
  double cOut = c;
  switch (quadrant) {
    case 1:
      sOut = c;
      cOut = -s;
      break;
    case 2:
      sOut = -s;
      cOut = -c;
      break;
    case 3:
      sOut = -c;
      cOut = s;
      break;
    default:
      break;
  }
  *sine = static_cast<float>(sOut);
  *cosine = static_cast<float>(cOut);
}

float GameSin(float radians) {
  float s = 0.0f;
  float c = 0.0f;
  GameSinCos(radians, &s, &c);
  return s;
}

float GameCos(float radians) {
  float s = 0.0f;
  float c = 0.0f;
  GameSinCos(radians, &s, &c);
  return c;
}

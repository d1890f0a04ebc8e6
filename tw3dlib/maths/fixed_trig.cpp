// The fixed sine, cosine, arc tangent and arc sine: polynomial and series
// kernels in double precision with a fixed order of operations.
#include "tw3dlib/maths/fixed_trig.h"

#include <cmath>
#include <cstdint>
#include <limits>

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



constexpr double kPi = 3.14159265358979323846;
constexpr double kTanPiOver8 = 0.41421356237309504880;

// atan of a in [0, 1]: one reduction by pi/4 when a exceeds tan(pi/8), then
// the series, whose terms fall by at least 0.1716 each.
double AtanUnit(double a) {
  double base = 0.0;
  if (a > kTanPiOver8) {
    base = kPi / 4.0;
    a = (a - 1.0) / (a + 1.0);
  }
  const double a2 = a * a;
  double sum = 0.0;
  for (int k = 45; k >= 1; k -= 2) sum = sum * a2 + ((k / 2) % 2 == 0 ? 1.0 : -1.0) / k;
  return base + a * sum;
}

double Atan2(double y, double x) {
  if (y == 0.0 && x == 0.0) return 0.0;
  const double ax = x < 0.0 ? -x : x;
  const double ay = y < 0.0 ? -y : y;
  double r = ay <= ax ? AtanUnit(ay / ax) : kPi / 2.0 - AtanUnit(ax / ay);
  if (x < 0.0) r = kPi - r;
  if (y < 0.0) r = -r;
  return r;
}

}  // namespace


void TWFixedSinCos(float radians, float* sine, float* cosine) {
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

float TWFixedSin(float radians) {
  float s = 0.0f;
  float c = 0.0f;
  TWFixedSinCos(radians, &s, &c);
  return s;
}

float TWFixedCos(float radians) {
  float s = 0.0f;
  float c = 0.0f;
  TWFixedSinCos(radians, &s, &c);
  return c;
}


float TWFixedAtan2(float y, float x) {
  if (!std::isfinite(y) || !std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(Atan2(y, x));
}

float TWFixedAsin(float x) {
  if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
  double v = x;
  if (v > 1.0) v = 1.0;
  if (v < -1.0) v = -1.0;
  return static_cast<float>(Atan2(v, std::sqrt(1.0 - v * v)));
}

#include "game/core/kernel/gamearc.h"

#include <cmath>
#include <limits>

namespace {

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

float GameAtan2(float y, float x) {
  if (!std::isfinite(y) || !std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(Atan2(y, x));
}

float GameAsin(float x) {
  if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
  double v = x;
  if (v > 1.0) v = 1.0;
  if (v < -1.0) v = -1.0;
  return static_cast<float>(Atan2(v, std::sqrt(1.0 - v * v)));
}

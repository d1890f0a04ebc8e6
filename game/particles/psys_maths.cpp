/*
 * Computes sine, cosine, arc tangent, exponential, logarithm and power for floats from its own
 * series in double precision. The public functions widen their arguments, handle special inputs,
 * and round to float only at the end. The helpers shrink the argument to a small range, sum a
 * short series there and then undo the reduction. Nothing is stored between calls.
 */
#include "game/particles/psys_maths.h"

#include <cmath>
#include <limits>

namespace {

// pi/2 in three parts whose products with a moderate integer are exact.
constexpr double kHalfPiHi = 1.5707963267341256e+00;
constexpr double kHalfPiMid = 6.0771005065061922e-11;
constexpr double kHalfPiLo = 2.0222662487959506e-21;
constexpr double kTwoOverPi = 6.3661977236758138e-01;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kQuarterPi = 0.78539816339744831;
constexpr double kPi = 3.1415926535897931;
constexpr double kLn2 = 0.69314718055994531;

// sin(r) and cos(r) for |r| <= pi/4 by their Taylor series (error below 1e-16).
double SinPoly(double r) {
  const double r2 = r * r;
  double p = -1.0 / 1307674368000.0;  // -1/15!
  p = p * r2 + 1.0 / 6227020800.0;    // 1/13!
  p = p * r2 - 1.0 / 39916800.0;      // -1/11!
  p = p * r2 + 1.0 / 362880.0;        // 1/9!
  p = p * r2 - 1.0 / 5040.0;          // -1/7!
  p = p * r2 + 1.0 / 120.0;           // 1/5!
  p = p * r2 - 1.0 / 6.0;             // -1/3!
  return r + r * r2 * p;
}

double CosPoly(double r) {
  const double r2 = r * r;
  double p = 1.0 / 20922789888000.0;  // 1/16!
  p = p * r2 - 1.0 / 87178291200.0;   // -1/14!
  p = p * r2 + 1.0 / 479001600.0;     // 1/12!
  p = p * r2 - 1.0 / 3628800.0;       // -1/10!
  p = p * r2 + 1.0 / 40320.0;         // 1/8!
  p = p * r2 - 1.0 / 720.0;           // -1/6!
  p = p * r2 + 1.0 / 24.0;            // 1/4!
  p = p * r2 - 0.5;
  return 1.0 + r2 * p;
}

// For x = 3, k is 2 and r is about -0.1416, so quadrant 2 gives sin = -sin(r), about 0.1411.
void SinCosDouble(double x, double* s, double* c) {
  if (!std::isfinite(x)) {
    *s = *c = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  // x = k pi/2 + r with |r| about pi/4 at most.
  const double k = std::floor(x * kTwoOverPi + 0.5);
  // The parts must be subtracted one at a time, largest first; merging them would lose the low
  // digits of r when x is near a multiple of pi/2.
  const double r = ((x - k * kHalfPiHi) - k * kHalfPiMid) - k * kHalfPiLo;
  // floor keeps the quadrant in 0 to 3 for negative k as well: k = -1 gives 3.
  const double q = k - 4.0 * std::floor(k * 0.25);
  const double sr = SinPoly(r), cr = CosPoly(r);
  if (q == 0.0) {
    *s = sr, *c = cr;
  } else if (q == 1.0) {
    *s = cr, *c = -sr;
  } else if (q == 2.0) {
    *s = -sr, *c = -cr;
  } else {
    *s = -cr, *c = sr;
  }
}

// atan(t) for |t| <= tan(pi/8): sum of (-1)^n t^(2n+1) / (2n + 1), 15 terms
// (error below 1e-14).
double AtanSmall(double t) {
  const double t2 = t * t;
  constexpr int kTerms = 15;
  double p = ((kTerms - 1) % 2 == 0 ? 1.0 : -1.0) / (2.0 * (kTerms - 1) + 1.0);
  for (int n = kTerms - 2; n >= 0; --n) p = (n % 2 == 0 ? 1.0 : -1.0) / (2.0 * n + 1.0) + t2 * p;
  return t * p;
}

// atan(t) for t >= 0.
double AtanPositive(double t) {
  constexpr double kTanEighth = 0.41421356237309503;
  constexpr double kTanThreeEighths = 2.4142135623730950;
  // An infinite t also comes through here: 1/t is 0 and the result is pi/2.
  if (t > kTanThreeEighths) return kHalfPi - AtanSmall(1.0 / t);
  // Uses atan(t) = pi/4 + atan((t - 1) / (t + 1)), which brings t = 1 to exactly 0.
  if (t > kTanEighth) return kQuarterPi + AtanSmall((t - 1.0) / (t + 1.0));
  return AtanSmall(t);
}

double ExpDouble(double x) {
  if (std::isnan(x)) return x;
  // These bounds also keep k small enough for the int cast below. Results this large are far
  // beyond the float range anyway.
  if (x > 709.0) return std::numeric_limits<double>::infinity();
  if (x < -745.0) return 0.0;
  const double k = std::floor(x / kLn2 + 0.5);
  // ln2 is split in two so the subtraction keeps its low digits. For x = 1, k is 1 and r about
  // 0.3069; e^r is about 1.3591, and doubling it gives 2.7183.
  const double r = (x - k * 0.69314718036912382) - k * 1.9082149292705877e-10;
  // e^r for |r| <= ln2/2 by its series to r^14 / 14!.
  double p = 1.0 / 87178291200.0;
  for (int n = 13; n >= 1; --n) {
    double f = 1.0;
    for (int i = 2; i <= n; ++i) f *= i;
    p = 1.0 / f + r * p;
  }
  const double e = 1.0 + r * p;
  return std::ldexp(e, static_cast<int>(k));
}

double LogDouble(double x) {
  if (std::isnan(x) || x < 0.0) return std::numeric_limits<double>::quiet_NaN();
  if (x == 0.0) return -std::numeric_limits<double>::infinity();
  if (std::isinf(x)) return x;
  int e = 0;
  double m = std::frexp(x, &e);  // m in [0.5, 1)
  // Moves m into about 0.707 to 1.414, centred on 1, where s is small. For x = 8, m = 0.5 and e =
  // 4 become 1 and 3, giving 3 ln2.
  if (m < 0.70710678118654752) {
    m *= 2.0;
    --e;
  }
  // log m = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.172.
  const double s = (m - 1.0) / (m + 1.0);
  const double s2 = s * s;
  double p = 1.0 / 23.0;
  for (int n = 10; n >= 0; --n) p = 1.0 / (2.0 * n + 1.0) + s2 * p;
  return 2.0 * s * p + e * kLn2;
}

}  // namespace

float PSysSin(float x) {
  double s = 0, c = 0;
  SinCosDouble(x, &s, &c);
  return static_cast<float>(s);
}

float PSysCos(float x) {
  double s = 0, c = 0;
  SinCosDouble(x, &s, &c);
  return static_cast<float>(c);
}

void PSysSinCos(float x, float* s, float* c) {
  double sd = 0, cd = 0;
  SinCosDouble(x, &sd, &cd);
  *s = static_cast<float>(sd);
  *c = static_cast<float>(cd);
}

float PSysAtan2(float y, float x) {
  if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<float>::quiet_NaN();
  const double ay = std::fabs(static_cast<double>(y)), ax = std::fabs(static_cast<double>(x));
  // Both zero gives 0 whatever their signs, and avoids dividing 0 by 0.
  if (ax == 0.0 && ay == 0.0) return 0.0f;
  double a = 0.0;
  // Infinity over infinity would be NaN, so the diagonal is set directly.
  if (std::isinf(ax) && std::isinf(ay)) {
    a = kQuarterPi;
  } else if (ay <= ax) {
    // The smaller magnitude is divided by the larger, which keeps the ratio in 0 to 1.
    a = AtanPositive(ay / ax);
  } else {
    a = kHalfPi - AtanPositive(ax / ay);
  }
  // Restores the quadrant from the signs: y = -1, x = -1 goes from pi/4 to 3pi/4 and then to
  // -3pi/4.
  if (x < 0.0f) a = kPi - a;
  if (y < 0.0f) a = -a;
  return static_cast<float>(a);
}

float PSysExp(float x) { return static_cast<float>(ExpDouble(x)); }

float PSysLog(float x) { return static_cast<float>(LogDouble(x)); }

float PSysPow(float x, float y) {
  // Tested first, so a zero exponent gives 1 even for a zero or NaN base.
  if (y == 0.0f) return 1.0f;
  if (x == 0.0f) return y > 0.0f ? 0.0f : std::numeric_limits<float>::infinity();
  // The logarithm has no value here, so a negative base gives NaN even with a whole exponent such
  // as 2.
  if (x < 0.0f) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(ExpDouble(static_cast<double>(y) * LogDouble(x)));
}

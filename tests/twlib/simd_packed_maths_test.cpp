// The approximate packed maths against the C library.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cfloat>
#include <cmath>
#include <functional>

#include "twlib/simd/packed_maths.h"

namespace {

// Checks approximate float routines in three ways: sweeps that bound the largest error against the
// double-precision C library, exact checks where inputs are clamped or floored, and a comparison
// of four-lane results with the one-float forms. The sweeps go through MaxError; the packed
// results are read back one lane at a time through an aligned store. Lane comparisons use exact
// equality, so the packed and one-float forms must compute the same bits.
float Lane(__m128 v, int i) {
  alignas(16) float f[4];
  _mm_store_ps(f, v);
  return f[i];
}

// Largest absolute error of f against reference over n steps of [lo, hi].
double MaxError(const std::function<float(float)>& f, double (*reference)(double), double lo,
                double hi, int n = 4000) {
  double worst = 0.0;
  for (int i = 0; i <= n; ++i) {
    // Both ends of the range are sampled, n + 1 points in all. The reference gets the same rounded
    // float as f, so rounding the sample point does not count as an error of f.
    const float x = static_cast<float>(lo + (hi - lo) * i / n);
    worst = std::fmax(worst, std::fabs(double{f(x)} - reference(x)));
  }
  return worst;
}

TEST(PackedMaths, SineAndCosineAreCloseOverSeveralTurns) {
  // The range covers a little over six turns, so the reduction of the angle is tested too.
  // MaxError's pointer parameter selects the double overload of std::sin.
  EXPECT_LT(MaxError(TWSinSS2, std::sin, -20.0, 20.0), 2e-4);
  EXPECT_LT(MaxError(TWCosSS2, std::cos, -20.0, 20.0), 2e-4);
  EXPECT_LT(MaxError([](float x) { float s, c; TWSinCosSS2(x, &s, &c); return s; }, std::sin,
                     -20.0, 20.0), 2e-4);
  EXPECT_LT(MaxError([](float x) { float s, c; TWSinCosSS2(x, &s, &c); return c; }, std::cos,
                     -20.0, 20.0), 2e-4);
}

TEST(PackedMaths, SineEdgeValues) {
  EXPECT_NEAR(TWSinSS(1.5707964f), 1.0f, 2e-4);
  EXPECT_NEAR(TWSinSS(-1.5707964f), -1.0f, 2e-4);
  EXPECT_NEAR(TWSinSS(3.1415927f), 0.0f, 2e-4);
  EXPECT_EQ(TWSinSS(0.0f), 0.0f);
  float s = 1.0f, c = 0.0f;
  TWSinCosSS2(0.0f, &s, &c);
  EXPECT_EQ(s, 0.0f);
  EXPECT_NEAR(c, 1.0f, 2e-4);
}

TEST(PackedMaths, OtherRoutinesAreClose) {
  EXPECT_LT(MaxError(TWTanSS, std::tan, -1.4, 1.4), 1e-5 * 6.0);  // tan(1.4) is about 5.8
  EXPECT_LT(MaxError(TWAtanSS, std::atan, -50.0, 50.0), 2e-5);
  // Dividing by exp(10), about 22026, measures the error against the largest value in the range;
  // an absolute error of about 0.22 would just pass.
  EXPECT_LT(MaxError(TWExpSS, std::exp, -10.0, 10.0) / std::exp(10.0), 1e-5);
  EXPECT_LT(MaxError(TWExp2SS, std::exp2, -20.0, 0.0), 1e-6);
  EXPECT_LT(MaxError(TWLogSS, std::log, 1e-3, 1e3), 1e-5);
  EXPECT_LT(MaxError(TWLog2SS, std::log2, 1e-3, 1e3), 2e-5);
  for (float y : {-2.0f, -0.5f, 0.0f, 0.5f, 2.0f}) {
    for (float x : {-3.0f, -1.0f, -0.25f, 0.25f, 1.0f, 3.0f}) {
      EXPECT_NEAR(TWAtan2SS(y, x), std::atan2(y, x), 3e-5) << y << " " << x;
      // This form takes the reciprocal of x, which is why no x in the list is zero.
      EXPECT_NEAR(TWAtan2RecipSS(y, 1.0f / x), std::atan2(y, x), 3e-5) << y << " " << x;
    }
  }
  EXPECT_NEAR(TWPowSS(2.0f, 10.0f), 1024.0f, 1024.0f * 1e-5f);
  EXPECT_NEAR(TWPowSS(9.0f, 0.5f), 3.0f, 3.0f * 1e-5f);
}

TEST(PackedMaths, ClampsAndFloors) {
  EXPECT_EQ(TWExpSS(100.0f), TWExpSS(88.3763f));
  EXPECT_TRUE(std::isfinite(TWExpSS(88.3763f)));
  // As a float the argument may be off by up to 3.8e-6, which shifts the result by the same
  // relative amount and stays inside the tolerance.
  EXPECT_NEAR(TWExpSS(88.3763f) / std::exp(88.3763), 1.0, 1e-5);
  EXPECT_GE(TWExpSS(-100.0f), 0.0f);  // tiny, never negative or infinite
  EXPECT_LT(TWExpSS(-100.0f), 1e-37f);
  EXPECT_EQ(TWExp2SS(-200.0f), TWExp2SS(-127.5f));
  EXPECT_EQ(TWExp2SS(200.0f), TWExp2SS(127.5f));
  // 2^127.5 is about 2.4e38, still below the largest float, so the upper clamp keeps the result
  // finite.
  EXPECT_TRUE(std::isfinite(TWExp2SS(127.5f)));
  const float floorLog = TWLogSS(FLT_MIN);
  EXPECT_NEAR(floorLog, std::log(FLT_MIN), 1e-4);
  // Zero and negative input are raised to FLT_MIN, giving about -87.3 instead of minus infinity or
  // NaN.
  EXPECT_EQ(TWLogSS(0.0f), floorLog);
  EXPECT_EQ(TWLogSS(-5.0f), floorLog);
  EXPECT_EQ(TWPowSS(0.0f, 2.0f), 0.0f);
  // A base at or below zero gives exactly 0, so -2 squared is 0 here and not 4.
  EXPECT_EQ(TWPowSS(-2.0f, 2.0f), 0.0f);
}

TEST(PackedMaths, PackedFormsMatchTheOneFloatFormsLaneByLane) {
  const __m128 x = _mm_setr_ps(-7.5f, -0.3f, 0.8f, 12.25f);
  const __m128 y = _mm_setr_ps(2.0f, -1.0f, 0.5f, 3.0f);
  const float xs[4] = {-7.5f, -0.3f, 0.8f, 12.25f};
  const float ys[4] = {2.0f, -1.0f, 0.5f, 3.0f};
  __m128 s, c, s2, c2;
  TWSinCosPS(x, &s, &c);
  TWSinCosPS2(x, &s2, &c2);
  // Lanes 0 and 2 hold bases that must give zero, which shows that the special case is applied per
  // lane and leaves lanes 1 and 3 alone.
  const __m128 pw = TWPowPS(_mm_setr_ps(0.0f, 2.0f, -1.0f, 5.0f), y);
  const float pws[4] = {0.0f, 2.0f, -1.0f, 5.0f};
  for (int i = 0; i < 4; ++i) {
    float ss, cc;
    TWSinCosSS(xs[i], &ss, &cc);
    EXPECT_EQ(Lane(s, i), ss);
    EXPECT_EQ(Lane(c, i), cc);
    EXPECT_EQ(Lane(s2, i), ss);
    EXPECT_EQ(Lane(c2, i), cc);
    EXPECT_EQ(Lane(TWSinPS(x), i), TWSinSS(xs[i]));
    EXPECT_EQ(Lane(TWCosPS2(x), i), TWCosSS2(xs[i]));
    EXPECT_EQ(Lane(TWTanPS(x), i), TWTanSS(xs[i]));
    EXPECT_EQ(Lane(TWAtanPS(x), i), TWAtanSS2(xs[i]));
    EXPECT_EQ(Lane(TWAtan2PS(y, x), i), TWAtan2SS(ys[i], xs[i]));
    EXPECT_EQ(Lane(TWExpPS(y), i), TWExpSS(ys[i]));
    EXPECT_EQ(Lane(TWExp2PS2(x), i), TWExp2SS2(xs[i]));
    EXPECT_EQ(Lane(TWLogPS(x), i), TWLogSS(xs[i]));
    EXPECT_EQ(Lane(TWLog2PS2(x), i), TWLog2SS2(xs[i]));
    EXPECT_EQ(Lane(pw, i), TWPowSS2(pws[i], ys[i]));
  }
  EXPECT_EQ(Lane(pw, 0), 0.0f);
  EXPECT_EQ(Lane(pw, 2), 0.0f);
}

}  // namespace

// SmoothFloat: eases, jumps, the snap of short eases, retargeting, the saved
// form; CubicSpline knots and the 3 x 3 routines.
#include "game/core/kernel/smoothfloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/core/kernel/cubicspline.h"
#include "tests/support/game_heap.h"

namespace {

TEST(SmoothFloat, ResetHoldsTheValueWithRateZero) {
  SmoothFloat s;
  // Starts an ease with a non-zero target rate and lets it run, so that Reset has real state to
  // wipe.
  s.SetTarget(5.0f, 2.0f, 1.0f);
  s.Update(0.3f);
  s.Reset(7.0f);
  EXPECT_EQ(s.value, 7.0f);
  EXPECT_EQ(s.target, 7.0f);
  EXPECT_EQ(s.startValue, 7.0f);
  for (float f : {s.targetRate, s.rate, s.elapsed, s.duration, s.startRate, s.a, s.b, s.c}) EXPECT_EQ(f, 0.0f);
  // With a duration of zero there is no ease to advance, so time passing leaves the value alone.
  s.Update(0.5f);
  EXPECT_EQ(s.value, 7.0f);
  EXPECT_EQ(s.rate, 0.0f);
}

// Durations around the 0.001 s threshold, and the snap of a short ease.
struct DurationCase {
  float duration;
  // True when SetTarget is expected to land on the target at once instead of starting an ease.
  bool jumps;
};

TEST(SmoothFloat, DurationTable) {
  // The threshold itself still eases; only durations below it jump, zero and negative ones
  // included.
  const DurationCase cases[] = {{0.001f, false}, {0.000999f, true}, {0.0f, true}, {-1.0f, true}, {0.5f, false}};
  for (const DurationCase& c : cases) {
    SmoothFloat s;
    s.Reset(0.0f);
    s.SetTarget(10.0f, 3.0f, c.duration);
    if (c.jumps) {
      EXPECT_EQ(s.value, 10.0f) << c.duration;
      EXPECT_EQ(s.rate, 0.0f) << c.duration;
      // A jump also drops the requested rate of 3, so the value comes to rest.
      EXPECT_EQ(s.targetRate, 0.0f) << c.duration;
      EXPECT_EQ(s.duration, 0.0f) << c.duration;
    } else {
      EXPECT_EQ(s.value, 0.0f) << c.duration;
      EXPECT_EQ(s.duration, c.duration) << c.duration;
      EXPECT_EQ(s.targetRate, 3.0f) << c.duration;
    }
  }
}

TEST(SmoothFloat, EaseArrivesWithTargetRateAndNoJump) {
  SmoothFloat s;
  s.Reset(0.0f);
  s.SetTarget(10.0f, 0.0f, 1.0f);
  float last = 0.0f;
  // 49 steps of 0.02 s reach 0.98 s, just short of the end, so each value here comes from the
  // curve and not from the final assignment.
  for (int i = 0; i < 49; ++i) {
    s.Update(0.02f);
    EXPECT_GE(s.value, last - 1e-4f);
    // The rate is 120 t (1 - t)^2, which peaks near 17.8 at a third of the way, or about 0.36 per
    // step. The limit of 0.5 leaves room for that but not for a jump.
    EXPECT_LT(s.value - last, 0.5f);  // no jump
    last = s.value;
  }
  // From rest to rest over 1 s the quartic is 120 t^2/2 - 480 t^3/6 + 720 t^4/24
  // (no acceleration left at the end): 6.875 half-way.
  SmoothFloat h;
  h.Reset(0.0f);
  h.SetTarget(10.0f, 0.0f, 1.0f);
  EXPECT_NEAR(h.a, 120.0f, 0.01f);
  EXPECT_NEAR(h.b, -480.0f, 0.05f);
  EXPECT_NEAR(h.c, 720.0f, 0.05f);
  // 60 * 0.25 - 80 * 0.125 + 30 * 0.0625 = 15 - 10 + 1.875 = 6.875.
  h.Update(0.5f);
  EXPECT_NEAR(h.value, 6.875f, 1e-3f);
  // Past the end: exactly the target and the target rate, elapsed held.
  s.Update(0.5f);
  EXPECT_EQ(s.value, 10.0f);
  EXPECT_EQ(s.rate, 0.0f);
  EXPECT_EQ(s.elapsed, 1.0f);
  s.Update(0.5f);
  EXPECT_EQ(s.elapsed, 1.0f);
  EXPECT_EQ(s.value, 10.0f);
}

TEST(SmoothFloat, TargetRateIsReachedButTheValueStays) {
  SmoothFloat s;
  s.Reset(0.0f);
  s.SetTarget(4.0f, 2.0f, 1.0f);
  s.Update(0.999f);
  EXPECT_NEAR(s.rate, 2.0f, 0.02f);
  EXPECT_NEAR(s.value, 4.0f, 0.01f);
  s.Update(0.1f);
  EXPECT_EQ(s.value, 4.0f);
  EXPECT_EQ(s.rate, 2.0f);
  // The rate stays at 2 after arrival, but Update does not add it to the value: the value is
  // pinned to the target.
  s.Update(1.0f);
  EXPECT_EQ(s.value, 4.0f);
}

TEST(SmoothFloat, SameTargetAtRestKeepsCoefficientsZeroAndRunsFullDuration) {
  SmoothFloat s;
  s.Reset(3.0f);
  // Nothing has to move, yet no shortcut is taken: the duration is stored and elapsed counts on,
  // so code watching those fields sees a normal ease.
  s.SetTarget(3.0f, 0.0f, 2.5f);
  EXPECT_EQ(s.a, 0.0f);
  EXPECT_EQ(s.b, 0.0f);
  EXPECT_EQ(s.c, 0.0f);
  s.Update(1.0f);
  EXPECT_EQ(s.value, 3.0f);
  EXPECT_EQ(s.elapsed, 1.0f);
  EXPECT_EQ(s.duration, 2.5f);
}

TEST(SmoothFloat, ShortEaseStopsShortThenSnaps) {
  SmoothFloat s;
  s.Reset(0.0f);
  s.SetTarget(10.0f, 0.0f, 0.02f);
  s.Update(0.0199f);
  // The determinant floor scales the coefficients down: far from the target.
  EXPECT_LT(s.value, 1.0f);
  // 0.0199 + 0.0002 passes 0.02, so the value is set to the target outright, covering most of the
  // distance in one step.
  s.Update(0.0002f);
  EXPECT_EQ(s.value, 10.0f);
}

TEST(SmoothFloat, RetargetMidEaseContinuesValueAndRate) {
  SmoothFloat s;
  s.Reset(0.0f);
  s.SetTarget(10.0f, 0.0f, 1.0f);
  s.Update(0.4f);
  const float v = s.value;
  const float r = s.rate;
  // A zero rate would make the continuity checks below pass trivially. At 0.4 s the curve gives a
  // value near 5.25 and a rate near 17.3.
  ASSERT_GT(r, 0.0f);
  s.SetTarget(-5.0f, 0.0f, 1.0f);
  EXPECT_EQ(s.value, v);
  EXPECT_EQ(s.rate, r);
  EXPECT_EQ(s.startValue, v);
  EXPECT_EQ(s.startRate, r);
  // A step of zero evaluates the new curve at its start, which must give back the old value and
  // rate exactly.
  s.Update(0.0f);
  EXPECT_EQ(s.value, v);
  EXPECT_EQ(s.rate, r);
  // The new target lies below, but the value first keeps rising by about 0.0017, because the old
  // rate carries over.
  s.Update(0.0001f);
  EXPECT_NEAR(s.value, v + r * 0.0001f, 1e-3f);
}

TEST(SmoothFloat, SavedFormRoundTripsAnEaseInProgress) {
  SmoothFloat s;
  s.Reset(1.0f);
  s.SetTarget(9.0f, 1.0f, 2.0f);
  s.Update(0.7f);
  uint8_t bytes[SmoothFloat::kSavedSize];
  s.Save(bytes);
  EXPECT_EQ(bytes[16] | bytes[17] | bytes[18] | bytes[19], 0);  // reserved word
  float word1;
  std::memcpy(&word1, bytes + 4, 4);
  EXPECT_EQ(word1, 9.0f);
  SmoothFloat t;
  // Loads into an object that was never Reset, so everything the ease needs must come from the
  // bytes.
  t.Load(bytes);
  s.Update(0.5f);
  // Both stand at 1.2 s of 2 s, still mid-ease, so equal results depend on the restored curve and
  // elapsed time, not on the target alone.
  t.Update(0.5f);
  EXPECT_EQ(s.value, t.value);
  EXPECT_EQ(s.rate, t.rate);
}

class CubicSplineTest : public testsupport::GameHeapTest {};

TEST_F(CubicSplineTest, ShakeCurveKnots) {
  const float pairs[] = {0.0f, 0.0f, 0.2f, 1.0f, 0.8f, 1.0f, 1.0f, 0.0f};
  CubicSpline s;
  // The array holds x, y pairs and the count is in knots: eight floats make four.
  s.SetKnots(pairs, 4);
  ASSERT_EQ(s.Count(), 4);
  s.Prepare(0.0f, 0.0f);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(s.Evaluate(pairs[2 * i]), pairs[2 * i + 1], 1e-5f) << i;
  // The knots at 0.2 and 0.8 are both 1, but the steep climb carries on past the first: with flat
  // ends the curve reaches about 1.96 half-way.
  EXPECT_GT(s.Evaluate(0.5f), 1.0f);  // overshoot between the two plateaus
  // An end slope this large selects the natural end condition, with a second derivative of zero at
  // that end.
  s.Prepare(1e30f, 1e30f);
  EXPECT_EQ(s.Knots()[0].y2, 0.0f);
  EXPECT_EQ(s.Knots()[3].y2, 0.0f);
  s.Clear();
  EXPECT_EQ(s.Count(), 0);
  s.Clear();
  EXPECT_EQ(s.Count(), 0);
  // Without knots, Evaluate hands back its argument.
  EXPECT_EQ(s.Evaluate(0.3f), 0.3f);
}

TEST_F(CubicSplineTest, LinearKnotsStayLinear) {
  const float pairs[] = {0.0f, 0.0f, 1.0f, 2.0f, 3.0f, 6.0f};
  CubicSpline s;
  s.SetKnots(pairs, 3);
  // The knots are unevenly spaced but both segments have slope 2. End slopes of 2 agree with that,
  // so no curvature arises and x = 2, between two knots, gives 4.
  s.Prepare(2.0f, 2.0f);
  EXPECT_NEAR(s.Evaluate(2.0f), 4.0f, 1e-5f);
}

TEST(Matrix3, CopyAndMultiply) {
  const float a0[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Multiplying by this on the right swaps the first two columns and doubles the third, so 1 2 3
  // becomes 2 1 6. The other order would swap rows instead and start with 4 5 6.
  const float b[9] = {0, 1, 0, 1, 0, 0, 0, 0, 2};
  float a[9];
  Matrix3Copy(a, a0);
  // The result overwrites its own input, so the old entries of a row must be kept until the whole
  // row is done.
  Matrix3MultiplyInPlace(a, b);
  const float want[9] = {2, 1, 6, 5, 4, 12, 8, 7, 18};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(a[i], want[i]) << i;
}

}  // namespace

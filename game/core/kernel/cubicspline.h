// CubicSpline: a natural or clamped cubic spline through (x, y) knots, and
// two 3 x 3 matrix routines. The hand's shake and spring curves, spells,
// particle effects and object display use them.
// Contract: main (game) thread (the knots live in the game heap; only code
// that runs alike on every machine may make them). GAME STATE-safe: IEEE
// arithmetic only. The spline owns its knot array.
#pragma once

#include <cstdint>

struct CubicSplineKnot {
  float x;
  float y;
  float y2;  // second derivative at x
};

class CubicSpline {
 public:
  CubicSpline() = default;
  CubicSpline(const CubicSpline&) = delete;
  CubicSpline& operator=(const CubicSpline&) = delete;
  ~CubicSpline() { Clear(); }

  // Slopes above this mean a natural end (second derivative 0).
  static constexpr float kNaturalSlope = 9.9e29f;

  // Frees any previous array, then copies `count` (x, y) pairs in; the count
  // becomes 0 when the game heap refuses the array.
  void SetKnots(const float* pairs, int32_t count);
  // The second derivatives of the current knots.
  void Prepare(float startSlope, float endSlope);
  // The same for a caller's knot array.
  static void Prepare(CubicSplineKnot* knots, int32_t count, float startSlope, float endSlope);
  // y at x (extrapolated by the end intervals outside the knots; a
  // zero-width interval gives x back).
  float Evaluate(float x) const;
  void Clear();

  const CubicSplineKnot* Knots() const { return knots_; }
  int32_t Count() const { return count_; }

 private:
  CubicSplineKnot* knots_ = nullptr;
  int32_t count_ = 0;
};

// destination = source (nine floats).
void Matrix3Copy(float destination[9], const float source[9]);
// a = a x b, both stored by rows.
void Matrix3MultiplyInPlace(float a[9], const float b[9]);

/*
 * Fits a smooth curve through knots and evaluates it. SetKnots stores the points with zero second
 * derivatives, Prepare then solves for the real ones, and Evaluate blends the two knots around x;
 * without Prepare the result is straight lines. Knots must be in ascending x, as the bisection
 * relies on it.
 */
#include "game/core/kernel/cubicspline.h"

#include <new>
#include <vector>

#include "game/core/kernel/base.h"

void CubicSpline::SetKnots(const float* pairs, int32_t count) {
  Clear();
  if (count <= 0) return;
  // Called directly as a function, so no constructors run; Clear pairs it with operator delete[].
  void* block = Base::operator new[](sizeof(CubicSplineKnot) * static_cast<std::size_t>(count), __FILE__, __LINE__);
  if (!block) return;
  knots_ = static_cast<CubicSplineKnot*>(block);
  count_ = count;
  for (int32_t i = 0; i < count; ++i) knots_[i] = CubicSplineKnot{pairs[2 * i], pairs[2 * i + 1], 0.0f};
}

void CubicSpline::Clear() {
  if (knots_) Base::operator delete[](knots_, sizeof(CubicSplineKnot) * static_cast<std::size_t>(count_));
  knots_ = nullptr;
  count_ = 0;
}

void CubicSpline::Prepare(float startSlope, float endSlope) { Prepare(knots_, count_, startSlope, endSlope); }

// Solves a tridiagonal system in two sweeps. Going forward, y2 temporarily holds the elimination
// factor and u the reduced right-hand side; the last loop substitutes back. Natural knots (0,0),
// (1,1), (2,0) give y2 = -0.25 and u = -3 in the middle, hence a final y2 of -3 there.
void CubicSpline::Prepare(CubicSplineKnot* k, int32_t n, float s0, float sn) {
  if (!k || n < 2) return;
  std::vector<float> u(static_cast<std::size_t>(n - 1));
  if (s0 > kNaturalSlope) {
    k[0].y2 = 0.0f;
    u[0] = 0.0f;
  } else {
    k[0].y2 = -0.5f;
    const float h = k[1].x - k[0].x;
    u[0] = (3.0f / h) * ((k[1].y - k[0].y) / h - s0);
  }
  for (int32_t i = 1; i <= n - 2; ++i) {
    const float sig = (k[i].x - k[i - 1].x) / (k[i + 1].x - k[i - 1].x);
    const float p = sig * k[i - 1].y2 + 2.0f;
    k[i].y2 = (sig - 1.0f) / p;
    float ui = (k[i + 1].y - k[i].y) / (k[i + 1].x - k[i].x) - (k[i].y - k[i - 1].y) / (k[i].x - k[i - 1].x);
    u[i] = (6.0f * ui / (k[i + 1].x - k[i - 1].x) - sig * u[i - 1]) / p;
  }
  float qn = 0.0f;
  float un = 0.0f;
  if (!(sn > kNaturalSlope)) {
    qn = 0.5f;
    const float h = k[n - 1].x - k[n - 2].x;
    un = (3.0f / h) * (sn - (k[n - 1].y - k[n - 2].y) / h);
  }
  k[n - 1].y2 = (un - qn * u[n - 2]) / (qn * k[n - 2].y2 + 1.0f);
  for (int32_t j = n - 2; j >= 0; --j) k[j].y2 = k[j].y2 * k[j + 1].y2 + u[j];
}

float CubicSpline::Evaluate(float x) const {
  if (!knots_ || count_ < 2) return x;
  int32_t lo = 0;
  int32_t hi = count_ - 1;
  // For x = 1.5 among knots at 0, 1, 2, 3 this narrows to the pair 1 and 2.
  while (hi - lo > 1) {
    const int32_t mid = (hi + lo) >> 1;
    if (knots_[mid].x > x)
      hi = mid;
    else
      lo = mid;
  }
  const float h = knots_[hi].x - knots_[lo].x;
  if (h == 0.0f) return x;
  const float a = (knots_[hi].x - x) / h;
  const float b = (x - knots_[lo].x) / h;
  return a * knots_[lo].y + b * knots_[hi].y +
         ((a * a * a - a) * knots_[lo].y2 + (b * b * b - b) * knots_[hi].y2) * (h * h) / 6.0f;
}

void Matrix3Copy(float destination[9], const float source[9]) {
  for (int i = 0; i < 9; ++i) destination[i] = source[i];
}

void Matrix3MultiplyInPlace(float a[9], const float b[9]) {
  for (int r = 0; r < 3; ++r) {
    // The row is copied because its old values are needed while it is overwritten; b must not be a
    // itself.
    const float row[3] = {a[3 * r], a[3 * r + 1], a[3 * r + 2]};
    for (int col = 0; col < 3; ++col) a[3 * r + col] = row[0] * b[col] + row[1] * b[3 + col] + row[2] * b[6 + col];
  }
}

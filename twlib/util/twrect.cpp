/*
 * Tests, merges and converts rectangles whose edges are inclusive, so left 0 and right 9 span ten
 * units. Nothing sorts the edges: with left greater than right, Contains gives 0.
 */
#include "twlib/util/twrect.h"

#include <algorithm>

namespace {

// Edge arithmetic in 64 bits, brought back to 32 with wrap-around, so that
// rectangles at the limits of the range never overflow.
std::int32_t Wrap(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// The added 1 counts the inclusive last unit: 0 and 9 give 0 + 10 / 2 = 5, and 0 and 10 also give
// 5, since the division drops the half.
std::int32_t Middle(std::int32_t low, std::int32_t high) {
  return Wrap(std::int64_t{low} + (std::int64_t{high} - low + 1) / 2);
}

}  // namespace

int TWRect::Contains(const TWPoint& point) const {
  return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom ? 1 : 0;
}

void TWRect::GetCentre(TWPoint& out) const {
  out.x = Middle(left, right);
  out.y = Middle(top, bottom);
}

// A default rectangle is not empty but holds (0, 0), so a union started from one also covers the
// origin.
void TWRect::Union(const TWRect& other) {
  left = std::min(left, other.left);
  top = std::min(top, other.top);
  right = std::max(right, other.right);
  bottom = std::max(bottom, other.bottom);
}

void TWRect::ToExclusive(TWRect& out) const {
  out = {left, top, Wrap(std::int64_t{right} + 1), Wrap(std::int64_t{bottom} + 1)};
}

void TWRect::ToInclusive(TWRect& out) const {
  out = {left, top, Wrap(std::int64_t{right} - 1), Wrap(std::int64_t{bottom} - 1)};
}

int TWRectF::Contains(float x, float y) const {
  return x >= left && x <= right && y >= top && y <= bottom ? 1 : 0;
}

// Unlike the integer version this keeps the half: 0 and 10 give 5.5.
void TWRectF::GetCentre(float& x, float& y) const {
  x = left + (right - left + 1.0f) * 0.5f;
  y = top + (bottom - top + 1.0f) * 0.5f;
}

void TWRectF::Union(const TWRectF& other) {
  left = std::min(left, other.left);
  top = std::min(top, other.top);
  right = std::max(right, other.right);
  bottom = std::max(bottom, other.bottom);
}

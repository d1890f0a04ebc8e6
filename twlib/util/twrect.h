// Integer and float rectangles with their point type.
//
// Contract: plain values, any thread. A rectangle includes its right and
// bottom edges; ToExclusive / ToInclusive convert for calls that want the
// right and bottom one past the last pixel.
#pragma once

#include <cstdint>

struct TWPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct TWRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  // 1 when left <= x <= right and top <= y <= bottom, else 0.
  int Contains(const TWPoint& point) const;
  // x = left + (right - left + 1) / 2, likewise y.
  void GetCentre(TWPoint& out) const;
  // The smallest rectangle holding both.
  void Union(const TWRect& other);
  // right + 1 and bottom + 1 / right - 1 and bottom - 1.
  void ToExclusive(TWRect& out) const;
  void ToInclusive(TWRect& out) const;
};

struct TWRectF {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;

  int Contains(float x, float y) const;
  // x = left + (right - left + 1) x 0.5, likewise y.
  void GetCentre(float& x, float& y) const;
  void Union(const TWRectF& other);
};

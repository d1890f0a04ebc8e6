// A segment traced across the map, cell by cell. Cell units on x and z,
// height steps on y.
#include <cmath>
#include <cstdlib>

#include "tw3dlib/landscape/landscape.h"

namespace {

constexpr float kNone = 1e20f;
constexpr float kLow = 0.1f, kHigh = 511.9f;

int OutCode(const TW3DVector& p) {
  int code = 0;
  if (p.x < kLow) code |= 1;
  if (p.x > kHigh) code |= 2;
  if (p.z < kLow) code |= 4;
  if (p.z > kHigh) code |= 8;
  return code;
}

// Moves `p` (outside) along the segment from `other` onto the first border it
// is outside of, in the order x = 0.1, x = 511.9, z = 0.1, z = 511.9.
void ClipEnd(TW3DVector& p, const TW3DVector& other, int code) {
  const bool onX = (code & 3) != 0;
  const float border = (code & 1) ? kLow : (code & 2) ? kHigh : (code & 4) ? kLow : kHigh;
  const float t = onX ? (border - p.x) / (other.x - p.x) : (border - p.z) / (other.z - p.z);
  p.Set(p.x + (other.x - p.x) * t, p.y + (other.y - p.y) * t, p.z + (other.z - p.z) * t);
  if (onX)
    p.x = border;
  else
    p.z = border;
}

// The parameter at which the segment from p0 to p1 leaves the map along one axis.
float ExitRatio(float a0, float a1) {
  if (a0 > a1) return a0 / (a0 - a1);
  if (a0 < a1) return (512.0f - a0) / (a1 - a0);
  return kNone;
}

bool Test(int a, int b, const TW3DVector& s, const TW3DVector& e) {
  return TW3DLandscape::IntersectCell(a, b, s.x, s.z, s.y, e.x, e.z, e.y) != 0;
}

}  // namespace

namespace TW3DLandscape {

int TraceSegment(const TW3DVector& from, const TW3DVector& to, float* hitX, float* hitZ) {
  TW3DVector p0 = from, p1 = to;
  const float r = std::fmin(ExitRatio(p0.x, p1.x), ExitRatio(p0.z, p1.z));
  if (r != kNone) p1.Set(p1.x + r * (p1.x - p0.x), p1.y + r * (p1.y - p0.y), p1.z + r * (p1.z - p0.z));

  int c0 = OutCode(p0), c1 = OutCode(p1);
  while ((c0 | c1) != 0) {
    if ((c0 & c1) != 0) return 0;
    if (c0 != 0) {
      ClipEnd(p0, p1, c0);
      c0 = OutCode(p0);
    } else {
      ClipEnd(p1, p0, c1);
      c1 = OutCode(p1);
    }
  }

  auto found = [&]() {
    *hitX = HitX();
    *hitZ = HitZ();
    return 1;
  };
  const int ax = static_cast<int>(p0.x), az = static_cast<int>(p0.z);
  const int bx = static_cast<int>(p1.x), bz = static_cast<int>(p1.z);
  if (ax == bx) {  // one row: each of its cells against the whole segment
    const int step = bz >= az ? 1 : -1;
    for (int z = az;; z += step) {
      if (Test(ax, z, p0, p1)) return found();
      if (z == bz) return 0;
    }
  }
  if (az == bz) {
    const int step = bx >= ax ? 1 : -1;
    for (int x = ax;; x += step) {
      if (Test(x, az, p0, p1)) return found();
      if (x == bx) return 0;
    }
  }
  const float dx = p1.x - p0.x, dz = p1.z - p0.z, dy = p1.y - p0.y;
  const int sx = dx > 0.0f ? 1 : -1, sz = dz > 0.0f ? 1 : -1;
  float nextX = ((sx > 0 ? static_cast<float>(ax + 1) : static_cast<float>(ax)) - p0.x) / dx;
  float nextZ = ((sz > 0 ? static_cast<float>(az + 1) : static_cast<float>(az)) - p0.z) / dz;
  const float stepX = 1.0f / std::fabs(dx), stepZ = 1.0f / std::fabs(dz);
  int x = ax, z = az;
  TW3DVector start = p0;
  for (int left = std::abs(bx - ax) + std::abs(bz - az); left > 0 && (x != bx || z != bz); --left) {
    const float t = std::fmin(std::fmin(nextX, nextZ), 1.0f);
    const TW3DVector cross{p0.x + dx * t, p0.y + dy * t, p0.z + dz * t};
    if (Test(x, z, start, cross)) return found();
    start = cross;
    if (nextX < nextZ) {
      x += sx;
      nextX += stepX;
    } else {
      z += sz;
      nextZ += stepZ;
    }
  }
  // The end cell, from the last crossing to the end.
  if (Test(bx, bz, start, p1)) return found();
  return 0;
}

}  // namespace TW3DLandscape

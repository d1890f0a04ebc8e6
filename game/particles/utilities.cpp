/*
 * Builds smooth curves and noise from a few sample points. Each noise function splits its
 * coordinates with FloorInt into a lattice cell and a fraction, reads the lattice values around
 * that cell and blends them by the fraction, one axis after another. The cubic forms send four
 * neighbours per axis through CatmullRomSample, the linear ones mix two. LerpMapPosition stands
 * apart and uses no lattice.
 */
#include "game/particles/utilities.h"

#include <cmath>

#include "game/core/kernel/gdata.h"
#include "game/core/kernel/valuenoise.h"
#include "game/core/kernel/mapcoords.h"

// The n points form n - 3 spans, and the curve runs from p[1] to p[n - 2]; the outer points only
// shape the slopes. With n = 6 and t = 0.5, s is 1.5, so k = 1 and u = 0.5: halfway along the span
// from p[2] to p[3].
float CatmullRomSample(float t, int32_t n, const float* p) {
  if (n < 4 || p == nullptr) return 0.0f;
  // Written as a negated test so that a NaN also becomes 0.
  if (!(t > 0.0f)) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  const float s = t * static_cast<float>(n - 3);
  int32_t k = static_cast<int32_t>(s);
  // At t = 1 the cast gives k = n - 3 and p[k + 3] would lie past the end. Held at n - 4, u
  // becomes 1 and the result is p[n - 2].
  if (k > n - 4) k = n - 4;
  const float u = s - static_cast<float>(k);
  const float p0 = p[k], p1 = p[k + 1], p2 = p[k + 2], p3 = p[k + 3];
  return p1 + u * (0.5f * p2 - 0.5f * p0 +
                   u * ((p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3) + u * (1.5f * p1 - 1.5f * p2 + 0.5f * p3 - 0.5f * p0)));
}

namespace {

// Rounds down, not towards zero, so the fraction stays non-negative below zero: -0.25 gives cell
// -1 and fraction 0.75.
int32_t FloorInt(float c, float* fraction) {
  const float f = std::floor(c);
  *fraction = c - f;
  // Casting a NaN or a value outside the int32_t range is undefined, so such input falls back to
  // cell 0 with fraction 0.
  if (!(f > -2147483648.0f && f < 2147483648.0f)) {
    *fraction = 0.0f;
    return 0;
  }
  return static_cast<int32_t>(f);
}

}  // namespace

float ValueNoise1Linear(float x) {
  if (!ValueNoise::IsReady()) return 0.0f;
  float f = 0;
  const int32_t i = FloorInt(x, &f);
  const float a = ValueNoise1(i), b = ValueNoise1(i + 1);
  return a + (b - a) * f;
}

float ValueNoise1Cubic(float x) {
  if (!ValueNoise::IsReady()) return 0.0f;
  float f = 0;
  const int32_t i = FloorInt(x, &f);
  const float v[4] = {ValueNoise1(i - 1), ValueNoise1(i), ValueNoise1(i + 1), ValueNoise1(i + 2)};
  return CatmullRomSample(f, 4, v);
}

// Each row is blended along x first, then the four row results along y. The samples start one cell
// before the point, so the fraction falls in the span between the second and third sample.
float ValueNoise2Cubic(float x, float y) {
  if (!ValueNoise::IsReady()) return 0.0f;
  float fx = 0, fy = 0;
  const int32_t ix = FloorInt(x, &fx), iy = FloorInt(y, &fy);
  float rows[4];
  for (int j = 0; j < 4; ++j) {
    float v[4];
    for (int i = 0; i < 4; ++i) v[i] = ValueNoise2(ix - 1 + i, iy - 1 + j);
    rows[j] = CatmullRomSample(fx, 4, v);
  }
  return CatmullRomSample(fy, 4, rows);
}

float ValueNoise3Cubic(float x, float y, float z) {
  if (!ValueNoise::IsReady()) return 0.0f;
  float fx = 0, fy = 0, fz = 0;
  const int32_t ix = FloorInt(x, &fx), iy = FloorInt(y, &fy), iz = FloorInt(z, &fz);
  float planes[4];
  for (int k = 0; k < 4; ++k) {
    float rows[4];
    for (int j = 0; j < 4; ++j) {
      float v[4];
      for (int i = 0; i < 4; ++i) v[i] = ValueNoise3(ix - 1 + i, iy - 1 + j, iz - 1 + k);
      rows[j] = CatmullRomSample(fx, 4, v);
    }
    planes[k] = CatmullRomSample(fy, 4, rows);
  }
  return CatmullRomSample(fz, 4, planes);
}

float ValueNoise3Linear(float x, float y, float z) {
  if (!ValueNoise::IsReady()) return 0.0f;
  float fx = 0, fy = 0, fz = 0;
  const int32_t ix = FloorInt(x, &fx), iy = FloorInt(y, &fy), iz = FloorInt(z, &fz);
  float planes[2];
  for (int k = 0; k < 2; ++k) {
    float rows[2];
    for (int j = 0; j < 2; ++j) {
      const float a = ValueNoise3(ix, iy + j, iz + k), b = ValueNoise3(ix + 1, iy + j, iz + k);
      rows[j] = a + (b - a) * fx;
    }
    planes[k] = rows[0] + (rows[1] - rows[0]) * fy;
  }
  return planes[0] + (planes[1] - planes[0]) * fz;
}

void ValueNoisePair3Linear(const TW3DVector& p, float* a, float* b) {
  *a = ValueNoise3Linear(p.x, p.y, p.z);
  *b = ValueNoise3Linear(p.y, p.z, p.x);
}

// Steps in x and z are rounded to whole map units, halves away from zero: from 100 to 103 at t =
// 0.5 the step 1.5 becomes 2, giving 102. t is not clamped, so values outside 0..1 run past the
// ends.
MapCoords LerpMapPosition(const MapCoords& a, const MapCoords& b, float t) {
  MapCoords out;
  out.x = a.x + static_cast<int32_t>(std::lround(static_cast<float>(b.x - a.x) * t));
  out.z = a.z + static_cast<int32_t>(std::lround(static_cast<float>(b.z - a.z) * t));
  out.height = a.height + t * (b.height - a.height);
  return out;
}

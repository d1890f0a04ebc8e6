// The cell split chosen at load and the segment-against-cell test.
#include <algorithm>
#include <cmath>

#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_ground.h"
#include "tw3dlib/landscape/landscape_state.h"

namespace {

float gHitX = 0.0f, gHitZ = 0.0f;

struct Plane {
  float base;    // height at (a, b)
  float slopeX;  // per cell along x (rows)
  float slopeZ;  // per cell along z (columns)
};

// The segment against one triangle's plane; `inside` judges the local (u, w).
template <class Inside>
bool HitTriangle(const Plane& p, int a, int b, float x0, float z0, float y0, float x1, float z1, float y1,
                 bool* parallel, Inside inside) {
  const float dx = x1 - x0, dz = z1 - z0;
  const float d = (y1 - y0) - p.slopeX * dx - p.slopeZ * dz;
  if (std::fabs(d) < 0.0001f) {
    *parallel = true;
    return false;
  }
  const float fa = static_cast<float>(a), fb = static_cast<float>(b);
  const float s = (p.slopeZ * (z0 - fb) + p.slopeX * (x0 - fa) + p.base - y0) / d;
  const float u = x0 + dx * s - fa;
  const float w = z0 + dz * s - fb;
  if (u > 1.1f || w > 1.1f || u < -0.1f || w < -0.1f || !inside(u, w)) return false;
  const float hx = fa + u, hz = fb + w;
  // Only forward from the start.
  if (dx * (hx - x0) + dz * (hz - z0) < 0.0f) return false;
  gHitX = hx;
  gHitZ = hz;
  return true;
}

}  // namespace

namespace TW3DLandscape {

void ChooseCellSplit(TW3DLandscapeCorner* c00) {
  if (TW3DGround::SplitsCell(c00[0].height, c00[1].height, c00[17].height, c00[18].height))
    c00->flags |= TW3DCornerFlags::kSplit;
  else
    c00->flags &= static_cast<std::uint16_t>(~TW3DCornerFlags::kSplit);
}

int IntersectCell(int a, int b, float x0, float z0, float y0, float x1, float z1, float y1) {
  const TW3DLandscapeCorner* c = CellCorner(a, b);
  if (c == nullptr) return 0;
  const int h00 = c[0].height, h01 = c[1].height, h10 = c[17].height, h11 = c[18].height;
  const float lowest = static_cast<float>(std::min(std::min(h00, h01), std::min(h10, h11)));
  const float highest = static_cast<float>(std::max(std::max(h00, h01), std::max(h10, h11)));
  if ((y0 < lowest && y1 < lowest) || (y0 > highest && y1 > highest)) return 0;
  // The test always cuts the cell along C10-C01, with 0.1 of margin.
  bool parallel = false;
  const Plane first{static_cast<float>(h00), static_cast<float>(h10 - h00), static_cast<float>(h01 - h00)};
  if (HitTriangle(first, a, b, x0, z0, y0, x1, z1, y1, &parallel, [](float u, float w) { return u <= 1.1f - w; }))
    return 1;
  if (parallel) return 0;
  const Plane second{static_cast<float>(h10 - (h11 - h01)), static_cast<float>(h11 - h01),
                     static_cast<float>(h11 - h10)};
  if (HitTriangle(second, a, b, x0, z0, y0, x1, z1, y1, &parallel, [](float u, float w) { return u >= 0.9f - w; }))
    return 1;
  return 0;
}

float HitX() { return gHitX; }
float HitZ() { return gHitZ; }

}  // namespace TW3DLandscape

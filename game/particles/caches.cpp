/*
 * Turns option bytes into blend modes and does sphere, rotation and map-point arithmetic. The
 * rotation helpers form a chain: an axis and angle become a quaternion, then a matrix, which is
 * multiplied into the caller's. The margin of the sphere tests widens the radius, and a segment
 * that misses leaves the output point untouched.
 */
#include "game/particles/caches.h"

#include <cmath>

#include "game/particles/psys_maths.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapcoords.h"

// Later steps override earlier ones: a zero bytes[4] gives 3, but bytes[0] then replaces it with
// 13. The last switch moves between paired modes, so with the default options both 4 and 5 end as
// 6.
int32_t BlendModeWithOptions(int32_t mode, const MeshOptions& o) {
  int32_t m = mode == 4 ? 6 : mode;
  if (o.bytes[4] == 0) m = 3;
  if (o.bytes[0] == 1) m = 13;
  if (o.bytes[1] == 1) {
    switch (m) {
      case 6: m = 5; break;
      case 13: m = 12; break;
      case 8: m = 3; break;
      case 16: m = 9; break;
      default: break;
    }
  } else {
    switch (m) {
      case 5: m = 6; break;
      case 12: m = 13; break;
      case 3: m = 8; break;
      case 9: m = 16; break;
      case 2: m = 8; break;
      default: break;
    }
  }
  return m;
}

// ---------------------------------------------------------------------------
// Geometry

TW3DVector SetWorldPointFromMap(const MapCoords& p) {
  // 65536 map units make 10 world units, so x = 32768 gives 5.0.
  return TW3DVector{static_cast<float>(p.x) * 10.0f / 65536.0f, LandscapeHeightAt(p.x, p.z) + p.height,
                    static_cast<float>(p.z) * 10.0f / 65536.0f};
}

bool SphereContains(const Sphere& s, const TW3DVector& p, float margin) {
  const float dx = p.x - s.centre.x, dy = p.y - s.centre.y, dz = p.z - s.centre.z;
  const float r = s.radius + margin;
  return r * r > dx * dx + dy * dy + dz * dz;
}

bool SphereClipSegment(const Sphere& s, const TW3DVector& from, const TW3DVector& to, float margin, TW3DVector* out) {
  const TW3DVector d{to.x - from.x, to.y - from.y, to.z - from.z};
  const TW3DVector f{from.x - s.centre.x, from.y - s.centre.y, from.z - s.centre.z};
  const float r = s.radius + margin;
  const float a = d.Dot(d);
  if (a <= 0.0f) return false;
  const float b = 2.0f * f.Dot(d);
  const float c = f.Dot(f) - r * r;
  const float disc = b * b - 4.0f * a * c;
  if (disc < 0.0f) return false;
  const float root = std::sqrt(disc);
  // The nearer root is the entry point; for a start inside the sphere it is negative and the exit
  // is taken. From x = -3 to 3 through a unit sphere at the origin, t = (36 - 12) / 72 = 1/3, so x
  // = -1.
  float t = (-b - root) / (2.0f * a);
  if (t < 0.0f || t > 1.0f) t = (-b + root) / (2.0f * a);
  if (t < 0.0f || t > 1.0f) return false;
  out->Set(from.x + d.x * t, from.y + d.y * t, from.z + d.z * t);
  return true;
}

void SphereReflect(const Sphere& s, const TW3DVector& point, TW3DVector* v) {
  TW3DVector n{point.x - s.centre.x, point.y - s.centre.y, point.z - s.centre.z};
  // At the exact centre there is no normal, so the vector stays as it is.
  if (n.Normalise() == 0.0f) return;
  const float k = 2.0f * v->Dot(n);
  v->Set(v->x - k * n.x, v->y - k * n.y, v->z - k * n.z);
}

TW3DMatrix QuaternionToMatrix(float w, float x, float y, float z) {
  const float n = w * w + x * x + y * y + z * z;
  // Dividing by the squared length lets a quaternion of any length give a pure rotation; a zero
  // one gives the identity.
  const float s = n > 0.0f ? 2.0f / n : 0.0f;
  const float xs = x * s, ys = y * s, zs = z * s;
  const float wx = w * xs, wy = w * ys, wz = w * zs;
  const float xx = x * xs, xy = x * ys, xz = x * zs;
  const float yy = y * ys, yz = y * zs, zz = z * zs;
  return TW3DMatrix{{1.0f - (yy + zz), xy + wz, xz - wy, xy - wz, 1.0f - (xx + zz), yz + wx, xz + wy, yz - wx,
                     1.0f - (xx + yy), 0, 0, 0}};
}

TW3DMatrix AxisAngleToMatrix(float angle, TW3DVector axis) {
  axis.Normalise();
  float s, c;
  PSysSinCos(angle * 0.5f, &s, &c);
  return QuaternionToMatrix(c, axis.x * s, axis.y * s, axis.z * s);
}

void RotateMatrixAboutAxis(float angle, const TW3DVector& axis, TW3DMatrix* matrix) {
  matrix->PostMultiply(AxisAngleToMatrix(angle, axis));
}

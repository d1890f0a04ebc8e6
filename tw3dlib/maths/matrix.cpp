/*
 * Builds, combines, inverts and prints rotation-and-translation matrices. The setters fill the
 * rotation from angles or an axis, taking sines and cosines through Sin and Cos. The full products
 * rest on RotationProduct and RowTimesRotation, which buffer what they read so that source and
 * result may be the same matrix. GetEulerAngles undoes SetEulerAngles and depends on its exact
 * entry layout, so the two must change together. No state is kept between calls, and products do
 * not rescale the rows; NormaliseRows is a separate step.
 */
#include "tw3dlib/maths/matrix.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/win/debugout.h"
#include "tw3dlib/maths/angles.h"
#include "tw3dlib/maths/fast_inv_sqrt.h"
#include "tw3dlib/maths/fixed_trig.h"

namespace {

float Sin(float a) { return TWFixedSin(a); }
float Cos(float a) { return TWFixedCos(a); }

// out = a . b for the rotation parts; out may be a or b.
void RotationProduct(float out[9], const float a[9], const float b[9]) {
  // Collected in a local because each entry of a and b is read by three sums; writing straight
  // into an aliased out would spoil the later ones.
  float r[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
    }
  }
  std::memcpy(out, r, sizeof r);
}

// out = v . R (a row vector times a rotation); out may be v.
void RowTimesRotation(float out[3], const float v[3], const float rot[9]) {
  const float x = v[0], y = v[1], z = v[2];
  out[0] = x * rot[0] + y * rot[3] + z * rot[6];
  out[1] = x * rot[1] + y * rot[4] + z * rot[7];
  out[2] = x * rot[2] + y * rot[5] + z * rot[8];
}

}  // namespace

void TW3DMatrix::SetIdentity() { SetIdentityAt(TW3DVector{0.0f, 0.0f, 0.0f}); }

void TW3DMatrix::SetIdentityAt(const TW3DVector& v) {
  // Copied first because v may refer to floats inside this matrix, which the memset clears.
  const TW3DVector at = v;
  std::memset(m, 0, sizeof m);
  m[0] = m[4] = m[8] = 1.0f;
  m[9] = at.x;
  m[10] = at.y;
  m[11] = at.z;
}

void TW3DMatrix::Translate(const TW3DVector& v) {
  m[9] += v.x;
  m[10] += v.y;
  m[11] += v.z;
}

void TW3DMatrix::TransformPoint(TW3DVector& p) const {
  const float x = p.x, y = p.y, z = p.z;
  p.x = x * m[0] + y * m[3] + z * m[6] + m[9];
  p.y = x * m[1] + y * m[4] + z * m[7] + m[10];
  p.z = x * m[2] + y * m[5] + z * m[8] + m[11];
}

// The third row holds no c, which lets GetEulerAngles recover a and b before it needs c.
void TW3DMatrix::SetEulerAngles(float a, float b, float c) {
  const float ca = Cos(a), sa = Sin(a);
  const float cb = Cos(b), sb = Sin(b);
  const float cc = Cos(c), sc = Sin(c);
  m[0] = ca * cc - sa * sb * sc;
  m[1] = -cb * sc;
  m[2] = ca * sb * sc + sa * cc;
  m[3] = sa * sb * cc + ca * sc;
  m[4] = cb * cc;
  m[5] = sa * sc - ca * sb * cc;
  m[6] = -sa * cb;
  m[7] = sb;
  m[8] = ca * cb;
}

void TW3DMatrix::GetEulerAngles(float& a, float& b, float& c) const {
  // TWAtan2 takes the cosine side first and the sine side second. Here they are ca * cb and sa *
  // cb, so the common factor cb drops out while it is positive.
  const float ra = TWAtan2(m[8], -m[6]);
  const float ca = Cos(ra), sa = Sin(ra);
  // Turning the third row back by a leaves cb: ca * (ca * cb) + sa * (sa * cb) = cb. Paired with
  // m[7] = sb this gives b over the full circle.
  const float rb = TWAtan2(ca * m[8] - sa * m[6], m[7]);
  const float cb = Cos(rb), sb = Sin(rb);
  // The same turn applied to the first row leaves cc as the first argument; the second reduces to
  // sb * sb * sc + cb * cb * sc = sc.
  const float rc = TWAtan2(ca * m[0] + sa * m[2], sb * (ca * m[2] - sa * m[0]) - cb * m[1]);
  a = ra;
  b = rb;
  c = rc;
}

void TW3DMatrix::SetRotationFromAngles(float a, float b, float c) {
  const float ca = Cos(a), sa = Sin(a);
  const float cb = Cos(b), sb = Sin(b);
  const float cc = Cos(c), sc = Sin(c);
  m[0] = ca * cc + sa * sb * sc;
  m[1] = ca * sb * sc - sa * cc;
  m[2] = cb * sc;
  m[3] = sa * cb;
  m[4] = ca * cb;
  m[5] = -sb;
  m[6] = sa * sb * cc - ca * sc;
  m[7] = ca * sb * cc + sa * sc;
  m[8] = cb * cc;
  m[9] = m[10] = m[11] = 0.0f;
}

void TW3DMatrix::PreMultiply(const TW3DMatrix& other) {
  const TW3DMatrix o = other;
  float t[3];
  // Must run before the next line, which overwrites the rotation it reads.
  RowTimesRotation(t, &o.m[9], m);  // O.t . R with this matrix's old rotation
  RotationProduct(m, o.m, m);
  m[9] += t[0];
  m[10] += t[1];
  m[11] += t[2];
}

void TW3DMatrix::PostMultiply(const TW3DMatrix& other) {
  // The copy keeps o.m intact when other is this matrix, since the rotation is replaced before the
  // translation is turned by it.
  const TW3DMatrix o = other;
  RotationProduct(m, m, o.m);
  RowTimesRotation(&m[9], &m[9], o.m);
  m[9] += o.m[9];
  m[10] += o.m[10];
  m[11] += o.m[11];
}

void TW3DMatrix::MultiplyRotation(const TW3DMatrix& other) { RotationProduct(m, m, other.m); }

// With the axis along +z and a quarter turn, c is about 0 and s about 1, so m[1] = -1 and m[3] =
// 1: a point on +x goes to -y.
void TW3DMatrix::SetAxisAngle(const TW3DVector& axis, float angle) {
  const float x = axis.x, y = axis.y, z = axis.z;
  const float c = Cos(angle), s = Sin(angle);
  const float k = 1.0f - c;
  m[0] = x * x + c * (1.0f - x * x);
  m[1] = x * y * k - s * z;
  m[2] = x * z * k + s * y;
  m[3] = x * y * k + s * z;
  m[4] = y * y + c * (1.0f - y * y);
  m[5] = y * z * k - s * x;
  m[6] = x * z * k - s * y;
  m[7] = y * z * k + s * x;
  m[8] = z * z + c * (1.0f - z * z);
  m[9] = m[10] = m[11] = 0.0f;
}

void TW3DMatrix::Invert(TW3DMatrix& destination, const TW3DMatrix& source) {
  const float* s = source.m;
  float det = s[0] * (s[4] * s[8] - s[7] * s[5]) + s[3] * (s[2] * s[7] - s[8] * s[1]) +
              s[6] * (s[1] * s[5] - s[2] * s[4]);
  constexpr float kFloor = 1e-10f;
  // A uniform scale of 0.001 has determinant 1e-9 and divides normally. At 0.0001 it is 1e-12, so
  // 1e-10 divides instead and the diagonal comes out as 100, not 10000.
  if (std::fabs(det) < kFloor) det = det < 0.0f ? -kFloor : kFloor;

  // Built in a local so that destination may be source.
  TW3DMatrix d;
  d.m[0] = (s[4] * s[8] - s[7] * s[5]) / det;
  d.m[1] = (s[2] * s[7] - s[8] * s[1]) / det;
  d.m[2] = (s[1] * s[5] - s[2] * s[4]) / det;
  d.m[3] = (s[6] * s[5] - s[8] * s[3]) / det;
  d.m[4] = (s[8] * s[0] - s[6] * s[2]) / det;
  d.m[5] = (s[2] * s[3] - s[0] * s[5]) / det;
  d.m[6] = (s[7] * s[3] - s[6] * s[4]) / det;
  d.m[7] = (s[6] * s[1] - s[0] * s[7]) / det;
  d.m[8] = (s[0] * s[4] - s[3] * s[1]) / det;
  // The inverse translation is -t . R^-1, so it needs the nine entries above finished first.
  d.m[9] = -(s[9] * d.m[0] + s[10] * d.m[3] + s[11] * d.m[6]);
  d.m[10] = -(s[9] * d.m[1] + s[10] * d.m[4] + s[11] * d.m[7]);
  d.m[11] = -(s[9] * d.m[2] + s[10] * d.m[5] + s[11] * d.m[8]);
  destination = d;
}

void TW3DMatrix::InvertInPlace() { Invert(*this, *this); }

// Removes scale row by row but does not make the rows perpendicular to each other.
void TW3DMatrix::NormaliseRows() {
  for (int row = 0; row < 3; ++row) {
    float* r = &m[row * 3];
    const float k = FastInvSqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    r[0] *= k;
    r[1] *= k;
    r[2] *= k;
  }
}

void TW3DMatrix::Dump() const {
  char line[2048];
  std::snprintf(line, sizeof line, "Matrix:%d\n",
                static_cast<int>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this))));
  platform::OutputDebugString(line);
  for (int row = 0; row < 4; ++row) {
    const float* r = &m[row * 3];
    std::snprintf(line, sizeof line, "   %5.5f, %5.5f, %5.5f\n", double{r[0]}, double{r[1]},
                  double{r[2]});
    platform::OutputDebugString(line);
  }
}

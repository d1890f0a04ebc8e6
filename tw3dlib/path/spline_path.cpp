/*
 * Keeps a smooth path through a row of keys in one block of memory and finds the point reached at
 * a given time. Create makes the block, SetKey and the speeds fill it, and Build derives control
 * points, times, length and duration from them; a change to a key or speed shows fully only after
 * another Build. A cursor then turns a time into a segment and a fraction, and GetPointAt turns
 * those into a point on a cubic Bezier curve.
 */
#include "tw3dlib/path/spline_path.h"

#include <cmath>
#include <cstring>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/maths/fast_inv_sqrt.h"

namespace {
std::uint8_t* Bytes(SplinePath* p) { return reinterpret_cast<std::uint8_t*>(p); }
const std::uint8_t* Bytes(const SplinePath* p) { return reinterpret_cast<const std::uint8_t*>(p); }

std::uint32_t GetU32(const std::uint8_t* b) {
  std::uint32_t v;
  std::memcpy(&v, b, 4);
  return v;
}
void PutU32(std::uint8_t* b, std::uint32_t v) { std::memcpy(b, &v, 4); }
float GetF32(const std::uint8_t* b) {
  float v;
  std::memcpy(&v, b, 4);
  return v;
}
void PutF32(std::uint8_t* b, float v) { std::memcpy(b, &v, 4); }

float Length(const TW3DVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

TW3DVector NormalisedFast(const TW3DVector& v) {
  const float k = FastInvSqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return TW3DVector{v.x * k, v.y * k, v.z * k};
}
}  // namespace

// The block is little-endian and this build is too, so the arrays are read in
// place; the header words go through memcpy.
std::uint32_t SplinePath::ByteLength() const { return GetU32(Bytes(this)); }
std::int32_t SplinePath::KeyCount() const { return static_cast<std::int32_t>(GetU32(Bytes(this) + 4)); }
std::int32_t SplinePath::Duration() const { return static_cast<std::int32_t>(GetU32(Bytes(this) + 16)); }
float SplinePath::TotalLength() const { return GetF32(Bytes(this) + 12); }
// Behind the header lie the keys (12 bytes each), two control points a key (24), the times (4) and
// the speeds (4). With 3 keys these start 0, 36, 108 and 120 bytes after the header. The offsets
// depend on the key count, so that word must be set before any accessor is used.
TW3DVector* SplinePath::Keys() { return reinterpret_cast<TW3DVector*>(Bytes(this) + kHeaderSize); }
const TW3DVector* SplinePath::Keys() const { return reinterpret_cast<const TW3DVector*>(Bytes(this) + kHeaderSize); }
TW3DVector* SplinePath::ControlPoints() {
  return reinterpret_cast<TW3DVector*>(Bytes(this) + kHeaderSize + 12 * KeyCount());
}
const TW3DVector* SplinePath::ControlPoints() const {
  return reinterpret_cast<const TW3DVector*>(Bytes(this) + kHeaderSize + 12 * KeyCount());
}
float* SplinePath::Times() { return reinterpret_cast<float*>(Bytes(this) + kHeaderSize + 36 * KeyCount()); }
const float* SplinePath::Times() const {
  return reinterpret_cast<const float*>(Bytes(this) + kHeaderSize + 36 * KeyCount());
}
float* SplinePath::Speeds() { return reinterpret_cast<float*>(Bytes(this) + kHeaderSize + 40 * KeyCount()); }
const float* SplinePath::Speeds() const {
  return reinterpret_cast<const float*>(Bytes(this) + kHeaderSize + 40 * KeyCount());
}

// Returns null for a count out of range or when no memory is to be had. Keys start at the origin
// and speeds at 10; the length reads 1 until Build runs. The block is released with Destroy.
SplinePath* SplinePath::Create(std::int32_t keyCount) {
  if (keyCount < 0 || keyCount > 0x7FFF) return nullptr;
  const std::uint32_t size = BlockSize(keyCount);
  void* block = TW3DMem::Alloc(size);
  if (!block) return nullptr;
  std::memset(block, 0, size);
  auto* path = static_cast<SplinePath*>(block);
  std::uint8_t* b = Bytes(path);
  PutU32(b, size);
  PutU32(b + 4, static_cast<std::uint32_t>(keyCount));
  PutF32(b + 8, kTension);
  PutF32(b + 12, 1.0f);
  path->Relink();
  float* speeds = path->Speeds();
  for (std::int32_t i = 0; i < keyCount; ++i) speeds[i] = 10.0f;
  return path;
}

// Clears the four array words, then frees the block the object itself lives in, so nothing may
// touch the path afterwards.
void SplinePath::Destroy() {
  std::memset(Bytes(this) + 20, 0, 16);
  TW3DMem::Free(this);
}

void SplinePath::Relink() {
  // The pointer words are 32 bits wide in the stored form; on this build
  // they hold the offsets of the arrays (the accessors compute the addresses).
  const std::uint32_t n = static_cast<std::uint32_t>(KeyCount());
  std::uint8_t* b = Bytes(this);
  PutU32(b + 20, kHeaderSize);
  PutU32(b + 24, kHeaderSize + 12 * n);
  PutU32(b + 28, kHeaderSize + 36 * n);
  PutU32(b + 32, kHeaderSize + 40 * n);
}

void SplinePath::SetKey(std::int32_t index, const TW3DVector& position) {
  // An index out of range writes key 0 instead of being refused.
  if (index < 0 || index >= KeyCount()) index = 0;
  Keys()[index] = position;
}

// With fewer than two keys, or without memory for the tangents, it returns early and leaves the
// derived values as they were.
void SplinePath::Build() {
  const std::int32_t n = KeyCount();
  if (n < 2) return;
  const TW3DVector* k = Keys();
  const float* v = Speeds();
  TW3DVector* cp = ControlPoints();
  float* times = Times();
  auto* tangents = static_cast<TW3DVector*>(TW3DMem::Alloc(static_cast<std::uint32_t>(sizeof(TW3DVector) * n)));
  if (!tangents) return;
  auto chord = [&](std::int32_t i) {
    return TW3DVector{k[i + 1].x - k[i].x, k[i + 1].y - k[i].y, k[i + 1].z - k[i].z};
  };
  tangents[0] = NormalisedFast(chord(0));
  tangents[n - 1] = NormalisedFast(chord(n - 2));
  for (std::int32_t i = 1; i <= n - 2; ++i) {
    const TW3DVector a = chord(i - 1);
    const TW3DVector b = chord(i);
    // The two chords add up to the line from the previous key to the next, so the curve passes
    // each inner key parallel to that line. The end keys have one chord and use its direction.
    tangents[i] = NormalisedFast(TW3DVector{a.x + b.x, a.y + b.y, a.z + b.z});
  }
  float total = 0.0f;
  times[0] = 0.0f;
  for (std::int32_t i = 0; i <= n - 2; ++i) {
    const float len = GetSegmentLength(i);
    const float d = len * kTension;
    // The control points before and after a key lie on the same tangent, so the curve has no
    // corner there.
    cp[2 * i] = TW3DVector{k[i].x + tangents[i].x * d, k[i].y + tangents[i].y * d, k[i].z + tangents[i].z * d};
    cp[2 * i + 1] = TW3DVector{k[i + 1].x - tangents[i + 1].x * d, k[i + 1].y - tangents[i + 1].y * d,
                               k[i + 1].z - tangents[i + 1].z * d};
    // Length divided by the mean of the two speeds, in thousandths: 50 units at speeds 10 and 30
    // take 50 * 2000 / 40 = 2500. The length is that of the straight chord, not of the curve.
    times[i + 1] = times[i] + len * 2000.0f / (v[i] + v[i + 1]);
    total += len;
  }
  TW3DMem::Free(tangents);
  PutF32(Bytes(this) + 12, total);
  const float last = times[n - 1];
  // Two zero speeds make the time infinite or not a number. Both fail this test, as does a value
  // too large for the integer, and the duration becomes the largest one.
  const std::int32_t duration =
      (last >= 0.0f && last < 2147483647.0f) ? static_cast<std::int32_t>(last) : 0x7FFFFFFF;
  PutU32(Bytes(this) + 16, static_cast<std::uint32_t>(duration));
}

float SplinePath::GetSegmentLength(std::int32_t segment) const {
  TW3DVector c;
  GetChord(segment, c);
  return Length(c);
}

void SplinePath::GetChord(std::int32_t segment, TW3DVector& out) const {
  const TW3DVector* k = Keys();
  out.Set(k[segment + 1].x - k[segment].x, k[segment + 1].y - k[segment].y, k[segment + 1].z - k[segment].z);
}

// The four weights add up to 1; u = 0 gives the segment's first key and u = 1 its second. The
// segment must lie between 0 and the key count less 2, which is not checked.
void SplinePath::GetPointAt(std::int32_t segment, float u, TW3DVector& out) const {
  const TW3DVector& p0 = Keys()[segment];
  const TW3DVector& p1 = ControlPoints()[2 * segment];
  const TW3DVector& p2 = ControlPoints()[2 * segment + 1];
  const TW3DVector& p3 = Keys()[segment + 1];
  const float s = 1.0f - u;
  const float w0 = s * s * s;
  const float w1 = 3.0f * u * s * s;
  const float w2 = 3.0f * u * u * s;
  const float w3 = u * u * u;
  out.Set(w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y,
          w0 * p0.z + w1 * p1.z + w2 * p2.z + w3 * p3.z);
}

std::uint32_t SplinePath::CheckStoredBlock(const void* block, std::uint32_t available) {
  if (!block || available < kHeaderSize) return 0;
  const auto* b = static_cast<const std::uint8_t*>(block);
  std::uint32_t length = GetU32(b);
  // When the third byte of the length word is 99, only the low 16 bits are the length: 0x00630100
  // counts as 0x0100. The reduced value is also what is returned.
  if (((length >> 16) & 0xFF) == 99) length &= 0xFFFF;
  const std::int32_t n = static_cast<std::int32_t>(GetU32(b + 4));
  if (n < 2 || n > 0x7FFF) return 0;
  if (length != BlockSize(n) || length > available) return 0;
  return length;
}

// The cursor only points to the path, which must outlive it.
void SplinePathCursor::Init(const SplinePath* p) {
  segment = 0;
  parameter = 0.0f;
  path = p;
}

// The segment is searched from the start on every call, so times may come in any order.
void SplinePathCursor::Evaluate(std::int32_t time, TW3DVector& out) {
  const std::int32_t n = path->KeyCount();
  const float* times = path->Times();
  const float t = static_cast<float>(time);
  std::int32_t i = 0;
  while (i < n - 2 && times[i + 1] < t) ++i;
  segment = i;
  if (time >= path->Duration()) {
    // At or past the end `parameter` keeps its earlier value.
    out = path->Keys()[n - 1];
    return;
  }
  if (time <= 0) {
    out = path->Keys()[0];
    parameter = 0.0f;
    return;
  }
  const float* v = path->Speeds();
  // The early returns leave t after times[i] and, in a built path, not past times[i + 1], so T is
  // above zero.
  const float T = (times[i + 1] - times[i]) * 0.001f;
  const float e = (t - times[i]) * 0.001f;
  const float L = path->GetSegmentLength(i);
  // The constant acceleration that covers L in time T from speed v[i]. With L = 50, speeds 10 and
  // 30 and T = 2.5, a is 2 * (50 - 25) / 6.25 = 8; after 1 second the distance is 14 and u is
  // 0.28.
  const float a = 2.0f * (L - v[i] * T) / (T * T);
  const float distance = e * (v[i] + a * e / 2.0f);
  // Two equal keys give a zero length, and the point then stays at the first of them.
  const float u = L > 0.0f ? distance / L : 0.0f;
  path->GetPointAt(i, u, out);
  parameter = u;
}

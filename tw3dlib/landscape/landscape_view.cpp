// What the landscape answers about the local view: the ground under a
// pointer ray or a screen point (the sea plane counts near the camera) and
// the distance fog of projected colours. Local-only: these read the camera.
#include <cmath>
#include <cstring>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/landscape/landscape_state.h"
#include "tw3dlib/options/graphics_options.h"
#include "twlib/simd/float_to_int.h"

namespace {

using Fog = TW3DFogValues;

Fog& TheFog() {
  static Fog fog;
  return fog;
}

constexpr float kSeaPlaneReach = 5.625e7f;  // 7500 squared

// The trace itself: the map's cells, then the sea plane near the camera.
// `wrote` tells whether the hit was written (the sea plane's is written even
// when it lies beyond the reach).
int TraceAndIntersect(const TW3DVector& from, const TW3DVector& to, float* hitX, float* hitZ, bool* wrote) {
  *wrote = false;
  const float scale = TW3DLandscape::HeightScale();
  const TW3DVector a{from.x * 0.1f, from.y / scale, from.z * 0.1f};
  const TW3DVector b{to.x * 0.1f, to.y / scale, to.z * 0.1f};
  float x = 0.0f, z = 0.0f;
  if (TW3DLandscape::TraceSegment(a, b, &x, &z) != 0) {
    *hitX = x * 10.0f;
    *hitZ = z * 10.0f;
    *wrote = true;
    return 1;
  }
  const float dy = to.y - from.y;
  if (to.y > from.y || std::fabs(dy) < 0.0001f) return 0;
  const float t = -from.y / dy;
  *hitX = from.x + t * (to.x - from.x);
  *hitZ = from.z + t * (to.z - from.z);
  *wrote = true;
  const TW3DVector& eye = TW3DCamera::Get().eye;
  const float ex = *hitX - eye.x, ez = *hitZ - eye.z;
  return ex * ex + ez * ez <= kSeaPlaneReach ? 1 : 0;
}

// The segments traced lately and what they met. A frame asks the same ones
// again and again while the camera and the pointer stand still (the pointer's
// ray for the hand, the interface's pick and the camera; the sun's five
// sight lines), and a trace crosses the map cell by cell; an answer is kept
// while the segment, the eye (the sea plane's reach), the height scale and
// every height are as they were.
struct TracedSegment {
  float key[9];
  std::uint32_t heights;
  int result;
  bool wrote;
  float x, z;
};
constexpr int kTracedSegments = 16;
struct TracedSegments {
  TracedSegment entry[kTracedSegments];
  int used = 0, next = 0;
};
TracedSegments& Traced() {
  static TracedSegments traced;
  return traced;
}

}  // namespace

namespace TW3DLandscape {

int IntersectSegment(const TW3DVector& from, const TW3DVector& to, float* hitX, float* hitZ) {
  const TW3DVector& eye = TW3DCamera::Get().eye;
  const float key[9] = {from.x, from.y, from.z, to.x, to.y, to.z, eye.x, eye.z, HeightScale()};
  const std::uint32_t heights = tw3dlandscape::S().heightsVersion;
  TracedSegments& traced = Traced();
  for (int i = 0; i < traced.used; ++i) {
    const TracedSegment& e = traced.entry[i];
    // Compared as bits: the same bits trace the same cells.
    if (e.heights != heights || std::memcmp(e.key, key, sizeof key) != 0) continue;
    if (e.wrote) {
      *hitX = e.x;
      *hitZ = e.z;
    }
    return e.result;
  }
  TracedSegment& e = traced.entry[traced.next];
  e.x = e.z = 0.0f;
  e.result = TraceAndIntersect(from, to, &e.x, &e.z, &e.wrote);
  std::memcpy(e.key, key, sizeof key);
  e.heights = heights;
  traced.next = (traced.next + 1) % kTracedSegments;
  if (traced.used < kTracedSegments) ++traced.used;
  if (e.wrote) {
    *hitX = e.x;
    *hitZ = e.z;
  }
  return e.result;
}

}  // namespace TW3DLandscape

int TW3DScreenToLand(std::int32_t screenX, std::int32_t screenY, float* x, float* z, int advance, float distance) {
  const TW3DCamera& camera = TW3DCamera::Get();
  TW3DVector from = camera.eye;
  TW3DVector to{0, 0, 0};
  TW3DCamera::ScreenToWorldRay(screenX, screenY, to, 0.0f);
  if (advance != 0) {
    TW3DVector d;
    to.Subtract(d, from);
    d.Normalise();
    const float by = distance > 0.0f ? distance : camera.nearDistance;
    from.Set(from.x + d.x * by, from.y + d.y * by, from.z + d.z * by);
    to.Set(to.x + d.x * by, to.y + d.y * by, to.z + d.z * by);
  }
  return TW3DLandscape::IntersectSegment(from, to, x, z);
}

std::uint32_t TW3DProjectWithFog(const TW3DVector& point, std::uint32_t addColour, std::uint32_t* colour) {
  if (TW3DOptions().fog == 0) return addColour;
  const Fog& fog = TheFog();
  const float* m = TW3DCamera::Get().cameraMatrix.m;
  const float depth = point.x * m[2] + point.y * m[5] + point.z * m[8] + m[11];
  if (depth < fog.start) return addColour;
  // An empty range fogs everything beyond its start fully (no division by 0).
  const float amount =
      fog.end > fog.start ? ((depth < fog.end ? depth : fog.end) - fog.start) / (fog.end - fog.start) : 1.0f;
  if (colour != nullptr) {
    const int w = 256 - TWFloatToInt(static_cast<float>(256 - fog.darkest) * amount);
    if (w < 256) {
      std::uint32_t c = *colour & 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8)
        c |= ((((*colour >> shift) & 0xFFu) * static_cast<std::uint32_t>(w < 0 ? 0 : w)) >> 8) << shift;
      *colour = c;
    }
  }
  const auto channel = [amount](float v) { return static_cast<std::uint32_t>(std::lround(v * amount)) & 0xFFu; };
  const std::uint32_t fogColour = 0xFF000000u | channel(fog.red) << 16 | channel(fog.green) << 8 | channel(fog.blue);
  if (addColour == 0) return fogColour;
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t sum = ((addColour >> shift) & 0xFFu) + ((fogColour >> shift) & 0xFFu);
    out |= (sum > 255 ? 255 : sum) << shift;
  }
  return out;
}

void TW3DSetFogRange(float start, float end) {
  Fog& fog = TheFog();
  fog.start = start;
  fog.end = end;
  fog.range = end - start;
}

void TW3DSetFogColour(float red, float green, float blue, std::int32_t darkest) {
  Fog& fog = TheFog();
  fog.red = red;
  fog.green = green;
  fog.blue = blue;
  fog.darkest = darkest;
  const auto byte = [](float v) { return static_cast<std::uint32_t>(TWFloatToInt(v)) & 0xFFu; };
  fog.packed = byte(red) << 16 | byte(green) << 8 | byte(blue);
}

std::uint32_t TW3DFogPackedColour() { return TheFog().packed; }

const TW3DFogValues& TW3DFog() { return TheFog(); }

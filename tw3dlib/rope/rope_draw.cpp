/*
 * Turns simulated chains and leashes into triangles and hands them to the renderer, and finds
 * where a screen position meets a leash. Chains become ribbons turned to the camera, in the colour
 * blended by their set. A leash becomes a camera-facing strip and a flat shadow strip in the same
 * vertex arrays, drawn in one call. The positions are only read here, so the simulation has to be
 * stepped beforehand, and the camera must already hold this frame's eye.
 */
#include "tw3dlib/rope/rope_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/render/render_states.h"

namespace {

std::uint32_t gTint = 0xFFFFFFFFu;
std::uint32_t gBase = 0xFF000000u;
// Shared by all selected chains: it advances once for each one drawn, not once a frame.
int gBlink = 0;

TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Cross(const TW3DVector& a, const TW3DVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(const TW3DVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
TW3DVector Scaled(const TW3DVector& v, float length) {
  const float l = Length(v);
  // A zero vector has no direction and stays zero instead of dividing by zero.
  return l != 0.0f ? TW3DVector{v.x * length / l, v.y * length / l, v.z * length / l} : TW3DVector{0, 0, 0};
}

}  // namespace

namespace TW3DChainDraw {

std::uint32_t& Tint() { return gTint; }
std::uint32_t& Base() { return gBase; }

// Each channel is scaled by the tint, then raised by the base and limited to 0..255. A value of
// 128 with tint 0x80 and base 0x10 gives 128 x 128 / 255 = 64, plus 16 = 80. The alpha bytes of
// tint and base are ignored and the result is opaque.
std::uint32_t RibbonColour(const TW3DChainSet& set) {
  const float w = set.weight;
  const std::int32_t value[3] = {static_cast<std::int32_t>(set.red.At(w)), static_cast<std::int32_t>(set.green.At(w)),
                                 static_cast<std::int32_t>(set.blue.At(w))};
  std::uint32_t c = 0xFF000000u;
  for (int i = 0; i < 3; ++i) {
    const int shift = 16 - 8 * i;
    const auto tint = static_cast<std::int32_t>((gTint >> shift) & 0xFF), base = static_cast<std::int32_t>((gBase >> shift) & 0xFF);
    std::int32_t v = value[i] * tint / 255 + base;
    if (v > 255) v = 255;
    if (v < 0) v = 0;
    c |= static_cast<std::uint32_t>(v) << shift;
  }
  return c;
}

// Writes 2n points and 6(n - 1) indices, so the caller's arrays must have room for them. Returns 0
// and writes nothing when there are too few points.
int32_t BuildRibbon(const TW3DChainSet& set, TW3DChain& chain, TW3DVector* points, std::int32_t* triangles) {
  const int32_t n = set.pointsPerChain;
  if (n < 2 || static_cast<int32_t>(chain.block.size()) < n) return 0;
  const TW3DVector* p = chain.Positions();
  const float h = set.width.At(set.weight) * set.scale * 0.5f;
  const TW3DVector& eye = TW3DCamera::Get().eye;
  for (int32_t k = 0; k < n; ++k) {
    // The first two points share the first segment; each later point uses the segment that ends at
    // it.
    const int32_t a = k < 2 ? 0 : k - 1, b = k < 2 ? 1 : k;
    // Perpendicular to both the segment and the line of sight, so the ribbon shows its full width
    // to the camera. A segment pointing straight at the eye gives zero width.
    const TW3DVector side = Scaled(Cross(Sub(p[b], p[a]), Sub(p[a], eye)), h);
    points[2 * k] = TW3DVector{p[k].x + side.x, p[k].y + side.y, p[k].z + side.z};
    points[2 * k + 1] = TW3DVector{p[k].x - side.x, p[k].y - side.y, p[k].z - side.z};
  }
  for (int32_t k = 0; k + 1 < n; ++k) {
    std::int32_t* t = triangles + 6 * k;
    // For k = 0 the triangles are 2, 0, 3 and 3, 0, 1, which share the edge from 0 to 3.
    t[0] = 2 * k + 2, t[1] = 2 * k, t[2] = 2 * k + 3;
    t[3] = 2 * k + 3, t[4] = 2 * k, t[5] = 2 * k + 1;
  }
  return n;
}

void DrawChain(const TW3DChainSet& set, TW3DChain& chain) {
  TW3DVector points[2 * kChainMaxPoints];
  std::int32_t triangles[6 * kChainMaxPoints];
  // The arrays above are sized for kChainMaxPoints, so a larger count must stop before BuildRibbon
  // fills them.
  if (set.pointsPerChain > kChainMaxPoints) return;
  const int32_t n = BuildRibbon(set, chain, points, triangles);
  if (n < 2) return;
  const std::uint32_t colour = RibbonColour(set);
  std::uint32_t colours[2 * kChainMaxPoints];
  std::fill(colours, colours + 2 * n, colour);
  const bool selected = (chain.flags & kChainSelected) != 0;
  bool wire = false;
  if (selected) {
    // Out of every 20 draws of a selected chain, 10 are wireframe (Direct3D fill mode 2) and 10
    // solid.
    wire = gBlink < 10;
    gBlink = (gBlink + 1) % 20;
    if (wire) SetRenderStateCached(platform::d3d::RS_FILLMODE, 2);
  }
  const auto* material = static_cast<const TW3DMaterial*>(set.material);
  // Any style other than 1, or a missing material, falls back to plain colour.
  if (set.style == 1 && material != nullptr) {
    float uvs[4 * kChainMaxPoints];
    for (int32_t k = 0; k < n; ++k) {
      // Runs from 0 at the root to 1 at the tip. n is at least 2 here, so the divisor is never
      // zero.
      const float u = static_cast<float>(k) / static_cast<float>(n - 1);
      uvs[4 * k] = u, uvs[4 * k + 1] = 0.0f, uvs[4 * k + 2] = u, uvs[4 * k + 3] = 0.25f;
    }
    TW3DRender::DrawPolygons3D(2 * n, points, colours, uvs, 2 * (n - 1), triangles, material, 0);
  } else {
    TW3DRender::DrawPolygonsColoured(2 * n, points, colours, 2 * (n - 1), triangles, 1, nullptr);
  }
  // Back to solid fill; otherwise whatever is drawn next would come out as lines.
  if (wire) SetRenderStateCached(platform::d3d::RS_FILLMODE, 3);
}

void DrawSet(const TW3DChainSet& set) {
  if (set.enabled == 0 || set.pointsPerChain == 0) return;
  // The cast is needed because Positions has no const form; drawing does not change the chain.
  for (const TW3DChain& chain : set.chains) DrawChain(set, const_cast<TW3DChain&>(chain));
}

}  // namespace TW3DChainDraw

namespace TW3DLeashDraw {

std::uint32_t GetPointColour(const TW3DLeash& leash, std::int32_t index) {
  std::uint32_t light = 0, colour = 0;
  TW3DLandscape::GetColourAt(leash.GetPoint(index), &light, &colour);
  // Clears the alpha at the two ends, so the rope fades out there.
  if (index < 0 || index >= kLeashPoints) light &= 0x00FFFFFFu;
  return light;
}

// Each position gets four vertices: two for the rope's edges, then two for the shadow's. The
// colours, texture coordinates and triangles below rely on that order.
void BuildStrip(const TW3DLeash& leash, Strip* s) {
  const TW3DVector& eye = TW3DCamera::Get().eye;
  float run = 0.0f;
  for (int k = 0; k < kPositions; ++k) {
    const std::int32_t index = k - 1;  // -1 end A, 40 end B
    const TW3DVector p = leash.GetPoint(index);
    // An end has a neighbour on one side only and stands in for the missing one, so the direction
    // there comes from a single segment.
    const TW3DVector prev = leash.GetPoint(k == 0 ? index : index - 1);
    const TW3DVector next = leash.GetPoint(k == kPositions - 1 ? index : index + 1);
    // 1.
    const TW3DVector v = Scaled(Sub(p, eye), 1.0f);
    TW3DVector dir = Sub(next, prev);
    // When the neighbours nearly coincide, a fixed direction replaces one that could not be
    // normalised reliably.
    dir = dir.x * dir.x + dir.y * dir.y + dir.z * dir.z < 0.000001f ? TW3DVector{0, 0, 1} : Scaled(dir, 1.0f);
    const TW3DVector side = Scaled(Cross(dir, v), leash.radius);
    // 2.
    const std::uint32_t colour = GetPointColour(leash, index);
    s->points[4 * k] = TW3DVector{p.x + side.x, p.y + side.y, p.z + side.z};
    s->points[4 * k + 1] = TW3DVector{p.x - side.x, p.y - side.y, p.z - side.z};
    s->colours[4 * k] = s->colours[4 * k + 1] = colour;
    // 3. The shadow on the ground.
    const TW3DVector g = Scaled(TW3DVector{-dir.z, 0.0f, dir.x}, leash.radius);
    for (int j = 0; j < 2; ++j) {
      const float sign = j == 0 ? 1.0f : -1.0f;
      TW3DVector q{p.x + sign * g.x, 0.0f, p.z + sign * g.z};
      // Each edge takes its own ground height, so the shadow follows a slope, and the 0.1 lifts it
      // just off the land.
      q.y = TW3DLeash::GroundHeight(q.x, q.z) + 0.1f;
      s->points[4 * k + 2 + j] = q;
      // Black with alpha 0x41, about a quarter opaque, and fully transparent at the ends.
      s->colours[4 * k + 2 + j] = k == 0 || k == kPositions - 1 ? 0u : 0x41000000u;
    }
    // 4.
    if (k > 0) run += Length(Sub(p, prev));
    // Texture is laid by distance along the rope, so it does not bunch up where points are close.
    // With a repeat of 2.5 it wraps once every 8 units.
    const float u = run * leash.textureRepeat * 0.05f;
    for (int j = 0; j < 4; ++j) s->uvs[2 * (4 * k + j)] = u;
    s->uvs[2 * (4 * k) + 1] = s->uvs[2 * (4 * k + 2) + 1] = 0.25f;
    s->uvs[2 * (4 * k + 1) + 1] = s->uvs[2 * (4 * k + 3) + 1] = 0.125f;
  }
  // 5.
  for (int k = 0; k + 1 < kPositions; ++k) {
    std::int32_t* t = s->triangles + 12 * k;
    const std::int32_t b = 4 * k;
    // Two triangles for the rope from vertices 0, 1, 4 and 5, then two for the shadow from 2, 3, 6
    // and 7, all counted from b.
    const std::int32_t tri[12] = {b + 5, b + 4, b, b, b + 1, b + 5, b + 7, b + 6, b + 2, b + 2, b + 3, b + 7};
    std::copy(tri, tri + 12, t);
  }
}

void Draw(const TW3DLeash& leash, const TW3DMaterial* material) {
  auto* strip = new Strip;
  BuildStrip(leash, strip);
  TW3DRender::SetBlendTable(TW3DBlendFaded);
  TW3DRender::DrawPolygons3D(kVertices, strip->points, strip->colours, strip->uvs, kTriangles, strip->triangles,
                             material, 0);
  // The normal table is put back whatever was set before, so a caller using another one must set
  // it again.
  TW3DRender::SetBlendTable(TW3DBlendNormal);
  delete strip;
}

// Walks the 41 segments from end A and stops at the first hit, which need not be the one nearest
// the camera. On a miss it returns false and leaves both outputs untouched; either may be null.
bool Pick(const TW3DLeash& leash, std::int32_t px, std::int32_t py, float thickness, TW3DVector* world,
          float* depth) {
  const TW3DCamera& cam = TW3DCamera::Get();
  const float f = static_cast<float>(cam.width) * leash.radius * thickness;
  for (std::int32_t i = -1; i < kLeashPoints; ++i) {
    const TW3DVector a = leash.GetPoint(i), b = leash.GetPoint(i + 1);
    std::int32_t sx = 0, sy = 0, ex = 0, ey = 0;
    float ds = 0.0f, de = 0.0f;
    if (TW3DCamera::ProjectToScreen(a, &sx, &sy, &ds) != 2 || TW3DCamera::ProjectToScreen(b, &ex, &ey, &de) != 2) continue;
    // Keeps out points at or behind the eye, and with them a huge or negative radius from the
    // divisions below.
    if (ds <= 1.0f || de <= 1.0f) continue;
    // The rope's radius in pixels shrinks with depth but stays at least 2, so a distant rope can
    // still be picked. With a width of 640, radius 0.15 and thickness 1, f is 96: depth 10 gives 9
    // pixels and depth 100 gives 2.
    const std::int32_t rs = std::max<std::int32_t>(2, static_cast<std::int32_t>(f / ds));
    const std::int32_t re = std::max<std::int32_t>(2, static_cast<std::int32_t>(f / de));
    const std::int32_t r = std::max(rs, re);
    // Rejects most segments by a box widened by the larger radius.
    if (px < std::min(sx, ex) - r || px > std::max(sx, ex) + r || py < std::min(sy, ey) - r || py > std::max(sy, ey) + r)
      continue;
    float fraction = -1.0f;
    const float psx = static_cast<float>(px - sx), psy = static_cast<float>(py - sy);
    const float pex = static_cast<float>(px - ex), pey = static_cast<float>(py - ey);
    // The circle at the start is tried before the one at the end, so the start wins where they
    // overlap.
    if (std::abs(px - sx) <= rs && std::abs(py - sy) <= rs && psx * psx + psy * psy <= static_cast<float>(rs * rs)) {
      fraction = 0.0f;
    } else if (std::abs(px - ex) <= re && std::abs(py - ey) <= re &&
               pex * pex + pey * pey <= static_cast<float>(re * re)) {
      fraction = 1.0f;
    } else {
      const float mx = static_cast<float>(ex - sx), my = static_cast<float>(ey - sy);
      const float m = std::sqrt(mx * mx + my * my), o = std::sqrt(psx * psx + psy * psy);
      if (m * o < 0.1f) continue;
      const float c = (psx * mx + psy * my) / (m * o);
      if (c < 0.0f || c > 1.0f) continue;
      const float radius = c * static_cast<float>(re - rs) + static_cast<float>(rs);
      if (radius * radius < o * o - m * m * c * c) continue;
      fraction = c;
    }
    const TW3DVector hit{a.x + (b.x - a.x) * fraction, a.y + (b.y - a.y) * fraction, a.z + (b.z - a.z) * fraction};
    if (world != nullptr) *world = hit;
    if (depth != nullptr) {
      // Only the third column of the camera matrix is needed, for the depth along the view.
      const float* m = cam.cameraMatrix.m;
      *depth = hit.x * m[2] + hit.y * m[5] + hit.z * m[8] + m[11];
    }
    return true;
  }
  return false;
}

}  // namespace TW3DLeashDraw

// Draws in list order and skips null entries. The scale and material used are those stored by the
// last Update.
void TW3DChainSetGroup::Draw() const {
  for (const TW3DChainSet* set : sets)
    if (set != nullptr) TW3DChainDraw::DrawSet(*set);
}

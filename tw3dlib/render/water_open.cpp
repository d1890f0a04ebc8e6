/*
 * Draws water as a plane at height 0. Open allocates vertices and fixed indices for screen-wide
 * strips two rows tall, and Draw returns at once until that has been done. With zero tiling Draw
 * submits one huge scrolling quad; otherwise FindScreenRows projects a finite square to find the
 * screen rows to cover, and Draw traces both ends of every second row back to the plane for
 * texture coordinates and distance fade. Scroll offsets, wave phase and row limits pass between
 * these calls in one static record.
 */
#include "tw3dlib/render/water_open.h"

#include <array>
#include <cmath>
#include <numbers>

#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_triangles.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

struct WaterState {
  std::int32_t open = 0;
  std::int32_t strips = 0;
  platform::d3d::TLVertex* vertices = nullptr;
  std::uint16_t* indices = nullptr;
  float wave[16] = {};
  float su = 0, sv = 0;          // strip-path scroll, world units
  float flatU = 0, flatV = 0;    // flat-path scroll, texture units
  std::int32_t phase = 0;
  float firstRow = 0, lastRow = 0, firstRhw = 0, lastRhw = 0;
  std::uint32_t colour = 0x3060A0u;
  int lastRows = 0;
};
WaterState gWater;

}  // namespace

void TW3DWater::Open(std::int32_t screenHeight) {
  if (gWater.open != 0) {
    DebugPrintf("TW3DWater::Open already open\n");
    return;
  }
  // Each strip covers two rows, and n strips need n + 1 vertex pairs: a height of 480 gives 240
  // strips, 482 vertices and 1440 indices.
  const std::int32_t n = screenHeight > 0 ? screenHeight / 2 : 0;
  const auto vertexCount = static_cast<std::uint32_t>(2 * n + 2);
  const auto indexCount = static_cast<std::uint32_t>(6 * n);
  auto* vertices = static_cast<platform::d3d::TLVertex*>(TW3DMem::Alloc(vertexCount * sizeof(platform::d3d::TLVertex)));
  auto* indices = static_cast<std::uint16_t*>(TW3DMem::Alloc(indexCount * sizeof(std::uint16_t) + 2));
  // If one allocation fails the other is given back and open stays 0, so Draw does nothing.
  if (vertices == nullptr || indices == nullptr) {
    TW3DMem::Free(vertices);
    TW3DMem::Free(indices);
    return;
  }
  const auto width = static_cast<float>(TW3DCamera::Get().width);
  for (std::uint32_t k = 0; k < vertexCount; ++k)
    vertices[k] = {(k & 1) != 0 ? width : 0.0F, 0.0F, 0.0F, 1.0F, 0xFFFFFFFFu, 0, 0.0F, 0.0F};
  for (std::int32_t i = 0; i < n; ++i) {
    // Even vertices are left ends and odd ones right ends. Strip 1 uses vertices 2 to 5 as
    // triangles 2, 3, 4 and 3, 5, 4.
    std::uint16_t* t = indices + 6 * i;
    const auto a = static_cast<std::uint16_t>(2 * i);
    t[0] = a;
    t[1] = static_cast<std::uint16_t>(a + 1);
    t[2] = static_cast<std::uint16_t>(a + 2);
    t[3] = static_cast<std::uint16_t>(a + 1);
    t[4] = static_cast<std::uint16_t>(a + 3);
    t[5] = static_cast<std::uint16_t>(a + 2);
  }
  // One full sine period in 16 entries, so an index masked with 15 wraps without a jump; entry 4
  // is 1 and entry 12 is -1.
  for (int j = 0; j < 16; ++j) gWater.wave[j] = static_cast<float>(std::sin(j * std::numbers::pi / 8.0));
  gWater.strips = n;
  gWater.vertices = vertices;
  gWater.indices = indices;
  gWater.open = 1;
}

void TW3DWater::Close() {
  if (gWater.open == 0) {
    DebugPrintf("TW3DWater::Close not open\n");
    return;
  }
  TW3DMem::Free(gWater.vertices);
  TW3DMem::Free(gWater.indices);
  gWater.vertices = nullptr;
  gWater.indices = nullptr;
  gWater.strips = 0;
  gWater.open = 0;
}

bool TW3DWater::IsOpen() { return gWater.open != 0; }
std::int32_t TW3DWater::StripCount() { return gWater.strips; }
platform::d3d::TLVertex* TW3DWater::Vertices() { return gWater.vertices; }
std::uint16_t* TW3DWater::Indices() { return gWater.indices; }
float TW3DWater::Wave(int j) { return gWater.wave[j & 15]; }

float TW3DWater::FirstRow() { return gWater.firstRow; }
float TW3DWater::LastRow() { return gWater.lastRow; }
// Returned by reference so callers can set it; both draw paths keep only the low 24 bits and
// supply their own alpha.
std::uint32_t& TW3DWater::Colour() { return gWater.colour; }
int TW3DWater::LastRowCount() { return gWater.lastRows; }

namespace {

void Scroll(float period) {
  const float* wind = TW3DLandscape::Wind();
  const auto ms = static_cast<float>(TW3DRender::FrameTime());
  gWater.su += wind[0] * ms * (-1.0f / 330.0f);
  gWater.sv += wind[2] * ms * (-1.0f / 330.0f);
  // Taking off whole periods leaves the repeating texture where it was and keeps the offsets
  // small. The sign survives: with period 1000, -1250 becomes -250.
  gWater.su -= std::trunc(gWater.su / period) * period;
  gWater.sv -= std::trunc(gWater.sv / period) * period;
}

}  // namespace

// Returning 0 leaves the stored rows and rhw values as they were, so the caller must test the
// result before using them.
int TW3DWater::FindScreenRows() {
  const TW3DCamera& camera = TW3DCamera::Get();
  const float h = 0.0f;
  const TW3DVector square[4] = {{-12440, h, -12440}, {17560, h, -12440}, {17560, h, 17560}, {-12440, h, 17560}};
  TW3DBatch::Begin(4);
  TW3DBatch& batch = TW3DBatch::Get();
  const float* m = camera.cameraMatrix.m;
  for (int i = 0; i < 4; ++i) {
    const TW3DVector& p = square[i];
    const float cx = p.x * m[0] + p.y * m[3] + p.z * m[6] + m[9];
    const float cy = p.x * m[1] + p.y * m[4] + p.z * m[7] + m[10];
    const float d = p.x * m[2] + p.y * m[5] + p.z * m[8] + m[11];
    const std::int32_t code = TW3DBatch::ClassifyCamera(cx, cy, d);
    batch.codes[i] = code;
    platform::d3d::TLVertex& v = batch.Vertices()[i];
    v = {cx, cy, 0.0f, d, 0, 0, 0, 0};
    // Only corners with a zero clip code are projected here; the others keep camera-space values,
    // with the depth in rhw, for ClipTriangle.
    if (code == 0) {
      const float q = 1.0f / d;
      v.x = (q * cx + 1.0f) * camera.halfWidth;
      v.y = camera.halfHeight - q * cy * camera.halfHeight;
      v.rhw = camera.nearDistance * q;
      v.z = 1.0f - v.rhw;
    }
  }
  batch.indexCount = 0;
  batch.twoSided = 1;
  if ((batch.codes[0] & batch.codes[1] & batch.codes[2] & batch.codes[3]) != 0) {
    batch.twoSided = 0;
    return 0;
  }
  for (const auto& t : {std::array<std::uint32_t, 3>{0, 2, 1}, std::array<std::uint32_t, 3>{0, 3, 2}}) {
    if ((batch.codes[t[0]] | batch.codes[t[1]] | batch.codes[t[2]]) != 0)
      TW3DBatch::ClipTriangle(t[0], t[1], t[2], TW3DBatch::kNear);
    else
      TW3DBatch::AppendTriangle(t[0], t[1], t[2]);
  }
  batch.twoSided = 0;
  if (batch.indexCount == 0) return 0;
  float largest = -1.0f, smallest = static_cast<float>(camera.height);
  float largestRhw = 0.0f, smallestRhw = 0.0f;
  for (int i = 0; i < batch.indexCount; ++i) {
    const platform::d3d::TLVertex& v = batch.Vertices()[batch.indices[i]];
    if (v.y > largest) {
      largest = v.y;
      largestRhw = v.rhw;
    }
    if (v.y < smallest) {
      smallest = v.y;
      smallestRhw = v.rhw;
    }
  }
  if (largest < 0.0f || smallest > static_cast<float>(camera.height - 1)) return 0;
  if (largest > static_cast<float>(camera.height - 1)) largest = static_cast<float>(camera.height - 1);
  if (smallest < 0.0f) smallest = 0.0f;
  gWater.firstRow = smallest;
  gWater.firstRhw = smallestRhw;
  gWater.lastRow = largest;
  gWater.lastRhw = largestRhw;
  return 1;
}

void TW3DWater::DrawFlat(TW3DMaterial* material) {
  const float* wind = TW3DLandscape::Wind();
  const auto ms = static_cast<float>(TW3DRender::FrameTime());
  gWater.flatU += wind[0] * ms * (-3.0303e-6f);
  // The factor is about 1 / 330000 of a texture repeat per unit of wind and millisecond: wind 10
  // over 33 ms moves the texture by 0.001.
  gWater.flatV += wind[2] * ms * (-3.0303e-6f);
  gWater.flatU -= std::trunc(gWater.flatU);
  gWater.flatV -= std::trunc(gWater.flatV);
  const TW3DCamera& camera = TW3DCamera::Get();
  const TW3DVector square[4] = {{-70000, 0, 70000}, {70000, 0, 70000}, {70000, 0, -70000}, {-70000, 0, -70000}};
  const float uv[4][2] = {{0, 0}, {50, 0}, {50, 50}, {0, 50}};
  TW3DMaterial::Apply(material, 0);
  // Set after Apply so that the material's own states cannot undo it. The water ignores stored
  // depth and writes none, so geometry drawn later covers it.
  SetRenderStateCached(platform::d3d::RS_ZFUNC, platform::d3d::CMP_ALWAYS);
  SetRenderStateCached(platform::d3d::RS_ZWRITEENABLE, 0);
  TW3DBatch::Begin(4);
  TW3DBatch& batch = TW3DBatch::Get();
  const std::uint32_t colour = 0xFF000000u | (gWater.colour & 0xFFFFFFu);
  TW3DBatch::TransformAndClassify(batch.Vertices(), batch.codes, square, 4);
  for (int i = 0; i < 4; ++i) {
    batch.Vertices()[i].diffuse = colour;
    batch.Vertices()[i].specular = 0;
    batch.Vertices()[i].u = gWater.flatU + uv[i][0];
    batch.Vertices()[i].v = gWater.flatV + uv[i][1];
  }
  (void)camera;
  batch.twoSided = 1;
  TW3DBatch::AddTriangle(0, 1, 2);
  TW3DBatch::AddTriangle(0, 2, 3);
  batch.twoSided = 0;
  TW3DBatch::Draw();
  SetRenderStateCached(platform::d3d::RS_ZFUNC, platform::d3d::CMP_LESSEQUAL);
  SetRenderStateCached(platform::d3d::RS_ZWRITEENABLE, 1);
}

void TW3DWater::Draw(TW3DMaterial* material) {
  gWater.lastRows = 0;
  if (gWater.open == 0) return;
  const float tiling = TW3DOptions().waterTiling;
  const float period = 2000.0f - tiling * 1800.0f;
  Scroll(period);
  if (tiling == 0.0f) {
    DrawFlat(material);
    return;
  }
  const TW3DCamera& camera = TW3DCamera::Get();
  float wx = camera.forward.x, wz = camera.forward.z;
  const float len = std::sqrt(wx * wx + wz * wz);
  if (len != 0.0f) {
    // The horizontal view direction is scaled to 0.9, so a wave shifts the sampled point by at
    // most 0.9 units along the view. Looking straight down, the length is 0 and the division is
    // skipped.
    wx = wx / len * 0.9f;
    wz = wz / len * 0.9f;
  }
  if (FindScreenRows() == 0) return;
  Scroll(period);
  const int top = static_cast<int>(gWater.firstRow), bottom = static_cast<int>(gWater.lastRow);
  // Rows 100 to 399 give 150 strips, with vertex pairs at rows 100, 102 and so on to 400. The
  // limit is what Open allocated, as the loop below writes m + 1 pairs.
  int m = (bottom - top + 2) / 2;
  if (m > gWater.strips) m = gWater.strips;
  if (m < 1) return;
  // rhw holds near distance over depth, so this division gives 1 / depth, which on a plane changes
  // evenly from row to row and can be stepped by addition.
  const float it = gWater.firstRhw / camera.nearDistance, ib = gWater.lastRhw / camera.nearDistance;
  const float step = m > 1 ? (ib - it) / static_cast<float>(m - 1) : 0.0f;
  if (TW3DRender::FrameTime() != 0) gWater.phase = (gWater.phase + 1) & 15;
  int ph = gWater.phase;
  float id = it;
  const TW3DVector eye = camera.eye;
  const std::uint32_t colour = gWater.colour & 0xFFFFFFu;
  platform::d3d::TLVertex* v = gWater.vertices;
  float lastX[2] = {eye.x, eye.x}, lastZ[2] = {eye.z, eye.z};
  for (int k = 0; k <= m; ++k, id += step) {
    const float y = static_cast<float>(top + 2 * k);
    ph = (ph + 2) & 15;
    float ex[2], ez[2];
    for (int end = 0; end < 2; ++end) {
      TW3DVector p;
      TW3DCamera::ScreenToWorldRay(end == 0 ? 0 : camera.width, static_cast<std::int32_t>(y), p, 0.0f);
      const float dy = eye.y - p.y;
      // A ray almost level with the plane has no usable crossing, so the row above lends its
      // point; the first row falls back to the eye's position.
      if (std::fabs(dy) < 0.0001f) {
        ex[end] = lastX[end];
        ez[end] = lastZ[end];
      } else {
        // Follows the line through p and the eye to height 0: with eye.y 100 and p.y 60, t is
        // -1.5, and 60 + 40 x -1.5 = 0.
        const float t = -p.y / dy;
        ex[end] = p.x + (eye.x - p.x) * t;
        ez[end] = p.z + (eye.z - p.z) * t;
      }
      lastX[end] = ex[end];
      lastZ[end] = ez[end];
    }
    const float d = (ex[0] - eye.x) * camera.forward.x + (0.0f - eye.y) * camera.forward.y +
                    (ez[0] - eye.z) * camera.forward.z;
    int alpha = 255;
    // Opaque up to 7000, then fading evenly to 80 at 14000: a depth of 10500 gives 167.5, rounded
    // to 168.
    if (d > 14000.0f)
      alpha = 80;
    else if (d >= 7000.0f)
      alpha = static_cast<int>(std::lround(255.0f - (d - 7000.0f) * (255.0f - 80.0f) / 7000.0f));
    // When the water begins below the top of the screen, its first row is made faint to soften the
    // far edge.
    if (k == 0 && y > 0.5f) alpha = 32;
    for (int end = 0; end < 2; ++end) {
      platform::d3d::TLVertex& out = v[2 * k + end];
      out.diffuse = static_cast<std::uint32_t>(alpha) << 24 | colour;
      out.specular = 0;
      if ((k & 1) == 0) {
        // The wave depends on depth: none nearer than 30, full beyond 70, and at 50 it is (50 -
        // 30) x 0.025 = 0.5 of full. Sampled rows are four table entries apart, a quarter period.
        float w = 0.0f;
        if (id < 1.0f / 70.0f)
          w = gWater.wave[ph];
        else if (id < 1.0f / 30.0f)
          w = (1.0f / id - 30.0f) * 0.025f * gWater.wave[ph];
        const float x = ex[end] + w * wx, z = ez[end] + w * wz;
        out.u = (gWater.su + x) / period;
        out.v = (gWater.sv + z) / period;
      } else {
        // Odd rows reuse the coordinates of the pair above, which exists because row 0 is even.
        out.u = v[2 * (k - 1) + end].u;
        out.v = v[2 * (k - 1) + end].v;
      }
      out.x = end == 0 ? 0.0f : static_cast<float>(camera.width);
      out.y = y;
      out.z = 0.0f;
      out.rhw = 1.0f;
    }
  }
  TW3DMaterial::Apply(material, 0);
  SetRenderStateCached(platform::d3d::RS_ZFUNC, platform::d3d::CMP_ALWAYS);
  SetRenderStateCached(platform::d3d::RS_ZWRITEENABLE, 0);
  TW3DRender::DrawScreenTriangles(v, static_cast<std::uint32_t>(2 * (m + 1)), gWater.indices,
                                  static_cast<std::uint32_t>(6 * m));
  SetRenderStateCached(platform::d3d::RS_ZFUNC, platform::d3d::CMP_LESSEQUAL);
  SetRenderStateCached(platform::d3d::RS_ZWRITEENABLE, 1);
  // Counts vertex pairs, one more than the strips; flat water and the early returns leave it 0.
  gWater.lastRows = m + 1;
}

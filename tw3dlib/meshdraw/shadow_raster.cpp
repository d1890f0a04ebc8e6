// Shadow pictures on the processor: silhouettes through the span table,
// flattened points and fills for the shadow projectors, and footprints.
#include "tw3dlib/meshdraw/shadow_raster.h"

#include <algorithm>
#include <cstring>

#include "tw3dlib/meshdraw/draw_object.h"
#include "tw3dlib/meshdraw/pipeline_detail.h"
#include "tw3dlib/simd/simd_setup.h"
#include "tw3dlib/texture/texture.h"
#include "twlib/simd/float_to_int.h"

using namespace meshdraw;

namespace {

// The landscape mask samples its pattern at round(x + 0.5), halves rounded
// up: the floor of (x + 0.5) + 0.5 through the truncating conversion, so
// NaN and values beyond int32 give its 0x80000000 (less one when that lies
// above them), as the SSE twin's lanes do.
int RoundedHalfUp(float x) {
  const float y = (x + 0.5f) + 0.5f;
  const std::int32_t t = TWFloatToInt(y);
  // Truncation goes toward zero, so a negative fraction needs one less: x = -1.7 gives y = -0.7, t
  // = 0 and the result -1, while x = 2.3 gives 3. The unsigned subtraction lets 0x80000000 wrap
  // where a signed one would overflow.
  return static_cast<float>(t) > y ? static_cast<std::int32_t>(static_cast<std::uint32_t>(t) - 1u) : t;
}

constexpr int kPicture = 256;

// One span per row, shared by SpanRecord, which widens it, and the filler, which draws the used
// rows and empties them.
TW3DSpanRow gSpans[TW3DRender::kSpanRows];
std::uint8_t gPicture[kPicture * kPicture];
std::int32_t gSmall = 0;
TW3DVector gLight{0, 1000, 0};

// Fills each used row from the 64 x 64 pixels into the module's picture.
void DefaultSpanFiller(TW3DSpanRow* rows, const std::uint8_t* pixels) {
  if (TW3DUseSIMD != 0) return TW3DRender::FillSpansSIMD(rows, pixels);
  TW3DRender::FillSpansPlain(rows, pixels);
}

// Never null: SetSpanFiller turns a null into the default, so RasteriseSilhouette can call it
// without a test.
TW3DRender::SpanFiller gFiller = &DefaultSpanFiller;

const TW3DMatrix& WorldMatrix() {
  static const TW3DMatrix kIdentity{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  const TW3DDrawObject* object = TW3DDrawState::Get().object;
  return object != nullptr ? object->world : kIdentity;
}

TW3DVector Place(const TW3DMatrix& m, const TW3DVertex& in) {
  TW3DVector p{in.x, in.y, in.z};
  m.TransformPoint(p);
  return p;
}

// Flattens p at height h onto the ground from the light point.
void Flatten(const TW3DVector& light, const TW3DVector& p, float h, float* x, float* z) {
  // Follows the line from the light through the point down to height 0. With the light at height
  // 1000 and h = 500, t is 2, so a point 10 units to the side of the light lands 20 units away.
  // This holds only while h is below the light.
  const float t = -light.y / (h - light.y);
  *x = light.x + t * (p.x - light.x);
  *z = light.z + t * (p.z - light.z);
}

}  // namespace

void TW3DRender::FillSpansPlain(TW3DSpanRow* rows, const std::uint8_t* pixels) {
  FillSpanRowsPlain(rows, pixels, gPicture, kPicture, kSpanRows, kPicture, false);
}

void TW3DRender::FillSpanRowsPlain(TW3DSpanRow* rows, const std::uint8_t* pattern, std::uint8_t* picture, int width,
                                   int height, int pitch, bool landscapeMask) {
  for (int r = 0; r < TW3DRender::kSpanRows; ++r) {
    TW3DSpanRow& row = rows[r];
    if (row.used == 0) continue;
    const int span = row.xMax - row.xMin;
    // The height test is in the inner condition, not the outer one, so used rows below the picture
    // draw nothing but are still emptied at the end.
    for (int x = std::max(row.xMin, 0); r < height && x <= std::min(row.xMax, width - 1); ++x) {
      // Measured from the unclipped xMin, so cutting the span at the left edge does not shift the
      // pattern: for a span from -10 to 30, pixel 0 has t = 0.25. A span of one pixel takes the
      // left end's values.
      const float t = span > 0 ? static_cast<float>(x - row.xMin) / static_cast<float>(span) : 0.0f;
      const float su = row.uMin + (row.uMax - row.uMin) * t, sv = row.vMin + (row.vMax - row.vMin) * t;
      // The mask wraps coordinates into the 64 x 64 pattern: 64 becomes 0 and -1 becomes 63.
      const int u = (landscapeMask ? RoundedHalfUp(su) : TWFloatToInt(su)) & 63;
      const int v = (landscapeMask ? RoundedHalfUp(sv) : TWFloatToInt(sv)) & 63;
      std::uint8_t& out = picture[r * pitch + x];
      // The landscape mask gathers bits; otherwise the larger value wins, so overlapping triangles
      // do not add up to a darker or brighter spot.
      out = landscapeMask ? static_cast<std::uint8_t>(out | pattern[v * 64 + u]) : std::max(out, pattern[v * 64 + u]);
    }
    // SpanRecord only widens a used row, so a row left filled would stretch into the next
    // triangle's span.
    row = TW3DSpanRow{};
  }
}

TW3DSpanRow* TW3DRender::SpanTable() { return gSpans; }
void TW3DRender::SetSpanFiller(SpanFiller filler) { gFiller = filler != nullptr ? filler : &DefaultSpanFiller; }
TW3DRender::SpanFiller TW3DRender::CurrentSpanFiller() { return gFiller; }
std::uint8_t* TW3DRender::SilhouettePicture() { return gPicture; }
void TW3DRender::ClearSilhouettePicture() { std::memset(gPicture, 0, sizeof gPicture); }
std::int32_t& TW3DRender::SmallSilhouettes() { return gSmall; }
TW3DVector& TW3DRender::SilhouetteLight() { return gLight; }

void TW3DRender::SpanRecord(int row, int x, float u, float v) {
  if (row < 0 || row >= kSpanRows) return;
  TW3DSpanRow& r = gSpans[row];
  if (r.used == 0) {
    // The first point of a row is both its left and right end, and later points can only move the
    // ends outward.
    r = TW3DSpanRow{1, x, x, u, u, v, v};
    return;
  }
  if (x < r.xMin) r.xMin = x, r.uMin = u, r.vMin = v;
  if (x > r.xMax) r.xMax = x, r.uMax = u, r.vMax = v;
}

void TW3DRender::SpanEdge(const TW3DSilhouettePoint& a, const TW3DSilhouettePoint& b) {
  // Ordered by row so that the row count is never negative and the walk below runs downward.
  const TW3DSilhouettePoint& top = a.row <= b.row ? a : b;
  const TW3DSilhouettePoint& bottom = a.row <= b.row ? b : a;
  const std::int32_t x0 = TWFloatToInt(top.x), r0 = TWFloatToInt(top.row);
  const std::int32_t x1 = TWFloatToInt(bottom.x), r1 = TWFloatToInt(bottom.row);
  const std::int32_t rows = r1 - r0;
  if (rows == 0) {
    // An edge within one row has no slope to step along, and dividing by its row count would fail,
    // so just its two ends are recorded.
    SpanRecord(r0, x0, top.u, top.v);
    SpanRecord(r0, x1, bottom.u, bottom.v);
    return;
  }
  // Whole steps of x per row plus an error term (no division per pixel).
  const std::int32_t dx = x1 - x0;
  const std::int32_t step = dx / rows, rest = dx % rows;
  // Division truncates toward zero, so the remainder has the sign of dx and the correction moves
  // the same way as the step. For dx = 7 over 3 rows, step is 2 and rest 1, and x goes 0, 2, 4, 7,
  // ending exactly on the lower point.
  const std::int32_t sign = rest < 0 ? -1 : 1;
  const std::int32_t absRest = rest < 0 ? -rest : rest;
  std::int32_t x = x0, error = 0;
  const float du = (bottom.u - top.u) / static_cast<float>(rows), dv = (bottom.v - top.v) / static_cast<float>(rows);
  float u = top.u, v = top.v;
  for (std::int32_t r = r0; r <= r1; ++r) {
    SpanRecord(r, x, u, v);
    x += step;
    error += absRest;
    if (error >= rows) {
      error -= rows;
      x += sign;
    }
    u += du;
    v += dv;
  }
}

void TW3DPrimitive::RasteriseSilhouette(TW3DPrimitive* primitive) {
  if (Skinned(primitive) || primitive->triangles == nullptr || primitive->vertices == nullptr) return;
  const std::uint8_t* pixels =
      primitive->material.texture != nullptr ? TW3DTexture::GetPixels(primitive->material.texture) : nullptr;
  if (pixels == nullptr) return;
  // Pixels per world unit: 1.6 normally, so 160 units span the 256 pixels, and 0.8 for small
  // silhouettes, which take half the width.
  const float scale = (gSmall != 0 ? 128.0f : 256.0f) * 0.00625f;
  const TW3DMatrix& m = WorldMatrix();
  const TW3DVector light = gLight;
  for (std::int32_t t = 0; t < primitive->triangleCount; ++t) {
    const std::uint16_t* idx = primitive->triangles[t].v;
    TW3DSilhouettePoint corner[3];
    bool defined = true;
    for (int k = 0; k < 3 && defined; ++k) {
      if (idx[k] >= primitive->vertexCount) {
        defined = false;
        break;
      }
      const TW3DVertex& in = primitive->vertices[idx[k]];
      const TW3DVector p = Place(m, in);
      // A point below the ground is treated as lying on it; f is then 1 and the point casts its
      // shadow straight at its own x and z.
      const float h = std::max(p.y, 0.0f);
      // A corner at or above the light has no shadow: the triangle is left out.
      if (light.y - h <= 0.0f) {
        defined = false;
        break;
      }
      const float f = light.y / (light.y - h);
      // Texture coordinates from 0 to 1 become 0.5 to 63.5, which truncate to the pixels 0 to 63.
      corner[k] = {(light.x + f * (p.x - light.x)) * scale, (light.z + f * (p.z - light.z)) * scale,
                   in.u * 63.0f + 0.5f, in.v * 63.0f + 0.5f};
    }
    if (!defined) continue;
    TW3DRender::SpanEdge(corner[0], corner[1]);
    TW3DRender::SpanEdge(corner[1], corner[2]);
    TW3DRender::SpanEdge(corner[2], corner[0]);
    // Filled after each triangle, because the table holds a single span per row: two triangles
    // recorded together would also fill the gap between them.
    gFiller(gSpans, pixels);
  }
}

int TW3DPrimitive::ProjectShadowPoints(TW3DPrimitive* primitive, float* points, TW3DRasterProjector* projector,
                                       float* positions) {
  if (primitive->vertices == nullptr || points == nullptr || projector == nullptr) return 0;
  const TW3DMatrix& world = WorldMatrix();
  // The object's own height in the world, from which the heights below are measured.
  const float base = world.m[10];
  const TW3DVector light = projector->light;
  auto put = [&](const TW3DVector& p, float h, int i, bool rigid) {
    float x, z;
    Flatten(light, p, h, &x, &z);
    points[2 * i] = x;
    points[2 * i + 1] = z;
    // Positions are written for rigid primitives only; after a skinned one the caller's array is
    // unchanged. It needs three floats per vertex, and points needs two.
    if (rigid && positions != nullptr) {
      positions[3 * i] = p.x;
      positions[3 * i + 1] = h;
      positions[3 * i + 2] = p.z;
    }
    // The bounds and the smallest distance are only ever widened, so they gather over successive
    // primitives, and their starting values must be set before the first.
    projector->xMin = std::min(projector->xMin, x);
    projector->xMax = std::max(projector->xMax, x);
    projector->zMin = std::min(projector->zMin, z);
    projector->zMax = std::max(projector->zMax, z);
    projector->minDistance = std::min(projector->minDistance, p.x * projector->directionX + p.z * projector->directionZ);
  };
  if (!Skinned(primitive)) {
    for (std::int32_t i = 0; i < primitive->vertexCount; ++i) {
      const TW3DVector p = Place(world, primitive->vertices[i]);
      // Rigid vertices below the object's base are raised to height 0, whereas the skinned branch
      // keeps negative heights.
      put(p, std::max(p.y - base, 0.0f), i, true);
    }
  } else {
    // Skinned runs: the bones place the vertices in the world.
    const TW3DMatrix* bones = TW3DDrawState::Get().boneCursor;
    std::int32_t first = 0;
    for (std::int32_t r = 0; r < primitive->skinRunCount && first < primitive->vertexCount; ++r) {
      // Cut to the vertices that remain, so runs adding up to more than vertexCount cannot write
      // past the points array.
      const std::int32_t count = std::min<std::int32_t>(primitive->skinRuns[r].count, primitive->vertexCount - first);
      for (std::int32_t i = first; i < first + count; ++i) {
        const TW3DVector p = Place(bones[primitive->skinRuns[r].bone], primitive->vertices[i]);
        put(p, p.y - base, i, false);
      }
      first += count;
    }
    // Vertices beyond the last run have no bone and are placed by the object's world matrix.
    for (std::int32_t i = first; i < primitive->vertexCount; ++i) {
      const TW3DVector p = Place(world, primitive->vertices[i]);
      put(p, p.y - base, i, false);
    }
  }
  return primitive->vertexCount;
}

void TW3DPrimitive::RasteriseShadow(TW3DPrimitive* primitive, std::uint8_t* picture, std::uint8_t value,
                                    const float* points, const TW3DRasterProjector* projector) {
  if (picture == nullptr || points == nullptr || projector == nullptr || primitive->triangles == nullptr) return;
  // The height serves as row length and as row count, so the picture must be square, with size *
  // size bytes.
  const std::int32_t size = projector->height;
  const TW3DDrawObject* object = TW3DDrawState::Get().object;
  const bool everyTriangle =
      (primitive->material.flags & TW3DMaterial::kTwoSided) != 0 || (object != nullptr && object->citadel);
  for (std::int32_t t = 0; t < primitive->triangleCount; ++t) {
    const std::uint16_t* idx = primitive->triangles[t].v;
    if (idx[0] >= primitive->vertexCount || idx[1] >= primitive->vertexCount || idx[2] >= primitive->vertexCount)
      continue;
    float x[3], row[3];
    for (int k = 0; k < 3; ++k) x[k] = points[2 * idx[k]], row[k] = points[2 * idx[k] + 1];
    const float cross = (x[1] - x[0]) * (row[2] - row[0]) - (row[1] - row[0]) * (x[2] - x[0]);
    // The sign of the cross product gives the winding on the ground. Corners (0, 0), (10, 0), (0,
    // 10) give 100 and are skipped, unless the material is two-sided or the object is marked
    // citadel.
    if (!everyTriangle && cross > 0.0f) continue;
    // The rows the triangle covers, narrowed to the picture.
    std::int32_t top = size, bottom = 0;
    for (int k = 0; k < 3; ++k) {
      top = std::min(top, TWFloatToInt(row[k]));
      bottom = std::max(bottom, TWFloatToInt(row[k]));
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, size - 1);
    for (std::int32_t r = top; r <= bottom; ++r) {
      // Rows are sampled at their centres, so a triangle lying between rows 2.6 and 2.9 misses 2.5
      // and fills nothing.
      const float y = static_cast<float>(r) + 0.5f;
      float left = 1e20f, right = -1e20f;
      for (int e = 0; e < 3; ++e) {
        const int a = e, b = (e + 1) % 3;
        // One end is at or above the centre line and the other strictly below it, so a corner
        // exactly on the line is not counted inconsistently, and a level edge never reaches the
        // division.
        if ((row[a] <= y && row[b] > y) || (row[b] <= y && row[a] > y)) {
          const float cx = x[a] + (y - row[a]) * (x[b] - x[a]) / (row[b] - row[a]);
          left = std::min(left, cx);
          right = std::max(right, cx);
        }
      }
      if (left > right) continue;
      // Both ends are truncated and included: a crossing from 3.2 to 5.9 fills columns 3 to 5.
      const std::int32_t from = std::max(TWFloatToInt(left), 0), to = std::min(TWFloatToInt(right), size - 1);
      for (std::int32_t c = from; c <= to; ++c) picture[r * size + c] = value;
    }
  }
}

void TW3DPrimitive::RasteriseFootprint(TW3DPrimitive* primitive, TW3DFootprintTarget* target,
                                       TW3DRasterProjector* record) {
  if (Skinned(primitive) || target == nullptr || record == nullptr || primitive->vertices == nullptr ||
      primitive->triangles == nullptr)
    return;
  // Scales the record's grid extent to 32 cells; the two bounds must differ on each axis.
  const float sx = 32.0f / (record->gridXTo - record->gridXFrom);
  const float sz = 32.0f / (record->gridZTo - record->gridZFrom);
  const TW3DMatrix& m = WorldMatrix();
  target->pixels =
      primitive->material.texture != nullptr ? TW3DTexture::GetPixels(primitive->material.texture) : nullptr;
  for (std::int32_t t = 0; t < primitive->triangleCount; ++t) {
    const std::uint16_t* idx = primitive->triangles[t].v;
    std::int32_t corners[3][4];
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
      if (idx[k] >= primitive->vertexCount) {
        inside = false;
        break;
      }
      const TW3DVertex& in = primitive->vertices[idx[k]];
      const TW3DVector p = Place(m, in);
      const float h = p.y - record->referenceHeight;
      float x, z;
      Flatten(record->light, p, h, &x, &z);
      record->lowestHeight = std::min(record->lowestHeight, h);
      // Clamped to 1 through 31, which keeps cell 0 clear on both axes. With a grid from 0 to 64
      // the scale is 0.5, so x = 40 falls in cell 20 and x = 100 is held at 31.
      corners[k][0] = TWFloatToInt(std::clamp((x - record->gridXFrom) * sx, 1.0f, 31.0f));
      corners[k][1] = TWFloatToInt(std::clamp((z - record->gridZFrom) * sz, 1.0f, 31.0f));
      corners[k][2] = TWFloatToInt(in.u * 63.0f);
      corners[k][3] = TWFloatToInt(in.v * 63.0f);
    }
    // Each corner is passed as grid column, grid row and the two texture coordinates; a triangle
    // with an index out of range is left out whole.
    if (inside && target->rasterise != nullptr) target->rasterise(target, corners);
  }
}

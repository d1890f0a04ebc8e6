// The shadow pictures made on the processor: an object's primitives
// flattened onto the ground from a light point and scan-converted into a
// textured silhouette (128 or 256 pixels, through one span table), a
// projector's 8-bit picture, or a 32 x 32 footprint. The drawers are
// declared with TW3DPrimitive (tw3dlib/mesh/mesh.h); the picture-filling
// steps that belong to the world renderer are hooks here, each with a plain
// default that fills the module's own picture, so the shadows draw until the
// world renderer installs its own.
//
// Contract: game thread only; the span table, the silhouette picture and
// the hooks are engine-wide. Projector and footprint records are the
// caller's. Local-only: shadows never feed game state.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct TW3DMaterial;

// One row of the span table: the row's leftmost and rightmost pixels with
// their texture positions.
struct TW3DSpanRow {
  std::int32_t used = 0;
  std::int32_t xMin = 0, xMax = 0;
  float uMin = 0, uMax = 0, vMin = 0, vMax = 0;
};

// A corner of a silhouette triangle: picture column and row, texel u, v.
struct TW3DSilhouettePoint {
  float x, row, u, v;
};

// What the rasterisers and projector passes read and widen of a shadow
// projector (the world renderer's record, which names its own fields).
struct TW3DRasterProjector {
  float xMin = 1e20f, xMax = -1e20f, zMin = 1e20f, zMax = -1e20f;
  TW3DVector light{0, 100, 0};  // x, height, z
  float directionX = 0, directionZ = 0;
  float minDistance = 1e20f;
  std::int32_t height = 64;  // picture rows (and columns)
  // The footprint grid's ground rectangle and the height measured from.
  float gridXFrom = 0, gridXTo = 32, gridZFrom = 0, gridZTo = 32;
  float referenceHeight = 0;
  float lowestHeight = 1e20f;  // the smallest flattened height seen
  // The projector passes: the picture's material, the object that casts it
  // (never drawn over by its own shadow) and the planar mapping of a
  // camera-space point to u, v, answering the point's projector distance.
  const TW3DMaterial* material = nullptr;
  const void* owner = nullptr;
  float (*mapPoint)(const TW3DRasterProjector* projector, const TW3DVector& camera, float* u, float* v) = nullptr;
  // The perspective mapping of the hardware pass: u, v and the distance
  // (none: the planar mapping stands in).
  void (*projectPoint)(const TW3DRasterProjector* projector, const TW3DVector& camera, float* u, float* v,
                       float* distance) = nullptr;
};

// A footprint's raster target: the primitive's pixels and the triangle
// rasteriser (grid x, z and texel u, v of each corner, truncated).
struct TW3DFootprintTarget {
  const std::uint8_t* pixels = nullptr;
  void (*rasterise)(TW3DFootprintTarget* target, const std::int32_t corners[3][4]) = nullptr;
  void* user = nullptr;
};

namespace TW3DRender {

constexpr int kSpanRows = 256;
TW3DSpanRow* SpanTable();
// Records one edge pixel: rows outside 0..255 are ignored.
void SpanRecord(int row, int x, float u, float v);
// Walks the edge a-b one row at a time (integer steps from truncated
// ends), u and v interpolated, recording every pixel.
void SpanEdge(const TW3DSilhouettePoint& a, const TW3DSilhouettePoint& b);

// The span filler run after each silhouette triangle: fills the used rows
// from the 64 x 64 pixels and clears them. Default: the module's picture.
using SpanFiller = void (*)(TW3DSpanRow* rows, const std::uint8_t* pixels);
void SetSpanFiller(SpanFiller filler);  // null: the default
SpanFiller CurrentSpanFiller();
// The default filler's picture (256 x 256, one byte a pixel; a silhouette
// of 128 uses its top-left quarter) and its clearing.
std::uint8_t* SilhouettePicture();
void ClearSilhouettePicture();
// The default filler's two forms, chosen by TW3DUseSIMD: each used row's
// pixels from the 64 x 64 pattern (the larger of picture and pattern kept),
// the row cleared; the SSE twin four pixels at a time (span_fill_simd.cpp),
// the same picture bit for bit.
void FillSpansPlain(TW3DSpanRow* rows, const std::uint8_t* pixels);
void FillSpansSIMD(TW3DSpanRow* rows, const std::uint8_t* pixels);
// The walk both fillers and the landscape's shadow mask share: rows 0 ..
// height - 1 of the table into a picture of `width` columns, `pitch` bytes a
// row, each pixel of the span [max(x min, 0), min(x max, width - 1)] taking
// the 64 x 64 pattern byte at the interpolated u, v (truncated, wrapped at
// 64), kept as the larger of the two; with `landscapeMask` (a block's
// shadow mask) the pattern byte is OR-ed in and taken at round(u + 0.5),
// round(v + 0.5), halves rounded up. Every used row (beyond the height too)
// is cleared. The SSE twin gives the same picture bit for bit.
void FillSpanRowsPlain(TW3DSpanRow* rows, const std::uint8_t* pattern, std::uint8_t* picture, int width, int height,
                       int pitch, bool landscapeMask);
void FillSpanRowsSIMD(TW3DSpanRow* rows, const std::uint8_t* pattern, std::uint8_t* picture, int width, int height,
                      int pitch, bool landscapeMask);
// Set: silhouettes of 128 pixels; clear: 256.
std::int32_t& SmallSilhouettes();
// The light point in the frame of the object's world matrix.
TW3DVector& SilhouetteLight();

}  // namespace TW3DRender

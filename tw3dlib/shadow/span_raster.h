// The textured triangle span rasteriser with which the mesh shadow renderer
// paints the alpha of a 16-bit shadow picture from a 64 x 64 8-bit image.
//
// Contract: game thread. A raster record and its two edge tables are engine
// memory (TW3DMem) owned by the record; the target picture is the caller's
// and must outlive its use. Local-only: shadows never feed game state.
#pragma once

#include <cstdint>

// The picture a raster paints into.
struct TW3DSpanTarget {
  std::uint16_t* pixels = nullptr;       // 16-bit pixels, `pitch` a row
  const std::uint8_t* source = nullptr;  // the 64 x 64 8-bit image it samples
  std::int32_t pitch = 0;                // row pitch in pixels
  std::int32_t width = 0;                // columns that may be written (at most the pitch)
  std::int32_t height = 0;
};

// A triangle corner: pixel x and y, u and v in 16.16 fixed point (texels of
// the source image).
struct TW3DSpanPoint {
  std::int32_t x, y, u, v;
};

struct TW3DSpanEdge {
  std::int32_t x, u, v;
};

struct TW3DSpanRaster {
  static constexpr int kSourceSize = 64;
  static constexpr std::int32_t kMaxTableHeight = 1 << 16;

  const TW3DSpanTarget* target;
  std::int32_t firstRow;
  std::int32_t lastRow;
  std::int32_t tableHeight;
  TW3DSpanEdge* left;   // one entry a target row
  TW3DSpanEdge* right;

  // A cleared record, or null when engine memory runs out.
  static TW3DSpanRaster* Create();
  // Frees both tables and the record (null: nothing).
  static void Destroy(TW3DSpanRaster* raster);
  // Stores the target; a height other than the table height reallocates both
  // tables (none when the allocation fails or the height is not 1 .. 65536:
  // the raster then draws nothing).
  static void SetTarget(TW3DSpanRaster* raster, const TW3DSpanTarget* target);
  // Orders the corners by y (then x), walks the three edges into the tables
  // and ORs (source >> 5) << 12 into every pixel of the rows' runs, both ends
  // included. Rows and columns outside the target are skipped; u and v wrap
  // at the source's 64 texels.
  static void DrawTriangle(TW3DSpanRaster* raster, const TW3DSpanPoint& a, const TW3DSpanPoint& b,
                           const TW3DSpanPoint& c);
};

// The one-bit shadow mask: the scan conversion of projected shadow polygons
// into a mask of 128 x 64 pixels, the coverage tables built at renderer
// start, and the mask's conversion into the alpha texels of a shadow
// texture.
//
// Mask layout: one byte holds 4 columns of 2 rows, bit c (0..3) column c of
// the even row and bit 4 + c column c of the odd row; a little-endian 32-bit
// word holds 16 columns of a row pair; a row pair is width / 4 bytes.
//
// Contract: game thread (the frame's shadow rendering). The edge tables and
// the coverage tables are module state shared by every shadow; the masks and
// textures are the callers'. Local-only: shadows never feed game state.
#pragma once

#include <cstdint>

namespace TW3DShadowMask {

constexpr int kDefaultWidth = 128;
constexpr int kDefaultHeight = 64;
constexpr int kMaxHeight = 256;

// The current mask size. Width: a multiple of 16 from 16; height: even, from
// 2 to kMaxHeight. Other sizes are reported and refused (false).
bool SetSize(int width, int height);
int Width();
int Height();

// Records one polygon edge from row y0 to row y1 (rows y0 .. y1 - 1 when
// going down): x0 is the edge's x at row y0 and slope its x step per row,
// both 16.16 fixed point. A horizontal edge is ignored; an edge going down
// fills the right table, one going up the left table. Rows are clipped to
// 0 .. height - 1 and widen the touched-row range.
void WalkEdge(std::int32_t y0, std::int32_t y1, std::int32_t x0, std::int32_t slope);
// Sets the bits of the runs [left, right) of every touched row (odd rows
// only when oddRowsOnly), `pitch` bytes a row pair, then empties the
// touched-row range for the next polygon.
void FillSpans(std::uint8_t* mask, int pitch, int oddRowsOnly);
// Forgets the touched rows without filling them.
void ResetEdges();
// The touched-row range (lowest > highest when empty) and the edge tables.
int LowestRow();
int HighestRow();
std::int32_t LeftEdge(int row);
std::int32_t RightEdge(int row);

// The coverage tables, indexed by a mask byte with p bits set: texel =
// base | (p << shift); density = p * 255 / 8, halved with low textures.
void BuildTables(std::uint16_t base, int shift);
const std::uint16_t* TexelTable();
const std::uint8_t* DensityTable();

// Every inner texel (rows 1 .. h - 2, columns 1 .. w - 2 with w = width / 4,
// h = height / 2) of a shadow texture becomes the texel of its mask byte;
// the border is left alone. `texelPitch` is in texels. Nothing when either
// pointer is null or h < 3.
void ToTexture(const std::uint8_t* mask, std::uint16_t* texels, int texelPitch);

}  // namespace TW3DShadowMask

// The renderer start's name for the table build.
namespace TW3DLandscape {
inline void BuildLayerTables() { TW3DShadowMask::BuildTables(0, 12); }
}  // namespace TW3DLandscape

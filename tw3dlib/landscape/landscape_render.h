// The landscape's drawing side: the four ground lines recomputed from the
// camera every frame, the classification of every block (visibility, fog,
// texture mode, level of detail and its transition bands), the block drawing
// into the shared batch with its stitching to coarser neighbours, the far
// texture atlas, the per-frame pass over the visible blocks nearest first,
// and the engine values the drawing reads (fog, light ramp, wind).
//
// Contract: game thread only, inside the renderer's frame. The module owns
// the atlas textures and materials (made and freed with the landscape data)
// and a scratch block for the morphed copies; it writes only the per-frame
// fields of the blocks. Local-only: everything here depends on the camera and
// never feeds game state (the heights it morphs belong to a scratch copy).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tw3dlib/landscape/landscape.h"

namespace TW3DLandscapeImage {
struct AtlasEntry;
}

struct TW3DTexture;
struct TW3DMaterial;

// A line on the ground ahead of the camera: s = (x - px) dz - (z - pz) dx is
// positive on the camera's side.
struct TW3DGroundLine {
  float dirX = 1, dirY = 0, dirZ = 0;
  float px = 0, py = 0, pz = 0;
  std::int32_t valid = 0;
  float distance = 0, width = 0, halfBand = 0;

  float Signed(float x, float z) const { return (x - px) * dirZ - (z - pz) * dirX; }
};

// One far-texture atlas page: 16 regions of 64 x 64 in a 256 x 256 texture.
struct TW3DLandscapeAtlas {
  TW3DTexture* texture = nullptr;
  TW3DMaterial* material = nullptr;
  std::int32_t used = 0;    // regions handed out, 1..16
  std::int32_t number = 0;  // its place in the table
};

// The distance fog the landscape and the polygons apply (start 15, end 400,
// colour 64, 64, 64, intensity 256 at start).
struct TW3DFogValues {
  float start = 15.0f, end = 400.0f, range = 385.0f;
  float red = 64.0f, green = 64.0f, blue = 64.0f;
  std::int32_t darkest = 256;  // the fog intensity: the diffuse factor at the fog end
  std::uint32_t packed = 64u << 16 | 64u << 8 | 64u;
};
const TW3DFogValues& TW3DFog();

namespace TW3DLandscape {

// The ground lines.
enum GroundLineId { kLevel2Line = 0, kTextureLine = 1, kLevel1Line = 2, kDetailLine = 3, kGroundLines = 4 };
TW3DGroundLine& GroundLine(int id);
// The load-time presets: the defaults, at detail level 4 the texture line at
// 400 (70, 35); with high-detail distances the fast-path values.
void PresetGroundLines();
// Recomputes every line's direction and point from the camera.
void UpdateGroundLines();
// 1 on the fast path: SSE, detail level 4 and the engine switch on.
int UseHighDetailDistances();
int& HighDetailSwitch();

// The light ramp the blocks are lit with (the sky rewrites it every frame;
// a grey ramp until then).
std::uint32_t* LightRamp();
// The wind over the water (a ground-plane vector the game sets every turn).
float* Wind();

// ---- Classification ----
void ClassifyBlock(TW3DLandscapeBlock* block);
void FindCoarserNeighbours(TW3DLandscapeBlock* block);
// Morphs the heights of a scratch copy in a transition band: toward level 1
// (flag 1, the level-1 line) or toward level 2 (flag 0, the level-2 line).
void MorphBlockHeights(TW3DLandscapeBlock* copy, int towardLevel1);

// ---- Drawing ----
// 1 when at least one triangle was drawn.
int DrawBlock(TW3DLandscapeBlock* block);
void BuildTriangles(TW3DLandscapeBlock* block, int level);
void BuildClippedTriangles(TW3DLandscapeBlock* block, int level);
// The three calls above hand over to their SSE twins when TW3DUseSIMD is set:
// the block's vertex grid four vertices at a time (block_grid_simd.cpp) and
// the emitters with one packed back-face test per cell (block_emit_simd.cpp),
// drawn alike bit for bit. DrawBlockPlain / DrawBlockSIMD are the two whole
// forms; the grid builders fill the batch (Begin of n x n vertices, their
// codes) as the first step of each.
int DrawBlockPlain(TW3DLandscapeBlock* block);
int DrawBlockSIMD(TW3DLandscapeBlock* block);
// The draws keep each block number's last grid and triangle list with what
// they were made from, and copy them back while nothing of that changed;
// this lets them all go (the landscape's release does).
void ForgetBuiltBlocks();
// A block drawn in one pass of its vertices as built sends its kept lists to
// the device as they are and leaves the batch as it was: this fills the
// batch with the lists of the block just drawn (nothing when the batch
// already holds them), for a pass that reads or changes them after the draw.
void FillBatchWithDrawnBlock();
void BuildBlockGridPlain(const TW3DLandscapeBlock* block);
void BuildBlockGridSIMD(const TW3DLandscapeBlock* block);
void BuildTrianglesPlain(TW3DLandscapeBlock* block, int level);
void BuildClippedTrianglesPlain(TW3DLandscapeBlock* block, int level);
void BuildTrianglesSIMD(TW3DLandscapeBlock* block, int level);
void BuildClippedTrianglesSIMD(TW3DLandscapeBlock* block, int level);
int& MirrorFlag();
// The stitching lists (vertex triples of the block's grid) for a level (0 or
// 1) and a coarser-neighbour value; null for values that draw a plain grid.
const std::uint16_t* StitchList(int level, int flags, int* triangleCount);
// Border table entry: stitch, skip first row, last row, first column, last column.
const std::int32_t* BorderEntry(int flags);
// Triangles drawn since the last reset (all passes), for the benchmarks.
std::int64_t& TrianglesSubmitted();

// ---- Atlas ----
TW3DLandscapeAtlas* AllocAtlasRegion(int* x, int* y);
TW3DLandscapeAtlas* FindAtlas(int number);
TW3DLandscapeAtlas* CreateAtlasTexture();
int AtlasCount();
// Table entry i (0..count - 1), null outside.
TW3DLandscapeAtlas* AtlasAt(int i);
// Forgets every page without releasing its texture (for a caller that has
// released them already); FreeAtlas releases them first.
void ClearAtlas();
void FreeAtlas();
// Set while the pages hold block images read from an image file: the next
// frame's refresh keeps them instead of drawing them again.
int& AtlasFromFile();
// The image file's atlas section: appends the page count and every page
// (its head and its texels as a DXT3 surface image of the current texture
// size) to `out`.
void SaveAtlas(std::vector<std::uint8_t>& out);
// Makes the pages of a parsed atlas section anew (the old ones freed) and
// marks them as read from a file. 1 when read (or there are none); 0 when
// the pages are of the other texture size and are left out (the blocks draw
// their images again); -1 with `error` when a page cannot be made.
int LoadAtlas(const std::vector<TW3DLandscapeImage::AtlasEntry>& entries, std::string* error);
// Fills the block's atlas region from the block's image reduced to the
// region's size (64 x 64 ARGB4444, 32 x 32 with low textures; `stride`
// texels a row) and stitches its edges with the drawn neighbours.
void DrawBlockImage(TW3DLandscapeBlock* block, const std::uint16_t* pixels, int stride);
// The same from a finished block texture (256 or 128 square): every fourth
// texel of every fourth row.
void DrawBlockImageFromTexture(TW3DLandscapeBlock* block, const std::uint16_t* texture, int stride);
TW3DMaterial* SmallBumpMaterial();
void LoadSmallBump();
void FreeSmallBump();

// ---- The frame ----
void PrepareFrame();
// Draws every visible block nearest first; returns the number drawn.
int DrawVisibleBlocks();
void DrawReflection();
// The frame's sorted list of visible blocks (nearest first).
TW3DLandscapeBlock* VisibleList();
int& VisibilityChanged();
// Frees what the drawing side made for the current landscape (atlas, jobs).
void FreeRenderData();

}  // namespace TW3DLandscape

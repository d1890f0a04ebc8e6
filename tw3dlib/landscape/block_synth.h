// Landscape block textures: the synthesis of a block's 256 x 256 ARGB4444
// texture (128 x 128 in half-size mode) from the material textures, the
// terrain-kind tables, the noise and shading maps and the shore alpha table;
// the two fill routines (whole at once, or queued as a job that builds a row
// of cells a frame, nearest block first, one upload a frame); the baking of
// static casters' ground decals and shadows into a finished texture; and the
// registry of static casters.
//
// Contract: game thread only. The jobs own their system-memory surfaces; the
// caster list owns its nodes (TW3DMem blocks) and borrows each caster's mesh
// and decal record, which must outlive the node. Local-only.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"

struct TW3DCountryTable;
struct TW3DLandscapeBlock;
struct TW3DMesh;
struct TW3DObject;
struct TW3DSpanRow;

// A ground decal: texels painted into the block textures under a caster.
// Triangles are twelve floats: the mesh-local ground x, z of three vertices,
// then the decal texel coordinates u, v of the three.
struct TW3DGroundDecal {
  std::int32_t width = 0, height = 0;
  const std::uint16_t* texels = nullptr;  // ARGB4444, row-major
  std::int32_t triangleCount = 0;
  const float* triangles = nullptr;
};

struct TW3DStaticCaster {
  const TW3DMesh* mesh;
  TW3DStaticCaster* next;
  TW3DMatrix matrix;
  std::int32_t mode;  // 0 the decal colours the texture; otherwise it cuts alpha
  float minX, minZ, maxX, maxZ;
  std::int32_t intensity;
  const TW3DGroundDecal* decal;
};

namespace TW3DLandscape {

inline constexpr int kShoreAlpha[16] = {0, 0, 0, 1, 2, 4, 6, 8, 9, 10, 10, 11, 12, 13, 14, 15};

void BuildCornerWeights();
// Weights w00, w01, w11, w10 of texel (row, column) of a cell.
const std::int32_t* CornerWeights(int row, int column);
// The whole table: texel (row, column)'s four weights at (row x 16 + column) x 4.
const std::int32_t* CornerWeightTable();
void ResetTexelCursors();
// Synthesises cell row `row` (0..15) of block `number` into `pixels`.
void SynthesiseRow(int row, std::uint16_t* pixels, int pitch, int number);

// The two steps of a cell's synthesis, each with its SSE twin (four texels
// at a time, block_synth_simd.cpp, the same texels bit for bit) that the
// row synthesis takes when TW3DUseSIMD is set. A cell is 16 x 16 texels (8 x
// 8 in half-size mode, every second texel's weights and map bytes).
// SynthesiseCell: cell (r, k) of the block from the heights, the noise and
// shading maps and the terrain-kind table (null: a transparent cell).
// BlendCell: the cell at dst replaced by the weighted mix of its four corner
// versions (16-texel rows; null: dst itself).
void SynthesiseCellPlain(std::uint16_t* dst, int pitch, const TW3DLandscapeBlock* block, int r, int k,
                         const TW3DCountryTable* table);
void SynthesiseCellSIMD(std::uint16_t* dst, int pitch, const TW3DLandscapeBlock* block, int r, int k,
                        const TW3DCountryTable* table);
void BlendCellPlain(std::uint16_t* dst, int pitch, const std::uint16_t* const versions[4]);
void BlendCellSIMD(std::uint16_t* dst, int pitch, const std::uint16_t* const versions[4]);

// Fill routines (pixels, pitch in pixels, block number).
int BuildBlockTextureNow(std::uint16_t* pixels, int pitch, std::int32_t number);
int QueueTextureJob(std::uint16_t* pixels, int pitch, std::int32_t number);
void RunTextureJobs();
int TextureJobCount();
void FreeTextureJobs();
// 1 while whole textures are built at once (the fast path).
int& BuildWholeTextures();

// Baking.
void BakeShadowsAndDecals(std::uint16_t* pixels, int bx, int bz);
void DrawDecalTriangles(const TW3DGroundDecal* decal, std::uint16_t* pixels, int bx, int bz, int mode);
TW3DMatrix& DecalMatrix();
std::int32_t& DecalIntensity();

// Baked object shadows. The iterator hooks hand out the display objects to
// bake into a block (start with the block's indices, then next until null);
// the defaults walk the engine's object list for those whose position lies
// within 100 units of the block's centre along x and along z. An object
// flagged to cast a baked shadow (its user flag D, or E to take part at all;
// C marks it baked for this bake; each through the object's own accessors)
// draws its silhouette into the
// block's coverage mask (its DrawShadowIntoBlock, which an object that draws
// its own, kUserF, overrides), and every covered texel is darkened by the
// mask's density. The mask is s x s bytes of coverage bits, one a texel, its
// rows along z (the silhouette's rows), engine-wide and kept for the
// program's life.
using ObjectIterStart = void (*)(int bx, int bz);
using ObjectIterNext = TW3DObject* (*)();
void SetObjectIterator(ObjectIterStart start, ObjectIterNext next);  // null: the defaults
void DefaultObjectIterStart(int bx, int bz);
TW3DObject* DefaultObjectIterNext();
// The objects' silhouettes of one bake into the mask; true when any casts.
bool BakeObjectShadows(int bx, int bz, int size);
// The span filler a bake installs: the rows' pattern bits, taken at each
// texel's u, v rounded at the half texel (round(u + 0.5)), OR-ed into the
// mask (by TW3DUseSIMD, the plain walk or its SSE twin).
void FillShadowSpans(TW3DSpanRow* rows, const std::uint8_t* pattern);
// Every texel whose mask byte m is not 0: each colour nibble scaled by
// 255 - density(m) / 2, over 256; alpha kept.
void DarkenByShadowMask(std::uint16_t* pixels, int size);
std::uint8_t* ShadowMask();  // (257 x 257 bytes, rows of `size` used)

// Static casters. The decal is the mesh's ground decal (null: none).
TW3DStaticCaster* AddStaticCaster(const TW3DMesh* mesh, const TW3DMatrix& matrix, const TW3DGroundDecal* decal);
void RemoveStaticCaster(TW3DStaticCaster* node);
void RemoveAllStaticCasters();
TW3DStaticCaster* StaticCasters();

}  // namespace TW3DLandscape

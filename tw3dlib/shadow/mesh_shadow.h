// The silhouette of placed meshes seen from a shadow record's light,
// projected onto the plane at the record's reference height and filled into
// its 32 x 32 mask and texture; the record's live bounds and light plane
// follow the silhouette. Used by the dynamic shadows and by the complex
// objects' shadow casters (TW3DMesh::RenderShadowTexture).
//
// Contract: game thread only, inside the frame; the meshes and records are
// the caller's. Local-only.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"

struct TW3DMesh;
struct TW3DShadowTexture;
struct TW3DObject;
struct TW3DFootprintTarget;

namespace TW3DMeshShadow {
struct Source {
  const TW3DMesh* mesh;
  TW3DMatrix matrix;     // places the mesh in the world (skinned parts in their rest pose)
  bool shadowPartsOnly;  // only parts of the shadow pass (flag bit 29)
  // World-space bone matrices posing the skinned parts (one per bone of the
  // mesh, parts in order), or null for the rest pose under `matrix`.
  const TW3DMatrix* bones = nullptr;
};
// Widens the record's live bounds (the caller resets them) and fills its
// mask and texture from every source; nothing is filled when the
// silhouette has no extent.
// With a `rasteriser` (an object whose own shadow rasteriser fills the
// picture: its DrawFootprint through the record's light)
// the sources only give the bounds, and the picture is that object's
// footprint grid smoothed by BoxFilter.
void Render(TW3DShadowTexture* record, const Source* sources, int count, TW3DObject* rasteriser = nullptr);

// The footprint grid: 32 x 32 texels of 16 bits, coverage in the top four.
constexpr int kFootprintSide = 32;
// Fills one footprint triangle (grid x, z and pattern u, v per corner) into
// the grid held in the target's `user`: every grid point on or inside it
// takes the larger of its coverage and the pattern's (top four bits of the
// 64 x 64 byte at u, v; full without a pattern).
void RasteriseFootprintTriangle(TW3DFootprintTarget* target, const std::int32_t corners[3][4]);
// Each texel becomes the mean of the coverage of itself and its right,
// lower and lower-right neighbours (none beyond the edge), in the top four bits.
void BoxFilter(const std::uint16_t* grid, std::uint16_t* out);
}  // namespace TW3DMeshShadow

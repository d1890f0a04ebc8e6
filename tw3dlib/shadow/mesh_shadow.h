// The silhouette of placed meshes seen from a shadow record's light,
// projected onto the plane at the record's reference height and filled into
// its 32 x 32 mask and texture; the record's live bounds and light plane
// follow the silhouette. Used by the dynamic shadows and by the complex
// objects' shadow casters (TW3DMesh::RenderShadowTexture).
//
// Contract: game thread only, inside the frame; the meshes and records are
// the caller's. Local-only.
#pragma once

#include "tw3dlib/maths/matrix.h"

struct TW3DMesh;
struct TW3DShadowTexture;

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
void Render(TW3DShadowTexture* record, const Source* sources, int count);
}  // namespace TW3DMeshShadow

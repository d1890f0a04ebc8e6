// The mesh's bounding box over every vertex, skinned parts in their rest
// pose, and the highest detail threshold of its parts.
#include <cmath>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_part.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

// Derives the mesh's box, radius and highest detail threshold by walking its parts. For a mesh
// with a skinned part, a temporary array of rest matrices is built first, and each part's vertices
// then widen one shared accumulator.
bool HasSkinnedPart(const TW3DMesh* mesh) {
  for (std::int32_t p = 0; p < mesh->partCount; ++p)
    if (mesh->parts[p]->IsSkinned()) return true;
  return false;
}

}  // namespace

void TW3DMesh::ComputeBoundingBox(TW3DMesh* mesh) {
  TW3DMatrix* bones = nullptr;
  if (mesh->boneCount > 0 && HasSkinnedPart(mesh)) {
    bones = static_cast<TW3DMatrix*>(TW3DMem::Alloc(static_cast<std::uint32_t>(mesh->boneCount) * sizeof(TW3DMatrix)));
    // Without memory the walk still runs, with a null bone pointer for each part.
    if (bones == nullptr) {
      DebugPrintf("TW3DMesh: no memory for the rest pose\n");
    } else {
      TW3DMatrix identity;
      identity.SetIdentity();
      ComputeRestMatrices(bones, mesh, identity);
    }
  }
  TW3DBoundsAccumulator box;
  const TW3DMatrix* partBones = bones;
  for (std::int32_t p = 0; p < mesh->partCount; ++p) {
    TW3DMeshPart::ForEachBounds(mesh->parts[p], partBones, &box);
    // Rigid parts advance the cursor too, because the array holds the bones of all parts in order.
    if (partBones != nullptr) partBones += mesh->parts[p]->boneCount;
  }
  TW3DMem::Free(bones);
  // An axis from -1 to 3 gives half extent 2 and centre 1.
  const float half[3] = {(box.max.x - box.min.x) * 0.5F, (box.max.y - box.min.y) * 0.5F,
                         (box.max.z - box.min.z) * 0.5F};
  mesh->boxCentre.Set((box.max.x + box.min.x) * 0.5F, (box.max.y + box.min.y) * 0.5F, (box.max.z + box.min.z) * 0.5F);
  mesh->boxHalfExtents.Set(half[0], half[1], half[2]);
  // The radius is half the box's diagonal: half extents 1, 2, 2 give 3.
  mesh->radius = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
}

int TW3DMesh::GetMaxDetailThreshold(const TW3DMesh* mesh) {
  int highest = 0;
  for (std::int32_t p = 0; p < mesh->partCount; ++p)
    if (mesh->parts[p]->DetailThreshold() > highest) highest = mesh->parts[p]->DetailThreshold();
  return highest;
}

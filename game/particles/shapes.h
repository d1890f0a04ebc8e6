// The shapes of meshes and the lengths of animations that synchronised
// effects read in their steps (a mesh particle's lowest point, a random point
// on its surface, an animation's frame rate), taken from the files alone with
// the pure image checks the renderer loads them with: a mesh file or the mesh
// pack "Data\AllMeshes.g3d", an animation file or the animation pack
// "Data\AllAnims.anm". The renderer's own meshes and animations are the
// drawing's; a headless game reads the same shapes as a drawn one.
//
// Contract: main thread only. GAME STATE: the answers depend on the files
// only (never on whether a renderer is open). Shapes are cached by name until
// PSysShapes::Clear; a missing file gives none and is tried again at the next
// request; a refused image stands in the pack's first mesh, as the renderer
// does. The packs are read on first use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tw3dlib/maths/vector.h"

struct PSysMeshShape {
  struct Primitive {
    std::vector<TW3DVector> vertices;
    std::vector<uint16_t> triangles;  // three vertex numbers a triangle
    int32_t TriangleCount() const { return static_cast<int32_t>(triangles.size() / 3); }
  };
  struct Part {
    std::vector<Primitive> primitives;
  };
  std::vector<Part> parts;
  // The box over every vertex, skinned parts in their rest pose.
  TW3DVector boxCentre{0, 0, 0};
  TW3DVector boxHalfExtents{0, 0, 0};
  // The image's mesh flags word (0x100: skinned, an animated mesh).
  uint32_t flags = 0;
  // The marked places of the image's marker block (mesh space), in the
  // block's order: a marker's number and its point. A marker whose point is
  // not a number is left out.
  struct Marker {
    uint32_t id = 0;
    TW3DVector point{0, 0, 0};
  };
  std::vector<Marker> markers;
};

// The shape of a T3D image; false (nothing kept) when the image is refused.
bool BuildMeshShape(const uint8_t* image, uint32_t length, PSysMeshShape* out);

// A mesh file's shape (null when it cannot be read).
const PSysMeshShape* MeshShapeByName(const std::string& fileName);
// Mesh `index` of the mesh pack (an index outside it gives mesh 0; null
// without a pack).
const PSysMeshShape* MeshShapeOfPack(int32_t index);
int32_t MeshPackShapeCount();

// Milliseconds of an animation file's animation (0 when it cannot be read or
// is refused) and of a pack animation (an index outside the pack gives
// animation 0; 0 without a pack).
int32_t AnimationLengthByName(const std::string& fileName);
int32_t AnimationLengthOfPack(int32_t index);

namespace PSysShapes {
// Forgets every shape and both packs (program end, tests).
void Clear();
}  // namespace PSysShapes

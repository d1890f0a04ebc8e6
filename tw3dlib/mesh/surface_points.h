// Surface points of a posed mesh: where a ray meets the surface, which
// triangle lies under a texture coordinate, and where a remembered point
// (TW3DSurfacePoint, kept in creature body files) is now and which way it
// faces. The creature's and the hand's bodies are stroked, painted, hit and
// stuck to through these.
//
// Vertices are placed by their run's bone (a mesh with the skeleton flag:
// the matrices are the body's composed bone matrices, every part's bones in
// part order) or by matrices[0] (a rigid mesh: the object matrix).
//
// Contract: game thread only (the picks share one scratch table and the last
// pick point). Local-only: the answers serve drawing and the local pointer;
// nothing here feeds game state. A surface point whose indices do not fit the
// mesh (a point read from a file of another body) is refused, outputs left
// as they were.
#pragma once

#include <cstdint>

#include "platform/twlog/tw_return.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct TW3DMesh;
class TWFile;

struct TW3DSurfacePoint {
  static constexpr std::uint32_t kStoredBytes = 36;

  std::int32_t group = 0;  // primitive within the part
  std::int32_t part = 0;
  std::int32_t vertex[3] = {0, 0, 0};
  std::int32_t run[3] = {0, 0, 0};  // skin run holding each vertex (skinned meshes)
  float w1 = 0.0F;
  float w2 = 0.0F;

  // Nine little-endian words into / from the file's open segment: the group,
  // the vertices, the runs and the weights (the part is not stored and reads
  // back as 0). Read refuses a short segment, the point left as it was.
  TW_RETURN Write(TWFile& file) const;
  TW_RETURN Read(TWFile& file);
};

// A texel location on a body's skin, four bytes: u x 256, v x 256, a byte
// whose bits 6-7 give the slot of the mesh's texture table, and a byte whose
// bits 0-2 give a damage cell's row and bits 3-5 its column (skin_paint.h).
struct TW3DTexel {
  std::uint8_t u = 0, v = 0, slot = 0, cell = 0;
  int Slot() const { return slot >> 6; }
};

struct TW3DMeshSurface {
  static constexpr std::uint32_t kPickRigid = 0x20000000;   // parts picked with selector 0
  static constexpr std::uint32_t kPickSkinned = 0x2000;     // parts picked with another selector

  // The nearest triangle the ray meets among the selected parts (both
  // windings). With both `hit` and `normal` given: the hit point and the
  // triangle's unit normal turned along the ray, the surface point not
  // filled; otherwise the surface point is filled. Hits behind the origin
  // count only with `acceptBehind`. 1 on a hit, else 0 (outputs unchanged).
  static int PickRay(TW3DSurfacePoint* point, const TW3DMesh& mesh, const TW3DMatrix* matrices,
                     const TW3DVector& origin, const TW3DVector& direction, int partSelector, TW3DVector* hit,
                     TW3DVector* normal, bool acceptBehind);
  // The last hit that passed the inside and nearest tests of a pick.
  static TW3DVector LastPickPoint();

  // The first triangle of a group using the texel's texture whose texture
  // coordinates contain (u / 256, v / 256): 1 with the point, else 0.
  static int FindTexel(TW3DSurfacePoint* point, const TW3DMesh& mesh, const TW3DTexel& texel);
  // The reverse: the point's texture coordinates as a texel (a coordinate
  // below 0 or above 255 stores 255; the slot byte gets the group's slot, 0
  // when its texture is not in the table, low six bits clear; the cell byte
  // is left alone); false for a point that does not fit.
  static bool GetTexel(const TW3DSurfacePoint& point, const TW3DMesh& mesh, TW3DTexel* texel);
  // The point's texture coordinates (u, v) by its weights.
  static bool GetTextureCoordinates(const TW3DSurfacePoint& point, const TW3DMesh& mesh, float* u, float* v);

  // Where the point is and the normal (V2 - V0) x (V1 - V0), not unit.
  static bool GetSurfacePoint(const TW3DSurfacePoint& point, const TW3DMesh& mesh, const TW3DMatrix* matrices,
                              TW3DVector* position, TW3DVector* normal);
  // The same (skinned meshes: in part 0) and a frame whose rotation is the
  // sum of the three vertices' bone rotations with unit rows, made unit
  // again; zero translation. Things stuck to the body follow it.
  static bool GetSurfaceFrame(const TW3DSurfacePoint& point, const TW3DMesh& mesh, const TW3DMatrix* matrices,
                              TW3DVector* position, TW3DVector* normal, TW3DMatrix* frame);

  // Whether the mesh has the skeleton flag (vertices moved by bones).
  static bool IsSkinned(const TW3DMesh& mesh);
};

// TW3DSprite3D: a glow sprite that can lie in a plane of its own. Without an
// orientation it faces the camera like any billboard; with one its quad is
// turned by the orientation's rotation around its position, so a lamp that
// shines along a wall keeps its glow flat against it. Cut from a sheet of
// cells of its material's texture like TW3DSprite.
//
// Contract: game thread only, inside the frame. An array from CreateArray is
// one TW3DMem block owned by its caller (FreeArray gives it back); the
// material is not owned. Local-only: visuals.
#pragma once

#include <cstdint>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct TW3DMaterial;

struct TW3DSprite3D : TW3DMem {
  static constexpr std::uint32_t kFrameMask = 0x3F;
  static constexpr std::uint32_t kSideways = 0x40;     // width and height swapped
  static constexpr std::uint32_t kAdditive = 0x80;     // drawn with its material applied
  static constexpr std::uint32_t kOriented = 0x200;    // `orientation` turns the quad

  TW3DVector position;
  float size;     // half extent along the height; the width is size x aspect
  float aspect;
  float offsetX;  // subtracted along the width
  float offsetY;  // subtracted along the height
  std::uint32_t colour;  // ARGB of every corner
  std::uint32_t word2;
  std::uint32_t flags;
  TW3DMaterial* material;
  std::uint8_t columns;  // cells per row and per column of the sheet
  TW3DMatrix orientation;

  // The defaults: size and aspect 1, offsets 0, colour white, frame 0, 8
  // columns, no orientation.
  void Init();

  // `count` initialised sprites (kAdditive set when `additive`), or null for
  // a count below 1 or when memory runs out.
  static TW3DSprite3D* CreateArray(std::int32_t count, int additive);
  static void FreeArray(TW3DSprite3D* array);

  // The quad's four corners in the world and their sheet coordinates, in
  // drawing order (top-left, top-right, bottom-right, bottom-left as seen
  // along the quad's normal).
  static void Corners(const TW3DSprite3D* sprite, TW3DVector out[4], float uvs[8]);
  // Whether the eye sees the quad's front (always, without an orientation).
  static bool FacesEye(const TW3DSprite3D* sprite);
  static void Draw(TW3DSprite3D* sprite);
  // One glow at a point: size max(2 x size, 0.0001) (the offsets scale with
  // it), no orientation, the colour given.
  static void DrawAt(TW3DSprite3D* sprite, const TW3DVector& position, std::uint32_t colour, float size);
};

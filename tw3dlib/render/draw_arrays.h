// The engine's shared input arrays for immediate-mode drawing: world or screen points, colours,
// texture pairs and triangle indices that a caller fills and hands to the polygon routines. One
// set serves every caller (text, panels, effects), so a caller must finish its draw before another
// fills them.
//
// Contract: game thread only; the arrays live for the program. Local-only.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

struct TW3DDrawArrays {
  // A draw that needs more vertices or indices than this is not made at all.
  static constexpr int kVertices = 2048;
  static constexpr int kIndices = 3072;

  TW3DVector points[kVertices];
  std::uint32_t colours[kVertices];
  float uvs[kVertices * 2];
  std::int32_t triangles[kIndices];

  static TW3DDrawArrays& Get();
};

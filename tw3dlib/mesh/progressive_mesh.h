// TW3DProgressiveMesh: a mesh that can be drawn with fewer distinct
// positions. Build (a tool: the game never builds one) collapses the
// shortest edges in turn and orders the positions so that the first n of
// them are the ones alive when the mesh is drawn with n; a collapsed
// position or wedge leads to the one it merged into. TW3DMesh::DrawProgressive
// (tw3dlib/meshdraw/progressive.cpp) draws it.
//
// Contract: game thread only; a plain value owned by its maker; the mesh it
// was built from must stay as it was (same parts, primitives and vertex
// order). Local-only.
#pragma once

#include <cstdint>
#include <vector>

#include "tw3dlib/maths/vector.h"

struct TW3DMesh;

struct TW3DProgressiveMesh {
  struct Corner {
    std::int32_t position;  // distinct position
    std::int32_t wedge;     // position with its texture pair and normal
  };
  struct Position {
    std::int32_t collapseTo = -1;    // -1: never collapses
    std::int32_t collapseCount = 0;  // gone when drawn with this many or fewer
    float x = 0, y = 0, z = 0;
  };
  struct Wedge {
    std::int32_t collapseTo = -1;
    float u = 0, v = 0;
    TW3DVector normal{0, 0, 0};
    std::int32_t position = 0;
  };

  std::vector<Corner> corners;  // one per vertex of the mesh, in mesh order
  std::vector<Position> positions;
  std::vector<Wedge> wedges;
  std::int32_t positionCount = 0;
  std::int32_t minCount = 0;
  std::int32_t maxCount = 0;

  // Builds the data of `mesh`: distinct positions by exact equality, edges
  // with up to 8 wedge pairs each, the shortest collapsed while more than 3
  // edges remain (stopping above a squared length of 1e10).
  static bool Build(const TW3DMesh* mesh, TW3DProgressiveMesh* out);
  // The position and wedge a corner stands for when drawn with `count`.
  static std::int32_t LivePosition(const TW3DProgressiveMesh& data, std::int32_t position, std::int32_t count);
  static std::int32_t LiveWedge(const TW3DProgressiveMesh& data, std::int32_t wedge, std::int32_t count);
};

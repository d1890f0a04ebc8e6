// Fragment sets: a building's shape as loose triangles, one list per mesh
// part, that a blow cuts apart. A plane splits every triangle into a kept
// part and a cut part; what hangs together (triangles sharing an edge) is
// grouped, at most 64 groups, and each group that has lost the ground (or,
// for a flying piece, every group but the first) leaves as a set of its own
// about its centre, for the fragments to fly with. The game's meshes give
// the world model only their bounds and part counts, so a building's set is
// its mesh box (twelve triangles, in world units about the building).
//
// Contract: main (game) thread. GAME STATE: plain data computed alike on
// every machine (no address order, chance draws through the caller's
// generator). A set saved and read back gives the same bytes; a read
// checks its counts against each other and a cap and every list's mesh
// part against the mesh it is read for, and refuses the record otherwise.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tw3dlib/maths/vector.h"

class GameArchive;
struct MeshBounds;

struct FragmentCorner {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float u = 0.0f, v = 0.0f;
};

// One triangle: 22 four-byte words as saved (88 bytes).
struct FragmentTriangle {
  int32_t group = -1;  // -1 while ungrouped
  FragmentCorner corner[3];
  int32_t neighbour[3] = {-1, -1, -1};  // across the edges 0-1, 1-2, 2-0
  int32_t source = -1;
  int32_t splitLevel = 0;
  int32_t madeLevel = 0;

  TW3DVector Point(int i) const { return TW3DVector{corner[i].x, corner[i].y, corner[i].z}; }
  // Half the length of (B - A) x (C - A).
  float Area() const;
  // Two corners match two of the other's within 0.01 on each axis.
  bool SharesEdgeWith(const FragmentTriangle& other) const;
};

// One mesh part's triangles.
struct FragmentList {
  int32_t partNumber = 0;
  int32_t subNumber = 0;
  std::vector<FragmentTriangle> triangles;

  // A point on the surface: triangle truncate(f(count)), then u = f(1),
  // v = f(1) folded into the triangle; false for an empty list.
  bool GetRandomSurfacePoint(TW3DVector* out, float (*f)(float)) const;
  // The neighbour words from the shared edges.
  void LinkNeighbours();
};

class FragmentSet {
 public:
  static constexpr int32_t kMaxGroups = 64;
  // The most lists and triangles of a list a record may hold (a cut makes
  // at most 2048 triangles of each side).
  static constexpr int32_t kMaxLists = 64;
  static constexpr int32_t kMaxTriangles = 2048;

  // A piece that left a set: its own set (vertices about its centre) and
  // the centre in world units.
  struct Piece {
    std::unique_ptr<FragmentSet> set;
    TW3DVector centre{0.0f, 0.0f, 0.0f};
  };

  // A set of the mesh's box placed at `origin` (world units) with the
  // angle and scale: one list of part 0, twelve triangles.
  static std::unique_ptr<FragmentSet> FromBounds(const MeshBounds& mesh, const TW3DVector& origin, float angle,
                                                 float scale);

  int32_t TriangleCount() const;
  int32_t FirstListCount() const { return lists.empty() ? 0 : static_cast<int32_t>(lists[0].triangles.size()); }
  // list = truncate(f(lists)) clamped, then that list's point; false for
  // a set without lists.
  bool GetRandomSurfacePoint(TW3DVector* out, float (*f)(float)) const;

  // Groups the triangles (at most 64 groups) and takes out every group that
  // leaves: with `keepGrounded` the groups none of whose corners lies
  // within 0.1 above the ground (corners in world units about `offset`),
  // else every group but the first. The pieces, centres about `offset`.
  std::vector<Piece> BreakApart(bool keepGrounded, const TW3DVector& offset);
  // Splits every triangle of list `index` by the plane through `point`
  // with normal `normal`: the side the normal points to is cut away. The
  // cut triangles as one piece (null set for none); the list keeps the rest.
  Piece CutByPlane(int32_t index, const TW3DVector& point, const TW3DVector& normal);

  // The record: the list count, the second word and the two words after
  // the lists, then each list (its count, part and sub-number, its count
  // again, the triangles). A read checks every list's part against `mesh`
  // (its part count; one primitive a part) and fails the archive on a
  // count past the cap, two counts that differ or a missing part.
  void Archive(GameArchive& ar, const MeshBounds& mesh);

  int32_t loadWord = 0;  // cleared by a load
  int32_t secondWord = 0;
  int32_t afterLists[2] = {-1, 0};
  uint32_t colour = 0;
  int32_t active = 0;
  std::vector<FragmentList> lists;

 private:
  // Gives the group to every ungrouped triangle connected to (list, index).
  void FloodGroup(size_t list, size_t index, int32_t group);
};

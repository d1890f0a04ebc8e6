// Fragment sets: a drawable object's mesh copied as loose world-space
// triangles that can be cut apart. When a building is hit or the creature
// smashes something, the game builds a set from the object, cuts it with a
// cylinder round the line of the blow and turns each group of connected
// triangles into a flying piece. Here: the records, building a set from an
// object, the triangle operations the cutting code uses (corner tests, the
// longest-edge split, the recursive cut into an outside and an inside
// buffer), grouping, and drawing a set as thin two-sided slabs with an
// optional scorch pass.
//
// Contract: game thread only. A set owns its lists and each list its
// triangle array (engine memory); the source primitives are the mesh's,
// borrowed (the caller keeps the mesh alive while the set draws). The cutting
// driver and the flying pieces are the game's, reached through the hooks
// below. Local-only: fragments are visuals and never feed game state.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct TW3DObject;
struct TW3DPrimitive;
struct TW3DMaterial;

struct TW3DFragmentCorner {
  float x, y, z;
  float u, v;  // as stored in the mesh vertex
};

// One triangle: 22 four-byte words.
struct TW3DFragment {
  std::int32_t group;  // -1 while not yet grouped
  TW3DFragmentCorner corner[3];
  std::int32_t neighbour[3];  // across the edges 0-1, 1-2, 2-0; -1 for none
  std::int32_t source;        // the source triangle (set by the cutting code), -1 on split halves
  std::int32_t splitLevel;    // split levels still allowed (0..3)
  std::int32_t madeLevel;     // the level given when the triangle was made

  bool Unsplit() const { return splitLevel == madeLevel; }

  // Two corners of the triangle match an edge's ends within 0.01 on each
  // axis, the first end matching at least one.
  static bool SharesEdge(const TW3DVector& a, const TW3DVector& b, const TW3DFragment& t);
  // More than one pair of corners within 0.01 on each axis.
  static bool Touches(const TW3DFragment& a, const TW3DFragment& b);
  // Corners (0..3) strictly closer than `radius` to the line through
  // `point` along `axis` (normalised here when not zero).
  static int CountCornersNearLine(const TW3DFragment& t, const TW3DVector& point, const TW3DVector& axis,
                                  float radius);
  // Halves the longest edge (ties favour 2-0, then 0-1, then 1-2).
  static void SplitLongestEdge(const TW3DFragment& t, TW3DFragment out[2]);
  // The buffers of the recursive cut: each holds at most kCapacity triangles.
  struct Buffer {
    static constexpr std::int32_t kCapacity = 2048;
    TW3DFragment* triangles;  // kCapacity records, the caller's
    std::int32_t count;
  };
  // Whole-outside triangles go to `outside`, whole-inside ones to `inside`,
  // the rest are split at their longest edge and cut again (a full buffer
  // drops what it cannot hold).
  static void CutRecursive(const TW3DFragment& t, const TW3DVector& point, const TW3DVector& axis, float radius,
                           int depth, Buffer* outside, Buffer* inside);
};
static_assert(sizeof(TW3DFragment) == 22 * 4);

// One list per source primitive.
struct TW3DFragmentList {
  TW3DPrimitive* primitive;  // borrowed; its material textures the normal pass
  std::int32_t count;
  std::int32_t partIndex;
  std::int32_t primitiveIndex;
  TW3DFragment* triangles;  // owned

  // A new list (engine memory) holding a copy of `count` triangles; null
  // when memory runs out.
  static TW3DFragmentList* Assign(const TW3DFragment* triangles, std::int32_t count, TW3DPrimitive* primitive,
                                  std::int32_t partIndex, std::int32_t primitiveIndex);
  // One triangle per mesh triangle, corners through `matrix`; with
  // `followsGround` each corner's height moves by the ground under it less
  // the ground under `origin`.
  static TW3DFragmentList* BuildFromPrimitive(TW3DPrimitive* primitive, const TW3DMatrix& matrix, bool followsGround,
                                              const TW3DVector& origin, std::int32_t partIndex,
                                              std::int32_t primitiveIndex);
  static void Free(TW3DFragmentList* list);
  // Fills the neighbour words.
  static void LinkNeighbours(TW3DFragmentList* list);
  enum Pass { kNormalPass = 0, kScorchPass = 1 };
  static void Draw(const TW3DFragmentList* list, const TW3DVector& position, const TW3DMatrix* matrix, Pass pass,
                   std::int32_t tint, std::uint32_t added);
};

struct TW3DFragmentSet {
  std::int32_t listCount = 0;
  TW3DFragmentList** lists = nullptr;  // owned, with the lists
  std::int32_t totalTriangles = 0;     // at build time
  std::int32_t tint = -1;              // -1: none
  std::uint32_t addedColour = 0;       // 0: none
  float intactFraction = 0.0f;
  std::int32_t scorchLevel = 0;  // 0..255
  std::int32_t noScorch = 0;
  std::int32_t fixedScorch = 0;

  TW3DFragmentSet() = default;
  TW3DFragmentSet(const TW3DFragmentSet&) = delete;
  TW3DFragmentSet& operator=(const TW3DFragmentSet&) = delete;
  ~TW3DFragmentSet();

  static void Init(TW3DFragmentSet* set);
  // Builds the lists from the object's shadow-pass parts without a detail
  // threshold. False when memory ran out (the set is left empty).
  static bool BuildFromObject(TW3DFragmentSet* set, const TW3DObject* object);
  static float GetIntactFraction(TW3DFragmentSet* set);
  // Splits every list with the game's cutting code, keeps the new lists and
  // lets the game make its flying pieces.
  static void Cut(TW3DFragmentSet* set, const TW3DVector& point, const TW3DVector& axis, float radius,
                  TW3DObject* hitObject);
  // Gives `start`'s group to every ungrouped triangle of the set connected
  // to it through touching triangles, adding each to *count.
  static void FloodGroup(TW3DFragmentSet* set, TW3DFragment* start, std::int32_t group, std::int32_t* count);
  // The normal pass, then the scorch pass when the level allows it.
  static void Draw(TW3DFragmentSet* set, const TW3DVector& position, const TW3DMatrix* matrix);
  // The scorch pass's texture material (null: the object module's burn
  // material is used; none: no scorch pass).
  static void SetScorchMaterial(TW3DMaterial* material);
  // The frame time (ms) the scorch level follows; the renderer's by default.
  static void SetFrameTimeSource(std::int32_t (*frameTime)());
  // Triangles of the scorch pass drawn by the last Draw (tests).
  static std::int32_t LastScorchTriangles();

  // The game's cutting code: split one list into new lists (appended to
  // `out`, at most `room`), answering how many it made.
  using CutFn = std::int32_t (*)(TW3DFragmentList* list, const TW3DVector& point, const TW3DVector& axis,
                                 float radius, TW3DFragmentList** out, std::int32_t room);
  // The game's flying pieces made from a cut set.
  using PiecesFn = void (*)(TW3DFragmentSet* set, TW3DObject* hitObject);
  static void SetCutter(CutFn cut);
  static void SetPieceMaker(PiecesFn pieces);
  // The cutter in force until the game installs its own: the recursive cut
  // of every triangle, the outside triangles one list and the inside ones
  // another.
  static std::int32_t CutInTwo(TW3DFragmentList* list, const TW3DVector& point, const TW3DVector& axis, float radius,
                               TW3DFragmentList** out, std::int32_t room);
};

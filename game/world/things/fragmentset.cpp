/*
 * Holds a mesh's surface as lists of loose triangles and splits them into separate bodies. A set
 * starts as a box made from mesh bounds or is read from a saved game; it can then fall apart into
 * groups joined by shared edges or be cut by a plane. Both splits move triangles out into new sets
 * whose corners are relative to their own centre, and give that centre back with the piece.
 * Triangles meet by corner position, not by shared corner numbers, so neighbour indices must be
 * linked again whenever a list's triangles change.
 */
#include "game/world/things/fragmentset.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/landscapequery.h"
#include "game/world/things/displayobject.h"

namespace {

// Two corners are one when each axis differs by less than this, so rounding from turning or
// cutting does not separate triangles that touch.
constexpr float kSameCorner = 0.01f;
constexpr float kMapUnitsPerWorld = 6553.6f;
// A corner this near above the ground holds its group there.
constexpr float kGroundContact = 0.1f;

TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Cross(const TW3DVector& a, const TW3DVector& b) {
  return TW3DVector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Texture coordinates are left out on purpose of the test: triangles that meet at a texture seam
// still count as joined.
bool SameCorner(const FragmentCorner& a, const FragmentCorner& b) {
  return std::fabs(a.x - b.x) < kSameCorner && std::fabs(a.y - b.y) < kSameCorner && std::fabs(a.z - b.z) < kSameCorner;
}

// Texture coordinates move along with the position, so a cut edge keeps the texture where it was;
// t 0 gives a and 1 gives b.
FragmentCorner Between(const FragmentCorner& a, const FragmentCorner& b, float t) {
  return FragmentCorner{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.u + (b.u - a.u) * t,
                        a.v + (b.v - a.v) * t};
}

// Group and neighbours are not carried over: they would describe the uncut triangle, so the caller
// has to link the finished list again.
FragmentTriangle Made(const FragmentTriangle& from, const FragmentCorner& a, const FragmentCorner& b,
                      const FragmentCorner& c) {
  FragmentTriangle t;
  t.corner[0] = a;
  t.corner[1] = b;
  t.corner[2] = c;
  t.source = from.source;
  t.splitLevel = from.splitLevel;
  t.madeLevel = from.madeLevel;
  return t;
}

// Serves reading and writing alike, so the order of these fields is the saved layout; moving one
// breaks existing saves.
void ArchiveTriangle(GameArchive& ar, FragmentTriangle& t) {
  ar.Field(t.group);
  for (FragmentCorner& c : t.corner) {
    ar.Field(c.x);
    ar.Field(c.y);
    ar.Field(c.z);
    ar.Field(c.u);
    ar.Field(c.v);
  }
  for (int32_t& n : t.neighbour) ar.Field(n);
  ar.Field(t.source);
  ar.Field(t.splitLevel);
  ar.Field(t.madeLevel);
}

// Centres the pieces' triangles: the mean of every corner (three a
// triangle) becomes the origin.
TW3DVector CentreOf(FragmentList& list) {
  TW3DVector sum{0.0f, 0.0f, 0.0f};
  int32_t n = 0;
  for (const FragmentTriangle& t : list.triangles)
    for (const FragmentCorner& c : t.corner) {
      sum.x += c.x, sum.y += c.y, sum.z += c.z;
      ++n;
    }
  // An empty list answers the zero vector here, before the division by the corner count.
  if (n == 0) return sum;
  const TW3DVector centre{sum.x / static_cast<float>(n), sum.y / static_cast<float>(n), sum.z / static_cast<float>(n)};
  for (FragmentTriangle& t : list.triangles)
    for (FragmentCorner& c : t.corner) c.x -= centre.x, c.y -= centre.y, c.z -= centre.z;
  return centre;
}

}  // namespace

float FragmentTriangle::Area() const {
  // The cross product of two edges is as long as the parallelogram they span; the triangle is half
  // of that.
  const TW3DVector n = Cross(Sub(Point(1), Point(0)), Sub(Point(2), Point(0)));
  return 0.5f * std::sqrt(n.Dot(n));
}

bool FragmentTriangle::SharesEdgeWith(const FragmentTriangle& other) const {
  int32_t shared = 0;
  for (const FragmentCorner& a : corner)
    for (const FragmentCorner& b : other.corner)
      if (SameCorner(a, b)) {
        ++shared;
        // A corner of this triangle counts once however many corners of the other it matches; two
        // matched corners make a common edge.
        break;
      }
  return shared >= 2;
}

bool FragmentList::GetRandomSurfacePoint(TW3DVector* out, float (*f)(float)) const {
  if (triangles.empty()) return false;
  const auto count = static_cast<int32_t>(triangles.size());
  // The clamp covers a generator that answers the count itself, which would index one past the
  // end. Triangles are picked by index, not weighted by area.
  const int32_t i = std::clamp(static_cast<int32_t>(f(static_cast<float>(count))), 0, count - 1);
  float u = f(1.0f), v = f(1.0f);
  // u and v span a parallelogram; a point in its far half is folded back into the triangle. For
  // example 0.8 and 0.6 become 0.2 and 0.4.
  if (u + v > 1.0f) {
    u = 1.0f - u;
    v = 1.0f - v;
  }
  const FragmentTriangle& t = triangles[static_cast<size_t>(i)];
  const TW3DVector a = t.Point(0), ab = Sub(t.Point(1), a), ac = Sub(t.Point(2), a);
  *out = TW3DVector{a.x + u * ab.x + v * ac.x, a.y + u * ab.y + v * ac.y, a.z + u * ab.z + v * ac.z};
  return true;
}

void FragmentList::LinkNeighbours() {
  // The search below stops once a neighbour is 0 or more, so old links must be cleared first. An
  // edge with no partner stays at -1.
  for (FragmentTriangle& t : triangles) t.neighbour[0] = t.neighbour[1] = t.neighbour[2] = -1;
  for (size_t i = 0; i < triangles.size(); ++i) {
    FragmentTriangle& t = triangles[i];
    for (int e = 0; e < 3; ++e) {
      const FragmentCorner& a = t.corner[e];
      const FragmentCorner& b = t.corner[(e + 1) % 3];
      // Neighbour e lies across the edge from corner e to the next one, as an index into this same
      // list. The first match wins when several triangles share the edge. Each edge scans the
      // list, so the cost grows with the square of the triangle count.
      for (size_t j = 0; j < triangles.size() && t.neighbour[e] < 0; ++j) {
        if (j == i) continue;
        int hits = 0;
        for (const FragmentCorner& c : triangles[j].corner) hits += SameCorner(a, c) || SameCorner(b, c) ? 1 : 0;
        if (hits >= 2) t.neighbour[e] = static_cast<int32_t>(j);
      }
    }
  }
}

std::unique_ptr<FragmentSet> FragmentSet::FromBounds(const MeshBounds& mesh, const TW3DVector& origin, float angle,
                                                     float scale) {
  auto set = std::make_unique<FragmentSet>();
  float s = 0.0f, c = 1.0f;
  GameSinCos(angle, &s, &c);
  TW3DVector at[8];
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the sign on each axis: i = 5 is high x, low y, high z. The centre is
    // scaled together with the extents, so the box grows about the mesh's origin.
    const float x = (mesh.centre[0] + ((i & 1) != 0 ? 1.0f : -1.0f) * mesh.halfExtent[0]) * scale;
    const float y = (mesh.centre[1] + ((i & 2) != 0 ? 1.0f : -1.0f) * mesh.halfExtent[1]) * scale;
    const float z = (mesh.centre[2] + ((i & 4) != 0 ? 1.0f : -1.0f) * mesh.halfExtent[2]) * scale;
    // Turns about the vertical axis and then moves to the origin given: with s = 1 and c = 0,
    // local x 1, z 0 lands at x 0, z -1.
    at[i] = TW3DVector{origin.x + x * c + z * s, origin.y + y, origin.z - x * s + z * c};
  }
  // Twelve outward triangles (corner bits: 1 x, 2 y, 4 z).
  static constexpr int kFaces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  FragmentList list;
  for (int f = 0; f < 12; ++f) {
    FragmentTriangle t;
    for (int k = 0; k < 3; ++k) {
      const TW3DVector& p = at[kFaces[f * 3 + k]];
      t.corner[k] = FragmentCorner{p.x, p.y, p.z, 0.0f, 0.0f};
    }
    t.source = f;
    list.triangles.push_back(t);
  }
  list.LinkNeighbours();
  set->lists.push_back(std::move(list));
  set->active = 1;
  return set;
}

int32_t FragmentSet::TriangleCount() const {
  int32_t n = 0;
  for (const FragmentList& l : lists) n += static_cast<int32_t>(l.triangles.size());
  return n;
}

bool FragmentSet::GetRandomSurfacePoint(TW3DVector* out, float (*f)(float)) const {
  if (lists.empty()) return false;
  const auto count = static_cast<int32_t>(lists.size());
  const int32_t i = std::clamp(static_cast<int32_t>(f(static_cast<float>(count))), 0, count - 1);
  // The answer is false if the chosen list is empty, so callers must check it before using the
  // point.
  return lists[static_cast<size_t>(i)].GetRandomSurfacePoint(out, f);
}

// Spreads one group number from a starting triangle over everything joined to it edge by edge,
// across lists too. It compares corners instead of following neighbour indices, since those stay
// within one list. Groups must have been reset to -1 beforehand.
void FragmentSet::FloodGroup(size_t list, size_t index, int32_t group) {
  std::vector<std::pair<size_t, size_t>> open{{list, index}};
  lists[list].triangles[index].group = group;
  while (!open.empty()) {
    const auto [l, i] = open.back();
    open.pop_back();
    const FragmentTriangle& t = lists[l].triangles[i];
    for (size_t ol = 0; ol < lists.size(); ++ol)
      for (size_t oi = 0; oi < lists[ol].triangles.size(); ++oi) {
        FragmentTriangle& o = lists[ol].triangles[oi];
        if (o.group != -1 || !t.SharesEdgeWith(o)) continue;
        // Marked when pushed, not when popped, so no triangle enters the stack twice.
        o.group = group;
        open.emplace_back(ol, oi);
      }
  }
}

std::vector<FragmentSet::Piece> FragmentSet::BreakApart(bool keepGrounded, const TW3DVector& offset) {
  // Old group numbers would make the flood skip triangles, so each split starts from none.
  for (FragmentList& l : lists)
    for (FragmentTriangle& t : l.triangles) t.group = -1;
  int32_t groups = 0;
  for (size_t l = 0; l < lists.size() && groups < kMaxGroups; ++l)
    for (size_t i = 0; i < lists[l].triangles.size() && groups < kMaxGroups; ++i)
      if (lists[l].triangles[i].group == -1) FloodGroup(l, i, groups++);
  // Which groups leave.
  std::vector<bool> leaves(static_cast<size_t>(groups), !keepGrounded);
  if (keepGrounded) {
    std::vector<bool> grounded(static_cast<size_t>(groups), false);
    for (const FragmentList& l : lists)
      for (const FragmentTriangle& t : l.triangles) {
        if (t.group < 0 || grounded[static_cast<size_t>(t.group)]) continue;
        for (const FragmentCorner& c : t.corner) {
          // Corners are relative to the set; the offset places them in the world for the ground
          // height query.
          const float wx = c.x + offset.x, wy = c.y + offset.y, wz = c.z + offset.z;
          const float ground = LandscapeHeightAt(static_cast<int32_t>(wx * kMapUnitsPerWorld),
                                                 static_cast<int32_t>(wz * kMapUnitsPerWorld));
          // One low corner is enough to hold the whole group: over ground at 5.0 a corner at 5.05
          // holds it, one at 5.2 does not.
          if (wy < ground + kGroundContact) grounded[static_cast<size_t>(t.group)] = true;
        }
      }
    for (int32_t g = 0; g < groups; ++g) leaves[static_cast<size_t>(g)] = !grounded[static_cast<size_t>(g)];
  } else if (groups > 0) {
    // Without the ground test the first group found remains as this set's body and the others
    // leave, so a set in one group yields no pieces.
    leaves[0] = false;
  }
  std::vector<Piece> pieces;
  for (int32_t g = 0; g < groups; ++g) {
    if (!leaves[static_cast<size_t>(g)]) continue;
    FragmentList own;
    bool first = true;
    for (const FragmentList& l : lists)
      for (const FragmentTriangle& t : l.triangles) {
        if (t.group != g) continue;
        // A piece gathers its triangles into a single list, even from several, and takes its part
        // numbers from the first list that contributes.
        if (first) {
          own.partNumber = l.partNumber;
          own.subNumber = l.subNumber;
          first = false;
        }
        own.triangles.push_back(t);
      }
    Piece piece;
    piece.set = std::make_unique<FragmentSet>();
    const TW3DVector centre = CentreOf(own);
    own.LinkNeighbours();
    piece.set->lists.push_back(std::move(own));
    piece.set->colour = colour;
    piece.set->active = 1;
    // The corners were just moved to be relative to the centre, so the offset is added to give the
    // piece's place in the world.
    piece.centre = TW3DVector{centre.x + offset.x, centre.y + offset.y, centre.z + offset.z};
    pieces.push_back(std::move(piece));
  }
  if (!pieces.empty()) {
    for (FragmentList& l : lists) {
      // Erased only after the pieces have copied their triangles. Erasing shifts the indices,
      // hence the new links.
      std::erase_if(l.triangles, [&leaves](const FragmentTriangle& t) {
        return t.group >= 0 && leaves[static_cast<size_t>(t.group)];
      });
      l.LinkNeighbours();
    }
  }
  return pieces;
}

// Moves what lies on the normal's side of the plane out of one list into a new piece. Point,
// normal and the returned centre are in the set's own coordinates, with no offset added as in
// BreakApart. The normal need not have length 1, as just signs and ratios of distances are used.
// The piece's set stays null for a bad index or when nothing lies above.
FragmentSet::Piece FragmentSet::CutByPlane(int32_t index, const TW3DVector& point, const TW3DVector& normal) {
  Piece piece;
  if (index < 0 || index >= static_cast<int32_t>(lists.size())) return piece;
  FragmentList& list = lists[static_cast<size_t>(index)];
  std::vector<FragmentTriangle> kept, cut;
  auto put = [](std::vector<FragmentTriangle>& to, const FragmentTriangle& t) {
    // A crossing triangle turns into three, so a side can outgrow the list limit; triangles past
    // it are dropped.
    if (static_cast<int32_t>(to.size()) < kMaxTriangles) to.push_back(t);
  };
  for (const FragmentTriangle& t : list.triangles) {
    float d[3];
    int above = 0;
    for (int k = 0; k < 3; ++k) {
      d[k] = Sub(t.Point(k), point).Dot(normal);
      // A corner exactly on the plane counts as below, so a triangle that merely touches it from
      // beneath is kept whole.
      above += d[k] > 0.0f ? 1 : 0;
    }
    if (above == 0) {
      put(kept, t);
      continue;
    }
    if (above == 3) {
      put(cut, t);
      continue;
    }
    // The lone corner on its side and the two others, in winding order.
    const bool loneAbove = above == 1;
    int lone = 0;
    for (int k = 0; k < 3; ++k)
      if ((d[k] > 0.0f) == loneAbove) lone = k;
    const int b = (lone + 1) % 3, c = (lone + 2) % 3;
    const FragmentCorner& L = t.corner[lone];
    // The lone corner and the other are on opposite sides, so the divisor is not zero. With
    // distances 3 and -1 the crossing is at 3 / 4 of the way.
    const FragmentCorner pb = Between(L, t.corner[b], d[lone] / (d[lone] - d[b]));
    const FragmentCorner pc = Between(L, t.corner[c], d[lone] / (d[lone] - d[c]));
    const FragmentTriangle tip = Made(t, L, pb, pc);
    // The rest is a four-sided shape, split along the line from pb to corner c; both halves and
    // the tip keep the original winding.
    const FragmentTriangle q1 = Made(t, pb, t.corner[b], t.corner[c]);
    const FragmentTriangle q2 = Made(t, pb, t.corner[c], pc);
    std::vector<FragmentTriangle>& tipSide = loneAbove ? cut : kept;
    std::vector<FragmentTriangle>& baseSide = loneAbove ? kept : cut;
    put(tipSide, tip);
    put(baseSide, q1);
    put(baseSide, q2);
  }
  list.triangles = std::move(kept);
  // The cut is left open, with no triangles added to close it, so edges along it find no neighbour
  // there.
  list.LinkNeighbours();
  if (cut.empty()) return piece;
  FragmentList own;
  own.partNumber = list.partNumber;
  own.subNumber = list.subNumber;
  own.triangles = std::move(cut);
  piece.centre = CentreOf(own);
  own.LinkNeighbours();
  piece.set = std::make_unique<FragmentSet>();
  piece.set->lists.push_back(std::move(own));
  piece.set->colour = colour;
  piece.set->active = 1;
  return piece;
}

void FragmentSet::Archive(GameArchive& ar, const MeshBounds& mesh) {
  auto listCount = static_cast<int32_t>(lists.size());
  ar.Count(listCount, kMaxLists, "a fragment set's lists");
  ar.Field(secondWord);
  ar.Field(afterLists[0]);
  ar.Field(afterLists[1]);
  if (ar.Reading()) {
    // Checked before the lists are sized, so a failed count is not used as a size.
    if (!ar.Ok()) return;
    loadWord = 0;
    lists.assign(static_cast<size_t>(listCount), FragmentList{});
  }
  for (FragmentList& l : lists) {
    auto count = static_cast<int32_t>(l.triangles.size());
    ar.Count(count, kMaxTriangles, "a fragment list's triangles");
    ar.Field(l.partNumber);
    ar.Field(l.subNumber);
    // The count is stored twice; on reading, a difference between the two fails the load before
    // any triangle is made.
    int32_t again = count;
    ar.Field(again);
    if (ar.Reading()) {
      if (!ar.Ok()) return;
      if (again != count) {
        ar.Fail("a fragment list's two triangle counts differ (" + std::to_string(count) + " and " +
                std::to_string(again) + ")");
        return;
      }
      // The mesh's parts have one primitive each.
      if (l.partNumber < 0 || l.partNumber >= mesh.partCount || l.subNumber != 0) {
        ar.Fail("a fragment list names primitive " + std::to_string(l.subNumber) + " of mesh piece " +
                std::to_string(l.partNumber) + ", which its mesh does not have");
        return;
      }
      l.triangles.assign(static_cast<size_t>(count), FragmentTriangle{});
    }
    for (FragmentTriangle& t : l.triangles) ArchiveTriangle(ar, t);
  }
}

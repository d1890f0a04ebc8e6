// Building a progressive mesh: positions merged by exact equality, then
// the shortest edge collapsed again and again, each collapsed position moved
// behind the live ones with the position it merged into.
#include "tw3dlib/mesh/progressive_mesh.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "tw3dlib/mesh/mesh.h"

namespace {

// Builds a collapse order that lets a mesh be shown with fewer positions. Build gathers unique
// positions and one wedge per source vertex, then repeatedly removes one end of the shortest live
// edge. Each removed position is swapped to the end of the live range, so the first count
// positions are the live ones at that level. LivePosition and LiveWedge follow the collapseTo
// links down to such a level; Build uses them itself to see the triangles as they stand after the
// collapses so far.
constexpr int kMaxWedgePairs = 8;

struct Edge {
  std::int32_t a, b;                                         // positions, a < b
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;  // (wedge at a, wedge at b)
};

float SquaredLength(const TW3DProgressiveMesh::Position& a, const TW3DProgressiveMesh::Position& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

std::int32_t TW3DProgressiveMesh::LivePosition(const TW3DProgressiveMesh& data, std::int32_t position,
                                               std::int32_t count) {
  // Targets always lie before their source, so the walk ends.
  while (position >= count && position >= 0 && position < data.positionCount &&
         data.positions[static_cast<std::size_t>(position)].collapseTo >= 0)
    position = data.positions[static_cast<std::size_t>(position)].collapseTo;
  return position;
}

std::int32_t TW3DProgressiveMesh::LiveWedge(const TW3DProgressiveMesh& data, std::int32_t wedge, std::int32_t count) {
  // The step limit ends the walk even if the links were to form a loop.
  for (std::size_t steps = 0;
       steps <= data.wedges.size() && wedge >= 0 && wedge < static_cast<std::int32_t>(data.wedges.size()); ++steps) {
    const Wedge& w = data.wedges[static_cast<std::size_t>(wedge)];
    // A wedge is live when its position is below the count; one without a link is returned as it
    // is.
    if (w.position < count || w.collapseTo < 0) break;
    wedge = w.collapseTo;
  }
  return wedge;
}

bool TW3DProgressiveMesh::Build(const TW3DMesh* mesh, TW3DProgressiveMesh* out) {
  if (mesh == nullptr || out == nullptr) return false;
  *out = TW3DProgressiveMesh{};
  std::map<std::tuple<float, float, float>, std::int32_t> seen;
  struct Tri {
    std::int32_t w[3];
  };
  std::vector<Tri> triangles;
  for (std::int32_t i = 0; i < mesh->partCount; ++i) {
    const TW3DPart* part = mesh->parts[i];
    for (std::int32_t k = 0; part != nullptr && k < part->primitiveCount; ++k) {
      const TW3DPrimitive* p = part->primitives[k];
      const auto base = static_cast<std::int32_t>(out->wedges.size());
      for (std::int32_t v = 0; v < p->vertexCount; ++v) {
        const TW3DVertex& in = p->vertices[v];
        // The new index is the map's size before insertion, which equals the next slot in
        // positions. Equality is exact, though 0.0 and -0.0 compare equal and merge.
        auto [it, added] = seen.emplace(std::make_tuple(in.x, in.y, in.z), static_cast<std::int32_t>(seen.size()));
        if (added) {
          Position pos;
          pos.x = in.x, pos.y = in.y, pos.z = in.z;
          out->positions.push_back(pos);
        }
        Wedge w;
        w.u = in.u, w.v = in.v, w.normal = TW3DVector{in.nx, in.ny, in.nz}, w.position = it->second;
        // Each source vertex gets its own wedge even where positions merge, so differing texture
        // coordinates and normals survive.
        out->corners.push_back(Corner{it->second, static_cast<std::int32_t>(out->wedges.size())});
        out->wedges.push_back(w);
      }
      for (std::int32_t t = 0; t < p->triangleCount; ++t) {
        const std::uint16_t* idx = p->triangles[t].v;
        if (idx[0] >= p->vertexCount || idx[1] >= p->vertexCount || idx[2] >= p->vertexCount) continue;
        // Adding base turns the primitive's vertex index into a mesh-wide wedge index.
        triangles.push_back(Tri{{base + idx[0], base + idx[1], base + idx[2]}});
      }
    }
  }
  auto n = static_cast<std::int32_t>(out->positions.size());
  out->positionCount = n;
  out->maxCount = n;
  // Renumbers position a as b and b as a everywhere.
  auto swapPositions = [out](std::int32_t a, std::int32_t b) {
    if (a == b) return;
    std::swap(out->positions[static_cast<std::size_t>(a)], out->positions[static_cast<std::size_t>(b)]);
    // Both directions are handled in one step; two separate replacements would turn a into b and
    // then back again.
    auto renumber = [a, b](std::int32_t& x) { x = x == a ? b : (x == b ? a : x); };
    for (Corner& c : out->corners) renumber(c.position);
    for (Wedge& w : out->wedges) renumber(w.position);
    for (Position& p : out->positions) renumber(p.collapseTo);
  };
  for (;;) {
    // The live edges with their wedge pairs.
    std::map<std::pair<std::int32_t, std::int32_t>, Edge> edges;
    for (const Tri& t : triangles) {
      std::int32_t w[3], p[3];
      for (int c = 0; c < 3; ++c) {
        // The triangles keep their original wedges and are resolved afresh each round, so they
        // need no rewriting after a collapse.
        w[c] = LiveWedge(*out, t.w[c], n);
        p[c] = LivePosition(*out, out->wedges[static_cast<std::size_t>(t.w[c])].position, n);
      }
      // Two corners that have merged leave no area, so the triangle no longer contributes edges.
      if (p[0] == p[1] || p[1] == p[2] || p[0] == p[2]) continue;
      for (int c = 0; c < 3; ++c) {
        std::int32_t a = p[c], b = p[(c + 1) % 3], wa = w[c], wb = w[(c + 1) % 3];
        // Ordering the ends gives both neighbouring triangles the same key; the wedges are swapped
        // along to stay with their ends.
        if (a > b) std::swap(a, b), std::swap(wa, wb);
        Edge& e = edges[{a, b}];
        e.a = a, e.b = b;
        const auto pair = std::make_pair(wa, wb);
        // An edge whose sides differ in wedges, as at a texture seam, gets several distinct pairs,
        // up to the limit.
        if (e.pairs.size() < kMaxWedgePairs && std::find(e.pairs.begin(), e.pairs.end(), pair) == e.pairs.end())
          e.pairs.push_back(pair);
      }
    }
    // Three edges are what a single triangle has, so the reduction stops there.
    if (edges.size() <= 3) break;
    const Edge* shortest = nullptr;
    float best = 1e20f;
    std::vector<float> incident(static_cast<std::size_t>(n), 0.0f);
    for (const auto& [key, e] : edges) {
      const float d =
          SquaredLength(out->positions[static_cast<std::size_t>(e.a)], out->positions[static_cast<std::size_t>(e.b)]);
      incident[static_cast<std::size_t>(e.a)] += d;
      incident[static_cast<std::size_t>(e.b)] += d;
      if (d < best) best = d, shortest = &e;
    }
    // Lengths are squared, so this stops once the shortest remaining edge is longer than 1e5
    // units.
    if (shortest == nullptr || best > 1e10f) break;
    // Collapse into the end whose incident edges are shorter in sum.
    const bool keepA =
        incident[static_cast<std::size_t>(shortest->a)] <= incident[static_cast<std::size_t>(shortest->b)];
    std::int32_t kept = keepA ? shortest->a : shortest->b;
    const std::int32_t gone = keepA ? shortest->b : shortest->a;
    // The wedges of the gone position lead to their partners at the kept one.
    for (Wedge& w : out->wedges) {
      if (w.position != gone) continue;
      const auto self = static_cast<std::int32_t>(&w - out->wedges.data());
      std::int32_t target = -1;
      for (const auto& [wa, wb] : shortest->pairs) {
        const std::int32_t mine = keepA ? wb : wa, theirs = keepA ? wa : wb;
        // The first pair serves as a fallback for a wedge that appears in none of the pairs; an
        // exact match replaces it.
        if (target < 0 || mine == self) target = theirs;
        if (mine == self) break;
      }
      w.collapseTo = target;
    }
    // The gone position moves to the end of the live order.
    const std::int32_t last = n - 1;
    swapPositions(gone, last);
    // If the kept position was the last one, the swap has just moved it to the gone one's old
    // index. With n = 10, gone 4 and kept 9, the link must point to 4.
    if (kept == last) kept = gone;
    out->positions[static_cast<std::size_t>(last)].collapseTo = kept;
    // The position is collapsed at this live count and below: the one stored at index 9 is live
    // with 10 positions and gone with 9.
    out->positions[static_cast<std::size_t>(last)].collapseCount = last;
    n = last;
  }
  out->minCount = n;
  return true;
}

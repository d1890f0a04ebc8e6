/*
 * Turns an object's mesh into lists of loose triangles, cuts them along a line and draws them as
 * thin slabs with a scorch layer on top. BuildFromObject makes one list per chosen primitive with
 * the corners already placed by the object's matrix. Cut hands each list to the cutter, puts the
 * returned lists in its place and then calls the piece maker, if one is set; FloodGroup can number
 * the triangles that hang together. Draw runs a normal pass and, once the scorch level is high
 * enough, a second pass over the same geometry. The cutter, piece maker, scorch material and
 * frame-time source are shared by all sets.
 */
#include "tw3dlib/effects/fragment_set.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/snow_map.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/meshdraw/draw_state.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/render/render_states.h"
#include "twlib/simd/float_to_int.h"

namespace d3d = platform::d3d;

namespace {

constexpr float kNear = 0.01f;
constexpr int kBurnMaterial = 7;  // the object module's "burn" effect material
constexpr int kBatch = 256;       // vertices, and indices, per submission

TW3DFragmentSet::CutFn gCutter = &TW3DFragmentSet::CutInTwo;
TW3DFragmentSet::PiecesFn gPieces = nullptr;
TW3DMaterial* gScorchMaterial = nullptr;
std::int32_t (*gFrameTime)() = &TW3DRender::FrameTime;
std::int32_t gLastScorchTriangles = 0;

TW3DVector At(const TW3DFragmentCorner& c) { return {c.x, c.y, c.z}; }

// The tolerance applies to each axis by itself, so corners that differ by 0.009 on all three still
// count as one point.
bool Near(const TW3DVector& a, const TW3DVector& b) {
  return std::fabs(a.x - b.x) < kNear && std::fabs(a.y - b.y) < kNear && std::fabs(a.z - b.z) < kNear;
}

float SquaredLength(const TW3DFragmentCorner& a, const TW3DFragmentCorner& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// The level comes from the shortest edge, compared squared. Halving an edge quarters its square,
// hence limits a factor of 4 apart: a shortest edge of 4 gives 16, level 2, and one of exactly 8
// squared gives level 1.
std::int32_t SplitLevelOf(const TW3DFragment& t) {
  float s = 1e6f;
  for (int e = 0; e < 3; ++e) {
    const float d = SquaredLength(t.corner[e], t.corner[(e + 1) % 3]);
    if (d < s) s = d;
  }
  if (s > 32.0f) return 3;
  if (s > 8.0f) return 2;
  if (s > 2.0f) return 1;
  return 0;
}

// The same scaling as the height lookup for blobs: ten world units make one map unit, so x = 10
// becomes 65536.
float GroundAt(float x, float z) {
  return TW3DLandscape::GetHeight(TWFloatToInt(x * 65536.0f * 0.1f), TWFloatToInt(z * 65536.0f * 0.1f));
}

// A null buffer lets a caller throw one side of a cut away. A full one takes no more, so each side
// holds at most kCapacity triangles.
void Append(TW3DFragment::Buffer* buffer, const TW3DFragment& t) {
  if (buffer == nullptr || buffer->triangles == nullptr) return;
  if (buffer->count < TW3DFragment::Buffer::kCapacity) buffer->triangles[buffer->count++] = t;
}

// The top byte passes through unchanged and the other three are multiplied by shade / 256: a
// channel of 200 at shade 128 gives 100.
std::uint32_t Scale(std::uint32_t colour, std::int32_t shade) {
  std::uint32_t out = colour & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8)
    out |= ((((colour >> shift) & 0xFFu) * static_cast<std::uint32_t>(shade)) >> 8 & 0xFFu) << shift;
  return out;
}

// The vertices and indices collected for one submission.
struct Collector {
  TW3DVector points[kBatch];
  // Two entries per vertex, the lit colour and then the specular one; uvs holds u and v in the
  // same way.
  std::uint32_t colours[2 * kBatch];
  float uvs[2 * kBatch];
  std::int32_t indices[kBatch];
  int vertexCount = 0;
  int indexCount = 0;
  const TW3DMaterial* material = nullptr;
  std::int32_t triangles = 0;  // submitted so far

  void Flush() {
    if (indexCount > 0) {
      TW3DRender::DrawPolygonsLit(vertexCount, points, colours, uvs, indexCount / 3, indices, material);
      triangles += indexCount / 3;
    }
    // Indices count from the start of the batch, so both counters must go back to zero together.
    vertexCount = indexCount = 0;
  }
  void Triangle(int a, int b, int c) {
    indices[indexCount++] = a;
    indices[indexCount++] = b;
    indices[indexCount++] = c;
  }
};

}  // namespace

// ---- Triangle operations ----

bool TW3DFragment::SharesEdge(const TW3DVector& a, const TW3DVector& b, const TW3DFragment& t) {
  int matches = 0;
  bool firstMatched = false;
  for (const TW3DFragmentCorner& c : t.corner) {
    const TW3DVector p = At(c);
    if (Near(p, a)) {
      ++matches;
      firstMatched = true;
    } else if (Near(p, b)) {
      ++matches;
    }
  }
  return matches == 2 && firstMatched;
}

// Every corner of one is compared with every corner of the other. A common edge gives two pairs
// and passes; a single common corner gives one and does not.
bool TW3DFragment::Touches(const TW3DFragment& a, const TW3DFragment& b) {
  int pairs = 0;
  for (const TW3DFragmentCorner& ca : a.corner)
    for (const TW3DFragmentCorner& cb : b.corner)
      if (Near(At(ca), At(cb))) ++pairs;
  return pairs > 1;
}

// Each corner's offset from the point loses its part along the axis, and the length of the rest is
// its distance from the endless line. With the point at the origin and axis (0, 0, 2), corner (3,
// 4, 7) is 7 along and 5 away. A zero axis stays zero, so the distance is then measured from the
// point itself.
int TW3DFragment::CountCornersNearLine(const TW3DFragment& t, const TW3DVector& point, const TW3DVector& axis,
                                       float radius) {
  TW3DVector d = axis;
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (length != 0.0f) d = TW3DVector{d.x / length, d.y / length, d.z / length};
  int n = 0;
  for (const TW3DFragmentCorner& c : t.corner) {
    const float rx = c.x - point.x, ry = c.y - point.y, rz = c.z - point.z;
    const float along = rx * d.x + ry * d.y + rz * d.z;
    const float px = rx - along * d.x, py = ry - along * d.y, pz = rz - along * d.z;
    if (std::sqrt(px * px + py * py + pz * pz) < radius) ++n;
  }
  return n;
}

// The corners are still read from t while out is being written, so out must not overlap t.
void TW3DFragment::SplitLongestEdge(const TW3DFragment& t, TW3DFragment out[2]) {
  const float e01 = SquaredLength(t.corner[0], t.corner[1]);
  const float e12 = SquaredLength(t.corner[1], t.corner[2]);
  const float e20 = SquaredLength(t.corner[2], t.corner[0]);
  // The edge (a, b) halved and c the corner opposite it, in winding order.
  int a = 2;  // edge 2-0 wins ties
  // Edges are compared by squared length. When edges 0-1 and 1-2 tie as the longest, 0-1 is taken,
  // so the choice does not depend on chance.
  if (e01 > e20 && e01 >= e12) {
    a = 0;
  } else if (e12 > e20 && e12 > e01) {
    a = 1;
  }
  const int b = (a + 1) % 3, c = (a + 2) % 3;
  const TW3DFragmentCorner& A = t.corner[a];
  const TW3DFragmentCorner& B = t.corner[b];
  const TW3DFragmentCorner m{(A.x + B.x) * 0.5f, (A.y + B.y) * 0.5f, (A.z + B.z) * 0.5f, (A.u + B.u) * 0.5f,
                             (A.v + B.v) * 0.5f};
  for (int h = 0; h < 2; ++h) {
    TW3DFragment& o = out[h];
    o = t;
    o.group = 0;
    // A half no longer stands for one triangle of the old list, so it loses the source index that
    // CutInTwo gave the whole one.
    o.source = -1;
    // One level less to split; the made level stays, so a half never reads
    // as an unsplit triangle.
    o.splitLevel = t.splitLevel - 1;
    // Edge k runs from corner k to corner k + 1. The cut edge and the two parts of the halved edge
    // start open; one outer edge of each half takes over the old neighbour below.
    o.neighbour[0] = o.neighbour[1] = o.neighbour[2] = -1;
  }
  // First half (a, m, c): its outer edge is c-a, the triangle's edge c.
  out[0].corner[0] = A;
  out[0].corner[1] = m;
  out[0].corner[2] = t.corner[c];
  out[0].neighbour[2] = t.neighbour[c];
  // Second half (m, b, c): its outer edge is b-c, the triangle's edge b.
  out[1].corner[0] = m;
  out[1].corner[1] = B;
  out[1].corner[2] = t.corner[c];
  out[1].neighbour[1] = t.neighbour[b];
}

void TW3DFragment::CutRecursive(const TW3DFragment& t, const TW3DVector& point, const TW3DVector& axis, float radius,
                                int depth, Buffer* outside, Buffer* inside) {
  // An explicit stack: each split level halves a triangle, and a triangle
  // may still be split below level 0 when it straddles the line.
  struct Item {
    TW3DFragment t;
    int depth;
  };
  std::vector<Item> stack;
  stack.push_back({t, depth});
  while (!stack.empty()) {
    const Item item = stack.back();
    stack.pop_back();
    // Three corners within the radius put a triangle inside and none puts it outside; one or two
    // mean that it straddles the border and is halved. Only corners are tested, not the face
    // between them.
    int n = CountCornersNearLine(item.t, point, axis, radius);
    // At level 0 the majority of the corners decides instead of another split. As each split
    // lowers the level by one, this ends the loop: a triangle of level 3 yields at most 8 pieces.
    if (item.t.splitLevel <= 0) {
      if (n == 1) n = 0;
      if (n == 2) n = 3;
    }
    if (n == 0) {
      Append(outside, item.t);
    } else if (n == 3) {
      Append(inside, item.t);
    } else {
      TW3DFragment halves[2];
      SplitLongestEdge(item.t, halves);
      // The second half is pushed first so that the first half is taken off and finished before
      // it.
      stack.push_back({halves[1], item.depth + 1});
      stack.push_back({halves[0], item.depth + 1});
    }
  }
}

// ---- Lists ----

TW3DFragmentList* TW3DFragmentList::Assign(const TW3DFragment* triangles, std::int32_t count, TW3DPrimitive* primitive,
                                           std::int32_t partIndex, std::int32_t primitiveIndex) {
  if (count < 0) count = 0;
  auto* list = static_cast<TW3DFragmentList*>(TW3DMem::Alloc(sizeof(TW3DFragmentList)));
  if (list == nullptr) return nullptr;
  list->primitive = primitive;
  list->count = count;
  list->partIndex = partIndex;
  list->primitiveIndex = primitiveIndex;
  list->triangles = nullptr;
  if (count > 0) {
    list->triangles = static_cast<TW3DFragment*>(
        TW3DMem::Alloc(static_cast<std::uint32_t>(sizeof(TW3DFragment)) * static_cast<std::uint32_t>(count)));
    if (list->triangles == nullptr) {
      TW3DMem::Free(list);
      return nullptr;
    }
    if (triangles != nullptr)
      std::memcpy(static_cast<void*>(list->triangles), triangles, sizeof(TW3DFragment) * static_cast<std::size_t>(count));
  }
  return list;
}

TW3DFragmentList* TW3DFragmentList::BuildFromPrimitive(TW3DPrimitive* primitive, const TW3DMatrix& matrix,
                                                       bool followsGround, const TW3DVector& origin,
                                                       std::int32_t partIndex, std::int32_t primitiveIndex) {
  const std::int32_t count = primitive != nullptr ? TW3DPrimitive::GetTriangleCount(primitive) : 0;
  TW3DFragmentList* list = Assign(nullptr, count, primitive, partIndex, primitiveIndex);
  if (list == nullptr) return nullptr;
  const float groundAtOrigin = followsGround ? GroundAt(origin.x, origin.z) : 0.0f;
  for (std::int32_t i = 0; i < count; ++i) {
    TW3DVertex v[3];
    TW3DPrimitive::GetTriangleVertices(primitive, i, &v[0], &v[1], &v[2]);
    TW3DFragment& t = list->triangles[i];
    t.group = -1;
    for (int k = 0; k < 3; ++k) {
      TW3DVector p{v[k].x, v[k].y, v[k].z};
      matrix.TransformPoint(p);
      // Each corner is lifted by the difference between the ground below it and the ground at the
      // origin: with heights 7 and 5 it rises by 2, which bends the mesh to the land.
      if (followsGround) p.y += GroundAt(p.x, p.z) - groundAtOrigin;
      t.corner[k] = TW3DFragmentCorner{p.x, p.y, p.z, v[k].u, v[k].v};
      // No edges are linked here, so Draw closes all three sides of every slab until
      // LinkNeighbours has run on the list.
      t.neighbour[k] = -1;
    }
    t.source = -1;
    // Measured on the placed corners, so the object's scale counts. The two levels are equal until
    // SplitLongestEdge lowers splitLevel, and that difference tells a piece from a whole triangle.
    t.splitLevel = t.madeLevel = SplitLevelOf(t);
  }
  return list;
}

void TW3DFragmentList::Free(TW3DFragmentList* list) {
  if (list == nullptr) return;
  TW3DMem::Free(list->triangles);
  TW3DMem::Free(list);
}

// Compares every edge with every other triangle, so the time grows with the square of the count.
// The stored numbers are indices into this same list, so reordering or copying part of it makes
// them stale. When several triangles share an edge, the last one is kept.
void TW3DFragmentList::LinkNeighbours(TW3DFragmentList* list) {
  if (list == nullptr) return;
  for (std::int32_t i = 0; i < list->count; ++i) {
    TW3DFragment& t = list->triangles[i];
    for (int e = 0; e < 3; ++e) {
      const TW3DVector a = At(t.corner[e]), b = At(t.corner[(e + 1) % 3]);
      t.neighbour[e] = -1;
      for (std::int32_t j = 0; j < list->count; ++j)
        if (j != i && TW3DFragment::SharesEdge(a, b, list->triangles[j])) t.neighbour[e] = j;
    }
  }
}

namespace {

void DrawList(const TW3DFragmentList* list, const TW3DVector& position, const TW3DMatrix* matrix,
              TW3DFragmentList::Pass pass, std::int32_t tint, std::uint32_t added, Collector& out) {
  // 1. Towards the camera.
  const TW3DVector& eye = TW3DCamera::Get().eye;
  // One direction, from the position to the eye, serves the whole list; faces turned towards the
  // viewer come out brightest.
  TW3DVector d{eye.x - position.x, eye.y - position.y, eye.z - position.z};
  const float dl = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (dl != 0.0f) d = TW3DVector{d.x / dl, d.y / dl, d.z / dl};
  // 2. The ground's light at the position, tinted, then fogged.
  std::uint32_t light = 0, colour = 0;
  TW3DLandscape::GetColourAt(position, &light, &colour);
  // A tint of -1 means none. Otherwise each channel of the light is scaled by tint / 256, so 200
  // with a tint of 128 becomes 100, while the added colour is summed and held at 255.
  if (tint != -1 || added != 0) {
    const auto t = static_cast<std::uint32_t>(tint);
    std::uint32_t lit = light & 0xFF000000u, sum = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t l = (light >> shift) & 0xFFu;
      lit |= ((tint != -1 ? l * ((t >> shift) & 0xFFu) / 256 : l) & 0xFFu) << shift;
      std::uint32_t c = ((colour >> shift) & 0xFFu) + ((added >> shift) & 0xFFu);
      sum |= (c > 255 ? 255u : c) << shift;
    }
    light = lit;
    colour = sum;
  }
  const std::uint32_t specular = TW3DProjectWithFog(position, colour, &light);
  const std::int32_t ambient = TW3DDrawState::Get().ambient;
  for (std::int32_t i = 0; i < list->count; ++i) {
    const TW3DFragment& t = list->triangles[i];
    // 3. Corners and the face's shades.
    TW3DVector c[3];
    for (int k = 0; k < 3; ++k) {
      c[k] = At(t.corner[k]);
      if (matrix != nullptr) matrix->TransformPoint(c[k]);
    }
    const TW3DVector e1{c[1].x - c[0].x, c[1].y - c[0].y, c[1].z - c[0].z};
    const TW3DVector e2{c[2].x - c[0].x, c[2].y - c[0].y, c[2].z - c[0].z};
    TW3DVector n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    const float nl = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A triangle without area keeps a zero normal, which gives both faces the ambient shade and no
    // thickness.
    if (nl != 0.0f) n = TW3DVector{n.x / nl, n.y / nl, n.z / nl};
    const auto s = static_cast<std::int32_t>((n.x * d.x + n.y * d.y + n.z * d.z) * 255.0f);
    // The shade rises from ambient when edge-on to nearly 255 when facing the eye. With ambient 64
    // and s = 128 the front gets 64 + (191 * 128 >> 8) = 159, and the back, facing away, stays at
    // 64.
    const std::int32_t front = s >= 0 ? ambient + ((255 - ambient) * s >> 8) : ambient;
    const std::int32_t back = -s >= 0 ? ambient + ((255 - ambient) * -s >> 8) : ambient;
    // 7. Room for six vertices and eight triangles.
    if (out.vertexCount + 6 > kBatch || out.indexCount + 24 > kBatch) out.Flush();
    const int base = out.vertexCount;
    // 4, 5. Front and back vertices.
    for (int k = 0; k < 3; ++k) {
      const int f = base + k, b = base + 3 + k;
      out.points[f] = c[k];
      // The back face lies 0.45 units behind the front along the normal, which gives the piece its
      // thickness.
      out.points[b] = TW3DVector{c[k].x - 0.45f * n.x, c[k].y - 0.45f * n.y, c[k].z - 0.45f * n.z};
      out.colours[2 * f] = Scale(light, front);
      out.colours[2 * b] = Scale(light, back);
      out.colours[2 * f + 1] = out.colours[2 * b + 1] = specular;
      if (pass == TW3DFragmentList::kNormalPass) {
        out.uvs[2 * f] = out.uvs[2 * b] = t.corner[k].u;
        out.uvs[2 * f + 1] = out.uvs[2 * b + 1] = t.corner[k].v;
      } else {
        // The scorch pattern is laid by position instead of the mesh's own mapping, so it runs on
        // across pieces. For x = 3.25 and z = 0, B leaves 0.25, U is -2.25 and its fraction -0.25,
        // so u is -0.05 + n.y. The normal shifts the pattern between faces of different slope.
        const float B = c[k].x + 0.1f * c[k].z, A = 0.3f * c[k].y + c[k].z + 20.0f;
        const float U = B - std::trunc(B) - 2.5f, V = A - std::trunc(A) - 2.5f;
        out.uvs[2 * f] = 0.2f * (U - std::trunc(U)) + n.y;
        out.uvs[2 * f + 1] = out.uvs[2 * b + 1] = 0.2f * (V - std::trunc(V)) + n.x;
        out.uvs[2 * b] = 0.0f;
      }
    }
    out.vertexCount += 6;
    // 6. Front, back reversed, and the slab's open edges closed.
    out.Triangle(base, base + 1, base + 2);
    out.Triangle(base + 5, base + 4, base + 3);
    for (int e = 0; e < 3; ++e) {
      // A side wall is needed only where no triangle adjoins. It is built from the front and back
      // vertices already stored, so it takes over their shades and texture coordinates.
      if (t.neighbour[e] != -1) continue;
      const int a = e, b = (e + 1) % 3;
      out.Triangle(base + b, base + a, base + 3 + a);
      out.Triangle(base + b, base + 3 + a, base + 3 + b);
    }
  }
}

}  // namespace

void TW3DFragmentList::Draw(const TW3DFragmentList* list, const TW3DVector& position, const TW3DMatrix* matrix,
                            Pass pass, std::int32_t tint, std::uint32_t added) {
  if (list == nullptr || list->count == 0) return;
  auto* out = new (std::nothrow) Collector;
  if (out == nullptr) return;
  // In the scorch pass no material is handed over, because TW3DFragmentSet::Draw applies the
  // scorch material once before drawing all the lists.
  out->material = pass == kNormalPass && list->primitive != nullptr ? &list->primitive->material : nullptr;
  DrawList(list, position, matrix, pass, tint, added, *out);
  // Submits the rest that did not fill a batch; without it the last triangles would be missing.
  out->Flush();
  if (pass == kScorchPass) gLastScorchTriangles += out->triangles;
  delete out;
}

// ---- Sets ----

TW3DFragmentSet::~TW3DFragmentSet() {
  for (std::int32_t i = 0; i < listCount; ++i) TW3DFragmentList::Free(lists[i]);
  TW3DMem::Free(lists);
  // The fields are cleared because BuildFromObject calls this destructor by hand on a set that
  // lives on and will be destroyed again.
  lists = nullptr;
  listCount = 0;
}

// Only sets the fields and frees nothing, so it is meant for a set that owns no lists.
void TW3DFragmentSet::Init(TW3DFragmentSet* set) {
  set->listCount = 0;
  set->lists = nullptr;
  set->totalTriangles = 0;
  set->tint = -1;
  set->addedColour = 0;
  set->intactFraction = 0.0f;
  set->scorchLevel = 0;
  set->noScorch = 0;
  set->fixedScorch = 0;
}

// Expects a set without lists, as Init leaves it, since the new lists are appended at listCount.
// An object without a mesh or without chosen parts gives an empty set and still returns true;
// false means a null argument or failed memory.
bool TW3DFragmentSet::BuildFromObject(TW3DFragmentSet* set, const TW3DObject* object) {
  if (set == nullptr || object == nullptr) return false;
  // 1. The object's matrix and mesh; the display object keeps no burn
  // level of its own, so the scorch starts unburnt.
  const TW3DMatrix& matrix = object->matrix;
  TW3DMesh* mesh = object->GetMesh();
  set->scorchLevel = 0;
  set->intactFraction = 1.0f;
  if (mesh == nullptr) return true;
  // A part is taken when bit 29 of its flags is set and bits 4 to 9 are clear. The counting loop
  // and the filling loop must use this same test, or the array would not fit.
  auto chosen = [](const TW3DPart* part) {
    return part != nullptr && (part->flags >> 29 & 1u) != 0 && (part->flags & 0x3F0u) == 0;
  };
  // 2. One list per primitive of the parts drawn in the shadow pass.
  std::int32_t count = 0;
  for (std::int32_t j = 0; j < mesh->partCount; ++j)
    if (chosen(mesh->parts[j])) count += mesh->parts[j]->primitiveCount;
  if (count == 0) return true;
  set->lists = static_cast<TW3DFragmentList**>(
      TW3DMem::Alloc(static_cast<std::uint32_t>(sizeof(TW3DFragmentList*)) * static_cast<std::uint32_t>(count)));
  if (set->lists == nullptr) return false;
  const bool follows = object->FollowsGround();
  const TW3DVector origin = object->Position();
  // 3, 4.
  for (std::int32_t j = 0; j < mesh->partCount; ++j) {
    TW3DPart* part = mesh->parts[j];
    if (!chosen(part)) continue;
    for (std::int32_t k = 0; k < part->primitiveCount; ++k) {
      TW3DFragmentList* list = TW3DFragmentList::BuildFromPrimitive(part->primitives[k], matrix, follows, origin, j, k);
      if (list == nullptr) {
        set->~TW3DFragmentSet();
        set->totalTriangles = 0;
        return false;
      }
      set->lists[set->listCount++] = list;
      set->totalTriangles += list->count;
    }
  }
  return true;
}

float TW3DFragmentSet::GetIntactFraction(TW3DFragmentSet* set) {
  if (set == nullptr || set->totalTriangles <= 0) return 0.0f;
  std::int32_t intact = 0;
  for (std::int32_t i = 0; i < set->listCount; ++i)
    for (std::int32_t k = 0; k < set->lists[i]->count; ++k)
      if (set->lists[i]->triangles[k].Unsplit()) ++intact;
  // The divisor is the number of triangles when the set was built, which Cut leaves unchanged. If
  // 40 of 200 have been split the result is 160 / 200 = 0.8, however many pieces the 40 became.
  const float f = static_cast<float>(intact) / static_cast<float>(set->totalTriangles);
  if (f < 0.0f) return 0.0f;
  if (f > 1.0f) return 1.0f;
  set->intactFraction = f;
  return f;
}

void TW3DFragmentSet::Cut(TW3DFragmentSet* set, const TW3DVector& point, const TW3DVector& axis, float radius,
                          TW3DObject* hitObject) {
  if (set == nullptr) return;
  std::vector<TW3DFragmentList*> made;
  for (std::int32_t i = 0; i < set->listCount; ++i) {
    TW3DFragmentList* into[64];
    const std::int32_t n = gCutter != nullptr ? gCutter(set->lists[i], point, axis, radius, into, 64) : 0;
    // At most 64 lists are taken from one cutter call. The old list is freed right after, so the
    // returned ones must not point into its memory; a list for which the cutter returns nothing
    // disappears from the set.
    for (std::int32_t k = 0; k < n && k < 64; ++k)
      if (into[k] != nullptr) made.push_back(into[k]);
    TW3DFragmentList::Free(set->lists[i]);
  }
  TW3DMem::Free(set->lists);
  set->lists = nullptr;
  set->listCount = 0;
  if (!made.empty()) {
    set->lists = static_cast<TW3DFragmentList**>(
        TW3DMem::Alloc(static_cast<std::uint32_t>(sizeof(TW3DFragmentList*) * made.size())));
    // If there is no memory for the new array, the pieces are freed and the set is left empty.
    if (set->lists == nullptr) {
      for (TW3DFragmentList* l : made) TW3DFragmentList::Free(l);
    } else {
      for (TW3DFragmentList* l : made) set->lists[set->listCount++] = l;
    }
  }
  // Called even when nothing is left, so the piece maker has to cope with a set of no lists.
  if (gPieces != nullptr) gPieces(set, hitObject);
}

// Returns up to two lists, the outside part first; a side with no triangles gives none. With room
// for fewer than two it does nothing and returns 0.
std::int32_t TW3DFragmentSet::CutInTwo(TW3DFragmentList* list, const TW3DVector& point, const TW3DVector& axis,
                                       float radius, TW3DFragmentList** out, std::int32_t room) {
  if (list == nullptr || room < 2) return 0;
  std::vector<TW3DFragment> outsideStore(TW3DFragment::Buffer::kCapacity), insideStore(TW3DFragment::Buffer::kCapacity);
  TW3DFragment::Buffer outside{outsideStore.data(), 0}, inside{insideStore.data(), 0};
  for (std::int32_t i = 0; i < list->count; ++i) {
    TW3DFragment t = list->triangles[i];
    t.source = i;
    TW3DFragment::CutRecursive(t, point, axis, radius, 0, &outside, &inside);
  }
  std::int32_t n = 0;
  for (const TW3DFragment::Buffer* b : {&outside, &inside}) {
    if (b->count == 0) continue;
    TW3DFragmentList* made = TW3DFragmentList::Assign(b->triangles, b->count, list->primitive, list->partIndex,
                                                      list->primitiveIndex);
    if (made == nullptr) continue;
    // The copied neighbour numbers still refer to the old list, so they must be worked out again
    // for the new one.
    TW3DFragmentList::LinkNeighbours(made);
    out[n++] = made;
  }
  return n;
}

// Spreads from start over all lists through common edges, taking only triangles whose group is -1.
// Halves from SplitLongestEdge carry group 0, so groups must be set to -1 before flooding a cut
// set. The start needs no special case: compared with itself it gives at least three pairs and is
// marked and counted like the others. The count is added to, not reset.
void TW3DFragmentSet::FloodGroup(TW3DFragmentSet* set, TW3DFragment* start, std::int32_t group, std::int32_t* count) {
  if (set == nullptr || start == nullptr) return;
  // An explicit stack: a group can hold thousands of triangles.
  std::vector<TW3DFragment*> stack{start};
  while (!stack.empty()) {
    TW3DFragment* from = stack.back();
    stack.pop_back();
    for (std::int32_t i = 0; i < set->listCount; ++i) {
      TW3DFragmentList* list = set->lists[i];
      for (std::int32_t k = 0; k < list->count; ++k) {
        TW3DFragment* t = &list->triangles[k];
        if (t->group != -1 || !TW3DFragment::Touches(*from, *t)) continue;
        // Marked before it is pushed, so no triangle enters the stack twice this way. The group
        // given must not be -1, or the loop would never end.
        t->group = group;
        if (count != nullptr) ++*count;
        stack.push_back(t);
      }
    }
  }
}

void TW3DFragmentSet::Draw(TW3DFragmentSet* set, const TW3DVector& position, const TW3DMatrix* matrix) {
  gLastScorchTriangles = 0;
  if (set == nullptr || set->listCount == 0) return;
  // 1. The normal pass with the set's colours.
  for (std::int32_t i = 0; i < set->listCount; ++i)
    TW3DFragmentList::Draw(set->lists[i], position, matrix, TW3DFragmentList::kNormalPass, set->tint,
                           set->addedColour);
  // 2. The scorch level follows the ground's scorch grid.
  std::int32_t target = 0;
  if (set->fixedScorch == 0) {
    // With noScorch the present level is its own target, so it stays frozen; fixedScorch below
    // puts it to 0 instead.
    if (set->noScorch != 0) {
      target = set->scorchLevel;
    } else {
      // A ground value of 100 gives a target of 80, and values up to 20 leave no scorch.
      target = TWFloatToInt(TW3DLandscape::SampleGrid128(SnowMap::Current(), position)) - 20;
      if (target < 0) target = 0;
      if (target > 255) target = 255;
    }
  }
  if (set->fixedScorch != 0) {
    set->scorchLevel = 0;
  } else {
    // The level moves towards the target by a step that follows the frame time: a frame of 33
    // gives 2, so level 10 with target 80 becomes 12. Within one step it lands on the target
    // exactly and does not swing around it.
    const std::int32_t step = (gFrameTime != nullptr ? gFrameTime() : 0) / 16;
    if (target > set->scorchLevel + step) {
      set->scorchLevel += step;
    } else if (target < set->scorchLevel - step) {
      set->scorchLevel -= step;
    } else {
      set->scorchLevel = target;
    }
  }
  // 3. The scorch pass.
  TW3DMaterial* scorch = gScorchMaterial != nullptr ? gScorchMaterial : TW3DObject::EffectMaterial(kBurnMaterial);
  if (set->scorchLevel < 6 || scorch == nullptr || scorch->texture == nullptr) return;
  // Read before Apply changes the states, and in the same order as kStates, because the restoring
  // loop pairs the two arrays by index.
  const int saved[5] = {TW3DRender::CachedRenderState(d3d::RS_ALPHABLENDENABLE),
                        TW3DRender::CachedRenderState(d3d::RS_SRCBLEND), TW3DRender::CachedRenderState(d3d::RS_DESTBLEND),
                        TW3DRender::CachedRenderState(d3d::RS_ALPHATESTENABLE),
                        TW3DRender::CachedRenderState(d3d::RS_ZFUNC)};
  constexpr int kStates[5] = {d3d::RS_ALPHABLENDENABLE, d3d::RS_SRCBLEND, d3d::RS_DESTBLEND, d3d::RS_ALPHATESTENABLE,
                              d3d::RS_ZFUNC};
  TW3DMaterial::Apply(scorch, 0);
  SetRenderStateCached(d3d::RS_ALPHABLENDENABLE, 1);
  SetRenderStateCached(d3d::RS_ALPHATESTENABLE, 1);
  SetRenderStateCached(d3d::RS_SRCBLEND, d3d::BLEND_ONE);
  SetRenderStateCached(d3d::RS_DESTBLEND, d3d::BLEND_ZERO);
  // Only pixels at exactly the depth left by the normal pass are drawn. Both passes must therefore
  // use the same matrix and corners, or the scorch would break up.
  SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_EQUAL);
  TW3DRender::AlphaRefOverride() = 1;
  // The reference falls as the scorch grows: level 80 gives 175 and level 255 gives 0.
  TW3DRender::AlphaRefOverrideValue() = 255 - set->scorchLevel;
  for (std::int32_t i = 0; i < set->listCount; ++i)
    TW3DFragmentList::Draw(set->lists[i], position, matrix, TW3DFragmentList::kScorchPass, set->tint,
                           set->addedColour);
  // The override is shared render state, so it is switched off before anything else is drawn.
  TW3DRender::AlphaRefOverride() = 0;
  for (int i = 0; i < 5; ++i)
    if (saved[i] != -1) SetRenderStateCached(kStates[i], saved[i]);
}

// Null goes back to the object module's burn material. The set only keeps the pointer and never
// frees it.
void TW3DFragmentSet::SetScorchMaterial(TW3DMaterial* material) { gScorchMaterial = material; }
void TW3DFragmentSet::SetFrameTimeSource(std::int32_t (*frameTime)()) {
  gFrameTime = frameTime != nullptr ? frameTime : &TW3DRender::FrameTime;
}
std::int32_t TW3DFragmentSet::LastScorchTriangles() { return gLastScorchTriangles; }
void TW3DFragmentSet::SetCutter(CutFn cut) { gCutter = cut != nullptr ? cut : &TW3DFragmentSet::CutInTwo; }
// Null is allowed and means that Cut ends without a piece maker, whereas a null cutter or
// frame-time source brings back the default.
void TW3DFragmentSet::SetPieceMaker(PiecesFn pieces) { gPieces = pieces; }

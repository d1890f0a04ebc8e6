// Vertex normals generated at load for meshes that store none: vertices are
// welded into distinct vertices, every face normal is shared out among its
// corners' distinct vertices (a normal close to one already taken is left
// out, so a flat region counts once however finely it is cut), and each
// vertex takes its distinct vertex's normalised sum.
#include <cmath>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/mesh/mesh.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

constexpr float kPositionTolerance = 0.005F;
constexpr float kTextureTolerance = 0.001953125F;  // 1/512
constexpr float kSameDirection = 0.93F;
constexpr int kRecorded = 10;

struct Distinct {
  float x, y, z, u, v;
  TW3DVector sum;
  TW3DVector recorded[kRecorded];
  std::int32_t recordedCount;
};

// Position cells of 0.01: two vertices within the weld tolerance lie in the
// same or neighbouring cells, so a search looks at 27 cells; of all matches
// there the lowest list index wins, as a search of the whole list in order
// would give.
constexpr float kCellsPerUnit = 100.0F;

std::int64_t Cell(float value) {
  const float scaled = value * kCellsPerUnit;
  if (!(scaled > -1e12F && scaled < 1e12F)) return 0;  // far away or not a number: one shared cell
  return static_cast<std::int64_t>(std::floor(scaled));
}

std::uint32_t Hash(std::int64_t x, std::int64_t y, std::int64_t z, std::uint32_t mask) {
  const std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^
                          static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^
                          static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ull;
  return static_cast<std::uint32_t>(h >> 32) & mask;
}

struct Welder {
  Distinct* list;
  std::int32_t* heads;  // mask + 1 chain heads, -1 for none
  std::int32_t* next;   // chain link per distinct vertex
  std::uint32_t mask;
  bool useTexture;
  std::int32_t count = 0;

  bool Matches(const Distinct& d, const TW3DVector& p, float u, float v) const {
    return std::fabs(d.x - p.x) <= kPositionTolerance && std::fabs(d.y - p.y) <= kPositionTolerance &&
           std::fabs(d.z - p.z) <= kPositionTolerance &&
           (!useTexture || (std::fabs(d.u - u) <= kTextureTolerance && std::fabs(d.v - v) <= kTextureTolerance));
  }

  std::int32_t Find(const TW3DVector& p, float u, float v) {
    const std::int64_t cx = Cell(p.x), cy = Cell(p.y), cz = Cell(p.z);
    std::int32_t best = -1;
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy)
        for (std::int64_t dz = -1; dz <= 1; ++dz)
          for (std::int32_t i = heads[Hash(cx + dx, cy + dy, cz + dz, mask)]; i != -1; i = next[i])
            if ((best == -1 || i < best) && Matches(list[i], p, u, v)) best = i;
    if (best != -1) return best;
    Distinct& d = list[count];
    d = Distinct{};
    d.x = p.x;
    d.y = p.y;
    d.z = p.z;
    d.u = u;
    d.v = v;
    std::int32_t& head = heads[Hash(cx, cy, cz, mask)];
    next[count] = head;
    head = count;
    return count++;
  }

  void Give(std::int32_t index, const TW3DVector& n) {
    Distinct& d = list[index];
    for (std::int32_t r = 0; r < d.recordedCount; ++r)
      if (d.recorded[r].Dot(n) > kSameDirection) return;
    d.sum.AddInPlace(n);
    if (d.recordedCount < kRecorded) d.recorded[d.recordedCount++] = n;
  }

  void Face(const TW3DVector& a, const TW3DVector& b, const TW3DVector& c, std::int32_t da, std::int32_t db,
            std::int32_t dc) {
    TW3DVector cb, ab, n;
    c.Subtract(cb, b);
    a.Subtract(ab, b);
    cb.Cross(n, ab);
    n.Normalise();
    Give(da, n);
    Give(db, n);
    Give(dc, n);
  }

  void NormaliseSums() {
    for (std::int32_t i = 0; i < count; ++i) list[i].sum.Normalise();
  }
};

// Scratch for `vertices` vertices: the distinct list with its cell chains,
// each vertex's distinct index and (skinned) its placed position.
struct Scratch {
  void* block = nullptr;
  Distinct* distinct = nullptr;
  std::int32_t* index = nullptr;
  TW3DVector* placed = nullptr;
  std::int32_t* heads = nullptr;
  std::int32_t* next = nullptr;
  std::uint32_t mask = 0;

  bool Take(std::int64_t vertices) {
    std::uint64_t buckets = 16;
    while (buckets < 2 * static_cast<std::uint64_t>(vertices)) buckets *= 2;
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(vertices) * (sizeof(Distinct) + sizeof(TW3DVector) + 2 * sizeof(std::int32_t)) +
        buckets * sizeof(std::int32_t);
    if (bytes > 0xFFFFFFF0u) return false;
    block = TW3DMem::Alloc(static_cast<std::uint32_t>(bytes));
    if (block == nullptr) return false;
    distinct = static_cast<Distinct*>(block);
    placed = reinterpret_cast<TW3DVector*>(distinct + vertices);
    index = reinterpret_cast<std::int32_t*>(placed + vertices);
    next = index + vertices;
    heads = next + vertices;
    mask = static_cast<std::uint32_t>(buckets - 1);
    for (std::uint64_t i = 0; i < buckets; ++i) heads[i] = -1;
    return true;
  }
  Welder MakeWelder(bool useTexture) const { return Welder{distinct, heads, next, mask, useTexture}; }
  ~Scratch() { TW3DMem::Free(block); }
};

void RigidNormals(TW3DMesh* mesh, std::int64_t total) {
  Scratch s;
  if (!s.Take(total)) {
    DebugPrintf("TW3DMesh: no memory for vertex normals\n");
    return;
  }
  Welder w = s.MakeWelder(true);
  std::int64_t at = 0;
  for (std::int32_t p = 0; p < mesh->partCount; ++p)
    for (std::int32_t j = 0; j < mesh->parts[p]->primitiveCount; ++j) {
      const TW3DPrimitive* prim = mesh->parts[p]->primitives[j];
      for (std::int32_t i = 0; i < prim->vertexCount; ++i) {
        const TW3DVertex& v = prim->vertices[i];
        s.index[at++] = w.Find(TW3DVector{v.x, v.y, v.z}, v.u, v.v);
      }
    }
  at = 0;
  for (std::int32_t p = 0; p < mesh->partCount; ++p)
    for (std::int32_t j = 0; j < mesh->parts[p]->primitiveCount; ++j) {
      const TW3DPrimitive* prim = mesh->parts[p]->primitives[j];
      for (std::int32_t t = 0; t < prim->triangleCount; ++t) {
        const TW3DTriangle& tri = prim->triangles[t];
        const TW3DVertex &a = prim->vertices[tri.v[0]], &b = prim->vertices[tri.v[1]], &c = prim->vertices[tri.v[2]];
        w.Face(TW3DVector{a.x, a.y, a.z}, TW3DVector{b.x, b.y, b.z}, TW3DVector{c.x, c.y, c.z}, s.index[at + tri.v[0]],
               s.index[at + tri.v[1]], s.index[at + tri.v[2]]);
      }
      at += prim->vertexCount;
    }
  w.NormaliseSums();
  at = 0;
  for (std::int32_t p = 0; p < mesh->partCount; ++p)
    for (std::int32_t j = 0; j < mesh->parts[p]->primitiveCount; ++j) {
      TW3DPrimitive* prim = mesh->parts[p]->primitives[j];
      for (std::int32_t i = 0; i < prim->vertexCount; ++i) {
        const TW3DVector& n = s.distinct[s.index[at++]].sum;
        prim->vertices[i].nx = n.x;
        prim->vertices[i].ny = n.y;
        prim->vertices[i].nz = n.z;
      }
    }
}

// The skin run matrix of each vertex of a primitive (null past the runs).
template <typename Visit>
void ForEachSkinned(const TW3DPrimitive* prim, const TW3DMatrix* bones, Visit visit) {
  std::int32_t vertex = 0;
  for (std::int32_t r = 0; r < prim->skinRunCount && bones != nullptr; ++r)
    for (int k = 0; k < prim->skinRuns[r].count && vertex < prim->vertexCount; ++k, ++vertex)
      visit(vertex, &bones[prim->skinRuns[r].bone]);
  for (; vertex < prim->vertexCount; ++vertex) visit(vertex, static_cast<const TW3DMatrix*>(nullptr));
}

// Skeleton meshes: the first part only, welded by rest-pose position; the
// normals are stored in bone space.
void SkinnedNormals(TW3DMesh* mesh) {
  TW3DPart* part = mesh->parts[0];
  std::int64_t total = 0;
  for (std::int32_t j = 0; j < part->primitiveCount; ++j) total += part->primitives[j]->vertexCount;
  Scratch s;
  TW3DMatrix* bones = nullptr;
  if (mesh->boneCount > 0)
    bones = static_cast<TW3DMatrix*>(TW3DMem::Alloc(static_cast<std::uint32_t>(mesh->boneCount) * sizeof(TW3DMatrix)));
  if (!s.Take(total) || (mesh->boneCount > 0 && bones == nullptr)) {
    DebugPrintf("TW3DMesh: no memory for vertex normals\n");
    TW3DMem::Free(bones);
    return;
  }
  TW3DMatrix identity;
  identity.SetIdentity();
  if (bones != nullptr) TW3DMesh::ComputeRestMatrices(bones, mesh, identity);
  // Skin runs place vertices only in a skinned part (only there are their
  // bone indices checked against the part's bones).
  const TW3DMatrix* placing = part->IsSkinned() ? bones : nullptr;

  Welder w = s.MakeWelder(false);
  std::int64_t at = 0;
  for (std::int32_t j = 0; j < part->primitiveCount; ++j) {
    const TW3DPrimitive* prim = part->primitives[j];
    ForEachSkinned(prim, placing, [&](std::int32_t i, const TW3DMatrix* m) {
      TW3DVector p{prim->vertices[i].x, prim->vertices[i].y, prim->vertices[i].z};
      if (m != nullptr) m->TransformPoint(p);
      s.placed[at + i] = p;
      s.index[at + i] = w.Find(p, 0, 0);
    });
    at += prim->vertexCount;
  }
  at = 0;
  for (std::int32_t j = 0; j < part->primitiveCount; ++j) {
    const TW3DPrimitive* prim = part->primitives[j];
    for (std::int32_t t = 0; t < prim->triangleCount; ++t) {
      const TW3DTriangle& tri = prim->triangles[t];
      w.Face(s.placed[at + tri.v[0]], s.placed[at + tri.v[1]], s.placed[at + tri.v[2]], s.index[at + tri.v[0]],
             s.index[at + tri.v[1]], s.index[at + tri.v[2]]);
    }
    at += prim->vertexCount;
  }
  w.NormaliseSums();
  at = 0;
  for (std::int32_t j = 0; j < part->primitiveCount; ++j) {
    TW3DPrimitive* prim = part->primitives[j];
    ForEachSkinned(prim, placing, [&](std::int32_t i, const TW3DMatrix* m) {
      TW3DVector n = s.distinct[s.index[at + i]].sum;
      if (m != nullptr) {
        // Into bone space: the inverse rotation of the vertex's bone.
        TW3DMatrix inverse;
        TW3DMatrix::Invert(inverse, *m);
        inverse.m[9] = inverse.m[10] = inverse.m[11] = 0.0F;
        inverse.TransformPoint(n);
      }
      if (n.x == 0.0F && n.y == 0.0F && n.z == 0.0F) n.Set(0.0F, 1.0F, 0.0F);
      prim->vertices[i].nx = n.x;
      prim->vertices[i].ny = n.y;
      prim->vertices[i].nz = n.z;
    });
    at += prim->vertexCount;
  }
  TW3DMem::Free(bones);
}

}  // namespace

void TW3DMesh::GenerateNormals(TW3DMesh* mesh) {
  if (mesh->partCount == 0) return;
  if (mesh->flags & 0x100u) {
    SkinnedNormals(mesh);
    return;
  }
  std::int64_t total = 0;
  for (std::int32_t p = 0; p < mesh->partCount; ++p)
    for (std::int32_t j = 0; j < mesh->parts[p]->primitiveCount; ++j) total += mesh->parts[p]->primitives[j]->vertexCount;
  if (total > 0) RigidNormals(mesh, total);
}

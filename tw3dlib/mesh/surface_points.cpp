// Surface points: the ray pick of a posed mesh, the texel search and the
// remembered point's position, normal and frame.
#include "tw3dlib/mesh/surface_points.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/twlog/tw_debug_printf.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_image.h"
#include "twfile/tw_file.h"

namespace {

// Casts rays against a mesh in its current pose, finds the triangle under a texture coordinate,
// and turns a remembered triangle with two weights back into a position, normal, texel or frame.
// PickRay and FindTexel make such points, the first from the posed surface, the second from the
// stored texture coordinates. The Get calls resolve them and first check through Fits that the
// indices suit the mesh. Posed vertices come from one rule, Placer, so picking and resolving agree
// when given the same matrices. PickRay works in scratch tables that hold one group at a time and
// records its latest hit point.
TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Cross(const TW3DVector& a, const TW3DVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const TW3DVector& a, const TW3DVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The scratch of the picks: each vertex of the group being tested, placed,
// and the run that holds it. Grows to the largest group once.
std::vector<TW3DVector> gPlaced;
// Resized together with gPlaced, so one index serves both. Entries past the current group's vertex
// count are left over from an earlier group.
std::vector<std::int32_t> gRuns;
TW3DVector gLastPick = {0.0F, 0.0F, 0.0F};

// Index of the part's first matrix in the pose: the bone counts of the parts before it, a null
// part adding nothing. With counts 4, null, 3, part 2 starts at 4 and part 3 at 7.
std::int32_t FirstBone(const TW3DMesh& mesh, std::int32_t part) {
  std::int32_t first = 0;
  for (std::int32_t i = 0; i < part && i < mesh.partCount; ++i)
    if (mesh.parts[i] != nullptr) first += mesh.parts[i]->boneCount;
  return first;
}

// Null for an index out of range, a null part or an empty slot, so one null test covers every
// failure.
const TW3DPrimitive* Group(const TW3DMesh& mesh, std::int32_t part, std::int32_t group) {
  if (part < 0 || part >= mesh.partCount || mesh.parts[part] == nullptr) return nullptr;
  const TW3DPart& p = *mesh.parts[part];
  if (group < 0 || group >= p.primitiveCount) return nullptr;
  return p.primitives[group];
}

// The primitive of a point whose indices fit the mesh, else null.
const TW3DPrimitive* Fits(const TW3DSurfacePoint& point, const TW3DMesh& mesh) {
  const TW3DPrimitive* g = Group(mesh, point.part, point.group);
  if (g == nullptr) return nullptr;
  // Runs are checked just for a skinned mesh whose group has runs, since Placer ignores them
  // otherwise.
  const bool skinned = TW3DMeshSurface::IsSkinned(mesh);
  for (int k = 0; k < 3; ++k) {
    if (point.vertex[k] < 0 || point.vertex[k] >= g->vertexCount) return nullptr;
    if (skinned && g->skinRunCount > 0 && (point.run[k] < 0 || point.run[k] >= g->skinRunCount)) return nullptr;
  }
  return g;
}

// The matrix that places a vertex of the group.
const TW3DMatrix& Placer(const TW3DMesh& mesh, const TW3DMatrix* matrices, std::int32_t firstBone,
                         const TW3DPrimitive& g, std::int32_t run) {
  if (!TW3DMeshSurface::IsSkinned(mesh)) return matrices[0];
  // A run's bone is counted from its part's first bone, so firstBone is added to reach the matrix
  // in the pose. A group without runs, or a run out of range, falls back to the part's first bone.
  const std::int32_t bone = g.skinRunCount > 0 && run >= 0 && run < g.skinRunCount ? g.skinRuns[run].bone : 0;
  return matrices[firstBone + bone];
}

TW3DVector Place(const TW3DMatrix& m, const TW3DVertex& v) {
  TW3DVector p{v.x, v.y, v.z};
  m.TransformPoint(p);
  return p;
}

// Places every vertex of the group into the scratch with its run.
void PlaceGroup(const TW3DMesh& mesh, const TW3DMatrix* matrices, std::int32_t firstBone, const TW3DPrimitive& g) {
  const std::size_t n = static_cast<std::size_t>(g.vertexCount);
  if (gPlaced.size() < n) {
    gPlaced.resize(n);
    gRuns.resize(n);
  }
  // Walks the runs alongside the vertices; left is what remains of the current run. With run
  // counts 3, 0, 2, vertices 0 to 2 get run 0, the empty run is skipped, and vertices 3 and 4 get
  // run 2. Vertices beyond the last run stay on it.
  std::int32_t run = 0, left = g.skinRunCount > 0 ? g.skinRuns[0].count : 0;
  for (std::int32_t v = 0; v < g.vertexCount; ++v) {
    while (left == 0 && run + 1 < g.skinRunCount) left = g.skinRuns[++run].count;
    if (left > 0) --left;
    gRuns[v] = g.skinRunCount > 0 ? run : 0;
    gPlaced[v] = Place(Placer(mesh, matrices, firstBone, g, gRuns[v]), g.vertices[v]);
  }
}

// The indices are unsigned, so the upper bound is enough. Without this test an index past the
// group would read vertices left by an earlier group, or run off the scratch table.
bool ValidTriangle(const TW3DPrimitive& g, const TW3DTriangle& t) {
  return t.v[0] < g.vertexCount && t.v[1] < g.vertexCount && t.v[2] < g.vertexCount;
}

// Works by shifts, lowest byte first, so the stored form does not depend on the machine's byte
// order.
void PutWord(std::uint8_t* p, std::uint32_t w) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(w >> (8 * i));
}
std::uint32_t GetWord(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

TW_RETURN TW3DSurfacePoint::Write(TWFile& file) const {
  std::uint8_t b[kStoredBytes];
  const std::uint32_t words[9] = {static_cast<std::uint32_t>(group),  static_cast<std::uint32_t>(vertex[0]),
                                  static_cast<std::uint32_t>(vertex[1]), static_cast<std::uint32_t>(vertex[2]),
                                  static_cast<std::uint32_t>(run[0]),    static_cast<std::uint32_t>(run[1]),
                                  static_cast<std::uint32_t>(run[2]),    0,
                                  0};
  // The last two entries of words are placeholders: the weights follow below as raw float bits in
  // bytes 28 to 35, so they read back bit for bit.
  for (int i = 0; i < 7; ++i) PutWord(b + 4 * i, words[i]);
  std::uint32_t w;
  std::memcpy(&w, &w1, 4);
  PutWord(b + 28, w);
  std::memcpy(&w, &w2, 4);
  PutWord(b + 32, w);
  return file.WriteSegmentData(b, kStoredBytes);
}

TW_RETURN TW3DSurfacePoint::Read(TWFile& file) {
  std::uint8_t b[kStoredBytes];
  if (file.ReadSegmentBytes(b, kStoredBytes, -1) != TW_OK) {
    DebugPrintf("TW3DSurfacePoint::Read refused: truncated point\n");
    return TW_ERROR;
  }
  // Reached after the whole read succeeded, so a failed read changes no field. The indices are
  // taken as they come; Fits tests them against a mesh when the point is used.
  group = static_cast<std::int32_t>(GetWord(b));
  part = 0;
  for (int k = 0; k < 3; ++k) {
    vertex[k] = static_cast<std::int32_t>(GetWord(b + 4 + 4 * k));
    run[k] = static_cast<std::int32_t>(GetWord(b + 16 + 4 * k));
  }
  const std::uint32_t a = GetWord(b + 28), c = GetWord(b + 32);
  std::memcpy(&w1, &a, 4);
  std::memcpy(&w2, &c, 4);
  return TW_OK;
}

bool TW3DMeshSurface::IsSkinned(const TW3DMesh& mesh) { return (mesh.flags & t3d::kSkeleton) != 0; }

TW3DVector TW3DMeshSurface::LastPickPoint() { return gLastPick; }

int TW3DMeshSurface::PickRay(TW3DSurfacePoint* point, const TW3DMesh& mesh, const TW3DMatrix* matrices,
                             const TW3DVector& origin, const TW3DVector& direction, int partSelector, TW3DVector* hit,
                             TW3DVector* normal, bool acceptBehind) {
  const std::uint32_t select = partSelector == 0 ? kPickRigid : kPickSkinned;
  // If either output is missing the call becomes a point pick, and then neither hit nor normal is
  // written, even when one of them was given.
  const bool fillPoint = hit == nullptr || normal == nullptr;
  float best = 0.0F;
  bool found = false;
  TW3DSurfacePoint bestPoint;
  TW3DVector bestHit{0, 0, 0}, bestNormal{0, 0, 0};
  for (std::int32_t pi = 0; pi < mesh.partCount; ++pi) {
    const TW3DPart* part = mesh.parts[pi];
    if (part == nullptr || (part->flags & select) == 0) continue;
    const std::int32_t first = FirstBone(mesh, pi);
    for (std::int32_t gi = 0; gi < part->primitiveCount; ++gi) {
      const TW3DPrimitive* g = part->primitives[gi];
      if (g == nullptr || g->vertexCount <= 0) continue;
      // The scratch holds this group until the next one is placed, so the runs are copied into
      // bestPoint below while they still belong to the winning triangle.
      PlaceGroup(mesh, matrices, first, *g);
      for (std::int32_t ti = 0; ti < g->triangleCount; ++ti) {
        const TW3DTriangle& tri = g->triangles[ti];
        if (!ValidTriangle(*g, tri)) continue;
        const TW3DVector& a = gPlaced[tri.v[0]];
        const TW3DVector& b = gPlaced[tri.v[1]];
        const TW3DVector& c = gPlaced[tri.v[2]];
        const TW3DVector e1 = Sub(b, a), e2 = Sub(c, a);
        TW3DVector n = Cross(e1, e2);
        const float length = std::sqrt(Dot(n, n));
        // A triangle without area keeps a zero normal, which makes k zero and drops it at the next
        // test.
        if (length > 0.0F) n = {n.x / length, n.y / length, n.z / length};
        const float k = Dot(n, direction);
        // Rays almost parallel to the plane are skipped, because dividing by a tiny k would throw
        // the hit far off. For a unit direction the limit is about 0.3 degrees from the plane.
        if (std::fabs(k) <= 0.005F) continue;
        // Solves n.(origin + t direction) = n.a, so t counts in lengths of direction. Origin z =
        // 5, direction (0, 0, -1) and a plane at z = 2 with n = (0, 0, 1) give (2 - 5) / -1 = 3.
        const float t = (Dot(n, a) - Dot(n, origin)) / k;
        if (t <= 0.0F && !acceptBehind) continue;
        const TW3DVector h{origin.x + t * direction.x, origin.y + t * direction.y, origin.z + t * direction.z};
        // Inside when the three edge products agree in sign (either winding).
        const TW3DVector* corner[3] = {&a, &b, &c};
        int positive = 0;
        for (int e = 0; e < 3; ++e) {
          const TW3DVector& x = *corner[e];
          const TW3DVector& y = *corner[(e + 1) % 3];
          // For a = (0, 0, 0), b = (1, 0, 0), c = (0, 1, 0) and h = (0.25, 0.25, 0), the first
          // product is -0.25 and the others are negative too, so the count is 0. A hit exactly on
          // an edge gives a zero product, which does not count as positive.
          if (Dot(n, Cross(Sub(h, x), Sub(y, x))) > 0.0F) ++positive;
        }
        if (positive != 0 && positive != 3) continue;
        // The comparison is strict: of two triangles met at the same t, the one earlier in part,
        // group and triangle order stays.
        if (found && !(t < best)) continue;
        gLastPick = h;
        float w1 = 0.0F, w2 = 0.0F;
        if (fillPoint) {
          // H - A = w1 (B - A) + w2 (C - A) solved in the triangle's plane.
          const TW3DVector d = Sub(h, a);
          const float e11 = Dot(e1, e1), e12 = Dot(e1, e2), e22 = Dot(e2, e2);
          // Equals the squared length of e1 x e2, so it vanishes with the triangle's area. With e1
          // = (2, 0, 0), e2 = (0, 2, 0) and d = (1, 0.5, 0), det is 16, w1 = 2 * 4 / 16 = 0.5 and
          // w2 = 1 * 4 / 16 = 0.25.
          const float det = e11 * e22 - e12 * e12;
          if (std::fabs(det) <= 1e-12F) continue;
          w1 = (Dot(d, e1) * e22 - Dot(d, e2) * e12) / det;
          w2 = (Dot(d, e2) * e11 - Dot(d, e1) * e12) / det;
          // The hit has passed the inside test, so a negative weight here comes from rounding and
          // is pulled back to the edge.
          if (w1 < 0.0F) w1 = 0.0F;
          if (w2 < 0.0F) w2 = 0.0F;
          if (w1 > 1.0F || w2 > 1.0F) continue;
        }
        found = true;
        best = t;
        bestHit = h;
        // Points away from the side the ray comes from, whichever way the triangle is wound.
        bestNormal = Dot(n, direction) < 0.0F ? TW3DVector{-n.x, -n.y, -n.z} : n;
        bestPoint.group = gi;
        bestPoint.part = pi;
        for (int v = 0; v < 3; ++v) {
          bestPoint.vertex[v] = tri.v[v];
          bestPoint.run[v] = gRuns[tri.v[v]];
        }
        bestPoint.w1 = w1;
        bestPoint.w2 = w2;
      }
    }
  }
  if (!found) return 0;
  if (fillPoint) {
    if (point) *point = bestPoint;
  } else {
    *hit = bestHit;
    *normal = bestNormal;
  }
  return 1;
}

int TW3DMeshSurface::FindTexel(TW3DSurfacePoint* point, const TW3DMesh& mesh, const TW3DTexel& texel) {
  const int slot = texel.Slot();
  if (slot >= mesh.textureCount || mesh.textures == nullptr) return 0;
  const TW3DTexture* texture = mesh.textures[slot];
  // 128 gives 0.5. Coordinates are compared as stored, without wrapping.
  const float u = static_cast<float>(texel.u) / 256.0F, v = static_cast<float>(texel.v) / 256.0F;
  for (std::int32_t pi = 0; pi < mesh.partCount; ++pi) {
    const TW3DPart* part = mesh.parts[pi];
    if (part == nullptr) continue;
    for (std::int32_t gi = 0; gi < part->primitiveCount; ++gi) {
      const TW3DPrimitive* g = part->primitives[gi];
      if (g == nullptr || g->vertexCount <= 0 || g->material.texture != texture) continue;
      for (std::int32_t ti = 0; ti < g->triangleCount; ++ti) {
        const TW3DTriangle& tri = g->triangles[ti];
        if (!ValidTriangle(*g, tri)) continue;
        const TW3DVertex& A = g->vertices[tri.v[0]];
        const TW3DVertex& B = g->vertices[tri.v[1]];
        const TW3DVertex& C = g->vertices[tri.v[2]];
        const float d1u = B.u - A.u, d1v = B.v - A.v, d2u = C.u - A.u, d2v = C.v - A.v;
        const float det = d2u * d1v - d2v * d1u;
        // det is twice the triangle's signed area in texture space. One whose coordinates nearly
        // fall on a line cannot be solved for weights and is passed over.
        if (std::fabs(det) <= 0.0001F) continue;
        const float w2 = (d1v * (u - A.u) - d1u * (v - A.v)) / det;
        const float w1 = (d2u * (v - A.v) - d2v * (u - A.u)) / det;
        // Edges count as inside, so on a shared edge the first triangle in order wins. The negated
        // form also refuses a NaN weight.
        if (!(w1 >= 0.0F && w2 >= 0.0F && w1 + w2 <= 1.0F)) continue;
        TW3DSurfacePoint p;
        p.group = gi;
        p.part = pi;
        // The run of each vertex, counted along the group's runs.
        for (int k = 0; k < 3; ++k) {
          p.vertex[k] = tri.v[k];
          // With run counts 3 and 2, vertex 3 is not below 3, then is below 5, and so gets run 1.
          std::int32_t covered = 0, run = 0;
          for (; run < g->skinRunCount; ++run) {
            covered += g->skinRuns[run].count;
            if (tri.v[k] < covered) break;
          }
          p.run[k] = g->skinRunCount > 0 && run < g->skinRunCount ? run : 0;
        }
        p.w1 = w1;
        p.w2 = w2;
        *point = p;
        return 1;
      }
    }
  }
  return 0;
}

// The weights apply to the edges from the first vertex, whose own share is 1 - w1 - w2. No
// matrices are needed, since texture coordinates do not change with the pose.
bool TW3DMeshSurface::GetTextureCoordinates(const TW3DSurfacePoint& point, const TW3DMesh& mesh, float* u,
                                            float* v) {
  const TW3DPrimitive* g = Fits(point, mesh);
  if (g == nullptr) return false;
  const TW3DVertex& A = g->vertices[point.vertex[0]];
  const TW3DVertex& B = g->vertices[point.vertex[1]];
  const TW3DVertex& C = g->vertices[point.vertex[2]];
  *u = A.u + (B.u - A.u) * point.w1 + (C.u - A.u) * point.w2;
  *v = A.v + (B.v - A.v) * point.w1 + (C.v - A.v) * point.w2;
  return true;
}

bool TW3DMeshSurface::GetTexel(const TW3DSurfacePoint& point, const TW3DMesh& mesh, TW3DTexel* texel) {
  float u = 0.0F, v = 0.0F;
  if (!GetTextureCoordinates(point, mesh, &u, &v)) return false;
  auto byte = [](float c) {
    // Rounds to the nearest step: 0.5 gives 128, while 1.0 gives 256, which does not fit a byte
    // and becomes 255.
    const float r = std::floor(c * 256.0F + 0.5F);
    return r < 0.0F || r > 255.0F ? std::uint8_t{255} : static_cast<std::uint8_t>(r);
  };
  texel->u = byte(u);
  texel->v = byte(v);
  // Group cannot return null here: GetTextureCoordinates has just succeeded with the same indices.
  const TW3DTexture* texture = Group(mesh, point.part, point.group)->material.texture;
  int slot = 0;
  // The slot has two bits in the texel, hence the limit of four.
  for (std::int32_t i = 0; i < mesh.textureCount && i < 4; ++i)
    if (mesh.textures[i] == texture) {
      slot = i;
      break;
    }
  texel->slot = static_cast<std::uint8_t>(slot << 6);
  return true;
}

bool TW3DMeshSurface::GetSurfacePoint(const TW3DSurfacePoint& point, const TW3DMesh& mesh,
                                      const TW3DMatrix* matrices, TW3DVector* position, TW3DVector* normal) {
  const TW3DPrimitive* g = Fits(point, mesh);
  if (g == nullptr) return false;
  const std::int32_t first = FirstBone(mesh, point.part);
  TW3DVector v[3];
  // Each vertex goes through the matrix of its own run, so a triangle spanning two bones stretches
  // between them and the point moves with it.
  for (int k = 0; k < 3; ++k) v[k] = Place(Placer(mesh, matrices, first, *g, point.run[k]), g->vertices[point.vertex[k]]);
  const TW3DVector e1 = Sub(v[1], v[0]), e2 = Sub(v[2], v[0]);
  *position = {v[0].x + e1.x * point.w1 + e2.x * point.w2, v[0].y + e1.y * point.w1 + e2.y * point.w2,
               v[0].z + e1.z * point.w1 + e2.z * point.w2};
  *normal = Cross(e2, e1);
  return true;
}

bool TW3DMeshSurface::GetSurfaceFrame(const TW3DSurfacePoint& point, const TW3DMesh& mesh,
                                      const TW3DMatrix* matrices, TW3DVector* position, TW3DVector* normal,
                                      TW3DMatrix* frame) {
  TW3DSurfacePoint p = point;
  // Changed on a copy and before Fits, so the group and vertex indices are checked against part 0,
  // the part that is then used.
  if (IsSkinned(mesh)) p.part = 0;
  const TW3DPrimitive* g = Fits(p, mesh);
  if (g == nullptr) return false;
  // The result needs no test, as Fits has accepted the same point.
  GetSurfacePoint(p, mesh, matrices, position, normal);
  TW3DMatrix sum{};
  for (int k = 0; k < 3; ++k) {
    // A copy, so the caller's pose keeps its scale. Unit rows give the three vertices equal say
    // even if their bones are scaled differently; a vertex sharing its bone with another counts
    // again.
    TW3DMatrix r = Placer(mesh, matrices, FirstBone(mesh, p.part), *g, p.run[k]);
    r.NormaliseRows();
    for (int i = 0; i < 9; ++i) sum.m[i] += r.m[i];
  }
  sum.NormaliseRows();
  sum.m[9] = sum.m[10] = sum.m[11] = 0.0F;
  *frame = sum;
  return true;
}

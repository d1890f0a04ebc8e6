// Bone boxes and the ray test of the ellipsoids inside them.
#include "tw3dlib/mesh/bone_ellipsoids.h"

#include <cmath>

#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/surface_points.h"

namespace {

// Serves two tests: Shape compares it with half a side, so a full side must exceed 0.0002, and the
// ray test compares it with a squared direction length.
constexpr float kThin = 0.0001F;

// v . R, no translation.
TW3DVector Turn(const TW3DMatrix& m, const TW3DVector& v) {
  return {v.x * m.m[0] + v.y * m.m[3] + v.z * m.m[6], v.x * m.m[1] + v.y * m.m[4] + v.z * m.m[7],
          v.x * m.m[2] + v.y * m.m[5] + v.z * m.m[8]};
}

// Only ever grows the box. fmin and fmax return the other operand when one is NaN, so a NaN
// coordinate leaves that side unchanged.
void Widen(TW3DBoneBox& box, const TW3DVertex& v) {
  box.min = {std::fmin(box.min.x, v.x), std::fmin(box.min.y, v.y), std::fmin(box.min.z, v.z)};
  box.max = {std::fmax(box.max.x, v.x), std::fmax(box.max.y, v.y), std::fmax(box.max.z, v.z)};
}

// Centre and half sides; false when the box is too thin to hold a volume.
bool Shape(const TW3DBoneBox& box, TW3DVector* centre, TW3DVector* half) {
  *half = {(box.max.x - box.min.x) * 0.5F, (box.max.y - box.min.y) * 0.5F, (box.max.z - box.min.z) * 0.5F};
  *centre = {(box.max.x + box.min.x) * 0.5F, (box.max.y + box.min.y) * 0.5F, (box.max.z + box.min.z) * 0.5F};
  return half->x > kThin && half->y > kThin && half->z > kThin;
}

}  // namespace

std::vector<TW3DBoneBox> TW3DBoneBox::CreateArray(const TW3DMesh& mesh) {
  const std::int32_t count = TW3DMeshSurface::IsSkinned(mesh) && mesh.boneCount > 0 ? mesh.boneCount : 1;
  std::vector<TW3DBoneBox> boxes(static_cast<std::size_t>(count));
  Fit(boxes, mesh);
  return boxes;
}

// Does not reset the boxes: fitting again widens what is already there, so a fresh fit needs fresh
// boxes, as CreateArray makes.
void TW3DBoneBox::Fit(std::vector<TW3DBoneBox>& boxes, const TW3DMesh& mesh) {
  const bool skinned = TW3DMeshSurface::IsSkinned(mesh);
  // Runs number bones within their part, while boxes are numbered through the whole mesh. With
  // parts of 2 and 3 bones, bone 1 of the second part is box 2 + 1 = 3.
  std::int32_t first = 0;
  for (std::int32_t pi = 0; pi < mesh.partCount; ++pi) {
    const TW3DPart* part = mesh.parts[pi];
    if (part == nullptr) continue;
    for (std::int32_t gi = 0; gi < part->primitiveCount; ++gi) {
      const TW3DPrimitive* g = part->primitives[gi];
      if (g == nullptr) continue;
      // Carried across the runs, which cover the vertices in order: runs of 10 and 5 take vertices
      // 0 to 9 and 10 to 14.
      std::int32_t v = 0;
      if (skinned && g->skinRunCount > 0) {
        for (std::int32_t r = 0; r < g->skinRunCount; ++r) {
          // A negative index turns into a huge unsigned one and fails the size test below; v still
          // advances, so the later runs keep their vertices.
          const std::size_t bone = static_cast<std::size_t>(first + g->skinRuns[r].bone);
          for (std::int32_t k = 0; k < g->skinRuns[r].count && v < g->vertexCount; ++k, ++v)
            if (bone < boxes.size()) Widen(boxes[bone], g->vertices[v]);
        }
      } else {
        // Without runs, the whole primitive counts towards the first bone of its part.
        const std::size_t bone = skinned ? static_cast<std::size_t>(first) : 0;
        for (; v < g->vertexCount; ++v)
          if (bone < boxes.size()) Widen(boxes[bone], g->vertices[v]);
      }
    }
    first += part->boneCount;
  }
}

// For a skinned mesh, matrices must hold at least as many entries as there are boxes.
void TW3DBoneBox::SetMatrices(std::vector<TW3DBoneBox>& boxes, const TW3DMesh& mesh, const TW3DMatrix* matrices) {
  const bool skinned = TW3DMeshSurface::IsSkinned(mesh);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    boxes[i].matrix = matrices[skinned ? i : 0];
    TW3DMatrix::Invert(boxes[i].inverse, boxes[i].matrix);
  }
}

// Takes the ray into box space and divides by the semi-axes, which turns the ellipsoid into the
// unit sphere. These maps keep the ray parameter, so t still counts lengths of the caller's
// direction and can be compared between bones.
int TW3DBoneBox::RayHitEllipsoid(const TW3DBoneBox& box, const TW3DVector& origin, const TW3DVector& direction,
                                 TW3DVector* point, TW3DVector* normal, float* parameter) {
  TW3DVector c, h;
  if (!Shape(box, &c, &h)) return 0;
  TW3DVector d = Turn(box.inverse, direction);
  d = {d.x / h.x, d.y / h.y, d.z / h.z};
  const float dd = d.x * d.x + d.y * d.y + d.z * d.z;
  // Keeps the division by dd sound. Before SetMatrices has run, the inverse is all zeros, so d is
  // zero and the test ends here.
  if (dd <= kThin) return 0;
  TW3DVector p = origin;
  box.inverse.TransformPoint(p);
  p = {(p.x - c.x) / h.x, (p.y - c.y) / h.y, (p.z - c.z) / h.z};
  const float b = 2.0F * (p.x * d.x + p.y * d.y + p.z * d.z);
  const float disc = b * b - 4.0F * dd * (p.x * p.x + p.y * p.y + p.z * p.z - 1.0F);
  if (disc < 0.0F) return 0;
  // The minus root is the nearer crossing as dd is positive. On the unit sphere, from z = -3 along
  // +z, b = -6 and disc = 36 - 32 = 4, so t = (6 - 2) / 2 = 2. From the centre t = -1, behind the
  // origin.
  const float t = (-b - std::sqrt(disc)) / (2.0F * dd);
  // s: the crossing on the unit sphere; the ellipsoid's normal there is s
  // divided by the semi-axes.
  const TW3DVector s{p.x + t * d.x, p.y + t * d.y, p.z + t * d.z};
  TW3DVector at{c.x + h.x * s.x, c.y + h.y * s.y, c.z + h.z * s.z};
  box.matrix.TransformPoint(at);
  // Turning a normal by the matrix itself holds for rotation with uniform scale; the length is
  // taken out below.
  TW3DVector n = Turn(box.matrix, {s.x / h.x, s.y / h.y, s.z / h.z});
  const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (length > 0.0F) n = {n.x / length, n.y / length, n.z / length};
  *point = at;
  *normal = n;
  *parameter = t;
  return 1;
}

int TW3DBoneBox::RayHit(const std::vector<TW3DBoneBox>& boxes, const TW3DVector& origin, const TW3DVector& direction,
                        TW3DVector* point, TW3DVector* normal) {
  float best = 1e20F;
  int found = 0;
  *point = origin;
  *normal = {0.0F, 0.0F, 0.0F};
  for (const TW3DBoneBox& box : boxes) {
    TW3DVector p, n;
    float t = 0.0F;
    // The strict comparison keeps the earlier box on a tie, and a parameter of 1e20 or more does
    // not count as a hit.
    if (RayHitEllipsoid(box, origin, direction, &p, &n, &t) && t < best) {
      best = t;
      *point = p;
      *normal = n;
      found = 1;
    }
  }
  return found;
}

// A point on the surface counts as outside. With half sides (2, 1, 1), an offset of (1, 0, 0) from
// the centre gives 0.25, inside, and (2, 0, 0) gives 1, outside. Relies on the inverse stored by
// SetMatrices.
bool TW3DBoneBox::Contains(const TW3DBoneBox& box, const TW3DVector& point) {
  TW3DVector c, h;
  if (!Shape(box, &c, &h)) return false;
  TW3DVector p = point;
  box.inverse.TransformPoint(p);
  p = {(p.x - c.x) / h.x, (p.y - c.y) / h.y, (p.z - c.z) / h.z};
  return p.x * p.x + p.y * p.y + p.z * p.z < 1.0F;
}

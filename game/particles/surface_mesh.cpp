/*
 * Builds a grid of rings from a profile curve, then twists, slides, cuts and drapes it in place.
 * BuildSurface puts vertex j of ring i at index i * numU + j, and TwistSurface and SlideSurface
 * rely on that layout. CutSurfaceByPlane appends its new vertices, so the grid's own vertices keep
 * their indices. DrapeSurface runs that cutter over several families of planes in world space, and
 * every cut shares one scratch array of distances.
 */
#include "game/particles/surface_mesh.h"

#include <cmath>

#include "game/particles/psys_maths.h"

namespace {

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t Nearest(float v) { return static_cast<int32_t>(std::lround(v)); }

uint8_t Channel(uint32_t c, int shift) { return static_cast<uint8_t>(c >> shift); }

// Each channel from a toward b by the fraction (in 256ths, rounded).
uint32_t LerpColour(uint32_t a, uint32_t b, float f) {
  // k is 255 at most but is divided by 256, so at f = 1 a channel going from 0 to 255 ends at 254.
  // The differences are signed, since b's channel may be the lower one.
  const int32_t k = Nearest(255.0f * f);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int32_t ca = Channel(a, shift), cb = Channel(b, shift);
    const int32_t c = ca + ((cb - ca) * k) / 256;
    out |= static_cast<uint32_t>(c & 0xFF) << shift;
  }
  return out;
}

// Shared by every surface, grown to the largest vertex count seen.
std::vector<float>& CutScratch() {
  static std::vector<float> distances;
  return distances;
}

TW3DVector Lerp(const TW3DVector& a, const TW3DVector& b, float f) {
  return TW3DVector{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

// A new vertex at fraction f from vertex l toward vertex x.
int32_t SplitVertex(SurfaceMesh* m, int32_t l, int32_t x, float f) {
  // The count is taken before anything is added: it is the new vertex's index, and it tells which
  // optional arrays are in step with the positions. An array that is not in step is left alone.
  const auto n = static_cast<std::size_t>(m->VertexCount());
  m->positions.push_back(Lerp(m->positions[l], m->positions[x], f));
  if (m->uvs.size() >= 2 * n) {
    const float u = m->uvs[2 * l] + (m->uvs[2 * x] - m->uvs[2 * l]) * f;
    const float v = m->uvs[2 * l + 1] + (m->uvs[2 * x + 1] - m->uvs[2 * l + 1]) * f;
    m->uvs.push_back(u);
    m->uvs.push_back(v);
  }
  if (m->normals.size() == n) m->normals.push_back(Lerp(m->normals[l], m->normals[x], f));
  if (m->colours.size() == n) m->colours.push_back(LerpColour(m->colours[l], m->colours[x], f));
  if (m->speculars.size() == n) m->speculars.push_back(LerpColour(m->speculars[l], m->speculars[x], f));
  return static_cast<int32_t>(n);
}

}  // namespace

// As t goes from 0 to 1, curves 1 and 3 rise from -3 to 0, and curve 2 from -3 to about 1.24 while
// its radius reaches 1.5. Curves 1 and 2 need t at or above 0, or the square root is not a number.
void SurfaceProfile(int32_t function, float t, float* radius, float* height) {
  switch (function) {
    case 1:
      *radius = t;
      *height = 3.0f * (std::sqrt(t) - 1.0f);
      break;
    case 2:
      *radius = 1.5f * t;
      *height = 3.0f * (std::sqrt(2.0f * t) - 1.0f);
      break;
    case 3:
      *radius = t;
      *height = 3.0f * (t * t - 1.0f);
      break;
    default:
      *radius = t;
      *height = 0.0f;
      break;
  }
}

bool BuildSurface(SurfaceMesh* mesh, int32_t function, int32_t numU, int32_t numV, const SurfaceShading& shading) {
  *mesh = SurfaceMesh{};
  if (numU < 2 || numV < 2) return false;
  const auto n = static_cast<std::size_t>(numU) * static_cast<std::size_t>(numV);
  mesh->positions.resize(n);
  mesh->uvs.resize(2 * n);
  mesh->colours.resize(n);
  mesh->speculars.resize(n);
  for (int32_t i = 0; i < numV; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(numV - 1);
    float r = 0.0f, y = 0.0f;
    SurfaceProfile(function, t, &r, &y);
    uint32_t colour = 0xFFFFFFFFu, specular = 0;
    if (shading.fadeAlphas) {
      float a = 1.0f, b = 1.0f;
      // The fade-in darkens the colour and the fade-out lowers the alpha. With both at 0.4, t =
      // 0.2 gives a = 0.5 and a grey of 128, and t = 0.8 gives b = 0.5. The strict comparisons
      // also keep a fade of 0 from dividing by zero, as t stays within 0..1 here.
      if (t < shading.fadeIn) a = t < 0.0f ? 0.0f : t / shading.fadeIn;
      const float o = 1.0f - shading.fadeOut;
      if (t > o) b = t > 1.0f ? 0.0f : 1.0f - (t - o) / (1.0f - o);
      const auto grey = static_cast<uint32_t>(Nearest(255.0f * a));
      const auto alpha = static_cast<uint32_t>(Nearest(255.0f * b));
      colour = alpha << 24 | grey << 16 | grey << 8 | grey;
      if (shading.tintSpecular) {
        // The tint is strongest where the colour is darkest and is gone once a reaches 1. Its top
        // byte goes in unscaled on every ring.
        const auto k = static_cast<uint32_t>(Nearest(255.0f * (1.0f - a)));
        specular = shading.tint & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) specular |= (Channel(shading.tint, shift) * k / 256u) << shift;
      }
    }
    for (int32_t j = 0; j < numU; ++j) {
      const float s = static_cast<float>(j) / static_cast<float>(numU - 1);
      // The ring closes on its first vertex's place exactly.
      float sine = 0.0f, cosine = 1.0f;
      if (j != numU - 1) PSysSinCos(kPSysTwoPi * s, &sine, &cosine);
      const std::size_t k = static_cast<std::size_t>(i) * static_cast<std::size_t>(numU) + static_cast<std::size_t>(j);
      mesh->positions[k] = TW3DVector{r * cosine, y, r * sine};
      mesh->uvs[2 * k] = s;
      mesh->uvs[2 * k + 1] = t;
      mesh->colours[k] = colour;
      mesh->speculars[k] = specular;
    }
  }
  mesh->triangles.reserve(static_cast<std::size_t>(6 * (numU - 1) * (numV - 1)));
  for (int32_t i = 0; i + 1 < numV; ++i) {
    for (int32_t j = 0; j + 1 < numU; ++j) {
      const int32_t a = i * numU + j;
      // Both triangles of a cell share the diagonal from a to a + numU + 1 and wind the same way.
      // With numU = 4 the first cell gives (4, 0, 5) and (5, 0, 1).
      mesh->triangles.insert(mesh->triangles.end(), {a + numU, a, a + numU + 1, a + numU + 1, a, a + 1});
    }
  }
  return true;
}

void ComputeSurfaceNormals(SurfaceMesh* mesh) {
  mesh->normals.assign(mesh->positions.size(), TW3DVector{0, 0, 0});
  for (std::size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
    const int32_t a = mesh->triangles[t], b = mesh->triangles[t + 1], c = mesh->triangles[t + 2];
    const TW3DVector& pa = mesh->positions[a];
    const TW3DVector& pb = mesh->positions[b];
    const TW3DVector& pc = mesh->positions[c];
    const float ux = pb.x - pa.x, uy = pb.y - pa.y, uz = pb.z - pa.z;
    const float vx = pc.x - pa.x, vy = pc.y - pa.y, vz = pc.z - pa.z;
    // Left unnormalised on purpose of weighting: its length is twice the triangle's area, so
    // larger triangles count for more and one with no area adds nothing.
    const TW3DVector face{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    for (int32_t v : {a, b, c}) {
      mesh->normals[v].x += face.x;
      mesh->normals[v].y += face.y;
      mesh->normals[v].z += face.z;
    }
  }
  for (TW3DVector& n : mesh->normals) {
    const float l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A vertex whose sum is zero keeps a zero normal, which avoids dividing by zero.
    if (l > 0.0f) n = TW3DVector{n.x / l, n.y / l, n.z / l};
  }
}

// Reads from the base and not from the mesh, so repeated calls do not add up. Ring 0 stays still;
// with numV = 5 and s * maxChange = 2, ring 2 turns by 1 radian. Vertices beyond the grid are not
// moved.
void TwistSurface(SurfaceMesh* mesh, const std::vector<TW3DVector>& base, int32_t numU, int32_t numV, float s,
                  float maxChange) {
  if (numU < 2 || numV < 2 || base.size() < static_cast<std::size_t>(numU * numV) ||
      mesh->positions.size() < base.size())
    return;
  for (int32_t i = 0; i < numV; ++i) {
    const float angle = s * maxChange * static_cast<float>(i) / static_cast<float>(numV - 1);
    float sine = 0.0f, cosine = 1.0f;
    PSysSinCos(angle, &sine, &cosine);
    for (int32_t j = 0; j < numU; ++j) {
      const std::size_t k = static_cast<std::size_t>(i * numU + j);
      const TW3DVector& b = base[k];
      mesh->positions[k] = TW3DVector{b.x * cosine - b.z * sine, b.y, b.x * sine + b.z * cosine};
    }
  }
}

void SlideSurface(SurfaceMesh* mesh, const std::vector<float>& baseUVs, int32_t numU, int32_t numV, float s,
                  float maxChange) {
  if (numU < 2 || numV < 2 || baseUVs.size() < static_cast<std::size_t>(2 * numU * numV) ||
      mesh->uvs.size() < baseUVs.size())
    return;
  for (int32_t i = 0; i < numV; ++i) {
    // The square gathers the slide near the first ring: with numV = 5, ring 0 takes the whole
    // shift, ring 2 a quarter and the last ring none.
    const float w = 1.0f - static_cast<float>(i) / static_cast<float>(numV - 1);
    const float shift = s * maxChange * w * w;
    for (int32_t j = 0; j < numU; ++j) {
      const std::size_t k = static_cast<std::size_t>(i * numU + j);
      mesh->uvs[2 * k] = baseUVs[2 * k] + shift;
    }
  }
}

void CutSurfaceByPlane(SurfaceMesh* mesh, const TW3DVector& normal, float offset) {
  std::vector<float>& d = CutScratch();
  const auto n = mesh->positions.size();
  if (d.size() < n) d.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const TW3DVector& p = mesh->positions[i];
    d[i] = normal.x * p.x + normal.y * p.y + normal.z * p.z + offset;
  }
  // The count is fixed before the loop, so pieces appended below are not visited. They need not
  // be, as they no longer cross this plane, and their new vertices have no entry in d.
  const std::size_t triangles = mesh->triangles.size() / 3;
  for (std::size_t t = 0; t < triangles; ++t) {
    int32_t v[3] = {mesh->triangles[3 * t], mesh->triangles[3 * t + 1], mesh->triangles[3 * t + 2]};
    // A vertex exactly on the plane counts with the negative side. A triangle with one there and
    // the others positive is still split, and some of its pieces have no area.
    const bool side[3] = {d[v[0]] > 0.0f, d[v[1]] > 0.0f, d[v[2]] > 0.0f};
    if (side[0] == side[1] && side[1] == side[2]) continue;
    // The lone vertex is the one whose side the other two share against.
    const int lone = side[1] == side[2] ? 0 : (side[0] == side[2] ? 1 : 2);
    const int32_t l = v[lone], nx = v[(lone + 1) % 3], pv = v[(lone + 2) % 3];
    const float dl = d[l];
    // The fraction is where the distance reaches zero: dl = 2 and d[nx] = -6 give 0.25, a quarter
    // of the way from l. The divisor cannot be zero, since just one of the two distances is
    // positive.
    const int32_t a = SplitVertex(mesh, l, nx, -dl / (d[nx] - dl));
    const int32_t b = SplitVertex(mesh, l, pv, -dl / (d[pv] - dl));
    mesh->triangles[3 * t] = l;
    mesh->triangles[3 * t + 1] = a;
    mesh->triangles[3 * t + 2] = b;
    // The corner at l took the old triangle's slot; the four-sided rest (nx, pv, b, a) is split
    // along nx to b.
    mesh->triangles.insert(mesh->triangles.end(), {nx, pv, b, nx, b, a});
  }
}

void DrapeSurface(SurfaceMesh* mesh, const TW3DMatrix& world, float (*ground)(float x, float z)) {
  if (mesh->positions.empty()) return;
  for (TW3DVector& p : mesh->positions) world.TransformPoint(p);
  TW3DVector lo = mesh->positions[0], hi = lo;
  for (const TW3DVector& p : mesh->positions) {
    lo = TW3DVector{std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
    hi = TW3DVector{std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
  }
  constexpr float kCell = 10.0f;
  // The extra cell at each end makes up for the rounding. A box from x = 4 to 27 gives k from -1
  // to 4, planes at -10 to 40; those that miss the surface change nothing.
  const int32_t x0 = Nearest(lo.x / kCell) - 1, x1 = Nearest(hi.x / kCell) + 1;
  const int32_t z0 = Nearest(lo.z / kCell) - 1, z1 = Nearest(hi.z / kCell) + 1;
  const float r = 1.0f / std::sqrt(2.0f);
  for (int32_t k = x0; k <= x1; ++k) CutSurfaceByPlane(mesh, TW3DVector{1, 0, 0}, -kCell * static_cast<float>(k));
  for (int32_t k = z0; k <= z1; ++k) CutSurfaceByPlane(mesh, TW3DVector{0, 0, 1}, -kCell * static_cast<float>(k));
  // These planes are x + z = 10k and the next loop's x - z = 10k. Multiplying the offset by r
  // matches the unit-length normal. The k ranges come from adding or subtracting the ends of the x
  // and z ranges.
  for (int32_t k = x0 + z0; k <= x1 + z1; ++k)
    CutSurfaceByPlane(mesh, TW3DVector{r, 0, r}, -kCell * static_cast<float>(k) * r);
  for (int32_t k = x0 - z1; k <= x1 - z0; ++k)
    CutSurfaceByPlane(mesh, TW3DVector{r, 0, -r}, -kCell * static_cast<float>(k) * r);
  // Heights are relative to the origin's ground: with 12 under the origin and 15 under a vertex,
  // that vertex rises by 3. This must follow the cuts, so the new vertices are lifted too.
  const float h0 = ground(world.m[9], world.m[11]);
  for (TW3DVector& p : mesh->positions) p.y += ground(p.x, p.z) - h0;
  TW3DMatrix back = world;
  // Needs a world matrix that can be inverted. Normals are not recomputed after the lift.
  TW3DMatrix::Invert(back, world);
  for (TW3DVector& p : mesh->positions) back.TransformPoint(p);
}

std::size_t SurfaceCutScratchSize() { return CutScratch().size(); }

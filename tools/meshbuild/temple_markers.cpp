#include "tools/meshbuild/temple_markers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace meshbuild {
namespace {

constexpr float kPi = 3.14159265358979f;

struct P3 {
  float x, y, z;
};

// Flat faces: each triangle its own three vertices with the face's normal,
// so the light shades each face of the little figure as a whole.
class FlatBuilder {
 public:
  explicit FlatBuilder(float scale) : scale_(scale) {}
  void Triangle(P3 a, P3 b, P3 c) {
    const P3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
    P3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(len > 0.0f)) return;
    n = {n.x / len, n.y / len, n.z / len};
    const auto first = static_cast<std::uint16_t>(p_.vertices.size());
    for (const P3& q : {a, b, c}) {
      Vertex out;
      out.x = q.x * scale_, out.y = q.y * scale_, out.z = q.z * scale_;
      out.nx = n.x, out.ny = n.y, out.nz = n.z;
      p_.vertices.push_back(out);
    }
    p_.triangles.push_back({first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2)});
  }
  void Quad(P3 a, P3 b, P3 c, P3 d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // An upright prism of `sides` about the axis, from y0 (radius r0) to y1
  // (radius r1), capped at both ends (a radius of 0 closes to a point).
  void Frustum(float y0, float r0, float y1, float r1, int sides, float turn = 0.0f) {
    const auto at = [&](int i, float y, float r) {
      const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides) + turn;
      return P3{r * std::cos(a), y, r * std::sin(a)};
    };
    for (int i = 0; i < sides; ++i) {
      const P3 b0 = at(i, y0, r0), b1 = at(i + 1, y0, r0), t0 = at(i, y1, r1), t1 = at(i + 1, y1, r1);
      if (r1 > 0.0f) Quad(b0, b1, t1, t0);
      else Triangle(b0, b1, t0);
      if (r0 > 0.0f) Triangle({0.0f, y0, 0.0f}, b1, b0);
      if (r1 > 0.0f) Triangle({0.0f, y1, 0.0f}, t0, t1);
    }
  }
  Mesh Take() {
    p_.mode = 0;
    p_.materialFlags = 0x01;  // two-sided: the pennant is seen from both sides
    p_.colour = 0xFFFFFFFFu;
    Part part;
    part.primitives.push_back(std::move(p_));
    Mesh mesh;
    mesh.parts.push_back(std::move(part));
    return mesh;
  }

 private:
  float scale_;
  Primitive p_;
};

}  // namespace

bool TempleMarkerKindFromName(const std::string& name, TempleMarkerKind* out) {
  static const struct {
    const char* name;
    TempleMarkerKind kind;
  } kKinds[] = {{"citadel", TempleMarkerKind::kCitadel},
                {"creature", TempleMarkerKind::kCreature},
                {"challenge", TempleMarkerKind::kChallenge}};
  for (const auto& k : kKinds)
    if (name == k.name) {
      *out = k.kind;
      return true;
    }
  return false;
}

Mesh TempleMarkerMesh(TempleMarkerKind kind, float height) {
  // Shaped on a figure ten units tall, then scaled to the height asked.
  FlatBuilder b(std::clamp(height, 1.0f, 100.0f) / 10.0f);
  switch (kind) {
    case TempleMarkerKind::kCitadel:
      // A square tower under a pointed roof that overhangs it a little.
      b.Frustum(0.0f, 3.0f, 6.0f, 2.6f, 4, kPi / 4.0f);
      b.Frustum(6.0f, 3.4f, 10.0f, 0.0f, 4, kPi / 4.0f);
      break;
    case TempleMarkerKind::kCreature:
      // A body narrowing to the shoulders, and a head over it.
      b.Frustum(0.0f, 2.2f, 6.0f, 1.4f, 6);
      b.Frustum(6.4f, 0.0f, 8.2f, 1.8f, 6);
      b.Frustum(8.2f, 1.8f, 10.0f, 0.0f, 6);
      break;
    case TempleMarkerKind::kChallenge: {
      // A pole with a pennant flying from its top, on a low base.
      b.Frustum(0.0f, 2.0f, 0.8f, 1.6f, 6);
      b.Frustum(0.8f, 0.45f, 10.0f, 0.45f, 4);
      b.Triangle({0.3f, 9.8f, 0.0f}, {5.5f, 8.0f, 0.0f}, {0.3f, 6.2f, 0.0f});
      break;
    }
  }
  return b.Take();
}

}  // namespace meshbuild

// Clamping of screen-space batches before they reach the device.
#include "tw3dlib/render/screen_polys.h"

#include <cmath>

#include "tw3dlib/render/render_states.h"

namespace TW3DRender {
namespace {

using platform::d3d::TLVertex;

// Both ends are allowed results, so 640 stays 640 on a 640 wide screen.
float Clamp(float v, float high) {
  if (v < 0.0F) return 0.0F;
  if (v > high) return high;
  return v;
}

// u = a x + b y + c through three corners (Cramer's rule on their differences).
struct Plane {
  float a = 0.0F, b = 0.0F, c = 0.0F;
};

// All differences are taken from q, and det must be the caller's determinant dx1 * dy2 - dy1 * dx2
// of the same corners, not near zero. With q (0,0) value 0, p (10,0) value 1 and r (0,10) value 0,
// det is 100, a is 0.1, and b and c are 0: the value grows by 0.1 per pixel in x.
Plane PlaneThrough(const TLVertex& p, const TLVertex& q, const TLVertex& r, float pv, float qv, float rv, float det) {
  const float dx1 = p.x - q.x, dy1 = p.y - q.y, dx2 = r.x - q.x, dy2 = r.y - q.y;
  const float d1 = pv - qv, d2 = rv - qv;
  Plane plane;
  plane.a = (d1 * dy2 - dy1 * d2) / det;
  plane.b = (dx1 * d2 - d1 * dx2) / det;
  plane.c = qv - plane.a * q.x - plane.b * q.y;
  return plane;
}

// Vertices come untyped so that both vertex forms share this path; vertexFormat must describe the
// real layout.
int Draw(int primitiveType, std::uint32_t vertexFormat, const void* vertices, std::uint32_t vertexCount,
         const std::uint16_t* indices, std::uint32_t indexCount) {
  platform::d3d::Device* device = Device();
  if (device == nullptr) return platform::d3d::D3DERR_NODEVICE;
  return device->DrawIndexedPrimitive(primitiveType, vertexFormat, vertices, vertexCount, indices, indexCount);
}

}  // namespace

ScreenSizeValues& ScreenSize() {
  static ScreenSizeValues size;
  return size;
}

int DrawScreenQuads(int primitiveType, std::uint32_t vertexFormat, TLVertex* vertices, std::uint32_t vertexCount,
                    const std::uint16_t* indices, std::uint32_t indexCount) {
  const float width = ScreenSize().width, height = ScreenSize().height;
  // The planes belong to one call: a quad of an earlier batch says nothing of
  // this one. Until a whole quad was seen there is no plane (det 0).
  std::uint32_t planeQuad = UINT32_MAX;
  float det = 0.0F;
  Plane pu, pv;
  for (std::uint32_t i = 0; i < vertexCount; ++i) {
    TLVertex& v = vertices[i];
    // A vertex on the border counts as inside and keeps its coordinates untouched.
    if (!(v.x < 0.0F || v.y < 0.0F || v.x > width || v.y > height)) continue;
    // Rounds down to the first vertex of the group of four: vertex 6 belongs to the quad at 4.
    const std::uint32_t quad = i & ~3u;
    if (quad != planeQuad && quad + 3 <= vertexCount) {
      planeQuad = quad;
      // The plane has to come from unclamped corners. It does, because it is built at the quad's
      // first outside vertex, before that one is moved, and the earlier corners were inside and
      // left alone.
      const TLVertex &a = vertices[quad], &b = vertices[quad + 1], &c = vertices[quad + 2];
      det = (a.x - b.x) * (c.y - b.y) - (a.y - b.y) * (c.x - b.x);
      // Three corners on one line span no plane; such a quad is clamped but keeps its own texture
      // coordinates.
      if (std::fabs(det) > 0.00001F) {
        pu = PlaneThrough(a, b, c, a.u, b.u, c.u, det);
        pv = PlaneThrough(a, b, c, a.v, b.v, c.v, det);
      }
    }
    v.x = Clamp(v.x, width);
    v.y = Clamp(v.y, height);
    if (std::fabs(det) > 0.00001F) {
      // Evaluated at the clamped position: for a quad from x = -64 to 64 with u from 0 to 1, the
      // left corner moves to 0 and gets u = 0.5.
      v.u = pu.a * v.x + pu.b * v.y + pu.c;
      v.v = pv.a * v.x + pv.b * v.y + pv.c;
    }
  }
  return Draw(primitiveType, vertexFormat, vertices, vertexCount, indices, indexCount);
}

int DrawScreenPolys(int primitiveType, std::uint32_t vertexFormat, TLVertex* vertices, std::uint32_t vertexCount,
                    const std::uint16_t* indices, std::uint32_t indexCount) {
  const float width = ScreenSize().width, height = ScreenSize().height;
  // Clamping twice changes nothing more, so a caller may submit the same batch again for a second
  // pass and get identical positions.
  for (std::uint32_t i = 0; i < vertexCount; ++i) {
    vertices[i].x = Clamp(vertices[i].x, width);
    vertices[i].y = Clamp(vertices[i].y, height);
  }
  return Draw(primitiveType, vertexFormat, vertices, vertexCount, indices, indexCount);
}

int DrawScreenPolys2(int primitiveType, std::uint32_t vertexFormat, platform::d3d::TLVertex2* vertices,
                     std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount) {
  const float width = ScreenSize().width, height = ScreenSize().height;
  for (std::uint32_t i = 0; i < vertexCount; ++i) {
    vertices[i].x = Clamp(vertices[i].x, width);
    vertices[i].y = Clamp(vertices[i].y, height);
  }
  return Draw(primitiveType, vertexFormat, vertices, vertexCount, indices, indexCount);
}

}  // namespace TW3DRender

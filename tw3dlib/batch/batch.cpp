/*
 * Collects triangles in one shared batch, clips them to the view and hands the result to the
 * device or a draw hook. Begin opens a batch whose first vertices the caller fills;
 * TransformAndClassify can give them their codes, and AddTriangle then appends, drops or clips. A
 * vertex with clear view bits holds screen coordinates, any other holds camera-space x and y with
 * the depth in rhw, so code and position must change together. Clipping adds vertices behind the
 * caller's. Cuts at the camera's clip plane can also leave segments in a second shared store, from
 * which DrawBand builds a batch of its own.
 */
#include "tw3dlib/batch/batch.h"

#include <cmath>
#include <cstring>

#include "tw3dlib/batch/clip_simd.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/simd/simd_setup.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

using Vertex = TW3DBatch::Vertex;
using Vertex2 = TW3DBatch::Vertex2;

TW3DBatch gBatch;
TW3DCutLines gCutLines;
TW3DBatch::DrawFn gDraw = nullptr;
TW3DBatch::DrawFn gDraw2 = nullptr;
TW3DBatch::ClipTriangleFn gVectorTriangle = nullptr;
TW3DBatch::ClipEdgeFn gVectorEdge = nullptr;

template <class V>
V* VertexArray() {
  if constexpr (sizeof(V) == sizeof(Vertex))
    return gBatch.Vertices();
  else
    return gBatch.Vertices2();
}
template <class V>
constexpr int Capacity() {
  return sizeof(V) == sizeof(Vertex) ? TW3DBatch::kMaxVertices : TW3DBatch::kMaxVertices2;
}

void ReportOverflow() {
  if (gBatch.overflowed == 0) DebugPrintf("TW3DBatch: batch full, triangles dropped.\n");
  gBatch.overflowed = 1;
}

// Room for two more vertices at the end of the batch.
template <class V>
bool TakeTwo(std::uint32_t* first) {
  // A plane that splits a triangle crosses exactly two of its edges, so vertices are taken in
  // pairs. When a pair does not fit, the count stays as it was.
  if (gBatch.vertexCount + 2 > Capacity<V>()) {
    ReportOverflow();
    return false;
  }
  *first = gBatch.vertexCount;
  gBatch.vertexCount = static_cast<std::uint16_t>(gBatch.vertexCount + 2);
  return true;
}

bool Projected(std::uint32_t i) { return (gBatch.codes[i] & TW3DBatch::kViewBits) == 0; }

// A vertex with its camera-space values: a projected one is turned back.
template <class V>
V CameraSpace(std::uint32_t i) {
  V v = VertexArray<V>()[i];
  if (!Projected(i)) return v;
  const TW3DCamera& cam = TW3DCamera::Get();
  // Undoes Project. With near distance 1, half width 320 and invHalfWidth 1 / 320, x 2 at depth 4
  // was stored as 480 with rhw 0.25; here the depth comes back as 1 / 0.25 = 4 and x as (480 -
  // 320) / 320 * 4 = 2.
  const float w = cam.nearDistance / v.rhw;
  v.x = (v.x - cam.halfWidth) * cam.invHalfWidth * w;
  v.y = (cam.halfHeight - v.y) * cam.invHalfHeight * w;
  v.rhw = w;
  return v;
}

// Signed distance to a view plane, positive inside.
template <class V>
float Distance(std::int32_t plane, const V& v) {
  // The distances are not normalised; ClipEdgeT uses only their ratio, so the scale drops out. An
  // unknown plane gives 0 for both ends and so leads to t = 0.
  const float x = v.x, y = v.y, w = v.rhw;
  switch (plane) {
    case TW3DBatch::kNear:
      return w - TW3DCamera::Get().nearDistance;
    case TW3DBatch::kRight:
      return w - x;
    case TW3DBatch::kLeft:
      return w + x;
    case TW3DBatch::kAbove:
      return w - y;
    case TW3DBatch::kBelow:
      return w + y;
    default:
      return 0.0f;
  }
}

// The code against the view planes after `plane` only (the crossing lies on
// `plane` and inside every plane before it).
std::int32_t CodeAfter(std::int32_t plane, float x, float y, float w) {
  // Testing the finished planes again could, through rounding, mark the new vertex as outside the
  // very plane it was put on.
  std::int32_t code = 0;
  if (plane > TW3DBatch::kRight && x > w) code |= TW3DBatch::kRight;
  if (plane > TW3DBatch::kLeft && (code & TW3DBatch::kRight) == 0 && x < -w) code |= TW3DBatch::kLeft;
  if (plane > TW3DBatch::kAbove && y > w) code |= TW3DBatch::kAbove;
  if (plane > TW3DBatch::kBelow && (code & TW3DBatch::kAbove) == 0 && -w > y) code |= TW3DBatch::kBelow;
  return code;
}

std::uint32_t BlendByteInt(std::uint32_t i, std::uint32_t o, std::uint32_t k) {
  std::uint32_t out = 0;
  for (int s = 0; s < 32; s += 8) {
    const std::uint32_t bi = (i >> s) & 0xFF, bo = (o >> s) & 0xFF;
    // k must stay within 0..255, and the shift divides by 256: two bytes of 255 give 65025 >> 8 =
    // 254 for any such k.
    out |= ((bo * k + bi * (255 - k)) >> 8) << s;
  }
  return out;
}
std::uint32_t BlendByteFloat(std::uint32_t i, std::uint32_t o, float t) {
  std::uint32_t out = 0;
  for (int s = 0; s < 32; s += 8) {
    const float bi = static_cast<float>((i >> s) & 0xFF), bo = static_cast<float>((o >> s) & 0xFF);
    // Nearest, ties to even: 127.5 becomes 128.
    out |= static_cast<std::uint32_t>(std::nearbyint(bo * t + bi * (1.0f - t))) << s;
  }
  return out;
}

template <class V>
void Interpolate(V& n, const V& i, const V& o, float t) {
  n.x = i.x + t * (o.x - i.x);
  n.y = i.y + t * (o.y - i.y);
  n.z = 0.0f;
  n.rhw = i.rhw + t * (o.rhw - i.rhw);
  n.u = i.u + t * (o.u - i.u);
  n.v = i.v + t * (o.v - i.v);
  if constexpr (sizeof(V) == sizeof(Vertex2)) {
    n.u2 = i.u2 + t * (o.u2 - i.u2);
    n.v2 = i.v2 + t * (o.v2 - i.v2);
  }
}

template <class V>
void Project(V& v) {
  const TW3DCamera& cam = TW3DCamera::Get();
  // Depth 4 with near distance 1 gives rhw 0.25 and z 0.75: z is 0 on the near plane and
  // approaches 1 far away. The clamps catch points on the view's edge, where x equal to the depth
  // would give twice the half width.
  const float r = 1.0f / v.rhw;
  float x = (r * v.x + 1.0f) * cam.halfWidth;
  if (x < 0.0f) x = 0.0f;
  if (x > cam.maxX) x = cam.maxX;
  float y = cam.halfHeight - cam.halfHeight * r * v.y;
  if (y < 0.0f) y = 0.0f;
  if (y > cam.maxY) y = cam.maxY;
  v.x = x;
  v.y = y;
  v.rhw = cam.nearDistance * r;
  v.z = 1.0f - v.rhw;
}

template <class V>
void Finish(V& n, std::uint32_t index, std::int32_t code) {
  // A vertex left with any bit set stays in camera space, ready for the next cut.
  gBatch.codes[index] = code;
  if (code == 0) Project(n);
}

template <class V, bool kFloatColours>
void ClipEdgeT(std::int32_t plane, std::uint32_t inside, std::uint32_t outside, std::uint32_t result) {
  const V i = CameraSpace<V>(inside);
  const V o = CameraSpace<V>(outside);
  const float si = Distance(plane, i), so = Distance(plane, o);
  // t runs from the inside end: distances 3 and -1 give 3 / 4 = 0.75. Equal distances would divide
  // by zero, so they yield the inside vertex's position.
  const float t = si != so ? si / (si - so) : 0.0f;
  V& n = VertexArray<V>()[result];
  Interpolate(n, i, o, t);
  if constexpr (kFloatColours) {
    n.diffuse = BlendByteFloat(i.diffuse, o.diffuse, t);
    n.specular = BlendByteFloat(i.specular, o.specular, t);
  } else {
    // t lies in 0..1 for an edge that really crosses the plane; anything else
    // (an infinite or undefined position) must not spill across channels.
    const float s = t * 255.0f;
    // The first test is a negation so that an undefined s, for which every ordered comparison is
    // false, ends up as 0. For t = 0.5, s is 127.5 and rounds to 128.
    const auto k = !(s > 0.0f) ? 0u : (s >= 255.0f ? 255u : static_cast<std::uint32_t>(std::lround(s)));
    n.diffuse = BlendByteInt(i.diffuse, o.diffuse, k);
    n.specular = BlendByteInt(i.specular, o.specular, k);
  }
  Finish(n, result, CodeAfter(plane, n.x, n.y, n.rhw));
}

template <class V>
bool FrontFacing(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const V* v = VertexArray<V>();
  // Needs all three vertices projected. y grows downward, so clockwise on screen is the front:
  // (0,0), (10,0), (0,10) gives 10 * 10 - 0 = 100. A triangle without area gives 0 and counts as
  // turned away.
  return (v[c].y - v[a].y) * (v[b].x - v[a].x) - (v[b].y - v[a].y) * (v[c].x - v[a].x) > 0.0f;
}

template <class V>
void Emit(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  if (gBatch.twoSided == 0 && !FrontFacing<V>(a, b, c)) return;
  TW3DBatch::AppendTriangle(a, b, c);
}

template <class V, bool kFloatColours>
void PlainEdge(std::int32_t plane, std::uint32_t inside, std::uint32_t outside, std::uint32_t result) {
  ClipEdgeT<V, kFloatColours>(plane, inside, outside, result);
}

using EdgePairFn = void (*)(std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                           std::uint32_t);

// kPair, when given, makes a plane's two cuts in one call (the same results
// as kEdge twice in order).
template <class V, bool kFloatColours, void (*kEdge)(std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t) =
                                           PlainEdge<V, kFloatColours>,
          EdgePairFn kPair = nullptr>
void ClipTriangleT(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::int32_t plane) {
  std::uint32_t v[3] = {a & 0xFFFF, b & 0xFFFF, c & 0xFFFF};
  if (v[0] >= static_cast<std::uint32_t>(Capacity<V>()) || v[1] >= static_cast<std::uint32_t>(Capacity<V>()) ||
      v[2] >= static_cast<std::uint32_t>(Capacity<V>())) {
    ReportOverflow();
    return;
  }
  const std::int32_t* codes = gBatch.codes;
  const auto cuts = [&plane](std::uint32_t i0, std::uint32_t o0, std::uint32_t r0, std::uint32_t i1, std::uint32_t o1,
                             std::uint32_t r1) {
    if constexpr (kPair != nullptr) {
      kPair(plane, i0, o0, r0, i1, o1, r1);
    } else {
      kEdge(plane, i0, o0, r0);
      kEdge(plane, i1, o1, r1);
    }
  };
  // Each pass handles one plane bit, going from higher to lower. The codes are read afresh,
  // because a cut replaces corners with new vertices that have codes of their own.
  for (; plane != 0; plane >>= 1) {
    const bool out[3] = {(codes[v[0]] & plane) != 0, (codes[v[1]] & plane) != 0, (codes[v[2]] & plane) != 0};
    const int outside = out[0] + out[1] + out[2];
    if (outside == 3) return;
    if (outside == 0) {
      // No corner is outside this plane; if none is outside another one either, the remaining
      // planes can be skipped.
      if (((codes[v[0]] | codes[v[1]] | codes[v[2]]) & TW3DBatch::kViewBits) == 0) break;
      continue;
    }
    std::uint32_t n = 0;
    if (!TakeTwo<V>(&n)) return;
    if (outside == 2) {
      // The inside vertex and the crossings toward the vertex after it and the other one.
      const int k = !out[0] ? 0 : (!out[1] ? 1 : 2);
      const std::uint32_t in = v[k], next = v[(k + 1) % 3], other = v[(k + 2) % 3];
      cuts(in, next, n, in, other, n + 1);
      // Starting at the inside corner and going round in the given order keeps the winding: with
      // only b inside, the result is b, the crossing toward c, the crossing toward a.
      v[0] = in, v[1] = n, v[2] = n + 1;
      continue;
    }
    // One outside: the quadrilateral left is split on the diagonal from the
    // crossing beside the first inside vertex (in the given order) to the
    // second; the triangle of that crossing and both inside vertices goes on
    // from the next plane, the one of both crossings and the second inside
    // vertex stays in this loop.
    const int k = out[0] ? 0 : (out[1] ? 1 : 2);
    const std::uint32_t va = v[0], vb = v[1], vc = v[2];
    std::uint32_t first[3], second[3];
    if (k == 0) {  // polygon: n_ab, b, c, n_ca
      cuts(vb, va, n, vc, va, n + 1);
      first[0] = n, first[1] = vb, first[2] = vc;
      second[0] = n, second[1] = vc, second[2] = n + 1;
    } else if (k == 1) {  // polygon: a, n_ab, n_bc, c
      cuts(va, vb, n, vc, vb, n + 1);
      first[0] = va, first[1] = n, first[2] = vc;
      second[0] = n, second[1] = n + 1, second[2] = vc;
    } else {  // polygon: a, b, n_bc, n_ca
      cuts(va, vc, n, vb, vc, n + 1);
      first[0] = n, first[1] = va, first[2] = vb;
      second[0] = n, second[1] = vb, second[2] = n + 1;
    }
    if (plane > 1) ClipTriangleT<V, kFloatColours, kEdge, kPair>(first[0], first[1], first[2], plane >> 1);
    v[0] = second[0], v[1] = second[1], v[2] = second[2];
  }
  Emit<V>(v[0], v[1], v[2]);
}

// The world position of a batch vertex (camera space through the inverse camera matrix).
TW3DVector WorldOf(const Vertex& v) {
  TW3DVector p{v.x, v.y, v.rhw};
  TW3DCamera::Get().inverseCamera.TransformPoint(p);
  return p;
}

float PlaneDistance(const TW3DVector& p) {
  const float* k = TW3DCamera::Get().clipPlane;
  return k[0] * p.x + k[1] * p.y + k[2] * p.z + k[3];
}

// Cuts at the camera's clip plane first and sends what is left through the view planes. It does
// not work out which side a corner is on: the kCutAway bits must already be in codes.
// ClipEdgeAtPlane writes fresh codes for the crossings, made from the view planes alone.
void ClipTriangleAtPlaneImpl(std::uint32_t a, std::uint32_t b, std::uint32_t c, bool outlined) {
  std::uint32_t v[3] = {a & 0xFFFF, b & 0xFFFF, c & 0xFFFF};
  if (v[0] >= TW3DBatch::kMaxVertices || v[1] >= TW3DBatch::kMaxVertices || v[2] >= TW3DBatch::kMaxVertices) {
    ReportOverflow();
    return;
  }
  const std::int32_t* codes = gBatch.codes;
  const bool cut[3] = {(codes[v[0]] & TW3DBatch::kCutAway) != 0, (codes[v[1]] & TW3DBatch::kCutAway) != 0,
                       (codes[v[2]] & TW3DBatch::kCutAway) != 0};
  const int away = cut[0] + cut[1] + cut[2];
  if (away == 3) return;
  if (away == 0) {
    TW3DBatch::ClipTriangle(v[0], v[1], v[2], TW3DBatch::kNear);
    return;
  }
  std::uint32_t n = 0;
  if (!TakeTwo<Vertex>(&n)) return;
  if (away == 2) {
    const int k = !cut[0] ? 0 : (!cut[1] ? 1 : 2);
    TW3DBatch::ClipEdgeAtPlane(v[k], v[(k + 1) % 3], n);
    TW3DBatch::ClipEdgeAtPlane(v[k], v[(k + 2) % 3], n + 1);
    if (outlined) TW3DBatch::AddCutLine(n, n + 1);
    TW3DBatch::ClipTriangle(v[k], n, n + 1, TW3DBatch::kNear);
    return;
  }
  const int k = cut[0] ? 0 : (cut[1] ? 1 : 2);
  const std::uint32_t va = v[0], vb = v[1], vc = v[2];
  std::uint32_t first[3], second[3];
  if (k == 0) {
    TW3DBatch::ClipEdgeAtPlane(vb, va, n);
    TW3DBatch::ClipEdgeAtPlane(vc, va, n + 1);
    first[0] = n, first[1] = vb, first[2] = vc;
    second[0] = n, second[1] = vc, second[2] = n + 1;
  } else if (k == 1) {
    TW3DBatch::ClipEdgeAtPlane(va, vb, n);
    TW3DBatch::ClipEdgeAtPlane(vc, vb, n + 1);
    first[0] = va, first[1] = n, first[2] = vc;
    second[0] = n, second[1] = n + 1, second[2] = vc;
  } else {
    TW3DBatch::ClipEdgeAtPlane(va, vc, n);
    TW3DBatch::ClipEdgeAtPlane(vb, vc, n + 1);
    first[0] = n, first[1] = va, first[2] = vb;
    second[0] = n, second[1] = vb, second[2] = n + 1;
  }
  // The diagonal between the two pieces is not part of the cut, so one line per triangle is
  // enough.
  if (outlined) TW3DBatch::AddCutLine(n, n + 1);
  TW3DBatch::ClipTriangle(first[0], first[1], first[2], TW3DBatch::kNear);
  TW3DBatch::ClipTriangle(second[0], second[1], second[2], TW3DBatch::kNear);
}

int DrawListWith(TW3DBatch::DrawFn hook, std::uint32_t fvf, const void* vertices, std::uint16_t vertexCount,
                 const std::uint16_t* indices, std::int32_t indexCount) {
  // An empty list counts as success before hook or device is looked at. A hook replaces the device
  // call and is not told the vertex format, so each format needs its own.
  if (indexCount == 0) return 0;
  if (hook != nullptr) return hook(vertices, vertexCount, indices, indexCount);
  platform::d3d::Device* device = TW3DRender::Device();
  if (device == nullptr) return platform::d3d::D3DERR_NODEVICE;
  return device->DrawIndexedPrimitive(platform::d3d::kTriangleList, fvf, vertices, vertexCount, indices,
                                      static_cast<std::uint32_t>(indexCount));
}

int DrawWith(TW3DBatch::DrawFn hook, std::uint32_t fvf) {
  return DrawListWith(hook, fvf, gBatch.storage, gBatch.vertexCount, gBatch.indices, gBatch.indexCount);
}

}  // namespace

TW3DBatch& TW3DBatch::Get() { return gBatch; }

// The first count vertices belong to the caller, and clipping appends behind them, so count has to
// cover every vertex the caller fills. codes and twoSided keep their earlier contents.
void TW3DBatch::Begin(std::uint16_t count) {
  gBatch.vertexCount = count;
  gBatch.indexCount = 0;
  gBatch.overflowed = 0;
}

// A point exactly on a plane counts as inside. With near distance 1, (3, -5) at depth 4 has x
// within -4..4 and y below -4, so its code is kBelow alone.
std::int32_t TW3DBatch::ClassifyCamera(float x, float y, float w) {
  std::int32_t code = w < TW3DCamera::Get().nearDistance ? kNear : 0;
  if (x > w)
    code |= kRight;
  else if (x < -w)
    code |= kLeft;
  if (y > w)
    code |= kAbove;
  else if (y < -w)
    code |= kBelow;
  return code;
}

void TW3DBatch::ProjectInPlace(Vertex& v) { Project(v); }

// A current transform takes the place of the camera matrix. Colours and texture coordinates are
// not written, and each code is replaced whole, so a kCutAway bit has to be added after this call.
void TW3DBatch::TransformAndClassify(Vertex* out, std::int32_t* codes, const TW3DVector* points, int count) {
  const TW3DCamera& cam = TW3DCamera::Get();
  const TW3DMatrix& m = cam.currentTransform != nullptr ? *cam.currentTransform : cam.cameraMatrix;
  for (int i = 0; i < count; ++i) {
    TW3DVector p = points[i];
    m.TransformPoint(p);
    Vertex& v = out[i];
    v.x = p.x;
    v.y = p.y;
    v.rhw = p.z;
    codes[i] = ClassifyCamera(p.x, p.y, p.z);
    if (codes[i] == 0) ProjectInPlace(v);
  }
}

// Projects without codes, clamping or clipping, and leaves z alone. rhw becomes 1 / depth, not
// near distance / depth as Project stores it, so CameraSpace gets these points back only when the
// near distance is 1. The depth must not be 0.
void TW3DBatch::ProjectPoints(Vertex* out, const TW3DVector* points, int count) {
  const TW3DCamera& cam = TW3DCamera::Get();
  const TW3DMatrix& m = cam.currentTransform != nullptr ? *cam.currentTransform : cam.cameraMatrix;
  for (int i = 0; i < count; ++i) {
    TW3DVector p = points[i];
    m.TransformPoint(p);
    out[i].x = (p.x / p.z + 1.0f) * cam.halfWidth;
    out[i].y = (1.0f - p.y / p.z) * cam.halfHeight;
    out[i].rhw = 1.0f / p.z;
  }
}

bool TW3DBatch::AppendTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  // Room is needed for three indices at once, so the list stays made of whole triangles.
  if (gBatch.indexCount + 3 > kMaxIndices) {
    ReportOverflow();
    return false;
  }
  std::uint16_t* out = gBatch.indices + gBatch.indexCount;
  out[0] = static_cast<std::uint16_t>(a);
  out[1] = static_cast<std::uint16_t>(b);
  out[2] = static_cast<std::uint16_t>(c);
  gBatch.indexCount += 3;
  return true;
}

void TW3DBatch::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  a &= 0xFFFF, b &= 0xFFFF, c &= 0xFFFF;
  if (a >= kMaxVertices || b >= kMaxVertices || c >= kMaxVertices) {
    ReportOverflow();
    return;
  }
  const std::int32_t ca = gBatch.codes[a], cb = gBatch.codes[b], cc = gBatch.codes[c];
  // No bit in any code means wholly in view. A view bit common to all three means the corners lie
  // beyond one plane: right, right, and right with above share right, and the triangle is dropped.
  // Whatever remains may cross the view and is clipped.
  if (((ca | cb | cc) & kViewBits) == 0) {
    Emit<Vertex>(a, b, c);
  } else if ((ca & cb & cc & kViewBits) == 0) {
    ClipTriangle(a, b, c, kNear);
  }
}

void TW3DBatch::ClipTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::int32_t firstPlane) {
  // A registered clipper goes first, but only with vectorFlag set; then comes the SIMD path, then
  // the plain one. ClipEdge chooses in the same order.
  if (gBatch.vectorFlag != 0 && gVectorTriangle != nullptr) return gVectorTriangle(a, b, c, firstPlane);
  if (TW3DUseSIMD != 0) return ClipTriangleSIMD(a, b, c, firstPlane);
  ClipTrianglePlain(a, b, c, firstPlane);
}

void TW3DBatch::ClipEdge(std::int32_t plane, std::uint32_t inside, std::uint32_t outside, std::uint32_t result) {
  if (gBatch.vectorFlag != 0 && gVectorEdge != nullptr) return gVectorEdge(plane, inside, outside, result);
  if (TW3DUseSIMD != 0) return ClipEdgeSIMD(plane, inside, outside, result);
  ClipEdgePlain(plane, inside, outside, result);
}

void TW3DBatch::ClipTrianglePlain(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::int32_t firstPlane) {
  ClipTriangleT<Vertex, false>(a, b, c, firstPlane);
}

void TW3DBatch::ClipEdgePlain(std::int32_t plane, std::uint32_t inside, std::uint32_t outside, std::uint32_t result) {
  // A single edge does not pass through the index check in ClipTriangleT, so it has its own here.
  if (inside >= kMaxVertices || outside >= kMaxVertices || result >= kMaxVertices) return ReportOverflow();
  ClipEdgeT<Vertex, false>(plane, inside, outside, result);
}

void TW3DBatch::ClipTriangleSIMD(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::int32_t firstPlane) {
  ClipTriangleT<Vertex, false, tw3dbatch::ClipEdgeSSE, tw3dbatch::ClipEdgePairSSE>(a, b, c, firstPlane);
}

void TW3DBatch::ClipEdgeSIMD(std::int32_t plane, std::uint32_t inside, std::uint32_t outside, std::uint32_t result) {
  if (inside >= kMaxVertices || outside >= kMaxVertices || result >= kMaxVertices) return ReportOverflow();
  tw3dbatch::ClipEdgeSSE(plane, inside, outside, result);
}

void TW3DBatch::ClipTriangle2UV(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::int32_t firstPlane) {
  // This layout blends colours as floats and goes straight to the template, past the choice that
  // ClipTriangle makes.
  ClipTriangleT<Vertex2, true>(a, b, c, firstPlane);
}

void TW3DBatch::ClipEdge2UV(std::int32_t plane, std::uint32_t inside, std::uint32_t outside, std::uint32_t result) {
  if (inside >= kMaxVertices2 || outside >= kMaxVertices2 || result >= kMaxVertices2) return ReportOverflow();
  ClipEdgeT<Vertex2, true>(plane, inside, outside, result);
}

void TW3DBatch::ClipEdgeAtPlane(std::uint32_t inside, std::uint32_t outside, std::uint32_t result) {
  if (inside >= kMaxVertices || outside >= kMaxVertices || result >= kMaxVertices) return ReportOverflow();
  const Vertex i = CameraSpace<Vertex>(inside);
  const Vertex o = CameraSpace<Vertex>(outside);
  // Distances are taken in world space, where the clip plane is given, while the blend is done in
  // camera space. A matrix maps straight lines evenly from one to the other, so the same t holds
  // in both.
  const float di = PlaneDistance(WorldOf(i)), dO = PlaneDistance(WorldOf(o));
  const float t = di != dO ? di / (di - dO) : 0.0f;
  Vertex& n = gBatch.Vertices()[result];
  Interpolate(n, i, o, t);
  n.diffuse = BlendByteFloat(i.diffuse, o.diffuse, t);
  n.specular = BlendByteFloat(i.specular, o.specular, t);
  // The view planes have not been tried yet, so the crossing needs its full code, not the
  // shortened one from CodeAfter.
  Finish(n, result, ClassifyCamera(n.x, n.y, n.rhw));
}

void TW3DBatch::ClipTriangleAtPlane(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  ClipTriangleAtPlaneImpl(a, b, c, false);
}

void TW3DBatch::ClipTriangleAtPlaneOutlined(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  ClipTriangleAtPlaneImpl(a, b, c, true);
}

void TW3DBatch::AddCutLine(std::uint32_t i, std::uint32_t j) {
  if (i >= kMaxVertices || j >= kMaxVertices) return;
  // Stored as camera-space copies, so the segment outlives the next Begin.
  TW3DCutLines::Add(CameraSpace<Vertex>(i), CameraSpace<Vertex>(j));
}

int TW3DBatch::Draw() { return DrawWith(gDraw, platform::d3d::kFvfTLVertex); }
int TW3DBatch::Draw2UV() { return DrawWith(gDraw2, platform::d3d::kFvfTLVertex2); }
int TW3DBatch::DrawList(const Vertex* vertices, std::uint16_t vertexCount, const std::uint16_t* indices,
                        std::int32_t indexCount) {
  return DrawListWith(gDraw, platform::d3d::kFvfTLVertex, vertices, vertexCount, indices, indexCount);
}

// Null puts drawing back on the device. DrawList goes through the first hook as well.
void TW3DBatch::SetDrawHooks(DrawFn draw, DrawFn draw2) {
  gDraw = draw;
  gDraw2 = draw2;
}

void TW3DBatch::SetVectorClippers(ClipTriangleFn triangle, ClipEdgeFn edge) {
  gVectorTriangle = triangle;
  gVectorEdge = edge;
}

TW3DCutLines& TW3DCutLines::Get() { return gCutLines; }

void TW3DCutLines::Add(const platform::d3d::TLVertex& a, const platform::d3d::TLVertex& b) {
  // A segment past the limit is refused, and the flag stays up until Clear, which tells DrawBand
  // that the set is incomplete.
  if (gCutLines.count > kMaxSegments - 1) {
    gCutLines.overflow = 1;
    return;
  }
  gCutLines.segments[gCutLines.count][0] = a;
  gCutLines.segments[gCutLines.count][1] = b;
  ++gCutLines.count;
}

void TW3DCutLines::Clear() {
  gCutLines.count = 0;
  gCutLines.overflow = 0;
}

platform::d3d::TLVertex* TW3DCutLines::GetBuffer() { return &gCutLines.segments[0][0]; }

void TW3DCutLines::DrawBand() {
  // With segments missing, the two halves may no longer match, so nothing is drawn and the store
  // starts again empty.
  if (gCutLines.overflow != 0) {
    Clear();
    return;
  }
  const int n = gCutLines.count;
  TW3DBatch::Begin(static_cast<std::uint16_t>(2 * n));
  const std::uint32_t colour = TW3DRender::ObjectColour();
  std::uint32_t dimmed = colour & 0xFF000000u;
  // Each colour byte is scaled by 192 / 256, so 200 becomes 150; the top byte is kept as it is.
  for (int s = 0; s < 24; s += 8) dimmed |= (((colour >> s) & 0xFF) * 192 >> 8) << s;
  Vertex* v = gBatch.Vertices();
  for (int i = 0; i < 2 * n; ++i) {
    v[i] = gCutLines.segments[i / 2][i % 2];
    v[i].diffuse = dimmed;
    gBatch.codes[i] = TW3DBatch::ClassifyCamera(v[i].x, v[i].y, v[i].rhw);
    if (gBatch.codes[i] == 0) TW3DBatch::ProjectInPlace(v[i]);
  }
  // Matters for triangles that get clipped, which go through Emit; those wholly in view are
  // appended directly, without a facing test.
  gBatch.twoSided = 1;
  const auto tri = [](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (((gBatch.codes[a] | gBatch.codes[b] | gBatch.codes[c]) & TW3DBatch::kViewBits) == 0)
      TW3DBatch::AppendTriangle(a, b, c);
    else
      TW3DBatch::ClipTriangle(a, b, c, TW3DBatch::kNear);
  };
  // Segment i of the first half is joined to segment i of the second, which takes an even count.
  // With n = 4, vertices 0 and 1 go with 4 and 5, and 2 and 3 with 6 and 7; each pair becomes two
  // triangles sharing the edge from k + 1 to m.
  for (int i = 0; i < n / 2; ++i) {
    const auto k = static_cast<std::uint32_t>(2 * i), m = static_cast<std::uint32_t>(n + 2 * i);
    tri(k, k + 1, m);
    tri(m + 1, k + 1, m);
  }
  if (gBatch.indexCount == 0) return;
  SetRenderStateCached(platform::d3d::RS_CULLMODE, 1);
  TW3DBatch::Draw();
}

// The screen-point pick tests: a primitive goes through the same transform,
// outcodes, projection and triangle set-up as the plain drawer, and instead
// of being drawn its index list is searched for the triangle under the pick
// point; the depth there is the rhw interpolated across the triangle.
#include "tw3dlib/meshdraw/pick.h"

#include "tw3dlib/meshdraw/pipeline_detail.h"
#include "tw3dlib/meshdraw/special_detail.h"

using namespace meshdraw;

namespace {

// Camera-space positions of every vertex as the plain drawer places them;
// skinned runs take world-space bones for objects whose part matrices are in
// world space, and always for the masked test.
void Place(TW3DPrimitive* p, Vertex* out, bool lifted, bool masked) {
  const TW3DDrawObject* object = TW3DDrawState::Get().object;
  auto one = [&](const TW3DMatrix& m, int first, int count) {
    for (int i = first; i < first + count; ++i) {
      const TW3DVertex& in = p->vertices[i];
      float x = in.x, y = in.y, z = in.z;
      // The offset is applied in mesh space, before the matrix.
      if (lifted) TakeOffset(&x, &y, &z);
      Transform(m, x, y, z, out[i]);
      out[i].u = in.u;
      out[i].v = in.v;
    }
  };
  if (!lifted && (masked || (object != nullptr && object->worldBones))) {
    // The world-space walk repoints the object matrix at the composed one for each run, so the
    // caller's pointer is saved and put back.
    const TW3DMatrix* saved = TW3DDrawState::Get().objectMatrix;
    ForEachWorldRun(p, [&](const TW3DMatrix& m, const TW3DMatrix&, int first, int count, int) { one(m, first, count); });
    TW3DDrawState::Get().objectMatrix = saved;
  } else if (!lifted) {
    ForEachRun(p, [&](const TW3DMatrix& m, int first, int count, int) { one(m, first, count); });
  } else {
    // Lifted primitives are placed in one stretch by the object matrix; their skin runs are not
    // used.
    one(ObjectMatrix(), 0, p->vertexCount);
  }
  // The blend mixes x, y and depth in camera space, so it has to come before ClassifyAll projects
  // the vertices.
  ApplyBlendPairs(p, out);
}

// Each k is the cross product of two corners seen from the point, and the point is inside when all
// three agree in sign. For (0,0), (10,0), (0,10) and the point (2,2) they are 20, 60 and 20. Both
// windings are accepted, so two-sided triangles can be hit from behind.
bool Inside(const Vertex& a, const Vertex& b, const Vertex& c, float px, float py) {
  const float ax = a.x - px, ay = a.y - py, bx = b.x - px, by = b.y - py, cx = c.x - px, cy = c.y - py;
  const float k1 = ax * by - bx * ay, k2 = bx * cy - cx * by, k3 = cx * ay - ax * cy;
  return (k1 > 0.0f && k2 >= 0.0f && k3 >= 0.0f) || (k1 <= 0.0f && k2 <= 0.0f && k3 <= 0.0f);
}

// Interpolation of n values along the long and the short edge at the pick
// row, then across between them.
template <int N>
void Across(const Vertex* v[3], const float values[3][N], float px, float py, float out[N]) {
  int order[3] = {0, 1, 2};
  // Sorts the corners by y, top of the screen first, so that A to C is the edge that spans all the
  // triangle's rows.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2 - i; ++j)
      if (v[order[j]]->y > v[order[j + 1]]->y) std::swap(order[j], order[j + 1]);
  const Vertex &A = *v[order[0]], &B = *v[order[1]], &C = *v[order[2]];
  const float* a = values[order[0]];
  const float* b = values[order[1]];
  const float* c = values[order[2]];
  auto along = [py](const Vertex& from, const Vertex& to, const float* f, const float* g, float* x, float* w) {
    // The fraction of the way down the edge: from y 10 to y 30 at row 15 it is -5 / -20 = 0.25. A
    // level edge has no such fraction and takes its starting end.
    const float t = from.y != to.y ? (from.y - py) / (from.y - to.y) : 0.0f;
    *x = (1.0f - t) * from.x + t * to.x;
    for (int k = 0; k < N; ++k) w[k] = (1.0f - t) * f[k] + t * g[k];
  };
  float x1, w1[N], x2, w2[N];
  along(A, C, a, c, &x1, w1);
  // The second crossing lies on the upper short edge above B's row and on the lower one from that
  // row down.
  if (py < B.y)
    along(A, B, a, b, &x2, w2);
  else
    along(B, C, b, c, &x2, w2);
  // s is the weight of the long edge: with x1 = 10, x2 = 20 and px = 12 it is 0.8. The formula
  // holds whichever edge is on the left; a row of no width takes the short edge's values.
  const float s = x2 != x1 ? (x2 - px) / (x2 - x1) : 0.0f;
  for (int k = 0; k < N; ++k) out[k] = (1.0f - s) * w2[k] + s * w1[k];
}

// Returns 1 at the first triangle in list order that holds the point, not at the nearest one. The
// search runs over the batch's indices, so back faces dropped by the set-up cannot be hit.
int Pick(TW3DPrimitive* p, bool lifted, bool masked) {
  if (!BeginPrimitive(p, TW3DBatch::kMaxVertices)) return 0;
  Vertex* v = TW3DBatch::Get().Vertices();
  Place(p, v, lifted, masked);
  ClassifyAll(v, p->vertexCount);
  SetUpTriangles<Vertex>(&p->triangles[0].v[0], p->triangleCount);
  TW3DBatch& batch = TW3DBatch::Get();
  const TW3DDrawState& s = TW3DDrawState::Get();
  const float px = static_cast<float>(s.pickX), py = static_cast<float>(s.pickY);
  for (int t = 0; t + 2 < batch.indexCount; t += 3) {
    const Vertex* tri[3] = {&v[batch.indices[t]], &v[batch.indices[t + 1]], &v[batch.indices[t + 2]]};
    if (!Inside(*tri[0], *tri[1], *tri[2], px, py)) continue;
    // A zero texel is a hole in the mask, so the search goes on to the next triangle. The pick's
    // u, v and rhw have been written by then even though this triangle is refused.
    if (masked && TW3DRender::PickTexel(tri[0], tri[1], tri[2], p) == 0) continue;
    TW3DRender::PickDepth(tri[0], tri[1], tri[2]);
    return 1;
  }
  return 0;
}

template <class V>
void Nearest(const V* v, const std::uint16_t* indices, std::int32_t count) {
  TW3DDrawState& s = TW3DDrawState::Get();
  const float px = static_cast<float>(s.pickX), py = static_cast<float>(s.pickY);
  for (std::int32_t t = 0; t + 2 < count; t += 3) {
    // Only position and rhw are copied, which is all that Inside and PickDepth read; this lets one
    // scan serve both vertex layouts.
    Vertex tri[3];
    for (int k = 0; k < 3; ++k) {
      const V& in = v[indices[t + k]];
      tri[k].x = in.x, tri[k].y = in.y, tri[k].rhw = in.rhw;
    }
    if (!Inside(tri[0], tri[1], tri[2], px, py)) continue;
    TW3DRender::PickDepth(&tri[0], &tri[1], &tri[2]);
    // rhw is the near distance over the depth, so larger means nearer: with near distance 1, depth
    // 2 gives 0.5 and depth 4 gives 0.25. The first hit is taken whatever nearestDepth held
    // before. The count is not cleared here, so hits add up over successive lists.
    if (s.hitCount == 0 || s.pickDepth > s.nearestDepth) s.nearestDepth = s.pickDepth;
    ++s.hitCount;
  }
}

}  // namespace

int TW3DPrimitive::PickTest(TW3DPrimitive* primitive) { return Pick(primitive, false, false); }
int TW3DPrimitive::PickTestLifted(TW3DPrimitive* primitive) { return Pick(primitive, true, false); }
int TW3DPrimitive::PickTestMasked(TW3DPrimitive* primitive) { return Pick(primitive, false, true); }

namespace TW3DRender {

void PickDepth(const platform::d3d::TLVertex* a, const platform::d3d::TLVertex* b, const platform::d3d::TLVertex* c) {
  TW3DDrawState& s = TW3DDrawState::Get();
  const Vertex* v[3] = {a, b, c};
  // rhw varies linearly across the screen, so it can be interpolated directly, which the camera
  // depth itself cannot.
  const float values[3][1] = {{a->rhw}, {b->rhw}, {c->rhw}};
  float out[1];
  Across<1>(v, values, static_cast<float>(s.pickX), static_cast<float>(s.pickY), out);
  s.pickDepth = out[0];
}

int PickTexel(const platform::d3d::TLVertex* a, const platform::d3d::TLVertex* b, const platform::d3d::TLVertex* c,
              const TW3DPrimitive* primitive) {
  TW3DDrawState& s = TW3DDrawState::Get();
  const Vertex* v[3] = {a, b, c};
  // u and v are not linear on screen, but their products with rhw are. Halfway between rhw 1, u 0
  // and rhw 0.5, u 1 the sums are 0.75 and 0.25, so u is 1/3 and not 1/2.
  const float values[3][3] = {{a->rhw, a->u * a->rhw, a->v * a->rhw},
                              {b->rhw, b->u * b->rhw, b->v * b->rhw},
                              {c->rhw, c->u * c->rhw, c->v * c->rhw}};
  float out[3];
  Across<3>(v, values, static_cast<float>(s.pickX), static_cast<float>(s.pickY), out);
  s.pickRhw = out[0];
  s.pickU = out[0] != 0.0f ? out[1] / out[0] : 0.0f;
  s.pickV = out[0] != 0.0f ? out[2] / out[0] : 0.0f;
  // Only pack textures carry a mask; any other texture counts everywhere.
  TW3DTexture* texture = primitive != nullptr ? primitive->material.texture : nullptr;
  if (texture == nullptr) return 1;
  return TW3DTexture::GetAlphaAt(texture, s.pickU, s.pickV);
}

void PickNearest(const platform::d3d::TLVertex* vertices, const std::uint16_t* indices, std::int32_t count) {
  Nearest(vertices, indices, count);
}

void PickNearest2(const platform::d3d::TLVertex2* vertices, const std::uint16_t* indices, std::int32_t count) {
  Nearest(vertices, indices, count);
}

}  // namespace TW3DRender

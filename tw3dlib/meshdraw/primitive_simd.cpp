// SSE forms of four primitive drawers (unlit, lit, lit without clipping,
// lit and displaced): the vertices of each skin run four at a time, their
// positions gathered into one register per coordinate and transformed by the
// broadcast matrix rows, outcodes and projection by packed compares and exact
// division, the light level and colour scaling in 32-bit lanes, then the
// plain drawers' triangle set-up and submission. Nothing hands over to them
// (the plain drawers stay the engine's); they give the plain drawers' batch
// bit for bit (for light intensities within the 32-bit range).
#include <immintrin.h>

#include "tw3dlib/meshdraw/pipeline_detail.h"
#include "tw3dlib/meshdraw/special_detail.h"

using namespace meshdraw;

namespace {

inline __m128 Select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// The low 32 bits of a x b in each lane.
inline __m128i MulLow32(__m128i a, __m128i b) {
  const __m128i even = _mm_mul_epu32(a, b);
  const __m128i odd = _mm_mul_epu32(_mm_srli_si128(a, 4), _mm_srli_si128(b, 4));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)), _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// ScaleColour(colour, k) in each lane.
__m128i Scale(std::uint32_t colour, __m128i k) {
  auto channel = [&](int shift) {
    return _mm_srli_epi32(MulLow32(_mm_set1_epi32(static_cast<int>((colour >> shift) & 0xFFu)), k), 8);
  };
  return _mm_or_si128(_mm_or_si128(_mm_set1_epi32(static_cast<int>(colour & 0xFF000000u)), _mm_slli_epi32(channel(16), 16)),
                      _mm_or_si128(_mm_slli_epi32(channel(8), 8), channel(0)));
}

// LitLevel(i, ambient) in each lane.
__m128i Level(__m128i i, std::int32_t ambient) {
  const __m128i a = _mm_set1_epi32(ambient);
  const __m128i lit = _mm_add_epi32(a, _mm_srai_epi32(MulLow32(_mm_set1_epi32(255 - ambient), i), 8));
  return Select(_mm_cmplt_epi32(i, _mm_setzero_si128()), a, lit);
}

// How a drawer colours its vertices.
struct Shading {
  enum Kind { kUnlit, kLitRounded, kLitTruncated } kind = kUnlit;
  std::uint32_t colour = 0, specular = 0;  // unlit: the diffuse; lit: the base
  TW3DVector light{0, 0, 0};
  std::int32_t ambient = 0;
};

// Vertices [first, first + count) of `p` by `m` into the batch: position,
// colours, texture; with `clip`, their outcodes (a vertex in view projected,
// the others camera space with the sz they had), else all projected and 0;
// with `offsets`, each position first moved by the vertex-offset array.
void TransformRun(const TW3DPrimitive* p, const TW3DMatrix& m, int first, int count, const Shading& shade, bool clip,
                  bool offsets) {
  TW3DBatch& batch = TW3DBatch::Get();
  Vertex* out = batch.Vertices();
  const Projection proj = Projection::Current();
  const float* k = m.m;
  const __m128 one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
  const __m128 near = _mm_set1_ps(proj.nearDistance), hw = _mm_set1_ps(proj.halfWidth), hh = _mm_set1_ps(proj.halfHeight);
  const __m128 maxX = _mm_set1_ps(proj.maxX), maxY = _mm_set1_ps(proj.maxY);
  for (int i0 = first; i0 < first + count; i0 += 4) {
    const int n = first + count - i0 < 4 ? first + count - i0 : 4;
    // Four vertex records (x y z u | v nx ny nz) transposed into lanes.
    const TW3DVertex* in[4];
    for (int l = 0; l < 4; ++l) in[l] = &p->vertices[i0 + (l < n ? l : n - 1)];
    __m128 px = _mm_loadu_ps(&in[0]->x), py = _mm_loadu_ps(&in[1]->x), pz = _mm_loadu_ps(&in[2]->x),
           pu = _mm_loadu_ps(&in[3]->x);
    _MM_TRANSPOSE4_PS(px, py, pz, pu);
    __m128 pv = _mm_loadu_ps(&in[0]->v), pnx = _mm_loadu_ps(&in[1]->v), pny = _mm_loadu_ps(&in[2]->v),
           pnz = _mm_loadu_ps(&in[3]->v);
    _MM_TRANSPOSE4_PS(pv, pnx, pny, pnz);
    if (offsets) {
      alignas(16) float x[4], y[4], z[4];
      _mm_store_ps(x, px), _mm_store_ps(y, py), _mm_store_ps(z, pz);
      for (int l = 0; l < n; ++l) TakeOffset(&x[l], &y[l], &z[l]);
      px = _mm_load_ps(x), py = _mm_load_ps(y), pz = _mm_load_ps(z);
    }
    const __m128 oldZ = _mm_setr_ps(out[i0].z, out[i0 + (n > 1 ? 1 : 0)].z, out[i0 + (n > 2 ? 2 : 0)].z,
                                    out[i0 + (n > 3 ? 3 : 0)].z);
    auto row = [&](int c) {
      return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(px, _mm_set1_ps(k[c])), _mm_mul_ps(py, _mm_set1_ps(k[3 + c]))),
                                   _mm_mul_ps(pz, _mm_set1_ps(k[6 + c]))),
                        _mm_set1_ps(k[9 + c]));
    };
    const __m128 cx = row(0), cy = row(1), d = row(2);

    __m128i diffuse = _mm_set1_epi32(static_cast<int>(shade.colour));
    if (shade.kind != Shading::kUnlit) {
      const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(pnx, _mm_set1_ps(shade.light.x)),
                                               _mm_mul_ps(pny, _mm_set1_ps(shade.light.y))),
                                    _mm_mul_ps(pnz, _mm_set1_ps(shade.light.z)));
      const __m128 scaled = _mm_mul_ps(_mm_set1_ps(255.0f), dot);
      const __m128i intensity = shade.kind == Shading::kLitRounded ? _mm_cvtps_epi32(scaled) : _mm_cvttps_epi32(scaled);
      diffuse = Scale(shade.colour, Level(intensity, shade.ambient));
    }

    __m128i code = _mm_setzero_si128();
    if (clip) {
      const __m128 negd = _mm_xor_ps(d, _mm_set1_ps(-0.0f));
      const __m128 right = _mm_cmpgt_ps(cx, d), above = _mm_cmpgt_ps(cy, d);
      const __m128 left = _mm_andnot_ps(right, _mm_cmplt_ps(cx, negd));
      const __m128 below = _mm_andnot_ps(above, _mm_cmplt_ps(cy, negd));
      code = _mm_and_si128(_mm_castps_si128(_mm_cmplt_ps(d, near)), _mm_set1_epi32(TW3DBatch::kNear));
      code = _mm_or_si128(code, _mm_and_si128(_mm_castps_si128(right), _mm_set1_epi32(TW3DBatch::kRight)));
      code = _mm_or_si128(code, _mm_and_si128(_mm_castps_si128(left), _mm_set1_epi32(TW3DBatch::kLeft)));
      code = _mm_or_si128(code, _mm_and_si128(_mm_castps_si128(above), _mm_set1_epi32(TW3DBatch::kAbove)));
      code = _mm_or_si128(code, _mm_and_si128(_mm_castps_si128(below), _mm_set1_epi32(TW3DBatch::kBelow)));
    }
    // Project: (x / w + 1) half width and half height - half height (1 / w) y, limited to the screen.
    const __m128 r = _mm_div_ps(one, d);
    __m128 sx = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(cx, r), one), hw);
    sx = Select(_mm_cmplt_ps(sx, zero), zero, sx);
    sx = Select(_mm_cmpgt_ps(sx, maxX), maxX, sx);
    __m128 sy = _mm_sub_ps(hh, _mm_mul_ps(_mm_mul_ps(hh, r), cy));
    sy = Select(_mm_cmplt_ps(sy, zero), zero, sy);
    sy = Select(_mm_cmpgt_ps(sy, maxY), maxY, sy);
    const __m128 rhw = _mm_mul_ps(near, r);
    const __m128 projected = _mm_castsi128_ps(_mm_cmpeq_epi32(code, _mm_setzero_si128()));
    __m128 p0 = Select(projected, sx, cx), p1 = Select(projected, sy, cy);
    __m128 p2 = Select(projected, _mm_sub_ps(one, rhw), oldZ), p3 = Select(projected, rhw, d);
    __m128 q0 = _mm_castsi128_ps(diffuse), q1 = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(shade.specular)));
    __m128 q2 = pu, q3 = pv;
    _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
    _MM_TRANSPOSE4_PS(q0, q1, q2, q3);
    const __m128 pos[4] = {p0, p1, p2, p3}, rest[4] = {q0, q1, q2, q3};
    alignas(16) std::int32_t codes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(codes), code);
    for (int l = 0; l < n; ++l) {
      _mm_storeu_ps(&out[i0 + l].x, pos[l]);
      _mm_storeu_ps(reinterpret_cast<float*>(&out[i0 + l].diffuse), rest[l]);
      batch.codes[i0 + l] = codes[l];
    }
  }
}

std::uint32_t LitBase(const TW3DPrimitive* p) {
  const std::uint32_t colour = TW3DRender::ObjectColour();
  return p->material.texture == nullptr ? TW3DPrimitive::ModulateColour(colour, p->material.colour) : colour;
}

// The lit drawers' runs: each run's light in its own space (a bone's: the
// camera-space light brought into it; otherwise the object light).
void TransformLit(const TW3DPrimitive* p, bool clip) {
  const TW3DDrawState& s = TW3DDrawState::Get();
  Shading shade;
  shade.kind = Shading::kLitRounded;
  shade.colour = LitBase(p);
  shade.specular = s.objectSpecular;
  shade.ambient = s.ambient;
  const bool skinned = Skinned(p);
  const TW3DVector lightCamera = TW3DCamera::Get().lightCamera;
  ForEachRun(p, [&](const TW3DMatrix& m, int first, int count, int) {
    shade.light = skinned ? LightInto(m, lightCamera) : s.objectLight;
    TransformRun(p, m, first, count, shade, clip, false);
  });
}

}  // namespace

void TW3DPrimitive::DrawSIMD(TW3DPrimitive* primitive) {
  if (BeginPrimitive(primitive, TW3DBatch::kMaxVertices)) {
    Shading shade;
    shade.colour = TW3DRender::ObjectColour();
    shade.specular = TW3DDrawState::Get().objectSpecular;
    ForEachRun(primitive, [&](const TW3DMatrix& m, int first, int count, int) {
      TransformRun(primitive, m, first, count, shade, true, false);
    });
    SetUpTriangles<Vertex>(&primitive->triangles[0].v[0], primitive->triangleCount);
    Submit(primitive);
  }
  ++TW3DDrawState::Get().primitiveCounter;
}

void TW3DPrimitive::DrawLitSIMD(TW3DPrimitive* primitive) {
  if (BeginPrimitive(primitive, TW3DBatch::kMaxVertices)) {
    TransformLit(primitive, true);
    SetUpTriangles<Vertex>(&primitive->triangles[0].v[0], primitive->triangleCount);
    Submit(primitive);
  }
  ++TW3DDrawState::Get().primitiveCounter;
}

void TW3DPrimitive::DrawLitUnclippedSIMD(TW3DPrimitive* primitive) {
  if (!BeginPrimitive(primitive, TW3DBatch::kMaxVertices)) return;
  TransformLit(primitive, false);
  SetUpTrianglesUnclipped(primitive);
  Submit(primitive);
}

void TW3DPrimitive::DrawLitDisplacedSIMD(TW3DPrimitive* primitive) {
  if (!BeginPrimitive(primitive, TW3DBatch::kMaxVertices)) return;
  const TW3DDrawState& s = TW3DDrawState::Get();
  Shading shade;
  shade.kind = Shading::kLitTruncated;
  shade.colour = TW3DRender::ObjectColour();
  shade.specular = s.objectSpecular;
  shade.light = s.objectLight;
  shade.ambient = s.ambient;
  TransformRun(primitive, ObjectMatrix(), 0, primitive->vertexCount, shade, true, true);
  SetUpTriangles<Vertex>(&primitive->triangles[0].v[0], primitive->triangleCount);
  Submit(primitive);
}

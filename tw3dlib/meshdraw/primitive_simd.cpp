// SSE forms of four primitive drawers (unlit, lit, lit without clipping,
// lit and displaced): the vertices of each skin run four at a time (eight at
// a time in 256-bit lanes where the processor has AVX2), their
// positions gathered into one register per coordinate and transformed by the
// broadcast matrix rows, outcodes and projection by packed compares and exact
// division, the light level and colour scaling in 32-bit lanes (the normals
// turned into lanes only for a lit drawer, each texture pair taken to its
// record as one 8-byte load, a record's old sz read only for a group with a
// vertex left in camera space); then the
// triangle set-up four triangles at a time (outcode tests and windings
// packed) and the plain submission. Nothing hands over to them
// (the plain drawers stay the engine's); they give the plain drawers' batch
// bit for bit (for light intensities within the 32-bit range).
#include <immintrin.h>

#include <cstddef>
#include <utility>

#include "tw3dlib/meshdraw/pipeline_detail.h"
#include "tw3dlib/meshdraw/special_detail.h"
#include "tw3dlib/simd/simd_setup.h"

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

// The 256-bit form reads a mesh vertex and writes a batch vertex as one
// register each: both records are eight 4-byte fields.
static_assert(sizeof(TW3DVertex) == 32 && sizeof(Vertex) == 32);
static_assert(offsetof(Vertex, diffuse) == 16 && offsetof(Vertex, u) == 24);

// Eight registers as an 8 x 8 block turned about its diagonal: element c of
// register r becomes element r of register c.
[[gnu::target("avx2")]] inline void Transpose8(__m256& r0, __m256& r1, __m256& r2, __m256& r3, __m256& r4, __m256& r5,
                                              __m256& r6, __m256& r7) {
  const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1);
  const __m256 t2 = _mm256_unpacklo_ps(r2, r3), t3 = _mm256_unpackhi_ps(r2, r3);
  const __m256 t4 = _mm256_unpacklo_ps(r4, r5), t5 = _mm256_unpackhi_ps(r4, r5);
  const __m256 t6 = _mm256_unpacklo_ps(r6, r7), t7 = _mm256_unpackhi_ps(r6, r7);
  const __m256 s0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
  const __m256 s1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
  const __m256 s2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
  const __m256 s3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
  const __m256 s4 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(1, 0, 1, 0));
  const __m256 s5 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(3, 2, 3, 2));
  const __m256 s6 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(1, 0, 1, 0));
  const __m256 s7 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(3, 2, 3, 2));
  r0 = _mm256_permute2f128_ps(s0, s4, 0x20), r4 = _mm256_permute2f128_ps(s0, s4, 0x31);
  r1 = _mm256_permute2f128_ps(s1, s5, 0x20), r5 = _mm256_permute2f128_ps(s1, s5, 0x31);
  r2 = _mm256_permute2f128_ps(s2, s6, 0x20), r6 = _mm256_permute2f128_ps(s2, s6, 0x31);
  r3 = _mm256_permute2f128_ps(s3, s7, 0x20), r7 = _mm256_permute2f128_ps(s3, s7, 0x31);
}

// ScaleColour(colour, k) in each of eight lanes.
[[gnu::target("avx2")]] inline __m256i Scale8(std::uint32_t colour, __m256i k) {
  const __m256i r = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>((colour >> 16) & 0xFFu)), k), 8);
  const __m256i g = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>((colour >> 8) & 0xFFu)), k), 8);
  const __m256i b = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(colour & 0xFFu)), k), 8);
  return _mm256_or_si256(_mm256_or_si256(_mm256_set1_epi32(static_cast<int>(colour & 0xFF000000u)), _mm256_slli_epi32(r, 16)),
                         _mm256_or_si256(_mm256_slli_epi32(g, 8), b));
}

// The first count / 8 * 8 vertices of a run, eight at a time: the same
// sums in the same order, the same compares and the same exact division as
// the four-lane loop below (and no fused multiply-add, which would round
// differently), so the batch is the same bit for bit. Answers how many
// vertices it did.
[[gnu::target("avx2")]] int TransformRunAVX2(const TW3DPrimitive* p, const TW3DMatrix& m, int first, int count,
                                             const Shading& shade, bool clip, bool offsets) {
  const int done = count / 8 * 8;
  if (done == 0) return 0;
  TW3DBatch& batch = TW3DBatch::Get();
  Vertex* out = batch.Vertices();
  const Projection proj = Projection::Current();
  const __m256 one = _mm256_set1_ps(1.0f), zero = _mm256_setzero_ps();
  const __m256 near = _mm256_set1_ps(proj.nearDistance), hw = _mm256_set1_ps(proj.halfWidth);
  const __m256 hh = _mm256_set1_ps(proj.halfHeight), maxX = _mm256_set1_ps(proj.maxX), maxY = _mm256_set1_ps(proj.maxY);
  __m256 matrix[12];
  for (int c = 0; c < 12; ++c) matrix[c] = _mm256_set1_ps(m.m[c]);
  const __m256 lightX = _mm256_set1_ps(shade.light.x), lightY = _mm256_set1_ps(shade.light.y),
               lightZ = _mm256_set1_ps(shade.light.z);
  const __m256i colour = _mm256_set1_epi32(static_cast<int>(shade.colour));
  const __m256 specular = _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int>(shade.specular)));
  const __m256i ambient = _mm256_set1_epi32(shade.ambient), toFull = _mm256_set1_epi32(255 - shade.ambient);
  const __m256i izero = _mm256_setzero_si256();
  const Shading::Kind kind = shade.kind;
  const std::uint32_t base = shade.colour;
  // (Held in a local: the batch's stores could alias the primitive, so the
  // compiler would read the pointer again each time.)
  const TW3DVertex* const vertices = p->vertices;
  std::int32_t* const codes = batch.codes;
  for (int i0 = first; i0 < first + done; i0 += 8) {
    // Eight vertex records (x y z u v nx ny nz) turned into lanes.
    const float* v = &vertices[i0].x;
    __m256 px = _mm256_loadu_ps(v), py = _mm256_loadu_ps(v + 8), pz = _mm256_loadu_ps(v + 16);
    __m256 pu = _mm256_loadu_ps(v + 24), pv = _mm256_loadu_ps(v + 32), pnx = _mm256_loadu_ps(v + 40);
    __m256 pny = _mm256_loadu_ps(v + 48), pnz = _mm256_loadu_ps(v + 56);
    Transpose8(px, py, pz, pu, pv, pnx, pny, pnz);
    if (offsets) {
      alignas(32) float x[8], y[8], z[8];
      _mm256_store_ps(x, px), _mm256_store_ps(y, py), _mm256_store_ps(z, pz);
      for (int l = 0; l < 8; ++l) TakeOffset(&x[l], &y[l], &z[l]);
      px = _mm256_load_ps(x), py = _mm256_load_ps(y), pz = _mm256_load_ps(z);
    }
    const __m256 cx = _mm256_add_ps(
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(px, matrix[0]), _mm256_mul_ps(py, matrix[3])), _mm256_mul_ps(pz, matrix[6])),
        matrix[9]);
    const __m256 cy = _mm256_add_ps(
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(px, matrix[1]), _mm256_mul_ps(py, matrix[4])), _mm256_mul_ps(pz, matrix[7])),
        matrix[10]);
    const __m256 d = _mm256_add_ps(
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(px, matrix[2]), _mm256_mul_ps(py, matrix[5])), _mm256_mul_ps(pz, matrix[8])),
        matrix[11]);

    __m256i diffuse = colour;
    if (kind != Shading::kUnlit) {
      const __m256 dot = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(pnx, lightX), _mm256_mul_ps(pny, lightY)),
                                       _mm256_mul_ps(pnz, lightZ));
      const __m256 scaled = _mm256_mul_ps(_mm256_set1_ps(255.0f), dot);
      const __m256i intensity = kind == Shading::kLitRounded ? _mm256_cvtps_epi32(scaled) : _mm256_cvttps_epi32(scaled);
      const __m256i lit = _mm256_add_epi32(ambient, _mm256_srai_epi32(_mm256_mullo_epi32(toFull, intensity), 8));
      diffuse = Scale8(base, _mm256_blendv_epi8(lit, ambient, _mm256_cmpgt_epi32(izero, intensity)));
    }

    __m256i code = izero;
    if (clip) {
      const __m256 negd = _mm256_xor_ps(d, _mm256_set1_ps(-0.0f));
      const __m256 right = _mm256_cmp_ps(cx, d, _CMP_GT_OQ), above = _mm256_cmp_ps(cy, d, _CMP_GT_OQ);
      const __m256 left = _mm256_andnot_ps(right, _mm256_cmp_ps(cx, negd, _CMP_LT_OQ));
      const __m256 below = _mm256_andnot_ps(above, _mm256_cmp_ps(cy, negd, _CMP_LT_OQ));
      code = _mm256_and_si256(_mm256_castps_si256(_mm256_cmp_ps(d, near, _CMP_LT_OQ)), _mm256_set1_epi32(TW3DBatch::kNear));
      code = _mm256_or_si256(code, _mm256_and_si256(_mm256_castps_si256(right), _mm256_set1_epi32(TW3DBatch::kRight)));
      code = _mm256_or_si256(code, _mm256_and_si256(_mm256_castps_si256(left), _mm256_set1_epi32(TW3DBatch::kLeft)));
      code = _mm256_or_si256(code, _mm256_and_si256(_mm256_castps_si256(above), _mm256_set1_epi32(TW3DBatch::kAbove)));
      code = _mm256_or_si256(code, _mm256_and_si256(_mm256_castps_si256(below), _mm256_set1_epi32(TW3DBatch::kBelow)));
    }
    const __m256 r = _mm256_div_ps(one, d);
    __m256 sx = _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(cx, r), one), hw);
    sx = _mm256_min_ps(maxX, _mm256_max_ps(zero, sx));
    __m256 sy = _mm256_sub_ps(hh, _mm256_mul_ps(_mm256_mul_ps(hh, r), cy));
    sy = _mm256_min_ps(maxY, _mm256_max_ps(zero, sy));
    const __m256 rhw = _mm256_mul_ps(near, r);
    const __m256 projected = _mm256_castsi256_ps(_mm256_cmpeq_epi32(code, izero));
    __m256 depth = _mm256_sub_ps(one, rhw);
    if (_mm256_movemask_ps(projected) != 0xFF) {
      // A vertex left in camera space keeps the sz slot it had.
      const __m256 oldZ = _mm256_setr_ps(out[i0].z, out[i0 + 1].z, out[i0 + 2].z, out[i0 + 3].z, out[i0 + 4].z,
                                         out[i0 + 5].z, out[i0 + 6].z, out[i0 + 7].z);
      depth = _mm256_blendv_ps(oldZ, depth, projected);
    }
    __m256 o0 = _mm256_blendv_ps(cx, sx, projected), o1 = _mm256_blendv_ps(cy, sy, projected), o2 = depth;
    __m256 o3 = _mm256_blendv_ps(d, rhw, projected), o4 = _mm256_castsi256_ps(diffuse), o5 = specular;
    Transpose8(o0, o1, o2, o3, o4, o5, pu, pv);
    float* o = &out[i0].x;
    _mm256_storeu_ps(o, o0), _mm256_storeu_ps(o + 8, o1), _mm256_storeu_ps(o + 16, o2), _mm256_storeu_ps(o + 24, o3);
    _mm256_storeu_ps(o + 32, o4), _mm256_storeu_ps(o + 40, o5), _mm256_storeu_ps(o + 48, pu), _mm256_storeu_ps(o + 56, pv);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(codes + i0), code);
  }
  return done;
}

// Vertices [first, first + count) of `p` by `m` into the batch: position,
// colours, texture; with `clip`, their outcodes (a vertex in view projected,
// the others camera space with the sz they had), else all projected and 0;
// with `offsets`, each position first moved by the vertex-offset array.
void TransformRun(const TW3DPrimitive* p, const TW3DMatrix& m, int first, int count, const Shading& shade, bool clip,
                  bool offsets) {
  if (TW3DUseAVX2 != 0) {
    const int done = TransformRunAVX2(p, m, first, count, shade, clip, offsets);
    first += done, count -= done;
    if (count == 0) return;
  }
  TW3DBatch& batch = TW3DBatch::Get();
  Vertex* out = batch.Vertices();
  const Projection proj = Projection::Current();
  const float* k = m.m;
  const __m128 one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
  const __m128 near = _mm_set1_ps(proj.nearDistance), hw = _mm_set1_ps(proj.halfWidth), hh = _mm_set1_ps(proj.halfHeight);
  const __m128 maxX = _mm_set1_ps(proj.maxX), maxY = _mm_set1_ps(proj.maxY);
  // The matrix, light and colours broadcast once: the batch's stores in the
  // loop could alias them, so the compiler would load them again each time.
  __m128 matrix[12];
  for (int c = 0; c < 12; ++c) matrix[c] = _mm_set1_ps(k[c]);
  const __m128 lightX = _mm_set1_ps(shade.light.x), lightY = _mm_set1_ps(shade.light.y),
               lightZ = _mm_set1_ps(shade.light.z);
  const __m128i colour = _mm_set1_epi32(static_cast<int>(shade.colour));
  const __m128 specular = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(shade.specular)));
  const Shading::Kind kind = shade.kind;
  const std::uint32_t base = shade.colour;
  const std::int32_t ambient = shade.ambient;
  for (int i0 = first; i0 < first + count; i0 += 4) {
    const int n = first + count - i0 < 4 ? first + count - i0 : 4;
    // Four vertex records (x y z u | v nx ny nz) transposed into lanes.
    // (The record pointers kept in registers: an array of them on the stack,
    // stored and read back each time, stalls behind the batch's stores.)
    const TW3DVertex* in0 = &p->vertices[i0];
    const TW3DVertex* in1 = in0 + (n > 1 ? 1 : n - 1);
    const TW3DVertex* in2 = in0 + (n > 2 ? 2 : n - 1);
    const TW3DVertex* in3 = in0 + (n > 3 ? 3 : n - 1);
    const __m128 r0 = _mm_loadu_ps(&in0->x), r1 = _mm_loadu_ps(&in1->x), r2 = _mm_loadu_ps(&in2->x),
                 r3 = _mm_loadu_ps(&in3->x);
    const __m128 xy01 = _mm_unpacklo_ps(r0, r1), xy23 = _mm_unpacklo_ps(r2, r3);  // x0 x1 y0 y1, x2 x3 y2 y3
    __m128 px = _mm_movelh_ps(xy01, xy23), py = _mm_movehl_ps(xy23, xy01);
    __m128 pz = _mm_movelh_ps(_mm_unpackhi_ps(r0, r1), _mm_unpackhi_ps(r2, r3));
    // The normals in lanes only for the light; the texture pairs go to the
    // records as they are (one 8-byte load each).
    __m128 pnx = zero, pny = zero, pnz = zero;
    if (kind != Shading::kUnlit) {
      const __m128 n0 = _mm_loadu_ps(&in0->v), n1 = _mm_loadu_ps(&in1->v), n2 = _mm_loadu_ps(&in2->v),
                   n3 = _mm_loadu_ps(&in3->v);  // v nx ny nz each
      const __m128 a = _mm_unpacklo_ps(n0, n1), b = _mm_unpacklo_ps(n2, n3);  // v0 v1 nx0 nx1, v2 v3 nx2 nx3
      const __m128 c = _mm_unpackhi_ps(n0, n1), e = _mm_unpackhi_ps(n2, n3);  // ny0 ny1 nz0 nz1, ny2 ny3 nz2 nz3
      pnx = _mm_movehl_ps(b, a), pny = _mm_movelh_ps(c, e), pnz = _mm_movehl_ps(e, c);
    }
    const auto uvOf = [](const TW3DVertex* in) {
      return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&in->u)));
    };
    const __m128 uv0 = uvOf(in0), uv1 = uvOf(in1), uv2 = uvOf(in2), uv3 = uvOf(in3);
    if (offsets) {
      alignas(16) float x[4], y[4], z[4];
      _mm_store_ps(x, px), _mm_store_ps(y, py), _mm_store_ps(z, pz);
      for (int l = 0; l < n; ++l) TakeOffset(&x[l], &y[l], &z[l]);
      px = _mm_load_ps(x), py = _mm_load_ps(y), pz = _mm_load_ps(z);
    }
    auto row = [&](int c) {
      return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(px, matrix[c]), _mm_mul_ps(py, matrix[3 + c])),
                                   _mm_mul_ps(pz, matrix[6 + c])),
                        matrix[9 + c]);
    };
    const __m128 cx = row(0), cy = row(1), d = row(2);

    __m128i diffuse = colour;
    if (kind != Shading::kUnlit) {
      const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(pnx, lightX), _mm_mul_ps(pny, lightY)), _mm_mul_ps(pnz, lightZ));
      const __m128 scaled = _mm_mul_ps(_mm_set1_ps(255.0f), dot);
      const __m128i intensity = kind == Shading::kLitRounded ? _mm_cvtps_epi32(scaled) : _mm_cvttps_epi32(scaled);
      diffuse = Scale(base, Level(intensity, ambient));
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
    // (max(0, s) and min(max, s) keep s where it is not a number, as the
    // plain drawer's two tests do, and -0 too.)
    __m128 sx = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(cx, r), one), hw);
    sx = _mm_min_ps(maxX, _mm_max_ps(zero, sx));
    __m128 sy = _mm_sub_ps(hh, _mm_mul_ps(_mm_mul_ps(hh, r), cy));
    sy = _mm_min_ps(maxY, _mm_max_ps(zero, sy));
    const __m128 rhw = _mm_mul_ps(near, r);
    const __m128 projected = _mm_castsi128_ps(_mm_cmpeq_epi32(code, _mm_setzero_si128()));
    __m128 p0 = Select(projected, sx, cx), p1 = Select(projected, sy, cy);
    __m128 p2 = _mm_sub_ps(one, rhw), p3 = Select(projected, rhw, d);
    if (_mm_movemask_ps(projected) != 0xF) {
      // A vertex left in camera space keeps the sz slot it had.
      const __m128 oldZ = _mm_setr_ps(out[i0].z, out[i0 + (n > 1 ? 1 : 0)].z, out[i0 + (n > 2 ? 2 : 0)].z,
                                      out[i0 + (n > 3 ? 3 : 0)].z);
      p2 = Select(projected, p2, oldZ);
    }
    _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
    // Diffuse and specular beside each vertex's texture pair.
    const __m128 ds01 = _mm_unpacklo_ps(_mm_castsi128_ps(diffuse), specular);  // d0 s d1 s
    const __m128 ds23 = _mm_unpackhi_ps(_mm_castsi128_ps(diffuse), specular);  // d2 s d3 s
    const __m128 q0 = _mm_movelh_ps(ds01, uv0), q1 = _mm_shuffle_ps(ds01, uv1, _MM_SHUFFLE(1, 0, 3, 2));
    const __m128 q2 = _mm_movelh_ps(ds23, uv2), q3 = _mm_shuffle_ps(ds23, uv3, _MM_SHUFFLE(1, 0, 3, 2));
    if (n == 4) {
      Vertex* o = out + i0;
      _mm_storeu_ps(&o[0].x, p0), _mm_storeu_ps(reinterpret_cast<float*>(&o[0].diffuse), q0);
      _mm_storeu_ps(&o[1].x, p1), _mm_storeu_ps(reinterpret_cast<float*>(&o[1].diffuse), q1);
      _mm_storeu_ps(&o[2].x, p2), _mm_storeu_ps(reinterpret_cast<float*>(&o[2].diffuse), q2);
      _mm_storeu_ps(&o[3].x, p3), _mm_storeu_ps(reinterpret_cast<float*>(&o[3].diffuse), q3);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(batch.codes + i0), code);
      continue;
    }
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

// The x and y of the vertices named by lanes 0..3 as two registers.
inline void PositionsXY(const Vertex* v, std::uint32_t i0, std::uint32_t i1, std::uint32_t i2, std::uint32_t i3, __m128* x,
                        __m128* y) {
  const auto pair = [v](std::uint32_t i, std::uint32_t j) {
    return _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v[i].x)),
                        reinterpret_cast<const __m64*>(&v[j].x));
  };
  const __m128 a = pair(i0, i1), b = pair(i2, i3);
  *x = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
  *y = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
}

// Index j of a group's twelve, from the registers they were loaded into.
template <int J>
std::uint16_t GroupIndex(__m128i lo, __m128i hi) {
  if constexpr (J < 8)
    return static_cast<std::uint16_t>(_mm_extract_epi16(lo, J));
  else
    return static_cast<std::uint16_t>(_mm_extract_epi16(hi, J - 8));
}

// Triangle L of a group written at `out`; `out` moved past it when kept.
template <int L>
void PutOne(std::uint16_t*& out, __m128i lo, __m128i hi, int keep) {
  out[0] = GroupIndex<3 * L>(lo, hi), out[1] = GroupIndex<3 * L + 1>(lo, hi), out[2] = GroupIndex<3 * L + 2>(lo, hi);
  out += 3 * (keep >> L & 1);
}

template <int... L>
void PutKept(std::uint16_t*& out, __m128i lo, __m128i hi, int keep, std::integer_sequence<int, L...>) {
  (PutOne<L>(out, lo, hi, keep), ...);
}

// One triangle of the plain set-up's walk (SetUpTriangles).
void SetUpOne(const std::uint16_t* i, const Vertex* v, const std::int32_t* codes, bool twoSided) {
  TW3DBatch& batch = TW3DBatch::Get();
  const std::uint32_t i0 = i[0], i1 = i[1], i2 = i[2];
  if (i0 >= batch.vertexCount || i1 >= batch.vertexCount || i2 >= batch.vertexCount) return;
  const std::int32_t o0 = codes[i0], o1 = codes[i1], o2 = codes[i2];
  if ((o0 | o1 | o2) == 0) {
    if (twoSided || FrontFacing(v[i0], v[i1], v[i2])) TW3DBatch::AppendTriangle(i0, i1, i2);
  } else if ((o0 & o1 & o2) == 0) {
    TW3DBatch::ClipTriangle(i0, i1, i2, TW3DBatch::kNear);
  }
}

// The plain set-up's walk four triangles at a time: the outcode tests and
// the windings (the plain operation order) packed, then the kept triangles'
// indices written in order, the straddling ones handed to the clipper in
// their place. A group naming a vertex past the batch's end goes one by one
// the plain way (a clip earlier in the group could make that vertex exist);
// a clip only adds vertices, so the group's loaded codes and positions stay
// those the plain walk reads.
void SetUpTrianglesSIMD(const std::uint16_t* triples, int count) {
  TW3DBatch& batch = TW3DBatch::Get();
  const Vertex* v = batch.Vertices();
  const std::int32_t* codes = batch.codes;
  const bool twoSided = batch.twoSided != 0;
  const __m128i zero = _mm_setzero_si128();
  int t = 0;
  for (; t + 4 <= count; t += 4) {
    const std::uint16_t* g = triples + 3 * t;
    // Any of the twelve indices past the last vertex: x - last saturates to 0 for the others.
    const __m128i last = _mm_set1_epi16(static_cast<short>(batch.vertexCount - 1));
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g));
    const __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(g + 8));
    const __m128i past = _mm_or_si128(_mm_subs_epu16(lo, last), _mm_subs_epu16(hi, last));
    if (batch.vertexCount == 0 || _mm_movemask_epi8(_mm_cmpeq_epi16(past, zero)) != 0xFFFF) {
      for (int l = 0; l < 4; ++l) SetUpOne(g + 3 * l, v, codes, twoSided);
      continue;
    }
    const __m128i o0 = _mm_setr_epi32(codes[g[0]], codes[g[3]], codes[g[6]], codes[g[9]]);
    const __m128i o1 = _mm_setr_epi32(codes[g[1]], codes[g[4]], codes[g[7]], codes[g[10]]);
    const __m128i o2 = _mm_setr_epi32(codes[g[2]], codes[g[5]], codes[g[8]], codes[g[11]]);
    const int inView = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_or_si128(_mm_or_si128(o0, o1), o2), zero)));
    const int partly = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(_mm_and_si128(o0, o1), o2), zero)));
    int front = 15;
    if (!twoSided && inView != 0) {  // (no winding matters in a group wholly outside)
      __m128 ax, ay, bx, by, cx, cy;
      PositionsXY(v, g[0], g[3], g[6], g[9], &ax, &ay);
      PositionsXY(v, g[1], g[4], g[7], g[10], &bx, &by);
      PositionsXY(v, g[2], g[5], g[8], g[11], &cx, &cy);
      // (c.y - a.y) (b.x - a.x) - (b.y - a.y) (c.x - a.x) > 0
      const __m128 f = _mm_sub_ps(_mm_mul_ps(_mm_sub_ps(cy, ay), _mm_sub_ps(bx, ax)),
                                  _mm_mul_ps(_mm_sub_ps(by, ay), _mm_sub_ps(cx, ax)));
      front = _mm_movemask_ps(_mm_cmpgt_ps(f, _mm_setzero_ps()));
    }
    const int keep = inView & front, clip = partly & ~inView;
    if ((keep | clip) == 0) continue;
    if (clip == 0 && batch.indexCount + 12 <= TW3DBatch::kMaxIndices) {
      // Every triangle written from the loaded indices (the list's stores
      // could alias the triangles, so reading them again would wait), the
      // list's end moved past the kept ones only.
      std::uint16_t* out = batch.indices + batch.indexCount;
      if (keep == 15) {  // all four, the twelve indices as loaded
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lo);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 8), hi);
        out += 12;
      } else {
        PutKept(out, lo, hi, keep, std::make_integer_sequence<int, 4>());
      }
      batch.indexCount = static_cast<std::int32_t>(out - batch.indices);
      continue;
    }
    for (int l = 0; l < 4; ++l) {
      const std::uint16_t* i = g + 3 * l;
      if ((keep >> l & 1) != 0)
        TW3DBatch::AppendTriangle(i[0], i[1], i[2]);
      else if ((clip >> l & 1) != 0)
        TW3DBatch::ClipTriangle(i[0], i[1], i[2], TW3DBatch::kNear);
    }
  }
  for (; t < count; ++t) SetUpOne(triples + 3 * t, v, codes, twoSided);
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
    SetUpTrianglesSIMD(&primitive->triangles[0].v[0], primitive->triangleCount);
    Submit(primitive);
  }
  ++TW3DDrawState::Get().primitiveCounter;
}

void TW3DPrimitive::DrawLitSIMD(TW3DPrimitive* primitive) {
  if (BeginPrimitive(primitive, TW3DBatch::kMaxVertices)) {
    TransformLit(primitive, true);
    SetUpTrianglesSIMD(&primitive->triangles[0].v[0], primitive->triangleCount);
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
  SetUpTrianglesSIMD(&primitive->triangles[0].v[0], primitive->triangleCount);
  Submit(primitive);
}

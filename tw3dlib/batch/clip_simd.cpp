// The edge cut with each vertex held as two 16-byte halves: the position and
// the texture pair interpolated as one packed multiply-add each, the eight
// colour bytes blended in one packed 16-bit multiply-add, both vertices'
// distances to the plane in one packed operation, the four lower view
// planes tested with one packed compare; a triangle's two cuts at a plane
// share one division for their fractions. Division is exact (not the
// approximate reciprocal), so the result equals the plain cut bit for bit.
#include "tw3dlib/batch/clip_simd.h"

#include <immintrin.h>

#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"

namespace tw3dbatch {
namespace {

using Vertex = TW3DBatch::Vertex;

// Position (x, y, z, rhw) and the rest (diffuse, specular, u, v) of a vertex,
// camera space: a projected vertex is turned back first.
struct Halves {
  __m128 pos;
  __m128i rest;
};

// (Forced inline, as is the distance: called twice a cut, out of line they
// cost as much as the cut's own arithmetic.)
[[gnu::always_inline]] inline Halves CameraSpace(const TW3DBatch& batch, const TW3DCamera& cam, std::uint32_t i) {
  const Vertex* v = const_cast<TW3DBatch&>(batch).Vertices() + i;
  Halves h{_mm_loadu_ps(&v->x), _mm_loadu_si128(reinterpret_cast<const __m128i*>(&v->diffuse))};
  if ((batch.codes[i] & TW3DBatch::kViewBits) != 0) return h;
  const __m128 w = _mm_div_ss(_mm_set_ss(cam.nearDistance), _mm_shuffle_ps(h.pos, h.pos, _MM_SHUFFLE(3, 3, 3, 3)));
  const __m128 ww = _mm_shuffle_ps(w, w, 0);
  // Lanes 0, 1: (x - half width) x 1 / half width x w, (half height - y) x 1 / half height x w.
  const __m128 a = _mm_unpacklo_ps(h.pos, _mm_set1_ps(cam.halfHeight));        // x, hh, y, hh
  const __m128 b = _mm_unpacklo_ps(_mm_set1_ps(cam.halfWidth), h.pos);         // hw, x, hw, y
  const __m128 diff = _mm_sub_ps(a, b);                                         // x - hw, hh - x, y - hw, hh - y
  const __m128 lo = _mm_shuffle_ps(diff, diff, _MM_SHUFFLE(3, 3, 0, 0));  // x - hw, x - hw, hh - y, hh - y
  const __m128 inv = _mm_setr_ps(cam.invHalfWidth, cam.invHalfWidth, cam.invHalfHeight, cam.invHalfHeight);
  const __m128 xy = _mm_mul_ps(_mm_mul_ps(lo, inv), ww);                        // x', x', y', y'
  const __m128 xyyy = _mm_shuffle_ps(xy, xy, _MM_SHUFFLE(2, 2, 2, 0));         // x', y', y', y'
  // x', y', z, w
  const __m128 zw = _mm_shuffle_ps(h.pos, ww, _MM_SHUFFLE(0, 0, 2, 2));        // z, z, w, w
  h.pos = _mm_shuffle_ps(xyyy, zw, _MM_SHUFFLE(2, 0, 1, 0));
  return h;
}

// The signed distances of two vertices to a view plane, positive inside:
// lane 0 the first's, lane 1 the second's.
[[gnu::always_inline]] inline __m128 Distances(std::int32_t plane, __m128 a, __m128 b, float nearDistance) {
  const __m128 xy = _mm_unpacklo_ps(a, b);  // xa, xb, ya, yb
  const __m128 w = _mm_unpackhi_ps(a, b);   // za, zb, wa, wb
  const __m128 ww = _mm_movehl_ps(w, w);    // wa, wb
  switch (plane) {
    case TW3DBatch::kNear:
      return _mm_sub_ps(ww, _mm_set1_ps(nearDistance));
    case TW3DBatch::kRight:
      return _mm_sub_ps(ww, xy);
    case TW3DBatch::kLeft:
      return _mm_add_ps(ww, xy);
    case TW3DBatch::kAbove:
      return _mm_sub_ps(ww, _mm_movehl_ps(xy, xy));
    case TW3DBatch::kBelow:
      return _mm_add_ps(ww, _mm_movehl_ps(xy, xy));
    default:
      return _mm_setzero_ps();
  }
}

// Nearest integer of t x 255, halves away from zero, limited to 0..255 (not a
// number: 0); the same as the plain cut's weight.
int ColourWeight(float t) {
  __m128 s = _mm_mul_ss(_mm_set_ss(t), _mm_set_ss(255.0f));
  s = _mm_min_ss(_mm_max_ss(s, _mm_setzero_ps()), _mm_set_ss(255.0f));
  const int k = _mm_cvttss_si32(s);
  return _mm_comige_ss(_mm_sub_ss(s, _mm_cvtsi32_ss(_mm_setzero_ps(), k)), _mm_set_ss(0.5f)) ? k + 1 : k;
}

// An edge's two vertices in camera space and their distances to the plane
// (lane 0 the inside one's, lane 1 the outside one's).
struct Edge {
  Halves i, o;
  __m128 distances;
};

[[gnu::always_inline]] inline Edge Take(const TW3DBatch& batch, const TW3DCamera& cam, std::int32_t plane,
                                        std::uint32_t inside, std::uint32_t outside) {
  Edge e{CameraSpace(batch, cam, inside), CameraSpace(batch, cam, outside), _mm_setzero_ps()};
  e.distances = Distances(plane, e.i.pos, e.o.pos, cam.nearDistance);
  return e;
}

// t = si / (si - so) of the edge in lane 0 (0 where si equals so); lanes 0 and
// 1 hold two edges' when `e1` is given, in one division.
[[gnu::always_inline]] inline __m128 Fraction(const Edge& e0, const Edge* e1) {
  const __m128 pair0 = e0.distances, pair1 = e1 != nullptr ? e1->distances : e0.distances;
  const __m128 si = _mm_unpacklo_ps(pair0, pair1);  // si0, si1, so0, so1
  const __m128 so = _mm_movehl_ps(si, si);
  const __m128 t = _mm_div_ps(si, _mm_sub_ps(si, so));
  return _mm_and_ps(t, _mm_cmpneq_ps(si, so));
}

// The crossing of edge `e` at fraction t, written to `result`.
[[gnu::always_inline]] inline void Cut(TW3DBatch& batch, const TW3DCamera& cam, std::int32_t plane, const Edge& e,
                                       float t, std::uint32_t result) {
  const Halves& i = e.i;
  const Halves& o = e.o;
  const __m128 tt = _mm_set1_ps(t);

  // Position and texture pair: i + t (o - i); z is 0.
  __m128 pos = _mm_add_ps(i.pos, _mm_mul_ps(tt, _mm_sub_ps(o.pos, i.pos)));
  pos = _mm_and_ps(pos, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, -1)));
  const __m128 iuv = _mm_castsi128_ps(i.rest), ouv = _mm_castsi128_ps(o.rest);
  const __m128 uv = _mm_add_ps(iuv, _mm_mul_ps(tt, _mm_sub_ps(ouv, iuv)));

  // Colours: (o x k + i x (255 - k)) >> 8 on each of the eight bytes; the sum
  // is at most 255 x 255, so it stays within 16 bits.
  const int k = ColourWeight(t);
  const __m128i zero = _mm_setzero_si128();
  const __m128i ic = _mm_unpacklo_epi8(i.rest, zero), oc = _mm_unpacklo_epi8(o.rest, zero);
  const __m128i mixed = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(oc, _mm_set1_epi16(static_cast<short>(k))),
                                                     _mm_mullo_epi16(ic, _mm_set1_epi16(static_cast<short>(255 - k)))),
                                       8);
  const __m128i colours = _mm_packus_epi16(mixed, zero);

  // The code against the planes below `plane`: x > w, x < -w, y > w, y < -w in one compare.
  const __m128 w = _mm_shuffle_ps(pos, pos, _MM_SHUFFLE(3, 3, 3, 3));
  const __m128 negw = _mm_xor_ps(w, _mm_set1_ps(-0.0f));
  const __m128 xxyy = _mm_shuffle_ps(pos, pos, _MM_SHUFFLE(1, 1, 0, 0));
  const __m128 left = _mm_shuffle_ps(_mm_unpacklo_ps(xxyy, negw), _mm_unpackhi_ps(xxyy, negw), _MM_SHUFFLE(1, 0, 1, 0));
  const __m128 right = _mm_shuffle_ps(_mm_unpacklo_ps(w, xxyy), _mm_unpackhi_ps(w, xxyy), _MM_SHUFFLE(1, 0, 1, 0));
  const int bits = _mm_movemask_ps(_mm_cmpgt_ps(left, right));  // x>w, -w>x, y>w, -w>y
  std::int32_t code = 0;
  if (plane > TW3DBatch::kRight && (bits & 1) != 0) code |= TW3DBatch::kRight;
  if (plane > TW3DBatch::kLeft && (code & TW3DBatch::kRight) == 0 && (bits & 2) != 0) code |= TW3DBatch::kLeft;
  if (plane > TW3DBatch::kAbove && (bits & 4) != 0) code |= TW3DBatch::kAbove;
  if (plane > TW3DBatch::kBelow && (code & TW3DBatch::kAbove) == 0 && (bits & 8) != 0) code |= TW3DBatch::kBelow;
  batch.codes[result] = code;

  if (code == 0) {
    // Projection, clamped to the screen: ((1 / w) x + 1) half width, half height - half height (1 / w) y.
    const __m128 r = _mm_div_ss(_mm_set_ss(1.0f), w);
    __m128 sx = _mm_mul_ss(_mm_add_ss(_mm_mul_ss(r, pos), _mm_set_ss(1.0f)), _mm_set_ss(cam.halfWidth));
    sx = _mm_min_ss(_mm_set_ss(cam.maxX), _mm_max_ss(_mm_setzero_ps(), sx));
    const __m128 hh = _mm_set_ss(cam.halfHeight);
    __m128 sy = _mm_sub_ss(hh, _mm_mul_ss(_mm_mul_ss(hh, r), _mm_shuffle_ps(pos, pos, 1)));
    sy = _mm_min_ss(_mm_set_ss(cam.maxY), _mm_max_ss(_mm_setzero_ps(), sy));
    const __m128 rhw = _mm_mul_ss(_mm_set_ss(cam.nearDistance), r);
    const __m128 z = _mm_sub_ss(_mm_set_ss(1.0f), rhw);
    pos = _mm_setr_ps(_mm_cvtss_f32(sx), _mm_cvtss_f32(sy), _mm_cvtss_f32(z), _mm_cvtss_f32(rhw));
  }
  Vertex* n = batch.Vertices() + result;
  _mm_storeu_ps(&n->x, pos);
  // diffuse, specular from the blend; u, v from the packed interpolation.
  const __m128 rest = _mm_shuffle_ps(_mm_castsi128_ps(colours), uv, _MM_SHUFFLE(3, 2, 1, 0));
  _mm_storeu_ps(reinterpret_cast<float*>(&n->diffuse), rest);
}

}  // namespace

void ClipEdgeSSE(std::int32_t plane, std::uint32_t inside, std::uint32_t outside, std::uint32_t result) {
  TW3DBatch& batch = TW3DBatch::Get();
  const TW3DCamera& cam = TW3DCamera::Get();
  const Edge e = Take(batch, cam, plane, inside, outside);
  Cut(batch, cam, plane, e, _mm_cvtss_f32(Fraction(e, nullptr)), result);
}

void ClipEdgePairSSE(std::int32_t plane, std::uint32_t inside0, std::uint32_t outside0, std::uint32_t result0,
                     std::uint32_t inside1, std::uint32_t outside1, std::uint32_t result1) {
  TW3DBatch& batch = TW3DBatch::Get();
  const TW3DCamera& cam = TW3DCamera::Get();
  // Both edges read vertices made before either result, so both are taken first.
  const Edge e0 = Take(batch, cam, plane, inside0, outside0);
  const Edge e1 = Take(batch, cam, plane, inside1, outside1);
  const __m128 t = Fraction(e0, &e1);
  Cut(batch, cam, plane, e0, _mm_cvtss_f32(t), result0);
  Cut(batch, cam, plane, e1, _mm_cvtss_f32(_mm_shuffle_ps(t, t, 1)), result1);
}

}  // namespace tw3dbatch

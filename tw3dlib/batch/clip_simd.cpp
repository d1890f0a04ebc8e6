// The edge cut with each vertex held as two 16-byte halves: the position and
// the texture pair interpolated as one packed multiply-add each, the eight
// colour bytes blended in one packed 16-bit multiply-add, both vertices'
// distances to the plane in one packed operation, the four lower view
// planes tested with one packed compare, one body a plane; a triangle's two
// cuts at a plane are made together with each coordinate in a register of
// its own (the two edges in its lanes): one division for the inside
// vertices' return to camera space, one for the fractions, one for the
// projections, one rounding of the colour weights. Division is exact (not the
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
// number: 0), in each lane: the same as the plain cut's weight, with no branch.
[[gnu::always_inline]] inline __m128i ColourWeights(__m128 t) {
  __m128 s = _mm_mul_ps(t, _mm_set1_ps(255.0f));
  s = _mm_min_ps(_mm_max_ps(s, _mm_setzero_ps()), _mm_set1_ps(255.0f));
  const __m128i k = _mm_cvttps_epi32(s);
  // The fraction is exact (s below 256); a half or more rounds up (k - -1).
  const __m128 up = _mm_cmpge_ps(_mm_sub_ps(s, _mm_cvtepi32_ps(k)), _mm_set1_ps(0.5f));
  return _mm_sub_epi32(k, _mm_castps_si128(up));
}

// An edge's two vertices in camera space and their distances to the plane
// (lane 0 the inside one's, lane 1 the outside one's).
struct Edge {
  Halves i, o;
  __m128 distances;
};

template <std::int32_t kPlane>
[[gnu::always_inline]] inline Edge Take(const TW3DBatch& batch, const TW3DCamera& cam, std::uint32_t inside,
                                        std::uint32_t outside) {
  Edge e{CameraSpace(batch, cam, inside), CameraSpace(batch, cam, outside), _mm_setzero_ps()};
  e.distances = Distances(kPlane, e.i.pos, e.o.pos, cam.nearDistance);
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

// A crossing before its projection: camera-space x, y, 0, w; the colours and
// the texture pair; its code against the planes below the cut one.
struct Crossing {
  __m128 pos;
  __m128 rest;
  std::int32_t code;
};

// The crossing of edge `e` at fraction `t` (every lane) with colour weight
// `k` (every 16-bit lane).
template <std::int32_t kPlane>
[[gnu::always_inline]] inline Crossing Mix(const Edge& e, __m128 tt, __m128i k) {
  const Halves& i = e.i;
  const Halves& o = e.o;

  // Position and texture pair: i + t (o - i); z is 0.
  __m128 pos = _mm_add_ps(i.pos, _mm_mul_ps(tt, _mm_sub_ps(o.pos, i.pos)));
  pos = _mm_and_ps(pos, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, -1)));
  const __m128 iuv = _mm_castsi128_ps(i.rest), ouv = _mm_castsi128_ps(o.rest);
  const __m128 uv = _mm_add_ps(iuv, _mm_mul_ps(tt, _mm_sub_ps(ouv, iuv)));

  // Colours: (o x k + i x (255 - k)) >> 8 on each of the eight bytes; the sum
  // is at most 255 x 255, so it stays within 16 bits.
  const __m128i zero = _mm_setzero_si128();
  const __m128i ic = _mm_unpacklo_epi8(i.rest, zero), oc = _mm_unpacklo_epi8(o.rest, zero);
  const __m128i mixed = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(oc, k), _mm_mullo_epi16(ic, _mm_sub_epi16(_mm_set1_epi16(255), k))), 8);
  const __m128i colours = _mm_packus_epi16(mixed, zero);

  // The code against the planes below `kPlane`: x > w, x < -w, y > w, y < -w in one compare.
  const __m128 w = _mm_shuffle_ps(pos, pos, _MM_SHUFFLE(3, 3, 3, 3));
  const __m128 negw = _mm_xor_ps(w, _mm_set1_ps(-0.0f));
  const __m128 xxyy = _mm_shuffle_ps(pos, pos, _MM_SHUFFLE(1, 1, 0, 0));
  const __m128 left = _mm_shuffle_ps(_mm_unpacklo_ps(xxyy, negw), _mm_unpackhi_ps(xxyy, negw), _MM_SHUFFLE(1, 0, 1, 0));
  const __m128 right = _mm_shuffle_ps(_mm_unpacklo_ps(w, xxyy), _mm_unpackhi_ps(w, xxyy), _MM_SHUFFLE(1, 0, 1, 0));
  const int bits = _mm_movemask_ps(_mm_cmpgt_ps(left, right));  // x>w, -w>x, y>w, -w>y
  // Left only where right was not set, below only where above was not (each
  // only when its pair's first plane is tested at all).
  constexpr int kLeftTest = kPlane > TW3DBatch::kRight ? 3 : 2, kBelowTest = kPlane > TW3DBatch::kAbove ? 12 : 8;
  std::int32_t code = 0;
  if constexpr (kPlane > TW3DBatch::kRight) code |= (bits & 1) != 0 ? TW3DBatch::kRight : 0;
  if constexpr (kPlane > TW3DBatch::kLeft) code |= (bits & kLeftTest) == 2 ? TW3DBatch::kLeft : 0;
  if constexpr (kPlane > TW3DBatch::kAbove) code |= (bits & 4) != 0 ? TW3DBatch::kAbove : 0;
  if constexpr (kPlane > TW3DBatch::kBelow) code |= (bits & kBelowTest) == 8 ? TW3DBatch::kBelow : 0;

  // diffuse, specular from the blend; u, v from the packed interpolation.
  return {pos, _mm_shuffle_ps(_mm_castsi128_ps(colours), uv, _MM_SHUFFLE(3, 2, 1, 0)), code};
}

// Lanes 0 and 1 of the two crossings' x, y, w projected and clamped to the
// screen: ((1 / w) x + 1) half width, half height - half height (1 / w) y,
// near / w and 1 - near / w, as the records of the two vertices.
[[gnu::always_inline]] inline void Project(const TW3DCamera& cam, __m128 pos0, __m128 pos1, __m128* out0,
                                           __m128* out1) {
  const __m128 xy = _mm_unpacklo_ps(pos0, pos1);  // x0, x1, y0, y1
  const __m128 zw = _mm_unpackhi_ps(pos0, pos1);  // 0, 0, w0, w1
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 r = _mm_div_ps(one, _mm_movehl_ps(one, zw));  // 1 / w0, 1 / w1, 1, 1
  const __m128 hw = _mm_set1_ps(cam.halfWidth), hh = _mm_set1_ps(cam.halfHeight);
  __m128 sx = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(r, xy), one), hw);
  sx = _mm_min_ps(_mm_set1_ps(cam.maxX), _mm_max_ps(_mm_setzero_ps(), sx));
  __m128 sy = _mm_sub_ps(hh, _mm_mul_ps(_mm_mul_ps(hh, r), _mm_movehl_ps(xy, xy)));
  sy = _mm_min_ps(_mm_set1_ps(cam.maxY), _mm_max_ps(_mm_setzero_ps(), sy));
  const __m128 rhw = _mm_mul_ps(_mm_set1_ps(cam.nearDistance), r);
  const __m128 z = _mm_sub_ps(one, rhw);
  const __m128 a = _mm_unpacklo_ps(sx, sy), b = _mm_unpacklo_ps(z, rhw);  // sx0 sy0 sx1 sy1, z0 rhw0 z1 rhw1
  *out0 = _mm_movelh_ps(a, b);
  *out1 = _mm_movehl_ps(b, a);
}

[[gnu::always_inline]] inline void Store(TW3DBatch& batch, std::uint32_t result, const Crossing& c, __m128 pos) {
  batch.codes[result] = c.code;
  Vertex* n = batch.Vertices() + result;
  _mm_storeu_ps(&n->x, pos);
  _mm_storeu_ps(reinterpret_cast<float*>(&n->diffuse), c.rest);
}

// Weight of lane `lane` of `k` in every 16-bit lane.
template <int kLane>
[[gnu::always_inline]] inline __m128i Broadcast16(__m128i k) {
  const __m128i k16 = _mm_shufflelo_epi16(k, _MM_SHUFFLE(2 * kLane, 2 * kLane, 2 * kLane, 2 * kLane));
  return _mm_unpacklo_epi64(k16, k16);
}

template <std::int32_t kPlane>
void EdgeAt(std::uint32_t inside, std::uint32_t outside, std::uint32_t result) {
  TW3DBatch& batch = TW3DBatch::Get();
  const TW3DCamera& cam = TW3DCamera::Get();
  const Edge e = Take<kPlane>(batch, cam, inside, outside);
  const __m128 t = Fraction(e, nullptr);
  const Crossing c = Mix<kPlane>(e, _mm_shuffle_ps(t, t, 0), Broadcast16<0>(ColourWeights(t)));
  __m128 pos = c.pos;
  if (c.code == 0) {
    __m128 unused;
    Project(cam, c.pos, c.pos, &pos, &unused);
  }
  Store(batch, result, c, pos);
}

// Two vertices in camera space, as CameraSpace each, with the turning back
// of those projected in one packed division.
[[gnu::always_inline]] inline void CameraSpacePair(const TW3DBatch& batch, const TW3DCamera& cam, std::uint32_t i0,
                                                   std::uint32_t i1, Halves* h0, Halves* h1) {
  const Vertex* v = const_cast<TW3DBatch&>(batch).Vertices();
  *h0 = {_mm_loadu_ps(&v[i0].x), _mm_loadu_si128(reinterpret_cast<const __m128i*>(&v[i0].diffuse))};
  *h1 = {_mm_loadu_ps(&v[i1].x), _mm_loadu_si128(reinterpret_cast<const __m128i*>(&v[i1].diffuse))};
  const bool projected0 = (batch.codes[i0] & TW3DBatch::kViewBits) == 0;
  const bool projected1 = (batch.codes[i1] & TW3DBatch::kViewBits) == 0;
  if (!projected0 && !projected1) return;
  const __m128 xy = _mm_unpacklo_ps(h0->pos, h1->pos);  // x0, x1, y0, y1
  const __m128 zw = _mm_unpackhi_ps(h0->pos, h1->pos);  // z0, z1, rhw0, rhw1
  const __m128 w = _mm_div_ps(_mm_set1_ps(cam.nearDistance), _mm_movehl_ps(zw, zw));
  // (x - half width) x 1 / half width x w, (half height - y) x 1 / half height x w.
  const __m128 x = _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(xy, _mm_set1_ps(cam.halfWidth)), _mm_set1_ps(cam.invHalfWidth)), w);
  const __m128 y = _mm_mul_ps(
      _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(cam.halfHeight), _mm_movehl_ps(xy, xy)), _mm_set1_ps(cam.invHalfHeight)), w);
  const __m128 xy2 = _mm_unpacklo_ps(x, y);   // x0', y0', x1', y1'
  const __m128 zw2 = _mm_unpacklo_ps(zw, w);  // z0, w0', z1, w1'
  if (projected0) h0->pos = _mm_movelh_ps(xy2, zw2);
  if (projected1) h1->pos = _mm_movehl_ps(zw2, xy2);
}

// The colours and texture pair of edge `e`'s crossing at fraction `tt`
// (every lane) with colour weight `k` (every 16-bit lane).
[[gnu::always_inline]] inline __m128 MixRest(const Edge& e, __m128 tt, __m128i k) {
  const __m128 iuv = _mm_castsi128_ps(e.i.rest), ouv = _mm_castsi128_ps(e.o.rest);
  const __m128 uv = _mm_add_ps(iuv, _mm_mul_ps(tt, _mm_sub_ps(ouv, iuv)));
  const __m128i zero = _mm_setzero_si128();
  const __m128i ic = _mm_unpacklo_epi8(e.i.rest, zero), oc = _mm_unpacklo_epi8(e.o.rest, zero);
  const __m128i mixed = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(oc, k), _mm_mullo_epi16(ic, _mm_sub_epi16(_mm_set1_epi16(255), k))), 8);
  const __m128i colours = _mm_packus_epi16(mixed, zero);
  return _mm_shuffle_ps(_mm_castsi128_ps(colours), uv, _MM_SHUFFLE(3, 2, 1, 0));
}

// A plane's two cuts with the positions a coordinate a register (lane 0 the
// first edge's, lane 1 the second's): the distances, the interpolation, the
// codes and the projection each done once for both.
template <std::int32_t kPlane>
void PairAt(std::uint32_t inside0, std::uint32_t outside0, std::uint32_t result0, std::uint32_t inside1,
            std::uint32_t outside1, std::uint32_t result1) {
  TW3DBatch& batch = TW3DBatch::Get();
  const TW3DCamera& cam = TW3DCamera::Get();
  // Both edges read vertices made before either result, so both are taken
  // first. An outside vertex is never projected (it has the plane's bit):
  // only the inside ones can need turning back.
  Edge e0, e1;
  CameraSpacePair(batch, cam, inside0, inside1, &e0.i, &e1.i);
  e0.o = CameraSpace(batch, cam, outside0);
  e1.o = CameraSpace(batch, cam, outside1);
  const __m128 inXY = _mm_unpacklo_ps(e0.i.pos, e1.i.pos), inZW = _mm_unpackhi_ps(e0.i.pos, e1.i.pos);
  const __m128 outXY = _mm_unpacklo_ps(e0.o.pos, e1.o.pos), outZW = _mm_unpackhi_ps(e0.o.pos, e1.o.pos);
  const __m128 xi = inXY, yi = _mm_movehl_ps(inXY, inXY), wi = _mm_movehl_ps(inZW, inZW);
  const __m128 xo = outXY, yo = _mm_movehl_ps(outXY, outXY), wo = _mm_movehl_ps(outZW, outZW);

  // Distances to the plane, positive inside, and t = si / (si - so) (0 where they are equal).
  __m128 si = _mm_setzero_ps(), so = _mm_setzero_ps();
  if constexpr (kPlane == TW3DBatch::kNear) {
    si = _mm_sub_ps(wi, _mm_set1_ps(cam.nearDistance)), so = _mm_sub_ps(wo, _mm_set1_ps(cam.nearDistance));
  } else if constexpr (kPlane == TW3DBatch::kRight) {
    si = _mm_sub_ps(wi, xi), so = _mm_sub_ps(wo, xo);
  } else if constexpr (kPlane == TW3DBatch::kLeft) {
    si = _mm_add_ps(wi, xi), so = _mm_add_ps(wo, xo);
  } else if constexpr (kPlane == TW3DBatch::kAbove) {
    si = _mm_sub_ps(wi, yi), so = _mm_sub_ps(wo, yo);
  } else if constexpr (kPlane == TW3DBatch::kBelow) {
    si = _mm_add_ps(wi, yi), so = _mm_add_ps(wo, yo);
  }
  const __m128 t = _mm_and_ps(_mm_div_ps(si, _mm_sub_ps(si, so)), _mm_cmpneq_ps(si, so));

  // The crossings' x, y, w: i + t (o - i).
  const __m128 x = _mm_add_ps(xi, _mm_mul_ps(t, _mm_sub_ps(xo, xi)));
  const __m128 y = _mm_add_ps(yi, _mm_mul_ps(t, _mm_sub_ps(yo, yi)));
  const __m128 w = _mm_add_ps(wi, _mm_mul_ps(t, _mm_sub_ps(wo, wi)));

  // Their codes against the planes below `kPlane` (left only where right was
  // not set, below only where above was not, each only when its pair's first
  // plane is tested at all).
  const __m128 negw = _mm_xor_ps(w, _mm_set1_ps(-0.0f));
  [[maybe_unused]] const int right = _mm_movemask_ps(_mm_cmpgt_ps(x, w));
  [[maybe_unused]] const int left = _mm_movemask_ps(_mm_cmpgt_ps(negw, x));
  [[maybe_unused]] const int above = _mm_movemask_ps(_mm_cmpgt_ps(y, w));
  [[maybe_unused]] const int below = _mm_movemask_ps(_mm_cmpgt_ps(negw, y));
  std::int32_t code[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    [[maybe_unused]] const bool r = (right >> k & 1) != 0, a = (above >> k & 1) != 0;
    if constexpr (kPlane > TW3DBatch::kRight) code[k] |= r ? TW3DBatch::kRight : 0;
    if constexpr (kPlane > TW3DBatch::kLeft)
      code[k] |= (left >> k & 1) != 0 && !(kPlane > TW3DBatch::kRight && r) ? TW3DBatch::kLeft : 0;
    if constexpr (kPlane > TW3DBatch::kAbove) code[k] |= a ? TW3DBatch::kAbove : 0;
    if constexpr (kPlane > TW3DBatch::kBelow)
      code[k] |= (below >> k & 1) != 0 && !(kPlane > TW3DBatch::kAbove && a) ? TW3DBatch::kBelow : 0;
  }

  // The records: projected and clamped to the screen where the code is 0,
  // else camera-space x, y, 0, w.
  __m128 fx = x, fy = y, fz = _mm_setzero_ps(), fw = w;
  if ((code[0] == 0) | (code[1] == 0)) {
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 r = _mm_div_ps(one, _mm_movelh_ps(w, one));  // 1 / w0, 1 / w1, 1, 1
    const __m128 hw = _mm_set1_ps(cam.halfWidth), hh = _mm_set1_ps(cam.halfHeight);
    __m128 sx = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(r, x), one), hw);
    sx = _mm_min_ps(_mm_set1_ps(cam.maxX), _mm_max_ps(_mm_setzero_ps(), sx));
    __m128 sy = _mm_sub_ps(hh, _mm_mul_ps(_mm_mul_ps(hh, r), y));
    sy = _mm_min_ps(_mm_set1_ps(cam.maxY), _mm_max_ps(_mm_setzero_ps(), sy));
    const __m128 rhw = _mm_mul_ps(_mm_set1_ps(cam.nearDistance), r);
    const __m128 z = _mm_sub_ps(one, rhw);
    const __m128 m = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_setr_epi32(code[0], code[1], -1, -1), _mm_setzero_si128()));
    fx = _mm_or_ps(_mm_and_ps(m, sx), _mm_andnot_ps(m, x));
    fy = _mm_or_ps(_mm_and_ps(m, sy), _mm_andnot_ps(m, y));
    fz = _mm_and_ps(m, z);
    fw = _mm_or_ps(_mm_and_ps(m, rhw), _mm_andnot_ps(m, w));
  }
  const __m128 xy2 = _mm_unpacklo_ps(fx, fy), zw2 = _mm_unpacklo_ps(fz, fw);

  const __m128i k = ColourWeights(t);
  const Crossing c0{_mm_movelh_ps(xy2, zw2), MixRest(e0, _mm_shuffle_ps(t, t, 0), Broadcast16<0>(k)), code[0]};
  const Crossing c1{_mm_movehl_ps(zw2, xy2), MixRest(e1, _mm_shuffle_ps(t, t, _MM_SHUFFLE(1, 1, 1, 1)), Broadcast16<1>(k)),
                    code[1]};
  Store(batch, result0, c0, c0.pos);
  Store(batch, result1, c1, c1.pos);
}

}  // namespace

void ClipEdgeSSE(std::int32_t plane, std::uint32_t inside, std::uint32_t outside, std::uint32_t result) {
  // One body a plane, so that the plane's distance and the planes its code
  // tests are fixed in each.
  switch (plane) {
    case TW3DBatch::kNear:
      return EdgeAt<TW3DBatch::kNear>(inside, outside, result);
    case TW3DBatch::kRight:
      return EdgeAt<TW3DBatch::kRight>(inside, outside, result);
    case TW3DBatch::kLeft:
      return EdgeAt<TW3DBatch::kLeft>(inside, outside, result);
    case TW3DBatch::kAbove:
      return EdgeAt<TW3DBatch::kAbove>(inside, outside, result);
    case TW3DBatch::kBelow:
      return EdgeAt<TW3DBatch::kBelow>(inside, outside, result);
    default:
      return EdgeAt<0>(inside, outside, result);
  }
}

void ClipEdgePairSSE(std::int32_t plane, std::uint32_t inside0, std::uint32_t outside0, std::uint32_t result0,
                     std::uint32_t inside1, std::uint32_t outside1, std::uint32_t result1) {
  switch (plane) {
    case TW3DBatch::kNear:
      return PairAt<TW3DBatch::kNear>(inside0, outside0, result0, inside1, outside1, result1);
    case TW3DBatch::kRight:
      return PairAt<TW3DBatch::kRight>(inside0, outside0, result0, inside1, outside1, result1);
    case TW3DBatch::kLeft:
      return PairAt<TW3DBatch::kLeft>(inside0, outside0, result0, inside1, outside1, result1);
    case TW3DBatch::kAbove:
      return PairAt<TW3DBatch::kAbove>(inside0, outside0, result0, inside1, outside1, result1);
    case TW3DBatch::kBelow:
      return PairAt<TW3DBatch::kBelow>(inside0, outside0, result0, inside1, outside1, result1);
    default:
      return PairAt<0>(inside0, outside0, result0, inside1, outside1, result1);
  }
}

}  // namespace tw3dbatch

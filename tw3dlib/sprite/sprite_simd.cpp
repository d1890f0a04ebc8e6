// A sprite quad's four corners in four lanes: one register per coordinate,
// transformed by the broadcast matrix rows, classified and projected with
// packed compares and exact division, transposed into their 32-byte records;
// the quad then goes whole, or through the clipper's SSE twin. A facing
// sprite's matrix and corners are made in registers too (never stored and
// gathered back). The plain frame's and submission's operation order
// throughout, so the batch is the same bit for bit.
#include <immintrin.h>

#include <cmath>

#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/sprite/sprite.h"
#include "tw3dlib/sprite/sprite_submit.h"

namespace tw3dsprite {
namespace {

inline __m128 Select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }

// The quad of corners x, y, z (one lane each) through the matrix whose
// twelve entries `k` hold, each in every lane.
void SubmitQuad(const TW3DSprite& s, __m128 x, __m128 y, __m128 z, const __m128 k[12]) {
  const TW3DCamera& cam = TW3DCamera::Get();
  TW3DBatch& batch = TW3DBatch::Get();
  const std::uint16_t first = TakeQuad(s);
  const std::int32_t indicesBefore = batch.indexCount;
  const std::uint32_t columns = s.columns != 0 ? s.columns : 1;
  const std::uint32_t frame = s.flags & TW3DSprite::kFrameMask;
  const float cell = 1.0f / static_cast<float>(columns);
  const float u0 = static_cast<float>(frame % columns) / static_cast<float>(columns);
  const float v0 = static_cast<float>(frame / columns) / static_cast<float>(columns);

  auto row = [&](int i) {
    return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, k[i]), _mm_mul_ps(y, k[3 + i])), _mm_mul_ps(z, k[6 + i])),
                      k[9 + i]);
  };
  const __m128 cx = row(0), cy = row(1), d = row(2);

  // Codes: near when w < near; right, else left; above, else below.
  const __m128 negd = _mm_xor_ps(d, _mm_set1_ps(-0.0f));
  const __m128 right = _mm_cmpgt_ps(cx, d), above = _mm_cmpgt_ps(cy, d);
  const __m128 left = _mm_andnot_ps(right, _mm_cmplt_ps(cx, negd));
  const __m128 below = _mm_andnot_ps(above, _mm_cmplt_ps(cy, negd));
  __m128i code = _mm_and_si128(_mm_castps_si128(_mm_cmplt_ps(d, _mm_set1_ps(cam.nearDistance))), _mm_set1_epi32(TW3DBatch::kNear));
  code = _mm_or_si128(code, _mm_and_si128(_mm_castps_si128(right), _mm_set1_epi32(TW3DBatch::kRight)));
  code = _mm_or_si128(code, _mm_and_si128(_mm_castps_si128(left), _mm_set1_epi32(TW3DBatch::kLeft)));
  code = _mm_or_si128(code, _mm_and_si128(_mm_castps_si128(above), _mm_set1_epi32(TW3DBatch::kAbove)));
  code = _mm_or_si128(code, _mm_and_si128(_mm_castps_si128(below), _mm_set1_epi32(TW3DBatch::kBelow)));

  // Projection of the corners in view: ((1 / w) x + 1) half width and
  // half height - half height (1 / w) y, each limited to the screen.
  const __m128 one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
  const __m128 r = _mm_div_ps(one, d);
  const __m128 hw = _mm_set1_ps(cam.halfWidth), hh = _mm_set1_ps(cam.halfHeight);
  __m128 sx = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(r, cx), one), hw);
  sx = Select(_mm_cmplt_ps(sx, zero), zero, sx);
  sx = Select(_mm_cmpgt_ps(sx, _mm_set1_ps(cam.maxX)), _mm_set1_ps(cam.maxX), sx);
  __m128 sy = _mm_sub_ps(hh, _mm_mul_ps(_mm_mul_ps(hh, r), cy));
  sy = Select(_mm_cmplt_ps(sy, zero), zero, sy);
  sy = Select(_mm_cmpgt_ps(sy, _mm_set1_ps(cam.maxY)), _mm_set1_ps(cam.maxY), sy);
  const __m128 rhw = _mm_mul_ps(_mm_set1_ps(cam.nearDistance), r);
  const __m128 projected = _mm_castsi128_ps(_mm_cmpeq_epi32(code, _mm_setzero_si128()));
  __m128 p0 = Select(projected, sx, cx), p1 = Select(projected, sy, cy);
  __m128 p2 = _mm_and_ps(projected, _mm_sub_ps(one, rhw)), p3 = Select(projected, rhw, d);
  // The sheet cell: u0 + (0, 1, 1, 0) cell, v0 + (0, 0, 1, 1) cell.
  const __m128 cellV = _mm_set1_ps(cell);
  __m128 q2 = _mm_add_ps(_mm_set1_ps(u0), _mm_mul_ps(_mm_setr_ps(0, 1, 1, 0), cellV));
  __m128 q3 = _mm_add_ps(_mm_set1_ps(v0), _mm_mul_ps(_mm_setr_ps(0, 0, 1, 1), cellV));
  __m128 q0 = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(s.colour)));
  __m128 q1 = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(s.colour2)));
  _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
  _MM_TRANSPOSE4_PS(q0, q1, q2, q3);
  TW3DBatch::Vertex* v = batch.Vertices() + first;
  const __m128 pos[4] = {p0, p1, p2, p3}, rest[4] = {q0, q1, q2, q3};
  for (int i = 0; i < 4; ++i) {
    _mm_storeu_ps(&v[i].x, pos[i]);
    _mm_storeu_ps(reinterpret_cast<float*>(&v[i].diffuse), rest[i]);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(batch.codes + first), code);

  const std::int32_t* c = batch.codes + first;
  if ((c[0] | c[1] | c[2] | c[3]) == 0) {
    if (!CoversNoPixelCentre(v)) {
      TW3DBatch::AppendTriangle(first, first + 1u, first + 2u);
      TW3DBatch::AppendTriangle(first, first + 2u, first + 3u);
    }
  } else if ((c[0] & c[1] & c[2] & c[3]) == 0) {
    // The quad's facing is left to the device's cull mode: no winding test.
    const std::int32_t twoSided = batch.twoSided;
    batch.twoSided = 1;
    TW3DBatch::ClipTriangleSIMD(first, first + 1u, first + 2u, TW3DBatch::kNear);
    TW3DBatch::ClipTriangleSIMD(first, first + 2u, first + 3u, TW3DBatch::kNear);
    batch.twoSided = twoSided;
  }
  EndQuad(s, first, indicesBefore);
}

}  // namespace

void SubmitSSE(const TW3DSprite& s, const TW3DMatrix& m, const TW3DVector corners[4]) {
  const __m128 x = _mm_setr_ps(corners[0].x, corners[1].x, corners[2].x, corners[3].x);
  const __m128 y = _mm_setr_ps(corners[0].y, corners[1].y, corners[2].y, corners[3].y);
  const __m128 z = _mm_setr_ps(corners[0].z, corners[1].z, corners[2].z, corners[3].z);
  __m128 k[12];
  for (int i = 0; i < 12; ++i) k[i] = _mm_set1_ps(m.m[i]);
  SubmitQuad(s, x, y, z, k);
}

void DrawFacingSSE(const TW3DSprite& s) {
  // The plain frame's values, kept in registers: the matrix's entries and the
  // corners are never stored and gathered back.
  const TW3DCamera& cam = TW3DCamera::Get();
  const float c = s.angle == 0.0f ? 1.0f : std::cos(s.angle);
  const float sn = s.angle == 0.0f ? 0.0f : std::sin(s.angle);
  TW3DVector p = s.position;
  cam.view.TransformPoint(p);
  if (p.z <= cam.nearDistance) return;
  const float sx = cam.scaleX, sy = cam.scaleY;
  const __m128 zero = _mm_setzero_ps();
  const __m128 k[12] = {_mm_set1_ps(c * sx),   _mm_set1_ps(-sn * sy),  zero,
                        _mm_set1_ps(sn * sx),  _mm_set1_ps(c * sy),    zero,
                        zero,                  zero,                   _mm_set1_ps(1.0f),
                        _mm_set1_ps(sx * p.x), _mm_set1_ps(sy * p.y), _mm_set1_ps(p.z)};
  const float h = s.size * s.aspect;
  const __m128 x = _mm_sub_ps(_mm_setr_ps(-s.size, s.size, s.size, -s.size), _mm_set1_ps(s.offsetX));
  const __m128 y = _mm_sub_ps(_mm_setr_ps(h, h, -h, -h), _mm_set1_ps(s.offsetY));
  SubmitQuad(s, x, y, zero, k);
}

}  // namespace tw3dsprite

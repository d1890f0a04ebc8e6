// The SSE twin of a landscape block's vertex grid: each row of the grid in
// groups of four vertices (world z, texture u, the corners' words and their
// heights in one register each), the camera matrix broadcast once per block,
// fog, clip codes and projection in four lanes, and the four vertices
// transposed into their 32-byte records. Every step keeps the plain grid's
// operation order and exact division, so the grid equals it bit for bit.
#include <immintrin.h>

#include <cstring>

#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape_render.h"

namespace TW3DLandscape {
namespace {

using Vertex = platform::d3d::TLVertex;
constexpr float kTile = 0.2421875f;
constexpr float kTileEdge = 1.0f / 255.0f;

// mask ? a : b, lane by lane.
inline __m128 Select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// Nearest integer, halves away from zero (the plain grid's lround), for
// values well inside the 32-bit range.
inline __m128i RoundHalfAway(__m128 x) {
  const __m128i k = _mm_cvttps_epi32(x);
  const __m128 frac = _mm_sub_ps(x, _mm_cvtepi32_ps(k));
  const __m128i up = _mm_castps_si128(_mm_cmpge_ps(frac, _mm_set1_ps(0.5f)));
  const __m128i down = _mm_castps_si128(_mm_cmple_ps(frac, _mm_set1_ps(-0.5f)));
  return _mm_add_epi32(_mm_sub_epi32(k, up), down);  // a true mask is -1
}

struct Broadcast {
  __m128 m[12];
  explicit Broadcast(const float* k) {
    for (int i = 0; i < 12; ++i) m[i] = _mm_set1_ps(k[i]);
  }
};

}  // namespace

void BuildBlockGridSIMD(const TW3DLandscapeBlock* block) {
  const int step = 1 << block->level;
  const int n = 16 / step + 1;
  float du = static_cast<float>(step) / 16.0f, us = 0.0f, vs = 0.0f;
  if (block->textureMode == 1) {
    du *= kTile;
    us = block->atlasU + kTileEdge;
    vs = block->atlasV + kTileEdge;
  }
  const TW3DCamera& camera = TW3DCamera::Get();
  const Broadcast m(camera.cameraMatrix.m);
  const TW3DFogValues& fog = TW3DFog();
  const std::uint32_t* ramp = LightRamp();
  TW3DBatch::Begin(static_cast<std::uint16_t>(n * n));
  TW3DBatch& batch = TW3DBatch::Get();
  Vertex* out = batch.Vertices();
  const bool clipped = block->clipFlag != 0;
  const int fogMode = block->fogMode;

  const __m128 scale = _mm_set1_ps(HeightScale()), zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
  const __m128 stepF = _mm_set1_ps(static_cast<float>(step));
  const __m128 ten = _mm_set1_ps(10.0f), worldZ = _mm_set1_ps(block->worldZ);
  const __m128 near = _mm_set1_ps(camera.nearDistance), hw = _mm_set1_ps(camera.halfWidth);
  const __m128 hh = _mm_set1_ps(camera.halfHeight), maxX = _mm_set1_ps(camera.maxX), maxY = _mm_set1_ps(camera.maxY);
  const __m128 fogStart = _mm_set1_ps(fog.start), fogEnd = _mm_set1_ps(fog.end), fogRange = _mm_set1_ps(fog.range);
  const __m128 fogSpan = _mm_set1_ps(static_cast<float>(256 - fog.darkest));
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u)), rgb = _mm_set1_epi32(0x00FFFFFF);
  const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
  const __m128i detail = _mm_set1_epi32(block->detailFlag != 0 ? -1 : 0);

  for (int r = 0; r < n; ++r) {
    const __m128 x = _mm_set1_ps(block->worldX + 10.0f * static_cast<float>(step * r));
    const __m128 v = _mm_set1_ps(vs + static_cast<float>(r) * du);
    for (int k0 = 0; k0 < n; k0 += 4) {
      const int count = n - k0 < 4 ? n - k0 : 4;
      // Gather the group's corner words and heights (lanes past the row repeat its last corner).
      alignas(16) std::uint32_t words[4], lights[4];
      alignas(16) std::int32_t heights[4];
      for (int i = 0; i < 4; ++i) {
        const int k = k0 + (i < count ? i : count - 1);
        const TW3DLandscapeCorner* c = block->Corner(r * step, k * step);
        std::memcpy(&words[i], c, 4);
        lights[i] = ramp[c->light];
        heights[i] = c->height;
      }
      const __m128i h = _mm_load_si128(reinterpret_cast<const __m128i*>(heights));
      __m128i specular = _mm_or_si128(_mm_and_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(words)), rgb), alpha);
      __m128i diffuse = _mm_load_si128(reinterpret_cast<const __m128i*>(lights));
      const __m128i low = _mm_cmplt_epi32(h, _mm_set1_epi32(4));
      const __m128 y = _mm_andnot_ps(_mm_castsi128_ps(low), _mm_mul_ps(_mm_cvtepi32_ps(h), scale));
      const __m128i shore = _mm_and_si128(detail, _mm_cmplt_epi32(h, _mm_set1_epi32(2)));
      specular = _mm_andnot_si128(_mm_and_si128(shore, alpha), specular);

      const __m128i columns = _mm_add_epi32(_mm_set1_epi32(k0), lanes);
      // 10 x (step x k): the integer product is exact in floating point.
      const __m128 z = _mm_add_ps(worldZ, _mm_mul_ps(ten, _mm_mul_ps(_mm_cvtepi32_ps(columns), stepF)));
      const __m128 cx = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, m.m[0]), _mm_mul_ps(y, m.m[3])), _mm_mul_ps(z, m.m[6])), m.m[9]);
      const __m128 cy = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, m.m[1]), _mm_mul_ps(y, m.m[4])), _mm_mul_ps(z, m.m[7])), m.m[10]);
      const __m128 d = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, m.m[2]), _mm_mul_ps(y, m.m[5])), _mm_mul_ps(z, m.m[8])), m.m[11]);

      if (fogMode != 0) {
        __m128i fogColour, w;
        if (fogMode == 2) {
          fogColour = _mm_set1_epi32(static_cast<int>(fog.packed));
          w = _mm_set1_epi32(fog.darkest);
        } else {
          const __m128 clamped = Select(_mm_cmplt_ps(d, fogStart), fogStart, Select(_mm_cmpgt_ps(d, fogEnd), fogEnd, d));
          const __m128 t = fog.range > 0.0f ? _mm_div_ps(_mm_sub_ps(clamped, fogStart), fogRange) : one;
          w = _mm_sub_epi32(_mm_set1_epi32(256), _mm_cvttps_epi32(_mm_mul_ps(fogSpan, t)));
          const __m128i red = RoundHalfAway(_mm_mul_ps(_mm_set1_ps(fog.red), t));
          const __m128i green = RoundHalfAway(_mm_mul_ps(_mm_set1_ps(fog.green), t));
          const __m128i blue = RoundHalfAway(_mm_mul_ps(_mm_set1_ps(fog.blue), t));
          fogColour = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(red, 16), _mm_slli_epi32(green, 8)), blue);
        }
        // Byte-wise capped sum, the specular alpha kept; a specular of 0 takes the fog colour as it is.
        const __m128i sum = _mm_or_si128(_mm_and_si128(specular, alpha), _mm_and_si128(_mm_adds_epu8(specular, fogColour), rgb));
        specular = Select(_mm_cmpeq_epi32(specular, _mm_setzero_si128()), fogColour, sum);
        // Darkening by w (limited to 0) where w is below 256.
        const __m128i darken = _mm_cmplt_epi32(w, _mm_set1_epi32(256));
        if (_mm_movemask_epi8(darken) != 0) {
          const __m128i f = _mm_and_si128(w, _mm_cmpgt_epi32(w, _mm_setzero_si128()));
          const __m128i f16 = _mm_or_si128(f, _mm_slli_epi32(f, 16));  // f in both halves of each lane
          const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(diffuse, _mm_setzero_si128()),
                                                            _mm_unpacklo_epi32(f16, f16)), 8);
          const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(diffuse, _mm_setzero_si128()),
                                                            _mm_unpackhi_epi32(f16, f16)), 8);
          const __m128i dark = _mm_or_si128(_mm_and_si128(_mm_packus_epi16(lo, hi), rgb), _mm_and_si128(diffuse, alpha));
          diffuse = Select(darken, dark, diffuse);
        }
      }

      const __m128 u = _mm_add_ps(_mm_set1_ps(us), _mm_mul_ps(_mm_cvtepi32_ps(columns), _mm_set1_ps(du)));
      __m128i code = _mm_setzero_si128();
      if (clipped) {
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
      // Projection where the code is 0; camera x, y and depth elsewhere.
      const __m128 q = _mm_div_ps(one, d);
      const __m128 sx = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(q, cx), one), hw);
      const __m128 sy = _mm_sub_ps(hh, _mm_mul_ps(_mm_mul_ps(q, cy), hh));
      const __m128 px = Select(_mm_cmplt_ps(sx, zero), zero, Select(_mm_cmpgt_ps(sx, maxX), maxX, sx));
      const __m128 py = Select(_mm_cmplt_ps(sy, zero), zero, Select(_mm_cmpgt_ps(sy, maxY), maxY, sy));
      const __m128 rhw = _mm_mul_ps(near, q);
      const __m128 pz = _mm_sub_ps(one, rhw);
      const __m128 projected = _mm_castsi128_ps(_mm_cmpeq_epi32(code, _mm_setzero_si128()));
      __m128 p0 = Select(projected, px, cx), p1 = Select(projected, py, cy);
      __m128 p2 = _mm_and_ps(projected, pz), p3 = Select(projected, rhw, d);
      __m128 r0 = _mm_castsi128_ps(diffuse), r1 = _mm_castsi128_ps(specular), r2 = u, r3 = v;
      _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
      const __m128 pos[4] = {p0, p1, p2, p3}, rest[4] = {r0, r1, r2, r3};
      alignas(16) std::int32_t codes[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(codes), code);
      for (int i = 0; i < count; ++i) {
        const int index = r * n + k0 + i;
        Vertex& vertex = out[index];
        _mm_storeu_ps(&vertex.x, pos[i]);
        _mm_storeu_ps(reinterpret_cast<float*>(&vertex.diffuse), rest[i]);
        batch.codes[index] = codes[i];
      }
    }
  }
}

}  // namespace TW3DLandscape

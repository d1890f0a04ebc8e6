// The SSE twin of the silhouette span filler (and of the landscape shadow
// mask's, which ORs its coverage bits in): four pixels of a row at a time
// (their positions along the span, the pattern's texel positions and the
// larger of picture and pattern byte in four lanes), with the plain filler's
// operation order and exact division, so the picture is the same bit for bit.
#include <immintrin.h>

#include <algorithm>

#include "tw3dlib/meshdraw/shadow_raster.h"

namespace {

// Four lanes of the plain walk's RoundedHalfUp: the floor of (x + 0.5) +
// 0.5, a truncation lowered by one where it lies above its value.
__m128i RoundedHalfUp(__m128 x) {
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 y = _mm_add_ps(_mm_add_ps(x, half), half);
  const __m128i t = _mm_cvttps_epi32(y);
  return _mm_add_epi32(t, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(t), y)));
}

}  // namespace

void TW3DRender::FillSpansSIMD(TW3DSpanRow* rows, const std::uint8_t* pixels) {
  FillSpanRowsSIMD(rows, pixels, SilhouettePicture(), 256, kSpanRows, 256, false);
}

void TW3DRender::FillSpanRowsSIMD(TW3DSpanRow* rows, const std::uint8_t* pattern, std::uint8_t* picture, int width,
                                  int height, int pitch, bool landscapeMask) {
  const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3), mask = _mm_set1_epi32(63);
  for (int r = 0; r < kSpanRows; ++r) {
    TW3DSpanRow& row = rows[r];
    if (row.used == 0) continue;
    if (r >= height) {
      row = TW3DSpanRow{};
      continue;
    }
    const int span = row.xMax - row.xMin;
    const __m128 spanF = _mm_set1_ps(static_cast<float>(span));
    const __m128 u0 = _mm_set1_ps(row.uMin), du = _mm_set1_ps(row.uMax - row.uMin);
    const __m128 v0 = _mm_set1_ps(row.vMin), dv = _mm_set1_ps(row.vMax - row.vMin);
    const int first = std::max(row.xMin, 0), last = std::min(row.xMax, width - 1);
    std::uint8_t* out = picture + r * pitch;
    for (int x = first; x <= last; x += 4) {
      // t = (x - x min) / span (0 for a one-pixel span); u, v truncated (the
      // landscape mask: rounded at the half texel), wrapped at 64.
      const __m128i offset = _mm_add_epi32(_mm_set1_epi32(x - row.xMin), lanes);
      const __m128 t = span > 0 ? _mm_div_ps(_mm_cvtepi32_ps(offset), spanF) : _mm_setzero_ps();
      const __m128 su = _mm_add_ps(u0, _mm_mul_ps(du, t)), sv = _mm_add_ps(v0, _mm_mul_ps(dv, t));
      const __m128i u = _mm_and_si128(landscapeMask ? RoundedHalfUp(su) : _mm_cvttps_epi32(su), mask);
      const __m128i v = _mm_and_si128(landscapeMask ? RoundedHalfUp(sv) : _mm_cvttps_epi32(sv), mask);
      alignas(16) std::int32_t texel[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(texel), _mm_add_epi32(_mm_slli_epi32(v, 6), u));
      const int count = std::min(4, last - x + 1);
      if (landscapeMask)
        for (int i = 0; i < count; ++i) out[x + i] = static_cast<std::uint8_t>(out[x + i] | pattern[texel[i]]);
      else
        for (int i = 0; i < count; ++i) out[x + i] = std::max(out[x + i], pattern[texel[i]]);
    }
    row = TW3DSpanRow{};
  }
}

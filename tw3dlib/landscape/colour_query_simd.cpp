// The SSE twins of the ground's colour and light queries: the four corners'
// colour and light words gathered into two registers, the two blends along z
// and the one along x each done on every channel of two words at once (16-bit
// lanes, one multiply-add per pair of corners), the landscape's state taken
// once a query. The same results as the plain queries, bit for bit, the
// clamping of a fraction just outside the cell included.
#include <immintrin.h>

#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_state.h"

namespace {

using tw3dlandscape::S;

// Words a0, a1 blended toward b0, b1 by f (0..255; a point just outside a
// cell gives a negative f): on every byte c0 + floor((c1 - c0) f / 256),
// limited to 0..255. Words 0 and 1 of the result; alpha is blended too and
// set by the caller.
[[gnu::always_inline]] inline __m128i BlendPairs(__m128i a, __m128i b, int f) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i pairs = _mm_unpacklo_epi8(a, b);  // a0.b, b0.b, a0.g, b0.g, ...
  const __m128i weights = _mm_set1_epi32(static_cast<int>((static_cast<std::uint32_t>(f) << 16) |
                                                          (static_cast<std::uint32_t>(256 - f) & 0xFFFFu)));
  const __m128i lo = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(pairs, zero), weights), 8);
  const __m128i hi = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(pairs, zero), weights), 8);
  const __m128i bytes = _mm_packs_epi32(lo, hi);
  return _mm_packus_epi16(bytes, bytes);
}

[[gnu::always_inline]] inline void Bilinear(const std::uint32_t* ramp, const TW3DLandscapeCorner* c, int fx, int fz,
                                             std::uint32_t* light, std::uint32_t* colour) {
  std::uint32_t w[4];
  for (int i = 0; i < 4; ++i) __builtin_memcpy(&w[i], &c[i < 2 ? i : 15 + i], 4);
  // Along z: (corner 0, light 0, corner 17, light 17) toward (1, light 1, 18, light 18).
  const __m128i near = _mm_setr_epi32(static_cast<int>(w[0]), static_cast<int>(ramp[c[0].light]),
                                      static_cast<int>(w[2]), static_cast<int>(ramp[c[17].light]));
  const __m128i far = _mm_setr_epi32(static_cast<int>(w[1]), static_cast<int>(ramp[c[1].light]),
                                     static_cast<int>(w[3]), static_cast<int>(ramp[c[18].light]));
  const __m128i first = BlendPairs(near, far, fz);
  const __m128i second = BlendPairs(_mm_srli_si128(near, 8), _mm_srli_si128(far, 8), fz);
  // Along x: (colour, light) at x toward (colour, light) at x + 1.
  const __m128i ab = _mm_unpacklo_epi64(first, second);  // colour a, light a, colour b, light b
  const __m128i out = _mm_or_si128(BlendPairs(ab, _mm_srli_si128(ab, 8), fx), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
  if (colour != nullptr) *colour = static_cast<std::uint32_t>(_mm_cvtsi128_si32(out));
  if (light != nullptr) *light = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(out, 4)));
}

void NoColour(const std::uint32_t* ramp, std::uint32_t* light, std::uint32_t* colour) {
  if (light != nullptr) *light = ramp[255];
  if (colour != nullptr) *colour = 0xFF000000u;
}

// The cell's first corner (null off the map or in a missing block), from the
// state the query took once: the state's accessor is a call with a guard,
// and the plain queries ask it three times.
[[gnu::always_inline]] inline const TW3DLandscapeCorner* CellAt(const tw3dlandscape::State& s, int x, int z) {
  if (x < 0 || x >= TW3DLandscape::kCells || z < 0 || z >= TW3DLandscape::kCells) return nullptr;
  const TW3DLandscapeBlock* block = s.blocks[s.index[(x >> 4) * TW3DLandscape::kBlocksPerSide + (z >> 4)]];
  return block != nullptr ? block->Corner(x & 15, z & 15) : nullptr;
}

}  // namespace

namespace TW3DLandscape {

void GetColourAtSIMD(const TW3DVector& world, std::uint32_t* light, std::uint32_t* colour) {
  // Cells and fractions of x and z together; the truncating conversion gives
  // 0x80000000 (off the map) for anything out of range or not a number, as
  // the plain query's conversion does wherever the twins run.
  const __m128 g = _mm_mul_ps(_mm_setr_ps(world.x, world.z, 0.0f, 0.0f), _mm_set1_ps(0.1f));
  const __m128i cell = _mm_cvttps_epi32(g);
  const int cx = _mm_cvtsi128_si32(cell), cz = _mm_cvtsi128_si32(_mm_srli_si128(cell, 4));
  const tw3dlandscape::State& s = S();
  const TW3DLandscapeCorner* c = CellAt(s, cx, cz);
  if (c == nullptr) return NoColour(s.greyRamp, light, colour);
  const __m128i f = _mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(g, _mm_cvtepi32_ps(cell)), _mm_set1_ps(256.0f)));
  Bilinear(s.greyRamp, c, _mm_cvtsi128_si32(f), _mm_cvtsi128_si32(_mm_srli_si128(f, 4)), light, colour);
}

void GetColourAtMapSIMD(std::int32_t x, std::int32_t z, std::uint32_t* light, std::uint32_t* colour) {
  const tw3dlandscape::State& s = S();
  const TW3DLandscapeCorner* c = CellAt(s, tw3dlandscape::MapCell(x), tw3dlandscape::MapCell(z));
  if (c == nullptr) return NoColour(s.greyRamp, light, colour);
  Bilinear(s.greyRamp, c, static_cast<int>((static_cast<std::uint32_t>(x) & 0xFFFFu) >> 8),
           static_cast<int>((static_cast<std::uint32_t>(z) & 0xFFFFu) >> 8), light, colour);
}

}  // namespace TW3DLandscape

// The SSE twins of a cell's texel synthesis and of the blend of its corner
// versions. The synthesis works eight texels at a time in 16-bit lanes: the
// weighted height sums c (the four corner weights of two texels packed into
// one register, so each sum is a multiply-add and one add, in 32 bits), the
// table index and the shore index from the noise packed; then each texel's
// look-ups (its table entry's three words, its two material texels, its
// shore alpha from a table by c + 4 x noise in place of the formula's
// division) inserted lane by lane, with no branch on the data: every texel
// looks up (a texel below the sea is cleared at the end) and a number that
// names no material reads a texture of zeros. The channel products stay
// exact in 16 bits (the blend's product with the shading is the high half of
// a 16 x 16 product). The blend works four texels at a time, division by 255
// as an exact multiply-and-shift. The same texels as the plain routines, bit
// for bit.
#include <immintrin.h>

#include <cstring>
#include <utility>

#include "tw3dlib/landscape/block_synth.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_tables.h"
#include "tw3dlib/texture/texture.h"

namespace TW3DLandscape {
namespace {

int Step() { return TW3DTexture::LowResolution() != 0 ? 2 : 1; }

// Four 16-bit texels stored from the low 16 bits of four lanes (each 0..0xFFFF).
void Store4(std::uint16_t* out, __m128i lanes) {
  const __m128i bias = _mm_set1_epi32(0x8000);
  const __m128i packed = _mm_add_epi16(_mm_packs_epi32(_mm_sub_epi32(lanes, bias), bias), _mm_set1_epi16(-0x8000));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
}

// The shore alpha by q = c + 4 x noise, for a texel whose c lies in
// 256..1023 (q below 2044): the plain routine's formula, truncating division
// and all, worked out once. The last entry is a land texel's (c from 1024
// up), so the look-up needs no branch.
constexpr int kLandShore = 2047;
struct ShoreTable {
  std::uint8_t alpha[2048];
  constexpr ShoreTable() : alpha() {
    for (int q = 0; q < 2048; ++q) {
      int index = q < 512 ? 0 : (q > 950 ? 15 : 15 + 5 * (3 * q - 2850) / 438);
      index = index > 15 ? 15 : (index < 0 ? 0 : index);
      alpha[q] = static_cast<std::uint8_t>(kShoreAlpha[index]);
    }
    alpha[kLandShore] = 15;
  }
};
constexpr ShoreTable kShoreByQ;

// What a material number that names no held texture reads (never written).
std::uint16_t gNoTexels[256 * 256];

// The texels of each material slot: 0..49 the materials, 50 every other number.
struct Materials {
  static unsigned Slot(std::int32_t material) {
    return static_cast<unsigned>(material) < kMaxTables ? static_cast<unsigned>(material) : kMaxTables;
  }
  const std::uint16_t* texels[kMaxTables + 1];
  Materials() {
    for (int i = 0; i < kMaxTables; ++i) {
      const TW3DMaterialTexture* m = MaterialTexture(i);
      texels[i] = m != nullptr ? m->texels : gNoTexels;
    }
    texels[kMaxTables] = gNoTexels;
  }
};

// c of four texels of a row (every step-th): each texel's four corner
// weights packed to 16 bits, two texels a register, multiplied and added
// against the four corner heights, then each texel's two partial sums added.
__m128i CornerSums(const std::int32_t* table, int row, int column, int step, __m128i heights) {
  const std::int32_t* t = table + (row * 16 + column) * 4;
  const int d = 4 * step;
  const auto load = [](const std::int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  const __m128 p01 = _mm_castsi128_ps(_mm_madd_epi16(_mm_packs_epi32(load(t), load(t + d)), heights));
  const __m128 p23 = _mm_castsi128_ps(_mm_madd_epi16(_mm_packs_epi32(load(t + 2 * d), load(t + 3 * d)), heights));
  return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0))),
                       _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1))));
}

// The bytes of a map at a row's texels as two registers of eight 16-bit
// lanes (texels 0..7, 8..15; at half size every second byte, in the first
// register alone). A missing map gives `none` in every lane. The 16
// bytes read from the row's start lie within the 65536-byte map.
void MapRow(const std::uint8_t* map, int base, int step, std::int16_t none, __m128i out[2]) {
  if (map == nullptr) {
    out[0] = out[1] = _mm_set1_epi16(none);
    return;
  }
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(map + base));
  if (step == 1) {
    out[0] = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
    out[1] = _mm_unpackhi_epi8(bytes, _mm_setzero_si128());
  } else {
    out[0] = _mm_and_si128(bytes, _mm_set1_epi16(0xFF));
    out[1] = _mm_setzero_si128();
  }
}

// What eight texels' look-ups give, a 16-bit lane each: the two materials'
// texels, all ones where the entry names one material, the blend weight and
// the shore alpha.
struct Looked {
  __m128i ta = _mm_setzero_si128(), tb = _mm_setzero_si128(), one = _mm_setzero_si128();
  __m128i weight = _mm_setzero_si128(), alpha = _mm_setzero_si128();
};

// Lane L's look-ups, its table and shore indices taken from their registers
// (stored to the stack and read back, they can wait behind the texture's
// stores at the same offset in another page).
template <int L>
void LookUpLane(Looked& got, const std::int32_t (*entries)[3], const Materials& materials, __m128i index, __m128i qs,
                int cursor) {
  const std::int32_t* e = entries[_mm_extract_epi16(index, L)];
  const std::int32_t first = e[0], second = e[1];
  got.ta = _mm_insert_epi16(got.ta, materials.texels[Materials::Slot(first)][cursor], L);
  got.tb = _mm_insert_epi16(got.tb, materials.texels[Materials::Slot(second)][cursor], L);
  got.one = _mm_insert_epi16(got.one, first == second ? -1 : 0, L);
  got.weight = _mm_insert_epi16(got.weight, e[2], L);
  got.alpha = _mm_insert_epi16(got.alpha, kShoreByQ.alpha[_mm_extract_epi16(qs, L)], L);
}

template <int... L>
void LookUp(Looked& got, const std::int32_t (*entries)[3], const Materials& materials, __m128i index, __m128i qs,
            int cursor, int step, std::integer_sequence<int, L...>) {
  (LookUpLane<L>(got, entries, materials, index, qs, cursor + L * step), ...);
}

}  // namespace

void SynthesiseCellSIMD(std::uint16_t* dst, int pitch, const TW3DLandscapeBlock* block, int r, int k,
                        const TW3DCountryTable* table) {
  const int step = Step();
  const int size = 16 / step;
  if (table == nullptr) {
    for (int i = 0; i < size; ++i) std::memset(dst + i * pitch, 0, static_cast<std::size_t>(size) * sizeof(std::uint16_t));
    return;
  }
  const std::uint8_t* noise = NoiseMap();
  const std::uint8_t* shading = ShadingMap();
  const int h00 = block->Corner(r, k)->height, h01 = block->Corner(r, k + 1)->height;
  const int h11 = block->Corner(r + 1, k + 1)->height, h10 = block->Corner(r + 1, k)->height;
  const __m128i heights = _mm_setr_epi16(static_cast<short>(h00), static_cast<short>(h01), static_cast<short>(h11),
                                         static_cast<short>(h10), static_cast<short>(h00), static_cast<short>(h01),
                                         static_cast<short>(h11), static_cast<short>(h10));
  const __m128i sea = _mm_set1_epi32(256), shore = _mm_set1_epi16(1024), land = _mm_set1_epi16(kLandShore);
  const __m128i fifteen = _mm_set1_epi16(15), channel = _mm_set1_epi16(31), top = _mm_set1_epi16(255);
  const __m128i full = _mm_set1_epi16(256);
  const Materials materials;
  const std::int32_t* weights = CornerWeightTable();
  const std::int32_t(*entries)[3] = table->entry;
  for (int i = 0; i < size; ++i) {
    const int base = (16 * r + i * step) * 256 + 16 * k;
    __m128i n16[2], s16[2];
    MapRow(noise, base, step, 0, n16);
    MapRow(shading, base, step, 128, s16);
    // Eight texels a half: c = w0 h00 + w1 h01 + w2 h11 + w3 h10 (0..65025)
    // in two registers of 32-bit lanes.
    for (int h = 0; h < size / 8; ++h) {
      const int column = 8 * h * step;
      const __m128i c0 = CornerSums(weights, i * step, column, step, heights);
      const __m128i c1 = CornerSums(weights, i * step, column + 4 * step, step, heights);
      std::uint16_t* out = dst + i * pitch + 8 * h;
      const __m128i below = _mm_packs_epi32(_mm_cmpgt_epi32(sea, c0), _mm_cmpgt_epi32(sea, c1));  // all ones below the sea
      if (_mm_movemask_epi8(below) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_setzero_si128());
        continue;
      }
      const __m128i n = n16[h];
      // The table index min(n + (c >> 8), 255), c >> 8 at most 254.
      const __m128i a = _mm_min_epi16(_mm_add_epi16(n, _mm_packs_epi32(_mm_srli_epi32(c0, 8), _mm_srli_epi32(c1, 8))), top);
      // The shore index: c + 4 n below 1024, else the land's (c saturated to
      // 16 bits is still 1024 or more there).
      const __m128i c = _mm_packs_epi32(c0, c1);
      const __m128i nearSea = _mm_cmpgt_epi16(shore, c);
      const __m128i q = _mm_or_si128(_mm_and_si128(nearSea, _mm_add_epi16(c, _mm_slli_epi16(n, 2))), _mm_andnot_si128(nearSea, land));
      // The look-ups of the eight texels, each inserted into its lane (a
      // register loaded from eight scalar stores would wait for them all).
      Looked got;
      LookUp(got, entries, materials, a, q, base + 8 * h * step, step,
             std::make_integer_sequence<int, 8>());
      const __m128i tA = got.ta, tB = got.tb, shade = s16[h], single = got.one;
      // The first material's weight w and the second's 256 - w; the loader keeps w in 0..256.
      const __m128i w = got.weight, wb = _mm_sub_epi16(full, w);
      __m128i texel = _mm_slli_epi16(got.alpha, 12);
      for (int shift = 10, place = 8; shift >= 0; shift -= 5, place -= 4) {
        const __m128i a5 = _mm_and_si128(_mm_srli_epi16(tA, shift), channel);
        const __m128i b5 = _mm_and_si128(_mm_srli_epi16(tB, shift), channel);
        // One material: (a x s) >> 8, at most 31 x 255.
        const __m128i lone = _mm_srli_epi16(_mm_mullo_epi16(a5, shade), 8);
        // Two: ((b (256 - w) + a w) s) >> 16, the sum at most 31 x 256, so
        // the high half of its product with s.
        const __m128i mix = _mm_add_epi16(_mm_mullo_epi16(b5, wb), _mm_mullo_epi16(a5, w));
        const __m128i mixed = _mm_mulhi_epu16(mix, shade);
        __m128i v = _mm_or_si128(_mm_and_si128(single, lone), _mm_andnot_si128(single, mixed));
        v = _mm_min_epi16(v, fifteen);
        texel = _mm_or_si128(texel, _mm_slli_epi16(v, place));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_andnot_si128(below, texel));
    }
  }
}

void BlendCellSIMD(std::uint16_t* dst, int pitch, const std::uint16_t* const versions[4]) {
  const int step = Step();
  const int size = 16 / step;
  const __m128i nibble = _mm_set1_epi32(15), by255 = _mm_set1_epi32(0x8081);
  const std::int32_t* table = CornerWeightTable();
  const __m128i zero = _mm_setzero_si128();
  for (int i = 0; i < size; ++i)
    for (int j0 = 0; j0 < size; j0 += 4) {
      std::uint16_t* out = dst + i * pitch + j0;
      __m128i x[4], w[4];
      for (int l = 0; l < 4; ++l)
        w[l] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + ((i * 16 + j0 + l) * step) * 4));
      // Lane l of w[v]: texel l's weight of version v.
      __m128 t0 = _mm_castsi128_ps(w[0]), t1 = _mm_castsi128_ps(w[1]), t2 = _mm_castsi128_ps(w[2]),
             t3 = _mm_castsi128_ps(w[3]);
      _MM_TRANSPOSE4_PS(t0, t1, t2, t3);
      w[0] = _mm_castps_si128(t0), w[1] = _mm_castps_si128(t1), w[2] = _mm_castps_si128(t2), w[3] = _mm_castps_si128(t3);
      for (int v = 0; v < 4; ++v) {
        const std::uint16_t* from = versions[v] == nullptr ? out : versions[v] + i * 16 + j0;
        x[v] = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from)), zero);
      }
      __m128i texel = zero;
      for (int shift = 0; shift < 16; shift += 4) {
        __m128i sum = zero;
        for (int v = 0; v < 4; ++v)
          sum = _mm_add_epi32(sum, _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(x[v], shift), nibble), w[v]));
        // sum / 255 for sums below 65536: (sum x 0x8081) >> 23.
        const __m128i q = _mm_srli_epi32(_mm_mulhi_epu16(sum, by255), 7);
        texel = _mm_or_si128(texel, _mm_slli_epi32(q, shift));
      }
      Store4(out, texel);
    }
}

}  // namespace TW3DLandscape

// The SSE twins of a cell's texel synthesis and of the blend of its corner
// versions: four texels at a time in 32-bit lanes (the four corner weights
// of two texels packed into one register of 16-bit values, so each
// weighted height sum is a multiply-add and one add), the channel products
// kept exact in 16-bit halves, division by 255 as an exact
// multiply-and-shift. A row of the synthesis runs in passes over lane
// arrays with no branch on the data: the packed pass works out each
// texel's table index (noise and height) and shore index; a scalar pass
// reads the three words of each texel's table entry and its shore alpha;
// the packed pass turns the material numbers into texture slots; a scalar
// pass reads the two texels; then the arithmetic, four texels at a time.
// Every texel looks everything up (a texel below the sea is cleared at the
// end), an unknown material reads a texture of zeros, so the only work left
// scalar is the look-ups SSE2 cannot gather. The same texels as the plain
// routines, bit for bit.
#include <immintrin.h>

#include <cstring>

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
// lanes (texels 0..7, 8..15; every second byte at half size, when only the
// first register is used). A missing map gives `none` in every lane. The 16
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

// Lanes 4g..4g+3 of a row's 16-bit lanes widened to 32 bits.
__m128i Widen(const __m128i row[2], int g) {
  const __m128i half = row[g >> 1];
  return (g & 1) == 0 ? _mm_unpacklo_epi16(half, _mm_setzero_si128()) : _mm_unpackhi_epi16(half, _mm_setzero_si128());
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
  const __m128i sea = _mm_set1_epi32(256), shore = _mm_set1_epi32(1024), land = _mm_set1_epi32(kLandShore);
  const __m128i fifteen = _mm_set1_epi32(15), channel = _mm_set1_epi32(31), top = _mm_set1_epi16(255);
  const __m128i slots = _mm_set1_epi32(kMaxTables), full = _mm_set1_epi32(256);
  const Materials materials;
  const std::int32_t* weights = CornerWeightTable();
  const std::int32_t(*entries)[3] = table->entry;
  // One row's lanes: c, the table index and shore index, the entry's three
  // words, the shore alpha, the two material slots and their texels.
  alignas(16) std::int32_t cs[16], index[16], qs[16], first[16], second[16], weight[16], alpha[16], ta[16], tb[16];
  for (int i = 0; i < size; ++i) {
    const int base = (16 * r + i * step) * 256 + 16 * k;
    __m128i n16[2], s16[2];
    MapRow(noise, base, step, 0, n16);
    MapRow(shading, base, step, 128, s16);
    int seaGroups = 0;
    for (int g = 0; g < size / 4; ++g) {
      // c = w0 h00 + w1 h01 + w2 h11 + w3 h10, at least 0.
      const __m128i c = CornerSums(weights, i * step, g * 4 * step, step, heights);
      _mm_store_si128(reinterpret_cast<__m128i*>(cs + 4 * g), c);
      if (_mm_movemask_epi8(_mm_cmpgt_epi32(sea, c)) == 0xFFFF) seaGroups |= 1 << g;
      const __m128i n = Widen(n16, g);
      // The table index min(n + (c >> 8), 255), c >> 8 at most 254.
      const __m128i a = _mm_min_epi16(_mm_add_epi32(n, _mm_srli_epi32(c, 8)), top);
      _mm_store_si128(reinterpret_cast<__m128i*>(index + 4 * g), a);
      // The shore index: c + 4 n below 1024, else the land's.
      const __m128i below = _mm_cmpgt_epi32(shore, c);
      const __m128i q = _mm_or_si128(_mm_and_si128(below, _mm_add_epi32(c, _mm_slli_epi32(n, 2))), _mm_andnot_si128(below, land));
      _mm_store_si128(reinterpret_cast<__m128i*>(qs + 4 * g), q);
    }
    for (int j = 0; j < size; ++j) {
      const std::int32_t* e = entries[index[j]];
      first[j] = e[0], second[j] = e[1], weight[j] = e[2];
      alpha[j] = kShoreByQ.alpha[qs[j]];
    }
    // The slots: a number outside 0..49 is slot 50 (compared unsigned, so a
    // negative one too).
    alignas(16) std::int32_t slotA[16], slotB[16];
    const __m128i flip = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128i limit = _mm_xor_si128(slots, flip);
    for (int g = 0; g < size / 4; ++g) {
      const auto slot = [&](const std::int32_t* lanes) {
        const __m128i m = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes + 4 * g));
        const __m128i held = _mm_cmplt_epi32(_mm_xor_si128(m, flip), limit);
        return _mm_or_si128(_mm_and_si128(held, m), _mm_andnot_si128(held, slots));
      };
      _mm_store_si128(reinterpret_cast<__m128i*>(slotA + 4 * g), slot(first));
      _mm_store_si128(reinterpret_cast<__m128i*>(slotB + 4 * g), slot(second));
    }
    for (int j = 0; j < size; ++j) {
      const int cursor = base + j * step;
      ta[j] = materials.texels[slotA[j]][cursor];
      tb[j] = materials.texels[slotB[j]][cursor];
    }
    for (int g = 0; g < size / 4; ++g) {
      std::uint16_t* out = dst + i * pitch + 4 * g;
      if ((seaGroups >> g & 1) != 0) {
        std::memset(out, 0, 4 * sizeof(std::uint16_t));
        continue;
      }
      const auto at = [g](const std::int32_t* lanes) { return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes + 4 * g)); };
      const __m128i tA = at(ta), tB = at(tb), s = Widen(s16, g), e2 = at(weight);
      // One material where the entry's two numbers are equal.
      const __m128i one = _mm_cmpeq_epi32(at(first), at(second));
      // (second material, first material) weights as a 16-bit pair; the loader keeps them in 0..256.
      const __m128i w = _mm_or_si128(_mm_sub_epi32(full, e2), _mm_slli_epi32(e2, 16));
      const __m128i below = _mm_cmpgt_epi32(sea, at(cs));  // all ones below the sea
      __m128i texel = _mm_slli_epi32(at(alpha), 12);
      for (int shift = 10, place = 8; shift >= 0; shift -= 5, place -= 4) {
        const __m128i a5 = _mm_and_si128(_mm_srli_epi32(tA, shift), channel);
        const __m128i b5 = _mm_and_si128(_mm_srli_epi32(tB, shift), channel);
        // One material: (a x s) >> 8, at most 31 x 255 (16 bits).
        const __m128i lone = _mm_srli_epi32(_mm_mullo_epi16(a5, s), 8);
        // Two: ((b (256 - w) + a w) s) >> 16, the sum at most 31 x 256.
        const __m128i mix = _mm_madd_epi16(_mm_or_si128(b5, _mm_slli_epi32(a5, 16)), w);
        const __m128i mixed = _mm_srli_epi32(_mm_madd_epi16(mix, s), 16);
        __m128i v = _mm_or_si128(_mm_and_si128(one, lone), _mm_andnot_si128(one, mixed));
        v = _mm_min_epi16(v, fifteen);
        texel = _mm_or_si128(texel, _mm_slli_epi32(v, place));
      }
      Store4(out, _mm_andnot_si128(below, texel));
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

// The SSE twins of a cell's texel synthesis and of the blend of its corner
// versions: four texels at a time in 32-bit lanes (the four corner weights
// of the four texels gathered into two registers of 16-bit pairs, so each
// weighted height sum is two multiply-adds), the channel products kept exact
// in 16-bit halves, division by 255 as an exact multiply-and-shift, a group
// whose heights are all below the sea written as zeros without a table
// look-up and the shore alpha skipped where all four are land. The same
// texels as the plain routines, bit for bit.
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

// The shore alpha of a texel below 1024, from c and its noise byte.
int ShoreAlpha(int c, int n) {
  const int q = c + 4 * n;
  int index = q < 512 ? 0 : (q > 950 ? 15 : 15 + 5 * (3 * q - 2850) / 438);
  index = index > 15 ? 15 : (index < 0 ? 0 : index);
  return kShoreAlpha[index];
}

// The material textures named by a cell's entries, looked up once each.
class Materials {
 public:
  Materials() {
    for (int i = 0; i < kMaxTables; ++i) texture_[i] = MaterialTexture(i);
  }
  std::uint16_t Texel(int material, int cursor) const {
    const TW3DMaterialTexture* m =
        material >= 0 && material < kMaxTables ? texture_[material] : nullptr;
    return m != nullptr ? m->texels[cursor] : 0;
  }

 private:
  const TW3DMaterialTexture* texture_[kMaxTables];
};

// The corner weights of four texels of a row (every step-th), as two
// registers of 16-bit pairs: (w0, w1) and (w2, w3) per lane.
void WeightPairs(const std::int32_t* table, int row, int column, int step, __m128i* a, __m128i* b) {
  __m128 w[4];
  for (int l = 0; l < 4; ++l)
    w[l] = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + (row * 16 + column + l * step) * 4)));
  _MM_TRANSPOSE4_PS(w[0], w[1], w[2], w[3]);
  *a = _mm_or_si128(_mm_castps_si128(w[0]), _mm_slli_epi32(_mm_castps_si128(w[1]), 16));
  *b = _mm_or_si128(_mm_castps_si128(w[2]), _mm_slli_epi32(_mm_castps_si128(w[3]), 16));
}

}  // namespace

void SynthesiseCellSIMD(std::uint16_t* dst, int pitch, const TW3DLandscapeBlock* block, int r, int k,
                        const TW3DCountryTable* table) {
  const int step = Step();
  const int size = 16 / step;
  const std::uint8_t* noise = NoiseMap();
  const std::uint8_t* shading = ShadingMap();
  const int h00 = block->Corner(r, k)->height, h01 = block->Corner(r, k + 1)->height;
  const int h11 = block->Corner(r + 1, k + 1)->height, h10 = block->Corner(r + 1, k)->height;
  const __m128i heightsA = _mm_set1_epi32(h00 | h01 << 16), heightsB = _mm_set1_epi32(h11 | h10 << 16);
  const __m128i sea = _mm_set1_epi32(256), fifteen = _mm_set1_epi32(15), channel = _mm_set1_epi32(31);
  const Materials materials;
  const std::int32_t* weights = CornerWeightTable();
  for (int i = 0; i < size; ++i) {
    for (int j0 = 0; j0 < size; j0 += 4) {
      std::uint16_t* out = dst + i * pitch + j0;
      __m128i pairA, pairB;
      WeightPairs(weights, i * step, j0 * step, step, &pairA, &pairB);
      // c = w0 h00 + w1 h01 + w2 h11 + w3 h10.
      const __m128i c = _mm_add_epi32(_mm_madd_epi16(pairA, heightsA), _mm_madd_epi16(pairB, heightsB));
      const __m128i land = _mm_cmpgt_epi32(sea, c);  // all ones below the sea
      if (table == nullptr || _mm_movemask_epi8(land) == 0xFFFF) {
        std::memset(out, 0, 4 * sizeof(std::uint16_t));
        continue;
      }
      // The look-ups of each lane (a lane below the sea is written as 0 and looks nothing up).
      struct Lane {
        int ta = 0, tb = 0, shade = 0, weights = 0, same = -1, alpha = 0;
      };
      const int base = (16 * r + i * step) * 256 + 16 * k + j0 * step;
      auto look = [&](int l, int cl) {
        Lane x;
        if (cl < 256) return x;
        const int cursor = base + l * step;
        const int n = noise != nullptr ? noise[cursor] : 0;
        int a = n + (cl >> 8);
        if (a > 255) a = 255;
        const std::int32_t* e = table->entry[a];
        x.shade = shading != nullptr ? shading[cursor] : 128;
        x.ta = materials.Texel(e[0], cursor);
        x.same = e[0] == e[1] ? -1 : 0;
        if (x.same == 0) x.tb = materials.Texel(e[1], cursor);
        // (second material, first material) weights as a 16-bit pair; the loader keeps them in 0..256.
        x.weights = (256 - e[2]) | e[2] << 16;
        x.alpha = cl < 1024 ? ShoreAlpha(cl, n) : 15;
        return x;
      };
      const Lane l0 = look(0, _mm_cvtsi128_si32(c)), l1 = look(1, _mm_cvtsi128_si32(_mm_srli_si128(c, 4)));
      const Lane l2 = look(2, _mm_cvtsi128_si32(_mm_srli_si128(c, 8))), l3 = look(3, _mm_cvtsi128_si32(_mm_srli_si128(c, 12)));
      const __m128i tA = _mm_setr_epi32(l0.ta, l1.ta, l2.ta, l3.ta);
      const __m128i tB = _mm_setr_epi32(l0.tb, l1.tb, l2.tb, l3.tb);
      const __m128i s = _mm_setr_epi32(l0.shade, l1.shade, l2.shade, l3.shade);
      const __m128i w = _mm_setr_epi32(l0.weights, l1.weights, l2.weights, l3.weights);
      const __m128i one = _mm_setr_epi32(l0.same, l1.same, l2.same, l3.same);
      const __m128i alphas = _mm_setr_epi32(l0.alpha, l1.alpha, l2.alpha, l3.alpha);
      __m128i texel = _mm_slli_epi32(alphas, 12);
      for (int shift = 10, place = 8; shift >= 0; shift -= 5, place -= 4) {
        const __m128i a5 = _mm_and_si128(_mm_srli_epi32(tA, shift), channel);
        const __m128i b5 = _mm_and_si128(_mm_srli_epi32(tB, shift), channel);
        // One material: (a x s) >> 8, at most 31 x 255 (16 bits).
        const __m128i single = _mm_srli_epi32(_mm_mullo_epi16(a5, s), 8);
        // Two: ((b (256 - w) + a w) s) >> 16, the sum at most 31 x 256.
        const __m128i mix = _mm_madd_epi16(_mm_or_si128(b5, _mm_slli_epi32(a5, 16)), w);
        const __m128i mixed = _mm_srli_epi32(_mm_madd_epi16(mix, s), 16);
        __m128i v = _mm_or_si128(_mm_and_si128(one, single), _mm_andnot_si128(one, mixed));
        v = _mm_min_epi16(v, fifteen);
        texel = _mm_or_si128(texel, _mm_slli_epi32(v, place));
      }
      Store4(out, _mm_andnot_si128(land, texel));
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

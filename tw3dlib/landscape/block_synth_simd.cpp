// The SSE twins of a cell's texel synthesis and of the blend of its corner
// versions: four texels at a time in 32-bit lanes (the four corner weights
// of two texels packed into one register of 16-bit values, so each
// weighted height sum is a multiply-add and one add), the channel products kept exact
// in 16-bit halves, division by 255 as an exact multiply-and-shift. A row's
// table and material look-ups run first in one tight pass into lane arrays
// (texels below the sea look nothing up; the shore alpha comes from a table
// by c + 4 x noise in place of its division), then the arithmetic four
// texels at a time. The same texels as the plain routines, bit for bit.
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
// and all, worked out once.
struct ShoreTable {
  std::uint8_t alpha[2048];
  constexpr ShoreTable() : alpha() {
    for (int q = 0; q < 2048; ++q) {
      int index = q < 512 ? 0 : (q > 950 ? 15 : 15 + 5 * (3 * q - 2850) / 438);
      index = index > 15 ? 15 : (index < 0 ? 0 : index);
      alpha[q] = static_cast<std::uint8_t>(kShoreAlpha[index]);
    }
  }
};
constexpr ShoreTable kShoreByQ;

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
  const __m128i sea = _mm_set1_epi32(256), fifteen = _mm_set1_epi32(15), channel = _mm_set1_epi32(31);
  const Materials materials;
  const std::int32_t* weights = CornerWeightTable();
  // One row's lanes: c, then what the look-ups of each texel above the sea
  // give (a texel below it is written as 0 and looks nothing up).
  alignas(16) std::int32_t cs[16], ta[16], tb[16], shade[16], pair[16], single[16], alpha[16];
  for (int i = 0; i < size; ++i) {
    int seaGroups = 0;
    for (int j0 = 0; j0 < size; j0 += 4) {
      // c = w0 h00 + w1 h01 + w2 h11 + w3 h10.
      const __m128i c = CornerSums(weights, i * step, j0 * step, step, heights);
      _mm_store_si128(reinterpret_cast<__m128i*>(cs + j0), c);
      if (_mm_movemask_epi8(_mm_cmpgt_epi32(sea, c)) == 0xFFFF) seaGroups |= 1 << (j0 / 4);
    }
    const int base = (16 * r + i * step) * 256 + 16 * k;
    for (int j = 0; j < size; ++j) {
      const int c = cs[j];
      if (c < 256) {
        ta[j] = tb[j] = shade[j] = pair[j] = alpha[j] = 0;
        single[j] = -1;
        continue;
      }
      const int cursor = base + j * step;
      const int n = noise != nullptr ? noise[cursor] : 0;
      int a = n + (c >> 8);
      if (a > 255) a = 255;
      const std::int32_t* e = table->entry[a];
      shade[j] = shading != nullptr ? shading[cursor] : 128;
      ta[j] = materials.Texel(e[0], cursor);
      single[j] = e[0] == e[1] ? -1 : 0;
      tb[j] = single[j] == 0 ? materials.Texel(e[1], cursor) : 0;
      // (second material, first material) weights as a 16-bit pair; the loader keeps them in 0..256.
      pair[j] = (256 - e[2]) | e[2] << 16;
      alpha[j] = c < 1024 ? kShoreByQ.alpha[c + 4 * n] : 15;
    }
    for (int j0 = 0; j0 < size; j0 += 4) {
      std::uint16_t* out = dst + i * pitch + j0;
      if ((seaGroups >> (j0 / 4) & 1) != 0) {
        std::memset(out, 0, 4 * sizeof(std::uint16_t));
        continue;
      }
      const auto at = [j0](const std::int32_t* lanes) { return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes + j0)); };
      const __m128i tA = at(ta), tB = at(tb), s = at(shade), w = at(pair), one = at(single);
      const __m128i land = _mm_cmpgt_epi32(sea, at(cs));  // all ones below the sea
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

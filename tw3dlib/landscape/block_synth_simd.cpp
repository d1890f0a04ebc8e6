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

std::uint16_t MaterialTexel(int material, int cursor) {
  const TW3DMaterialTexture* m = MaterialTexture(material);
  return m != nullptr ? m->texels[cursor] : 0;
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
  for (int i = 0; i < size; ++i) {
    for (int j0 = 0; j0 < size; j0 += 4) {
      std::uint16_t* out = dst + i * pitch + j0;
      alignas(16) std::int32_t pairA[4], pairB[4];
      for (int l = 0; l < 4; ++l) {
        const std::int32_t* w = CornerWeights(i * step, (j0 + l) * step);
        pairA[l] = w[0] | w[1] << 16;
        pairB[l] = w[2] | w[3] << 16;
      }
      // c = w0 h00 + w1 h01 + w2 h11 + w3 h10.
      const __m128i c = _mm_add_epi32(_mm_madd_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(pairA)), heightsA),
                                      _mm_madd_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(pairB)), heightsB));
      const __m128i land = _mm_cmpgt_epi32(sea, c);  // all ones below the sea
      if (table == nullptr || _mm_movemask_epi8(land) == 0xFFFF) {
        std::memset(out, 0, 4 * sizeof(std::uint16_t));
        continue;
      }
      alignas(16) std::int32_t cs[4], ta[4], tb[4], blendW[4], shade[4], same[4], alpha[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(cs), c);
      for (int l = 0; l < 4; ++l) {
        const int cursor = (16 * r + i * step) * 256 + 16 * k + (j0 + l) * step;
        const int n = noise != nullptr ? noise[cursor] : 0;
        int a = n + (cs[l] >> 8);
        if (a > 255) a = 255;
        const std::int32_t* e = table->entry[a];
        shade[l] = shading != nullptr ? shading[cursor] : 128;
        ta[l] = MaterialTexel(e[0], cursor);
        same[l] = e[0] == e[1] ? -1 : 0;
        tb[l] = same[l] != 0 ? 0 : MaterialTexel(e[1], cursor);
        // (second material, first material) weights as a 16-bit pair; the loader keeps them in 0..256.
        blendW[l] = (256 - e[2]) | e[2] << 16;
        alpha[l] = 15;
        if (cs[l] < 1024) alpha[l] = ShoreAlpha(cs[l], n);
      }
      const __m128i tA = _mm_load_si128(reinterpret_cast<const __m128i*>(ta));
      const __m128i tB = _mm_load_si128(reinterpret_cast<const __m128i*>(tb));
      const __m128i s = _mm_load_si128(reinterpret_cast<const __m128i*>(shade));
      const __m128i w = _mm_load_si128(reinterpret_cast<const __m128i*>(blendW));
      const __m128i one = _mm_load_si128(reinterpret_cast<const __m128i*>(same));
      __m128i texel = _mm_slli_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(alpha)), 12);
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
  const __m128i zero = _mm_setzero_si128();
  for (int i = 0; i < size; ++i)
    for (int j0 = 0; j0 < size; j0 += 4) {
      std::uint16_t* out = dst + i * pitch + j0;
      __m128i x[4], w[4];
      alignas(16) std::int32_t weights[4][4];
      for (int l = 0; l < 4; ++l) {
        const std::int32_t* c = CornerWeights(i * step, (j0 + l) * step);
        for (int v = 0; v < 4; ++v) weights[v][l] = c[v];
      }
      for (int v = 0; v < 4; ++v) {
        const std::uint16_t* from = versions[v] == nullptr ? out : versions[v] + i * 16 + j0;
        x[v] = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from)), zero);
        w[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(weights[v]));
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

// The per-draw passes: eight indices or one vertex a step in the vector
// lanes, the rest one by one.
#include "platform/d3d/draw_pass.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::d3d {

namespace {

// The diffuse and specular of one vertex, or'ed into `c`.
void TakeColours(const unsigned char* vertex, VertexColours* c) {
  // The vertex is a plain byte pointer of no promised alignment, so the two colours are copied out
  // with memcpy instead of read through a cast pointer.
  std::uint32_t diffuse = 0, specular = 0;
  std::memcpy(&diffuse, vertex + 16, 4);
  std::memcpy(&specular, vertex + 20, 4);
  c->diffuse |= diffuse;
  c->specular |= specular;
}

#if defined(__SSE2__)
// Bytes 16..31 of a vertex (diffuse, specular, u, v), or'ed lane by lane:
// lane 0 holds the diffuse, lane 1 the specular.
VertexColours ColoursOf(__m128i lanes) {
  // The low 32 bits come out directly; the specular is first shifted down four bytes. The texture
  // coordinates or'ed into lanes 2 and 3 mean nothing and are dropped.
  VertexColours c;
  c.diffuse = static_cast<std::uint32_t>(_mm_cvtsi128_si32(lanes));
  c.specular = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(lanes, 4)));
  return c;
}

// The unsigned 16-bit maximum without SSE4.1: a - b saturated, plus b.
__m128i Max16(__m128i a, __m128i b) { return _mm_adds_epu16(_mm_subs_epu16(a, b), b); }

// Folds eight lanes onto lane 0 by halves: 3,9,1,4,7,2,8,5 leaves 7,9,8,5 in the low four, then
// 8,9, then 9. The upper lanes hold leftovers, hence the mask.
std::uint16_t Highest16(__m128i m) {
  m = Max16(m, _mm_srli_si128(m, 8));
  m = Max16(m, _mm_srli_si128(m, 4));
  m = Max16(m, _mm_srli_si128(m, 2));
  return static_cast<std::uint16_t>(_mm_cvtsi128_si32(m) & 0xFFFF);
}
#endif

}  // namespace

// An or is enough because AnyAlpha and AnySpecular only ask whether some bit is set: diffuse
// alphas 0x00 and 0x40 give 0x40. No vertices give zeros, so both answer false.
VertexColours ScanVertexColours(const void* vertices, std::uint32_t count, std::size_t stride) {
  const auto* in = static_cast<const unsigned char*>(vertices);
  VertexColours c;
  std::uint32_t i = 0;
#if defined(__SSE2__)
  // Two vertices' colours a step: the diffuse and specular pair is 8 bytes.
  __m128i lanes = _mm_setzero_si128();
  // With five vertices this takes 0 to 3 and leaves i at 4 for the scalar loop.
  for (; i + 2 <= count; i += 2) {
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i * stride + 16));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + (i + 1) * stride + 16));
    lanes = _mm_or_si128(lanes, _mm_or_si128(a, b));
  }
  // This assigns the whole of `c`, so it has to come before the scalar loop, which or's the
  // leftover vertex into it.
  c = ColoursOf(lanes);
#endif
  for (; i < count; ++i) TakeColours(in + i * stride, &c);
  return c;
}

// `out` is only written and the colours are taken from the input, so the destination may be mapped
// GL memory, where reading back can be slow. The unaligned loads and stores accept any address for
// either side; the ranges must not overlap.
VertexColours CopyVertices(void* out, const void* vertices, std::uint32_t count, std::size_t stride) {
  auto* to = static_cast<unsigned char*>(out);
  const auto* in = static_cast<const unsigned char*>(vertices);
  VertexColours c;
#if defined(__SSE2__)
  __m128i lanes = _mm_setzero_si128();
  if (stride == 32) {
    for (std::uint32_t i = 0; i < count; ++i, in += 32, to += 32) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), b);
      lanes = _mm_or_si128(lanes, b);
    }
  } else {
    for (std::uint32_t i = 0; i < count; ++i, in += stride, to += stride) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), b);
      // The first 32 bytes went as two vectors; a 40-byte vertex has 8 left. A stride under 32
      // would wrap this unsigned size.
      std::memcpy(to + 32, in + 32, stride - 32);
      lanes = _mm_or_si128(lanes, b);
    }
  }
  c = ColoursOf(lanes);
#else
  std::memcpy(to, in, std::size_t{count} * stride);
  for (std::uint32_t i = 0; i < count; ++i) TakeColours(in + i * stride, &c);
#endif
  return c;
}

// A result of 0 stands both for an empty list and for one that names only vertex 0.
std::uint16_t HighestIndex(const std::uint16_t* indices, std::uint32_t count) {
  std::uint16_t highest = 0;
  std::uint32_t i = 0;
#if defined(__SSE2__)
  __m128i m = _mm_setzero_si128();
  for (; i + 8 <= count; i += 8) m = Max16(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i)));
  // Seeds the scalar loop, which carries on from here: of 19 indices the lanes took 16 and the
  // loop compares the last 3.
  highest = Highest16(m);
#endif
  for (; i < count; ++i) highest = std::max(highest, indices[i]);
  return highest;
}

// The lanes wrap exactly as the scalar cast does: index 65500 with base 100 gives 64 in both. A
// base above 32767 turns negative as a short but keeps its bits, so the sum is unchanged.
void RebaseIndices(std::uint16_t* out, const std::uint16_t* indices, std::uint32_t count, std::uint16_t base) {
  std::uint32_t i = 0;
#if defined(__SSE2__)
  const __m128i add = _mm_set1_epi16(static_cast<short>(base));
  for (; i + 8 <= count; i += 8)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i)), add));
#endif
  for (; i < count; ++i) out[i] = static_cast<std::uint16_t>(indices[i] + base);
}

// The maximum is over the indices before `base` is added, so it compares with the draw's own
// vertex count: 2,5,3 with base 10 writes 12,15,13 and returns 5. By then `out` is already
// written, even if the caller goes on to refuse the draw.
std::uint16_t RebaseIndicesTakingHighest(std::uint16_t* out, const std::uint16_t* indices, std::uint32_t count,
                                         std::uint16_t base) {
  std::uint16_t highest = 0;
  std::uint32_t i = 0;
#if defined(__SSE2__)
  const __m128i add = _mm_set1_epi16(static_cast<short>(base));
  __m128i m = _mm_setzero_si128();
  for (; i + 8 <= count; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i));
    m = Max16(m, v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi16(v, add));
  }
  highest = Highest16(m);
#endif
  for (; i < count; ++i) {
    highest = std::max(highest, indices[i]);
    out[i] = static_cast<std::uint16_t>(indices[i] + base);
  }
  return highest;
}

}  // namespace platform::d3d

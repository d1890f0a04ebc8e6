// MPEG-1 / MPEG-2 (lower sampling frequencies) / MPEG-2.5 Layer II decoding:
// bit allocation, scale factors, dequantisation and the 32-band polyphase
// synthesis, in 32-bit floats: a fast 32-point transform and the window in
// SSE, or AVX where the processor has it (the same sums either way).
#include "twaudio/mpeg/mpeg_audio.h"

#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// The synthesis window, first 257 taps in units of 1/65536; the rest follow
// by symmetry (see BuildWindow).
constexpr std::int32_t kWindowHalf[257] = {
    0,      -1,     -1,     -1,     -1,     -1,     -1,     -2,     -2,     -2,     -2,     -3,     -3,
    -4,     -4,     -5,     -5,     -6,     -7,     -7,     -8,     -9,     -10,    -11,    -13,    -14,
    -16,    -17,    -19,    -21,    -24,    -26,    -29,    -31,    -35,    -38,    -41,    -45,    -49,
    -53,    -58,    -63,    -68,    -73,    -79,    -85,    -91,    -97,    -104,   -111,   -117,   -125,
    -132,   -139,   -147,   -154,   -161,   -169,   -176,   -183,   -190,   -196,   -202,   -208,   213,
    218,    222,    225,    227,    228,    228,    227,    224,    221,    215,    208,    200,    189,
    177,    163,    146,    127,    106,    83,     57,     29,     -2,     -36,    -72,    -111,   -153,
    -197,   -244,   -294,   -347,   -401,   -459,   -519,   -581,   -645,   -711,   -779,   -848,   -919,
    -991,   -1064,  -1137,  -1210,  -1283,  -1356,  -1428,  -1498,  -1567,  -1634,  -1698,  -1759,  -1817,
    -1870,  -1919,  -1962,  -2001,  -2032,  -2057,  -2075,  -2085,  -2087,  -2080,  -2063,  2037,   2000,
    1952,   1893,   1822,   1739,   1644,   1535,   1414,   1280,   1131,   970,    794,    605,    402,
    185,    -45,    -288,   -545,   -814,   -1095,  -1388,  -1692,  -2006,  -2330,  -2663,  -3004,  -3351,
    -3705,  -4063,  -4425,  -4788,  -5153,  -5517,  -5879,  -6237,  -6589,  -6935,  -7271,  -7597,  -7910,
    -8209,  -8491,  -8755,  -8998,  -9219,  -9416,  -9585,  -9727,  -9838,  -9916,  -9959,  -9966,  -9935,
    -9863,  -9750,  -9592,  -9389,  -9139,  -8840,  -8492,  -8092,  -7640,  -7134,  6574,   5959,   5288,
    4561,   3776,   2935,   2037,   1082,   70,     -998,   -2122,  -3300,  -4533,  -5818,  -7154,  -8540,
    -9975,  -11455, -12980, -14548, -16155, -17799, -19478, -21189, -22929, -24694, -26482, -28289, -30112,
    -31947, -33791, -35640, -37489, -39336, -41176, -43006, -44821, -46617, -48390, -50137, -51853, -53534,
    -55178, -56778, -58333, -59838, -61289, -62684, -64019, -65290, -66494, -67629, -68692, -69679, -70590,
    -71420, -72169, -72835, -73415, -73908, -74313, -74630, -74856, -74992, 75038};

// Quantisation classes: steps, bits per sample (per group when grouped).
constexpr std::uint32_t kSteps[17] = {3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 65535};
constexpr std::uint8_t kClassBits[17] = {5, 7, 3, 10, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr bool Grouped(int c) { return c == 0 || c == 1 || c == 3; }
// Where each grouped class's codes start in Tables::ungrouped.
constexpr int UngroupedBase(int c) { return c == 0 ? 0 : c == 1 ? 32 : 160; }
// Classes up to this one read their sample fractions from Tables::fraction:
// one entry for every value a sample can carry (a grouped code's highest
// digit can exceed the steps in damaged data, up to 12).
constexpr int kTabledClasses = 10;
constexpr int FractionEntries(int c) { return Grouped(c) ? 16 : 1 << kClassBits[c]; }
constexpr int FractionBase(int c) { return c == 0 ? 0 : FractionBase(c - 1) + FractionEntries(c - 1); }

// Allocation tables: runs of sub-bands sharing an allocation width and the
// classes that its codes 1 .. 2^width - 1 select.
struct AllocRun {
  int count;
  int nbal;
  std::int8_t classes[15];
};
constexpr AllocRun kTableA[] = {{3, 4, {0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
                                {8, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16}},
                                {12, 3, {0, 1, 2, 3, 4, 5, 16}},
                                {7, 2, {0, 1, 16}}};  // 27 or 30 sub-bands used
constexpr AllocRun kTableC[] = {{2, 4, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
                                {10, 3, {0, 1, 3, 4, 5, 6, 7}}};  // 8 or 12 sub-bands used
constexpr AllocRun kTableLsf[] = {{4, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
                                  {7, 3, {0, 1, 3, 4, 5, 6, 7}},
                                  {19, 2, {0, 1, 3}}};
constexpr int kSbLimit[5] = {27, 30, 8, 12, 30};

// Offsets into Tables::dct of the factors of each size of the fast
// transform: 16 for size 32, then 8, 4, 2 and 1.
constexpr int DctOffset(int n) { return n == 32 ? 0 : n == 16 ? 16 : n == 8 ? 24 : n == 4 ? 28 : 30; }

struct Tables {
  float window[512];
  float dct[31];  // for size N, n < N / 2: 1 / (2 cos((2n + 1) pi / 2N))
  float scale[64];
  float inverse[17];  // 1 / steps, by class
  float fraction[FractionBase(kTabledClasses)];  // (2 q - (steps - 1)) / steps, by class and sample value
  // Grouped codes split into their three samples (the code's digits in base
  // 3, 5 or 9, lowest first), for every code the class's width can hold.
  std::uint8_t ungrouped[32 + 128 + 1024][3];
  std::uint8_t nbal[5][32];
  std::int8_t cls[5][32][16];  // by allocation code; -1 none
};
Tables gTables;
std::once_flag gTablesOnce;

void FillAlloc(int table, const AllocRun* runs, int nruns) {
  int sb = 0;
  for (int r = 0; r < nruns; ++r)
    for (int k = 0; k < runs[r].count && sb < 32; ++k, ++sb) {
      gTables.nbal[table][sb] = static_cast<std::uint8_t>(runs[r].nbal);
      gTables.cls[table][sb][0] = -1;
      for (int a = 1; a < 16; ++a)
        gTables.cls[table][sb][a] = a < (1 << runs[r].nbal) ? runs[r].classes[a - 1] : -1;
    }
}

void Build() {
  constexpr double kPi = 3.14159265358979323846;
  // Full scale maps to 32768: the taps are in 1/65536 of unity.
  for (int i = 0; i < 257; ++i) {
    const double v = kWindowHalf[i] / 2.0;
    gTables.window[i] = static_cast<float>(v);
    if (i != 0) gTables.window[512 - i] = static_cast<float>((i & 63) ? -v : v);
  }
  for (int size = 32; size >= 2; size /= 2)
    for (int n = 0; n < size / 2; ++n)
      gTables.dct[DctOffset(size) + n] = static_cast<float>(0.5 / std::cos((2 * n + 1) * kPi / (2.0 * size)));
  for (int i = 0; i < 63; ++i) gTables.scale[i] = static_cast<float>(std::pow(2.0, (3 - i) / 3.0));
  gTables.scale[63] = 0.0f;
  for (int c = 0; c < 17; ++c) {
    gTables.inverse[c] = 1.0f / static_cast<float>(kSteps[c]);
    // The same sums as the decoder's for the classes without a table.
    for (int q = 0; c < kTabledClasses && q < FractionEntries(c); ++q)
      gTables.fraction[FractionBase(c) + q] =
          (2.0f * static_cast<float>(q) - static_cast<float>(kSteps[c] - 1)) * gTables.inverse[c];
    if (!Grouped(c)) continue;
    for (std::uint32_t code = 0; code < (1u << kClassBits[c]); ++code) {
      std::uint32_t g = code;
      for (auto& q : gTables.ungrouped[UngroupedBase(c) + static_cast<int>(code)]) {
        q = static_cast<std::uint8_t>(g % kSteps[c]);
        g /= kSteps[c];
      }
    }
  }
  std::memset(gTables.cls, -1, sizeof gTables.cls);
  FillAlloc(0, kTableA, 4);
  FillAlloc(1, kTableA, 4);
  FillAlloc(2, kTableC, 2);
  FillAlloc(3, kTableC, 2);
  FillAlloc(4, kTableLsf, 3);
}

constexpr std::uint16_t kBitrates[2][3][16] = {
    // MPEG-1: layers I, II, III
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    // lower sampling frequencies and MPEG-2.5
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};

int VersionOf(std::uint32_t header) {
  if (header & (1u << 20)) return (header & (1u << 19)) ? 0 : 1;
  return 2;
}

std::uint32_t RateOf(int version, int index) {
  static constexpr std::uint32_t kRates[2][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}};
  if (version == 2) return 11025;  // MPEG-2.5 is always taken as 11025 Hz
  return index < 3 ? kRates[version][index] : 0;
}

// Big-endian bit fields of a frame body that is followed by zeroed padding.
// Reads past the body of a damaged frame yield zero bits: a read that starts
// inside takes the padding for its missing bits.
struct BitReader {
  const std::uint8_t* body;
  std::uint32_t position;  // in bits from the start of the body
  std::uint32_t end;       // the body's length in bits

  std::uint32_t Read(unsigned n) {  // n is at most 16, so 32 loaded bits hold it
    const std::uint32_t at = position;
    position += n;
    if (n == 0 || at >= end) return 0;
    const std::uint8_t* p = body + (at >> 3);
    const std::uint32_t word = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    return (word << (at & 7)) >> (32 - n);
  }
};

// The fast transform: X[k] = sum over n of x[n] cos(k (2n + 1) pi / 2N),
// k < N = 32, the unscaled DCT-II, by Lee's split of a size into two of
// half the size. The sums x[n] + x[N-1-n] give the even outputs; the
// differences over 2 cos((2n + 1) pi / 2N) give H, and the odd outputs are
// neighbours' sums X[2k + 1] = H[k] + H[k + 1] (H[N/2] = 0). About 80
// products and 210 sums, against 1024 of each for the plain product.
// The splits run level by level over every block of a size, four values a
// step where a half holds four; then the blocks are joined back upwards.

inline __m128 Reversed(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); }

// Each block of `kSize` values in `in` becomes its sums, then its scaled
// differences, in `out`.
template <int kSize>
void Split(const float* in, float* out) {
  constexpr int kHalf = kSize / 2;
  const float* factor = gTables.dct + DctOffset(kSize);
  // Four values at least a step: blocks of 2 go two at a time.
  for (int block = 0; block < 32; block += kSize < 4 ? 4 : kSize) {
    const float* x = in + block;
    float* y = out + block;
    if constexpr (kHalf >= 4) {
      for (int n = 0; n < kHalf; n += 4) {
        const __m128 low = _mm_loadu_ps(x + n);
        const __m128 high = Reversed(_mm_loadu_ps(x + kSize - 4 - n));
        _mm_storeu_ps(y + n, _mm_add_ps(low, high));
        _mm_storeu_ps(y + kHalf + n, _mm_mul_ps(_mm_sub_ps(low, high), _mm_loadu_ps(factor + n)));
      }
    } else if constexpr (kSize == 4) {  // one block a step: x0 + x3, x1 + x2, (x0 - x3) f0, (x1 - x2) f1
      const __m128 f = _mm_setr_ps(factor[0], factor[1], factor[0], factor[1]);
      const __m128 v = _mm_loadu_ps(x);
      const __m128 r = Reversed(v);
      _mm_storeu_ps(y, _mm_movelh_ps(_mm_add_ps(v, r), _mm_mul_ps(_mm_sub_ps(v, r), f)));
    } else {  // two blocks of 2 a step: a0 + a1, (a0 - a1) f, b0 + b1, (b0 - b1) f
      static_assert(kSize == 2);
      const __m128 v = _mm_loadu_ps(x);
      const __m128 swapped = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1));
      const __m128 sums = _mm_add_ps(v, swapped);
      const __m128 products = _mm_mul_ps(_mm_sub_ps(v, swapped), _mm_set1_ps(factor[0]));
      const __m128 gathered = _mm_shuffle_ps(sums, products, _MM_SHUFFLE(2, 0, 2, 0));
      _mm_storeu_ps(y, _mm_shuffle_ps(gathered, gathered, _MM_SHUFFLE(3, 1, 2, 0)));
    }
  }
}

// Each block of `kSize` holding the transforms E of its sums and H of its
// differences becomes its own transform: E[0], H[0] + H[1], E[1], ...
template <int kSize>
void Join(const float* in, float* out) {
  constexpr int kHalf = kSize / 2;
  for (int block = 0; block < 32; block += kSize) {
    const float* e = in + block;
    const float* h = in + block + kHalf;
    float* y = out + block;
    if constexpr (kHalf >= 4) {
      for (int k = 0; k < kHalf; k += 4) {
        const __m128 here = _mm_loadu_ps(h + k);
        // The next four H; past the block's end, H is 0.
        const __m128 next = k + 4 < kHalf ? _mm_loadu_ps(h + k + 1)
                                          : _mm_castsi128_ps(_mm_srli_si128(_mm_castps_si128(here), 4));
        const __m128 odd = _mm_add_ps(here, next);
        const __m128 even = _mm_loadu_ps(e + k);
        _mm_storeu_ps(y + 2 * k, _mm_unpacklo_ps(even, odd));
        _mm_storeu_ps(y + 2 * k + 4, _mm_unpackhi_ps(even, odd));
      }
    } else {  // E0, E1, H0, H1 become E0, H0 + H1, E1, H1
      static_assert(kSize == 4);
      const __m128 v = _mm_loadu_ps(e);
      const __m128 high = _mm_movehl_ps(_mm_setzero_ps(), v);  // H0, H1, 0, 0
      const __m128 odd = _mm_add_ps(high, _mm_castsi128_ps(_mm_srli_si128(_mm_castps_si128(high), 4)));
      _mm_storeu_ps(y, _mm_unpacklo_ps(v, odd));
    }
  }
}

// `x` receives the 32 outputs.
void Dct32(const float* bands, float* x) {
  float a[32], b[32];
  Split<32>(bands, a);
  Split<16>(a, b);
  Split<8>(b, a);
  Split<4>(a, b);
  Split<2>(b, a);  // a block of 2 split is its own transform
  Join<4>(a, b);
  Join<8>(b, a);
  Join<16>(a, b);
  Join<32>(b, x);
}

// The window: output j sums, over the 16 vectors of the ring from the
// newest, the vector's value (its second half for odd ones) times tap
// 32 i + j, in that order. The sums stay in registers.
void WindowSse(const float* ring, int newest, const float* taps, float* pcm) {
  __m128 sum[8];
  for (auto& four : sum) four = _mm_setzero_ps();
  for (int i = 0; i < 16; ++i) {
    const float* row = ring + ((newest + i) & 15) * 64 + (i & 1) * 32;
#pragma GCC unroll 8
    for (int q = 0; q < 8; ++q)
      sum[q] = _mm_add_ps(sum[q], _mm_mul_ps(_mm_loadu_ps(row + 4 * q), _mm_loadu_ps(taps + 32 * i + 4 * q)));
  }
  for (int q = 0; q < 8; ++q) _mm_storeu_ps(pcm + 4 * q, sum[q]);
}

// The same eight outputs at a time, on processors with AVX: the same
// products and sums, so the same results.
[[gnu::target("avx")]] void WindowAvx(const float* ring, int newest, const float* taps, float* pcm) {
  __m256 sum[4];
  for (auto& eight : sum) eight = _mm256_setzero_ps();
  for (int i = 0; i < 16; ++i) {
    const float* row = ring + ((newest + i) & 15) * 64 + (i & 1) * 32;
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q)
      sum[q] = _mm256_add_ps(sum[q], _mm256_mul_ps(_mm256_loadu_ps(row + 8 * q), _mm256_loadu_ps(taps + 32 * i + 8 * q)));
  }
  for (int q = 0; q < 4; ++q) _mm256_storeu_ps(pcm + 8 * q, sum[q]);
}

using WindowFunction = void (*)(const float*, int, const float*, float*);
WindowFunction gWindow = WindowSse;  // chosen with the tables

}  // namespace

void TWMpegBuildTables() {
  std::call_once(gTablesOnce, [] {
    Build();
    if (__builtin_cpu_supports("avx")) gWindow = WindowAvx;
  });
}

std::int16_t TWMpegRoundSample(float sum) {
  if (!(sum < 32766.0f)) return sum >= 32766.0f ? 32766 : 0;  // NaN to silence
  if (sum <= -32767.0f) return -32767;
  return static_cast<std::int16_t>(std::lrintf(sum));  // the default mode rounds ties to even
}

void TWMpegRoundSamples(const float* sums, std::int16_t* out, std::size_t count) {
  // Four at a time, as TWMpegRoundSample: NaN to 0, clamped, then converted
  // in the current rounding mode (ties to even by default), like lrintf.
  const __m128 high = _mm_set1_ps(32766.0f), low = _mm_set1_ps(-32767.0f);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m128 a = _mm_loadu_ps(sums + i), b = _mm_loadu_ps(sums + i + 4);
    a = _mm_max_ps(_mm_min_ps(_mm_and_ps(a, _mm_cmpord_ps(a, a)), high), low);
    b = _mm_max_ps(_mm_min_ps(_mm_and_ps(b, _mm_cmpord_ps(b, b)), high), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b)));
  }
  for (; i < count; ++i) out[i] = TWMpegRoundSample(sums[i]);
}

TWWaveFormat TWMpegPcmFormat(std::uint32_t header) {
  TWWaveFormat f;
  f.Tag = 1;
  f.Channels = ((header >> 6) & 3) == 3 ? 1 : 2;
  f.SamplesPerSec = RateOf(VersionOf(header), static_cast<int>((header >> 10) & 3));
  f.BlockAlign = static_cast<std::uint16_t>(f.Channels * 2);
  f.AvgBytesPerSec = f.SamplesPerSec * f.Channels * 2u;
  f.BitsPerSample = 16;
  f.ExtraSize = 0;
  return f;
}

TWMpegAudioDecoder::TWMpegAudioDecoder() { TWMpegBuildTables(); }

void TWMpegAudioDecoder::Reset(std::uint32_t header) {
  TWMpegBuildTables();
  version_ = layer_ = protection_ = bitrate_index_ = sampling_index_ = 0;
  padding_ = private_ = mode_ = mode_extension_ = status_ = emphasis_ = 0;
  table_ = sblimit_ = bound_ = 0;
  channels = ((header >> 6) & 3) == 3 ? 1 : 2;
  stream_channels_ = channels;
  channel_selection_ = -1;
  block_bytes_ = 32 * 2 * channels;
  previous_header_ = 0;
  first_frame_length = 0;
  frame_length_ = 0;
  buffers_.assign(2, {});
  history_.assign(2 * 16 * 64, 0.0f);
  ring_offset_ = 1;
  current_buffer_ = 1;
  bit_position_ = body_bits_ = 0;
  reset_requested = false;
  usable = true;
}

void TWMpegAudioDecoder::FreeBuffers() {
  buffers_.clear();
  buffers_.shrink_to_fit();
  history_.clear();
  history_.shrink_to_fit();
  usable = false;
}

bool TWMpegAudioDecoder::ReadFrame(const std::uint8_t* in, std::uint32_t remaining, std::uint32_t* consumed) {
  if (remaining < 4) return false;
  const std::uint32_t h = (std::uint32_t{in[0]} << 24) | (std::uint32_t{in[1]} << 16) | (std::uint32_t{in[2]} << 8) | in[3];
  if (h == 0 || h != previous_header_) {
    if ((h & 0xFFE00000u) != 0xFFE00000u) return false;  // lost sync: frames must be contiguous
    const int version = VersionOf(h);
    if (layer_ == 0) {
      const int layerBits = static_cast<int>((h >> 17) & 3);
      const int sampling = static_cast<int>((h >> 10) & 3);
      if (layerBits == 0 || sampling == 3) return false;
      // Only Layer II frames can be decoded: a Layer I or III stream is
      // refused rather than played through the Layer II tables as noise.
      if (4 - layerBits != 2) return false;
      version_ = version;
      layer_ = 4 - layerBits;
      sampling_index_ = sampling;
      bitrate_index_ = static_cast<int>((h >> 12) & 15);
      protection_ = (h >> 16) & 1 ? 0 : 1;
    }
    const int mode = static_cast<int>((h >> 6) & 3);
    const std::uint32_t nch = mode == 3 ? 1 : 2;
    // A stream keeps its channel count: the block's format says how to read its PCM.
    if (nch != stream_channels_) return false;
    if (bitrate_index_ == 0 || bitrate_index_ == 15) return false;
    padding_ = static_cast<int>((h >> 9) & 1);
    private_ = static_cast<int>((h >> 8) & 1);
    mode_ = mode;
    mode_extension_ = static_cast<int>((h >> 4) & 3);
    status_ = static_cast<int>((h >> 2) & 3);
    emphasis_ = static_cast<int>(h & 3);
    channels = nch;
    block_bytes_ = 32 * 2 * channels;
    const std::uint32_t kbps = kBitrates[version_ == 0 ? 0 : 1][layer_ - 1][bitrate_index_];
    const std::uint32_t rate = RateOf(version_, sampling_index_);
    const std::uint32_t br = kbps * 1000u;
    std::uint32_t total;
    if (layer_ == 1)
      total = (12u * br / rate + static_cast<std::uint32_t>(padding_)) * 4u;
    else if (layer_ == 2)
      total = 144u * br / rate + static_cast<std::uint32_t>(padding_);
    else
      total = 144u * br / (version_ == 0 ? rate : rate * 2u) + static_cast<std::uint32_t>(padding_);
    if (total <= 4 || total - 4 > kFrameBufferSize) return false;
    frame_length_ = total - 4;
    if (version_ != 0) {
      table_ = 4;
    } else {
      const std::uint32_t perChannel = kbps / channels;
      if ((rate == 48000 && perChannel >= 56) || (perChannel >= 56 && perChannel <= 80))
        table_ = 0;
      else if (rate != 48000 && perChannel >= 96)
        table_ = 1;
      else if (rate != 32000 && perChannel <= 48)
        table_ = 2;
      else
        table_ = 3;
    }
    sblimit_ = kSbLimit[table_];
    bound_ = mode_ == 1 ? std::min(4 * mode_extension_ + 4, sblimit_) : sblimit_;
  }
  // The frame must lie wholly inside the data.
  if (remaining - 4 < frame_length_) return false;
  previous_header_ = h;
  current_buffer_ ^= 1;
  std::uint8_t* body = buffers_[static_cast<std::size_t>(current_buffer_)].data();
  std::memcpy(body, in + 4, frame_length_);
  std::memset(body + frame_length_, 0, kFramePadding);  // the bit reader's loads past the body read zeros
  bit_position_ = protection_ ? 16 : 0;  // the CRC word is skipped, not verified
  body_bits_ = frame_length_ * 8;
  *consumed = 4 + frame_length_;
  return true;
}


void TWMpegAudioDecoder::Synthesis(int ch, const float* bands, float* pcm) {
  float* ring = history_.data() + static_cast<std::size_t>(ch) * 16 * 64;
  float* v = ring + ring_offset_ * 64;
  // V[i] = sum cos((16 + i)(2k + 1) pi / 64) S[k] takes only 32 distinct
  // magnitudes, the DCT-II of the bands X[j]: X[i + 16], 0, -X[48 - i],
  // -X[i - 48] by quarter.
  float x[33];
  Dct32(bands, x);
  x[32] = 0.0f;
  const __m128 sign = _mm_set1_ps(-0.0f);
  for (int q = 0; q < 4; ++q) _mm_storeu_ps(v + 4 * q, _mm_loadu_ps(x + 16 + 4 * q));  // v[0..15] = X[16..31]
  for (int q = 0; q < 8; ++q)  // v[16..47] = -X[32..1], X[32] being 0
    _mm_storeu_ps(v + 16 + 4 * q, _mm_xor_ps(Reversed(_mm_loadu_ps(x + 29 - 4 * q)), sign));
  v[48] = -x[0];
  for (int at : {1, 5, 9, 12})  // v[49..63] = -X[1..15]; the last four overlap
    _mm_storeu_ps(v + 48 + at, _mm_xor_ps(_mm_loadu_ps(x + at), sign));
  gWindow(ring, ring_offset_, gTables.window, pcm);
}

// The PCM is little-endian 16-bit, as the processor keeps it.
static_assert(std::endian::native == std::endian::little);

void TWMpegAudioDecoder::DecodeFrame(std::vector<std::uint8_t>* out) {
  const int nch = static_cast<int>(channels);
  std::uint8_t alloc[2][32] = {};
  std::uint8_t scfsi[2][32] = {};
  std::uint8_t sf[2][32][3] = {};
  BitReader bits{buffers_[static_cast<std::size_t>(current_buffer_)].data(), bit_position_, body_bits_};
  const std::uint8_t* nbal = gTables.nbal[table_];
  for (int sb = 0; sb < sblimit_; ++sb) {
    if (sb < bound_) {
      for (int ch = 0; ch < nch; ++ch) alloc[ch][sb] = static_cast<std::uint8_t>(bits.Read(nbal[sb]));
    } else {
      alloc[0][sb] = static_cast<std::uint8_t>(bits.Read(nbal[sb]));
      alloc[1][sb] = alloc[0][sb];
    }
  }
  for (int sb = 0; sb < sblimit_; ++sb)
    for (int ch = 0; ch < nch; ++ch)
      if (alloc[ch][sb]) scfsi[ch][sb] = static_cast<std::uint8_t>(bits.Read(2));
  for (int sb = 0; sb < sblimit_; ++sb)
    for (int ch = 0; ch < nch; ++ch) {
      if (!alloc[ch][sb]) continue;
      std::uint8_t* s = sf[ch][sb];
      switch (scfsi[ch][sb]) {
        case 0:
          s[0] = static_cast<std::uint8_t>(bits.Read(6));
          s[1] = static_cast<std::uint8_t>(bits.Read(6));
          s[2] = static_cast<std::uint8_t>(bits.Read(6));
          break;
        case 1:
          s[0] = s[1] = static_cast<std::uint8_t>(bits.Read(6));
          s[2] = static_cast<std::uint8_t>(bits.Read(6));
          break;
        case 2:
          s[0] = s[1] = s[2] = static_cast<std::uint8_t>(bits.Read(6));
          break;
        default:
          s[0] = static_cast<std::uint8_t>(bits.Read(6));
          s[1] = s[2] = static_cast<std::uint8_t>(bits.Read(6));
          break;
      }
    }

  // Per channel and sub-band, the scale of each third of the frame.
  float scales[2][32][3];
  for (int ch = 0; ch < nch; ++ch)
    for (int sb = 0; sb < sblimit_; ++sb)
      for (int p = 0; p < 3; ++p) scales[ch][sb][p] = gTables.scale[sf[ch][sb][p] & 63];
  // The frame's sample readers in stream order: one per sub-band and
  // channel with samples; above the bound one serves both channels.
  struct SampleReader {
    int sb;
    unsigned width;                 // bits of a sample, or of a group of three
    const std::uint8_t* ungrouped;  // grouped classes: three digits for each code
    const float* fractions;         // tabled classes: the fraction of each value
    float inverse, middle;          // the other classes
    int first, last;                // the channels that receive the samples
  };
  SampleReader readers[64];
  int readerCount = 0;
  for (int sb = 0; sb < sblimit_; ++sb) {
    const bool shared = sb >= bound_;
    for (int ch = 0; ch < (shared ? 1 : nch); ++ch) {
      if (!alloc[ch][sb]) continue;
      const int c = gTables.cls[table_][sb][alloc[ch][sb]];
      if (c < 0) continue;
      readers[readerCount++] = SampleReader{sb,
                                            kClassBits[c],
                                            Grouped(c) ? gTables.ungrouped[UngroupedBase(c)] : nullptr,
                                            c < kTabledClasses ? gTables.fraction + FractionBase(c) : nullptr,
                                            gTables.inverse[c],
                                            static_cast<float>(kSteps[c] - 1),
                                            shared ? 0 : ch,
                                            shared ? nch - 1 : ch};
    }
  }

  const std::size_t at = out->size();
  out->resize(at + 1152u * channels * 2u);
  std::uint8_t* dst = out->data() + at;
  // A sub-band without samples in this frame stays 0 in every granule.
  float bands[2][3][32] = {};
  float pcm[64];  // 32 sums of each channel
  std::int16_t samples[64];
  for (int gr = 0; gr < 12; ++gr) {
    const int part = gr / 4;
    for (int r = 0; r < readerCount; ++r) {
      const SampleReader& reader = readers[r];
      std::uint32_t q[3];
      if (reader.ungrouped != nullptr) {
        const std::uint8_t* digits = reader.ungrouped + 3 * bits.Read(reader.width);
        q[0] = digits[0];
        q[1] = digits[1];
        q[2] = digits[2];
      } else {
        for (auto& x : q) x = bits.Read(reader.width);
      }
      float frac[3];
      if (reader.fractions != nullptr) {
        for (int k = 0; k < 3; ++k) frac[k] = reader.fractions[q[k]];
      } else {
        for (int k = 0; k < 3; ++k) frac[k] = (2.0f * static_cast<float>(q[k]) - reader.middle) * reader.inverse;
      }
      for (int to = reader.first; to <= reader.last; ++to) {
        const float scale = scales[to][reader.sb][part];
        for (int k = 0; k < 3; ++k) bands[to][k][reader.sb] = frac[k] * scale;
      }
    }
    for (int k = 0; k < 3; ++k) {
      ring_offset_ = (ring_offset_ + 15) & 15;
      for (int ch = 0; ch < nch; ++ch) Synthesis(ch, bands[ch][k], pcm + 32 * ch);
      TWMpegRoundSamples(pcm, samples, 32u * static_cast<std::size_t>(nch));
      if (nch == 1) {
        std::memcpy(dst, samples, 32 * sizeof samples[0]);
      } else {
        for (int j = 0; j < 32; j += 8) {  // left and right interleaved
          const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + j));
          const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + 32 + j));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * j), _mm_unpacklo_epi16(left, right));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * j + 16), _mm_unpackhi_epi16(left, right));
        }
      }
      dst += block_bytes_;
    }
  }
  bit_position_ = bits.position;
}

void TWMpegAudioDecoder::DecodeBlock(const std::uint8_t* input, std::uint32_t length, TWMpegDecodedBlock* out) {
  out->raw_data.clear();
  out->bytes = 0;
  const std::uint32_t header = length >= 4 ? (std::uint32_t{input[0]} << 24) | (std::uint32_t{input[1]} << 16) |
                                                 (std::uint32_t{input[2]} << 8) | input[3]
                                           : 0;
  out->format = TWMpegPcmFormat(header);
  // Sized from the frames themselves, so that no bit rate can overrun it.
  out->raw_data.reserve(static_cast<std::size_t>(length) * 12);
  std::uint32_t pos = 0;
  while (usable && pos < length) {
    std::uint32_t consumed = 0;
    if (!ReadFrame(input + pos, length - pos, &consumed)) {
      FreeBuffers();
      break;
    }
    if (first_frame_length == 0) first_frame_length = consumed;
    pos += consumed;
    DecodeFrame(&out->raw_data);
  }
  out->bytes = static_cast<std::uint32_t>(out->raw_data.size());
}

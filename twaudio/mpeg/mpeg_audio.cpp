// MPEG-1 / MPEG-2 (lower sampling frequencies) / MPEG-2.5 Layer II decoding:
// bit allocation, scale factors, dequantisation and the 32-band polyphase
// synthesis, in 32-bit floats.
#include "twaudio/mpeg/mpeg_audio.h"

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

struct Tables {
  float window[512];
  float matrix[32][32];  // [k][j] = cos(j (2k + 1) pi / 64): the 32 values the 64 of V are made from
  float scale[64];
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
  for (int j = 0; j < 32; ++j)
    for (int n = 0; n < 32; ++n) gTables.matrix[n][j] = static_cast<float>(std::cos(j * (2 * n + 1) * kPi / 64.0));
  for (int i = 0; i < 63; ++i) gTables.scale[i] = static_cast<float>(std::pow(2.0, (3 - i) / 3.0));
  gTables.scale[63] = 0.0f;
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

}  // namespace

void TWMpegBuildTables() { std::call_once(gTablesOnce, Build); }

std::int16_t TWMpegRoundSample(float sum) {
  if (!(sum < 32766.0f)) return sum >= 32766.0f ? 32766 : 0;  // NaN to silence
  if (sum <= -32767.0f) return -32767;
  return static_cast<std::int16_t>(std::lrintf(sum));  // the default mode rounds ties to even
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
  std::memcpy(buffers_[static_cast<std::size_t>(current_buffer_)].data(), in + 4, frame_length_);
  bit_position_ = protection_ ? 16 : 0;  // the CRC word is skipped, not verified
  body_bits_ = frame_length_ * 8;
  *consumed = 4 + frame_length_;
  return true;
}

std::uint32_t TWMpegAudioDecoder::Bits(unsigned n) {
  // Reads past the body of a damaged frame yield zero bits.
  const std::uint8_t* body = buffers_[static_cast<std::size_t>(current_buffer_)].data();
  std::uint32_t v = 0;
  for (unsigned i = 0; i < n; ++i, ++bit_position_) {
    std::uint32_t bit = 0;
    if (bit_position_ < body_bits_) bit = (body[bit_position_ >> 3] >> (7 - (bit_position_ & 7))) & 1u;
    v = (v << 1) | bit;
  }
  return v;
}

void TWMpegAudioDecoder::Synthesis(int ch, const float* bands, float* pcm) {
  float* ring = history_.data() + static_cast<std::size_t>(ch) * 16 * 64;
  float* v = ring + ring_offset_ * 64;
  // V[i] = sum cos((16 + i)(2k + 1) pi / 64) S[k] takes only 32 distinct
  // magnitudes X[j]: X[i + 16], 0, -X[48 - i], -X[i - 48] by quarter.
  // Loops run across the 32 outputs so that they vectorise; each output
  // still sums its terms in the same order.
  float x[32] = {};
  for (int n = 0; n < 32; ++n) {
    const float* row = gTables.matrix[n];
    const float b = bands[n];
    for (int j = 0; j < 32; ++j) x[j] += row[j] * b;
  }
  for (int i = 0; i < 16; ++i) v[i] = x[i + 16];
  v[16] = 0.0f;
  for (int i = 17; i <= 48; ++i) v[i] = -x[48 - i];
  for (int i = 49; i < 64; ++i) v[i] = -x[i - 48];
  const float* w = gTables.window;
  float sum[32] = {};
  for (int i = 0; i < 8; ++i) {
    const float* a = ring + ((ring_offset_ + 2 * i) & 15) * 64;
    const float* b = ring + ((ring_offset_ + 2 * i + 1) & 15) * 64 + 32;
    const float* wa = w + 64 * i;
    const float* wb = w + 64 * i + 32;
    for (int j = 0; j < 32; ++j) {
      sum[j] += a[j] * wa[j];
      sum[j] += b[j] * wb[j];
    }
  }
  for (int j = 0; j < 32; ++j) pcm[j] = sum[j];
}

void TWMpegAudioDecoder::DecodeFrame(std::vector<std::uint8_t>* out) {
  const int nch = static_cast<int>(channels);
  std::uint8_t alloc[2][32] = {};
  std::uint8_t scfsi[2][32] = {};
  std::uint8_t sf[2][32][3] = {};
  const std::uint8_t* nbal = gTables.nbal[table_];
  for (int sb = 0; sb < sblimit_; ++sb) {
    if (sb < bound_) {
      for (int ch = 0; ch < nch; ++ch) alloc[ch][sb] = static_cast<std::uint8_t>(Bits(nbal[sb]));
    } else {
      alloc[0][sb] = static_cast<std::uint8_t>(Bits(nbal[sb]));
      alloc[1][sb] = alloc[0][sb];
    }
  }
  for (int sb = 0; sb < sblimit_; ++sb)
    for (int ch = 0; ch < nch; ++ch)
      if (alloc[ch][sb]) scfsi[ch][sb] = static_cast<std::uint8_t>(Bits(2));
  for (int sb = 0; sb < sblimit_; ++sb)
    for (int ch = 0; ch < nch; ++ch) {
      if (!alloc[ch][sb]) continue;
      std::uint8_t* s = sf[ch][sb];
      switch (scfsi[ch][sb]) {
        case 0:
          s[0] = static_cast<std::uint8_t>(Bits(6));
          s[1] = static_cast<std::uint8_t>(Bits(6));
          s[2] = static_cast<std::uint8_t>(Bits(6));
          break;
        case 1:
          s[0] = s[1] = static_cast<std::uint8_t>(Bits(6));
          s[2] = static_cast<std::uint8_t>(Bits(6));
          break;
        case 2:
          s[0] = s[1] = s[2] = static_cast<std::uint8_t>(Bits(6));
          break;
        default:
          s[0] = static_cast<std::uint8_t>(Bits(6));
          s[1] = s[2] = static_cast<std::uint8_t>(Bits(6));
          break;
      }
    }

  const std::size_t at = out->size();
  out->resize(at + 1152u * channels * 2u);
  std::uint8_t* dst = out->data() + at;
  float bands[2][3][32];
  float pcm[32];
  for (int gr = 0; gr < 12; ++gr) {
    const int part = gr / 4;
    std::memset(bands, 0, sizeof bands);
    for (int sb = 0; sb < sblimit_; ++sb) {
      for (int ch = 0; ch < (sb < bound_ ? nch : 1); ++ch) {
        const int code = alloc[ch][sb];
        if (!code) continue;
        const int c = gTables.cls[table_][sb][code];
        if (c < 0) continue;
        const std::uint32_t n = kSteps[c];
        std::uint32_t q[3];
        if (Grouped(c)) {
          std::uint32_t g = Bits(kClassBits[c]);
          for (auto& x : q) {
            x = g % n;
            g /= n;
          }
        } else {
          for (auto& x : q) x = Bits(kClassBits[c]);
        }
        const float inv = 1.0f / static_cast<float>(n);
        for (int k = 0; k < 3; ++k) {
          const float frac = (2.0f * static_cast<float>(q[k]) - static_cast<float>(n - 1)) * inv;
          if (sb < bound_) {
            bands[ch][k][sb] = frac * gTables.scale[sf[ch][sb][part] & 63];
          } else {
            for (int c2 = 0; c2 < nch; ++c2) bands[c2][k][sb] = frac * gTables.scale[sf[c2][sb][part] & 63];
          }
        }
      }
    }
    for (int k = 0; k < 3; ++k) {
      ring_offset_ = (ring_offset_ + 15) & 15;
      for (int ch = 0; ch < nch; ++ch) {
        Synthesis(ch, bands[ch][k], pcm);
        for (int j = 0; j < 32; ++j) {
          const auto v = static_cast<std::uint16_t>(TWMpegRoundSample(pcm[j]));
          std::uint8_t* p = dst + (static_cast<std::size_t>(j) * channels + static_cast<std::size_t>(ch)) * 2;
          p[0] = static_cast<std::uint8_t>(v);
          p[1] = static_cast<std::uint8_t>(v >> 8);
        }
      }
      dst += block_bytes_;
    }
  }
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

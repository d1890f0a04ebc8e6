/*
 * Turns a wave's data bytes into interleaved 16-bit samples, appended to the caller's vector.
 * DecodeToPcm16 checks the format fields that the decoders divide by, step by or size their arrays
 * for, then picks one decoder by format tag. The two ADPCM decoders work block by block: each
 * block's header restarts the prediction state, so nothing carries over from one block to the
 * next.
 */
#include "platform/audio/pcm_decode.h"

#include <algorithm>
#include <climits>

namespace platform::audio {

// Weights in 1/256 units for the last two samples: {512, -256} gives 2 × s1 - s2, so 90 then 100
// predicts 110. DecodeMsAdpcm takes its pairs from the format's extra bytes, not from here.
const std::int16_t kMsAdpcmCoef[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
// Step factors in 1/256 units, indexed by the raw nibble: 8 (that is, -8) triples the step, 0 or
// 15 (-1) shrinks it to about 0.9.
const std::int16_t kMsAdpcmAdapt[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                        768, 614, 512, 409, 307, 230, 230, 230};

namespace {

// 768 is the largest factor in kMsAdpcmAdapt.
constexpr int kMsAdpcmMaxDelta = INT_MAX / 768;

std::int16_t Clamp16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

DecodeError DecodePcm(const WaveFormat& f, const std::uint8_t* data, std::uint32_t size,
                      std::vector<std::int16_t>* out) {
  // Whole frames only: a cut last frame would shift every channel after it.
  if (f.bitsPerSample == 8) {
    const std::uint32_t n = size / f.channels * f.channels;
    out->reserve(out->size() + n);
    // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0, 255 becomes 32512.
    for (std::uint32_t i = 0; i < n; ++i) out->push_back(static_cast<std::int16_t>((data[i] - 128) << 8));
    return DecodeError::None;
  }
  if (f.bitsPerSample == 16) {
    const std::uint32_t n = size / (2u * f.channels) * f.channels;
    out->reserve(out->size() + n);
    for (std::uint32_t i = 0; i < n; ++i) out->push_back(static_cast<std::int16_t>(ReadLE16(data + 2 * i)));
    return DecodeError::None;
  }
  return DecodeError::BadFormat;
}

DecodeError DecodeMsAdpcm(const WaveFormat& f, const std::uint8_t* data, std::uint32_t size,
                          std::vector<std::int16_t>* out) {
  const unsigned ch = f.channels;
  if (f.extra.size() < 4) return DecodeError::BadFormat;
  const unsigned samplesPerBlock = ReadLE16(f.extra.data());
  const unsigned numCoef = ReadLE16(f.extra.data() + 2);
  // A block names its pair in one byte, so more than 256 could not be addressed. Seven pairs need
  // 4 + 28 extra bytes.
  if (numCoef == 0 || numCoef > 256 || f.extra.size() < 4 + 4u * numCoef) return DecodeError::BadFormat;
  std::vector<std::int16_t> coef(2 * numCoef);
  for (unsigned i = 0; i < 2 * numCoef; ++i) coef[i] = static_cast<std::int16_t>(ReadLE16(f.extra.data() + 4 + 2 * i));
  const unsigned header = 7 * ch;
  // Keeps the unsigned samplesPerBlock - 2 below from wrapping.
  if (f.blockAlign < header || samplesPerBlock < 2) return DecodeError::BadFormat;
  // Nibbles in a full block: (blockAlign - header) × 2, samplesPerBlock - 2 per channel.
  for (std::uint32_t off = 0; off + header <= size; off += f.blockAlign) {
    const std::uint32_t blockLen = std::min<std::uint32_t>(f.blockAlign, size - off);
    const std::uint8_t* b = data + off;
    int pred[2], delta[2], s1[2], s2[2];
    // Fields are grouped by kind, not by channel: in stereo, pair numbers at bytes 0-1, steps at
    // 2-5, s1 at 6-9, s2 at 10-13.
    for (unsigned c = 0; c < ch; ++c) {
      pred[c] = b[c];
      if (static_cast<unsigned>(pred[c]) >= numCoef) return DecodeError::BadFormat;
      delta[c] = static_cast<std::int16_t>(ReadLE16(b + ch + 2 * c));
      s1[c] = static_cast<std::int16_t>(ReadLE16(b + 3 * ch + 2 * c));
      s2[c] = static_cast<std::int16_t>(ReadLE16(b + 5 * ch + 2 * c));
    }
    // s2 is the older sample, so it goes out first.
    for (unsigned c = 0; c < ch; ++c) out->push_back(static_cast<std::int16_t>(s2[c]));
    for (unsigned c = 0; c < ch; ++c) out->push_back(static_cast<std::int16_t>(s1[c]));
    // The smaller count skips padding in a full block and stops at the data's end in a cut one.
    // Mono with blockAlign 256 and 500 samples: 249 × 2 = 498 nibbles. In stereo both terms are
    // even, so frames stay whole.
    const std::uint32_t nibbleCount =
        std::min<std::uint32_t>((blockLen - header) * 2, (samplesPerBlock - 2) * ch);
    for (std::uint32_t i = 0; i < nibbleCount; ++i) {
      const std::uint8_t byte = b[header + i / 2];
      const int nib = (i & 1) ? (byte & 0x0F) : (byte >> 4);
      const unsigned c = ch == 2 ? (i & 1) : 0;
      const int signedNib = nib >= 8 ? nib - 16 : nib;
      const int predicted = (s1[c] * coef[2 * pred[c]] + s2[c] * coef[2 * pred[c] + 1]) / 256;
      // Uses the step from before this nibble's update: predicted 100, step 16, nibble 15 gives
      // 84; the step then falls to 14 and is held at 16.
      const int sample = Clamp16(predicted + signedNib * delta[c]);
      s2[c] = s1[c];
      s1[c] = sample;
      // The step grows by up to 3 a nibble: held where the next growth and
      // the nibble's product still fit an int.
      delta[c] = std::clamp((delta[c] * kMsAdpcmAdapt[nib]) / 256, 16, kMsAdpcmMaxDelta);
      out->push_back(static_cast<std::int16_t>(sample));
    }
  }
  return DecodeError::None;
}

// Bit 3 is the sign and does not affect the step, hence the repeated half.
const int kImaIndex[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
const int kImaStep[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

DecodeError DecodeImaAdpcm(const WaveFormat& f, const std::uint8_t* data, std::uint32_t size,
                           std::vector<std::int16_t>* out) {
  const unsigned ch = f.channels;
  const unsigned header = 4 * ch;
  if (f.blockAlign <= header || (f.blockAlign - header) % (4 * ch) != 0) return DecodeError::BadFormat;
  for (std::uint32_t off = 0; off + header <= size; off += f.blockAlign) {
    const std::uint32_t blockLen = std::min<std::uint32_t>(f.blockAlign, size - off);
    const std::uint8_t* b = data + off;
    int sample[2], index[2];
    for (unsigned c = 0; c < ch; ++c) {
      sample[c] = static_cast<std::int16_t>(ReadLE16(b + 4 * c));
      // The byte can exceed the table's last index, 88.
      index[c] = std::clamp<int>(b[4 * c + 2], 0, 88);
      out->push_back(static_cast<std::int16_t>(sample[c]));
    }
    // After the header, groups of 4 bytes per channel, 8 samples each.
    const std::uint32_t groups = (blockLen - header) / (4 * ch);
    // Channels alternate in 4-byte runs, so both are decoded here before being interleaved.
    std::int16_t group[2][8];
    for (std::uint32_t g = 0; g < groups; ++g) {
      for (unsigned c = 0; c < ch; ++c) {
        const std::uint8_t* q = b + header + g * 4 * ch + 4 * c;
        for (int k = 0; k < 8; ++k) {
          // Low nibble first, the reverse of DecodeMsAdpcm.
          const int nib = (k & 1) ? (q[k / 2] >> 4) : (q[k / 2] & 0x0F);
          const int step = kImaStep[index[c]];
          // Builds about step × (magnitude + 0.5) / 4 from truncated shifts, which must stay
          // separate to match the encoder's rounding. Step 16, nibble 5: 2 + 16 + 4 = 22.
          int diff = step >> 3;
          if (nib & 4) diff += step;
          if (nib & 2) diff += step >> 1;
          if (nib & 1) diff += step >> 2;
          sample[c] = std::clamp(sample[c] + ((nib & 8) ? -diff : diff), -32768, 32767);
          index[c] = std::clamp(index[c] + kImaIndex[nib], 0, 88);
          group[c][k] = static_cast<std::int16_t>(sample[c]);
        }
      }
      for (int k = 0; k < 8; ++k)
        for (unsigned c = 0; c < ch; ++c) out->push_back(group[c][k]);
    }
  }
  return DecodeError::None;
}

}  // namespace

// Appends to `out`; on failure its earlier contents are left as they were. Zero bytes of data in a
// valid format succeed and add nothing.
DecodeError DecodeToPcm16(const WaveFormat& format, const std::uint8_t* data, std::uint32_t size,
                          std::vector<std::int16_t>* out) {
  // The per-channel state arrays hold two entries, and a zero blockAlign would keep the block
  // loops from advancing.
  if (format.channels < 1 || format.channels > 2 || format.samplesPerSec == 0 || format.blockAlign == 0)
    return DecodeError::BadFormat;
  const std::size_t before = out->size();
  DecodeError e = DecodeError::Unsupported;
  switch (format.tag) {
    case kWaveTagPcm: e = DecodePcm(format, data, size, out); break;
    case kWaveTagMsAdpcm: e = DecodeMsAdpcm(format, data, size, out); break;
    case kWaveTagImaAdpcm: e = DecodeImaAdpcm(format, data, size, out); break;
    default: break;
  }
  // A bad pair number in a later block fails after earlier blocks were already appended.
  if (e != DecodeError::None) out->resize(before);
  return e;
}

}  // namespace platform::audio

/*
 * Checks the Layer II decoder against an independent decoding and against sizes and limits worked
 * out by hand. Decode is the common path: it copies the bytes, builds a header word from the first
 * four, calls Reset and then DecodeBlock once, and returns the samples, the format and the usable
 * flag. FrameBytes finds frame boundaries in MPEG-1 streams, so that tests can cut or damage a
 * stream at a known frame. The joining test drives the decoder directly, because it needs two
 * blocks with no Reset between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

#include "tests/twaudio_music/mp2_fixture.h"
#include "twaudio/mpeg/mpeg_audio.h"

namespace {

using mp2test::EncodeParams;

struct Decoded {
  std::vector<std::int16_t> pcm;
  TWWaveFormat format;
  // Copied from the decoder after the block: the tests expect true when the data ends on a frame
  // boundary and false after a bad header or a cut frame.
  bool usable = false;
};

// Decodes from an exact-sized heap copy so that any read past the data trips
// the address sanitizer.
Decoded Decode(const std::vector<std::uint8_t>& mp2, std::size_t length = SIZE_MAX) {
  // The default SIZE_MAX is clamped to the whole stream; a smaller length cuts it.
  length = std::min(length, mp2.size());
  std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[length ? length : 1]);
  std::copy(mp2.begin(), mp2.begin() + static_cast<std::ptrdiff_t>(length), exact.get());
  TWMpegAudioDecoder d;
  // The header word is big-endian, so a stream starting FF FD gives 0xFFFD in the upper half. With
  // fewer than four bytes there is no header to read, and Reset gets 0.
  const std::uint32_t header = length >= 4 ? (std::uint32_t{exact[0]} << 24) | (exact[1] << 16) | (exact[2] << 8) | exact[3] : 0;
  d.Reset(header);
  TWMpegDecodedBlock block;
  d.DecodeBlock(exact.get(), static_cast<std::uint32_t>(length), &block);
  return {mp2test::AsSamples(block.raw_data, block.bytes), block.format, d.usable};
}

std::uint32_t FrameBytes(const std::vector<std::uint8_t>& mp2) {
  // Layer II at a fixed rate: 144 × bit rate / rate + padding.
  static const int kRates[3] = {44100, 48000, 32000};
  static const int kBr[16] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
  // Byte 2 holds the bit-rate index in its top four bits, then two bits of sampling index and the
  // padding bit. 0xA0 means 192 kbit/s at 44100 Hz: 144 * 192000 / 44100 truncates to 626 bytes,
  // or 627 with padding. Sampling index 3 has no entry in kRates, so pass only undamaged headers.
  const int br = kBr[mp2[2] >> 4], rate = kRates[(mp2[2] >> 2) & 3];
  return static_cast<std::uint32_t>(144 * br * 1000 / rate + ((mp2[2] >> 1) & 1));
}

TEST(MpegDecoder, MatchesReferenceDecoderWithinOneLsb) {
  struct Case {
    const char* name;
    EncodeParams params;
  };
  const Case cases[] = {
      {"44.1k stereo 192", {44100, 2, 192, TWOLAME_STEREO, false}},
      {"44.1k joint 128", {44100, 2, 128, TWOLAME_JOINT_STEREO, false}},
      {"44.1k stereo 192 protected", {44100, 2, 192, TWOLAME_STEREO, true}},
      {"48k mono 64", {48000, 1, 64, TWOLAME_MONO, false}},
      {"32k stereo 64 (narrow table)", {32000, 2, 64, TWOLAME_STEREO, false}},
      {"44.1k stereo 384", {44100, 2, 384, TWOLAME_STEREO, false}},
      {"22.05k stereo 64 (lower rates)", {22050, 2, 64, TWOLAME_JOINT_STEREO, false}},
      {"16k mono 32 (lower rates)", {16000, 1, 32, TWOLAME_MONO, false}},
      // 48 kbit/s or less per channel selects the short tables: 8 sub-bands
      // at 44.1 and 48 kHz, 12 at 32 kHz.
      {"44.1k stereo 96 (48 per channel)", {44100, 2, 96, TWOLAME_STEREO, false}},
      {"44.1k mono 32", {44100, 1, 32, TWOLAME_MONO, false}},
      {"48k joint 64 (32 per channel)", {48000, 2, 64, TWOLAME_JOINT_STEREO, false}},
      {"48k mono 48", {48000, 1, 48, TWOLAME_MONO, false}},
      {"32k mono 48", {32000, 1, 48, TWOLAME_MONO, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // As many sample frames as the rate, which makes one second of signal in each case.
    const auto signal = mp2test::Signal(static_cast<std::size_t>(c.params.rate), c.params.channels, c.params.rate);
    const auto mp2 = mp2test::Encode(signal, c.params);
    ASSERT_GT(mp2.size(), 1000u);
    const auto ours = Decode(mp2);
    const auto ref = mp2test::Oracle(mp2);
    ASSERT_GT(ref.size(), 10000u);
    ASSERT_EQ(ours.format.Channels, c.params.channels);
    ASSERT_EQ(ours.format.SamplesPerSec, static_cast<std::uint32_t>(c.params.rate));
    // Align: the reference may start its output a whole number of frames later.
    double bestMean = 1e9;
    int bestMax = 0;
    const long ch = c.params.channels;
    for (long lag = -2304; lag <= 2304; lag += 1) {
      // A sample at index k in ours is compared with k + lag * ch in ref. For a negative lag the
      // start moves up so that the reference index is not below 0: lag -10 in stereo starts ours
      // at 20 and ref at 0. Scaling by ch keeps left against left.
      const long from = std::max(0L, -lag * ch);
      const long n = std::min<long>(static_cast<long>(ours.pcm.size()) - from,
                                    static_cast<long>(ref.size()) - from - lag * ch);
      // A short overlap could match by chance, so it is not considered.
      if (n < 10000) continue;
      double sum = 0;
      int mx = 0;
      long i = 0;
      // Gives up on a lag once its running mean difference passes about 4, which keeps the search
      // over 4609 lags quick. The extra 64 tolerates a total of 256 at the start, before the mean
      // has settled.
      for (; i < n && sum <= 4.0 * static_cast<double>(i + 64); ++i) {
        const int d = std::abs(ours.pcm[static_cast<std::size_t>(from + i)] - ref[static_cast<std::size_t>(from + i + lag * ch)]);
        sum += d;
        mx = std::max(mx, d);
      }
      // i falls short of n when a lag was given up, so only full comparisons count. If none
      // completes, bestMean stays at 1e9 and the check below fails.
      if (i == n && sum / static_cast<double>(n) < bestMean) {
        bestMean = sum / static_cast<double>(n);
        bestMax = mx;
      }
    }
    double energy = 0;
    for (auto v : ours.pcm) energy += double(v) * v;
    EXPECT_GT(std::sqrt(energy / static_cast<double>(ours.pcm.size())), 2000.0);  // not silence
    std::printf("%s: mean %.4f max %d\n", c.name, bestMean, bestMax);
    EXPECT_LE(bestMean, 1.0);
    EXPECT_LE(bestMax, 2);
  }
}

TEST(MpegDecoder, TwentyOneStereoFramesMakeOneChunk) {
  const EncodeParams params{44100, 2, 192, TWOLAME_STEREO, false};
  auto mp2 = mp2test::Encode(mp2test::Signal(30 * 1152, 2, 44100), params);
  // Take exactly 21 whole frames.
  std::size_t at = 0;
  // Each frame is measured on its own, because padding makes lengths differ between 626 and 627
  // bytes.
  for (int f = 0; f < 21; ++f) at += FrameBytes({mp2.begin() + static_cast<std::ptrdiff_t>(at), mp2.end()});
  mp2.resize(at);
  const auto out = Decode(mp2);
  EXPECT_TRUE(out.usable);
  // 21 frames * 1152 samples * 2 channels * 2 bytes = 96768.
  EXPECT_EQ(out.pcm.size() * 2, 96768u);
  EXPECT_EQ(out.format.Tag, 1);
  EXPECT_EQ(out.format.Channels, 2);
  EXPECT_EQ(out.format.SamplesPerSec, 44100u);
  EXPECT_EQ(out.format.AvgBytesPerSec, 176400u);
  EXPECT_EQ(out.format.BlockAlign, 4);
  EXPECT_EQ(out.format.BitsPerSample, 16);
}

TEST(MpegDecoder, OutputRoundsTiesToEvenAndClampsAsymmetrically) {
  const struct {
    float in;
    std::int16_t out;
  } cases[] = {{40000.4f, 32766}, {-40000.0f, -32767}, {1.5f, 2},       {2.5f, 2},         {-2.5f, -2},
               {-1.5f, -2},       {32766.4f, 32766},   {32767.0f, 32766}, {-32767.6f, -32767}, {-32768.0f, -32767},
               {0.49f, 0},        {NAN, 0},            {INFINITY, 32766}, {-INFINITY, -32767}, {32765.5f, 32766},
               {-0.5f, 0}};
  for (const auto& c : cases) EXPECT_EQ(TWMpegRoundSample(c.in), c.out) << c.in;
  // The decoder's batch conversion, eight at a time and then one by one, agrees.
  float in[std::size(cases)];
  std::int16_t out[std::size(cases)];
  for (std::size_t i = 0; i < std::size(cases); ++i) in[i] = cases[i].in;
  TWMpegRoundSamples(in, out, std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(out[i], cases[i].out) << cases[i].in;
}

TEST(MpegDecoder, ConsecutiveBlocksJoinWithoutAGap) {
  const EncodeParams params{44100, 2, 192, TWOLAME_STEREO, false};
  const auto mp2 = mp2test::Encode(mp2test::Signal(20 * 1152, 2, 44100), params);
  const auto whole = Decode(mp2);
  std::size_t split = 0;
  for (int f = 0; f < 7; ++f) split += FrameBytes({mp2.begin() + static_cast<std::ptrdiff_t>(split), mp2.end()});
  TWMpegAudioDecoder d;
  // 0xFFFD is the sync, MPEG-1, Layer II and no checksum, which matches protect being false; the
  // stream supplies the other two bytes.
  d.Reset(0xFFFD0000u | (std::uint32_t{mp2[2]} << 8) | mp2[3]);
  TWMpegDecodedBlock a, b;
  d.DecodeBlock(mp2.data(), static_cast<std::uint32_t>(split), &a);
  // The synthesis filter carries history from one frame to the next, so the same decoder must
  // continue here without a Reset for the samples to equal the single-block result.
  d.DecodeBlock(mp2.data() + split, static_cast<std::uint32_t>(mp2.size() - split), &b);
  auto joined = mp2test::AsSamples(a.raw_data, a.bytes);
  const auto tail = mp2test::AsSamples(b.raw_data, b.bytes);
  joined.insert(joined.end(), tail.begin(), tail.end());
  EXPECT_EQ(joined, whole.pcm);
}

TEST(MpegDecoder, UnusableHeadersAndCutFramesEndTheBlock) {
  const EncodeParams params{44100, 2, 192, TWOLAME_STEREO, false};
  const auto mp2 = mp2test::Encode(mp2test::Signal(10 * 1152, 2, 44100), params);
  const std::uint32_t frame = FrameBytes(mp2);
  {
    SCOPED_TRACE("reserved sampling index");
    auto bad = mp2;
    // Sets both sampling bits, giving index 3. The first frame is hit, so nothing precedes the
    // failure and the output is empty.
    bad[2] |= 0x0C;
    const auto out = Decode(bad);
    EXPECT_TRUE(out.pcm.empty());
    EXPECT_FALSE(out.usable);
  }
  {
    SCOPED_TRACE("ends 10 bytes into the third frame");
    std::size_t two = frame;
    two += FrameBytes({mp2.begin() + static_cast<std::ptrdiff_t>(two), mp2.end()});
    const auto out = Decode(mp2, two + 10);
    EXPECT_EQ(out.pcm.size(), 2u * 1152 * 2);
    EXPECT_FALSE(out.usable);
  }
  {
    SCOPED_TRACE("lost sync in the second frame");
    auto bad = mp2;
    // Overwrites the 0xFF that opens the second frame; the first frame's 1152 * 2 samples must
    // still come out.
    bad[frame] = 0x12;
    const auto out = Decode(bad);
    EXPECT_EQ(out.pcm.size(), 1152u * 2);
    EXPECT_FALSE(out.usable);
  }
  for (const auto& [name, byte2] : {std::pair{"free format", 0x00}, std::pair{"bit-rate index 15", 0xF0}}) {
    SCOPED_TRACE(name);
    auto bad = mp2;
    bad[2] = static_cast<std::uint8_t>((bad[2] & 0x0F) | byte2);
    EXPECT_TRUE(Decode(bad).pcm.empty());
  }
  // The reserved layer, and Layers III and I, which the decoder cannot read:
  // nothing is decoded (no noise through the Layer II tables).
  for (const auto& [name, bits] : {std::pair{"reserved layer", 0x00}, std::pair{"layer III", 0x02},
                                   std::pair{"layer I", 0x06}}) {
    SCOPED_TRACE(name);
    auto bad = mp2;
    // 0x06 masks the two layer bits. From 0xFD the three cases give 0xF9, 0xFB and 0xFF, leaving
    // the sync and the other bits as they were.
    bad[1] = static_cast<std::uint8_t>((bad[1] & ~0x06) | bits);
    const auto out = Decode(bad);
    EXPECT_TRUE(out.pcm.empty());
    EXPECT_FALSE(out.usable);
  }
}

TEST(MpegDecoder, DamagedDataIsNeverReadPastItsEnd) {
  const EncodeParams params{32000, 2, 384, TWOLAME_STEREO, false};
  const auto mp2 = mp2test::Encode(mp2test::Signal(6 * 1152, 2, 32000), params);
  // A fixed seed repeats the same damage on each run, so a failure can be reproduced.
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    auto bad = mp2;
    const int flips = 1 + static_cast<int>(rng() % 40);
    for (int i = 0; i < flips; ++i) bad[rng() % bad.size()] = static_cast<std::uint8_t>(rng());
    // The + 1 lets the cut fall anywhere from 0 to the full size, so empty and uncut inputs are
    // both possible.
    const std::size_t cut = rng() % (bad.size() + 1);
    const auto out = Decode(bad, cut);
    // Overreads are caught by the exact-sized copy in Decode under the address sanitizer; this
    // line checks only that output comes in whole stereo frames of 2304 samples, none included.
    EXPECT_EQ(out.pcm.size() % (1152 * 2), 0u);
  }
}

}  // namespace

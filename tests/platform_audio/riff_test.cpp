#include "platform/audio/riff.h"

#include <gtest/gtest.h>

#include "platform/audio/pcm_decode.h"
#include "tests/platform_audio/test_wave.h"

using namespace platform::audio;

TEST(RiffTest, ParsesPcmImage) {
  auto img = testwave::Pcm16({1, 2, 3, 4}, 22050);
  RiffWave w;
  ASSERT_EQ(ParseRiffWave(img.data(), img.size(), &w), RiffError::None);
  EXPECT_EQ(w.format.tag, 1);
  EXPECT_EQ(w.format.samplesPerSec, 22050u);
  EXPECT_EQ(w.dataSize, 8u);
  std::vector<std::int16_t> pcm;
  ASSERT_EQ(DecodeToPcm16(w.format, w.data, w.dataSize, &pcm), DecodeError::None);
  EXPECT_EQ(pcm, (std::vector<std::int16_t>{1, 2, 3, 4}));
}

TEST(RiffTest, RefusesBadImages) {
  const auto good = testwave::Pcm16({1, 2, 3, 4}, 22050);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> image;
    RiffError expected;
  };
  std::vector<Case> cases;
  auto wrongMagic = good;
  wrongMagic[0] = 'X';
  cases.push_back({"wrong magic", wrongMagic, RiffError::NotRiff});
  auto wrongForm = good;
  wrongForm[8] = 'X';
  cases.push_back({"wrong form", wrongForm, RiffError::NotWave});
  auto lyingData = good;
  lyingData[40] = 0xFF;  // data size far beyond the image
  cases.push_back({"lying data size", lyingData, RiffError::Truncated});
  auto lyingFmt = good;
  lyingFmt[16] = 0xF0;  // fmt chunk size beyond the image
  cases.push_back({"lying fmt size", lyingFmt, RiffError::Truncated});
  cases.push_back({"truncated mid-chunk", std::vector<std::uint8_t>(good.begin(), good.begin() + 30), RiffError::Truncated});
  cases.push_back({"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 12), RiffError::NoFormat});
  cases.push_back({"too short", std::vector<std::uint8_t>(good.begin(), good.begin() + 6), RiffError::NotRiff});
  auto noData = std::vector<std::uint8_t>(good.begin(), good.begin() + 36);
  cases.push_back({"no data chunk", noData, RiffError::NoData});
  for (const auto& c : cases) {
    RiffWave w;
    EXPECT_EQ(ParseRiffWave(c.image.data(), c.image.size(), &w), c.expected) << c.name;
  }
}

TEST(DecodeTest, RefusesUnplayableFormats) {
  WaveFormat f;
  f.tag = kWaveTagMsAdpcm;
  f.channels = 1;
  f.samplesPerSec = 22050;
  f.blockAlign = 256;
  std::vector<std::uint8_t> data(512, 0);
  std::vector<std::int16_t> out;
  EXPECT_EQ(DecodeToPcm16(f, data.data(), 512, &out), DecodeError::BadFormat) << "no coefficient table";
  f.tag = 0x77;
  EXPECT_EQ(DecodeToPcm16(f, data.data(), 512, &out), DecodeError::Unsupported);
  f.tag = 1;
  f.channels = 7;
  EXPECT_EQ(DecodeToPcm16(f, data.data(), 512, &out), DecodeError::BadFormat);
  EXPECT_TRUE(out.empty());
}

TEST(DecodeTest, ImaAdpcmFollowsARamp) {
  // One mono block: header (sample 0, index 0), then nibbles of +7 steps.
  WaveFormat f;
  f.tag = kWaveTagImaAdpcm;
  f.channels = 1;
  f.samplesPerSec = 22050;
  f.blockAlign = 4 + 4 * 4;
  f.bitsPerSample = 4;
  std::vector<std::uint8_t> block = {0, 0, 0, 0};
  for (int i = 0; i < 16; ++i) block.push_back(0x11);  // +1 per sample at the smallest step
  std::vector<std::int16_t> out;
  ASSERT_EQ(DecodeToPcm16(f, block.data(), static_cast<std::uint32_t>(block.size()), &out), DecodeError::None);
  ASSERT_EQ(out.size(), 1u + 32u);
  for (std::size_t i = 1; i < out.size(); ++i) EXPECT_GT(out[i], out[i - 1]) << i;
}

TEST(DecodeTest, MsAdpcmStereoBlockAlternatesChannelsHighNibbleFirst) {
  // One stereo block with predictor 0 (coefficients 256, 0): each sample is
  // the previous one plus nibble × delta. Left nibbles +1, right nibbles -1.
  WaveFormat f;
  f.tag = kWaveTagMsAdpcm;
  f.channels = 2;
  f.samplesPerSec = 22050;
  f.blockAlign = 14 + 4;
  f.bitsPerSample = 4;
  f.extra = {6, 0, 7, 0};  // samples per block 6, seven coefficient pairs
  for (const auto& c : kMsAdpcmCoef) {
    f.extra.push_back(static_cast<std::uint8_t>(c[0]));
    f.extra.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(c[0]) >> 8));
    f.extra.push_back(static_cast<std::uint8_t>(c[1]));
    f.extra.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(c[1]) >> 8));
  }
  f.extraSize = static_cast<std::uint16_t>(f.extra.size());
  const std::vector<std::uint8_t> block = {0,   0,            // predictors
                                           100, 0, 100, 0,    // deltas
                                           10,  0, 20,  0,    // sample 1 (L, R)
                                           5,   0, 15,  0,    // sample 2 (L, R)
                                           0x1F, 0x1F, 0x1F, 0x1F};
  std::vector<std::int16_t> out;
  ASSERT_EQ(DecodeToPcm16(f, block.data(), static_cast<std::uint32_t>(block.size()), &out), DecodeError::None);
  ASSERT_EQ(out.size(), 12u);
  EXPECT_EQ(out[0], 5);   // L sample 2 first
  EXPECT_EQ(out[1], 15);  // R sample 2
  EXPECT_EQ(out[2], 10);
  EXPECT_EQ(out[3], 20);
  for (std::size_t i = 4; i < out.size(); i += 2) {
    EXPECT_GT(out[i], out[i - 2]) << "left rises";
    EXPECT_LT(out[i + 1], out[i - 1]) << "right falls";
  }
  EXPECT_EQ(out[4], 10 + 100);
  EXPECT_EQ(out[5], 20 - 100);
}

TEST(DecodeTest, PcmDecodesWholeFramesOnly) {
  // A cut last frame would put the next channel's sample first.
  struct Case {
    std::uint16_t channels, bits;
    std::vector<std::uint8_t> data;
    std::size_t samples;
  };
  const Case cases[] = {
      {2, 8, {128, 129, 130, 131, 132, 133, 134}, 6},
      {2, 16, {1, 0, 2, 0, 3, 0}, 2},
      {1, 16, {1, 0, 2, 0, 3}, 2},
      {1, 8, {200}, 1},
  };
  for (const Case& c : cases) {
    WaveFormat f;
    f.tag = kWaveTagPcm;
    f.channels = c.channels;
    f.samplesPerSec = 22050;
    f.bitsPerSample = c.bits;
    f.blockAlign = static_cast<std::uint16_t>(c.channels * c.bits / 8);
    std::vector<std::int16_t> out;
    ASSERT_EQ(DecodeToPcm16(f, c.data.data(), static_cast<std::uint32_t>(c.data.size()), &out), DecodeError::None);
    EXPECT_EQ(out.size(), c.samples) << c.channels << " channels, " << c.bits << " bits";
  }
}

TEST(DecodeTest, MsAdpcmStepGrowthStaysInRange) {
  // A long mono block of the largest nibbles from the largest delta: each
  // nibble triples the step, which must stop growing before it overflows;
  // the samples pin at full scale.
  WaveFormat f;
  f.tag = kWaveTagMsAdpcm;
  f.channels = 1;
  f.samplesPerSec = 22050;
  f.bitsPerSample = 4;
  f.blockAlign = 7 + 64;
  f.extra = {static_cast<std::uint8_t>(2 + 128), 0, 1, 0, 0, 1, 0, 0};  // one pair: 256, 0
  f.extraSize = static_cast<std::uint16_t>(f.extra.size());
  std::vector<std::uint8_t> block = {0, 0xFF, 0x7F, 0, 0, 0, 0};  // predictor 0, delta 32767
  block.resize(f.blockAlign, 0x77);
  std::vector<std::int16_t> out;
  ASSERT_EQ(DecodeToPcm16(f, block.data(), static_cast<std::uint32_t>(block.size()), &out), DecodeError::None);
  ASSERT_EQ(out.size(), 130u);
  EXPECT_EQ(out.back(), 32767);
}

// A block header's predictor index chooses one of the format's coefficient
// pairs: an index equal to the number of pairs or above is refused, in
// either channel and in any block, and nothing of the wave is kept.
TEST(DecodeTest, MsAdpcmPredictorIndexMustNameACoefficientPair) {
  struct Case {
    const char* name;
    unsigned pairs;             // coefficient pairs the format carries
    std::uint8_t left, right;   // first block's predictors
    std::uint8_t secondLeft;    // second block's left predictor
    bool accepted;
  };
  const Case cases[] = {
      {"last of seven pairs", 7, 6, 6, 6, true},
      {"left index 7 of 7", 7, 7, 0, 0, false},
      {"right index 7 of 7", 7, 0, 7, 0, false},
      {"index 7 of 7 in the second block", 7, 0, 0, 7, false},
      {"index 255", 7, 255, 0, 0, false},
      {"last of three pairs", 3, 2, 2, 2, true},
      {"index 3 of 3", 3, 0, 3, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaveFormat f;
    f.tag = kWaveTagMsAdpcm;
    f.channels = 2;
    f.samplesPerSec = 22050;
    f.blockAlign = 14 + 2;
    f.bitsPerSample = 4;
    f.extra = {4, 0, static_cast<std::uint8_t>(c.pairs), 0};  // 4 samples per block
    for (unsigned i = 0; i < c.pairs; ++i)
      for (std::int16_t v : kMsAdpcmCoef[i]) {
        f.extra.push_back(static_cast<std::uint8_t>(v));
        f.extra.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
      }
    f.extraSize = static_cast<std::uint16_t>(f.extra.size());
    std::vector<std::uint8_t> data;
    for (std::uint8_t left : {c.left, c.secondLeft}) {
      const std::uint8_t right = data.empty() ? c.right : 0;
      const std::vector<std::uint8_t> block = {left, right, 16, 0, 16, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0x11, 0x11};
      data.insert(data.end(), block.begin(), block.end());
    }
    std::vector<std::int16_t> out = {99};
    const DecodeError e = DecodeToPcm16(f, data.data(), static_cast<std::uint32_t>(data.size()), &out);
    if (c.accepted) {
      EXPECT_EQ(e, DecodeError::None);
      EXPECT_EQ(out.size(), 1u + 2 * 2 * 4);
    } else {
      EXPECT_EQ(e, DecodeError::BadFormat);
      EXPECT_EQ(out, std::vector<std::int16_t>{99});
    }
  }
}

// The tempo detector on synthetic input: onset intervals folded into
// 81..162 beats a minute, a click track every 20 hops found at 129 beats a
// minute with its beats counted, silence leaving the gain at 100, a stopped
// analyser ignoring input, and a machine without a capture device reporting
// "no microphone".
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/help/tempodetector.h"

namespace {

uint32_t g_now = 50000;
uint32_t Clock() { return g_now; }

TEST(TempoDetector, OnsetIntervalsFoldIntoTheTempoRange) {
  EXPECT_EQ(TempoAnalyser::Candidate(20), 129) << "516.8 halved twice to 129.2";
  EXPECT_FLOAT_EQ(TempoAnalyser::FoldBpm(163.0f), 81.5f) << "the upper bound is exclusive";
  EXPECT_FLOAT_EQ(TempoAnalyser::FoldBpm(80.9f), 161.8f);
  EXPECT_FLOAT_EQ(TempoAnalyser::FoldBpm(81.0f), 81.0f);
  EXPECT_FLOAT_EQ(TempoAnalyser::FoldBpm(162.9f), 162.9f);
}

// A click track: a short burst every `hops` hops.
std::vector<int16_t> Clicks(int32_t hops, int32_t count) {
  std::vector<int16_t> s(static_cast<size_t>(hops * TempoAnalyser::kHop * count), 0);
  uint32_t seed = 12345;
  for (int32_t c = 0; c < count; ++c)
    for (int32_t i = 0; i < 64; ++i) {
      seed = seed * 1103515245u + 12345u;
      s[static_cast<size_t>(c * hops * TempoAnalyser::kHop + i)] =
          static_cast<int16_t>(static_cast<int32_t>((seed >> 16) & 0x7FFF) - 16384);
    }
  return s;
}

TEST(TempoDetector, AClickTrackEveryTwentyHopsIs129BeatsAMinute) {
  g_now = 50000;
  TempoAnalyser a(&Clock);
  a.Start();
  EXPECT_EQ(a.Tempo(), 120);
  const std::vector<int16_t> track = Clicks(20, 60);
  // Fed in capture-sized blocks.
  for (size_t at = 0; at < track.size(); at += 256)
    a.AddSamples(track.data() + at, static_cast<int32_t>(std::min<size_t>(256, track.size() - at)));
  EXPECT_EQ(a.LastCandidate(), 129);
  EXPECT_EQ(a.Tempo(), 129);
  EXPECT_GT(a.Strength(), 0.0f);
  EXPECT_GT(a.Histogram(129), 2.5f * a.Histogram(110));
  const int32_t beats = a.TakeBeatCount();
  EXPECT_GT(beats, 10) << "the clicks fall on the beat";
  EXPECT_LE(beats, 60);
  EXPECT_EQ(a.BeatCount(), 0) << "the reader clears the count";
}

TEST(TempoDetector, SilenceAndAStoppedAnalyser) {
  TempoAnalyser a(&Clock);
  a.Start();
  const std::vector<int16_t> silence(22050, 0);
  a.AddSamples(silence.data(), static_cast<int32_t>(silence.size()));
  EXPECT_FLOAT_EQ(a.SlowLevel(), 0.01f);
  EXPECT_FLOAT_EQ(a.Gain(), 100.0f);
  EXPECT_EQ(a.Tempo(), 120);
  EXPECT_EQ(a.BeatCount(), 0);
  EXPECT_EQ(g_now - a.StrongBeatTime(), 10000u) << "no strong beat yet";
  EXPECT_TRUE(a.Stop());
  EXPECT_FALSE(a.Stop());
  const std::vector<int16_t> track = Clicks(20, 20);
  a.AddSamples(track.data(), static_cast<int32_t>(track.size()));
  EXPECT_EQ(a.LastCandidate(), 0) << "input while stopped is ignored";
}

TEST(TempoDetector, NoCaptureDeviceMeansNoMicrophone) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempoDetector d;
  EXPECT_FALSE(d.Open());
  EXPECT_STREQ(d.Problem(), "no microphone");
  EXPECT_FALSE(d.IsOpen());
  d.Close();
  EXPECT_TRUE(d.Analyser().Running());
}

}  // namespace

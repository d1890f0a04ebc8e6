/*
 * Plays waves built in memory through a capturing mixer with four channels, renders an exact
 * number of frames and measures the stereo samples that come out. Finished waves are reported
 * through a callback that appends to a log; the render itself must not call it, so reports arrive
 * in Pump, Play or Flush. Positions in a capture are counted in frames, with the left sample of
 * frame i at 2 * i and the right one after it. The last test opens the default device instead, if
 * there is one.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/platform_audio/test_wave.h"

using namespace platform::audio;

namespace {

constexpr std::uint32_t kRate = 22050;

struct DoneLog {
  std::vector<std::pair<int, Wave*>> calls;
};
void RecordDone(int channel, Wave* wave, void* user) { static_cast<DoneLog*>(user)->calls.push_back({channel, wave}); }

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MixerConfig c;
    c.output = OutputKind::Capture;
    c.rate = kRate;
    c.channels = 4;
    mixer = Mixer::Open(c);
    ASSERT_TRUE(mixer);
  }
  Wave* Open(const std::vector<std::int16_t>& s, std::uint32_t rate = kRate) {
    auto img = testwave::Pcm16(s, rate);
    // img is gone when this returns, so the tests that play the wave later rely on the mixer no
    // longer needing it.
    Wave* w = mixer->OpenWaveMemory(img.data(), img.size());
    EXPECT_NE(w, nullptr);
    return w;
  }
  PlayParams Params() {
    PlayParams p;
    p.done = &RecordDone;
    p.user = &log;
    return p;
  }
  std::unique_ptr<Mixer> mixer;
  DoneLog log;
};

TEST_F(MixerTest, PanSendsToOneSide) {
  Wave* w = Open(testwave::Sine(4410, 440, kRate));
  for (float az : {270.0f, 90.0f}) {
    ASSERT_TRUE(mixer->EnableChannel(0, 0x100));
    ASSERT_TRUE(mixer->SetPolarPosition(0, {az, 1.0f, 0.0f}));
    // The wave has 4410 frames and 2205 are rendered, so the second round starts while the first
    // is still playing and replaces it.
    ASSERT_TRUE(mixer->Play(0, kPlayImmediate, w, 0, Params()));
    mixer->RenderCapture(2205);
    auto out = mixer->TakeCapture();
    const double l = testwave::Rms(out, 0), r = testwave::Rms(out, 1);
    if (az == 270.0f) {
      EXPECT_GT(l, 5000);
      EXPECT_LT(r, l * 0.01);
    } else {
      EXPECT_GT(r, 5000);
      EXPECT_LT(l, r * 0.01);
    }
  }
}

TEST_F(MixerTest, SourceToTheListenersRightIsLouderRightAndFades) {
  Wave* w = Open(testwave::Sine(22050, 440, kRate));
  ASSERT_TRUE(mixer->EnableChannel(1, 0x100 | 17));
  ASSERT_TRUE(mixer->SetDistanceMapping(1, {1.0f, 9999.0f, 0.3f}));
  mixer->SetListenerPosition({0, 0, 0});
  // Facing +z with +y up puts +x on the right, so the source at x = 5 should be louder there.
  mixer->SetListenerOrientation({0, 0, 1}, {0, 1, 0});
  ASSERT_TRUE(mixer->SetSourcePosition(1, {5, 0, 0}));
  ASSERT_TRUE(mixer->Play(1, kPlayImmediate, w, 0, Params()));
  mixer->RenderCapture(2205);
  auto near = mixer->TakeCapture();
  EXPECT_GT(testwave::Rms(near, 1), 4 * testwave::Rms(near, 0));
  // Farther away on the same side: quieter (after the glide has settled).
  ASSERT_TRUE(mixer->SetSourcePosition(1, {50, 0, 0}));
  // The first 2205 frames are given to the glide and left out of the measurement below, which
  // starts at frame 2205.
  mixer->RenderCapture(2205 + 4410);
  auto far = mixer->TakeCapture();
  EXPECT_LT(testwave::Rms(far, 1, 2205), testwave::Rms(near, 1) * 0.5);
  // Turning the listener round puts the source on the left.
  mixer->SetListenerOrientation({0, 0, -1}, {0, 1, 0});
  mixer->RenderCapture(4410);
  auto turned = mixer->TakeCapture();
  EXPECT_GT(testwave::Rms(turned, 0, 2205), 4 * testwave::Rms(turned, 1, 2205));
}

TEST_F(MixerTest, FadeStopReachesSilenceWithoutAClick) {
  // A constant (DC) wave shows any jump in gain directly as a jump in the output.
  Wave* w = Open(testwave::Constant(1000, 12000));
  ASSERT_TRUE(mixer->EnableChannel(0, 0x100));
  ASSERT_TRUE(mixer->SetPanRate(0, kAllChannels, 100));
  ASSERT_TRUE(mixer->Play(0, kPlayImmediate, w, -1, Params()));
  // Everything before frame 1000 is at a steady level, so the fade starts at frame 1000 of the
  // capture and the times below are counted from there.
  mixer->RenderCapture(1000);
  // The library's stop: short pan rate, volume 0, wait 20 ms, rate back, flush.
  mixer->SetPanRate(0, 0, 20);
  mixer->SetVolume(0, 0);
  mixer->Wait(20);
  mixer->SetPanRate(0, 0, 100);
  mixer->Flush(0);
  mixer->RenderCapture(441);
  auto out = mixer->TakeCapture();
  int maxStep = 0;
  std::size_t silentFrom = out.size() / 2;
  // Fading 12000 evenly over 20 ms, or 441 frames, moves about 27 per frame, well below the limit
  // of 100; dropping to zero at once would be a far larger step.
  for (std::size_t i = 1; i < out.size() / 2; ++i) maxStep = std::max(maxStep, std::abs(out[2 * i] - out[2 * (i - 1)]));
  for (std::size_t i = 1000; i < out.size() / 2; ++i)
    if (out[2 * i] == 0 && out[2 * i + 1] == 0) {
      silentFrom = i;
      break;
    }
  EXPECT_LT(maxStep, 100) << "a step this large is an audible click";
  const double ms = (silentFrom - 1000) * 1000.0 / kRate;
  EXPECT_GE(ms, 15.0);
  EXPECT_LE(ms, 40.0);
  for (std::size_t i = silentFrom; i < out.size() / 2; ++i) ASSERT_EQ(out[2 * i], 0) << i;
  // The report has already come although this test does not call Pump: Flush delivers it.
  ASSERT_EQ(log.calls.size(), 1u);
}

TEST_F(MixerTest, EveryWaveReportsDoneExactlyOnce) {
  Wave* a = Open(testwave::Constant(100, 1000));
  Wave* b = Open(testwave::Constant(100, 2000));
  Wave* c = Open(testwave::Constant(100, 3000));
  // Played out: reported by the pump only.
  ASSERT_TRUE(mixer->Play(0, kPlayImmediate, a, 0, Params()));
  mixer->RenderCapture(200);
  EXPECT_TRUE(log.calls.empty()) << "never from the render";
  EXPECT_TRUE(mixer->IsChannelDone(0));
  mixer->Pump();
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0].second, a);
  mixer->Pump();
  EXPECT_EQ(log.calls.size(), 1u);
  // Replaced: reported inside the play that replaces it.
  log.calls.clear();
  ASSERT_TRUE(mixer->Play(1, kPlayImmediate, a, -1, Params()));
  ASSERT_TRUE(mixer->Play(1, kPlayImmediate, b, -1, Params()));
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0], std::make_pair(1, a));
  // Queued then flushed: both reported inside the flush, in order.
  ASSERT_TRUE(mixer->Play(1, 0, c, 0, Params()));
  EXPECT_FALSE(mixer->IsChannelDone(1));
  ASSERT_TRUE(mixer->Flush(1));
  ASSERT_EQ(log.calls.size(), 3u);
  EXPECT_EQ(log.calls[1].second, b);
  EXPECT_EQ(log.calls[2].second, c);
  EXPECT_TRUE(mixer->IsChannelDone(1));
  mixer->Pump();
  EXPECT_EQ(log.calls.size(), 3u);
}

TEST_F(MixerTest, PendingReportOfAnEarlierWaveComesBeforeTheNextPlayReturns) {
  Wave* a = Open(testwave::Constant(50, 1000));
  ASSERT_TRUE(mixer->Play(2, kPlayImmediate, a, 0, Params()));
  mixer->RenderCapture(100);  // `a` ends; its report waits for the pump
  // The same wave is played again, so only the number of calls can tell an old report from a new
  // one.
  ASSERT_TRUE(mixer->Play(2, kPlayImmediate, a, -1, Params()));
  ASSERT_EQ(log.calls.size(), 1u);
  mixer->Pump();
  EXPECT_EQ(log.calls.size(), 1u) << "the new play must not get the old report";
  EXPECT_FALSE(mixer->IsChannelDone(2));
}

TEST_F(MixerTest, QueuedWavesLoopsAndReleasePlayInOrder) {
  Wave* a = Open(testwave::Constant(100, 1000));
  Wave* b = Open(testwave::Constant(100, 2000));
  ASSERT_TRUE(mixer->Play(0, kPlayImmediate, a, 1, Params()));  // one extra pass
  ASSERT_TRUE(mixer->Play(0, 0, b, 0, Params()));
  // With one extra pass, a fills frames 0 to 199 and b frames 200 to 299; silence follows. The
  // values read below are left samples inside those ranges.
  mixer->RenderCapture(400);
  auto out = mixer->TakeCapture();
  const int a0 = out[0], b0 = out[2 * 250];
  EXPECT_GT(a0, 0);
  EXPECT_EQ(out[2 * 199], a0);
  EXPECT_GT(b0, a0);
  EXPECT_EQ(out[2 * 299], b0);
  EXPECT_EQ(out[2 * 301], 0);
  mixer->Pump();
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[0].second, a);
  EXPECT_EQ(log.calls[1].second, b);

  // Endless loop, released: the pass in progress finishes, then it ends.
  log.calls.clear();
  ASSERT_TRUE(mixer->Play(0, kPlayImmediate, a, -1, Params()));
  // 1050 frames are ten passes and half of the eleventh. After the release 50 frames remain: 49
  // leave the channel one short of its end, and 2 more carry it past.
  mixer->RenderCapture(1050);
  EXPECT_FALSE(mixer->IsChannelDone(0));
  ASSERT_TRUE(mixer->Stop(0, kStopAfterLoop));
  mixer->RenderCapture(49);
  EXPECT_FALSE(mixer->IsChannelDone(0));
  mixer->RenderCapture(2);
  EXPECT_TRUE(mixer->IsChannelDone(0));
}

TEST_F(MixerTest, PlayPositionInFramesAndMilliseconds) {
  Wave* w = Open(testwave::Constant(22050, 1000), 11025);
  ASSERT_TRUE(mixer->SetFrequency(0, 11025));
  PlayParams p = Params();
  p.startFrame = 1000;
  // Without kPlayImmediate the wave is queued, which on an empty channel starts it directly.
  ASSERT_TRUE(mixer->Play(0, 0, w, 0, p));
  mixer->RenderCapture(2205);  // 0.1 s of output at half speed: 1102 source frames
  Wave* playing = nullptr;
  std::uint32_t frames = 0, ms = 0;
  ASSERT_TRUE(mixer->GetPlayPosition(0, &playing, &frames, kPositionFrames));
  ASSERT_TRUE(mixer->GetPlayPosition(0, nullptr, &ms, kPositionMs));
  EXPECT_EQ(playing, w);
  EXPECT_NEAR(frames, 1000 + 1102, 2);
  // 2102 frames at 11025 per second are 190 ms in whole milliseconds, start offset included.
  EXPECT_NEAR(ms, (1000 + 1102) * 1000 / 11025, 1);
  // Channel 3 exists but has nothing playing, so there is no position to give.
  EXPECT_FALSE(mixer->GetPlayPosition(3, &playing, &frames, kPositionMs));
  EXPECT_EQ(Mixer::Info(w).frames, 22050u);
}

TEST_F(MixerTest, BadArgumentsAreRefusedWithAnError) {
  std::vector<std::uint8_t> junk(64, 7);
  EXPECT_EQ(mixer->OpenWaveMemory(junk.data(), junk.size()), nullptr);
  EXPECT_EQ(mixer->LastError(), kMixerBadWave);
  // The fixture opened channels 0 to 3, so 9 is out of range.
  EXPECT_FALSE(mixer->SetVolume(9, 100));
  EXPECT_EQ(mixer->LastError(), kMixerBadChannel);
  EXPECT_FALSE(mixer->Play(0, kPlayImmediate, nullptr, 0, Params()));
  EXPECT_EQ(mixer->OpenWaveFile("/nonexistent/x.wav"), nullptr);
  EXPECT_EQ(mixer->LastError(), kMixerNoFile);
  EXPECT_STRNE(MixerErrorText(kMixerNoFile), MixerErrorText(kMixerOk));
}

TEST_F(MixerTest, FreedWaveThatStillPlaysStaysAlive) {
  Wave* w = Open(testwave::Constant(500, 1000));
  ASSERT_TRUE(mixer->Play(0, kPlayImmediate, w, 0, Params()));
  // Freed before a single frame is rendered: the wave's samples must last until the channel has
  // played them, and its end is still reported once.
  mixer->FreeWave(w);
  mixer->RenderCapture(600);  // ASan catches a use after free here
  mixer->Pump();
  EXPECT_EQ(log.calls.size(), 1u);
}

TEST(MixerDeviceTest, OpensTheSdlDeviceAndPumps) {
  // CI runs with SDL_AUDIODRIVER=dummy; a machine without any driver may refuse.
  int error = 0;
  auto m = Mixer::Open(MixerConfig{}, &error);
  if (!m) {
    // A refusal is accepted for this one reason; another error code fails the test.
    EXPECT_EQ(error, kMixerNoDevice);
    GTEST_SKIP() << "no audio driver";
  }
  m->Pump();
  m->Wait(5);
}

}  // namespace

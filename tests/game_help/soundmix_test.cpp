// A scripted scene through the sound manager, mixed by the audio layer into
// memory: a centred line at full volume, a quieter one on the left a tenth
// of a second later, and a positional one ten units ahead that the distance
// softens. The captured output is compared, frame by frame, with a mix the
// test makes itself from the samples' own sound, their start times and the
// gains the volume, pan and distance laws give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "game/help/gaudio.h"
#include "tests/game_help/sound_fixture.h"

namespace soundtest {
namespace {

class SoundMixTest : public SoundTest {};

struct Voice {
  std::uint32_t sample;   // of the effects bank
  std::uint32_t frames;   // its length
  std::uint32_t startMs;  // when the scene starts it
  std::uint32_t volume;   // 0..127
  std::uint32_t pan;      // 0 left, 90 centre, 180 right
  bool positional;
  float z;                // ahead of the listener, world units
};

TEST_F(SoundMixTest, AScriptedScenesMixHoldsEachSampleAtItsTimeAndGain) {
  platform::audio::Mixer* mixer = audio->System()->TWWaveGetQMixerDirectSoundObject();
  ASSERT_NE(mixer, nullptr);
  ASSERT_EQ(mixer->Config().rate, kRate) << "the independent mix assumes the samples' own rate";
  const Voice scene[] = {
      {kPlain, kRate / 2, 0, 127, 90, false, 0.0f},
      {kLong, kRate * 2, 100, 64, 0, false, 0.0f},
      {kShortLoop, kRate / 5, 300, 127, 90, true, 10.0f},
  };
  const std::uint32_t totalMs = 800;
  std::vector<std::int16_t> captured;
  std::uint32_t nowMs = 0;
  for (std::size_t k = 0; k < std::size(scene); ++k) {
    const Voice& v = scene[k];
    if (v.startMs > nowMs) {
      mixer->RenderCapture((v.startMs - nowMs) * kRate / 1000);
      const std::vector<std::int16_t> part = mixer->TakeCapture();
      captured.insert(captured.end(), part.begin(), part.end());
      nowMs = v.startMs;
    }
    TW_SamplePlayOptions o;
    o.Bank = audio->SampleBank(1);
    o.SampleNumber = v.sample;
    o.Owner = kOwnerHelpText - k;  // one owner each: no sample takes another's slot
    o.Volume = v.volume;
    o.Pan = v.pan;
    o.Is3D = v.positional ? 1 : 0;
    o.FollowObject = 0;
    o.ZPos = v.z;
    const std::uint32_t before = Plays();
    audio->PlaySample(&o);
    ASSERT_EQ(Plays() - before, 1u) << "voice " << k;
  }
  mixer->RenderCapture((totalMs - nowMs) * kRate / 1000);
  const std::vector<std::int16_t> rest = mixer->TakeCapture();
  captured.insert(captured.end(), rest.begin(), rest.end());
  const std::size_t frames = static_cast<std::size_t>(totalMs) * kRate / 1000;
  ASSERT_EQ(captured.size(), frames * 2);

  // The independent mix: each voice's own sound from its start frame, at the
  // gain volume x master / 127 x 258 / 32767, divided by 1 + scale x (d -
  // min) / min beyond its minimum distance, spread by the constant-power pan
  // law, then the output's master gains.
  const std::uint32_t master = audio->System()->TWSampleGetMasterVolume();
  const std::uint32_t word = mixer->GetMasterVolume();
  const float masterGain[2] = {static_cast<float>(word & 0xFFFF) / 65535.0f, static_cast<float>(word >> 16) / 65535.0f};
  std::vector<float> expected(frames * 2, 0.0f);
  for (const Voice& v : scene) {
    float gain = static_cast<float>(v.volume * master / 127 * 258) / 32767.0f;
    float side = v.pan >= 90 ? static_cast<float>(v.pan - 90) / 90.0f : -1.0f;  // pan 0 lies hard left
    if (v.positional) {
      gain /= 1.0f + 0.3f * (v.z - 1.0f) / 1.0f;
      side = 0.0f;  // straight ahead
    }
    const float theta = (side + 1.0f) * 3.14159265f / 4.0f;
    const float g[2] = {gain * std::cos(theta), gain * std::sin(theta)};
    const std::vector<std::int16_t> sound = Tone(v.frames, 440);
    const std::size_t start = static_cast<std::size_t>(v.startMs) * kRate / 1000;
    for (std::size_t i = 0; i < v.frames && start + i < frames; ++i)
      for (int c = 0; c < 2; ++c) expected[2 * (start + i) + c] += static_cast<float>(sound[i]) * g[c];
  }
  int worst = 0;
  std::size_t worstAt = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const long want = std::lrint(expected[i] * masterGain[i % 2]);
    const int diff = std::abs(static_cast<int>(captured[i] - want));
    if (diff > worst) {
      worst = diff;
      worstAt = i;
    }
  }
  EXPECT_LE(worst, 1) << "frame " << worstAt / 2 << (worstAt % 2 == 0 ? " left" : " right");

  // The scene's landmarks: the left-hand line alone is silent on the right
  // once the centred line (to 500 ms) and the positional one (to 500 ms)
  // have ended.
  const std::size_t alone = static_cast<std::size_t>(600) * kRate / 1000;
  EXPECT_EQ(captured[2 * alone + 1], 0) << "the left-hand line reaches no right speaker";
  EXPECT_NE(captured[2 * alone], 0);
  EXPECT_NE(captured[0], 0) << "the first line starts at once";
}

}  // namespace
}  // namespace soundtest

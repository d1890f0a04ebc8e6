/*
 * Plays records of one preloaded bank and checks both the captured sound and the slot that
 * TWSamplePlay returns. A slot is found again by its bank, owner and sample number, which is why
 * tests use different owners to keep plays apart. Rendering moves the mixer's time forward, and
 * the slot fields are read after it. Sample ends reach the slots when the mixer is pumped, so a
 * test that drives the mixer directly must pump before checking them.
 */
#include "tests/twaudio/audio_fixture.h"

using namespace audiotest;

namespace {

class SampleTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    sys->Create();
    ASSERT_EQ(sys->Created, 1u);
    bank = sys->TWBankRegister(WriteBank("std.sad", StandardBank()).c_str(), 1);
    ASSERT_NE(bank, nullptr);
  }
  // GoogleTest calls this even when an assertion in SetUp has failed, so bank may still be null.
  // The bank is released before the base fixture is torn down, the reverse of the setup order.
  void TearDown() override {
    if (bank) sys->TWBankRelease(bank);
    AudioTest::TearDown();
  }
  TW_AudioBank* bank = nullptr;
};

TEST_F(SampleTest, PanZeroIsLeftAndPan180IsRight) {
  for (std::uint32_t pan : {0u, 180u, 90u}) {
    TW_SamplePlayOptions o = Options(bank, kSine);
    o.Pan = pan;
    o.Mask = 0x2;
    ASSERT_NE(sys->TWSamplePlay(o), nullptr);
    const auto out = Render(100);
    const double l = Rms(out, 0), r = Rms(out, 1);
    if (pan == 0) {
      EXPECT_GT(l, 4000);
      // The far side must be below one per cent: with 5000 on the left, under 50 on the right.
      EXPECT_LT(r, l * 0.01);
    } else if (pan == 180) {
      EXPECT_GT(r, 4000);
      EXPECT_LT(l, r * 0.01);
    } else {
      EXPECT_NEAR(l / r, 1.0, 0.01);
    }
    sys->TWSampleStopAll();
  }
}

TEST_F(SampleTest, ThreeDSampleToTheListenersRightIsLouderRight) {
  // The listener stands away from the origin, so the test also shows that panning uses the offset
  // from the listener, here (10, 0, 0), and not the world position.
  const TWAudioPoint eye{100, 0, 100}, ahead{100, 0, 200}, up{0, 1, 0};
  sys->TWListenerUpdate(&eye, &ahead, &up);
  TW_SamplePlayOptions o = Options(bank, kSine);
  o.Is3D = 1;
  o.XPos = 110;  // ten units to the right of a listener looking along +z
  o.YPos = 0;
  o.ZPos = 100;
  ASSERT_NE(sys->TWSamplePlay(o), nullptr);
  const auto out = Render(100);
  EXPECT_GT(Rms(out, 1), 4 * Rms(out, 0));
  EXPECT_GT(Rms(out, 1), 500);
  sys->TWSampleStopAll();
  // Polar: straight ahead is centred.
  o.Polar = 1;
  o.XPos = 0;
  // Read as world coordinates, (0, 10, 0) would lie behind and to the left of this listener.
  // Centred sound therefore shows that the polar form was used.
  o.YPos = 10;
  o.ZPos = 0;
  ASSERT_NE(sys->TWSamplePlay(o), nullptr);
  const auto ahead2 = Render(100);
  EXPECT_NEAR(Rms(ahead2, 0) / Rms(ahead2, 1), 1.0, 0.02);
}

TEST_F(SampleTest, StopFadesToSilenceWithinTwentyToFortyMsWithoutAClick) {
  TW_SamplePlayOptions o = Options(bank, kDc);
  // Looping keeps the sample from ending by itself, so the silence found below can only come from
  // the stop.
  o.Loops = -1;
  TW_SampleInfo* slot = sys->TWSamplePlay(o);
  ASSERT_NE(slot, nullptr);
  Render(50);
  // Drops what was captured so far, so that frame 0 of the next capture is the moment of the stop.
  Mixer()->TakeCapture();
  EXPECT_EQ(sys->TWSampleStop(bank, 1, kDc), slot);
  // A tenth of a second goes well past the 40 ms limit, leaving room to see that silence lasts.
  Mixer()->RenderCapture(kRate / 10);
  Mixer()->Pump();
  const auto out = Mixer()->TakeCapture();
  int maxStep = 0;
  // The frame count serves as "not found". If silence never came, the time computed below would be
  // over 100 ms and fail the upper limit.
  std::size_t silentAt = out.size() / 2;
  for (std::size_t i = 1; i < out.size() / 2; ++i) {
    // Left and right samples alternate, so frame i is at 2i and 2i + 1, and each is compared with
    // the same side one frame earlier.
    maxStep = std::max({maxStep, std::abs(out[2 * i] - out[2 * i - 2]), std::abs(out[2 * i + 1] - out[2 * i - 1])});
    if (silentAt == out.size() / 2 && out[2 * i] == 0 && out[2 * i + 1] == 0) silentAt = i;
  }
  EXPECT_LT(maxStep, 100) << "the stop must glide, not click";
  const double ms = silentAt * 1000.0 / kRate;
  EXPECT_GE(ms, 19.0);
  EXPECT_LE(ms, 40.0);
  for (std::size_t i = 2 * silentAt; i < out.size(); ++i) ASSERT_EQ(out[i], 0);
  EXPECT_EQ(slot->Playing, 0u);
  EXPECT_EQ(sys->TWSampleGetInfo(bank, 1, kDc), slot) << "the triple stays after the end";
}

TEST_F(SampleTest, StoppingManySamplesWaitsOnceForAllTheirFades) {
  for (std::uint32_t n : {kSine, kDc, kTyped2, kPriority}) {
    TW_SamplePlayOptions o = Options(bank, n, 5);
    o.Loops = -1;
    ASSERT_NE(sys->TWSamplePlay(o), nullptr);
  }
  ASSERT_NE(sys->TWSamplePlay(Options(bank, kSine, 6)), nullptr);
  Mixer()->TakeCapture();
  // Sample number 0 stops every sample of the owner. No single slot fits as the answer, so the
  // result is null.
  EXPECT_EQ(sys->TWSampleStop(bank, 5, 0), nullptr);
  // The capture output advances only while the library waits.
  EXPECT_EQ(Mixer()->TakeCapture().size(), 2u * kRate * 20 / 1000);
  EXPECT_EQ(sys->TWSampleGetNumberPlaying(), 1u) << "only owner 5 stopped";
  EXPECT_EQ(sys->TWSampleIsPlaying(bank, 6, kSine), 1u);
}

TEST_F(SampleTest, PlaysANamedWaveFileWithTheBankAsKey) {
  WriteBytes("loose.wav", soundbank::PcmWave(soundbank::Sine(kRate, 440, kRate), kRate));
  // With sample number 0 the file name decides what is played, and the bank only helps to identify
  // the slot.
  TW_SamplePlayOptions o = Options(bank, 0, 77);
  std::snprintf(o.WaveName, sizeof o.WaveName, "%s", Path("loose.wav").c_str());
  TW_SampleInfo* s = sys->TWSamplePlay(o);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Priority, 0u);
  EXPECT_GT(Rms(Render(50), 0), 4000);
  std::snprintf(o.WaveName, sizeof o.WaveName, "%s", Path("missing.wav").c_str());
  // A different owner keeps this play apart from the slot that owner 77 still has.
  o.Owner = 78;
  TWSyslog.ClearError();
  EXPECT_EQ(sys->TWSamplePlay(o), nullptr);
  EXPECT_EQ(LastError(), 43u);
}

TEST_F(SampleTest, OutOfRangePositionIsCorrectedToZero) {
  TW_SamplePlayOptions o = Options(bank, kSine);
  o.Is3D = 1;
  o.XPos = 6000;
  o.YPos = -7000;
  o.ZPos = 12;
  TW_SampleInfo* s = sys->TWSamplePlay(o);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->X, 0.0f);
  EXPECT_EQ(s->Y, 0.0f);
  // Each coordinate is corrected separately: X and Y fall back to 0 while the valid Z is kept.
  EXPECT_EQ(s->Z, 12.0f);
}

TEST_F(SampleTest, TypeTwoDoesNotRestartAndTypeThreeReusesItsSlot) {
  TW_SamplePlayOptions two = Options(bank, kTyped2, 7);
  TW_SampleInfo* first = sys->TWSamplePlay(two);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Type, 2u) << "the bank's default type";
  Render(200);
  // The position is in milliseconds, so about 200 is expected after 200 ms of output.
  const std::int32_t at = sys->TWSampleGetPlayPosition(first);
  EXPECT_GE(at, 190);
  EXPECT_EQ(sys->TWSamplePlay(two), first);
  EXPECT_GE(sys->TWSampleGetPlayPosition(first), at) << "not restarted";

  TW_SamplePlayOptions three = Options(bank, kSine, 8);
  TW_SampleInfo* a = sys->TWSamplePlay(three);
  ASSERT_NE(a, nullptr);
  platform::audio::Wave* wave = a->MixerWave;
  Render(100);
  EXPECT_GE(sys->TWSampleGetPlayPosition(a), 90);
  EXPECT_EQ(sys->TWSamplePlay(three), a);
  EXPECT_EQ(a->MixerWave, wave) << "the wave stays open";
  EXPECT_LT(sys->TWSampleGetPlayPosition(a), 10) << "restarted";
  EXPECT_EQ(a->Playing, 1u);
  // Pumping delivers any end notice left over from the play that was replaced, which must not be
  // taken for the end of the new one.
  Mixer()->Pump();
  EXPECT_EQ(a->Playing, 1u) << "the replaced wave's end does not end the new play";
}

TEST_F(SampleTest, PriorityTakesTheFirstPriorityZeroSlotWhenAllPlay) {
  std::vector<TW_SampleInfo*> slots;
  for (std::uint32_t i = 0; i < sys->MaxSamp; ++i) {
    TW_SamplePlayOptions o = Options(bank, kSine, 100 + i);
    // Endless loops and a separate owner for each play keep all slots busy, so the next play can
    // only succeed by taking one over.
    o.Loops = -1;
    slots.push_back(sys->TWSamplePlay(o));
    ASSERT_NE(slots.back(), nullptr);
  }
  EXPECT_EQ(sys->TWSampleGetNumberPlaying(), sys->MaxSamp);
  EXPECT_EQ(sys->TWSamplePlay(Options(bank, kDc, 999)), nullptr) << "priority 0 takes nothing";
  TW_SampleInfo* taken = sys->TWSamplePlay(Options(bank, kPriority, 500));
  EXPECT_EQ(taken, slots[0]);
  EXPECT_EQ(taken->Priority, 5u);
  EXPECT_EQ(sys->TWSampleIsPlaying(bank, 100, kSine), 0u);
  // Now slot 0 has priority 5, the rest 0: the next takes slot 1.
  EXPECT_EQ(sys->TWSamplePlay(Options(bank, kPriority, 501)), slots[1]);
  EXPECT_EQ(sys->TWSampleGetNumberPlaying(), sys->MaxSamp);
  sys->TWSampleStopAll();
  Mixer()->Pump();
  EXPECT_EQ(sys->TWSampleGetNumberPlaying(), 0u);
}

TEST_F(SampleTest, BankDefaultsCannotBeChangedAndControlsApply) {
  soundbank::Bank b = StandardBank();
  b.records[kSine - 1].defaultsMask = soundbank::kDefVolume;
  b.records[kSine - 1].volume = 40;
  b.records[kSine - 1].userParam = 321;
  // A variation of 10 allows a pitch from 90 to 110 around the normal 100.
  b.records[kSine - 1].pitchVariation = 10;
  TW_AudioBank* own = sys->TWBankRegister(WriteBank("d.sad", b).c_str(), 1);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(sys->TWSampleGetUserParam(own, kSine), 321);
  EXPECT_EQ(sys->TWSampleGetUserParam(own, 0), -1);
  EXPECT_EQ(sys->TWSampleGetMaxDistance(own, 0), -1.0f);
  TW_SampleInfo* s = sys->TWSamplePlay(Options(own, kSine));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Volume, 40u);
  EXPECT_GE(s->Pitch, 90u);
  EXPECT_LE(s->Pitch, 110u);
  sys->TWSampleSetVolume(own, 1, kSine, 100);
  EXPECT_EQ(s->Volume, 40u) << "a bank default stays";
  TWSyslog.ClearError();
  // The sample was not started as a 3-D one, so it cannot be given a position.
  EXPECT_EQ(sys->TWSampleSet3DPosition(s, 1, 2, 3, 0), nullptr);
  EXPECT_EQ(LastError(), 58u);
  EXPECT_EQ(sys->TWSampleSetPan(s, 0), s);
  EXPECT_EQ(s->Pan, 0u);
  // Pan runs from 0 to 180, so 200 is refused.
  EXPECT_EQ(sys->TWSampleSetPan(s, 200), nullptr);
  EXPECT_EQ(sys->TWSampleIsPlaying(static_cast<TW_SampleInfo*>(nullptr)), 0u);
  EXPECT_EQ(LastError(), 56u);
  const float done = sys->TWSampleGetPercentageDone(own, 1, kSine);
  EXPECT_GE(done, 0.0f);
  EXPECT_LT(done, 0.1f);
  Render(250);
  // At 90 to 110 per cent speed, 250 ms covers 0.45 to 0.55 of the half second, which the
  // tolerance takes in.
  EXPECT_NEAR(sys->TWSampleGetPercentageDone(own, 1, kSine), 0.5f, 0.08f);
  sys->TWBankRelease(own);
  EXPECT_EQ(sys->TWSampleGetNumberPlaying(), 0u) << "releasing a bank stops its samples";
  // Slots belong to the system and not to the bank, so s can still be read after the release.
  EXPECT_EQ(s->Bank, nullptr);
}

TEST_F(SampleTest, WaveOutputOffRefusesSamplesAndReleaseLoopEndsAPass) {
  sys->TWWaveSwitch(0);
  TWSyslog.ClearError();
  EXPECT_EQ(sys->TWSamplePlay(Options(bank, kSine)), nullptr);
  EXPECT_EQ(LastError(), 55u);
  sys->TWWaveSwitch(1);
  TW_SamplePlayOptions o = Options(bank, kSine);
  o.Loops = -1;
  TW_SampleInfo* s = sys->TWSamplePlay(o);
  ASSERT_NE(s, nullptr);
  // 600 ms is longer than the half-second sample, so without the loop it would have ended by now.
  Render(600);
  EXPECT_EQ(s->Playing, 1u) << "still looping";
  EXPECT_EQ(sys->TWSampleReleaseLoop(bank, 1, kSine), s);
  // The loop was released 100 ms into the second pass. The remaining 400 ms are still played, and
  // this render covers them.
  Render(600);
  EXPECT_EQ(s->Playing, 0u);
  sys->SfxDisabled = 1;
  EXPECT_EQ(sys->TWSamplePlay(Options(bank, kSine)), nullptr);
  EXPECT_EQ(LastError(), 48u);
}

TEST_F(SampleTest, ObjectsThatDieOrLeaveAreStopped) {
  // The callback is a lambda without captures, passed as a plain function, so it can reach these
  // values only because they are static.
  static float objectX = 5;
  static int objectAlive = 1;
  sys->TWSampleRegister3DObjectFunction(
      [](TW_SampleInfo*, float* x, float* y, float* z, float* distance, int* alive) -> unsigned {
        *x = objectX;
        *y = 0;
        *z = 0;
        *distance = objectX;
        *alive = objectAlive;
        return 0;
      },
      800.0f);
  TW_SamplePlayOptions o = Options(bank, kSine, 42);
  o.Is3D = 1;
  o.Loops = -1;
  o.MaxDistance = 100;
  o.Mask = 0x100;
  TW_SampleInfo* s = sys->TWSamplePlay(o);
  ASSERT_NE(s, nullptr);
  objectX = 20;
  sys->TWSampleUpdate3DChannels();
  EXPECT_EQ(s->X, 20.0f);
  objectX = 150;
  sys->TWSampleUpdate3DChannels();
  EXPECT_EQ(s->Playing, 0u) << "beyond its maximum distance";
  // The object has to be back in range before the new play, so that the next stop can only be due
  // to objectAlive.
  objectX = 5;
  s = sys->TWSamplePlay(o);
  ASSERT_NE(s, nullptr);
  objectAlive = 0;
  sys->TWSampleUpdate3DChannels();
  EXPECT_EQ(s->Playing, 0u);
  EXPECT_EQ(s->Owner, 0u);
}

}  // namespace

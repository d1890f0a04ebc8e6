/*
 * Drives the atmosphere sounds one TWAtmosProcess call at a time and reads the result from the
 * sample slots. A bank is registered, given a volume and perhaps a group, and then each processing
 * call moves its looping beds one fade step and may fire a one-shot. Because the steps are counted
 * in calls and not in time, the tests can expect exact volumes after a given number of calls.
 */
#include "tests/twaudio/audio_fixture.h"

using namespace audiotest;

namespace {

// Atmosphere samples are looked up under this owner, the largest uintptr_t; the ordinary samples
// played here use small owners such as 3 and 4, so the two do not mix.
constexpr std::uintptr_t kAtmosOwner = static_cast<std::uintptr_t>(-1);

class AtmosTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    sys->Create();
    ASSERT_EQ(sys->Created, 1u);
  }
  // The counter gives every bank its own file, a0.sad, a1.sad and so on, so that a test can
  // register two.
  TW_AudioBank* Register(const soundbank::Bank& b) {
    TW_AudioBank* bank = sys->TWBankRegister(WriteBank("a" + std::to_string(count++) + ".sad", b).c_str(), 1);
    EXPECT_NE(bank, nullptr);
    return bank;
  }
  // A slot can still be found after its sample has stopped, so Playing is checked as well as the
  // pointer.
  TW_SampleInfo* OneShotSlot(TW_AudioBank* bank) {
    TW_SampleInfo* s = sys->TWSampleGetInfo(bank, kAtmosOwner, kOneShot);
    return s && s->Playing ? s : nullptr;
  }
  int count = 0;
};

TEST_F(AtmosTest, SilentUntilTheBankHasAVolume) {
  TW_AudioBank* bank = Register(StandardBank());
  EXPECT_EQ(sys->TWAtmosGetBankVolume(bank), 0);
  // 40 calls go well past the 20 after which the next test's one-shot fires, so the silence comes
  // from the volume and not from the wait.
  for (int i = 0; i < 40; ++i) sys->TWAtmosProcess(1);
  EXPECT_EQ(sys->TWSampleGetNumberPlaying(), 0u);
  const auto out = Render(100);
  EXPECT_EQ(Rms(out, 0) + Rms(out, 1), 0.0);
  sys->TWBankRelease(bank);
}

TEST_F(AtmosTest, BedFadesInByFiveAndOneShotFiresTwentyTicksAfterRegistration) {
  TW_AudioBank* bank = Register(StandardBank());
  sys->TWAtmosSetBankVolume(bank, 127);
  EXPECT_EQ(sys->TWAtmosGetBankVolume(bank), 127);
  int firedAt = 0;
  for (int call = 1; call <= 30; ++call) {
    sys->TWAtmosProcess(1);
    TW_SampleInfo* bed = sys->TWSampleGetInfo(bank, kAtmosOwner, kBed);
    ASSERT_NE(bed, nullptr);
    ASSERT_EQ(bed->Playing, 1u);
    EXPECT_EQ(bed->AtmosEntry, kAtmosLoop);
    // The fade reaches 125 on call 25 and would reach 130 on call 26, where it is held at the
    // bank's 127.
    EXPECT_EQ(bed->Volume, static_cast<std::uint32_t>(std::min(5 * call, 127))) << "call " << call;
    if (!firedAt && OneShotSlot(bank)) firedAt = call;
  }
  EXPECT_EQ(firedAt, 20);
  TW_SampleInfo* shot = sys->TWSampleGetInfo(bank, kAtmosOwner, kOneShot);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->Is3D, 1u);
  EXPECT_NE(shot->AtmosEntry, nullptr);
  EXPECT_NE(shot->AtmosEntry, kAtmosLoop);
  // The bed sounds.
  EXPECT_GT(Rms(Render(50), 0), 300);
  // Stopping all samples leaves atmospheres; stopping atmospherics does not.
  sys->TWSampleStopAll();
  EXPECT_EQ(sys->TWSampleGetInfo(bank, kAtmosOwner, kBed)->Playing, 1u);
  sys->TWAtmosProcess(0);
  Mixer()->Pump();
  EXPECT_EQ(sys->TWSampleGetNumberPlaying(), 0u);
  // The next call restarts the bed from silence.
  sys->TWAtmosProcess(1);
  EXPECT_EQ(sys->TWSampleGetInfo(bank, kAtmosOwner, kBed)->Volume, 5u);
  // Volume 0 stops the bed.
  sys->TWAtmosSetBankVolume(bank, 0);
  sys->TWAtmosProcess(1);
  EXPECT_EQ(sys->TWSampleGetInfo(bank, kAtmosOwner, kBed)->Playing, 0u);
  sys->TWBankRelease(bank);
}

// Both records end up as beds with interval 0, kBed in group 1 and kOneShot in group 2. Four calls
// bring the first to 20; after the switch one call gives 15 and 5, and four more give 0 and 25.
TEST_F(AtmosTest, GroupSwitchFadesTheOldGroupOutAndTheNewIn) {
  soundbank::Bank b = StandardBank();
  b.records[kBed - 1].atmosGroup = 1;
  b.records[kOneShot - 1].atmosInterval = -1;  // beds only
  b.records[kOneShot - 1].atmosGroup = 2;
  b.records[kOneShot - 1].atmosSampleNumber = kOneShot;
  b.records[kOneShot - 1].atmosInterval = 0;
  TW_AudioBank* bank = Register(b);
  sys->TWAtmosSetBankVolume(bank, 127);
  sys->TWAtmosSetGroup(bank, 1);
  for (int i = 0; i < 4; ++i) sys->TWAtmosProcess(1);
  TW_SampleInfo* one = sys->TWSampleGetInfo(bank, kAtmosOwner, kBed);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->Volume, 20u);
  EXPECT_EQ(sys->TWSampleGetInfo(bank, kAtmosOwner, kOneShot), nullptr) << "group 2 waits";
  sys->TWAtmosSetGroup(bank, 2);
  sys->TWAtmosProcess(1);
  EXPECT_EQ(one->Volume, 15u);
  TW_SampleInfo* two = sys->TWSampleGetInfo(bank, kAtmosOwner, kOneShot);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->Volume, 5u);
  for (int i = 0; i < 4; ++i) sys->TWAtmosProcess(1);
  EXPECT_EQ(one->Playing, 0u) << "stopped once faded to 0";
  EXPECT_EQ(two->Volume, 25u);
  sys->TWBankRelease(bank);
  EXPECT_EQ(sys->TWSampleGetNumberPlaying(), 0u);
}

TEST_F(AtmosTest, ABedWhoseSlotWasTakenOverRestartsElsewhere) {
  sys->Shutdown();  // a fresh system with two slots
  sys = std::make_unique<TW_AudioSystem>();
  // Set before Create, so that the system starts with just two slots and the samples below fill
  // them.
  sys->MaxSamp = 2;
  sys->Create();
  TW_AudioBank* bank = Register(StandardBank());
  sys->TWAtmosSetBankVolume(bank, 127);
  sys->TWAtmosProcess(1);
  TW_SampleInfo* bed = sys->TWSampleGetInfo(bank, kAtmosOwner, kBed);
  ASSERT_NE(bed, nullptr);
  TW_SamplePlayOptions o = Options(bank, kSine, 3);
  // Looping keeps kSine in its slot, which leaves the bed's slot as the one for kPriority to take.
  o.Loops = -1;
  ASSERT_NE(sys->TWSamplePlay(o), nullptr);  // the other slot
  TW_SampleInfo* taken = sys->TWSamplePlay(Options(bank, kPriority, 4));
  ASSERT_EQ(taken, bed) << "priority 5 takes the bed's slot";
  sys->TWAtmosProcess(1);
  // The bed stood at 5 after one call, so a fade step written to this slot would show 10 in place
  // of 127.
  EXPECT_EQ(taken->Volume, 127u) << "the bed's fade must not touch the sample that took its slot";
  sys->TWBankRelease(bank);
}

TEST_F(AtmosTest, TwoBanksFireAtMostOneOneShotPerCall) {
  TW_AudioBank* a = Register(StandardBank());
  TW_AudioBank* b = Register(StandardBank());
  sys->TWAtmosSetBankVolume(a, 100);
  sys->TWAtmosSetBankVolume(b, 100);
  int fired = 0;
  // The two bed starts are play requests too, so they happen before the counted loop; inside it
  // they would break the limit of one per call.
  sys->TWAtmosProcess(1);  // starts both beds
  for (int call = 1; call < 200; ++call) {
    const std::uint32_t requests = sys->TWSampleGetPlayRequestCount();
    sys->TWAtmosProcess(1);
    EXPECT_LE(sys->TWSampleGetPlayRequestCount() - requests, 1u) << "call " << call;
    fired += static_cast<int>(sys->TWSampleGetPlayRequestCount() - requests);
    // Lets time pass and delivers done reports, so that a one-shot, 100 ms long, can finish after
    // about five calls.
    Render(20);
  }
  EXPECT_GT(fired, 0);
  sys->TWBankRelease(a);
  sys->TWBankRelease(b);
}

}  // namespace

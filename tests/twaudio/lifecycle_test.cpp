/*
 * Brings the audio system up and down under different switches and registry overrides, and checks
 * which parts exist afterwards and which code a refused call logs. Switches and the override key
 * are set before Create, which acts on them. After Shutdown the parts report themselves as not
 * installed again.
 */
#include "tests/twaudio/audio_fixture.h"

using namespace audiotest;

namespace {

TEST_F(AudioTest, CreateWithNothingSwitchedOnStaysNotCreated) {
  sys->WaveSwitch = 0;
  sys->RedbookSwitch = 0;
  TWSyslog.ClearError();
  sys->Create();
  EXPECT_EQ(sys->Created, 0u);
  EXPECT_EQ(LastError(), 60u);
  // On a system that was not created these calls must return null, even with a null bank in the
  // options.
  EXPECT_EQ(sys->TWBankRegister("x.sad", 1), nullptr);
  EXPECT_EQ(sys->TWSamplePlay(Options(nullptr, 1)), nullptr);
  EXPECT_EQ(sys->TWWaveGetQMixerDirectSoundObject(), nullptr);
}

TEST_F(AudioTest, CreateOpensPartsAndShutdownRestoresTheWaveVolume) {
  EXPECT_EQ(sys->TWWaveGetQMixerDirectSoundObject(), nullptr);
  sys->Create();
  ASSERT_EQ(sys->Created, 1u);
  EXPECT_EQ(sys->TWWaveIsInstalled(), 1u);
  EXPECT_EQ(sys->TWWaveIsActive(), 1u);
  ASSERT_NE(Mixer(), nullptr);
  EXPECT_EQ(sys->TWWaveGetVolume(), 127);
  sys->TWWaveSetVolume(300);
  EXPECT_EQ(sys->TWWaveGetVolume(), 127);
  sys->TWWaveSetVolume(64);
  // Each 16-bit half carries one channel: 64 * 516 is 33024, or 0x8100. The top volume gives 127 *
  // 516 = 65532, which still fits in 16 bits.
  EXPECT_EQ(Mixer()->GetMasterVolume(), (64u * 516u) | ((64u * 516u) << 16));
  TWSyslog.ClearError();
  sys->Create();
  EXPECT_EQ(LastError(), 59u);
  EXPECT_EQ(sys->MaxSamp, 16u);
  // The last pointer names the final slot and not one past it, so 16 slots lie 15 apart.
  EXPECT_EQ(sys->TWSampleGetLastInfoStruct() - sys->TWSampleGetFirstInfoStruct(), 15);
  sys->TWGlobalSwitch(2);
  EXPECT_EQ(sys->TWWaveIsActive(), 1u);
  sys->TWGlobalSwitch(0);
  EXPECT_EQ(sys->TWWaveIsActive(), 0u);
  sys->TWGlobalSwitch(1);
  EXPECT_EQ(sys->TWWaveIsActive(), 1u);
  sys->Shutdown();
  EXPECT_EQ(sys->Created, 0u);
  EXPECT_EQ(sys->TWWaveIsInstalled(), 0u);
  EXPECT_EQ(sys->TWWaveGetQMixerDirectSoundObject(), nullptr);
}

TEST_F(AudioTest, MusicSwitchAddsSixMixerChannelsAfterTheSampleChannels) {
  sys->MusicSwitch = 1;
  sys->Create();
  ASSERT_NE(Mixer(), nullptr);
  // Sixteen sample channels, 0 to 15, plus six for music make 22.
  EXPECT_EQ(Mixer()->Config().channels, 22);
  EXPECT_EQ(sys->TWSampleGetLastInfoStruct()->Channel, 15u);
  EXPECT_EQ(sys->TWMusicIsInstalled(), 1u);
}

TEST_F(AudioTest, CdAudioAloneMakesTheSystemCreatedAndRefusesTracks) {
  sys->WaveSwitch = 0;
  sys->RedbookSwitch = 1;
  sys->Create();
  ASSERT_EQ(sys->Created, 1u);
  EXPECT_EQ(sys->TWRedbookIsInstalled(), 1u);
  EXPECT_EQ(sys->TWRedbookGetNumberOfTracks(), 0u);
  EXPECT_NE(sys->TWRedbookGetHandle(), 0u);
  // The ranges are reversed, start at track 0, and end past the last track.
  for (auto [a, b] : {std::pair{3u, 2u}, {0u, 1u}, {1u, 99u}}) {
    TWSyslog.ClearError();
    EXPECT_EQ(sys->TWRedbookPlay(a, b, 0), 0u);
    EXPECT_EQ(LastError(), 40u) << a << "-" << b;
  }
  sys->TWRedbookSwitch(0);
  TWSyslog.ClearError();
  // With no tracks the range would be refused as well, so code 39 shows that the switch is tested
  // first.
  EXPECT_EQ(sys->TWRedbookPlay(1, 1, 0), 0u);
  EXPECT_EQ(LastError(), 39u);
  sys->TWRedbookSetVolume(200);  // no CD line: no volume control
  EXPECT_EQ(sys->TWRedbookGetVolume(), -1);
  sys->Shutdown();
  TWSyslog.ClearError();
  EXPECT_EQ(sys->TWRedbookPlay(1, 1, 0), 0u);
  EXPECT_EQ(LastError(), 38u);
}

TEST_F(AudioTest, RegistryOverridesTakeOnlyValidTextValues) {
  const std::string key = "Software\\Veldmark Test\\Audio\\Override";
  std::strcpy(sys->OverrideKey, key.c_str());
  using platform::RegRoot;
  struct Row {
    const char* name;
    const char* data;
  };
  // Only sfx and SpeakerConfig carry accepted values here. The other five are refused and leave
  // the defaults in place.
  const Row rows[] = {{"HeapSize", "0"},      {"MaxSamp", "200"},     {"HWRate", "48000"}, {"Latency", "30"},
                      {"sfx", "disabled"},    {"SpeakerConfig", "QUAD"}, {"Atmos", "maybe"}};
  for (const auto& r : rows) platform::RegistryWriteString(RegRoot::CurrentUser, key, r.name, r.data);
  // If this number were taken, WaveSwitch would read 0 below.
  platform::RegistryWriteDWord(RegRoot::CurrentUser, key, "Wave", 0);  // not text: skipped
  sys->Create();
  ASSERT_EQ(sys->Created, 1u);
  EXPECT_EQ(sys->HeapSize, 16u * 1048576u);
  EXPECT_EQ(sys->MaxSamp, 16u);
  EXPECT_EQ(sys->HardwareRate, 22050u);
  EXPECT_EQ(sys->Latency, 0u);
  EXPECT_EQ(sys->SfxDisabled, 1u);
  EXPECT_EQ(sys->SpeakerConfig, 3u);
  EXPECT_EQ(sys->AtmosSwitch, 1u);
  EXPECT_EQ(sys->WaveSwitch, 1u);
  sys->Shutdown();

  // A fresh system reads the same key with new values. Valid ones are taken even though NoAudio
  // keeps it from being created.
  TW_AudioSystem second;
  std::strcpy(second.OverrideKey, key.c_str());
  platform::RegistryWriteString(RegRoot::CurrentUser, key, "HeapSize", "-5");
  platform::RegistryWriteString(RegRoot::CurrentUser, key, "MaxSamp", "8");
  platform::RegistryWriteString(RegRoot::CurrentUser, key, "HWRate", "44100");
  platform::RegistryWriteString(RegRoot::CurrentUser, key, "Latency", "50");
  platform::RegistryWriteString(RegRoot::CurrentUser, key, "NoAudio", "true");
  second.Create();
  EXPECT_EQ(second.Created, 0u) << "NoAudio switches every part off";
  EXPECT_EQ(second.HeapSize, 16u * 1048576u);
  EXPECT_EQ(second.MaxSamp, 8u);
  EXPECT_EQ(second.HardwareRate, 44100u);
  EXPECT_EQ(second.Latency, 50u);
}

TEST(AudioRandTest, AlternatesHalvesAndScales) {
  TW_AudioSystem sys;
  // The order of these two calls matters: the first draw comes from the upper half, the second
  // from the lower.
  EXPECT_GE(sys.Rand(), 16383u);
  EXPECT_LE(sys.Rand(), 16383u);
  // Zero is a valid argument and must not lead to a division by zero.
  EXPECT_EQ(sys.Rand(0), 0u);
  for (int i = 0; i < 200; ++i) EXPECT_LT(sys.Rand(10), 10u);
  // 16383 * 1000000 is far beyond 32 bits, so scaling needs a wider product.
  for (int i = 0; i < 50; ++i) EXPECT_LT(sys.Rand(1000000), 1000000u) << "no wrap for large n";
}

}  // namespace

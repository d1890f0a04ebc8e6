// The wave output session: the mixer, the sample slots and the 20 ms pump.
#include <memory>

#include "platform/win/timer.h"
#include "twaudio/audio_internal.h"

namespace {

// Shared by the whole process, not held per system: TWWaveOpen replaces the timer and TWWaveClose
// stops it.
std::unique_ptr<platform::PeriodicTimer> gPumpTimer;
int gWaveVolumeSupported = -1;
std::uint32_t gSavedWaveOutVolume = 0;
// In the 0..127 scale; -1 until a session has been opened, and the last value stays after a close.
std::int32_t gCurrentWaveVolume = -1;

}  // namespace

// Answers 1 on success and 0 on failure. Both failure paths after the installed check leave no
// mixer and both wave flags at 0.
int TW_AudioSystem::TWWaveOpen() {
  using namespace platform::audio;
  if (WaveInstalled) {
    TWAUDIO_LOG_ERROR(kAudioErrWaveoutInstalled);
    return 0;
  }
  MixerConfig config;
  config.rate = HardwareRate;
  // Six music channels follow the sample channels, then three for MIDI.
  config.channels = static_cast<int>(MaxSamp + (MusicSwitch ? 6 : 0) + (MidiSwitch ? 3 : 0));
  config.latencyMs = Latency;
  // Maps setting 2 to 0 and 3 to 3; any other value gives 2.
  config.speakers = SpeakerConfig == 2 ? 0 : SpeakerConfig == 3 ? 3 : 2;
  int error = 0;
  MixerSession = Mixer::Open(config, &error);
  if (!MixerSession) {
    TWAUDIO_LOG_ERROR(kAudioErrMixerOpen, platform::audio::MixerErrorText(error));
    WaveInstalled = WaveActive = 0;
    return 0;
  }
  SampleSlots.reset(new (std::nothrow) TW_SampleInfo[MaxSamp]);
  if (!SampleSlots) {
    TWAUDIO_LOG_ERROR(kAudioErrSampleInfoAlloc);
    MixerSession.reset();
    WaveInstalled = WaveActive = 0;
    return 0;
  }
  for (std::uint32_t i = 0; i < MaxSamp; ++i) {
    SampleSlots[i].Channel = i;
    MixerSession->GetChannelParams(static_cast<int>(i));
  }
  FirstSlot = &SampleSlots[0];
  LastSlot = &SampleSlots[MaxSamp - 1];
  MixerSession->SetPanRate(static_cast<int>(MaxSamp), kAllChannels, 100);
  // The session's master gain stands in for the wave-out device volume.
  gWaveVolumeSupported = 1;
  gSavedWaveOutVolume = MixerSession->GetMasterVolume();
  // Takes the top seven bits of the low 16-bit half as the 0..127 volume: 0xFFFF >> 9 is 127.
  gCurrentWaveVolume = static_cast<std::int32_t>((gSavedWaveOutVolume >> 9) & 0x7F);
  if (AtmosSwitch == 1) TWAtmosOpen();
  // The timer call-back keeps this raw pointer, so the timer has to be stopped before MixerSession
  // is reset.
  platform::audio::Mixer* mixer = MixerSession.get();
  gPumpTimer = std::make_unique<platform::PeriodicTimer>();
  gPumpTimer->Start("audio pump", 20, [mixer] { mixer->Pump(); });
  WaveInstalled = WaveActive = 1;
  return 1;
}

void TW_AudioSystem::TWWaveClose() {
  if (!WaveInstalled) return;
  // Stopped first, since the pump runs on its own thread and uses the mixer destroyed below.
  if (gPumpTimer) gPumpTimer->Stop();
  gPumpTimer.reset();
  TWSampleStopAll();
  for (std::uint32_t i = 0; i < MaxSamp; ++i) {
    if (SampleSlots[i].MixerWave) MixerSession->FreeWave(SampleSlots[i].MixerWave);
    SampleSlots[i].MixerWave = nullptr;
  }
  // Flush whatever still sounds (atmosphere samples) so no report outlives the slots.
  for (std::uint32_t i = 0; i < MaxSamp; ++i) MixerSession->Flush(static_cast<int>(i));
  if (gWaveVolumeSupported == 1) MixerSession->SetMasterVolume(gSavedWaveOutVolume);
  MixerSession.reset();
  SampleSlots.reset();
  FirstSlot = LastSlot = nullptr;
  WaveInstalled = WaveActive = 0;
}

// Off stops the samples but keeps the mixer and pump open, so on only sets the flag again. Values
// other than 0 and 1 do nothing.
void TW_AudioSystem::TWWaveSwitch(std::uint32_t on) {
  if (!WaveInstalled || !Created) return;
  if (on == 0) {
    TWSampleStopAll();
    WaveActive = 0;
  } else if (on == 1) {
    WaveActive = 1;
  }
}

void TW_AudioSystem::TWWaveSetVolume(std::int32_t volume) {
  if (!WaveInstalled || gWaveVolumeSupported != 1 || !Created) return;
  volume = volume < 0 ? 0 : volume > 127 ? 127 : volume;
  if (volume == gCurrentWaveVolume) return;
  gCurrentWaveVolume = volume;
  // 127 * 516 is 65532, which still fits 16 bits, so the two halves never overlap. Shifting right
  // by 9 gives the same volume back: 64 * 516 = 33024, and 33024 >> 9 = 64.
  const std::uint32_t side = static_cast<std::uint32_t>(volume) * 516u;
  MixerSession->SetMasterVolume(side | (side << 16));
}

std::int32_t TW_AudioSystem::TWWaveGetVolume() const { return gCurrentWaveVolume; }

platform::audio::Mixer* TW_AudioSystem::TWWaveGetQMixerDirectSoundObject() const {
  return Created ? MixerSession.get() : nullptr;
}

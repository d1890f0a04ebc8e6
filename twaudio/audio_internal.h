// Internals shared by the audio library's files (not exported).
//
// Contract: host thread unless stated. The heap's entry list and the
// atmosphere manager are process-wide (one audio system per process) and
// private to this library.
#pragma once
#include <cstdint>
#include <list>
#include <memory>

#include "platform/audio/mixer.h"
#include "platform/twlog/tw_logger.h"
#include "twaudio/tw_audio.h"

// Logs a coded error of the library's table; extra arguments fill its text.
#define TWAUDIO_LOG_ERROR(code, ...)                                                                       \
  do {                                                                                                     \
    if (TWLogger::LogErrorCodeS("audio", __FILE__, __LINE__, TWAudioErrorTable, (code) __VA_OPT__(, ) __VA_ARGS__)) \
      TWLogger::FindTWLogger("", 0)->RawLogT();                                                            \
  } while (0)

struct TW_AudioSystem::Listener {
  float Position[3] = {0.0f, 0.02f, 0.0f};
  float FrontPoint[3] = {0.0f, 0.0f, 5.0f};
  float Front[3] = {0.0f, 0.0f, 1.0f};
  float Top[3] = {0.0f, 1.0f, 0.0f};
  float Rows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // right, top, front
  float Translation[3] = {0, 0, 0};
};

// One image loaded into the sample heap.
struct TWHeapEntry {
  TW_AudioBank* Bank = nullptr;
  TW_BankSample* Record = nullptr;
  std::uint32_t WaveNumber = 0;
  std::unique_ptr<std::uint8_t[]> Image;
  std::uint32_t Size = 0;
};

struct TWAtmosEntry {
  TW_AudioBank* Bank = nullptr;
  TW_BankSample* Record = nullptr;
  std::uint32_t DueTick = 0;
  std::uint32_t Volume = 127;
  std::uint32_t Group = 0;
};

struct TWAtmosLoop {
  TW_AudioBank* Bank = nullptr;
  TW_BankSample* Record = nullptr;
  TW_SampleInfo* Slot = nullptr;
  std::int32_t TargetVolume = 127;
  std::int32_t CurrentVolume = 0;
  std::uint32_t Playing = 0;
  std::uint32_t Group = 0;
};

// The mixer's last error as text: "<text>(QmixerErrorCode:<code>)" in one
// buffer reused by every call.
const char* QMixerErrorText(const platform::audio::Mixer* mixer);

// The 15-bit generator shared by pitch variation and atmospherics, seeded
// with the time on first use.
std::uint32_t AudioCRand();
void AudioSeedWithTime();

// Polar co-ordinates of a listener-relative position, in the mixer's degrees.
platform::audio::Polar AudioPolarPosition(float x, float y, float z);
// The polar position of a 2-D pan (0 left .. 90 centre .. 180 right).
platform::audio::Polar AudioPanPosition(std::uint32_t pan);
bool AudioEqualNoCase(const char* a, const char* b);
// Case-insensitive "NONE".
bool AudioIsNoneName(const char* name);

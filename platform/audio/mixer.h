// The 3-D sample mixer: a session of channels, each with a current wave and a
// queue of waves, mixed to a stereo output (an SDL audio device, or a capture
// buffer in memory for tests and headless runs).
//
// Contract:
// - Any thread may call the session; one internal lock guards channel state,
//   held only briefly (the output renders under it).
// - Every wave that a channel accepted ends with exactly one done call-back:
//   played out, replaced by an immediate play, or flushed. Played-out waves
//   are reported by Pump() (the owner calls it every 20 ms from a timer
//   thread), never from the audio device's thread. A replaced or flushed wave
//   is reported inside that Play/Flush call, on the caller's thread, after
//   any earlier pending report of the channel, so no late report can reach a
//   channel's newer wave. Call-backs are serialised under a recursive lock
//   that the owner may also take (LockCallbacks) to keep its own state
//   consistent with them; call-backs may call back into the session.
// - Waves are decoded to 16-bit PCM when opened and owned by the session;
//   the caller's image may be freed at once. A freed wave that a channel
//   still plays stays alive until the channel lets it go.
// - Volume, pan and position changes glide over the channel's pan rate (ms)
//   while the channel sounds; changes to an idle channel apply at once.
// Local-only: nothing here feeds game state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/riff.h"

namespace platform::audio {

struct Wave;
using DoneCallback = void (*)(int channel, Wave* wave, void* user);

// Error codes kept as the session's last error.
enum MixerError : int {
  kMixerOk = 0,
  kMixerNoDevice = 1,      // the output device could not be opened
  kMixerBadChannel = 2,    // channel number out of range
  kMixerBadWave = 3,       // wave image malformed or format not playable
  kMixerNoFile = 4,        // wave file missing or unreadable
  kMixerBadArgument = 5,   // a null wave or another bad argument
  kMixerNoMemory = 6,
};
const char* MixerErrorText(int code);

enum class OutputKind {
  Device,   // SDL audio output (SDL_AUDIODRIVER picks the driver; "dummy" in CI)
  Capture,  // no device: RenderCapture/Wait mix into memory in virtual time
};

// The output a new session takes unless told otherwise: Capture when set so
// here or when VELDMARK_AUDIO_OUTPUT is "capture", else Device.
OutputKind DefaultOutput();
void SetDefaultOutput(OutputKind kind);

struct MixerConfig {
  OutputKind output = DefaultOutput();
  std::uint32_t rate = 22050;   // output frames per second
  int channels = 16;            // mixer channels
  std::uint32_t latencyMs = 0;  // 0: the default (about 46 ms of buffer)
  int speakers = 0;             // 0 stereo, 2 other, 3 quad: quad is mixed down to stereo
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
// Degrees: azimuth clockwise from straight ahead (90 right, 270 left),
// range in world units, elevation above the horizon.
struct Polar {
  float azimuth = 0, range = 0, elevation = 0;
};
// Full gain within `minDistance`; beyond, 1 / (1 + scale × (d - min) / min),
// distances past `maxDistance` counted as `maxDistance`.
struct DistanceMapping {
  float minDistance = 1.0f, maxDistance = 1.0e9f, scale = 0.0f;
};

// Play flags: bit 0 replaces what the channel holds and starts at once
// (reporting the replaced waves); without it the wave joins the queue.
inline constexpr unsigned kPlayImmediate = 0x0001;
// Stop flag: the looping wave plays its current pass to the end, then ends.
inline constexpr unsigned kStopAfterLoop = 4096;
// Position units for GetPlayPosition.
inline constexpr unsigned kPositionFrames = 1;
inline constexpr unsigned kPositionMs = 2;
// Pan-rate flag: apply the rate to every channel.
inline constexpr unsigned kAllChannels = 1;
// Channel parameter word answered by GetChannelParams: the channel supports
// both stereo-panned and 3-D voices.
inline constexpr std::uint32_t kChannelParamFlags = 0x20000u | 0x1000000u | 0x2000000u;

struct PlayParams {
  DoneCallback done = nullptr;
  void* user = nullptr;
  std::uint32_t startFrame = 0;  // first frame of the wave to sound
  std::int32_t loopStart = -1;   // loop window in frames; used when 0 <= start < end
  std::int32_t loopEnd = -1;
};

struct WaveInfo {
  WaveFormat source;             // the format the wave was opened from
  std::uint16_t channels = 0;    // of the decoded PCM (1 or 2)
  std::uint32_t rate = 0;
  std::uint32_t frames = 0;
};

class Mixer {
 public:
  // Null on failure; the reason is in *error when given.
  static std::unique_ptr<Mixer> Open(const MixerConfig& config, int* error = nullptr);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int LastError() const;
  std::string LastErrorText() const;
  const MixerConfig& Config() const;

  // Waves. Null on failure (last error set).
  Wave* OpenWaveMemory(const std::uint8_t* image, std::size_t size);
  Wave* OpenWaveFile(const std::string& path);
  Wave* OpenWavePcm(const WaveFormat& format, const std::uint8_t* data, std::uint32_t bytes, std::uint32_t frames);
  void FreeWave(Wave* wave);
  static WaveInfo Info(const Wave* wave);

  // Channels.
  std::uint32_t GetChannelParams(int channel);
  bool ConfigureChannel(int channel, std::uint32_t config);
  // Mode bit 0x100 marks a channel in use; mode & 0xFF == 0 is a plain panned
  // voice, any other value a 3-D voice with distance mapping.
  bool EnableChannel(int channel, std::uint32_t mode);
  bool Play(int channel, unsigned flags, Wave* wave, int loops, const PlayParams& params);
  bool Stop(int channel, unsigned flags);
  bool Flush(int channel);
  bool IsChannelDone(int channel);
  // The wave now sounding and the position in it; false when none sounds.
  bool GetPlayPosition(int channel, Wave** wave, std::uint32_t* position, unsigned units);
  bool Pause(int channel);
  bool Restart(int channel);
  bool SetVolume(int channel, int volume);  // 0..32767, linear
  bool SetFrequency(int channel, std::uint32_t hz);
  bool SetPanRate(int channel, unsigned flags, std::uint32_t ms);
  bool SetPolarPosition(int channel, const Polar& polar);
  bool SetSourcePosition(int channel, const Vec3& position);
  bool SetDistanceMapping(int channel, const DistanceMapping& mapping);

  // Listener (for source positions).
  void SetListenerPosition(const Vec3& position);
  void SetListenerOrientation(const Vec3& front, const Vec3& top);

  // Master gain word: left in the low 16 bits, right in the high (0xFFFF full).
  std::uint32_t GetMasterVolume() const;
  void SetMasterVolume(std::uint32_t word);

  // Delivers the done reports of waves that played out.
  void Pump();
  // Serialises the owner's slot bookkeeping with the done call-backs.
  std::unique_lock<std::recursive_mutex> LockCallbacks();

  // Sleeps for `ms`; a capture session instead renders that much output.
  void Wait(std::uint32_t ms);
  // Capture output only: mixes `frames` frames and appends them (interleaved
  // stereo) to the capture buffer.
  void RenderCapture(std::uint32_t frames);
  std::vector<std::int16_t> TakeCapture();

  // Mixes `frames` stereo frames into `out` (used by the outputs; public for
  // benchmarks).
  void Render(std::int16_t* out, std::uint32_t frames);

 private:
  struct Impl;
  explicit Mixer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::audio

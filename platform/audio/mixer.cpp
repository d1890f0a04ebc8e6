/*
 * Mixes queued waves into 16-bit stereo, on SDL's audio thread or on request into memory. A wave
 * is decoded once, registered under its raw pointer and shared by the channel queues that play it.
 * Setters turn volume and position into left and right target gains, which the render loop
 * approaches in small steps. A wave that ends while rendering only leaves a report in a pending
 * list, and Pump later runs the call-backs on its caller's thread. One mutex guards the channel
 * state; a recursive one, taken first where both are needed, covers the call-backs.
 */
#include "platform/audio/mixer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <deque>
#include <fstream>
#include <iterator>
#include <thread>
#include <unordered_map>

#include "platform/audio/pcm_decode.h"

namespace platform::audio {

// Neither the info nor the samples change once the wave is registered, so Info can read them
// without the lock.
struct Wave {
  WaveInfo info;
  std::vector<std::int16_t> pcm;  // frames × info.channels
};

const char* MixerErrorText(int code) {
  switch (code) {
    case kMixerOk: return "No error";
    case kMixerNoDevice: return "The audio output device could not be opened";
    case kMixerBadChannel: return "Invalid channel";
    case kMixerBadWave: return "The wave data are malformed or in a format that cannot be played";
    case kMixerNoFile: return "The wave file could not be read";
    case kMixerBadArgument: return "Invalid argument";
    case kMixerNoMemory: return "Out of memory";
  }
  return "Unknown error";
}

namespace {

// -1 means that SetDefaultOutput has not been called; otherwise it holds an OutputKind value.
std::atomic<int> gDefaultOutput{-1};

}  // namespace

// A kind set by SetDefaultOutput wins over the environment. Without one the variable is read on
// each call, and any value but exactly "capture" selects the device.
OutputKind DefaultOutput() {
  const int set = gDefaultOutput.load();
  if (set >= 0) return static_cast<OutputKind>(set);
  const char* env = std::getenv("VELDMARK_AUDIO_OUTPUT");
  return env && std::string(env) == "capture" ? OutputKind::Capture : OutputKind::Device;
}

void SetDefaultOutput(OutputKind kind) { gDefaultOutput = static_cast<int>(kind); }

namespace {

constexpr float kPi = 3.14159265358979f;

// One wave waiting on a channel or sounding there. The shared pointer keeps the samples alive even
// if FreeWave is called before the wave has finished.
struct Queued {
  std::shared_ptr<Wave> wave;
  int loops = 0;
  PlayParams params;
};

// A voice with its queue. The gain pair is what the render loop applies now, target is where it is
// heading, and step is the change per output frame while rampLeft counts down to 0.
struct Channel {
  std::deque<Queued> queue;  // front: the wave now sounding
  double pos = 0.0;          // in source frames of the front wave
  int loopsLeft = 0;         // -1: until stopped
  bool paused = false;
  std::uint32_t frequency = 0;  // 0: the wave's own rate
  int volume = 32767;
  std::uint32_t panRateMs = 100;
  bool spatial = false;  // 3-D voice (distance mapping applies)
  bool useSource = false;
  Polar polar{0.0f, 1.0f, 0.0f};
  Vec3 source;
  DistanceMapping mapping;
  std::uint32_t config = 0;
  float gain[2] = {0, 0}, target[2] = {0, 0}, step[2] = {0, 0};
  std::uint32_t rampLeft = 0;
};

// A finished or flushed wave whose done call-back is still to run. It holds the wave so that the
// pointer passed to the call-back is valid during the call.
struct Event {
  int channel;
  std::shared_ptr<Wave> wave;
  DoneCallback done;
  void* user;
};

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 Normalised(const Vec3& v) {
  const float n = std::sqrt(Dot(v, v));
  return n > 0 ? Vec3{v.x / n, v.y / n, v.z / n} : v;
}

}  // namespace

struct Mixer::Impl {
  MixerConfig config;
  // Not recursive, so it must be released before a call-back runs: call-backs may call the mixer
  // again. Where callbackLock is needed too, that one is taken first; the reverse order could
  // deadlock.
  std::mutex lock;                      // channel state, waves, events
  // Recursive because a call-back runs with it held and may itself call Play or Flush on the same
  // thread.
  std::recursive_mutex callbackLock;    // done call-backs and the owner's bookkeeping
  std::vector<Channel> channels;
  // Owns the open waves. The key is the pointer given to the caller, so a handle can be checked by
  // lookup without being dereferenced.
  std::unordered_map<Wave*, std::shared_ptr<Wave>> waves;
  std::vector<Event> pending;
  Vec3 listenerPos{0, 0, 0};
  Vec3 listenerFront{0, 0, 1}, listenerTop{0, 1, 0}, listenerRight{1, 0, 0};
  std::uint32_t master = 0xFFFFFFFFu;
  // Atomic because some failures are recorded without the lock. Success does not clear it, so it
  // keeps the latest failure.
  std::atomic<int> lastError{kMixerOk};
  std::vector<float> accum;
  // Capture output.
  std::vector<std::int16_t> capture;
  // Thousandths of a frame that Wait carries over to its next call.
  std::uint64_t waitRemainder = 0;
  // Device output.
  SDL_AudioDeviceID device = 0;

  bool Valid(int ch) {
    if (ch < 0 || ch >= static_cast<int>(channels.size())) {
      lastError = kMixerBadChannel;
      return false;
    }
    return true;
  }

  // A paused channel keeps its queue and position but counts as not sounding.
  bool Sounding(const Channel& c) const { return !c.queue.empty() && !c.paused; }

  // Works out the left and right gain from volume, distance and direction, then sets up the ramp
  // toward them. The caller holds the lock, except in Open, where no other thread can see the
  // channels yet.
  void ComputeTarget(Channel& c) {
    float gain = static_cast<float>(std::clamp(c.volume, 0, 32767)) / 32767.0f;
    float x, y, z, d;
    if (c.useSource) {
      const Vec3 v = Sub(c.source, listenerPos);
      // Projecting onto the listener's axes gives x to the right, y ahead and z up, the same
      // layout that the polar branch builds.
      x = Dot(v, listenerRight);
      y = Dot(v, listenerFront);
      z = Dot(v, listenerTop);
      d = std::sqrt(x * x + y * y + z * z);
    } else {
      const float az = c.polar.azimuth * kPi / 180.0f, el = c.polar.elevation * kPi / 180.0f;
      d = std::fabs(c.polar.range);
      x = d * std::cos(el) * std::sin(az);
      y = d * std::cos(el) * std::cos(az);
      z = d * std::sin(el);
    }
    (void)y;
    (void)z;
    if (c.spatial && c.mapping.minDistance > 0 && d > c.mapping.minDistance) {
      // Beyond the minimum distance the gain falls off, and past the maximum it stops falling.
      // With minimum 10, scale 1 and a distance of 20, the divisor is 1 + 10 / 10, so the gain is
      // halved. Taking the larger of the two limits keeps the divisor from dropping below 1 when
      // the maximum is under the minimum and the scale is positive.
      const float dd = std::min(d, std::max(c.mapping.maxDistance, c.mapping.minDistance));
      gain /= 1.0f + c.mapping.scale * (dd - c.mapping.minDistance) / c.mapping.minDistance;
    }
    // Only the sideways share of the direction pans, so sounds straight ahead and straight behind
    // are both centred. A distance of 0 is centred too, which also avoids dividing by zero.
    const float p = d > 0 ? std::clamp(x / d, -1.0f, 1.0f) : 0.0f;
    // Constant-power panning: p from -1 to 1 becomes an angle from 0 to 90 degrees. In the centre
    // both sides get about 0.707 of the gain; at p = 1 the left gets 0 and the right all of it.
    const float theta = (p + 1.0f) * kPi / 4.0f;
    c.target[0] = gain * std::cos(theta);
    c.target[1] = gain * std::sin(theta);
    // With nothing audible there is no click to avoid, so the gains jump to the target and the
    // next wave starts at its proper place.
    if (!Sounding(c)) {
      c.gain[0] = c.target[0];
      c.gain[1] = c.target[1];
      c.rampLeft = 0;
      return;
    }
    // The ramp is counted in output frames, so pitch does not affect its length: 100 ms at 44100
    // Hz is 4410 frames. The minimum of 1 keeps the division below valid for a pan rate of 0.
    const std::uint32_t frames = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(
                                                                static_cast<std::uint64_t>(c.panRateMs) * config.rate / 1000));
    c.rampLeft = frames;
    for (int k = 0; k < 2; ++k) c.step[k] = (c.target[k] - c.gain[k]) / static_cast<float>(frames);
  }

  void RetargetAll() {
    for (auto& c : channels) ComputeTarget(c);
  }

  // Starts the front wave of a channel.
  static void Begin(Channel& c) {
    const Queued& q = c.queue.front();
    // A start beyond the end is held at the end, so a wave without loops finishes at once and
    // still gets its report.
    c.pos = std::min<double>(q.params.startFrame, q.wave->info.frames);
    c.loopsLeft = q.loops;
  }

  // Moves every report of `ch` (pending ones first, then its queued waves) into `out`.
  void TakeChannel(int ch, std::vector<Event>* out) {
    for (auto it = pending.begin(); it != pending.end();) {
      if (it->channel == ch) {
        out->push_back(std::move(*it));
        it = pending.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& q : channels[ch].queue) out->push_back({ch, q.wave, q.params.done, q.params.user});
    channels[ch].queue.clear();
    channels[ch].rampLeft = 0;
  }

  // Call without the state lock, since the call-backs may use the mixer.
  static void Deliver(std::vector<Event>& events) {
    for (auto& e : events)
      if (e.done) e.done(e.channel, e.wave.get(), e.user);
  }

  // Adds up to `frames` frames of one channel to the accumulator, moving through its queue as
  // waves end. It stops early when the channel falls silent, which leaves the rest of the buffer
  // as the other channels made it. Runs under the lock.
  void MixChannel(int index, Channel& c, float* out, std::uint32_t frames) {
    for (std::uint32_t i = 0; i < frames && Sounding(c); ++i) {
      Queued& q = c.queue.front();
      const Wave& w = *q.wave;
      const std::uint32_t nFrames = w.info.frames;
      // A loop window counts only if it is non-empty and lies inside the wave; otherwise the whole
      // wave repeats.
      const bool window = q.params.loopStart >= 0 && q.params.loopStart < q.params.loopEnd &&
                          static_cast<std::uint32_t>(q.params.loopEnd) <= nFrames;
      // While repeats remain the wave turns back at loopEnd; after the last one it plays on to its
      // true end. With 400 frames, window 100 to 300 and loops 2, it plays 0 to 300, 100 to 300,
      // then 100 to 400.
      const double end = (c.loopsLeft != 0 && window) ? q.params.loopEnd : nFrames;
      if (c.pos >= end) {
        if (c.loopsLeft != 0 && nFrames > 0) {
          // Keeps the overshoot so that the pitch stays even across the seam: at 300.5 with window
          // 100 to 300 the position becomes 100.5. If a large step still lands outside, the next
          // line restarts at the loop start.
          c.pos -= end - (window ? q.params.loopStart : 0);
          if (c.pos < 0 || c.pos >= end) c.pos = window ? q.params.loopStart : 0;
          // A negative count is never reduced, so the wave repeats until it is stopped.
          if (c.loopsLeft > 0) --c.loopsLeft;
        } else {
          // This may be the audio thread with the lock held, so the call-back is only recorded
          // here; Pump runs it.
          pending.push_back({index, q.wave, q.params.done, q.params.user});
          c.queue.pop_front();
          if (!c.queue.empty()) Begin(c);
          // No output was made for this frame, so the index steps back and the next wave fills the
          // same frame without a gap. At i = 0 the unsigned value wraps and the loop's increment
          // brings it back to 0.
          --i;
          continue;
        }
      }
      const std::uint32_t i0 = static_cast<std::uint32_t>(c.pos);
      // The last frame has no successor, so it is blended with itself instead of reading past the
      // samples.
      const std::uint32_t i1 = i0 + 1 < nFrames ? i0 + 1 : i0;
      const float frac = static_cast<float>(c.pos - i0);
      float l, r;
      if (w.info.channels == 2) {
        l = w.pcm[2 * i0] + (w.pcm[2 * i1] - w.pcm[2 * i0]) * frac;
        r = w.pcm[2 * i0 + 1] + (w.pcm[2 * i1 + 1] - w.pcm[2 * i0 + 1]) * frac;
      } else {
        l = r = w.pcm[i0] + (w.pcm[i1] - w.pcm[i0]) * frac;
      }
      if (c.rampLeft > 0) {
        c.gain[0] += c.step[0];
        c.gain[1] += c.step[1];
        // Landing exactly on the target removes the rounding error gathered by the repeated
        // additions.
        if (--c.rampLeft == 0) {
          c.gain[0] = c.target[0];
          c.gain[1] = c.target[1];
        }
      }
      out[2 * i] += l * c.gain[0];
      out[2 * i + 1] += r * c.gain[1];
      const std::uint32_t hz = c.frequency ? c.frequency : w.info.rate;
      // The step is the ratio of the rates: a 22050 Hz wave in a 44100 Hz mix advances half a
      // frame at a time, and the blend above fills in between.
      c.pos += static_cast<double>(hz) / config.rate;
    }
  }

  // The caller holds the lock. Channels add up as floats, so their sum may exceed 16 bits without
  // wrapping.
  void RenderLocked(std::int16_t* out, std::uint32_t frames) {
    accum.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    for (std::size_t i = 0; i < channels.size(); ++i) MixChannel(static_cast<int>(i), channels[i], accum.data(), frames);
    // The low 16 bits are the left volume and the high 16 the right. The volume is applied before
    // clamping, so lowering it can bring an overloaded sum back into range.
    const float ml = static_cast<float>(master & 0xFFFF) / 65535.0f;
    const float mr = static_cast<float>(master >> 16) / 65535.0f;
    for (std::uint32_t i = 0; i < frames; ++i) {
      out[2 * i] = static_cast<std::int16_t>(std::clamp(std::lrint(accum[2 * i] * ml), -32768L, 32767L));
      out[2 * i + 1] = static_cast<std::int16_t>(std::clamp(std::lrint(accum[2 * i + 1] * mr), -32768L, 32767L));
    }
  }

  static void SdlCallback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<Impl*>(user);
    std::lock_guard<std::mutex> g(self->lock);
    // A stereo frame of 16-bit samples takes 4 bytes.
    self->RenderLocked(reinterpret_cast<std::int16_t*>(stream), static_cast<std::uint32_t>(len) / 4);
  }

  // Takes the lock itself, so the caller must not hold it. The raw pointer is read before the
  // shared one is moved away.
  Wave* Register(std::shared_ptr<Wave> w) {
    Wave* raw = w.get();
    std::lock_guard<std::mutex> g(lock);
    waves.emplace(raw, std::move(w));
    return raw;
  }

  // Null for a pointer that is not registered, null included. The caller holds the lock.
  std::shared_ptr<Wave> Find(Wave* w) {
    auto it = waves.find(w);
    return it == waves.end() ? nullptr : it->second;
  }
};

Mixer::Mixer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<Mixer> Mixer::Open(const MixerConfig& config, int* error) {
  auto impl = std::make_unique<Impl>();
  impl->config = config;
  if (config.channels < 1 || config.channels > 1024 || config.rate < 8000 || config.rate > 192000) {
    if (error) *error = kMixerBadArgument;
    return nullptr;
  }
  impl->channels.resize(static_cast<std::size_t>(config.channels));
  impl->RetargetAll();
  if (config.output == OutputKind::Device) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (error) *error = kMixerNoDevice;
      return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = static_cast<int>(config.rate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // The latency is turned into frames and rounded up to a power of two from 256 to 16384: 50 ms
    // at 44100 Hz is 2205 frames, so 4096 are requested.
    std::uint32_t frames = config.latencyMs ? config.latencyMs * config.rate / 1000 : 1024;
    std::uint32_t pow2 = 256;
    while (pow2 < frames && pow2 < 16384) pow2 <<= 1;
    want.samples = static_cast<Uint16>(pow2);
    want.callback = &Impl::SdlCallback;
    // The audio thread keeps this address. It stays valid when the unique_ptr moves into the
    // Mixer, because the Impl itself does not move.
    want.userdata = impl.get();
    // With no changes allowed SDL converts to the hardware's format itself, so the callback can
    // rely on 16-bit stereo at the configured rate.
    impl->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (impl->device == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      if (error) *error = kMixerNoDevice;
      return nullptr;
    }
    // SDL opens devices paused; the callback starts only after this.
    SDL_PauseAudioDevice(impl->device, 0);
  }
  if (error) *error = kMixerOk;
  return std::unique_ptr<Mixer>(new Mixer(std::move(impl)));
}

Mixer::~Mixer() {
  if (impl_->device) {
    // Closing the device ends the callbacks, so it must come before impl_ is destroyed.
    SDL_CloseAudioDevice(impl_->device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

int Mixer::LastError() const { return impl_->lastError; }
std::string Mixer::LastErrorText() const { return MixerErrorText(impl_->lastError); }
const MixerConfig& Mixer::Config() const { return impl_->config; }

Wave* Mixer::OpenWaveMemory(const std::uint8_t* image, std::size_t size) {
  RiffWave riff;
  if (ParseRiffWave(image, size, &riff) != RiffError::None) {
    impl_->lastError = kMixerBadWave;
    return nullptr;
  }
  auto w = std::make_shared<Wave>();
  if (DecodeToPcm16(riff.format, riff.data, riff.dataSize, &w->pcm) != DecodeError::None) {
    impl_->lastError = kMixerBadWave;
    return nullptr;
  }
  w->info.source = riff.format;
  w->info.channels = riff.format.channels;
  w->info.rate = riff.format.samplesPerSec;
  w->info.frames = static_cast<std::uint32_t>(w->pcm.size() / w->info.channels);
  // Drops samples left over from an incomplete last frame.
  w->pcm.resize(static_cast<std::size_t>(w->info.frames) * w->info.channels);
  return impl_->Register(std::move(w));
}

Wave* Mixer::OpenWaveFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    impl_->lastError = kMixerNoFile;
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return OpenWaveMemory(bytes.data(), bytes.size());
}

Wave* Mixer::OpenWavePcm(const WaveFormat& format, const std::uint8_t* data, std::uint32_t bytes,
                         std::uint32_t frames) {
  if (!data || format.tag != kWaveTagPcm || format.blockAlign == 0) {
    impl_->lastError = kMixerBadArgument;
    return nullptr;
  }
  // Reads no more than either limit allows. The product is taken in 64 bits so that a huge frame
  // count cannot wrap to a small one.
  const std::uint32_t usable = std::min<std::uint64_t>(bytes, static_cast<std::uint64_t>(frames) * format.blockAlign);
  auto w = std::make_shared<Wave>();
  if (DecodeToPcm16(format, data, usable, &w->pcm) != DecodeError::None) {
    impl_->lastError = kMixerBadWave;
    return nullptr;
  }
  w->info.source = format;
  w->info.channels = format.channels;
  w->info.rate = format.samplesPerSec;
  w->info.frames = static_cast<std::uint32_t>(w->pcm.size() / format.channels);
  return impl_->Register(std::move(w));
}

void Mixer::FreeWave(Wave* wave) {
  std::lock_guard<std::mutex> g(impl_->lock);
  // Channels and reports that hold the wave keep it alive until they are done, but Play refuses
  // the handle from now on.
  impl_->waves.erase(wave);
}

WaveInfo Mixer::Info(const Wave* wave) { return wave ? wave->info : WaveInfo{}; }

std::uint32_t Mixer::GetChannelParams(int channel) {
  std::lock_guard<std::mutex> g(impl_->lock);
  return impl_->Valid(channel) ? kChannelParamFlags : 0;
}

bool Mixer::ConfigureChannel(int channel, std::uint32_t config) {
  std::lock_guard<std::mutex> g(impl_->lock);
  if (!impl_->Valid(channel)) return false;
  impl_->channels[channel].config = config;
  return true;
}

// Returns the channel to a centred position at distance 1 with the default mapping. The low byte
// of mode decides whether distance affects the gain.
bool Mixer::EnableChannel(int channel, std::uint32_t mode) {
  std::lock_guard<std::mutex> g(impl_->lock);
  if (!impl_->Valid(channel)) return false;
  Channel& c = impl_->channels[channel];
  c.spatial = (mode & 0xFF) != 0;
  c.mapping = DistanceMapping{};
  c.useSource = false;
  c.polar = Polar{0.0f, 1.0f, 0.0f};
  impl_->ComputeTarget(c);
  return true;
}

// Without kPlayImmediate the wave joins the end of the queue. With it, the current and waiting
// waves are dropped and their call-backs run before the new wave is queued.
bool Mixer::Play(int channel, unsigned flags, Wave* wave, int loops, const PlayParams& params) {
  auto cb = LockCallbacks();
  std::vector<Event> replaced;
  {
    std::lock_guard<std::mutex> g(impl_->lock);
    if (!impl_->Valid(channel)) return false;
    // Checked before anything is flushed, so a bad handle leaves the present sound playing.
    if (!impl_->Find(wave)) {
      impl_->lastError = kMixerBadArgument;
      return false;
    }
    if (flags & kPlayImmediate) impl_->TakeChannel(channel, &replaced);
  }
  Impl::Deliver(replaced);
  std::lock_guard<std::mutex> g(impl_->lock);
  std::shared_ptr<Wave> w = impl_->Find(wave);
  if (!w) {  // freed by a call-back meanwhile
    impl_->lastError = kMixerBadArgument;
    return false;
  }
  Channel& c = impl_->channels[channel];
  // Looked up again after the call-backs, since one of them may have queued a wave here; the new
  // one then waits behind it.
  const bool wasIdle = c.queue.empty();
  c.queue.push_back({std::move(w), loops, params});
  if (wasIdle) {
    Impl::Begin(c);
    // Starting on an empty channel cancels an earlier pause, while adding to a paused queue leaves
    // it paused.
    c.paused = false;
    c.gain[0] = c.target[0];
    c.gain[1] = c.target[1];
    c.rampLeft = 0;
  }
  return true;
}

bool Mixer::Stop(int channel, unsigned flags) {
  if (!(flags & kStopAfterLoop)) return Flush(channel);
  std::lock_guard<std::mutex> g(impl_->lock);
  if (!impl_->Valid(channel)) return false;
  // Only the front wave is affected: it plays from where it is to its end, past any loop window,
  // then reports and gives way to the next.
  impl_->channels[channel].loopsLeft = 0;
  return true;
}

bool Mixer::Flush(int channel) {
  auto cb = LockCallbacks();
  std::vector<Event> flushed;
  {
    std::lock_guard<std::mutex> g(impl_->lock);
    if (!impl_->Valid(channel)) return false;
    impl_->TakeChannel(channel, &flushed);
  }
  Impl::Deliver(flushed);
  return true;
}

bool Mixer::IsChannelDone(int channel) {
  std::lock_guard<std::mutex> g(impl_->lock);
  // A bad channel counts as done, so a caller polling for the end does not wait forever.
  if (!impl_->Valid(channel)) return true;
  // This can be true before the last wave's call-back has run, as that waits for Pump. A paused
  // channel with a wave is not done.
  return impl_->channels[channel].queue.empty();
}

bool Mixer::GetPlayPosition(int channel, Wave** wave, std::uint32_t* position, unsigned units) {
  std::lock_guard<std::mutex> g(impl_->lock);
  if (wave) *wave = nullptr;
  if (position) *position = 0;
  if (!impl_->Valid(channel)) return false;
  Channel& c = impl_->channels[channel];
  if (c.queue.empty()) return false;
  const Wave& w = *c.queue.front().wave;
  if (wave) *wave = c.queue.front().wave.get();
  if (position) {
    // The position lies within the wave and jumps back at each loop. Milliseconds use the wave's
    // own rate, not one set by SetFrequency: frame 11025 of a 22050 Hz wave is 500.
    const double frames = std::floor(c.pos);
    *position = units == kPositionMs ? static_cast<std::uint32_t>(frames * 1000.0 / std::max<std::uint32_t>(1, w.info.rate))
                                     : static_cast<std::uint32_t>(frames);
  }
  return true;
}

bool Mixer::Pause(int channel) {
  std::lock_guard<std::mutex> g(impl_->lock);
  if (!impl_->Valid(channel)) return false;
  impl_->channels[channel].paused = true;
  return true;
}

bool Mixer::Restart(int channel) {
  std::lock_guard<std::mutex> g(impl_->lock);
  if (!impl_->Valid(channel)) return false;
  impl_->channels[channel].paused = false;
  return true;
}

bool Mixer::SetVolume(int channel, int volume) {
  std::lock_guard<std::mutex> g(impl_->lock);
  if (!impl_->Valid(channel)) return false;
  Channel& c = impl_->channels[channel];
  c.volume = std::clamp(volume, 0, 32767);
  impl_->ComputeTarget(c);
  return true;
}

bool Mixer::SetFrequency(int channel, std::uint32_t hz) {
  std::lock_guard<std::mutex> g(impl_->lock);
  if (!impl_->Valid(channel)) return false;
  // 0 restores the wave's own rate. The change takes effect at the next mixed frame, without a
  // ramp.
  impl_->channels[channel].frequency = std::min<std::uint32_t>(hz, 400000);
  return true;
}

bool Mixer::SetPanRate(int channel, unsigned flags, std::uint32_t ms) {
  std::lock_guard<std::mutex> g(impl_->lock);
  if (flags & kAllChannels) {
    for (auto& c : impl_->channels) c.panRateMs = ms;
    return true;
  }
  if (!impl_->Valid(channel)) return false;
  // Used when the next ramp is set up; one already running keeps its steps.
  impl_->channels[channel].panRateMs = ms;
  return true;
}

bool Mixer::SetPolarPosition(int channel, const Polar& polar) {
  std::lock_guard<std::mutex> g(impl_->lock);
  if (!impl_->Valid(channel)) return false;
  Channel& c = impl_->channels[channel];
  c.polar = polar;
  c.useSource = false;
  impl_->ComputeTarget(c);
  return true;
}

bool Mixer::SetSourcePosition(int channel, const Vec3& position) {
  std::lock_guard<std::mutex> g(impl_->lock);
  if (!impl_->Valid(channel)) return false;
  Channel& c = impl_->channels[channel];
  c.source = position;
  c.useSource = true;
  impl_->ComputeTarget(c);
  return true;
}

bool Mixer::SetDistanceMapping(int channel, const DistanceMapping& mapping) {
  std::lock_guard<std::mutex> g(impl_->lock);
  if (!impl_->Valid(channel)) return false;
  Channel& c = impl_->channels[channel];
  c.mapping = mapping;
  impl_->ComputeTarget(c);
  return true;
}

void Mixer::SetListenerPosition(const Vec3& position) {
  std::lock_guard<std::mutex> g(impl_->lock);
  impl_->listenerPos = position;
  impl_->RetargetAll();
}

void Mixer::SetListenerOrientation(const Vec3& front, const Vec3& top) {
  std::lock_guard<std::mutex> g(impl_->lock);
  const Vec3 f = Normalised(front);
  Vec3 t = Normalised(top);
  // A zero vector has no direction, so the old orientation stays.
  if (Dot(f, f) == 0 || Dot(t, t) == 0) return;
  const float proj = Dot(t, f);
  // Removes the part of top that lies along front, so that the two are at right angles.
  t = Normalised(Vec3{t.x - proj * f.x, t.y - proj * f.y, t.z - proj * f.z});
  impl_->listenerFront = f;
  impl_->listenerTop = t;
  // The order matters: top (0,1,0) and front (0,0,1) give right (1,0,0), as in the defaults.
  // Swapping them would exchange left and right.
  impl_->listenerRight = Cross(t, f);
  impl_->RetargetAll();
}

std::uint32_t Mixer::GetMasterVolume() const {
  std::lock_guard<std::mutex> g(impl_->lock);
  return impl_->master;
}

void Mixer::SetMasterVolume(std::uint32_t word) {
  std::lock_guard<std::mutex> g(impl_->lock);
  impl_->master = word;
}

void Mixer::Pump() {
  auto cb = LockCallbacks();
  std::vector<Event> events;
  {
    std::lock_guard<std::mutex> g(impl_->lock);
    // Taking the whole list at once frees the lock for the call-backs. Waves that end meanwhile
    // are reported by a later Pump.
    events.swap(impl_->pending);
  }
  Impl::Deliver(events);
}

// While the caller holds this, no call-back runs on another thread, so its own bookkeeping can be
// changed together with the mixer calls.
std::unique_lock<std::recursive_mutex> Mixer::LockCallbacks() {
  return std::unique_lock<std::recursive_mutex>(impl_->callbackLock);
}

// In capture mode time passes by rendering, not sleeping. The remainder prevents drift: at 22050
// Hz each 1 ms wait gives 22 frames and carries 50, so the twentieth gives 23.
void Mixer::Wait(std::uint32_t ms) {
  if (impl_->config.output == OutputKind::Capture) {
    const std::uint64_t total = static_cast<std::uint64_t>(ms) * impl_->config.rate + impl_->waitRemainder;
    impl_->waitRemainder = total % 1000;
    RenderCapture(static_cast<std::uint32_t>(total / 1000));
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Mixer::RenderCapture(std::uint32_t frames) {
  if (impl_->config.output != OutputKind::Capture) return;
  std::lock_guard<std::mutex> g(impl_->lock);
  const std::size_t at = impl_->capture.size();
  impl_->capture.resize(at + static_cast<std::size_t>(frames) * 2);
  // The address is taken after the resize, which may move the buffer.
  impl_->RenderLocked(impl_->capture.data() + at, frames);
}

std::vector<std::int16_t> Mixer::TakeCapture() {
  std::lock_guard<std::mutex> g(impl_->lock);
  std::vector<std::int16_t> out;
  out.swap(impl_->capture);
  return out;
}

void Mixer::Render(std::int16_t* out, std::uint32_t frames) {
  std::lock_guard<std::mutex> g(impl_->lock);
  impl_->RenderLocked(out, frames);
}

}  // namespace platform::audio

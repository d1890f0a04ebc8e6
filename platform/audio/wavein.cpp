/*
 * Counts the capture devices and opens the default one through SDL, handing its 16-bit mono blocks
 * to a plain call-back. A successful TakeAudio is paired with one SDL_QuitSubSystem: after the
 * count, on a failed open, or in the destructor. Pump is the bridge from SDL's call-back to the
 * caller's.
 */
#include "platform/audio/wavein.h"

#include <SDL.h>

namespace platform::audio {

namespace {
// The audio subsystem is taken for as long as something asks about capture.
bool TakeAudio() { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }
}  // namespace

int WaveInDeviceCount() {
  if (!TakeAudio()) return 0;
  // The dummy driver's capture is endless silence, not a microphone.
  const char* driver = SDL_GetCurrentAudioDriver();
  const bool dummy = driver != nullptr && SDL_strcmp(driver, "dummy") == 0;
  const int n = dummy ? 0 : SDL_GetNumAudioDevices(1);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return n > 0 ? n : 0;
}

std::unique_ptr<WaveIn> WaveIn::Open(std::int32_t rate, std::int32_t block, WaveInCallback callback, void* user) {
  // TakeAudio stands last, so an earlier refusal leaves nothing to give back.
  if (callback == nullptr || rate <= 0 || block <= 0 || WaveInDeviceCount() == 0 || !TakeAudio()) return nullptr;
  std::unique_ptr<WaveIn> in(new WaveIn());
  in->callback_ = callback;
  in->user_ = user;
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(block);
  want.callback = &WaveIn::Pump;
  want.userdata = in.get();
  SDL_AudioSpec have{};
  in->device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
  if (in->device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens a device paused, so Pump first runs after this, with callback_ and user_ already
  // set.
  SDL_PauseAudioDevice(in->device_, 0);
  return in;
}

WaveIn::~WaveIn() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void WaveIn::Pump(void* self, std::uint8_t* stream, int bytes) {
  auto* in = static_cast<WaveIn*>(self);
  in->callback_(reinterpret_cast<const std::int16_t*>(stream), bytes / 2, in->user_);
}

}  // namespace platform::audio

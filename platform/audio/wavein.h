// Wave input: the sound card's capture device (microphone or line-in) as
// 16-bit mono blocks, the stand-in for the wave-input interface.
//
// Contract: Open and the destructor on the caller's thread; the call-back
// runs on the capture thread with blocks of `block` samples (the last one of
// a burst may be shorter) and must not block. Without a capture device
// WaveInDeviceCount answers 0 and Open null. LOCAL-ONLY.
#pragma once

#include <cstdint>
#include <memory>

namespace platform::audio {

using WaveInCallback = void (*)(const std::int16_t* samples, std::int32_t count, void* user);

// The capture devices of this machine (0 with none, or with the dummy driver).
int WaveInDeviceCount();

class WaveIn {
 public:
  ~WaveIn();
  WaveIn(const WaveIn&) = delete;
  WaveIn& operator=(const WaveIn&) = delete;
  // The default capture device at `rate` samples a second, started; null
  // when it cannot be opened.
  static std::unique_ptr<WaveIn> Open(std::int32_t rate, std::int32_t block, WaveInCallback callback, void* user);

 private:
  WaveIn() = default;
  static void Pump(void* self, std::uint8_t* stream, int bytes);
  std::uint32_t device_ = 0;
  WaveInCallback callback_ = nullptr;
  void* user_ = nullptr;
};

}  // namespace platform::audio

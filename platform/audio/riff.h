// RIFF WAVE images read in memory (the mixer's and the audio library's
// stand-in for the multimedia file functions).
//
// Contract: pure functions, any thread. The parsed view points into the
// caller's image and lives no longer than it. Every chunk size is checked
// against the image's real length; a lying size is refused, never trusted.
// Local-only: sound never feeds game state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::audio {

inline constexpr std::uint16_t kWaveTagPcm = 1;
inline constexpr std::uint16_t kWaveTagMsAdpcm = 2;
inline constexpr std::uint16_t kWaveTagImaAdpcm = 0x11;
inline constexpr std::uint16_t kWaveTagMpeg = 0x50;
inline constexpr std::uint16_t kWaveTagMpegLayer3 = 0x55;

// The 18-byte wave format record plus its extra bytes.
struct WaveFormat {
  std::uint16_t tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t samplesPerSec = 0;
  std::uint32_t avgBytesPerSec = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint16_t extraSize = 0;
  std::vector<std::uint8_t> extra;  // extraSize bytes
};

enum class RiffError {
  None,
  NotRiff,    // no "RIFF" header or the image is shorter than 12 bytes
  NotWave,    // the RIFF form is not "WAVE"
  NoFormat,   // no "fmt " chunk, or it is shorter than 16 bytes
  NoData,     // no "data" chunk
  Truncated,  // a chunk claims more bytes than the image holds
};

struct RiffWave {
  WaveFormat format;
  const std::uint8_t* data = nullptr;  // into the image
  std::uint32_t dataSize = 0;
  bool hasFact = false;
  std::uint32_t factSamples = 0;
};

// Walks the chunks of a RIFF WAVE image. The RIFF length word is taken as an
// upper bound only (clamped to the image).
RiffError ParseRiffWave(const std::uint8_t* image, std::size_t size, RiffWave* out);
const char* RiffErrorText(RiffError error);

// Little-endian readers used by every parser of this layer.
inline std::uint16_t ReadLE16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t ReadLE32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace platform::audio

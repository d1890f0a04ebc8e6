// Wave data to interleaved signed 16-bit PCM: PCM 8/16-bit, MS-ADPCM and
// IMA-ADPCM (the formats the mixer plays without outside help).
//
// Contract: pure functions, any thread; the output vector is the caller's.
// Block headers and counts are checked against the data's real length; a
// short last block decodes what it holds. Local-only.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/riff.h"

namespace platform::audio {

enum class DecodeError {
  None,
  Unsupported,  // a format tag this layer does not decode
  BadFormat,    // channels, block size, bits or coefficient table out of range
};

// Appends nothing on failure. `out` receives frames × channels samples.
DecodeError DecodeToPcm16(const WaveFormat& format, const std::uint8_t* data, std::uint32_t size,
                          std::vector<std::int16_t>* out);

// The standard MS-ADPCM coefficient pairs and step adaptation table (shared
// with the fixture writer's encoder).
extern const std::int16_t kMsAdpcmCoef[7][2];
extern const std::int16_t kMsAdpcmAdapt[16];

}  // namespace platform::audio

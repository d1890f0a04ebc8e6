// RIFF WAVE images over arbitrary bytes, and their PCM, MS-ADPCM and
// IMA-ADPCM data through the decoder. What the parser accepts lies inside the
// image; the decoder either refuses (appending nothing) or gives whole
// frames. The bytes after a two-byte prefix are also decoded directly as
// data of a format the prefix picks, so the decoders meet every block shape
// without first finding a valid header.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/audio/pcm_decode.h"
#include "platform/audio/riff.h"

namespace {

using namespace platform::audio;

void Require(bool condition) {
  if (!condition) std::abort();
}

void Decode(const WaveFormat& format, const std::uint8_t* data, std::uint32_t size) {
  std::vector<std::int16_t> pcm;
  if (DecodeToPcm16(format, data, size, &pcm) != DecodeError::None) {
    Require(pcm.empty());
    return;
  }
  Require(format.channels != 0 && pcm.size() % format.channels == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  RiffWave wave;
  if (ParseRiffWave(data, size, &wave) == RiffError::None) {
    Require(wave.data >= data && wave.data + wave.dataSize <= data + size);
    Require(wave.format.extra.size() == wave.format.extraSize);
    Decode(wave.format, wave.data, wave.dataSize);
  }
  if (size < 2) return 0;
  // A chosen format over the rest of the bytes.
  static const std::uint16_t kTags[4] = {kWaveTagPcm, kWaveTagMsAdpcm, kWaveTagImaAdpcm, kWaveTagPcm};
  WaveFormat format;
  format.tag = kTags[data[0] & 3];
  format.channels = static_cast<std::uint16_t>(1 + ((data[0] >> 2) & 1));
  format.samplesPerSec = 22050;
  format.bitsPerSample = format.tag == kWaveTagPcm ? ((data[0] & 3) == 3 ? 8 : 16) : 4;
  format.blockAlign = static_cast<std::uint16_t>(data[1] < 8 ? data[1] : data[1] * 4);
  if (format.tag == kWaveTagPcm) format.blockAlign = static_cast<std::uint16_t>(format.channels * format.bitsPerSample / 8);
  if (format.tag == kWaveTagMsAdpcm) {
    // The standard seven coefficient pairs, samples per block from the block size.
    const std::uint16_t perBlock =
        static_cast<std::uint16_t>((format.blockAlign - 7 * format.channels) * 8 / (4 * format.channels) + 2);
    format.extraSize = 32;
    format.extra = {static_cast<std::uint8_t>(perBlock), static_cast<std::uint8_t>(perBlock >> 8), 7, 0};
    for (const auto& pair : kMsAdpcmCoef)
      for (std::int16_t c : pair) {
        format.extra.push_back(static_cast<std::uint8_t>(c));
        format.extra.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(c) >> 8));
      }
  } else if (format.tag == kWaveTagImaAdpcm) {
    const std::uint16_t perBlock =
        static_cast<std::uint16_t>((format.blockAlign - 4 * format.channels) * 8 / (4 * format.channels) + 1);
    format.extraSize = 2;
    format.extra = {static_cast<std::uint8_t>(perBlock), static_cast<std::uint8_t>(perBlock >> 8)};
  }
  Decode(format, data + 2, static_cast<std::uint32_t>(size - 2));
  return 0;
}

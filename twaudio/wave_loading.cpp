// Compressed wave images to PCM before they reach the mixer.
#include <cstring>
#include <new>

#include "platform/audio/pcm_decode.h"
#include "twaudio/audio_internal.h"
#include "twaudio/mpeg/mpeg_audio.h"

int TW_AudioSystem::LoadWaveData(const std::uint8_t* image, std::uint32_t size, DecodedWave* out) {
  using namespace platform::audio;
  RiffWave riff;
  if (ParseRiffWave(image, size, &riff) != RiffError::None) return 0;
  if (riff.format.tag == kWaveTagPcm) return 0;
  if (riff.format.tag == kWaveTagMpeg || riff.format.tag == kWaveTagMpegLayer3) {
    // Layer II frames are decoded, one context per wave; a Layer III wave
    // (tag 0x55) decodes to nothing, and the mixer then refuses it.
    if (riff.dataSize < 4) return 0;
    const std::uint8_t* d = riff.data;
    TWMpegAudioDecoder decoder;
    decoder.Reset((std::uint32_t{d[0]} << 24) | (std::uint32_t{d[1]} << 16) | (std::uint32_t{d[2]} << 8) | d[3]);
    TWMpegDecodedBlock block;
    decoder.DecodeBlock(d, riff.dataSize, &block);
    if (block.bytes == 0) return 0;
    out->Data.reset(new (std::nothrow) std::uint8_t[block.bytes]);
    if (!out->Data) return 0;
    std::memcpy(out->Data.get(), block.raw_data.data(), block.bytes);
    out->Size = block.bytes;
    out->Format = block.format;
    return 1;
  }
  std::vector<std::int16_t> pcm;
  if (DecodeToPcm16(riff.format, riff.data, riff.dataSize, &pcm) != DecodeError::None) return 0;
  const std::uint16_t channels = riff.format.channels;
  std::size_t bytes = pcm.size() * 2;
  // A "fact" count says how many frames are real; blocks are padded.
  if (riff.hasFact && riff.factSamples != 0)
    bytes = std::min<std::size_t>(bytes, static_cast<std::size_t>(riff.factSamples) * channels * 2);
  out->Data.reset(new (std::nothrow) std::uint8_t[bytes ? bytes : 1]);
  if (!out->Data) return 0;
  for (std::size_t i = 0; i < bytes / 2; ++i) {
    const auto v = static_cast<std::uint16_t>(pcm[i]);
    out->Data[2 * i] = static_cast<std::uint8_t>(v);
    out->Data[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  out->Size = static_cast<std::uint32_t>(bytes);
  out->Format.Tag = kWaveTagPcm;
  out->Format.Channels = channels;
  out->Format.SamplesPerSec = riff.format.samplesPerSec;
  out->Format.AvgBytesPerSec = riff.format.samplesPerSec * channels * 2u;
  out->Format.BlockAlign = static_cast<std::uint16_t>(channels * 2);
  out->Format.BitsPerSample = 16;
  out->Format.ExtraSize = 0;
  return 1;
}

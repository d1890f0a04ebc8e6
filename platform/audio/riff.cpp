/*
 * Checks the 12-byte RIFF/WAVE header, then makes one pass over the chunks and fills a RiffWave
 * with the format fields, the fact count and a pointer to the data bytes. A format and a data
 * chunk must both turn up, in either order. RiffErrorText turns the result code into a fixed
 * phrase.
 */
#include "platform/audio/riff.h"

#include <cstring>

namespace platform::audio {

// After a failure *out may still hold the fields read before it.
RiffError ParseRiffWave(const std::uint8_t* image, std::size_t size, RiffWave* out) {
  *out = RiffWave{};
  if (!image || size < 12 || std::memcmp(image, "RIFF", 4) != 0) return RiffError::NotRiff;
  if (std::memcmp(image + 8, "WAVE", 4) != 0) return RiffError::NotWave;
  std::size_t end = size;
  // The length word leaves out the first 8 bytes, and the 64-bit sum keeps 0xFFFFFFFF + 8 from
  // wrapping. A word of 36 in a 100-byte image ends the walk at 44.
  const std::uint64_t riffEnd = 8ull + ReadLE32(image + 4);
  if (riffEnd < end) end = static_cast<std::size_t>(riffEnd);

  bool haveFormat = false;
  bool haveData = false;
  std::size_t pos = 12;
  while (pos + 8 <= end) {
    const std::uint8_t* id = image + pos;
    const std::uint32_t chunkSize = ReadLE32(image + pos + 4);
    const std::size_t body = pos + 8;
    // The loop condition keeps body at or below end, so this subtraction cannot wrap, as body +
    // chunkSize could.
    if (chunkSize > end - body) return RiffError::Truncated;
    const std::uint8_t* p = image + body;
    if (std::memcmp(id, "fmt ", 4) == 0 && !haveFormat) {
      if (chunkSize < 16) return RiffError::NoFormat;
      WaveFormat& f = out->format;
      f.tag = ReadLE16(p);
      f.channels = ReadLE16(p + 2);
      f.samplesPerSec = ReadLE32(p + 4);
      f.avgBytesPerSec = ReadLE32(p + 8);
      f.blockAlign = ReadLE16(p + 12);
      f.bitsPerSample = ReadLE16(p + 14);
      f.extraSize = chunkSize >= 18 ? ReadLE16(p + 16) : 0;
      if (f.extraSize > 0) {
        if (f.extraSize > chunkSize - 18) return RiffError::Truncated;
        f.extra.assign(p + 18, p + 18 + f.extraSize);
      }
      haveFormat = true;
    } else if (std::memcmp(id, "fact", 4) == 0 && chunkSize >= 4) {
      out->hasFact = true;
      out->factSamples = ReadLE32(p);
    } else if (std::memcmp(id, "data", 4) == 0 && !haveData) {
      out->data = p;
      out->dataSize = chunkSize;
      haveData = true;
    }
    pos = body + chunkSize + (chunkSize & 1u);  // chunks are padded to even length
  }
  if (!haveFormat) return RiffError::NoFormat;
  if (!haveData) return RiffError::NoData;
  return RiffError::None;
}

const char* RiffErrorText(RiffError error) {
  switch (error) {
    case RiffError::None: return "no error";
    case RiffError::NotRiff: return "not a RIFF image";
    case RiffError::NotWave: return "RIFF form is not WAVE";
    case RiffError::NoFormat: return "no usable fmt chunk";
    case RiffError::NoData: return "no data chunk";
    case RiffError::Truncated: return "chunk larger than the image";
  }
  return "unknown";
}

}  // namespace platform::audio

// MPEG audio frames over arbitrary bytes: decoded as one block, and again in
// two pieces through one context (as a music bank feeds its chunks). A block
// holds whole stereo or mono 16-bit frames of 1152 samples and its byte count
// matches its buffer.
#include <cstdint>
#include <cstdlib>

#include "twaudio/mpeg/mpeg_audio.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

std::uint32_t Header(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  return (std::uint32_t{data[0]} << 24) | (std::uint32_t{data[1]} << 16) | (std::uint32_t{data[2]} << 8) | data[3];
}

void Check(const TWMpegDecodedBlock& block) {
  Require(block.bytes <= block.raw_data.size());
  Require(block.bytes % (1152 * 2) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 18)) return 0;
  TWMpegBuildTables();
  const auto length = static_cast<std::uint32_t>(size);
  TWMpegAudioDecoder whole;
  whole.Reset(Header(data, size));
  TWMpegDecodedBlock block;
  whole.DecodeBlock(data, length, &block);
  Check(block);

  const std::uint32_t cut = length / 2;
  TWMpegAudioDecoder pieces;
  pieces.Reset(Header(data, size));
  pieces.DecodeBlock(data, cut, &block);
  Check(block);
  if (pieces.usable) {
    pieces.DecodeBlock(data + cut, length - cut, &block);
    Check(block);
  }
  pieces.FreeBuffers();
  return 0;
}

// Packed images over arbitrary bytes: an image that unpacks packs again
// into one that unpacks to the same bytes; nothing is read past the image
// and no declared size is believed past what the stream can give. Any
// fault shows under the sanitizers; a round trip that differs aborts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/core/state/compressedblock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > (1u << 20)) return 0;
  // The image exactly as long as the input: the stream is what follows the header.
  std::vector<uint8_t> image(data, data + size);
  CompressedBlock first;
  if (!first.Unpack(image.data(), static_cast<uint32_t>(size - 4))) return 0;
  CompressedBlock packed;
  if (!packed.Pack(first.rawData, first.rawSize)) std::abort();
  std::vector<uint8_t> again(packed.packedData, packed.packedData + packed.packedSize + 4);
  CompressedBlock second;
  if (!second.Unpack(again.data(), packed.packedSize) || second.rawSize != first.rawSize) std::abort();
  if (first.rawSize > 0 && std::memcmp(second.rawData, first.rawData, first.rawSize) != 0) std::abort();
  return 0;
}

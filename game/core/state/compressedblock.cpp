#include "game/core/state/compressedblock.h"

#include <zlib.h>

#include <cstring>
#include <new>

namespace {

// Deflate gives at most about 1032 bytes for each byte of stream; a header
// declaring more than that (and this floor for a tiny stream) is cut to it.
constexpr uint64_t kInflateRatio = 1032;
constexpr uint64_t kInflateFloor = 1024;

uint8_t* NewBlock(uint64_t n) { return new (std::nothrow) uint8_t[n > 0 ? n : 1]; }

}  // namespace

void CompressedBlock::Free() {
  delete[] rawData;
  rawData = nullptr;
  delete[] packedData;
  packedData = nullptr;
  packedSize = 0;
  rawSize = 0;
}

bool CompressedBlock::Pack(const uint8_t* data, uint32_t length) {
  Free();
  // The room offered to zlib and the header must fit a 32-bit size.
  const uint64_t room = static_cast<uint64_t>(length) + length / 9 + 300;
  if (room + 4 > UINT32_MAX || (data == nullptr && length > 0)) return false;
  rawData = NewBlock(length);
  packedData = NewBlock(room + 4);
  if (rawData == nullptr || packedData == nullptr) {
    Free();
    return false;
  }
  rawSize = length;
  if (length > 0) std::memcpy(rawData, data, length);
  packedSize = static_cast<uint32_t>(room);
  uLongf produced = packedSize;
  if (compress(packedData + 4, &produced, rawData, rawSize) != Z_OK) return false;
  packedSize = static_cast<uint32_t>(produced);
  for (int i = 0; i < 4; ++i) packedData[i] = static_cast<uint8_t>(rawSize >> (8 * i));
  return true;
}

bool CompressedBlock::Unpack(const uint8_t* image, uint32_t length) {
  Free();
  if (image == nullptr) return false;
  uint32_t declared = 0;
  for (int i = 0; i < 4; ++i) declared |= static_cast<uint32_t>(image[i]) << (8 * i);
  const uint64_t most = static_cast<uint64_t>(length) * kInflateRatio + kInflateFloor;
  if (declared > most) declared = static_cast<uint32_t>(most);
  packedSize = length;
  packedData = NewBlock(length);
  rawData = NewBlock(declared);
  if (packedData == nullptr || rawData == nullptr) {
    Free();
    return false;
  }
  if (length > 0) std::memcpy(packedData, image + 4, length);
  uLongf produced = declared;
  const int z = uncompress(rawData, &produced, packedData, packedSize);
  rawSize = static_cast<uint32_t>(produced);
  return z == Z_OK;
}

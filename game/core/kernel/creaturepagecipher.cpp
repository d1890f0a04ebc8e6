/*
 * Runs a buffer through a 64-bit block cipher, treating words as little-endian whatever the
 * machine. Apply carries the working key on from call to call, so data may be split across calls
 * if each part but the last is a multiple of 8 bytes.
 */
#include "game/core/kernel/creaturepagecipher.h"

#include <cstring>

namespace {

// The package key and each key word's step per block: settings shared with
// every reader of package files.
constexpr uint32_t kPackageKey[4] = {0x5644534Bu, 0x1F3A7C29u, 0x9E04B6D1u, 0x33C8A015u};
constexpr int32_t kKeyStep[4] = {7919, -104729, 1299709, -15485863};
constexpr uint32_t kDelta = 0x9E3779B9u;

uint32_t ReadLe(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void WriteLe(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

void Encipher(uint32_t* v, const uint32_t* k) {
  uint32_t v0 = v[0], v1 = v[1], sum = 0;
  for (int i = 0; i < 32; ++i) {
    sum += kDelta;
    v0 += ((v1 << 4) + k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + k[1]);
    v1 += ((v0 << 4) + k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + k[3]);
  }
  v[0] = v0;
  v[1] = v1;
}

void Decipher(uint32_t* v, const uint32_t* k) {
  // Starts from the sum Encipher ends with, 0xC6EF3720 after wrapping at 32 bits, and undoes its
  // two half-rounds in reverse order.
  uint32_t v0 = v[0], v1 = v[1], sum = kDelta * 32u;
  for (int i = 0; i < 32; ++i) {
    v1 -= ((v0 << 4) + k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + k[3]);
    v0 -= ((v1 << 4) + k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + k[1]);
    sum -= kDelta;
  }
  v[0] = v0;
  v[1] = v1;
}

}  // namespace

CreaturePageFileCipher::CreaturePageFileCipher() { Reset(); }

void CreaturePageFileCipher::Reset() { std::memcpy(key, kPackageKey, sizeof key); }

void CreaturePageFileCipher::Apply(const uint8_t* source, uint8_t* destination, size_t length, bool encipher) {
  for (size_t at = 0; at < length; at += 8) {
    uint8_t block[8] = {};
    // With 13 bytes the second block takes 5 and keeps 3 zeros, and 16 bytes are written. The
    // local copy lets source and destination be the same buffer.
    std::memcpy(block, source + at, length - at < 8 ? length - at : 8);
    uint32_t v[2] = {ReadLe(block), ReadLe(block + 4)};
    if (encipher) {
      Encipher(v, key);
    } else {
      Decipher(v, key);
    }
    WriteLe(destination + at, v[0]);
    WriteLe(destination + at + 4, v[1]);
    // Negative steps wrap as unsigned arithmetic; both directions step alike, so block n meets the
    // same key.
    for (int i = 0; i < 4; ++i) key[i] += static_cast<uint32_t>(kKeyStep[i]);
  }
}

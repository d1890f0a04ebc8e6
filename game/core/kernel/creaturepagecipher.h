// The cipher of the creature package file (the creature's published page and
// pictures): 8-byte blocks enciphered with the Tiny Encryption Algorithm
// under a working key that steps after every whole block, so each block has
// a key of its own. Every pass (enciphering a package, deciphering one)
// starts from the stored package key: Reset before each pass.
// Contract: any thread, no shared state (each cipher owns its working key).
// Local only: package files never feed game state. This is obfuscation
// shared with the package reader, not protection.
#pragma once

#include <cstddef>
#include <cstdint>

class CreaturePageFileCipher {
 public:
  CreaturePageFileCipher();
  // The working key := the stored package key (four words copied).
  void Reset();
  // Enciphers (encipher true) or deciphers `length` bytes from source into
  // destination (the same buffer is allowed), stepping the key after each
  // block. A short last part is padded with zero bytes to a whole block, so
  // destination must hold `length` rounded up to a multiple of 8.
  void Apply(const uint8_t* source, uint8_t* destination, size_t length, bool encipher);
  // The padded size of `length` bytes.
  static size_t PaddedLength(size_t length) { return (length + 7) & ~static_cast<size_t>(7); }

  uint32_t key[4];
};

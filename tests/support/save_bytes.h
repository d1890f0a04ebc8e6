// Finding a field in a saved game's bytes, for tests that damage one word
// of a real save: an object's record carries its position as one 12-byte
// field (x, z, height), its map flags (2 bytes), then its info reference.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/core/kernel/inforegistry.h"
#include "game/world/things/object.h"

namespace testsupport {

// The offset of the object's info word in `bytes` (the first record at its
// position whose word there is its info's position); 0 when none is found.
inline size_t InfoWordOf(const std::vector<uint8_t>& bytes, const Object* thing) {
  uint8_t pattern[12];
  std::memcpy(pattern, &thing->position.x, 4);
  std::memcpy(pattern + 4, &thing->position.z, 4);
  std::memcpy(pattern + 8, &thing->position.height, 4);
  const int32_t info = InfoPosition(thing->info);
  for (auto at = bytes.begin(); at != bytes.end(); ++at) {
    at = std::search(at, bytes.end(), pattern, pattern + 12);
    if (at == bytes.end()) break;
    const size_t word = static_cast<size_t>(at - bytes.begin()) + 14;
    int32_t stored = -2;
    if (word + 4 <= bytes.size()) std::memcpy(&stored, bytes.data() + word, 4);
    if (stored == info) return word;
  }
  return 0;
}

}  // namespace testsupport

// Creature mind files over arbitrary bytes: a file is refused with a reason
// or read whole; what is read, written again and read back, writes the same
// bytes a second time. Any fault shows under the sanitizers; a broken round
// trip aborts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/world/creature/creaturemindfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMindFileMaxBytes) return 0;
  MindFileData read;
  std::string error;
  if (!ReadMindFileBytes(data, static_cast<std::uint32_t>(size), &read, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const std::vector<std::uint8_t> once = MindFileBytes(read);
  MindFileData again;
  if (!ReadMindFileBytes(once.data(), static_cast<std::uint32_t>(once.size()), &again, &error)) std::abort();
  if (MindFileBytes(again) != once) std::abort();
  return 0;
}

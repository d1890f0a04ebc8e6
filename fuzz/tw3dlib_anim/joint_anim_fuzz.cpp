// The stored joint-channel animation over arbitrary bytes: whatever is
// accepted lies inside the bytes given, keeps its lists strictly ascending
// within the channels and writes back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tw3dlib/anim/joint_anim.h"

namespace {
void Require(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1U << 20) return 0;
  TW3DJointAnim a;
  std::string error;
  std::uint32_t used = 0;
  if (!TW3DJointAnim::Parse(data, static_cast<std::uint32_t>(size), &a, &used, &error)) {
    Require(!error.empty());
    return 0;
  }
  Require(used <= size && used == a.GetSize());
  Require(a.cyclic == 0 || a.cyclic == 1);
  for (const std::vector<std::int32_t>* list : {&a.rotationList, &a.translationList}) {
    std::int32_t last = -1;
    for (std::int32_t c : *list) {
      Require(c > last && c < a.channelCount);
      last = c;
    }
  }
  const std::vector<std::uint8_t> back = a.Serialise();
  Require(back.size() == used);
  // Only the cyclic word may differ (bits above bit 0 are dropped).
  Require(std::memcmp(back.data(), data, 4) == 0 && std::memcmp(back.data() + 8, data + 8, used - 8) == 0);
  return 0;
}

// The animation-sound cues file over arbitrary text, applied to three named
// animation records. A file that reads gives every record a cue list (empty
// for names it did not give) and counts each entry once as applied or
// dropped; a corrupt one says why and changes nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/smallsounds.h"
#include "tw3dlib/anim/anim.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  std::vector<TW3DAnim> records;
  for (const char* name : {"Walk", "Run", "Dance"}) {
    TW3DAnim a{};
    std::snprintf(a.name, sizeof a.name, "%s", name);
    a.flags = TW3DAnim::kCyclic;
    a.spare[1] = 77;
    records.push_back(a);
  }
  std::vector<TW3DAnim*> anims;
  for (TW3DAnim& a : records) anims.push_back(&a);
  SmallSoundTable table;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const SmallSoundsReport r = ApplySmallSounds(text, anims.data(), static_cast<std::int32_t>(anims.size()), &table);
  if (r.result == SmallSoundsResult::Corrupt) {
    Require(!r.error.empty());
    for (const TW3DAnim& a : records) Require(SmallSoundValue(a) == 77);
    Require(table.cues.empty());
    return 0;
  }
  Require(r.result == SmallSoundsResult::Read);
  Require(r.applied >= 0 && r.dropped >= 0);
  Require(table.cues.size() == records.size());
  return 0;
}

// The morph specification text over arbitrary bytes: a refused text gives
// its reason and keeps no parts; an accepted one keeps its parts and items
// within their limits, every name ends inside its field, every item has a
// known kind, and the item total is the sum of the parts' items.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tw3dlib/anim/morph_spec.h"

namespace {
void Require(bool condition) {
  if (!condition) std::abort();
}
bool Ends(const char* name) { return std::memchr(name, 0, kMorphSpecNameSize) != nullptr; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1U << 16) return 0;
  MorphSpec spec;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (spec.ReadText(text) == 0) {
    Require(!spec.Error().empty());
    Require(spec.partCount == 0);
    return 0;
  }
  Require(spec.partCount >= 0 && spec.partCount <= kMorphSpecMostParts);
  int total = 0;
  for (int32_t p = 0; p < spec.partCount; ++p) {
    Require(Ends(spec.partNames[p]));
    const MorphSpecPart& part = spec.parts[p];
    Require(part.itemCount >= 0 && part.itemCount <= kMorphSpecMostItems);
    for (int32_t i = 0; i < part.itemCount; ++i) {
      Require(Ends(part.itemNames[i]));
      Require(part.itemKinds[i] >= 0);
    }
    total += part.itemCount;
  }
  Require(MorphSpecItemTotal(spec) == total);
  Require(MorphSpecItemAt(spec, total) == -1);
  return 0;
}

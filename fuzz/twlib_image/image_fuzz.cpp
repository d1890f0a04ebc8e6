// BMP pictures, sprite sheets and FLC animations over arbitrary bytes, in
// 24-bit and 16-bit load modes. A decoded bitmap holds exactly its pixels; a
// sheet or animation that loads adds the pictures it counts, each with its
// pixels; one that is refused leaves the caller's set as it was.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/gdi/gdi.h"
#include "twlib/draw2d/tw_flic.h"
#include "twlib/memory/twalloc.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// Runs one loader into a set that already holds a picture of the caller's.
template <typename Load>
void IntoSet(Load load) {
  std::uint8_t mine[3] = {1, 2, 3};
  TWSpriteSet set;
  set.Images = static_cast<TWImage*>(TWAlloc(sizeof(TWImage), __FILE__, __LINE__));
  Require(set.Images != nullptr);
  set.Images[0] = TWImage{1, 1, mine};
  set.Count = 1;
  TWSpriteSet grown = set;
  int count = -1;
  if (load(&grown, &count) != TW_OK) {
    Require(grown.Images == set.Images && grown.Count == 1 && grown.Images[0].Pixels == mine);
    TWFree(grown.Images, __FILE__, __LINE__);
    return;
  }
  Require(count >= 0 && grown.Count == 1 + count);
  Require(grown.Images[0].Pixels == mine);
  for (int i = 1; i < grown.Count; ++i)
    Require(grown.Images[i].Pixels != nullptr && grown.Images[i].Width > 0 && grown.Images[i].Height > 0);
  // The caller's own picture is not the set's to free.
  grown.Images[0].Pixels = nullptr;
  grown.Free();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 18)) return 0;
  platform::gdi::Bitmap24 bm;
  std::string error;
  if (platform::gdi::DecodeBmp(data, size, &bm, &error)) {
    Require(bm.width > 0 && bm.height > 0);
    Require(bm.pixels.size() == static_cast<std::size_t>(bm.width) * static_cast<std::size_t>(bm.height) * 3);
  } else {
    Require(!error.empty());
  }
  const int mode = size > 0 ? data[size - 1] & 3 : 0;
  const std::uint32_t marker = 0x00FF00FF;
  IntoSet([&](TWSpriteSet* set, int* count) {
    return TWFlic::LoadSheet(data, size, set, (mode & 1) ? &marker : nullptr, mode, count);
  });
  IntoSet([&](TWSpriteSet* set, int* count) {
    TWFlic reader;
    return reader.DecodeFlc(data, size, set, mode, count);
  });
  return 0;
}

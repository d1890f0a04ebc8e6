// A clan's picture over arbitrary bytes, read as a 64 x 64 logo: a refusal
// always says why and leaves the logo as it was; a picture taken fills the
// logo, which then goes into every slot's tile of the atlas and no further.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/clanlogo.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 18)) return 0;
  const std::vector<std::uint8_t> bmp(data, data + size);
  ClanLogo logo;
  logo.fill(0xA5);
  std::string why;
  if (!ReadClanLogo(bmp, &logo, &why)) {
    Require(!why.empty());
    for (std::uint8_t g : logo) Require(g == 0xA5);
    return 0;
  }
  LobbyTexels atlas;
  for (int32_t slot = -1; slot <= kClanLogoSlots; ++slot) PutClanLogo(&atlas, slot, &logo);
  Require(atlas.size() == kLobbyTexels);
  // Slots 6 and 7 of the atlas's second row stay clear.
  for (int32_t y = kClanLogoSide; y < 2 * kClanLogoSide; ++y)
    for (int32_t x = 2 * kClanLogoSide; x < kLobbyPictureSide; ++x)
      Require(atlas[static_cast<std::size_t>(y * kLobbyPictureSide + x)] == 0);
  return 0;
}

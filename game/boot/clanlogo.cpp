/*
 * Turns a clan's BMP into a small grey picture and places such pictures as tiles in a shared
 * texture atlas. The reader checks the headers, palette and pixel rows against the buffer's size
 * before it touches a pixel, then averages blocks of the picture into the logo. The logo's grey
 * becomes the alpha of white texels in the slot's tile, and two helpers give the tile's texture
 * coordinates and the square to draw it in. Nothing is kept between calls; the caller owns the
 * logo and the atlas.
 */
#include "game/boot/clanlogo.h"

#include <algorithm>

namespace {

// Low byte first: the bytes 36 04 (hex) read as 0x0436. There is no bounds check here, so the
// caller must have checked the size.
uint32_t Read16(const std::vector<uint8_t>& b, size_t at) { return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8; }
uint32_t Read32(const std::vector<uint8_t>& b, size_t at) { return Read16(b, at) | Read16(b, at + 2) << 16; }

bool Refuse(std::string* why, const std::string& reason) {
  if (why != nullptr) *why = reason;
  return false;
}

}  // namespace

bool ReadClanLogo(const std::vector<uint8_t>& bmp, ClanLogo* logo, std::string* why) {
  if (bmp.size() > kMaxClanPictureBytes) return Refuse(why, "the picture is larger than a clan's picture may be");
  // 54 is the 14-byte file header plus the smallest info header of 40 bytes; the fixed offsets
  // read below, up to byte 49, rely on it.
  if (bmp.size() < 54) return Refuse(why, "the picture is too short for a BMP's headers");
  if (bmp[0] != 'B' || bmp[1] != 'M') return Refuse(why, "the picture is not a BMP");
  const uint32_t pixelsAt = Read32(bmp, 10), infoSize = Read32(bmp, 14);
  if (infoSize < 40 || 14 + size_t{infoSize} > bmp.size()) return Refuse(why, "the BMP's header is not one read here");
  const int32_t width = static_cast<int32_t>(Read32(bmp, 18));
  const int32_t rawHeight = static_cast<int32_t>(Read32(bmp, 22));
  const uint32_t planes = Read16(bmp, 26), depth = Read16(bmp, 28), compression = Read32(bmp, 30);
  if (planes != 1 || (depth != 8 && depth != 24 && depth != 32))
    return Refuse(why, "the BMP's depth of " + std::to_string(depth) + " bits is not read here");
  if (compression != 0 && !(compression == 3 && depth == 32)) return Refuse(why, "the BMP is compressed");
  const bool topDown = rawHeight < 0;
  // Widened before the sign is changed, because the lowest 32-bit value has no positive
  // counterpart in 32 bits.
  const int64_t height = topDown ? -int64_t{rawHeight} : int64_t{rawHeight};
  if (width <= 0 || height <= 0 || width > kMaxClanPictureSide || height > kMaxClanPictureSide)
    return Refuse(why, "the BMP's size is not a clan picture's");
  // The palette of an 8-bit picture: its count (0: all 256) of 4-byte entries.
  uint32_t colours = depth == 8 ? Read32(bmp, 46) : 0;
  if (depth == 8 && colours == 0) colours = 256;
  if (colours > 256) return Refuse(why, "the BMP's palette is larger than 256 colours");
  const size_t paletteAt = 14 + size_t{infoSize};
  if (paletteAt + size_t{colours} * 4 > bmp.size()) return Refuse(why, "the BMP's palette runs past its end");
  // BMP rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, so the
  // stride is 16.
  const size_t stride = (static_cast<size_t>(width) * depth / 8 + 3) / 4 * 4;
  // The offset is tested first so the subtraction cannot wrap, and dividing by the stride avoids
  // an overflowing height times stride.
  if (pixelsAt > bmp.size() || (bmp.size() - pixelsAt) / stride < static_cast<size_t>(height))
    return Refuse(why, "the BMP's pixel rows run past its end");
  auto grey = [&](int64_t x, int64_t y) -> uint32_t {
    // `y` counts from the top of the picture, so a bottom-up file is read from its last stored row
    // backwards.
    const int64_t row = topDown ? y : height - 1 - y;
    const size_t at = pixelsAt + static_cast<size_t>(row) * stride;
    uint32_t b = 0, g = 0, r = 0;
    if (depth == 8) {
      const uint32_t index = bmp[at + static_cast<size_t>(x)];
      // An index beyond the stored palette counts as black instead of reading past the entries.
      if (index >= colours) return 0;
      const size_t p = paletteAt + size_t{index} * 4;
      b = bmp[p], g = bmp[p + 1], r = bmp[p + 2];
    } else {
      const size_t p = at + static_cast<size_t>(x) * (depth / 8);
      b = bmp[p], g = bmp[p + 1], r = bmp[p + 2];
    }
    // The weights add up to 1000 and the 500 rounds to nearest, so white stays 255.
    return (r * 299 + g * 587 + b * 114 + 500) / 1000;
  };
  // Each logo pixel covers the picture's pixels from its start to the next
  // one's (at least one).
  for (int32_t ly = 0; ly < kClanLogoSide; ++ly) {
    // With a height of 100, logo row 1 covers picture rows 1 and 2. With a height of 32, rows 0
    // and 1 both take picture row 0, since the maximum keeps the span from being empty and the
    // count from being zero.
    const int64_t y0 = ly * height / kClanLogoSide, y1 = std::max(y0 + 1, (ly + 1) * height / kClanLogoSide);
    for (int32_t lx = 0; lx < kClanLogoSide; ++lx) {
      const int64_t x0 = lx * int64_t{width} / kClanLogoSide,
                    x1 = std::max(x0 + 1, (lx + 1) * int64_t{width} / kClanLogoSide);
      uint64_t sum = 0;
      for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x) sum += grey(x, y);
      const uint64_t count = static_cast<uint64_t>((y1 - y0) * (x1 - x0));
      (*logo)[static_cast<size_t>(ly * kClanLogoSide + lx)] = static_cast<uint8_t>((sum + count / 2) / count);
    }
  }
  return true;
}

void PutClanLogo(LobbyTexels* atlas, int32_t slot, const ClanLogo* logo) {
  if (slot < 0 || slot >= kClanLogoSlots) return;
  // An atlas of the wrong size is replaced by a blank one, which also clears the other slots'
  // tiles.
  if (atlas->size() != kLobbyTexels) atlas->assign(kLobbyTexels, 0);
  const int32_t left = (slot % 4) * kClanLogoSide, top = (slot / 4) * kClanLogoSide;
  for (int32_t y = 0; y < kClanLogoSide; ++y)
    for (int32_t x = 0; x < kClanLogoSide; ++x) {
      // A grey of 200 gives alpha 12 and the texel 0xCFFF.
      const uint32_t alpha = logo != nullptr ? (*logo)[static_cast<size_t>(y * kClanLogoSide + x)] >> 4u : 0u;
      (*atlas)[static_cast<size_t>((top + y) * kLobbyPictureSide + left + x)] =
          logo != nullptr ? static_cast<uint16_t>(alpha << 12 | 0x0FFFu) : 0;
    }
}

std::array<float, 4> ClanLogoArea(int32_t slot) {
  // An out-of-range slot takes the nearest valid tile here, whereas `PutClanLogo` ignores it. Slot
  // 5 gives 0.25, 0.25, 0.5, 0.5.
  slot = std::clamp(slot, 0, kClanLogoSlots - 1);
  const float tile = static_cast<float>(kClanLogoSide) / static_cast<float>(kLobbyPictureSide);
  const float left = static_cast<float>(slot % 4) * tile, top = static_cast<float>(slot / 4) * tile;
  return {left, top, left + tile, top + tile};
}

std::array<int32_t, 4> ClanLogoPlace(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // A 100 by 60 rectangle at the origin gives side 50 and the square 25, 5, 75, 55; one 10 or less
  // across gives an empty square.
  const int32_t side = std::max(std::min(x1 - x0, y1 - y0) - 10, 0);
  const int32_t left = (x0 + x1 - side) / 2, top = (y0 + y1 - side) / 2;
  return {left, top, left + side, top + side};
}


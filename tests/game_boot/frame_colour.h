// Reading the game's 16-bit (5-6-5) frames back as 8-bit colour channels, for
// the screenshot tests that look for the sea, the land and the things' colours.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// Widens a 5-6-5 pixel to 8 bits a channel, repeating the top bits so that
// full intensity stays 255.
inline Rgb Widen565(uint16_t p) {
  const int r = p >> 11 & 31, g = p >> 5 & 63, b = p & 31;
  return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

// A colour written RRGGBB, as data/world/meshes.txt gives it.
inline Rgb Hex(uint32_t v) { return {static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255), static_cast<int>(v & 255)}; }

// A pixel is a colour lit when it is that colour scaled by some light
// (dimmed by shade, or brightened a little), channel by channel close.
template <std::size_t N>
bool IsLit(const Rgb& p, const std::array<Rgb, N>& colours) {
  for (const Rgb& c : colours) {
    const double cc = c.r * c.r + c.g * c.g + c.b * c.b;
    const double k = (p.r * c.r + p.g * c.g + p.b * c.b) / cc;
    if (k < 0.25 || k > 1.6) continue;
    const double dr = p.r - k * c.r, dg = p.g - k * c.g, db = p.b - k * c.b;
    if (std::max({std::abs(dr), std::abs(dg), std::abs(db)}) < 14.0) return true;
  }
  return false;
}

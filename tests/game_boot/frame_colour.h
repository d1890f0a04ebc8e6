// Reading the game's 16-bit (5-6-5) frames back as 8-bit colour channels, for
// the screenshot tests that look for the sea, the land and the things' colours.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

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

namespace testsupport {

// A picture written as a binary PPM, for looking at what a frame test saw
// (VELDMARK_KEEP_SCREENSHOT): from 8-bit channels or from the frame's 5-6-5
// pixels. Nothing is written when the file cannot be made.
inline void WritePpm(const std::filesystem::path& path, int width, int height, const std::vector<Rgb>& px) {
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (f == nullptr) return;
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  for (const Rgb& c : px) {
    const unsigned char bytes[3] = {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                    static_cast<unsigned char>(c.b)};
    std::fwrite(bytes, 1, 3, f);
  }
  std::fclose(f);
}

inline void WritePpm(const std::filesystem::path& path, int width, int height, const std::vector<uint16_t>& px) {
  std::vector<Rgb> wide;
  wide.reserve(px.size());
  for (uint16_t q : px) wide.push_back(Widen565(q));
  WritePpm(path, width, height, wide);
}

}  // namespace testsupport

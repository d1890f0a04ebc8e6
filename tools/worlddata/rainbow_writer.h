// The advisers' trail texture, "rainbow.raw" and its alpha "rainbowa.raw":
// 256 x 256 texels whose rows (the ribbon's width, v) run through bands of
// colour and whose columns (its length, u, oldest at 0) fade in from the
// tail; data/world/rainbow.txt gives the bands and the two fades.
//
// Contract: a build tool, one thread; reads only what it is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RainbowSource {
  std::vector<std::uint32_t> bands;  // 0xRRGGBB, across the ribbon
  float edge = 0.0f;                 // 0..0.5 of the width
  float tail = 0.0f;                 // 0..1 of the length
};

// False with "line N: ..." on a malformed line or a share out of range, or
// with the reason when no band is given.
bool ParseRainbowSource(const std::string& text, RainbowSource* out, std::string* error);
// The 24-bit picture (red, green, blue per texel) and its 8-bit alpha.
std::vector<std::uint8_t> BuildRainbowPicture(const RainbowSource& source);
std::vector<std::uint8_t> BuildRainbowAlpha(const RainbowSource& source);

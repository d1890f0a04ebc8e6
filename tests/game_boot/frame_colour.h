// Reading the game's 16-bit (5-6-5) frames back as 8-bit colour channels, for
// the screenshot tests that look for the sea, the land and the things' colours.
#pragma once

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

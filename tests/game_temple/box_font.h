// A stand-in for the temple's scroll font: six pixels a unit, a line a box
// eight rows high in the drawn colour, so a page's pixels show where each
// line went.
#pragma once

#include <cstdint>
#include <string>

#include "game/temple/templescrolltext.h"

struct BoxFont final : TempleScrollFont {
  float Width(const std::u16string& text) override { return 6.0f * static_cast<float>(text.size()); }
  void Draw(uint16_t* pixels, int32_t x, int32_t y, const std::u16string& text, float factor, uint16_t colour) override {
    const int32_t w = static_cast<int32_t>(Width(text) * factor);
    for (int32_t j = y; j < y + 8; ++j)
      for (int32_t i = x; i < x + w; ++i)
        if (i >= 0 && i < 256 && j >= 0 && j < 256) pixels[j * 256 + i] = colour;
  }
};

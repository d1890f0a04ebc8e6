// Colour arithmetic on ARGB words used by the mesh walks.
//
// Contract: pure functions, any thread. Local-only.
#pragma once

#include <cstdint>

struct TWColour {
  // Each of red, green and blue of a times the same channel of b / 256;
  // alpha of a.
  static std::uint32_t Modulate(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = a & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
      out |= ((((a >> shift) & 0xFFu) * ((b >> shift) & 0xFFu)) >> 8) << shift;
    return out;
  }
  // Per-channel sum capped at 255; alpha of a.
  static std::uint32_t AddSaturate(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = a & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t sum = ((a >> shift) & 0xFFu) + ((b >> shift) & 0xFFu);
      out |= (sum > 255u ? 255u : sum) << shift;
    }
    return out;
  }
};

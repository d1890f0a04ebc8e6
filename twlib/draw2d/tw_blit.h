// Software blitters, single pixels and circles for 16-bit (screen format)
// and 24-bit (blue, green, red) pictures.
//
// Contract: main thread, between TWScreen::Lock and Unlock (the "locked
// surface" forms draw into the 2-D drawing target the lock set). Every
// clipped form keeps to the screen's clip rectangle. The 16-bit forms draw
// onto 16-bit surfaces; the 24-bit forms onto the 32-bit surfaces of a deep
// screen (TW_DEEP_PIXEL_BYTES a pixel: blue, green, red and a byte they
// leave alone), their pictures 3 bytes a pixel. Local-only.
#pragma once

#include <cstdint>

#include "platform/twlog/tw_return.h"
#include "twlib/draw2d/tw_image.h"

// Draw flags.
inline constexpr std::uint32_t TW_BLIT_AVERAGE = 0x02;
inline constexpr std::uint32_t TW_BLIT_ADD = 0x04;
inline constexpr std::uint32_t TW_BLIT_SUBTRACT = 0x08;
inline constexpr std::uint32_t TW_BLIT_FILLED = 0x10;
inline constexpr std::uint32_t TW_BLIT_MIRROR = 0x20;
inline constexpr std::uint32_t TW_BLIT_FLIP = 0x40;
inline constexpr std::uint32_t TW_BLIT_TINT_ADD = 0x800;
inline constexpr std::uint32_t TW_BLIT_TINT_SUBTRACT = 0x1000;
inline constexpr std::uint32_t TW_BLIT_BOTTOM_ROWS = 0x2000;
inline constexpr std::uint32_t TW_BLIT_ALPHA = 0x4000;

extern std::uint16_t TWTransparentColour16;
// Blue, green, red.
extern std::uint8_t TWTransparentColour24[3];

// Bytes a pixel of the surfaces the 24-bit forms draw onto.
inline constexpr int TW_DEEP_PIXEL_BYTES = 4;

// The destination of the "locked surface" forms (set by TWScreen::Lock).
struct TWDrawTarget {
  void* Address = nullptr;
  std::int32_t PitchPixels = 0;
};
TWDrawTarget& TWDraw2DTarget();

TW_RETURN TWBlit16(const TWImage* image, int x, int y);
TW_RETURN TWBlit24(const TWImage* image, int x, int y);
TW_RETURN TWBlit24To16(const TWImage* image, int x, int y);

TW_RETURN TWBlitClipped16(const TWImage* image, int x, int y, void* dest, int pitchPixels, std::uint32_t flags,
                          int weight = 0);
TW_RETURN TWBlitClipped24(const TWImage* image, int x, int y, void* dest, int pitchPixels, std::uint32_t flags);
TW_RETURN TWBlitClipped24To16(const TWImage* image, int x, int y, void* dest, int pitchPixels, std::uint32_t flags);

TW_RETURN TWBlitRows16(const TWImage* image, int x, int y, std::uint32_t flags, int rows);
TW_RETURN TWBlitRows24(const TWImage* image, int x, int y, std::uint32_t flags, int rows);
TW_RETURN TWBlitRows24To16(const TWImage* image, int x, int y, std::uint32_t flags, int rows);

// Source rectangle in image coordinates, inclusive.
TW_RETURN TWBlitRect16(const TWImage* image, int x, int y, int left, int top, int right, int bottom,
                       std::uint32_t flags);
TW_RETURN TWBlitRect24(const TWImage* image, int x, int y, int left, int top, int right, int bottom,
                       std::uint32_t flags);
TW_RETURN TWBlitRect24To16(const TWImage* image, int x, int y, int left, int top, int right, int bottom,
                           std::uint32_t flags);

// colour: a 16-bit pixel, or 0x00RRGGBB for 24 bits.
TW_RETURN TWBlitTinted16(const TWImage* image, int x, int y, std::uint32_t colour, std::uint32_t flags);
TW_RETURN TWBlitTinted24(const TWImage* image, int x, int y, std::uint32_t colour, std::uint32_t flags);

TW_RETURN TWBlitZoomed16(const TWImage* image, int x, int y, int width, int height, std::uint32_t flags);
TW_RETURN TWBlitZoomed24(const TWImage* image, int x, int y, int width, int height, std::uint32_t flags);
TW_RETURN TWBlitZoomed24To16(const TWImage* image, int x, int y, int width, int height, std::uint32_t flags);
// The secondary zoomed forms: size first, then position; one with an alpha weight.
TW_RETURN TWBlitZoomedSized16(const TWImage* image, int width, int height, int x, int y, std::uint32_t flags);
TW_RETURN TWBlitZoomedAlpha16(const TWImage* image, int width, int height, int x, int y, std::uint32_t flags,
                              int weight);
TW_RETURN TWBlitZoomedSized24(const TWImage* image, int width, int height, int x, int y, std::uint32_t flags);

TW_RETURN TWPlot16(int x, int y, std::uint32_t colour, std::uint32_t flags);
TW_RETURN TWPlot24(int x, int y, std::uint32_t colour, std::uint32_t flags);
TW_RETURN TWCircle16(int cx, int cy, int r, std::uint32_t colour, std::uint32_t flags);
TW_RETURN TWCircle24(int cx, int cy, int r, std::uint32_t colour, std::uint32_t flags);

struct TWColour24 {
  std::uint8_t Blue = 0, Green = 0, Red = 0;
  void Set(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    Blue = blue;
    Green = green;
    Red = red;
  }
  std::uint32_t Value() const { return static_cast<std::uint32_t>(Red) << 16 | Green << 8 | Blue; }
  // TW_FAIL (unchanged) when any byte would reach 256.
  TW_RETURN Add(int n);
};

struct TWColour16 {
  std::uint16_t Value = 0;
  // TW_FAIL (unchanged) when any channel would reach its maximum.
  TW_RETURN Add(int n);
};

// Per-pixel blend of the draw flags in a format given by its channel masks
// (shared with the 2-D primitives).
std::uint32_t TWBlendPixel(std::uint32_t src, std::uint32_t dst, std::uint32_t flags, int weight, bool is24);
// 0x00RRGGBB to the screen's 16-bit format.
std::uint16_t TWPack24To16(std::uint32_t rgb);

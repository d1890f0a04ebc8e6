// Software 2-D primitives on the locked back surface: lines, rectangles,
// blended fills and bevelled panels, in 16-bit and 24-bit forms (the 24-bit
// ones write blue, green, red into the 32-bit pixels of a deep screen, see
// tw_blit.h).
//
// Contract: main thread, between TWScreen::Lock and Unlock; the clipped forms
// keep to the screen's clip rectangle, the unclipped ones trust their caller.
// Rectangles include their right and bottom edges. Local-only.
#pragma once

#include <cstdint>

#include "platform/twlog/tw_return.h"

namespace TWDraw2D {

// The drawing target: the surface address and pitch in pixels (TWScreen::Lock sets it).
void SetTarget(void* address, int pitchPixels);

TW_RETURN HLine16(int x0, int y0, int x1, int y1, std::uint32_t colour);
TW_RETURN HLine24(int x0, int y0, int x1, int y1, std::uint32_t colour);
TW_RETURN ClippedLine16(int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint32_t blend);
TW_RETURN ClippedLine24(int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint32_t blend);
TW_RETURN Outline16(int x0, int y0, int x1, int y1, std::uint32_t colour);
TW_RETURN Outline24(int x0, int y0, int x1, int y1, std::uint32_t colour);
TW_RETURN Rectangle(int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint32_t mode);
TW_RETURN Rectangle24(int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint32_t mode);
TW_RETURN BevelPanel(int x0, int y0, int x1, int y1, std::uint32_t fill, std::uint32_t bevel, int lightSide,
                     int border, std::uint32_t flags);
TW_RETURN BevelPanel24(int x0, int y0, int x1, int y1, std::uint32_t fill, std::uint32_t bevel, int lightSide,
                       int border, std::uint32_t flags);
TW_RETURN LineAny16(int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint32_t blend, void* surface,
                    int pitchPixels);
TW_RETURN LineAny24(int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint32_t blend, void* surface,
                    int pitchPixels);

}  // namespace TWDraw2D

// The least of the UI toolkit and the language texts the status panels
// need, until those subsystems exist: a rectangle with a colour at each
// corner drawn over the picture at the 2-D drawing alpha, the 800 x 600
// layout conversion (screen pixels are used as they are), text drawn in
// the engine's first font, and the panel texts by number (English
// defaults in place of the language data).
//
// Contract: main thread, inside the renderer's frame. Local-only.
#pragma once

#include <cstdint>

namespace StatusUi {

// The alpha every 2-D colour is scaled by (255: as given).
int32_t& DrawAlpha();
// Corners top-left, top-right, bottom-right, bottom-left.
void DrawGradientRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t topLeft, uint32_t topRight,
                      uint32_t bottomRight, uint32_t bottomLeft);
// Layout conversion (identity).
int32_t ScreenToLayoutLength(int32_t length);
// The screen's size in pixels.
int32_t ScreenWidth();
int32_t ScreenHeight();
// Text at (x, y) of `height` pixels; its width.
void DrawText(const char16_t* text, float x, float y, float height, uint32_t colour);
float TextWidth(const char16_t* text, float height);
// The text of a number (null for one the table lacks).
const char16_t* Text(int id);

}  // namespace StatusUi

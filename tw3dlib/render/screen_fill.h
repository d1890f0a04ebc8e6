// Software drawing straight into the 16-bit back buffer: the pixel packing of
// the screen's format, the standard text colours, and solid fills and pixels.
//
// Contract: main thread. ScreenBackBuffer::Lock locks the back surface for the
// CPU (copying the device's picture into it first when a device draws for
// it) and Unlock hands the pixels back to the device; the fills write only
// while it is locked, and only inside the surface. The surface and device are
// the caller's. Local-only.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d.h"
#include "platform/ddraw/ddraw.h"

namespace ScreenColour {

struct TextColour {
  std::uint8_t red, green, blue, zero;
};

// Chooses the packing from the screen's channel positions (5-5-5 for red at
// bit 10, green at 5, blue at 0; 5-6-5 for any other layout), copies the
// screen size and fills the text-colour table.
void SetFormat(int redShift, int greenShift, int blueShift, int width, int height);
std::uint16_t Pack(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
bool Is555();
int ScreenWidth();
int ScreenHeight();
// The 16 standard text colours (index taken modulo 16).
const TextColour& Text(int index);
// Counts SetFormat calls, so that colours packed earlier can be redone.
std::uint32_t FormatGeneration();

}  // namespace ScreenColour

namespace ScreenBackBuffer {

// Locks a 16-bit surface for the fills and fonts (a device drawing into it
// hands over its picture through the surface's lock, and takes the CPU's
// pixels back at the unlock). DD_OK, or the surface's refusal
// (DDERR_INVALIDPARAMS for a surface that is not 16-bit, DDERR_LOCKED when a
// lock is held).
int Lock(platform::ddraw::Surface* surface);
// Unlocks it.
int Unlock();
bool IsLocked();
// The locked pixels for the module's own drawing: null when not locked or
// outside the surface.
std::uint16_t* Row(int y);
int Width();
int Height();

}  // namespace ScreenBackBuffer

// Fills columns x0..x1 - 1 of rows y0..y1 - 1 (cut to the surface).
void FillRect16(int x0, int y0, int x1, int y1, std::uint16_t colour);
// One pixel (nothing outside the surface).
void PutPixel16(int x, int y, std::uint16_t colour);

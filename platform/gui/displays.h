// The displays and their modes, as the setup program lists them.
//
// Contract: main thread (SDL's video subsystem is started and stopped inside
// when no window holds it). Local-only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::gui {

struct DisplayMode {
  std::uint32_t width = 0, height = 0, bitsPerPixel = 0;
};

struct DisplayDescription {
  std::string description;   // the display's name as the system gives it
  std::string driver;        // the video driver's name
  bool primary = false;      // the first display
  bool hardware3D = true;    // OpenGL is available to draw on it
  std::vector<DisplayMode> modes;
};

// Every display with its modes, in the system's order. The game draws its
// 16- and 32-bit surfaces through OpenGL at any desktop depth, so each size a
// display offers is listed at 16 and at 32 bits (and at its own depth).
// Empty when the video subsystem cannot start.
std::vector<DisplayDescription> EnumerateDisplayModes();

}  // namespace platform::gui

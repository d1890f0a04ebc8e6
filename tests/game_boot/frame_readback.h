// The drawn game's back surface read as 8-bit colour channels, for the frame
// tests that boot "veldmark -NEWGAME" and look at what a frame shows. Call it
// on the game's thread after the device has read its target back (the
// observer's OnFrameDrawn).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ddraw/ddraw.h"
#include "tests/game_boot/frame_colour.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace testsupport {

// The back surface's 5-6-5 pixels widened into `out`, row by row; its size
// into `width` and `height`.
inline void ReadBackFrame(std::vector<Rgb>* out, int* width, int* height) {
  const platform::ddraw::Surface* back = TWWin::Screen().BackSurface();
  *width = back->Width();
  *height = back->Height();
  const auto* p = reinterpret_cast<const uint8_t*>(back->Pixels());
  out->resize(static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height));
  for (int y = 0; y < *height; ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(p + static_cast<std::size_t>(y) * back->PitchBytes());
    for (int x = 0; x < *width; ++x) (*out)[static_cast<std::size_t>(y) * static_cast<std::size_t>(*width) + x] = Widen565(row[x]);
  }
}

}  // namespace testsupport

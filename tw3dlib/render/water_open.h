// TW3DWater's life: the strip buffers the water surface is drawn with (one
// strip per pair of screen rows) and its wave table, made when the renderer
// starts and freed when it finishes. The drawing itself comes with the water
// module.
//
// Contract: game thread only. The module owns its two buffers (TW3DMem
// blocks) between Open and Close. Local-only.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d.h"

struct TW3DWater {
  // Builds the strips for a screen `screenHeight` pixels high; a second open
  // prints "TW3DWater::Open already open\n" and changes nothing.
  static void Open(std::int32_t screenHeight);
  // Frees the buffers; without an open prints "TW3DWater::Close not open\n".
  static void Close();
  static bool IsOpen();

  static std::int32_t StripCount();
  static platform::d3d::TLVertex* Vertices();  // 2n + 2
  static std::uint16_t* Indices();             // 6n
  static float Wave(int j);                    // sin(j pi / 8), j 0..15
};

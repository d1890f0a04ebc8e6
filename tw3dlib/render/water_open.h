// TW3DWater: the sea, one flat surface at height 0 drawn before the land with
// the depth test off, as strips that follow pairs of screen rows (each row's
// two ends are the view rays through the screen edges met with the water
// plane), scrolled by the wind, pushed by a small wave and faded with
// distance; a single huge square when the water tiling setting is 0. The
// strip buffers and the wave table are made when the renderer starts and
// freed when it finishes.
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

  // Draws this frame's water with the material (its texture tiles the sea).
  static void Draw(struct TW3DMaterial* material);
  static void DrawFlat(struct TW3DMaterial* material);
  // Projects the water square; 1 with its first and last screen rows when
  // some of it is on screen.
  static int FindScreenRows();
  static float FirstRow();
  static float LastRow();
  // The colour the water takes (the sky's water colour; RGB).
  static std::uint32_t& Colour();
  // Rows built by the last draw (0 when nothing was drawn).
  static int LastRowCount();
};

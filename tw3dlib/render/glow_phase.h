// TW3DGlow's per-frame step: the 16-step animation phase of the glow sprites
// (period 500 clock units), and the one display object the game marks for a
// floating marker for one frame. The glow drawing comes with the effects.
//
// Contract: game thread only. Owns nothing (the marked object is the
// caller's). Local-only.
#pragma once

#include <cstdint>

struct TW3DGlow {
  static constexpr std::int32_t kPeriod = 500;

  // Used count 0; phase += frame time, modulo 500 once it passes 500; glow
  // frame = trunc(15 / 500 x phase).
  static void BeginFrame(std::int32_t frameTime);
  static std::int32_t Phase();
  static std::int32_t Frame();
  static std::int32_t& UsedCount();
  static void Reset();

  // The marked display object (null: none) and its marker code; the
  // renderer clears both at the end of every frame.
  static void*& MarkedObject();
  static std::int32_t& MarkerCode();
  static void ClearMark();
};

// The temple heart's look in the frame: its colour and alpha (the fade of
// its death, which the heart's turn keeps in its display colour), the glow
// of its death over it, and its hiding in the sequence's last fifth of a
// second. The timeline's curves live here too.
// Contract: main thread, inside the frame's object pass. LOCAL ONLY: the
// glow is worked out for the drawing and never written back into the heart
// (every machine keeps the heart's saved colours alike).
#pragma once

#include <cstdint>

class CitadelHeart;

namespace CitadelHeartDisplay {

// From 21.8 s of its death the heart is no longer drawn.
inline constexpr float kHideTime = 21.8f;

// Piecewise linear between keys: the first value before the first key, the
// last from the last key on.
float Curve(const float* keys, const float* values, int32_t count, float t);
// The local guidance's rate over the sequence (2/pi, 4/pi at 19 s, 12.5/pi at 25 s).
float GuidanceRate(float t);
// The glow object's size (0 at 0 s, 1 from 1 s to 20 s, 2 at 22 s).
float GlowSize(float t);
// The glow scroller's speed (0, 5 from 1 s to 20 s, 10 at 22 s).
float ScrollerSpeed(float t);

// The glow over a dying heart from 3.5 s: the player's colour darkened to
// a / 256, a = 10 + 50 e v (e rising from 0 at 3.5 s to 1 at 6.5 s, v the
// guidance value); the alpha byte kept. 0 while no death runs or before.
uint32_t GlowColour(uint32_t playerColour, bool destroying, float time, float guidance);

struct Look {
  uint32_t colour = 0xFFFFFFFFu;  // the lighting's multiplier (alpha: the fade)
  uint32_t glow = 0;              // the lighting's addition
  bool blended = false;           // drawn blended: its alpha is at most 240 while it dies
  bool hidden = false;
};
Look LookOf(const CitadelHeart& heart, uint32_t playerColour, float guidance);

}  // namespace CitadelHeartDisplay

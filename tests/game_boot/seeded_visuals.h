// The engine visuals' random numbers as a fixed sequence from a point the
// test chooses, for the drawn-game tests that count pixels: the visuals'
// own generator runs on through the logo and loading screens for as long
// as they last, so without this the particles and sprites that draw from
// it stand elsewhere in every run. Install it with SetRandomFloatSource
// (tw3dlib/engine/random_float.h) and put the null source back after the
// game.
#pragma once

#include <cstdint>

namespace testsupport {

// The sequence's state; a test may start it again where the frames it
// counts begin (what the logo and loading screens drew before depends on
// how long they ran).
inline uint32_t& SeededVisualsState() {
  static uint32_t state = 12345u;
  return state;
}

inline int SeededVisuals() {
  uint32_t& state = SeededVisualsState();
  state = state * 1103515245u + 12345u;
  return static_cast<int>((state >> 16) & 0x7FFFu);
}

}  // namespace testsupport

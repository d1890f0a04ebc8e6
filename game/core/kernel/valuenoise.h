// The value-noise lattice: 256 random values in -1..1 and a fixed
// permutation, read by the interpolating noise of particles and effects.
// Contract: main (game) thread. GAME STATE: Init draws its 256 values from
// the synchronized generator, so it must run at the same point of the game
// on every machine; the lookups are pure. Before Init every value is 0.0.
#pragma once

#include <cstdint>

struct ValueNoise {
  // Fills the values (1.0 - GameFloatRand(2.0) each) and sets the ready flag.
  // A second call draws 256 new values.
  static void Init();
  static bool IsReady();
  static uint8_t Permutation(uint32_t i);
  static float Value(uint32_t i);
};

// V[P[x & 255]]; the low eight bits of the two's-complement value.
float ValueNoise1(int32_t x);
// V[P[(x + P[y & 255]) & 255]].
float ValueNoise2(int32_t x, int32_t y);
// V[P[(x + P[(y + P[z & 255]) & 255]) & 255]].
float ValueNoise3(int32_t x, int32_t y, int32_t z);

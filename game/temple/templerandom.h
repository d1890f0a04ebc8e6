// TempleLocalRandom: the temple rooms' own stream of random numbers, for
// what a room shows and nothing else (the creature's room pose, the spray
// and mist about its pool). The game's synchronised generator must not be
// drawn by the temple: the rooms run on this machine alone, so a draw
// there would move the game's numbers out of step with the other
// machines'.
//
// Contract: any thread, one owner; LOCAL-only, never game state.
// Deterministic from its seed.
#pragma once

#include <cstdint>

class TempleLocalRandom {
 public:
  explicit TempleLocalRandom(uint32_t seed = 0x2545F491u) : state_(seed != 0 ? seed : 1u) {}
  void Seed(uint32_t seed) { state_ = seed != 0 ? seed : 1u; }
  // 0 .. n-1 (0 when n is 0).
  uint32_t Next(uint32_t n) { return n == 0 ? 0u : Step() % n; }
  // 0 .. x, both ends possible.
  float Float(float x) { return static_cast<float>(Step() >> 8) / static_cast<float>(0xFFFFFF) * x; }

 private:
  // Marsaglia's xorshift: a full period over the non-zero words.
  uint32_t Step() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  uint32_t state_;
};

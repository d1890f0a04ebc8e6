// TWRandom: the engine's random step over a seed that the caller owns.
//
// Contract: any thread (no state of its own). Pure integer arithmetic, the
// same on every machine: the game's synchronised generator is built on it,
// so this is game state wherever the seed is.
#pragma once

#include <cstdint>

// Advances `*seed` and returns a value in 0 .. n - 1 (0 when n is 0).
std::uint32_t TWRandom(std::uint32_t n, std::uint32_t* seed);

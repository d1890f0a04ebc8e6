// The C-library-style random generator: values 0..32767 (RAND_MAX 32767).
//
// FOR VISUALS AND AUDIO ONLY. The sequence is per process and its state is
// shared by every thread, so it differs between machines and runs: nothing
// that changes game state may ever draw from it (the simulation has its own
// synchronized generator). Thread-safe.
//
// Algorithm: a 32-bit linear congruential state x' = x * 0x2C9277B5 +
// 0xAC564B05 (mod 2^32); each draw returns bits 16..30 of the new state.
// The state starts as if seeded with 1.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr int kCRandMax = 32767;

int CRand();
void CSRand(std::uint32_t seed);

}  // namespace platform

/*
 * Draws pseudo-random numbers from one atomic state, which CSRand replaces and each CRand
 * advances.
 */
#include "platform/win/crand.h"

#include <atomic>

namespace platform {
namespace {

constexpr std::uint32_t kMultiplier = 0x2C9277B5u;
constexpr std::uint32_t kIncrement = 0xAC564B05u;

std::atomic<std::uint32_t> g_state{1};

}  // namespace

int CRand() {
  std::uint32_t old = g_state.load(std::memory_order_relaxed);
  std::uint32_t next;
  do {
    // A failed exchange reloads old, so next is computed again and concurrent draws each advance
    // the state.
    next = old * kMultiplier + kIncrement;
  } while (!g_state.compare_exchange_weak(old, next, std::memory_order_relaxed));
  return static_cast<int>((next >> 16) & 0x7FFFu);
}

void CSRand(std::uint32_t seed) { g_state.store(seed, std::memory_order_relaxed); }

}  // namespace platform

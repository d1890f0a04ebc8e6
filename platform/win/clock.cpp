/*
 * Derives both millisecond clocks and the nanosecond counter from CLOCK_MONOTONIC; the test offset
 * shifts only the millisecond clocks.
 */
#include "platform/win/clock.h"

#include <atomic>
#include <ctime>

namespace platform {
namespace {

std::atomic<std::uint32_t> g_offset{0};

std::uint64_t MonotonicNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u + static_cast<std::uint64_t>(ts.tv_nsec);
}

std::uint32_t Milliseconds() {
  // The cast keeps the low 32 bits and the unsigned sum wraps as well: 4294967295 ms with an
  // offset of 1 gives 0.
  return static_cast<std::uint32_t>(MonotonicNanoseconds() / 1000000u) + g_offset.load(std::memory_order_relaxed);
}

}  // namespace

std::uint32_t GetTickCount() { return Milliseconds(); }
std::uint32_t TimeGetTime() { return Milliseconds(); }
std::uint64_t QueryPerformanceCounter() { return MonotonicNanoseconds(); }
std::uint64_t QueryPerformanceFrequency() { return 1000000000u; }
void SetMillisecondClockOffsetForTesting(std::uint32_t offset) { g_offset.store(offset); }

}  // namespace platform

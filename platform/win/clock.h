// Millisecond clocks and the high-resolution counter.
//
// Contract: any thread. All clocks are monotonic. The 32-bit millisecond
// clocks wrap at 2^32 like their Windows namesakes, so callers compare them
// by unsigned difference. Local-only: game state must take time from the
// game turn, never from these clocks directly.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start, modulo 2^32 (GetTickCount).
std::uint32_t GetTickCount();
// Milliseconds since an arbitrary start, modulo 2^32 (timeGetTime); the same
// source as GetTickCount.
std::uint32_t TimeGetTime();

// High-resolution counter and its ticks per second (nanoseconds here).
std::uint64_t QueryPerformanceCounter();
std::uint64_t QueryPerformanceFrequency();

// Tests only: adds an offset to both millisecond clocks so the wrap at 2^32
// can be reached. Not for production code.
void SetMillisecondClockOffsetForTesting(std::uint32_t offset);

}  // namespace platform

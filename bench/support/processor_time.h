// Processor time for the drawn-game benchmarks: the calling (game) thread's
// and the whole process's, whose difference is what the software
// rasteriser's workers spent; neither counts the time the machine's other
// load takes from the process.
#pragma once

#include <time.h>

namespace benchclock {

inline double ClockSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
inline double ThreadSeconds() { return ClockSeconds(CLOCK_THREAD_CPUTIME_ID); }
inline double ProcessSeconds() { return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID); }

}  // namespace benchclock

// What the benchmark's process holds in memory, read from the system and
// from malloc (header-only bench helper): the resident set, what malloc has
// handed out (both heaps, every arena) and what it keeps free inside its
// heaps. Growth in the second is the program's; in the third, the heap's
// fragmentation.
#pragma once

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace benchmemory {

// The process's resident memory now, in megabytes (0 when unreadable).
inline double ResidentMegabytes() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0.0;
  long pages = 0, resident = 0;
  const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return read == 2 ? static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1048576.0 : 0.0;
}

inline double MallocInUseMegabytes() {
  const struct mallinfo2 mi = ::mallinfo2();
  return static_cast<double>(mi.uordblks + mi.hblkhd) / 1048576.0;
}

inline double MallocFreeMegabytes() { return static_cast<double>(::mallinfo2().fordblks) / 1048576.0; }

}  // namespace benchmemory

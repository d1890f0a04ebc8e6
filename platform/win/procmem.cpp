#include "platform/win/procmem.h"

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>

namespace platform {

std::uint64_t ProcessWorkingSetBytes() {
  // /proc/self/statm: total program size, then resident pages.
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long total = 0, resident = 0;
  const int fields = std::fscanf(f, "%llu %llu", &total, &resident);
  std::fclose(f);
  const long page = sysconf(_SC_PAGESIZE);
  if (fields != 2 || page <= 0) return 0;
  return static_cast<std::uint64_t>(resident) * static_cast<std::uint64_t>(page);
}

void KeepFreedHeapMemory() {
#if defined(__GLIBC__)
  // Setting either bound ends the heap's own raising of both, so both are set.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 16 << 20);
#endif
}

}  // namespace platform

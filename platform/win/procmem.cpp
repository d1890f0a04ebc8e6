#include "platform/win/procmem.h"

#include <unistd.h>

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

}  // namespace platform

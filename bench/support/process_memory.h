// What the benchmark's process holds in memory, read from the system and
// from malloc (header-only bench helper): the resident set, what malloc has
// handed out (both heaps, every arena) and what it keeps free inside its
// heaps. Growth in the second is the program's; in the third, the heap's
// fragmentation. With them, a sample of the bound game's own stores (its
// heap's footprint and live blocks, the things listed, the reactions among
// them, the leak tracker's records), printed as one line of a curve.
#pragma once

#include <malloc.h>

#include <cstdio>

#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/thingtable.h"
#include "game/core/local/leaklog.h"
#include "game/world/magic/reaction.h"
#include "platform/win/procmem.h"
#include "twlib/memory/heapstore.h"
#include "twlib/memory/memoryleak.h"

namespace benchmemory {

// The process's resident memory now, in megabytes (0 when unreadable).
inline double ResidentMegabytes() {
  return static_cast<double>(platform::ProcessWorkingSetBytes()) / 1048576.0;
}

inline double MallocInUseMegabytes() {
  const struct mallinfo2 mi = ::mallinfo2();
  return static_cast<double>(mi.uordblks + mi.hblkhd) / 1048576.0;
}

inline double MallocFreeMegabytes() { return static_cast<double>(::mallinfo2().fordblks) / 1048576.0; }

struct MemorySample {
  double residentMB = 0, mallocInUseMB = 0, mallocFreeMB = 0, gameHeapUsedMB = 0;
  double gameHeapBlocks = 0, things = 0, reactions = 0, leakRecords = 0;
};

inline MemorySample SampleMemory() {
  MemorySample m;
  m.residentMB = ResidentMegabytes();
  m.mallocInUseMB = MallocInUseMegabytes();
  m.mallocFreeMB = MallocFreeMegabytes();
  if (const HeapStore* heap = GetGameHeap()) {
    m.gameHeapUsedMB = static_cast<double>(heap->UsedMemory()) / 1048576.0;
    m.gameHeapBlocks = heap->CountLiveFrom(1);
  }
  m.things = ListedThingCount();
  m.reactions = Reaction::Count();
  if (const TWMemoryLeak* tracker = GameLeakTracker()) m.leakRecords = static_cast<double>(tracker->RecordCount());
  return m;
}

// The curve on the error stream (a benchmark's own output stays its table).
inline void PrintCurveHeading() {
  std::fprintf(stderr, "minute resident_MB malloc_in_use_MB malloc_free_MB game_heap_MB game_heap_blocks things "
                       "reactions leak_records\n");
}
inline void PrintCurveLine(int minute, const MemorySample& m) {
  std::fprintf(stderr, "%6d %11.1f %16.2f %14.2f %12.2f %16.0f %6.0f %9.0f %12.0f\n", minute, m.residentMB,
               m.mallocInUseMB, m.mallocFreeMB, m.gameHeapUsedMB, m.gameHeapBlocks, m.things, m.reactions, m.leakRecords);
}

}  // namespace benchmemory
